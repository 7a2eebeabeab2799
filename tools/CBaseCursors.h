#pragma once

// The cursor service: tools ask for cursors by a small integer id and get an opaque cursor
// handle, without any window-system call of their own. The application installs one
// implementation at start-up; until then, every lookup answers no cursor and the windows'
// own cursors show.
//
// An id is answered, in this order, by the implementation's system cursors, the built-in
// table of drawn cursors (each drawn once, on first use, and kept), the cursors added at
// run time from files (ids from 50001 up), and finally the default cursor. Id 0 asks for
// the default cursor directly. Handles are owned by the implementation and never destroyed.

#include "foundation/orlend_ustring.h"

#include <string>
#include <vector>

// An opaque cursor handle of the installed implementation; null is no cursor.
using CursorHandle = const void*;

// One cursor of the built-in table or of the added cursors.
struct CursorEntry
{
    int id = 0;
    int hotSpotX = 0; // pixels
    int hotSpotY = 0;
    std::string name; // UTF-8: the image's base name, or the file name of an added cursor
    CursorHandle handle = nullptr; // cached, null until first loaded
};

class CBaseCursors
{
public:
    virtual ~CBaseCursors() = default;

    // What the installed implementation answers; every default answers nothing.
    class IMPL
    {
    public:
        virtual ~IMPL() = default;
        // Makes the cursor the current one.
        virtual bool SetCursor(CursorHandle /*cursor*/) { return false; }
        virtual CursorHandle GetSystemCursor(int /*id*/) { return nullptr; }
        virtual CursorHandle GetDefaultCursor() { return nullptr; }
        virtual CursorHandle LoadTableCursor(const CursorEntry& /*entry*/) { return nullptr; }
        // The id of the added cursor (through AddCursor), or 0 when nothing was added.
        virtual int AddCursorFromFile(const orlend::utils::orlend_ustring& /*fileName*/,
                                      int /*hotSpotX*/, int /*hotSpotY*/)
        {
            return 0;
        }
    };
};

// Stores the implementation (not owned; null uninstalls it).
void InstallCursors(CBaseCursors::IMPL* implementation);
CBaseCursors::IMPL* GetInstalledCursors();

bool SetCursor(CursorHandle cursor);
CursorHandle GetCursor(int id);
// The id of the first added cursor whose name equals the file name ignoring case; else the
// implementation adds it. 0 when nothing could be added or nothing is installed.
int FindOrAddCursor(const orlend::utils::orlend_ustring& fileName, int hotSpotX, int hotSpotY);
// Appends a copy of the entry with the next added-cursor id and answers that id.
int AddCursor(const CursorEntry& entry);

// The built-in table, in its fixed order (96 entries).
const std::vector<CursorEntry>& GetCursorTable();
// The first id the added cursors take.
inline constexpr int kFirstAddedCursorId = 50001;

// For tests: forgets the added cursors, restarts their ids and clears the table's cache.
void ResetCursorsForTesting();
