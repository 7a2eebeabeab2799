#pragma once

// The program's diagnostic text file for one run: a line for every undo operation started,
// committed, aborted, undone, redone or trimmed and for every reset, and the lines other
// subsystems add. It lies in the user's temporary folder, is named after the time of its
// first line ("TarvioUndo-<time>.log"), and is deleted when the program ends.
//
// The file is created exclusively (mode 0600, never through a link), and later lines go
// only to that same file: a file or link planted at the path is never written, and only the
// file the log created is deleted at exit.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <functional>

namespace orlend::model
{

class UndoLog
{
public:
    // The clock gives seconds since 1970 (the time in the file name); tests pass their own.
    explicit UndoLog(std::function<int64_t()> clock = {});
    UndoLog(const UndoLog&) = delete;
    UndoLog& operator=(const UndoLog&) = delete;
    // The end of the run: deletes the file.
    ~UndoLog();

    // Appends the text; a file that cannot be opened loses only this text.
    void Write(const utils::orlend_ustring& text);
    // The format with its one string argument.
    void WriteFormatted(const char16_t* format, const utils::orlend_ustring& text);
    // Deletes the log's own file, empties the path and disables the log.
    void Shutdown();

    bool IsEnabled() const { return m_enabled; }
    const utils::orlend_ustring& GetPath() const { return m_path; }

    // The one log of the process.
    static UndoLog& Instance();

private:
    bool CreateFile(int& descriptor);
    int OpenOwnFile();

    bool m_enabled = true;
    utils::orlend_ustring m_path;
    std::function<int64_t()> m_clock;
    // Identity of the file the log created.
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    bool m_created = false;
};

// Writes to the process's undo log.
void UndoLogMessage(const utils::orlend_ustring& text);
void UndoLogFormatted(const char16_t* format, const utils::orlend_ustring& text);
void UndoLogFormatted(const char16_t* format, int32_t number);

} // namespace orlend::model
