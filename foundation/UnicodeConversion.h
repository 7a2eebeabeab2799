#pragma once

// Converters between UTF-8 bytes and UTF-16 code units, over caller-owned buffers. UTF-8 is
// read by the win32 layer's decoder (platform/win32/Utf8Decoder.h): strict and lenient mode
// are its strict and lenient policies.
//
// The converting functions advance the read and write positions they are given; on any
// result other than kConversionOK the read position stands at the start of the sequence
// that could not be converted, and the write position behind the last unit written.
// Lenient mode (the one the program uses) lets lone surrogates through in both directions,
// so wide text from the operating system survives a trip through UTF-8 unchanged; strict
// mode refuses them. Units or bytes of the output area behind the final write position
// may have been overwritten as scratch.

#include <cstdint>

namespace orlend::utils
{

enum ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1, // the input ends inside a multi-unit sequence
    kTargetExhausted = 2, // the output area is full
    kSourceIllegal = 3,   // ill-formed input
};

enum ConversionMode
{
    kStrictConversion = 0,
    kLenientConversion = 1,
};

// The number of UTF-16 units that the UTF-8 bytes [first, last) give; -1 when the input
// ends inside a sequence, -3 when it is ill-formed.
int64_t CountUtf16UnitsOfUtf8(const char* first, const char* last, ConversionMode mode);

ConversionResult ConvertUtf8ToUtf16(const char** source, const char* sourceEnd, char16_t** target,
                                    char16_t* targetEnd, ConversionMode mode);

// The number of UTF-8 bytes that the UTF-16 units [first, last) give; -3 for a lone
// surrogate in strict mode (lenient mode cannot fail).
int64_t CountUtf8BytesOfUtf16(const char16_t* first, const char16_t* last, ConversionMode mode);

ConversionResult ConvertUtf16ToUtf8(const char16_t** source, const char16_t* sourceEnd,
                                    char** target, char* targetEnd, ConversionMode mode);

} // namespace orlend::utils
