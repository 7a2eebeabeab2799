/*
 * Converts UTF-8 to UTF-16 one code point at a time, leaving the treatment of ill-formed input to
 * DecodeUtf8.
 */
#include "platform/win32/Utf8Decoder.h"

namespace tarvio::win32
{

bool AppendUtf8AsUtf16(std::string_view text, Utf8Policy policy, std::u16string& out)
{
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    out.reserve(out.size() + text.size());
    while (p < end)
    {
        uint32_t value = 0;
        int length = 0;
        if (DecodeUtf8(policy, p, end, value, length) != Utf8Step::kOk)
        {
            return false;
        }
        if (value >= 0x10000)
        {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
            // DE00.
            value -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (value >> 10));
            out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(value);
        }
        p += length;
    }
    return true;
}

} // namespace tarvio::win32
