#include "foundation/UnicodeConversion.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orlend::utils
{
namespace
{

enum class Step
{
    kOk,
    kExhausted,
    kIllegal,
};

// The number of trailing bytes announced by a lead byte. Bytes 80-BF announce none (they
// are then refused as lead bytes), F8-FF announce the five- and six-byte forms that are
// never legal but still decide whether the input is cut off.
inline int TrailingBytes(unsigned char lead)
{
    if (lead < 0xC0)
    {
        return 0;
    }
    if (lead < 0xE0)
    {
        return 1;
    }
    if (lead < 0xF0)
    {
        return 2;
    }
    if (lead < 0xF8)
    {
        return 3;
    }
    return lead < 0xFC ? 4 : 5;
}

inline bool IsSurrogate(uint32_t value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

// Decodes the sequence at p (p < end). The test for a cut-off sequence comes before the
// test for a well-formed one, so a truncated sequence is reported as such even when its
// bytes so far are wrong. Encoded surrogates (ED A0 80 to ED BF BF) pass in lenient mode.
inline Step DecodeUtf8(const unsigned char* p, const unsigned char* end, ConversionMode mode,
                       uint32_t& value, int& length)
{
    const unsigned char lead = p[0];
    const int trailing = TrailingBytes(lead);
    if (trailing >= end - p)
    {
        return Step::kExhausted;
    }
    if (trailing > 3 || (lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
    {
        return Step::kIllegal;
    }
    if (trailing > 0)
    {
        // The second byte's range excludes overlong forms (after E0, F0) and values past
        // 10FFFF (after F4).
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead == 0xE0)
        {
            low = 0xA0;
        }
        else if (lead == 0xF0)
        {
            low = 0x90;
        }
        else if (lead == 0xF4)
        {
            high = 0x8F;
        }
        if (p[1] < low || p[1] > high)
        {
            return Step::kIllegal;
        }
        for (int i = 2; i <= trailing; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
            {
                return Step::kIllegal;
            }
        }
    }
    switch (trailing)
    {
    case 0:
        value = lead;
        break;
    case 1:
        value = (uint32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
        break;
    case 2:
        value = (uint32_t(lead & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        break;
    default:
        value = (uint32_t(lead & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) |
                (uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        break;
    }
    if (mode == kStrictConversion && IsSurrogate(value))
    {
        return Step::kIllegal;
    }
    length = trailing + 1;
    return Step::kOk;
}

// Reads the unit or surrogate pair at p (p < end) as one code point. A high surrogate
// that is the last unit of the input is taken alone in both modes.
inline Step DecodeUtf16(const char16_t* p, const char16_t* end, ConversionMode mode,
                        uint32_t& value, int& length)
{
    const uint32_t unit = p[0];
    value = unit;
    length = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        if (p + 1 < end)
        {
            const uint32_t next = p[1];
            if (next >= 0xDC00 && next <= 0xDFFF)
            {
                value = ((unit - 0xD800) << 10) + (next - 0xDC00) + 0x10000;
                length = 2;
            }
            else if (mode == kStrictConversion)
            {
                return Step::kIllegal;
            }
        }
    }
    else if (unit >= 0xDC00 && unit <= 0xDFFF && mode == kStrictConversion)
    {
        return Step::kIllegal;
    }
    return Step::kOk;
}

inline int Utf8Length(uint32_t value)
{
    if (value < 0x80)
    {
        return 1;
    }
    if (value < 0x800)
    {
        return 2;
    }
    return value < 0x10000 ? 3 : 4;
}

// Length of the leading run of ASCII bytes, looked at 16 bytes at a time; may stop short
// of the true run, which the callers' byte loops then continue.
inline size_t AsciiRun(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* start = p;
#if defined(__SSE2__)
    while (end - p >= 16)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(chunk) != 0)
        {
            break;
        }
        p += 16;
    }
#endif
    while (end - p >= 8)
    {
        uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        if ((chunk & 0x8080808080808080ull) != 0)
        {
            break;
        }
        p += 8;
    }
    return size_t(p - start);
}

// Widens count ASCII bytes to UTF-16 units.
inline void WidenAscii(const unsigned char* source, char16_t* target, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 8),
                         _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < count; ++i)
    {
        target[i] = source[i];
    }
}

// Length of the leading run of units below 80, with the same caveat as AsciiRun.
inline size_t AsciiUnitRun(const char16_t* p, const char16_t* end)
{
    const char16_t* start = p;
#if defined(__SSE2__)
    const __m128i highBits = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(chunk, highBits), zero);
        if (_mm_movemask_epi8(ascii) != 0xFFFF)
        {
            break;
        }
        p += 8;
    }
#endif
    while (p < end && *p < 0x80)
    {
        ++p;
    }
    return size_t(p - start);
}

inline void NarrowAscii(const char16_t* source, char* target, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16)
    {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
    {
        target[i] = char(source[i]);
    }
}

} // namespace

int64_t CountUtf16UnitsOfUtf8(const char* first, const char* last, ConversionMode mode)
{
    auto p = reinterpret_cast<const unsigned char*>(first);
    const auto end = reinterpret_cast<const unsigned char*>(last);
    int64_t units = 0;
    while (p < end)
    {
        if (*p < 0x80)
        {
            const size_t run = AsciiRun(p, end);
            const size_t step = run > 0 ? run : 1;
            units += int64_t(step);
            p += step;
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        switch (DecodeUtf8(p, end, mode, value, length))
        {
        case Step::kExhausted:
            return -1;
        case Step::kIllegal:
            return -3;
        case Step::kOk:
            break;
        }
        units += value > 0xFFFF ? 2 : 1;
        p += length;
    }
    return units;
}

ConversionResult ConvertUtf8ToUtf16(const char** source, const char* sourceEnd, char16_t** target,
                                    char16_t* targetEnd, ConversionMode mode)
{
    auto p = reinterpret_cast<const unsigned char*>(*source);
    const auto end = reinterpret_cast<const unsigned char*>(sourceEnd);
    char16_t* out = *target;
    ConversionResult result = kConversionOK;
    while (p < end)
    {
        if (*p < 0x80)
        {
            size_t run = AsciiRun(p, end);
            if (run == 0)
            {
                run = 1;
            }
            if (run > size_t(targetEnd - out))
            {
                run = size_t(targetEnd - out);
                if (run == 0)
                {
                    result = kTargetExhausted;
                    break;
                }
            }
            WidenAscii(p, out, run);
            p += run;
            out += run;
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        const Step step = DecodeUtf8(p, end, mode, value, length);
        if (step != Step::kOk)
        {
            result = step == Step::kExhausted ? kSourceExhausted : kSourceIllegal;
            break;
        }
        if (value <= 0xFFFF)
        {
            if (out >= targetEnd)
            {
                result = kTargetExhausted;
                break;
            }
            *out++ = char16_t(value);
        }
        else
        {
            if (targetEnd - out < 2)
            {
                result = kTargetExhausted;
                break;
            }
            value -= 0x10000;
            *out++ = char16_t(0xD800 + (value >> 10));
            *out++ = char16_t(0xDC00 + (value & 0x3FF));
        }
        p += length;
    }
    *source = reinterpret_cast<const char*>(p);
    *target = out;
    return result;
}

int64_t CountUtf8BytesOfUtf16(const char16_t* first, const char16_t* last, ConversionMode mode)
{
    const char16_t* p = first;
    int64_t bytes = 0;
    while (p < last)
    {
        if (*p < 0x80)
        {
            const size_t run = AsciiUnitRun(p, last);
            bytes += int64_t(run);
            p += run;
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        if (DecodeUtf16(p, last, mode, value, length) != Step::kOk)
        {
            return -3;
        }
        bytes += Utf8Length(value);
        p += length;
    }
    return bytes;
}

ConversionResult ConvertUtf16ToUtf8(const char16_t** source, const char16_t* sourceEnd,
                                    char** target, char* targetEnd, ConversionMode mode)
{
    const char16_t* p = *source;
    char* out = *target;
    ConversionResult result = kConversionOK;
    while (p < sourceEnd)
    {
        if (*p < 0x80)
        {
            size_t run = AsciiUnitRun(p, sourceEnd);
            if (run > size_t(targetEnd - out))
            {
                run = size_t(targetEnd - out);
                if (run == 0)
                {
                    result = kTargetExhausted;
                    break;
                }
            }
            NarrowAscii(p, out, run);
            p += run;
            out += run;
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        if (DecodeUtf16(p, sourceEnd, mode, value, length) != Step::kOk)
        {
            result = kSourceIllegal;
            break;
        }
        const int bytes = Utf8Length(value);
        if (targetEnd - out < bytes)
        {
            result = kTargetExhausted;
            break;
        }
        // Lead byte markers for two to four bytes; trailing bytes carry 6 bits under 80.
        static const unsigned char kLeadMarker[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        for (int i = bytes - 1; i > 0; --i)
        {
            out[i] = char(0x80 | (value & 0x3F));
            value >>= 6;
        }
        out[0] = char(kLeadMarker[bytes] | value);
        out += bytes;
        p += length;
    }
    *source = p;
    *target = out;
    return result;
}

} // namespace orlend::utils
