#pragma once

// The exception of the archive and of the persistent classes' Serialize.

#include "foundation/orlend_ustring.h"
#include "kernel/CException.h"

namespace orlend::mfc
{

class CArchiveException : public CException
{
    ORLEND_DECLARE_DYNAMIC(CArchiveException)

public:
    enum Cause : int32_t
    {
        none = 0,
        genericException = 1,
        endOfFile = 3,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int32_t cause = none, const utils::orlend_ustring& fileName = {},
                               int64_t offset = -1)
        : m_cause(cause), m_strFileName(fileName), m_offset(offset)
    {
    }

    // "CArchiveException <cause> in <file name>", cut to the buffer; returns true.
    bool GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                         uint32_t* helpContext = nullptr) const override;

    int32_t m_cause;
    utils::orlend_ustring m_strFileName;
    // Where the stream is at fault: the byte offset in the file of the value at fault (a tag,
    // a length, a class name, the bytes that are missing); -1 when not known.
    int64_t m_offset = -1;
    // For a value other than the ones allowed, when m_hasValues: the value expected (for a
    // limit, the largest value allowed; for missing bytes, the bytes needed) and the one
    // found (the bytes that remain).
    bool m_hasValues = false;
    int64_t m_expected = 0;
    int64_t m_found = 0;
};

// Writes "throw CArchiveException: <cause>" to standard error, then throws a new
// CArchiveException (auto-delete) as a pointer.
[[noreturn]] void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName = {});
// The same with the byte offset of the fault (-1: not known).
[[noreturn]] void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName,
                                        int64_t offset);
// The same with the value expected and the value found.
[[noreturn]] void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName,
                                        int64_t offset, int64_t expected, int64_t found);

} // namespace orlend::mfc
