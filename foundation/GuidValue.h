#pragma once

// The globally unique identifier of persistent objects, with the fields of the Windows
// GUID in their order. All zero is the null GUID.
//
// Text forms: the usual hexadecimal one ("a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6", read with
// or without braces and in either case, written lower-case without braces), a 22-character
// base-64 form (the IFC GlobalId encoding) and a 20-character base-85 form. Parsing never
// throws and leaves the out value unchanged on failure.

#include "foundation/orlend_ustring.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <string>

namespace orlend::utils
{

struct GuidValue
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    GuidValue() = default;

    bool operator==(const GuidValue& other) const;
    bool IsNull() const;

    // "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x": 36 characters.
    std::string ToUtf8String() const;
    orlend_ustring ToString() const;
    std::string ToString64() const;
    std::string ToString85() const;

    // The parses of the free functions below with this value as the out value.
    [[nodiscard]] bool FromText(const char* text);
    [[nodiscard]] bool FromText(const std::string& text);
    [[nodiscard]] bool FromText(const orlend_ustring& text);
    [[nodiscard]] bool FromHexText(const char* text);
    [[nodiscard]] bool FromHexText(const std::string& text);
    [[nodiscard]] bool FromHexText(const orlend_ustring& text);
    [[nodiscard]] bool FromString64(const char* text);
    [[nodiscard]] bool FromString64(const std::string& text);
    [[nodiscard]] bool FromString64(const orlend_ustring& text);
    [[nodiscard]] bool FromString85(const char* text);
    [[nodiscard]] bool FromString85(const std::string& text);
    [[nodiscard]] bool FromString85(const orlend_ustring& text);
};

// Fills the value with a new random (version 4) GUID from the system's random source;
// S_OK, or E_FAIL with the value unchanged when the source fails.
[[nodiscard]] HRESULT CreateGuid(GuidValue& value);

// The hexadecimal form, with or without braces; each field may have fewer digits than its
// width, and text after the last field is ignored.
[[nodiscard]] bool ParseGuidHexText(const char* text, GuidValue& value);
[[nodiscard]] bool ParseGuidHexText(const std::string& text, GuidValue& value);
[[nodiscard]] bool ParseGuidHexText(const orlend_ustring& text, GuidValue& value);
// Exactly 22 characters of the base-64 alphabet.
[[nodiscard]] bool ParseGuidBase64(const char* text, GuidValue& value);
[[nodiscard]] bool ParseGuidBase64(const std::string& text, GuidValue& value);
[[nodiscard]] bool ParseGuidBase64(const orlend_ustring& text, GuidValue& value);
// Exactly 20 characters of the base-85 alphabet.
[[nodiscard]] bool ParseGuidBase85(const char* text, GuidValue& value);
[[nodiscard]] bool ParseGuidBase85(const std::string& text, GuidValue& value);
[[nodiscard]] bool ParseGuidBase85(const orlend_ustring& text, GuidValue& value);
// The hexadecimal form, else the base-64 one, else the base-85 one.
[[nodiscard]] bool ParseGuid(const char* text, GuidValue& value);
[[nodiscard]] bool ParseGuid(const std::string& text, GuidValue& value);
[[nodiscard]] bool ParseGuid(const orlend_ustring& text, GuidValue& value);
bool IsGuidText(const char* text);
bool IsGuidText(const std::string& text);
bool IsGuidText(const orlend_ustring& text);

// Writes bufferSize - 1 base-64 digits (at most 4), most significant first, and a
// terminator; false when the buffer is too large or the number does not fit.
[[nodiscard]] bool EncodeBase64Digits(uint32_t number, char* buffer, int bufferSize);
// Writes exactly 5 base-85 digits, filled on the left with "0", and a terminator; false
// when the buffer has fewer than 6 characters.
[[nodiscard]] bool EncodeBase85Digits(uint32_t number, char* buffer, int bufferSize);
// At most 4 base-64 digits, first most significant.
[[nodiscard]] bool DecodeBase64Digits(const char* text, uint32_t& number);
// At most 5 base-85 digits, last least significant; false when they exceed 32 bits.
[[nodiscard]] bool DecodeBase85Digits(const char* text, uint32_t& number);

} // namespace orlend::utils
