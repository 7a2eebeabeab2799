#pragma once

// The exception of the file classes: a cause from the table below, the operating-system
// error (a Windows error code, -1 when none) and the file's path.

#include "foundation/orlend_ustring.h"
#include "kernel/CException.h"

namespace orlend::mfc
{

class CFileException : public CException
{
    ORLEND_DECLARE_DYNAMIC(CFileException)

public:
    enum Cause : int32_t
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int32_t cause = none, int32_t osError = -1,
                            const utils::orlend_ustring& fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {
    }

    // "CFileException <cause> in <file name>", cut to the buffer; returns true.
    bool GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                         uint32_t* helpContext = nullptr) const override;

    // The cause that a Windows error code maps to (0 for 0, 1 for codes not in the table).
    static int32_t OsErrorToException(int32_t windowsError);

    int32_t m_cause;
    int32_t m_lOsError;
    utils::orlend_ustring m_strFileName;
};

// Throws a new CFileException (auto-delete) as a pointer; writes nothing.
[[noreturn]] void ThrowFileException(int32_t cause, int32_t osError,
                                     const utils::orlend_ustring& fileName = {});
// Nothing for 0; otherwise throws with the cause of the Windows error and the error itself.
void ThrowFileExceptionFromOsError(int32_t windowsError,
                                   const utils::orlend_ustring& fileName = {});

// The Windows error code that stands for a POSIX errno value.
int32_t WindowsErrorFromErrno(int errorNumber);

} // namespace orlend::mfc
