#pragma once

// The cursor service's implementation on wx: system cursor ids answer wx's stock cursors,
// the default cursor is the arrow, table cursors are drawn from the image folder's SVG
// drawings at the system cursor size and the screen DPI, and cursors can be added from
// image files (POSIX paths). The cursors it hands out live for the rest of the process.

#include "tools/CBaseCursors.h"

#include <deque>
#include <map>
#include <wx/cursor.h>
#include <wx/image.h>

class ViewerCursorsWin : public CBaseCursors::IMPL
{
public:
    bool SetCursor(CursorHandle cursor) override;
    CursorHandle GetSystemCursor(int id) override;
    CursorHandle GetDefaultCursor() override;
    CursorHandle LoadTableCursor(const CursorEntry& entry) override;
    int AddCursorFromFile(const orlend::utils::orlend_ustring& fileName, int hotSpotX,
                          int hotSpotY) override;

    // The upright cursor image (with its hotspot options) of a table entry; not ok when its
    // drawing is missing or cannot be drawn.
    wxImage LoadTableCursorImage(const CursorEntry& entry) const;
    // The same for an added file: an SVG drawing (by its ".svg" ending) or a raster image.
    wxImage LoadFileCursorImage(const orlend::utils::orlend_ustring& path, int hotSpotX,
                                int hotSpotY) const;

    // The wx cursor behind a handle of this implementation; null for none.
    static const wxCursor* FromHandle(CursorHandle cursor);

private:
    CursorHandle Keep(const wxCursor& cursor);

    std::deque<wxCursor> m_cursors;
    std::map<int, CursorHandle> m_systemCursors;
    CursorHandle m_defaultCursor = nullptr;
};

// Records the system cursor size and the screen DPI and installs the process's one
// ViewerCursorsWin with InstallCursors; needs the wx application to run. Again is harmless.
void InstallViewerCursors();
// The values recorded at installation (the system cursor size, 32 before it).
int GetRecordedCursorWidth();
int GetRecordedCursorHeight();
double GetRecordedScreenDpi();
