/*
 * Converts between bytes and Base64 text and unwraps header values written as encoded words. A
 * header value is first tested for the exact frame, then the part between prefix and suffix goes
 * through the lenient decoder and is read as UTF-8. In the other direction the URL-safe form is
 * made by encoding normally and then replacing two characters. The functions keep no state between
 * calls.
 */
#include "webdata/TextEncoders.h"

#include <stdexcept>
#include <string>

namespace orlend::internet
{

using orlend::utils::orlend_ustring;

namespace
{

// The position of a character is its six-bit value; SextetOf is the inverse and must agree with
// this order.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char16_t kEncodedWordStart[] = u"=?UTF-8?B?";
// Must equal the length of kEncodedWordStart without its terminator, since it is used both to
// compare the prefix and to cut it off.
constexpr size_t kEncodedWordStartLength = 10;

// The six-bit value of a Base64 character, -1 for any other code unit.
int SextetOf(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
    {
        return unit - u'A';
    }
    if (unit >= u'a' && unit <= u'z')
    {
        return unit - u'a' + 26;
    }
    if (unit >= u'0' && unit <= u'9')
    {
        return unit - u'0' + 52;
    }
    if (unit == u'+')
    {
        return 62;
    }
    if (unit == u'/')
    {
        return 63;
    }
    return -1;
}

} // namespace

bool IsEncodedWord(const orlend_ustring& text)
{
    // The minimum of 12 keeps prefix and suffix from sharing a character: "=?UTF-8?B?=" has 11 and
    // would otherwise pass both comparisons. It also keeps the length computed in
    // DecodeEncodedWord from going below zero.
    return text.size() >= kEncodedWordStartLength + 2 &&
           text.compare(0, kEncodedWordStartLength, kEncodedWordStart) == 0 &&
           text.compare(text.size() - 2, 2, u"?=") == 0;
}

orlend_ustring DecodeEncodedWord(const orlend_ustring& text)
{
    if (!IsEncodedWord(text))
    {
        return {};
    }
    return Base64DecodeToText(
        text.substr(kEncodedWordStartLength, text.size() - kEncodedWordStartLength - 2));
}

// An encoded word whose content does not decode gives an empty text, not the original value.
orlend_ustring DecodeHeaderValue(const orlend_ustring& text)
{
    return IsEncodedWord(text) ? DecodeEncodedWord(text) : text;
}

orlend_ustring Base64DecodeToText(const orlend_ustring& text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;
    for (char16_t unit : text)
    {
        const int sextet = SextetOf(unit);
        if (sextet < 0)
        {
            continue;
        }
        // At most 12 bits are pending at a time, so older bits may fall off the top. For "SGk=", S
        // (18) and G (6) make 12 bits, of which the upper 8 are 72, "H"; k (36) brings the 4 left
        // to 10 and gives 105, "i"; "=" is skipped and 2 bits are dropped.
        bits = (bits << 6) | static_cast<uint32_t>(sextet);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    orlend_ustring decoded;
    if (!bytes.empty() && !decoded.AssignUtf8(bytes.data(), static_cast<int32_t>(bytes.size())))
    {
        return {};
    }
    return decoded;
}

std::string Base64Encode(const uint8_t* bytes, size_t length)
{
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const uint32_t block =
            (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | uint32_t(bytes[i + 2]);
        out += kAlphabet[(block >> 18) & 63];
        out += kAlphabet[(block >> 12) & 63];
        out += kAlphabet[(block >> 6) & 63];
        out += kAlphabet[block & 63];
    }
    const size_t rest = length - i;
    if (rest > 0)
    {
        // One remaining byte gives two characters and "==", two give three and "=". The unused low
        // bits are zero: the single byte 0x48 becomes "SA==".
        uint32_t block = uint32_t(bytes[i]) << 16;
        if (rest == 2)
        {
            block |= uint32_t(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(block >> 18) & 63];
        out += kAlphabet[(block >> 12) & 63];
        out += rest == 2 ? kAlphabet[(block >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

orlend_ustring Base64UrlEncode(const uint8_t* bytes, size_t length)
{
    if (length >= kMaxBase64InputBytes)
    {
        throw std::length_error("Base64UrlEncode: input of 2^29 bytes or more");
    }
    // Only the two characters that differ are replaced, so the "=" padding stays in the result.
    std::string text = Base64Encode(bytes, length);
    for (char& c : text)
    {
        if (c == '+')
        {
            c = '-';
        }
        else if (c == '/')
        {
            c = '_';
        }
    }
    return orlend_ustring(text);
}

} // namespace orlend::internet
