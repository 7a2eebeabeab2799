#pragma once

// The one UTF-8 decoder of the program: the text type, the wide-text layer and the settings
// store all read UTF-8 through it, each with the policy it needs.
//
// Policies, for input that is not well-formed:
//   kStrict       well-formed UTF-8 only; an encoded surrogate (ED A0 80 to ED BF BF) is
//                 refused as well.
//   kLenient      as strict, but an encoded surrogate is the lone UTF-16 unit it stands for,
//                 so wide text with lone surrogates survives a trip through UTF-8.
//   kReplacement  as lenient, but every maximal ill-formed part (a lead byte with the
//                 continuation bytes that fit it, or one byte that starts nothing) becomes
//                 U+FFFD and decoding goes on; it never fails.
// Overlong forms, values past 10FFFF and the bytes C0, C1 and F5 to FF are ill-formed under
// every policy.

#include "platform/win32/Win32Export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvio::win32
{

enum class Utf8Policy
{
    kStrict,
    kLenient,
    kReplacement,
};

enum class Utf8Step
{
    kOk,
    kExhausted, // the input ends inside a sequence that was well-formed so far
    kIllegal,
};

namespace utf8_detail
{

inline bool IsContinuation(unsigned byte)
{
    return (byte & 0xC0) == 0x80;
}

// The failure of the sequence at p whose first prefix bytes fit: the input may end there.
inline Utf8Step Failed(const unsigned char* p, const unsigned char* end, int prefix, int& length)
{
    length = prefix;
    return end - p <= prefix ? Utf8Step::kExhausted : Utf8Step::kIllegal;
}

} // namespace utf8_detail

// Decodes the sequence at p (p < end) into a code point and its length in bytes. On failure
// length is the maximal ill-formed part, at least 1; with kReplacement the failure is
// reported as kOk with U+FFFD for that part. The range of the second byte excludes overlong
// forms (after E0, F0), values past 10FFFF (after F4) and, when strict, surrogates (after ED).
template <Utf8Policy policy>
inline __attribute__((always_inline)) Utf8Step
DecodeUtf8(const unsigned char* p, const unsigned char* end, uint32_t& value, int& length)
{
    using utf8_detail::Failed;
    using utf8_detail::IsContinuation;
    const unsigned lead = p[0];
    Utf8Step step = Utf8Step::kOk;
    if (lead < 0x80)
    {
        value = lead;
        length = 1;
        return Utf8Step::kOk;
    }
    const ptrdiff_t available = end - p;
    if (lead - 0xC2u <= 0xDFu - 0xC2u)
    {
        if (available >= 2 && IsContinuation(p[1]))
        {
            value = ((lead & 0x1F) << 6) | (p[1] & 0x3F);
            length = 2;
            return Utf8Step::kOk;
        }
        step = Failed(p, end, 1, length);
    }
    else if (lead - 0xE0u <= 0x0Fu)
    {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = policy == Utf8Policy::kStrict && lead == 0xED ? 0x9F : 0xBF;
        if (available < 2 || p[1] < low || p[1] > high)
        {
            step = Failed(p, end, 1, length);
        }
        else if (available < 3 || !IsContinuation(p[2]))
        {
            step = Failed(p, end, 2, length);
        }
        else
        {
            value = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
            length = 3;
            return Utf8Step::kOk;
        }
    }
    else if (lead - 0xF0u <= 0x04u)
    {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        if (available < 2 || p[1] < low || p[1] > high)
        {
            step = Failed(p, end, 1, length);
        }
        else if (available < 3 || !IsContinuation(p[2]))
        {
            step = Failed(p, end, 2, length);
        }
        else if (available < 4 || !IsContinuation(p[3]))
        {
            step = Failed(p, end, 3, length);
        }
        else
        {
            value = ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                    (p[3] & 0x3F);
            length = 4;
            return Utf8Step::kOk;
        }
    }
    else
    {
        // 80 to C1 and F5 to FF never start a sequence.
        length = 1;
        step = Utf8Step::kIllegal;
    }
    if constexpr (policy == Utf8Policy::kReplacement)
    {
        value = 0xFFFD;
        return Utf8Step::kOk;
    }
    return step;
}

inline Utf8Step DecodeUtf8(Utf8Policy policy, const unsigned char* p, const unsigned char* end,
                           uint32_t& value, int& length)
{
    switch (policy)
    {
    case Utf8Policy::kStrict:
        return DecodeUtf8<Utf8Policy::kStrict>(p, end, value, length);
    case Utf8Policy::kLenient:
        return DecodeUtf8<Utf8Policy::kLenient>(p, end, value, length);
    case Utf8Policy::kReplacement:
        break;
    }
    return DecodeUtf8<Utf8Policy::kReplacement>(p, end, value, length);
}

// The second half of measure-then-convert, for bytes that DecodeUtf8 has accepted already
// under kStrict or kLenient: the code point of the non-ASCII sequence at p (p < end) taken
// from the length its lead announces, without testing the bytes again. Returns the length,
// or 0 when the sequence would pass end. Bytes that were not accepted first give a wrong
// code point, but nothing is read outside [p, end).
inline __attribute__((always_inline)) int
DecodeAcceptedUtf8(const unsigned char* p, const unsigned char* end, uint32_t& value)
{
    const unsigned lead = p[0];
    const ptrdiff_t available = end - p;
    if (lead < 0xE0)
    {
        if (available < 2)
        {
            return 0;
        }
        value = ((lead & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (lead < 0xF0)
    {
        if (available < 3)
        {
            return 0;
        }
        value = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (available < 4)
    {
        return 0;
    }
    value = ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
    return 4;
}

// Appends the UTF-16 form of the UTF-8 text. False when the policy refuses the text: out then
// holds the units decoded before the failing sequence.
[[nodiscard]] TARVIO_WIN32_API bool AppendUtf8AsUtf16(std::string_view text, Utf8Policy policy,
                                                      std::u16string& out);

} // namespace tarvio::win32
