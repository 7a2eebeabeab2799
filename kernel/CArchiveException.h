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

    explicit CArchiveException(int32_t cause = none, const utils::orlend_ustring& fileName = {})
        : m_cause(cause), m_strFileName(fileName)
    {
    }

    // "CArchiveException <cause> in <file name>", cut to the buffer; returns true.
    bool GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                         uint32_t* helpContext = nullptr) const override;

    int32_t m_cause;
    utils::orlend_ustring m_strFileName;
};

// Writes "throw CArchiveException: <cause>" to standard error, then throws a new
// CArchiveException (auto-delete) as a pointer.
[[noreturn]] void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName = {});

} // namespace orlend::mfc
