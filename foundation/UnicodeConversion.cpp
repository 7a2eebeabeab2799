/*
 * Converts text between UTF-8 and UTF-16 and counts the length a conversion will need. The
 * counting and converting functions walk the input the same way: runs of ASCII go in blocks, and
 * other sequences are decoded to a code point, which is then measured or stored. The Convert
 * functions with a mode report why they stopped and move the caller's pointers, while the two
 * Counted ones just stop. Block helpers read, and some write, a full block whatever it holds, so
 * callers check the remaining room first.
 */
#include "foundation/UnicodeConversion.h"

#include "foundation/CountedConversion.h"
#include "platform/win32/Utf8Decoder.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The loops below look at 16 bytes (8 units) at a time for ASCII, which is most of the
// program's text, and decode other sequences one by one with the common well-formed
// forms tested first.
#define TARVIO_ALWAYS_INLINE inline __attribute__((always_inline))

namespace orlend::utils
{
namespace
{

using tarvio::win32::Utf8Policy;
using tarvio::win32::Utf8Step;

// The outcome of decoding one sequence. DecodeUtf16 gives kOk or kIllegal but never kExhausted, so
// running out of source is reported for UTF-8 input alone.
enum class Step
{
    kOk,
    kExhausted,
    kIllegal,
};

// The UTF-8 sequences are read by the one decoder of the win32 layer; the modes are its
// strict and lenient policies.
template <ConversionMode mode>
TARVIO_ALWAYS_INLINE Step DecodeUtf8(const unsigned char* p, const unsigned char* end,
                                     uint32_t& value, int& length)
{
    // The mode is a template argument, so the policy is fixed at compile time and the decoder is
    // built separately for each one.
    constexpr Utf8Policy policy =
        mode == kStrictConversion ? Utf8Policy::kStrict : Utf8Policy::kLenient;
    switch (tarvio::win32::DecodeUtf8<policy>(p, end, value, length))
    {
    case Utf8Step::kOk:
        return Step::kOk;
    case Utf8Step::kExhausted:
        return Step::kExhausted;
    case Utf8Step::kIllegal:
        break;
    }
    return Step::kIllegal;
}

// Reads the unit or surrogate pair at p (p < end) as one code point. A high surrogate
// that is the last unit of the input is taken alone in both modes.
TARVIO_ALWAYS_INLINE Step DecodeUtf16(const char16_t* p, const char16_t* end, ConversionMode mode,
                                      uint32_t& value, int& length)
{
    const uint32_t unit = p[0];
    value = unit;
    length = 1;
    // The unsigned subtraction tests both ends of the range D800 to DBFF with one comparison: a
    // smaller unit such as 41 wraps round to FFFF2841 and fails it.
    if (unit - 0xD800u <= 0x3FFu)
    {
        if (p + 1 < end)
        {
            const uint32_t next = p[1];
            if (next - 0xDC00u <= 0x3FFu)
            {
                // Each half carries ten bits: D83D DE00 gives (3D << 10) + 200 + 10000 = 1F600,
                // all in hex.
                value = ((unit - 0xD800) << 10) + (next - 0xDC00) + 0x10000;
                length = 2;
            }
            else if (mode == kStrictConversion)
            {
                return Step::kIllegal;
            }
        }
    }
    else if (unit - 0xDC00u <= 0x3FFu && mode == kStrictConversion)
    {
        // A low surrogate reached here has no high one before it, since a proper pair is consumed
        // whole. Lenient mode passes it through as its own value.
        return Step::kIllegal;
    }
    return Step::kOk;
}

// These limits must stay the same as those in StoreUtf8, because callers use this length to check
// the room before storing.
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

// Writes one unit up to FFFF and a surrogate pair above it, and returns the position behind. It
// does not check for room; the caller must have done so.
TARVIO_ALWAYS_INLINE char16_t* StoreUtf16(uint32_t value, char16_t* out)
{
    if (value <= 0xFFFF)
    {
        *out++ = char16_t(value);
        return out;
    }
    // For 1F600 the remainder is F600; its upper ten bits, 3D, give D83D and its lower ten, 200,
    // give DE00.
    value -= 0x10000;
    out[0] = char16_t(0xD800 + (value >> 10));
    out[1] = char16_t(0xDC00 + (value & 0x3FF));
    return out + 2;
}

// Writes the code point as the Utf8Length(value) bytes of its UTF-8 form (lone surrogates
// take the three-byte form).
TARVIO_ALWAYS_INLINE char* StoreUtf8(uint32_t value, char* out)
{
    if (value < 0x80)
    {
        *out = char(value);
        return out + 1;
    }
    if (value < 0x800)
    {
        out[0] = char(0xC0 | (value >> 6));
        out[1] = char(0x80 | (value & 0x3F));
        return out + 2;
    }
    if (value < 0x10000)
    {
        // The bits are split 4, 6 and 6: 20AC becomes E2 82 AC.
        out[0] = char(0xE0 | (value >> 12));
        out[1] = char(0x80 | ((value >> 6) & 0x3F));
        out[2] = char(0x80 | (value & 0x3F));
        return out + 3;
    }
    // The bits are split 3, 6, 6 and 6: 1F600 becomes F0 9F 98 80.
    out[0] = char(0xF0 | (value >> 18));
    out[1] = char(0x80 | ((value >> 12) & 0x3F));
    out[2] = char(0x80 | ((value >> 6) & 0x3F));
    out[3] = char(0x80 | (value & 0x3F));
    return out + 4;
}

// The number of ASCII bytes at the start of the 16 at p.
TARVIO_ALWAYS_INLINE unsigned AsciiPrefix16(const unsigned char* p)
{
#if defined(__SSE2__)
    // The mask collects the top bit of each byte, which is clear for ASCII, so the lowest set bit
    // is the index of the first other byte. An empty mask is handled apart because __builtin_ctz
    // is undefined for 0. All 16 bytes are read, so they must exist.
    const unsigned mask =
        unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    return mask == 0 ? 16 : unsigned(__builtin_ctz(mask));
#else
    unsigned n = 0;
    while (n < 16 && p[n] < 0x80)
    {
        ++n;
    }
    return n;
#endif
}

// The number of units below 80 at the start of the 8 at p.
TARVIO_ALWAYS_INLINE unsigned AsciiPrefix8(const char16_t* p)
{
#if defined(__SSE2__)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A unit is ASCII when no bit above the low seven is set; the comparison then fills it with
    // ones.
    const __m128i ascii =
        _mm_cmpeq_epi16(_mm_and_si128(chunk, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
    // Each unit has two bits in the byte mask, hence the halving: if the first other unit is at
    // index 3, bits 6 and 7 are set and 6 / 2 = 3.
    const unsigned other = ~unsigned(_mm_movemask_epi8(ascii)) & 0xFFFF;
    return other == 0 ? 8 : unsigned(__builtin_ctz(other)) / 2;
#else
    unsigned n = 0;
    while (n < 8 && p[n] < 0x80)
    {
        ++n;
    }
    return n;
#endif
}

// The UTF-8 length of the 8 units at p, or 0 when they hold a surrogate (whose length
// depends on its neighbours): each unit takes 3 bytes, less one below 800, less one more
// below 80.
TARVIO_ALWAYS_INLINE unsigned Utf8BytesOfBlock8(const char16_t* p)
{
#if defined(__SSE2__)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    // The top five bits are enough for two tests: 11011 marks the whole surrogate range D800 to
    // DFFF, and all zero means below 800.
    const __m128i top5 = _mm_and_si128(chunk, _mm_set1_epi16(short(0xF800)));
    const __m128i surrogate = _mm_cmpeq_epi16(top5, _mm_set1_epi16(short(0xD800)));
    if (_mm_movemask_epi8(surrogate) != 0)
    {
        // Zero cannot be mistaken for a length, as 8 units take at least 8 bytes.
        return 0;
    }
    const __m128i below800 = _mm_cmpeq_epi16(top5, zero);
    const __m128i below80 =
        _mm_cmpeq_epi16(_mm_and_si128(chunk, _mm_set1_epi16(short(0xFF80))), zero);
    // Each true unit sets two mask bits.
    const unsigned fewer = unsigned(__builtin_popcount(unsigned(_mm_movemask_epi8(below800))) +
                                    __builtin_popcount(unsigned(_mm_movemask_epi8(below80))));
    // Units below 80 are counted in both masks and so lose two bytes. With five ASCII units, two
    // below 800 and one above, 14 + 10 bits are set and 24 - 12 = 12, which is 5 + 4 + 3.
    return 24 - fewer / 2;
#else
    unsigned bytes = 0;
    for (int i = 0; i < 8; ++i)
    {
        const unsigned unit = p[i];
        // The span 7FF takes in high and low surrogates together.
        if (unit - 0xD800u <= 0x7FFu)
        {
            return 0;
        }
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    return bytes;
#endif
}

// Widens 16 bytes at p into 16 units at out (only the ASCII prefix is meaningful).
TARVIO_ALWAYS_INLINE void Widen16(const unsigned char* p, char16_t* out)
{
#if defined(__SSE2__)
    // Interleaving with zero bytes makes each byte the low half of a unit. All 16 units are
    // written, so out needs that room even when the ASCII prefix is short.
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(chunk, zero));
#else
    for (int i = 0; i < 16; ++i)
    {
        out[i] = p[i];
    }
#endif
}

// Narrows 8 units at p into 8 bytes at out (only the ASCII prefix is meaningful).
TARVIO_ALWAYS_INLINE void Narrow8(const char16_t* p, char* out)
{
#if defined(__SSE2__)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Packing leaves ASCII values unchanged and clamps larger units to a byte, which is why the
    // rest is meaningless. Eight bytes are stored in every case.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(chunk, chunk));
#else
    for (int i = 0; i < 8; ++i)
    {
        out[i] = char(p[i]);
    }
#endif
}

} // namespace

namespace
{

// Adds up the units without storing anything. A negative result is no length: -1 means the input
// ends inside a sequence, -3 that a sequence is illegal.
template <ConversionMode mode>
int64_t CountUtf8Units(const unsigned char* p, const unsigned char* end)
{
    int64_t units = 0;
    while (p < end)
    {
        if (*p < 0x80)
        {
            // The byte at p is already known to be ASCII, so the prefix is at least 1 and the loop
            // moves on. With fewer than 16 bytes left it goes byte by byte, to avoid reading past
            // the end.
            const unsigned ascii = end - p >= 16 ? AsciiPrefix16(p) : 1;
            units += ascii;
            p += ascii;
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        switch (DecodeUtf8<mode>(p, end, value, length))
        {
        case Step::kExhausted:
            return -1;
        case Step::kIllegal:
            return -3;
        case Step::kOk:
            break;
        }
        // Four bytes make a surrogate pair.
        units += 1 + (length >> 2);
        p += length;
    }
    return units;
}

} // namespace

// Chooses the mode once, outside the loop. For the same mode and valid input the count equals the
// units ConvertUtf8ToUtf16 writes, since both use the same decoder.
int64_t CountUtf16UnitsOfUtf8(const char* first, const char* last, ConversionMode mode)
{
    const auto p = reinterpret_cast<const unsigned char*>(first);
    const auto end = reinterpret_cast<const unsigned char*>(last);
    return mode == kStrictConversion ? CountUtf8Units<kStrictConversion>(p, end)
                                     : CountUtf8Units<kLenientConversion>(p, end);
}

// Converts until the source ends or something stops it, then stores both positions back. After a
// stop, source points at the first sequence not converted and target just behind the last complete
// character, so a caller can go on from there.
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
            // Room is tested only while source remains, so a text that fills the target exactly
            // still ends with kConversionOK.
            if (out >= targetEnd)
            {
                result = kTargetExhausted;
                break;
            }
            // Both sides need 16 free places because the block is written whole, whatever the
            // length of its ASCII prefix.
            if (end - p >= 16 && targetEnd - out >= 16)
            {
                // Units past the ASCII prefix are scratch, overwritten by what follows.
                const unsigned ascii = AsciiPrefix16(p);
                Widen16(p, out);
                p += ascii;
                out += ascii;
            }
            else
            {
                *out++ = *p++;
            }
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        const Step step = mode == kStrictConversion
                              ? DecodeUtf8<kStrictConversion>(p, end, value, length)
                              : DecodeUtf8<kLenientConversion>(p, end, value, length);
        if (step != Step::kOk)
        {
            result = step == Step::kExhausted ? kSourceExhausted : kSourceIllegal;
            break;
        }
        // A code point above FFFF needs both units free; with one left nothing is written, so a
        // pair is never split.
        if (targetEnd - out < (value > 0xFFFF ? 2 : 1))
        {
            result = kTargetExhausted;
            break;
        }
        out = StoreUtf16(value, out);
        p += length;
    }
    *source = reinterpret_cast<const char*>(p);
    *target = out;
    return result;
}

// Adds up the UTF-8 bytes without storing them, or gives -3 for a surrogate that strict mode
// refuses. Lenient mode never fails here.
int64_t CountUtf8BytesOfUtf16(const char16_t* first, const char16_t* last, ConversionMode mode)
{
    const char16_t* p = first;
    int64_t bytes = 0;
    while (p < last)
    {
        if (last - p >= 8)
        {
            const unsigned block = Utf8BytesOfBlock8(p);
            // A block with a surrogate is not skipped: one character is handled below, and the
            // next round tries a block from the new position.
            if (block != 0)
            {
                bytes += block;
                p += 8;
                continue;
            }
        }
        const unsigned unit = *p;
        if (unit < 0x80)
        {
            ++bytes;
            ++p;
            continue;
        }
        if (unit < 0x800)
        {
            bytes += 2;
            ++p;
            continue;
        }
        // The wrapping subtraction is used the other way round here: a result above 7FF means the
        // unit is no surrogate and takes three bytes.
        if (unit - 0xD800u > 0x7FFu)
        {
            bytes += 3;
            ++p;
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        // Only surrogates get this far. The decoder is given the real end of the text, so a pair
        // that straddles a block boundary is still read whole.
        if (DecodeUtf16(p, last, mode, value, length) != Step::kOk)
        {
            return -3;
        }
        // A pair adds 4 bytes and a lone surrogate in lenient mode adds 3, the same as StoreUtf8
        // writes.
        bytes += Utf8Length(value);
        p += length;
    }
    return bytes;
}

// Works like ConvertUtf8ToUtf16 in the other direction, with the same handling of the two
// positions. A high surrogate at the very end is encoded alone instead of being reported as
// incomplete, so a text passed in pieces must not be cut between the halves of a pair.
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
            if (out >= targetEnd)
            {
                result = kTargetExhausted;
                break;
            }
            if (sourceEnd - p >= 8 && targetEnd - out >= 8)
            {
                const unsigned ascii = AsciiPrefix8(p);
                // Eight bytes are written but out moves only past the ASCII ones; bytes between
                // the final target position and targetEnd may therefore have changed.
                Narrow8(p, out);
                p += ascii;
                out += ascii;
            }
            else
            {
                *out++ = char(*p++);
            }
            continue;
        }
        uint32_t value = 0;
        int length = 0;
        if (DecodeUtf16(p, sourceEnd, mode, value, length) != Step::kOk)
        {
            result = kSourceIllegal;
            break;
        }
        // The length is checked before storing: with 3 bytes left, a four-byte character stops the
        // loop and source stays at its high surrogate.
        if (targetEnd - out < Utf8Length(value))
        {
            result = kTargetExhausted;
            break;
        }
        out = StoreUtf8(value, out);
        p += length;
    }
    *source = p;
    *target = out;
    return result;
}

// Converts without reporting anything: it stops early when the target is full or a sequence is not
// accepted, and it writes no terminator. The caller has to know the length by other means.
void ConvertCountedUtf8ToUtf16(const char* first, const char* last, char16_t* target,
                               char16_t* targetEnd)
{
    auto p = reinterpret_cast<const unsigned char*>(first);
    const auto end = reinterpret_cast<const unsigned char*>(last);
    char16_t* out = target;
    while (p < end)
    {
        if (*p < 0x80)
        {
            if (end - p >= 16 && targetEnd - out >= 16)
            {
                // Units past the ASCII prefix are scratch, overwritten by what follows.
                const unsigned ascii = AsciiPrefix16(p);
                Widen16(p, out);
                p += ascii;
                out += ascii;
                continue;
            }
            if (out >= targetEnd)
            {
                return;
            }
            *out++ = char16_t(*p++);
            continue;
        }
        uint32_t value = 0;
        const int length = tarvio::win32::DecodeAcceptedUtf8(p, end, value);
        // A length of 0 would leave p where it is and the loop without an end, so it has to stop
        // here.
        if (length == 0 || targetEnd - out < (value > 0xFFFF ? 2 : 1))
        {
            return;
        }
        out = StoreUtf16(value, out);
        p += length;
    }
}

// The silent counterpart for UTF-16 input, always lenient and again without a terminator. Each
// branch checks the room for its own byte count, so no character is written in part.
void ConvertCountedUtf16ToUtf8(const char16_t* first, const char16_t* last, char* target,
                               char* targetEnd)
{
    const char16_t* p = first;
    char* out = target;
    while (p < last)
    {
        const unsigned unit = *p;
        if (unit < 0x80)
        {
            if (last - p >= 8 && targetEnd - out >= 8)
            {
                const unsigned ascii = AsciiPrefix8(p);
                Narrow8(p, out);
                p += ascii;
                out += ascii;
                continue;
            }
            if (out >= targetEnd)
            {
                return;
            }
            *out++ = char(unit);
            ++p;
        }
        else if (unit < 0x800)
        {
            if (targetEnd - out < 2)
            {
                return;
            }
            // For a unit of E9 the two bytes are C3 and A9.
            out[0] = char(0xC0 | (unit >> 6));
            out[1] = char(0x80 | (unit & 0x3F));
            out += 2;
            ++p;
        }
        else if (unit - 0xD800u > 0x7FFu)
        {
            if (targetEnd - out < 3)
            {
                return;
            }
            out[0] = char(0xE0 | (unit >> 12));
            out[1] = char(0x80 | ((unit >> 6) & 0x3F));
            out[2] = char(0x80 | (unit & 0x3F));
            out += 3;
            ++p;
        }
        else
        {
            uint32_t value = 0;
            int length = 0;
            // The returned step can be ignored, because lenient decoding of UTF-16 gives kOk for
            // any unit.
            DecodeUtf16(p, last, kLenientConversion, value, length);
            if (targetEnd - out < Utf8Length(value))
            {
                return;
            }
            out = StoreUtf8(value, out);
            p += length;
        }
    }
}

} // namespace orlend::utils
