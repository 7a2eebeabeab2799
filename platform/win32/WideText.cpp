/*
 * Converts between the two encodings and hands UTF-16 results to fixed caller buffers. The
 * pointer-only overload counts units up to the zero and passes on to the counted one, which also
 * takes text with zeros inside. The way back to UTF-16 is left to the decoder.
 */
#include "platform/win32/WideText.h"

#include "platform/win32/Utf8Decoder.h"

#include <algorithm>

namespace tarvio::win32
{

std::string WideToUtf8(const WCHAR* text)
{
    if (text == nullptr)
    {
        return {};
    }
    size_t count = 0;
    while (text[count] != 0)
    {
        ++count;
    }
    return WideToUtf8(text, count);
}

std::string WideToUtf8(const WCHAR* text, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t code = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // stays alone. The pair 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string out;
    // The replacement policy never fails.
    static_cast<void>(AppendUtf8AsUtf16(text, Utf8Policy::kReplacement, out));
    return out;
}

DWORD CopyToWideBuffer(const std::u16string& text, WCHAR* buffer, DWORD capacity)
{
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    // The result tells the outcomes apart: for "abc" a capacity of 4 is enough and gives 3, while
    // a capacity of 3 gives 4.
    if (buffer == nullptr || capacity < needed)
    {
        return needed;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

} // namespace tarvio::win32
