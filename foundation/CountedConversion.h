#pragma once

// The second half of measure-then-convert, for text that the lenient counting function
// has already accepted: converts without testing well-formedness again into an area of
// exactly the counted size. Input that was not counted first gives wrong text, but never
// a read or write outside the two ranges.

namespace orlend::utils
{

// The sequences are read by the win32 layer's decoder (DecodeAcceptedUtf8).
void ConvertCountedUtf8ToUtf16(const char* first, const char* last, char16_t* target,
                               char16_t* targetEnd);
void ConvertCountedUtf16ToUtf8(const char16_t* first, const char16_t* last, char* target,
                               char* targetEnd);

} // namespace orlend::utils
