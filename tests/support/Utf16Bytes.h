#pragma once

// The bytes of UTF-16 text as the registry stores them: each unit low byte first, and with
// terminated a zero unit after the text.

#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::testing
{

inline std::vector<uint8_t> Utf16Bytes(const std::u16string& text, bool terminated)
{
    std::vector<uint8_t> bytes;
    for (char16_t unit : text)
    {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (terminated)
    {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

} // namespace tarvio::testing
