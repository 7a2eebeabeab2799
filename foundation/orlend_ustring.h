#pragma once

// The program's one text type: a sequence of UTF-16 code units with value semantics.
//
// It is a std::u16string (so it has the whole standard string interface over 16-bit
// units and its data is always followed by a zero unit) with the conversions and helpers
// the rest of the program uses. Positions and counts are in code units, signed 32-bit;
// a character outside the Basic Multilingual Plane takes two. Lone surrogates are legal
// contents and survive the UTF-8 conversions in both directions. No normalisation.
//
// Narrow text given to it is UTF-8; text that is not well-formed UTF-8 gives the empty
// text, never a partial one (AssignAnsi is the fallback for such bytes).
//
// Case mapping and white space follow the "C" locale whatever the process locale is:
// only the ASCII letters change case, and white space is tab, line feed, vertical tab,
// form feed, carriage return and blank.

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orlend::utils
{

class orlend_ustring : public std::u16string
{
public:
    using std::u16string::basic_string;
    using std::u16string::operator=;

    orlend_ustring() = default;
    orlend_ustring(const orlend_ustring&) = default;
    orlend_ustring(orlend_ustring&&) noexcept = default;
    orlend_ustring& operator=(const orlend_ustring&) = default;
    orlend_ustring& operator=(orlend_ustring&&) noexcept = default;
    ~orlend_ustring() = default;

    orlend_ustring(const std::u16string& text) : std::u16string(text) {}
    orlend_ustring(std::u16string&& text) noexcept : std::u16string(std::move(text)) {}

    // Null-terminated UTF-16; a null pointer gives the empty text.
    orlend_ustring(const char16_t* text);
    // Null-terminated UTF-8; a null pointer gives the empty text.
    orlend_ustring(const char* utf8);
    // UTF-8 bytes and their count; zero bytes inside are converted like any other.
    orlend_ustring(const char* utf8, int32_t byteCount);
    // UTF-8 up to the first zero byte of the string.
    orlend_ustring(const std::string& utf8);

    // A null pointer gives the empty text.
    orlend_ustring& operator=(const char16_t* text);
    // A null pointer leaves the text unchanged.
    orlend_ustring& operator=(const char* utf8);
    orlend_ustring& operator=(const std::string& utf8);

    // Replaces the contents with the UTF-8 bytes; false (and the empty text) when they are
    // cut off or ill-formed. A count of 0 empties the text.
    [[nodiscard]] bool AssignUtf8(const char* bytes, int32_t byteCount);
    // Null-terminated narrow text in the "C" code page: each byte becomes the code unit of
    // the same value.
    void AssignAnsi(const char* text);

    // The UTF-8 form; cannot fail. Zero units become zero bytes.
    std::string ToUtf8() const;
    // Whether the UTF-8 form equals the null-terminated bytes (a null pointer is taken as
    // the empty string).
    bool EqualsUtf8(const char* utf8) const;
    bool DiffersUtf8(const char* utf8) const { return !EqualsUtf8(utf8); }
    // atol of the UTF-8 form: white space, optional sign, decimal digits; 0 when there are
    // none; saturates at the 32-bit limits.
    int32_t ToInt() const;
    // atof of the UTF-8 form, always with '.' as the decimal separator.
    double ToDouble() const;

    orlend_ustring& MakeUpper();
    orlend_ustring& MakeLower();
    // -1, 0 or 1, comparing units after upper-casing up to the receiver's first zero unit;
    // surrogate units compare unfolded.
    int CompareNoCase(const orlend_ustring& other) const;

    orlend_ustring& TrimLeft();
    orlend_ustring& TrimRight();
    orlend_ustring& Trim();
    // Remove the leading or trailing run of units that occur in the set.
    orlend_ustring& TrimLeft(const orlend_ustring& characters);
    orlend_ustring& TrimRight(const orlend_ustring& characters);
    // Another name of TrimRight with a set: cuts the text after its last unit outside it.
    orlend_ustring& TruncateAfterLastOf(const orlend_ustring& characters)
    {
        return TrimRight(characters);
    }
    // The part before the first unit that occurs in the set; the whole text when none does.
    orlend_ustring SpanExcluding(const orlend_ustring& characters) const;

    // At most count units from first (a negative count means up to the end); throws
    // std::out_of_range when first is negative or beyond the length.
    orlend_ustring Substring(int32_t first, int32_t count = -1) const;
    // Left, Right and Mid clamp their arguments and never fail.
    orlend_ustring Left(int32_t count) const;
    orlend_ustring Right(int32_t count) const;
    orlend_ustring Mid(int32_t first, int32_t count) const;
    orlend_ustring Mid(int32_t first) const;

    // Replaces every occurrence of from, left to right and without overlap; the inserted
    // text is not searched again. Returns the number of replacements.
    int32_t Replace(const orlend_ustring& from, const orlend_ustring& to);
    // The next token from position (which the caller keeps, starting at 0), skipping
    // delimiters first; empty when there is none.
    orlend_ustring NextToken(const orlend_ustring& delimiters, int32_t& position) const;
    // All tokens in order; never an empty one.
    std::vector<orlend_ustring> Tokenize(const orlend_ustring& delimiters) const;

    // printf-style formatting into this text, after ConvertMessageFormatSpecs. The
    // conventions are those of the wide printf family:
    //   %s  a null-terminated UTF-16 text (an orlend_ustring's c_str()); also %ls, %ws
    //   %S  a null-terminated narrow text, each byte taken as the unit of the same value;
    //       also %hs (pass non-ASCII text as UTF-16 through %s)
    //   %c  a UTF-16 unit, %C a narrow character
    //   %d %i %u %o %x %X  int; "l" means 32 bits, "ll" and "I64" 64 bits, "z" size_t
    //   %f %e %g %a (and upper-case)  double, "L" long double; always '.' as separator
    //   %p  a pointer, as 16 upper-case hexadecimal digits
    // Arguments are either all positional (%1$s, width and precision as *2$) or all in
    // order. An empty format leaves the text unchanged. A format that cannot be formatted
    // (mixed positional and ordered arguments, an unknown conversion, %n) leaves the text
    // unchanged and gives false.
    bool Format(const char16_t* format, ...);
    bool FormatV(const char16_t* format, va_list arguments);
    // The same with a UTF-8 format.
    bool Format(const char* utf8Format, ...);
    bool FormatV(const char* utf8Format, va_list arguments);
};

orlend_ustring operator+(orlend_ustring left, const orlend_ustring& right);
orlend_ustring operator+(orlend_ustring left, const std::u16string& right);
orlend_ustring operator+(const std::u16string& left, const orlend_ustring& right);
orlend_ustring operator+(orlend_ustring left, const char16_t* right);
orlend_ustring operator+(const char16_t* left, const orlend_ustring& right);
orlend_ustring operator+(orlend_ustring left, char16_t right);
orlend_ustring operator+(char16_t left, const orlend_ustring& right);
// The null-terminated UTF-8 text is converted first.
orlend_ustring operator+(orlend_ustring left, const char* utf8);
orlend_ustring operator+(const char* utf8, const orlend_ustring& right);
orlend_ustring ConcatenateUtf8(const orlend_ustring& left, const char* utf8);

// left.CompareNoCase(right).
int CompareNoCase(const orlend_ustring& left, const orlend_ustring& right);

// Rewrites message-style conversions ("%1!d!", and a bare "%1" before a blank, a full
// stop or the end) into positional printf conversions ("%1$d", "%1$s").
orlend_ustring ConvertMessageFormatSpecs(const orlend_ustring& format);

} // namespace orlend::utils

template <>
struct std::hash<orlend::utils::orlend_ustring> : std::hash<std::u16string>
{
};
