/*
 * Builds the archive exception's message text and throws the exception. The ThrowArchiveException
 * overloads allocate a CArchiveException and hand it to Throw, which writes a trace line and
 * throws the pointer, so a handler has to catch a pointer and not a reference. GetErrorMessage
 * formats the text on demand from the stored cause and file name; the offset and the expected and
 * found values are left out of it.
 */
#include "kernel/CArchiveException.h"

#include <charconv>
#include <cstdio>

namespace orlend::mfc
{

ORLEND_IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{
void AppendNumber(std::u16string& text, int32_t value)
{
    // The longest int32_t, -2147483648, takes 11 characters, so to_chars cannot run out of room
    // and its error code needs no test.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    text.append(digits, result.ptr);
}
} // namespace

// Shared by both exceptions: "<kind> <cause> in <file name>".
void FormatExceptionMessage(const char* kind, int32_t cause, const std::u16string& fileName,
                            WCHAR* buffer, uint32_t maxChars)
{
    std::u16string text;
    for (const char* c = kind; *c != 0; ++c)
    {
        text.push_back(static_cast<char16_t>(*c));
    }
    text.push_back(u' ');
    AppendNumber(text, cause);
    text.append(u" in ");
    text.append(fileName);
    CopyErrorMessage(text.data(), static_cast<uint32_t>(text.size()), buffer, maxChars);
}

bool CArchiveException::GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                                        uint32_t* helpContext) const
{
    if (helpContext != nullptr)
    {
        *helpContext = 0;
    }
    FormatExceptionMessage("CArchiveException", m_cause, m_strFileName, buffer, maxChars);
    return true;
}

namespace
{
[[noreturn]] void Throw(CArchiveException* exception)
{
    std::fprintf(stderr, "throw CArchiveException: %d\n", exception->m_cause);
    throw exception;
}
} // namespace

void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName)
{
    Throw(new CArchiveException(cause, fileName));
}

void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName, int64_t offset)
{
    Throw(new CArchiveException(cause, fileName, offset));
}

void ThrowArchiveException(int32_t cause, const utils::orlend_ustring& fileName, int64_t offset,
                           int64_t expected, int64_t found)
{
    auto* exception = new CArchiveException(cause, fileName, offset);
    // Tells real values from the defaults, since 0 can also be a value expected or found.
    exception->m_hasValues = true;
    exception->m_expected = expected;
    exception->m_found = found;
    Throw(exception);
}

} // namespace orlend::mfc
