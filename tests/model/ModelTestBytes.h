#pragma once

// Byte builders and scope guards shared by the model's tests.

#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"

#include <string>

namespace modeltest
{

using kerneltest::Bytes;

// The archive string form of a short ASCII text: FF FE FF, a length byte, UTF-16 units.
inline Bytes ArchiveText(const std::string& text)
{
    Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(text.size())};
    for (char c : text)
    {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

inline Bytes UInt32Bytes(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// The bytes up to a length, for cutting a good stream short.
inline Bytes Prefix(const Bytes& bytes, size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// Sets a save version for a scope and puts 16000 back on every exit.
class SaveVersionScope
{
public:
    explicit SaveVersionScope(int32_t saveVersion) { orlend::model::SetSaveVersion(saveVersion); }
    ~SaveVersionScope() { orlend::model::SetSaveVersion(orlend::model::kCurrentSaveVersion); }
    SaveVersionScope(const SaveVersionScope&) = delete;
    SaveVersionScope& operator=(const SaveVersionScope&) = delete;
};

} // namespace modeltest
