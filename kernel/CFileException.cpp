/*
 * Translates Windows error codes into the causes a CFileException carries, and throws such
 * exceptions. ThrowFileExceptionFromOsError is the usual path: it looks the code up with
 * OsErrorToException, then hands cause, original code and file name to ThrowFileException. A POSIX
 * errno value has to go through WindowsErrorFromErrno first, because the table knows Windows
 * numbers alone.
 */
#include "kernel/CFileException.h"

#include "platform/win32/LastError.h"
#include "platform/win32/PosixError.h"

namespace orlend::mfc
{

ORLEND_IMPLEMENT_DYNAMIC(CFileException, CException)

namespace
{
// The lookup takes the first row that matches, so a code belongs in the table once; a second row
// for it would have no effect.
struct ErrorCause
{
    int32_t windowsError;
    int32_t cause;
};

// Windows error codes and the file-exception cause each of them stands for.
constexpr ErrorCause kErrorCauses[] = {
    {2, CFileException::fileNotFound},
    {6, CFileException::fileNotFound},
    {18, CFileException::fileNotFound},
    {107, CFileException::fileNotFound},
    {3, CFileException::badPath},
    {15, CFileException::badPath},
    {17, CFileException::badPath},
    {34, CFileException::badPath},
    {52, CFileException::badPath},
    {53, CFileException::badPath},
    {55, CFileException::badPath},
    {67, CFileException::badPath},
    {70, CFileException::badPath},
    {85, CFileException::badPath},
    {111, CFileException::badPath},
    {123, CFileException::badPath},
    {124, CFileException::badPath},
    {125, CFileException::badPath},
    {144, CFileException::badPath},
    {154, CFileException::badPath},
    {161, CFileException::badPath},
    {206, CFileException::badPath},
    {208, CFileException::badPath},
    {267, CFileException::badPath},
    {4, CFileException::tooManyOpenFiles},
    {36, CFileException::tooManyOpenFiles},
    {68, CFileException::tooManyOpenFiles},
    {113, CFileException::tooManyOpenFiles},
    {5, CFileException::accessDenied},
    {12, CFileException::accessDenied},
    {19, CFileException::accessDenied},
    {29, CFileException::accessDenied},
    {54, CFileException::accessDenied},
    {58, CFileException::accessDenied},
    {64, CFileException::accessDenied},
    {65, CFileException::accessDenied},
    {71, CFileException::accessDenied},
    {80, CFileException::accessDenied},
    {82, CFileException::accessDenied},
    {86, CFileException::accessDenied},
    {170, CFileException::accessDenied},
    {183, CFileException::accessDenied},
    {999, CFileException::accessDenied},
    {11, CFileException::invalidFile},
    {26, CFileException::invalidFile},
    {60, CFileException::invalidFile},
    {66, CFileException::invalidFile},
    {114, CFileException::invalidFile},
    {182, CFileException::invalidFile},
    {191, CFileException::invalidFile},
    {193, CFileException::invalidFile},
    {16, CFileException::removeCurrentDir},
    {145, CFileException::removeCurrentDir},
    {62, CFileException::directoryFull},
    {24, CFileException::badSeek},
    {25, CFileException::badSeek},
    {27, CFileException::badSeek},
    {30, CFileException::badSeek},
    {131, CFileException::badSeek},
    {132, CFileException::badSeek},
    {20, CFileException::hardIO},
    {21, CFileException::hardIO},
    {22, CFileException::hardIO},
    {23, CFileException::hardIO},
    {57, CFileException::hardIO},
    {59, CFileException::hardIO},
    {88, CFileException::hardIO},
    {117, CFileException::hardIO},
    {995, CFileException::hardIO},
    {996, CFileException::hardIO},
    {997, CFileException::hardIO},
    {32, CFileException::sharingViolation},
    {33, CFileException::lockViolation},
    {108, CFileException::lockViolation},
    {167, CFileException::lockViolation},
    {39, CFileException::diskFull},
    {112, CFileException::diskFull},
    {38, CFileException::endOfFile},
};
} // namespace

// Scans the table from the top. For example, 145 gives removeCurrentDir (7), while 1000 has no row
// and falls through to genericException (1).
int32_t CFileException::OsErrorToException(int32_t windowsError)
{
    if (windowsError == 0)
    {
        return none;
    }
    for (const ErrorCause& entry : kErrorCauses)
    {
        if (entry.windowsError == windowsError)
        {
            return entry.cause;
        }
    }
    return genericException;
}

// The text is built from the cause and the file name; m_lOsError does not go into it, so a caller
// who wants the system error must read that field.
bool CFileException::GetErrorMessage(WCHAR* buffer, uint32_t maxChars, uint32_t* helpContext) const
{
    if (helpContext != nullptr)
    {
        *helpContext = 0;
    }
    FormatExceptionMessage("CFileException", m_cause, m_strFileName, buffer, maxChars);
    return true;
}

void ThrowFileException(int32_t cause, int32_t osError, const utils::orlend_ustring& fileName)
{
    // What is thrown is a pointer to a heap object, so a handler has to catch CFileException* (or
    // a pointer to a base); a catch by reference would not match.
    throw new CFileException(cause, osError, fileName);
}

// Returns normally for 0, so a caller may pass an error code without testing it first, but must
// expect execution to go on after the call. For example, 32 throws cause sharingViolation (11)
// with 32 kept in m_lOsError.
void ThrowFileExceptionFromOsError(int32_t windowsError, const utils::orlend_ustring& fileName)
{
    if (windowsError != 0)
    {
        ThrowFileException(CFileException::OsErrorToException(windowsError), windowsError,
                           fileName);
    }
}

// Converts without throwing; the result can be passed on to ThrowFileExceptionFromOsError to raise
// the matching exception.
int32_t WindowsErrorFromErrno(int errorNumber)
{
    return static_cast<int32_t>(tarvio::win32::ErrorFromErrno(errorNumber));
}

} // namespace orlend::mfc
