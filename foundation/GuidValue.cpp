/*
 * Converts a 128-bit GUID between its four fields and three text forms, and creates random ones.
 * The writers regroup the fields into integers and encode each as a fixed number of digits; the
 * readers check the text, decode it into local numbers and only then assign the fields, which
 * keeps the out value intact on failure. The overloads taking const char* do the parsing; the
 * other overloads and the member functions forward to them. The packing in each writer and the
 * unpacking in its reader mirror each other and must change together.
 */
#include "foundation/GuidValue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/random.h>

namespace orlend::utils
{
namespace
{

// Digit value = position in the alphabet.
constexpr char kBase64Alphabet[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
// Encoder and decoder share each alphabet, so reordering one would make texts written earlier
// decode to different GUIDs.
constexpr char kBase85Alphabet[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&^|*+,-./:;<=>?~`@_";

// Serves both printing and scanning. When scanning, the widths are maximum lengths, which is how
// the unseparated byte pairs are split.
constexpr const char* kHexFormat = "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x";
constexpr const char* kBracedHexFormat = "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}";

// The search stops at radix, so the alphabet's terminating null is never matched as a digit; -1
// marks a character outside the alphabet.
int DigitValue(const char* alphabet, int radix, char digit)
{
    for (int i = 0; i < radix; ++i)
    {
        if (alphabet[i] == digit)
        {
            return i;
        }
    }
    return -1;
}

// Decodes the pieces of a compact form; false as soon as one fails.
template <size_t Count>
bool DecodePieces(const char* text, const int (&lengths)[Count],
                  bool (*decode)(const char*, uint32_t&), uint32_t (&numbers)[Count])
{
    // The lengths must add up to no more than the text length, which callers check first. On
    // failure the numbers may be partly filled, so callers pass local arrays.
    size_t offset = 0;
    for (size_t i = 0; i < Count; ++i)
    {
        // Zero filling terminates the piece for the decoder, which limits a piece to 7 characters.
        char piece[8] = {};
        std::memcpy(piece, text + offset, size_t(lengths[i]));
        if (!decode(piece, numbers[i]))
        {
            return false;
        }
        offset += size_t(lengths[i]);
    }
    return true;
}

} // namespace

bool GuidValue::operator==(const GuidValue& other) const
{
    return Data1 == other.Data1 && Data2 == other.Data2 && Data3 == other.Data3 &&
           std::memcmp(Data4, other.Data4, sizeof Data4) == 0;
}

bool GuidValue::IsNull() const
{
    return *this == GuidValue();
}

std::string GuidValue::ToUtf8String() const
{
    // Holds the 36 characters and the terminator.
    char text[40];
    std::snprintf(text, sizeof text, kHexFormat, unsigned(Data1), unsigned(Data2), unsigned(Data3),
                  Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
    return text;
}

orlend_ustring GuidValue::ToString() const
{
    return orlend_ustring(ToUtf8String());
}

std::string GuidValue::ToString64() const
{
    // 128 bits as one 8-bit number (2 digits) and five 24-bit numbers (4 digits each).
    const uint32_t numbers[6] = {
        Data1 >> 24,
        Data1 & 0xFFFFFF,
        (uint32_t(Data2) << 8) | (uint32_t(Data3) >> 8),
        (uint32_t(Data3 & 0xFF) << 16) | (uint32_t(Data4[0]) << 8) | Data4[1],
        (uint32_t(Data4[2]) << 16) | (uint32_t(Data4[3]) << 8) | Data4[4],
        (uint32_t(Data4[5]) << 16) | (uint32_t(Data4[6]) << 8) | Data4[7],
    };
    std::string text;
    for (int i = 0; i < 6; ++i)
    {
        char digits[5];
        // The size includes the terminator, so the pieces give 2 + 5 * 4 = 22 characters. The
        // result can be dropped because every number fits: 8 bits in two digits, 24 bits in four.
        static_cast<void>(EncodeBase64Digits(numbers[i], digits, i == 0 ? 3 : 5));
        text += digits;
    }
    return text;
}

std::string GuidValue::ToString85() const
{
    // Data4 is packed with its first byte lowest, unlike in the base-64 form, where the first byte
    // is highest. A Data4 starting with 1 and otherwise zero gives the third number 1, written
    // "00001".
    const uint32_t numbers[4] = {
        Data1,
        (uint32_t(Data2) << 16) | Data3,
        Data4[0] | uint32_t(Data4[1]) << 8 | uint32_t(Data4[2]) << 16 | uint32_t(Data4[3]) << 24,
        Data4[4] | uint32_t(Data4[5]) << 8 | uint32_t(Data4[6]) << 16 | uint32_t(Data4[7]) << 24,
    };
    std::string text;
    for (uint32_t number : numbers)
    {
        char digits[6];
        // Five digits cover 85^5 = 4437053125 values, more than 32 bits need, so this cannot fail
        // and the text has 4 * 5 = 20 characters.
        static_cast<void>(EncodeBase85Digits(number, digits, 6));
        text += digits;
    }
    return text;
}

bool GuidValue::FromText(const char* text)
{
    return ParseGuid(text, *this);
}

bool GuidValue::FromText(const std::string& text)
{
    return ParseGuid(text, *this);
}

bool GuidValue::FromText(const orlend_ustring& text)
{
    return ParseGuid(text, *this);
}

bool GuidValue::FromHexText(const char* text)
{
    return ParseGuidHexText(text, *this);
}

bool GuidValue::FromHexText(const std::string& text)
{
    return ParseGuidHexText(text, *this);
}

bool GuidValue::FromHexText(const orlend_ustring& text)
{
    return ParseGuidHexText(text, *this);
}

bool GuidValue::FromString64(const char* text)
{
    return ParseGuidBase64(text, *this);
}

bool GuidValue::FromString64(const std::string& text)
{
    return ParseGuidBase64(text, *this);
}

bool GuidValue::FromString64(const orlend_ustring& text)
{
    return ParseGuidBase64(text, *this);
}

bool GuidValue::FromString85(const char* text)
{
    return ParseGuidBase85(text, *this);
}

bool GuidValue::FromString85(const std::string& text)
{
    return ParseGuidBase85(text, *this);
}

bool GuidValue::FromString85(const orlend_ustring& text)
{
    return ParseGuidBase85(text, *this);
}

HRESULT CreateGuid(GuidValue& value)
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes)
    {
        // The call may deliver fewer bytes than asked for, so the loop continues from what is
        // filled; an interrupted call is simply repeated.
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return E_FAIL;
        }
        filled += size_t(got);
    }
    GuidValue made;
    std::memcpy(&made.Data1, bytes, 4);
    std::memcpy(&made.Data2, bytes + 4, 2);
    std::memcpy(&made.Data3, bytes + 6, 2);
    std::memcpy(made.Data4, bytes + 8, 8);
    // RFC 4122: version 4 (random) in the top nibble of Data3, variant 10 in Data4[0].
    made.Data3 = uint16_t((made.Data3 & 0x0FFF) | 0x4000);
    // The mask keeps the low six bits: 0xFF becomes 0xBF. The fourth group of the hexadecimal text
    // therefore starts with 8, 9, a or b.
    made.Data4[0] = uint8_t((made.Data4[0] & 0x3F) | 0x80);
    value = made;
    return S_OK;
}

bool ParseGuidHexText(const char* text, GuidValue& value)
{
    if (text == nullptr)
    {
        return false;
    }
    // Scanned into locals because a failed scan may already have stored some fields.
    unsigned fields[11];
    auto scan = [&](const char* format)
    {
        return std::sscanf(text, format, &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                           &fields[5], &fields[6], &fields[7], &fields[8], &fields[9],
                           &fields[10]) == 11;
    };
    // All eleven fields must be read. The plain format stops at an opening brace with none read,
    // and then the braced one is tried. "1-2-3-0405-060708090a0b" is accepted with Data1 = 1,
    // Data2 = 2 and Data3 = 3.
    if (!scan(kHexFormat) && !scan(kBracedHexFormat))
    {
        return false;
    }
    value.Data1 = fields[0];
    value.Data2 = uint16_t(fields[1]);
    value.Data3 = uint16_t(fields[2]);
    for (int i = 0; i < 8; ++i)
    {
        value.Data4[i] = uint8_t(fields[3 + i]);
    }
    return true;
}

bool ParseGuidHexText(const std::string& text, GuidValue& value)
{
    // Passing c_str means that text after an embedded null character is not seen; the other
    // std::string overloads behave the same way.
    return ParseGuidHexText(text.c_str(), value);
}

bool ParseGuidHexText(const orlend_ustring& text, GuidValue& value)
{
    return ParseGuidHexText(text.ToUtf8(), value);
}

bool ParseGuidBase64(const char* text, GuidValue& value)
{
    // The exact length is what lets DecodePieces copy 2 + 5 * 4 characters without reading past
    // the end.
    if (text == nullptr || std::strlen(text) != 22)
    {
        return false;
    }
    static const int kLengths[6] = {2, 4, 4, 4, 4, 4};
    uint32_t p[6];
    if (!DecodePieces(text, kLengths, DecodeBase64Digits, p))
    {
        return false;
    }
    value.Data1 = (p[0] << 24) + p[1];
    value.Data2 = uint16_t(p[2] >> 8);
    // Data3 straddles two pieces. With p[2] = 0xABCDEF and p[3] = 0x123456, Data2 is 0xABCD, Data3
    // is 0xEF12, and Data4 starts with 0x34, 0x56.
    value.Data3 = uint16_t(((p[2] & 0xFF) << 8) + (p[3] >> 16));
    value.Data4[0] = uint8_t((p[3] >> 8) & 0xFF);
    value.Data4[1] = uint8_t(p[3] & 0xFF);
    value.Data4[2] = uint8_t(p[4] >> 16);
    value.Data4[3] = uint8_t(p[4] >> 8);
    value.Data4[4] = uint8_t(p[4]);
    value.Data4[5] = uint8_t(p[5] >> 16);
    value.Data4[6] = uint8_t(p[5] >> 8);
    value.Data4[7] = uint8_t(p[5]);
    return true;
}

bool ParseGuidBase64(const std::string& text, GuidValue& value)
{
    return ParseGuidBase64(text.c_str(), value);
}

bool ParseGuidBase64(const orlend_ustring& text, GuidValue& value)
{
    return ParseGuidBase64(text.ToUtf8(), value);
}

bool ParseGuidBase85(const char* text, GuidValue& value)
{
    if (text == nullptr || std::strlen(text) != 20)
    {
        return false;
    }
    static const int kLengths[4] = {5, 5, 5, 5};
    uint32_t q[4];
    if (!DecodePieces(text, kLengths, DecodeBase85Digits, q))
    {
        return false;
    }
    value.Data1 = q[0];
    value.Data2 = uint16_t(q[1] >> 16);
    value.Data3 = uint16_t(q[1] & 0xFFFF);
    for (int i = 0; i < 4; ++i)
    {
        // Undoes the lowest-byte-first packing of ToString85: q[2] = 0x04030201 gives the bytes 1,
        // 2, 3, 4.
        value.Data4[i] = uint8_t(q[2] >> (8 * i));
        value.Data4[4 + i] = uint8_t(q[3] >> (8 * i));
    }
    return true;
}

bool ParseGuidBase85(const std::string& text, GuidValue& value)
{
    return ParseGuidBase85(text.c_str(), value);
}

bool ParseGuidBase85(const orlend_ustring& text, GuidValue& value)
{
    return ParseGuidBase85(text.ToUtf8(), value);
}

bool ParseGuid(const char* text, GuidValue& value)
{
    // Each attempt that fails leaves value untouched for the next. The forms are told apart by
    // shape: the hexadecimal one needs dashes, which the base-64 alphabet lacks, and the other two
    // differ in length, 22 against 20. A null text fails all three.
    return ParseGuidHexText(text, value) || ParseGuidBase64(text, value) ||
           ParseGuidBase85(text, value);
}

bool ParseGuid(const std::string& text, GuidValue& value)
{
    return ParseGuid(text.c_str(), value);
}

bool ParseGuid(const orlend_ustring& text, GuidValue& value)
{
    return ParseGuid(text.ToUtf8(), value);
}

bool IsGuidText(const char* text)
{
    // Runs the full parse and discards the value, so it accepts exactly what ParseGuid accepts.
    GuidValue scratch;
    return ParseGuid(text, scratch);
}

bool IsGuidText(const std::string& text)
{
    return IsGuidText(text.c_str());
}

bool IsGuidText(const orlend_ustring& text)
{
    return IsGuidText(text.ToUtf8());
}

bool EncodeBase64Digits(uint32_t number, char* buffer, int bufferSize)
{
    // Sizes 1 to 5 are accepted, so at most four digits, or 24 bits, are written.
    if (buffer == nullptr || bufferSize < 1 || bufferSize >= 6)
    {
        return false;
    }
    const int digits = bufferSize - 1;
    buffer[digits] = 0;
    for (int i = digits - 1; i >= 0; --i)
    {
        buffer[i] = kBase64Alphabet[number & 0x3F];
        number >>= 6;
    }
    // Bits left over mean the number was too large, and the buffer then holds only its low digits.
    // 4096 with a buffer of 3 writes "00" and returns false.
    return number == 0;
}

bool EncodeBase85Digits(uint32_t number, char* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize < 6)
    {
        return false;
    }
    buffer[5] = 0;
    // Remainders come out least significant first, so the buffer is filled from the right: 86 = 1
    // * 85 + 1 becomes "00011".
    for (int i = 4; i >= 0; --i)
    {
        buffer[i] = kBase85Alphabet[number % 85];
        number /= 85;
    }
    return true;
}

bool DecodeBase64Digits(const char* text, uint32_t& number)
{
    // Four digits make 24 bits, so the shifts below cannot overflow the 32-bit result.
    if (text == nullptr || std::strlen(text) > 4)
    {
        return false;
    }
    uint32_t result = 0;
    for (const char* p = text; *p != 0; ++p)
    {
        const int digit = DigitValue(kBase64Alphabet, 64, *p);
        if (digit < 0)
        {
            return false;
        }
        // Each further digit moves the earlier ones up by six bits: "10" gives 1 * 64 + 0 = 64.
        result = (result << 6) | uint32_t(digit);
    }
    number = result;
    return true;
}

bool DecodeBase85Digits(const char* text, uint32_t& number)
{
    if (text == nullptr || std::strlen(text) > 5)
    {
        return false;
    }
    // Must be 64-bit: in 32 bits a large piece would wrap around and pass the range check after
    // the loop.
    uint64_t result = 0;
    for (const char* p = text; *p != 0; ++p)
    {
        const int digit = DigitValue(kBase85Alphabet, 85, *p);
        if (digit < 0)
        {
            return false;
        }
        result = result * 85 + uint64_t(digit);
    }
    // Five digits reach 85^5 - 1, above 32 bits; no GUID writes such a piece.
    if (result > UINT32_MAX)
    {
        return false;
    }
    number = uint32_t(result);
    return true;
}

} // namespace orlend::utils
