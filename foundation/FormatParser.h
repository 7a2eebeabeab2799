#pragma once

// The conversion parser under orlend_ustring::Format: splits a (positional or ordered)
// printf format of UTF-16 units into literal runs and conversions, and gives the type of
// every argument so that they can all be fetched from the va_list before formatting.

#include <cstdint>
#include <string>
#include <vector>

namespace orlend::utils::format
{

// What va_arg reads for an argument. Every integer of at most 32 bits (characters, short,
// int and the 32-bit Windows long) is read as int.
enum class ArgKind : uint8_t
{
    kUnused,
    kInt,
    kInt64,
    kDouble,
    kLongDouble,
    kPointer,
};

enum class Length : uint8_t
{
    kDefault,
    kChar,   // hh
    kShort,  // h
    kLong,   // l: 32 bits, as on the platform the formats were written for
    k64,     // ll, I64, q, j
    kSize,   // z, t, I
    kDouble, // L
    kWide,   // w
};

// Argument numbers are 1-based; 0 means "not taken from an argument".
struct Spec
{
    char16_t conversion = 0; // 0 for a literal run
    size_t literalBegin = 0;
    size_t literalEnd = 0;
    int argument = 0;
    int widthArgument = 0;
    int precisionArgument = 0;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zeroPad = false;
    Length length = Length::kDefault;
};

// Splits the format into literal runs and conversions, numbering the arguments from 1;
// kinds receives the type of each argument in argument order. False for a format that
// cannot be formatted: mixed positional and ordered arguments, an argument number out of
// range or used with two types, an unknown conversion (%n among them), a cut-off one.
[[nodiscard]] bool Parse(const std::u16string& format, std::vector<Spec>& pieces,
                         std::vector<ArgKind>& kinds);

} // namespace orlend::utils::format
