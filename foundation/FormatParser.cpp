/*
 * Turns a printf format into a list of pieces and a list of argument types in one left-to-right
 * pass. Parse cuts literal runs out by index and reads each conversion in the fixed order argument
 * number, flags, width, precision, length, letter, with small readers that move a shared index
 * past what they consume. Each argument a conversion needs, including a width or precision given
 * by a star, goes through one claim step that numbers it and records its type. The first error
 * ends the pass with false, and the output vectors then keep what was gathered up to that point.
 */
#include "foundation/FormatParser.h"

#include <climits>
#include <optional>

namespace orlend::utils::format
{
namespace
{

// An argument number beyond this is refused; formats of the program use a handful.
constexpr int kMaxArguments = 256;

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Reads a decimal number; false on overflow.
bool ReadNumber(const std::u16string& format, size_t& i, int& value)
{
    // The sum is 64-bit and is checked after every digit, so it is at most INT_MAX before the next
    // step and cannot itself overflow. For "2147483648" the tenth digit fails the check, leaving
    // value unset and i on that digit. Without any digit at i the result is 0 and true.
    int64_t number = 0;
    while (i < format.size() && IsDigit(format[i]))
    {
        number = number * 10 + (format[i] - u'0');
        if (number > INT_MAX)
        {
            return false;
        }
        ++i;
    }
    value = int(number);
    return true;
}

// Reads "*" or "*N$" at i. Positional is set to true for "*N$", false for "*".
bool ReadStar(const std::u16string& format, size_t& i, int& argument, bool& positional)
{
    ++i;
    positional = false;
    argument = 0;
    if (i < format.size() && IsDigit(format[i]) && format[i] != u'0')
    {
        // The digits are read through a copy of the index because only a following "$" makes them
        // an argument number. For "*2$" i ends after the "$"; for "*5d" i stays on the 5, which
        // Parse then takes for the conversion letter and refuses.
        size_t j = i;
        int number = 0;
        if (!ReadNumber(format, j, number))
        {
            return false;
        }
        if (j < format.size() && format[j] == u'$')
        {
            argument = number;
            positional = true;
            i = j + 1;
        }
    }
    return true;
}

Length ReadLength(const std::u16string& format, size_t& i)
{
    // Lookahead past the end yields 0, which matches no case, so a format cut off here falls to
    // the default and Parse detects the end afterwards.
    auto at = [&](size_t k) { return i + k < format.size() ? format[i + k] : char16_t(0); };
    switch (at(0))
    {
    case u'h':
        if (at(1) == u'h')
        {
            i += 2;
            return Length::kChar;
        }
        ++i;
        return Length::kShort;
    case u'l':
        if (at(1) == u'l')
        {
            i += 2;
            return Length::k64;
        }
        ++i;
        return Length::kLong;
    case u'L':
        ++i;
        return Length::kDouble;
    case u'q':
    case u'j':
        ++i;
        return Length::k64;
    case u'z':
    case u't':
        ++i;
        return Length::kSize;
    case u'w':
        ++i;
        return Length::kWide;
    case u'I':
        // The longer Windows prefixes are tested before the bare "I", which would otherwise
        // consume one unit and leave "64" to be read as the conversion.
        if (at(1) == u'6' && at(2) == u'4')
        {
            i += 3;
            return Length::k64;
        }
        if (at(1) == u'3' && at(2) == u'2')
        {
            i += 3;
            return Length::kDefault;
        }
        ++i;
        return Length::kSize;
    default:
        return Length::kDefault;
    }
}

std::optional<ArgKind> KindOf(const Spec& spec)
{
    switch (spec.conversion)
    {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        // The length must already be set in the spec. "%lld" and "%zu" give kInt64, while "%ld"
        // and "%hhd" give kInt.
        return spec.length == Length::k64 || spec.length == Length::kSize ? ArgKind::kInt64
                                                                          : ArgKind::kInt;
    case u'c':
    case u'C':
        return ArgKind::kInt;
    case u's':
    case u'S':
    case u'p':
        return ArgKind::kPointer;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return spec.length == Length::kDouble ? ArgKind::kLongDouble : ArgKind::kDouble;
    default:
        // No kind means an unsupported letter, which makes Parse refuse the whole format.
        return std::nullopt;
    }
}

} // namespace

// The vectors are appended to, not cleared, so they should arrive empty: types left in kinds would
// be compared with the new ones.
bool Parse(const std::u16string& format, std::vector<Spec>& pieces, std::vector<ArgKind>& kinds)
{
    // Stays unset until the first argument is claimed; that claim fixes the mode for the rest of
    // the format, stars included.
    std::optional<bool> positionalMode;
    int nextArgument = 1;
    auto claim = [&](int& argument, bool positional, ArgKind kind)
    {
        if (positionalMode.has_value() && *positionalMode != positional)
        {
            return false;
        }
        positionalMode = positional;
        if (!positional)
        {
            // Ordered arguments take the next number in claim order, so the claims must run as
            // width, precision, value. "%*.*f" claims 1 and 2 as kInt and 3 as kDouble.
            argument = nextArgument++;
        }
        // The limit is checked before the resize below, so a huge number in the format cannot make
        // kinds grow to match it.
        if (argument < 1 || argument > kMaxArguments)
        {
            return false;
        }
        // Positional arguments may come in any order. "%2$s %1$d" first grows kinds to two entries
        // with the first kUnused, then fills that one in. A number that no conversion uses stays
        // kUnused.
        if (kinds.size() < size_t(argument))
        {
            kinds.resize(size_t(argument), ArgKind::kUnused);
        }
        ArgKind& slot = kinds[size_t(argument) - 1];
        // An argument may be used repeatedly if it is read the same way: "%1$d %1$x" passes, "%1$d
        // %1$s" does not.
        if (slot != ArgKind::kUnused && slot != kind)
        {
            return false;
        }
        slot = kind;
        return true;
    };

    size_t i = 0;
    while (i < format.size())
    {
        const size_t percent = format.find(u'%', i);
        const size_t literalEnd = percent == std::u16string::npos ? format.size() : percent;
        if (literalEnd > i)
        {
            Spec literal;
            literal.literalBegin = i;
            literal.literalEnd = literalEnd;
            pieces.push_back(literal);
        }
        if (percent == std::u16string::npos)
        {
            break;
        }
        i = percent + 1;
        if (i < format.size() && format[i] == u'%')
        {
            // An escaped percent becomes a one-unit literal that points at the second sign.
            // "100%%" gives the runs [0,3) and [4,5).
            Spec literal;
            literal.literalBegin = i;
            literal.literalEnd = i + 1;
            pieces.push_back(literal);
            ++i;
            continue;
        }

        Spec spec;
        bool positional = false;
        bool widthRead = false;
        // A leading non-zero number is either an argument number or a width, and only the unit
        // after it tells which. A leading 0 is left to the flag loop, so "%05d" becomes zero
        // padding with width 5.
        if (i < format.size() && IsDigit(format[i]) && format[i] != u'0')
        {
            int number = 0;
            if (!ReadNumber(format, i, number))
            {
                return false;
            }
            if (i < format.size() && format[i] == u'$')
            {
                spec.argument = number;
                positional = true;
                ++i;
            }
            else
            {
                spec.width = number;
                widthRead = true;
            }
        }
        // Once a plain width has been read, flags and a second width are no longer possible, so
        // parsing goes straight to the precision.
        if (!widthRead)
        {
            for (; i < format.size(); ++i)
            {
                const char16_t flag = format[i];
                if (flag == u'-')
                {
                    spec.leftAlign = true;
                }
                else if (flag == u'+')
                {
                    spec.plus = true;
                }
                else if (flag == u' ')
                {
                    spec.space = true;
                }
                else if (flag == u'#')
                {
                    spec.alternate = true;
                }
                else if (flag == u'0')
                {
                    spec.zeroPad = true;
                }
                else
                {
                    break;
                }
            }
            if (i < format.size() && format[i] == u'*')
            {
                bool starPositional = false;
                if (!ReadStar(format, i, spec.widthArgument, starPositional) ||
                    !claim(spec.widthArgument, starPositional, ArgKind::kInt))
                {
                    return false;
                }
            }
            else if (i < format.size() && IsDigit(format[i]) && !ReadNumber(format, i, spec.width))
            {
                return false;
            }
        }
        if (i < format.size() && format[i] == u'.')
        {
            ++i;
            if (i < format.size() && format[i] == u'*')
            {
                bool starPositional = false;
                if (!ReadStar(format, i, spec.precisionArgument, starPositional) ||
                    !claim(spec.precisionArgument, starPositional, ArgKind::kInt))
                {
                    return false;
                }
            }
            else
            {
                // A dot without digits means precision 0, as in "%.f"; without a dot the field
                // keeps -1, so the two cases stay distinct.
                spec.precision = 0;
                if (!ReadNumber(format, i, spec.precision))
                {
                    return false;
                }
            }
        }
        spec.length = ReadLength(format, i);
        // Catches a conversion that ends before its letter, such as a lone "%" at the end or
        // "%5l".
        if (i >= format.size())
        {
            return false;
        }
        spec.conversion = format[i++];
        // The kind depends on the length as well as the letter, so it can be found only now. The
        // value is claimed last, after any star arguments.
        const std::optional<ArgKind> kind = KindOf(spec);
        if (!kind.has_value() || !claim(spec.argument, positional, *kind))
        {
            return false;
        }
        pieces.push_back(spec);
    }
    return true;
}

} // namespace orlend::utils::format
