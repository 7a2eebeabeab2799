// printf-style formatting of orlend_ustring with positional arguments.
//
// The C library's wide printf cannot be used: on Linux it works on 32-bit wchar_t and
// reads %s as narrow text. So the format is parsed here, the arguments are fetched from
// the va_list by the types the conversions give them (all of them first, in argument
// order, which is what positional arguments need), and each conversion is written as
// UTF-16. Floating-point conversions go through snprintf in the "C" locale.

#include "foundation/CLocale.h"
#include "foundation/FormatParser.h"
#include "foundation/orlend_ustring.h"

#include <climits>
#include <cstdio>

namespace orlend::utils
{
namespace
{

using format::ArgKind;
using format::Length;
using format::Spec;

// One fetched argument; which member is live follows its ArgKind.
union ArgValue
{
    // Holds int and 64-bit arguments alike. An int arrives sign-extended, so EmitInteger cuts it
    // back to 32 bits unless the conversion is a wide one.
    int64_t integer;
    double real;
    long double longReal;
    const void* pointer;
};

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Appends prefix, zeros and body padded to width, as printf lays out a conversion.
void Emit(std::u16string& out, int width, bool leftAlign, bool zeroPad,
          const std::u16string& prefix, size_t zeros, const char16_t* body, size_t bodyLength)
{
    // Width 8 with a one-unit prefix, two zeros and three digits has content 6 and padding 2. A
    // width of 0 or less, or one smaller than the content, pads nothing and never cuts the text.
    const size_t content = prefix.size() + zeros + bodyLength;
    const size_t padding = width > 0 && size_t(width) > content ? size_t(width) - content : 0;
    if (!leftAlign && !zeroPad)
    {
        out.append(padding, u' ');
    }
    out.append(prefix);
    // The zero fill goes between prefix and digits, so -42 in width 6 becomes "-00042". Left
    // alignment overrides it, since zeros after the digits would change the number.
    if (!leftAlign && zeroPad)
    {
        out.append(padding, u'0');
    }
    out.append(zeros, u'0');
    out.append(body, bodyLength);
    if (leftAlign)
    {
        out.append(padding, u' ');
    }
}

// Narrows the fetched value to the size its length modifier names, splits it into sign and
// magnitude, and builds the digits by hand. Emit then joins prefix, precision zeros and digits.
void EmitInteger(std::u16string& out, const Spec& spec, int width, bool leftAlign, int precision,
                 const ArgValue& value)
{
    const char16_t conversion = spec.conversion;
    const bool isSigned = conversion == u'd' || conversion == u'i';
    const bool wide = spec.length == Length::k64 || spec.length == Length::kSize;
    bool negative = false;
    uint64_t magnitude = 0;
    if (isSigned)
    {
        int64_t number = wide ? value.integer : int64_t(int32_t(value.integer));
        if (spec.length == Length::kChar)
        {
            number = static_cast<signed char>(number);
        }
        else if (spec.length == Length::kShort)
        {
            number = int16_t(number);
        }
        negative = number < 0;
        // Negated as unsigned because the magnitude of the smallest int64_t, 2^63, does not fit in
        // the signed type.
        magnitude = negative ? 0 - uint64_t(number) : uint64_t(number);
    }
    else
    {
        // Passing through uint32_t drops the sign extension made at the fetch: an int of -1 under
        // %u gives 4294967295 rather than a 64-bit value.
        magnitude = wide ? uint64_t(value.integer) : uint64_t(uint32_t(value.integer));
        if (spec.length == Length::kChar)
        {
            magnitude = uint8_t(magnitude);
        }
        else if (spec.length == Length::kShort)
        {
            magnitude = uint16_t(magnitude);
        }
    }

    const unsigned base = conversion == u'o'                           ? 8
                          : (conversion == u'x' || conversion == u'X') ? 16
                                                                       : 10;
    const char* digitSet = conversion == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Enough for the longest case, a 64-bit value in octal, which takes 22 digits.
    char16_t digits[24];
    size_t count = 0;
    // The digits come out lowest first, so the array is filled from its end. A magnitude of 0
    // writes none, and the precision rule below supplies the "0".
    for (uint64_t rest = magnitude; rest != 0; rest /= base)
    {
        digits[sizeof digits / sizeof digits[0] - 1 - count++] = char16_t(digitSet[rest % base]);
    }
    const char16_t* body = digits + (sizeof digits / sizeof digits[0] - count);

    std::u16string prefix;
    if (negative)
    {
        prefix = u"-";
    }
    else if (isSigned && spec.plus)
    {
        prefix = u"+";
    }
    else if (isSigned && spec.space)
    {
        prefix = u" ";
    }
    // Zero gets no 0x, as in C, so %#x of 0 is plain "0".
    if (spec.alternate && base == 16 && magnitude != 0)
    {
        prefix += conversion == u'X' ? u"0X" : u"0x";
    }
    // Precision is the minimum number of digits; the default of 1 writes a zero as "0",
    // an explicit precision of 0 writes it as nothing.
    const size_t minimum = precision >= 0 ? size_t(precision) : 1;
    // For %.5d of 42, minimum is 5 and count is 2, which gives three zeros and "00042".
    size_t zeros = minimum > count ? minimum - count : 0;
    // The alternate octal form must start with 0: 8 has the digits "10" and becomes "010". Zeros
    // already added by the precision serve for this, and a 0 with precision 0 still prints "0".
    if (spec.alternate && base == 8 && zeros == 0 && (count == 0 || body[0] != u'0'))
    {
        zeros = 1;
    }
    // An explicit precision switches the zero flag off, so %08.3d of 5 is padded with spaces
    // before "005".
    Emit(out, width, leftAlign, spec.zeroPad && precision < 0, prefix, zeros, body, count);
}

// Rebuilds the conversion as a narrow format string and lets snprintf do the rounding and the
// padding. The longest one, with all five flags, the L and the terminator, takes 12 of the 16
// characters.
bool EmitReal(std::u16string& out, const Spec& spec, int width, bool leftAlign, int precision,
              const ArgValue& value)
{
    char format[16];
    size_t n = 0;
    format[n++] = '%';
    if (leftAlign)
    {
        format[n++] = '-';
    }
    if (spec.plus)
    {
        format[n++] = '+';
    }
    if (spec.space)
    {
        format[n++] = ' ';
    }
    if (spec.alternate)
    {
        format[n++] = '#';
    }
    if (spec.zeroPad)
    {
        format[n++] = '0';
    }
    // Width and precision travel as arguments instead of being printed into the format. A negative
    // precision counts as omitted there, so -1 selects the C default.
    format[n++] = '*';
    format[n++] = '.';
    format[n++] = '*';
    // The union member read below must be the one Render filled for this argument: the long double
    // for this length, the plain double otherwise.
    const bool isLong = spec.length == Length::kDouble;
    if (isLong)
    {
        format[n++] = 'L';
    }
    format[n++] = char(spec.conversion);
    format[n] = 0;

    // A negative width passed through '*' would mean left alignment, which the '-' flag already
    // expresses.
    const int fieldWidth = width > 0 ? width : 0;
    char small[128];
    std::vector<char> large;
    char* buffer = small;
    int length = 0;
    // uselocale changes the calling thread only. The loop leaves by break, not by return, so the
    // previous locale is put back on failure too.
    const locale_t previous = uselocale(CLocale());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const size_t capacity = buffer == small ? sizeof small : large.size();
        length =
            isLong ? std::snprintf(buffer, capacity, format, fieldWidth, precision, value.longReal)
                   : std::snprintf(buffer, capacity, format, fieldWidth, precision, value.real);
        // snprintf returns the length without the terminator, so a length equal to the capacity
        // was cut. For example, %f of 1e200 needs 208 characters: the first attempt does not fit
        // in 128, and the second runs with 209 bytes.
        if (length < 0 || size_t(length) < capacity)
        {
            break;
        }
        large.resize(size_t(length) + 1);
        buffer = large.data();
    }
    uselocale(previous);
    if (length < 0)
    {
        return false;
    }
    for (int k = 0; k < length; ++k)
    {
        out.push_back(char16_t(static_cast<unsigned char>(buffer[k])));
    }
    return true;
}

void EmitText(std::u16string& out, const Spec& spec, int width, bool leftAlign, int precision,
              const ArgValue& value)
{
    // In the wide printf family %s is wide and %S narrow; h forces narrow, l and w wide.
    bool narrow = spec.conversion == u'S';
    if (spec.length == Length::kShort)
    {
        narrow = true;
    }
    else if (spec.length == Length::kLong || spec.length == Length::kWide)
    {
        narrow = false;
    }
    std::u16string text;
    // The precision caps how many units are read, not just written. Both loops test it before they
    // touch the next unit, so a text without a terminator can be printed when the precision covers
    // its length.
    const size_t limit = precision >= 0 ? size_t(precision) : SIZE_MAX;
    if (value.pointer == nullptr)
    {
        text = std::u16string(u"(null)").substr(0, limit);
    }
    else if (narrow)
    {
        const auto* bytes = static_cast<const unsigned char*>(value.pointer);
        for (size_t k = 0; k < limit && bytes[k] != 0; ++k)
        {
            // Bytes are widened one to one and not decoded as UTF-8.
            text.push_back(char16_t(bytes[k]));
        }
    }
    else
    {
        const auto* units = static_cast<const char16_t*>(value.pointer);
        size_t count = 0;
        while (count < limit && units[count] != 0)
        {
            ++count;
        }
        text.assign(units, count);
    }
    Emit(out, width, leftAlign, false, std::u16string(), 0, text.data(), text.size());
}

void EmitCharacter(std::u16string& out, const Spec& spec, int width, bool leftAlign,
                   const ArgValue& value)
{
    bool narrow = spec.conversion == u'C';
    if (spec.length == Length::kShort)
    {
        narrow = true;
    }
    else if (spec.length == Length::kLong || spec.length == Length::kWide)
    {
        narrow = false;
    }
    const char16_t unit =
        narrow ? char16_t(static_cast<unsigned char>(value.integer)) : char16_t(value.integer);
    // The length is passed as 1, so a zero character is written too instead of ending the text.
    Emit(out, width, leftAlign, false, std::u16string(), 0, &unit, 1);
}

// Writes every digit of the address in upper case without a 0x prefix. With 64-bit pointers 0x1F
// becomes "000000000000001F", and null becomes sixteen zeros.
void EmitPointer(std::u16string& out, int width, bool leftAlign, const ArgValue& value)
{
    const auto address = reinterpret_cast<uintptr_t>(value.pointer);
    char16_t digits[sizeof(uintptr_t) * 2];
    for (size_t k = 0; k < sizeof digits / sizeof digits[0]; ++k)
    {
        // The highest nibble comes first: with 16 digits the shift runs from 60 down to 0.
        const unsigned nibble =
            unsigned(address >> (4 * (sizeof digits / sizeof digits[0] - 1 - k)));
        digits[k] = char16_t("0123456789ABCDEF"[nibble & 0xF]);
    }
    Emit(out, width, leftAlign, false, std::u16string(), 0, digits,
         sizeof digits / sizeof digits[0]);
}

// Parses the format into pieces, fetches every argument, then writes the pieces in format order.
// On failure out may already hold part of the text, so the caller must discard it.
bool Render(const std::u16string& format, va_list arguments, std::u16string& out)
{
    std::vector<Spec> pieces;
    std::vector<ArgKind> kinds;
    if (!format::Parse(format, pieces, kinds))
    {
        return false;
    }
    // An argument that no conversion reads is taken as an int to keep the later ones
    // in step; the program's formats leave none out.
    std::vector<ArgValue> values(kinds.size());
    va_list copy;
    va_copy(copy, arguments);
    // va_arg can only walk forward and needs the right type at each step. For "%2$s %1$d" the int
    // is therefore fetched first and the pointer second, although the text is written first.
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        switch (kinds[k])
        {
        case ArgKind::kUnused:
        case ArgKind::kInt:
            values[k].integer = va_arg(copy, int);
            break;
        case ArgKind::kInt64:
            values[k].integer = va_arg(copy, long long);
            break;
        case ArgKind::kDouble:
            values[k].real = va_arg(copy, double);
            break;
        case ArgKind::kLongDouble:
            values[k].longReal = va_arg(copy, long double);
            break;
        case ArgKind::kPointer:
            values[k].pointer = va_arg(copy, const void*);
            break;
        }
    }
    va_end(copy);

    out.reserve(format.size() + 16 * pieces.size());
    for (const Spec& spec : pieces)
    {
        // A conversion of 0 marks a run of literal text, copied straight from the format.
        if (spec.conversion == 0)
        {
            out.append(format, spec.literalBegin, spec.literalEnd - spec.literalBegin);
            continue;
        }
        int width = spec.width;
        bool leftAlign = spec.leftAlign;
        if (spec.widthArgument > 0)
        {
            // Argument numbers start at 1, hence the subtraction; 0 or less means the width stands
            // in the format itself.
            const int64_t fromArgument = int32_t(values[size_t(spec.widthArgument) - 1].integer);
            // A negative width from an argument means left alignment.
            leftAlign = leftAlign || fromArgument < 0;
            // The value was widened to 64 bits so that negating it cannot overflow. -INT_MIN does
            // not fit in an int, so INT_MAX is used for it.
            width = int(fromArgument < 0 ? (fromArgument == INT_MIN ? INT_MAX : -fromArgument)
                                         : fromArgument);
        }
        int precision = spec.precision;
        if (spec.precisionArgument > 0)
        {
            precision = int32_t(values[size_t(spec.precisionArgument) - 1].integer);
            // A negative precision from an argument counts as omitted, as in C; -1 is the form
            // EmitInteger and EmitText test for.
            if (precision < 0)
            {
                precision = -1;
            }
        }
        const ArgValue& value = values[size_t(spec.argument) - 1];
        switch (spec.conversion)
        {
        case u's':
        case u'S':
            EmitText(out, spec, width, leftAlign, precision, value);
            break;
        case u'c':
        case u'C':
            EmitCharacter(out, spec, width, leftAlign, value);
            break;
        case u'p':
            EmitPointer(out, width, leftAlign, value);
            break;
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            EmitInteger(out, spec, width, leftAlign, precision, value);
            break;
        // Whatever else the parser lets through is treated as floating-point, so a new integer or
        // text conversion needs its own case above.
        default:
            if (!EmitReal(out, spec, width, leftAlign, precision, value))
            {
                return false;
            }
            break;
        }
    }
    return true;
}

} // namespace

// Rewrites message-style inserts as positional printf conversions: "%1!d! of %2" becomes "%1$d of
// %2$s". An insert without a type between exclamation marks is taken as a string. Ordinary printf
// conversions share the same walk, so state 2 must tell the two styles apart by the unit after the
// digit.
orlend_ustring ConvertMessageFormatSpecs(const orlend_ustring& format)
{
    // A four-state walk: 0 text, 1 after '%', 2 after the argument digit, 3 inside the
    // conversion between the two '!'.
    orlend_ustring result;
    result.reserve(format.size() + 8);
    int state = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char16_t unit = format[i];
        switch (state)
        {
        case 0:
            result.push_back(unit);
            state = unit == u'%' ? 1 : 0;
            break;
        case 1:
            result.push_back(unit);
            // A second '%' returns to text here, so "%%1" stays a literal percent sign followed by
            // 1.
            state = unit >= u'1' && unit <= u'9' ? 2 : 0;
            break;
        case 2:
            if (unit == u'!')
            {
                result.push_back(u'$');
                state = 3;
            }
            else if (unit == u' ')
            {
                result.append(u"$s ");
                state = 0;
            }
            else if (unit == u'.')
            {
                // A digit after the point means a width and precision, so "%8.3f" is kept as it
                // is. Otherwise the point ends a sentence, and "%1." becomes "%1$s.".
                if (i + 1 < format.size() && IsDigit(format[i + 1]))
                {
                    result.push_back(u'.');
                }
                else
                {
                    result.append(u"$s.");
                }
                state = 0;
            }
            else
            {
                // Leaves formats that are already printf-style unchanged, such as "%1$d", "%5d"
                // and "%12d".
                result.push_back(unit);
                state = 0;
            }
            break;
        default:
            if (unit == u'!')
            {
                state = 0;
            }
            else
            {
                result.push_back(unit);
            }
            break;
        }
    }
    // The format ended right after the digit, so no following unit could complete the insert.
    if (state == 2)
    {
        result.append(u"$s");
    }
    return result;
}

bool orlend_ustring::Format(const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The result is kept so that va_end runs on failure as well.
    const bool formatted = FormatV(format, arguments);
    va_end(arguments);
    return formatted;
}

bool orlend_ustring::Format(const char* utf8Format, ...)
{
    va_list arguments;
    va_start(arguments, utf8Format);
    const bool formatted = FormatV(utf8Format, arguments);
    va_end(arguments);
    return formatted;
}

bool orlend_ustring::FormatV(const char16_t* format, va_list arguments)
{
    if (format == nullptr)
    {
        return false;
    }
    // An empty format succeeds and leaves the current text as it was; it does not clear it.
    if (*format == 0)
    {
        return true;
    }
    // Rendered into a separate string, so a failure leaves this one unchanged and an argument may
    // point into this string's own text.
    std::u16string result;
    if (!Render(ConvertMessageFormatSpecs(format), arguments, result))
    {
        return false;
    }
    std::u16string::operator=(std::move(result));
    return true;
}

bool orlend_ustring::FormatV(const char* utf8Format, va_list arguments)
{
    if (utf8Format == nullptr)
    {
        return false;
    }
    if (*utf8Format == 0)
    {
        return true;
    }
    const orlend_ustring format(utf8Format);
    // The source was not empty, so an empty result here is taken as a failed conversion.
    if (format.empty())
    {
        return false;
    }
    return FormatV(format.c_str(), arguments);
}

} // namespace orlend::utils
