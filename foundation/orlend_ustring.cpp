/*
 * Turns narrow text into UTF-16 units and back, and builds number parsing, comparison, trimming,
 * cutting, replacing and splitting on the standard string it extends. The UTF-8 constructors,
 * assignments and AssignUtf8 go through one piecewise converter that empties the text on bad
 * input; of these, only AssignUtf8 reports the failure. Methods that trim or change case work in
 * place and return the object for chaining, while those that cut out a part return a new text.
 * Tokenize repeats NextToken, whose progress is held in the caller's position.
 */
#include "foundation/orlend_ustring.h"

#include "foundation/CLocale.h"
#include "foundation/CountedConversion.h"
#include "foundation/UnicodeConversion.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace orlend::utils
{
namespace
{

// The "C" locale's towupper, towlower and iswspace: only ASCII is affected.
inline char16_t UpperUnit(char16_t unit)
{
    // The two cases lie 32 apart, so 'e' (0x65) becomes 'E' (0x45); a unit such as 0xE9 is outside
    // the range and stays.
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
}

inline char16_t LowerUnit(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

inline bool IsSpaceUnit(char16_t unit)
{
    // The range covers 0x09 to 0x0D; a no-break space (0xA0) does not count.
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

inline bool IsSurrogateUnit(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

inline bool Contains(const orlend_ustring& set, char16_t unit)
{
    // Single units are matched, not characters: a surrogate pair in the set counts as two separate
    // members.
    return set.find(unit) != std::u16string::npos;
}

// The bytes are converted piece by piece: each piece's units are made part of the text
// just before they are written, so the text's own zero filling stays in the cache.
constexpr size_t kPieceBytes = 4096;

// Replaces the text with the UTF-8 bytes, checked and converted in one pass. A byte gives at
// most one unit, so storage for as many units as bytes is reserved first and the text never
// moves; pages of it that are never written are never touched. A sequence cut by the end of
// a piece is read again at the start of the next one. Cut-off or ill-formed input anywhere
// gives the empty text rather than a partial one.
bool AssignUtf8Bytes(std::u16string& text, const char* bytes, size_t count)
{
    text.clear();
    if (bytes == nullptr || count == 0)
    {
        // A count of 0 succeeds whatever the pointer is; a null pointer with a positive count
        // fails.
        return bytes != nullptr || count == 0;
    }
    text.reserve(count);
    const char* p = bytes;
    const char* const end = bytes + count;
    while (p < end)
    {
        const size_t piece = std::min(size_t(end - p), kPieceBytes);
        const char* const pieceEnd = p + piece;
        const size_t done = text.size();
        // The units done so far never outnumber the bytes read, so done + piece stays within the
        // reserved count. The pointer below is taken only after this resize has made the units
        // part of the text.
        text.resize(done + piece);
        char16_t* out = text.data() + done;
        const ConversionResult result =
            ConvertUtf8ToUtf16(&p, pieceEnd, &out, out + piece, kLenientConversion);
        // Drops the units that were not filled: 4096 bytes of two-byte sequences give 2048 units,
        // and the other 2048 go.
        text.resize(size_t(out - text.data()));
        // Running out of source is normal at an inner piece's edge, because the next piece starts
        // with the cut sequence. In the last piece nothing can complete it, so it counts as an
        // error.
        if (result != kConversionOK && (result != kSourceExhausted || pieceEnd == end))
        {
            text.clear();
            return false;
        }
    }
    return true;
}

} // namespace

orlend_ustring::orlend_ustring(const char16_t* text)
{
    if (text != nullptr)
    {
        assign(text);
    }
}

orlend_ustring::orlend_ustring(const char* utf8)
{
    if (utf8 != nullptr)
    {
        AssignUtf8Bytes(*this, utf8, std::strlen(utf8));
    }
}

orlend_ustring::orlend_ustring(const char* utf8, int32_t byteCount)
{
    // A negative count gives the empty text, as 0 does, and never reaches the conversion to
    // size_t.
    if (byteCount > 0)
    {
        AssignUtf8Bytes(*this, utf8, size_t(byteCount));
    }
}

orlend_ustring::orlend_ustring(const std::string& utf8)
{
    AssignUtf8Bytes(*this, utf8.c_str(), std::strlen(utf8.c_str()));
}

orlend_ustring& orlend_ustring::operator=(const char16_t* text)
{
    if (text == nullptr)
    {
        clear();
    }
    else
    {
        assign(text);
    }
    return *this;
}

orlend_ustring& orlend_ustring::operator=(const char* utf8)
{
    if (utf8 != nullptr)
    {
        AssignUtf8Bytes(*this, utf8, std::strlen(utf8));
    }
    return *this;
}

orlend_ustring& orlend_ustring::operator=(const std::string& utf8)
{
    AssignUtf8Bytes(*this, utf8.c_str(), std::strlen(utf8.c_str()));
    return *this;
}

bool orlend_ustring::AssignUtf8(const char* bytes, int32_t byteCount)
{
    // A negative count empties the text like 0 but returns false.
    if (byteCount <= 0)
    {
        clear();
        return byteCount == 0;
    }
    return AssignUtf8Bytes(*this, bytes, size_t(byteCount));
}

void orlend_ustring::AssignAnsi(const char* text)
{
    if (text == nullptr)
    {
        clear();
        return;
    }
    const size_t count = std::strlen(text);
    resize(count);
    // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise widen to
    // 0xFFE9 instead of 0x00E9.
    for (size_t i = 0; i < count; ++i)
    {
        (*this)[i] = char16_t(static_cast<unsigned char>(text[i]));
    }
}

std::string orlend_ustring::ToUtf8() const
{
    std::string result;
    const char16_t* first = data();
    const char16_t* last = first + size();
    // A first pass finds the exact byte count and a second fills the buffer, so both must treat
    // lone surrogates alike.
    const int64_t bytes = CountUtf8BytesOfUtf16(first, last, kLenientConversion);
    result.resize(size_t(bytes));
    ConvertCountedUtf16ToUtf8(first, last, result.data(), result.data() + bytes);
    return result;
}

bool orlend_ustring::EqualsUtf8(const char* utf8) const
{
    const std::string mine = ToUtf8();
    const char* other = utf8 != nullptr ? utf8 : "";
    const size_t length = std::strlen(other);
    // A text with a zero unit inside never matches, since the other side ends at its first zero
    // byte.
    return mine.size() == length && std::memcmp(mine.data(), other, length) == 0;
}

int32_t orlend_ustring::ToInt() const
{
    // Everything atol reads is ASCII, so the units can be read as they stand: any other
    // unit ends the number just as its UTF-8 bytes would.
    size_t i = 0;
    while (i < size() && IsSpaceUnit((*this)[i]))
    {
        ++i;
    }
    bool negative = false;
    if (i < size() && ((*this)[i] == u'+' || (*this)[i] == u'-'))
    {
        negative = (*this)[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < size() && (*this)[i] >= u'0' && (*this)[i] <= u'9'; ++i)
    {
        value = value * 10 + ((*this)[i] - u'0');
        // Capping at 2147483648, one above the largest result, keeps the next multiplication by
        // ten far inside 64 bits however many digits follow. The extra one is needed for the
        // negative limit: "-2147483649" is capped and negated to exactly INT32_MIN, while a
        // positive capped value is cut to INT32_MAX below.
        if (value > int64_t(INT32_MAX) + 1)
        {
            value = int64_t(INT32_MAX) + 1;
        }
    }
    if (negative)
    {
        value = -value;
    }
    if (value > INT32_MAX)
    {
        return INT32_MAX;
    }
    return int32_t(value);
}

double orlend_ustring::ToDouble() const
{
    const std::string utf8 = ToUtf8();
    // Reading stops at the first byte that cannot belong to a number, and 0 comes back when there
    // is none. Unlike ToInt, strtod_l also takes exponents, hexadecimal numbers, "inf" and "nan".
    return strtod_l(utf8.c_str(), nullptr, CLocale());
}

orlend_ustring& orlend_ustring::MakeUpper()
{
    for (char16_t& unit : *this)
    {
        unit = UpperUnit(unit);
    }
    return *this;
}

orlend_ustring& orlend_ustring::MakeLower()
{
    for (char16_t& unit : *this)
    {
        unit = LowerUnit(unit);
    }
    return *this;
}

int orlend_ustring::CompareNoCase(const orlend_ustring& other) const
{
    // Walks both texts with their terminating zero units, as the wide C comparison does;
    // other[size] is the terminator of the standard string.
    const char16_t* mine = c_str();
    const char16_t* theirs = other.c_str();
    for (size_t i = 0;; ++i)
    {
        const char16_t a = mine[i];
        const char16_t b = i <= other.size() ? theirs[i] : char16_t(0);
        if (a == b)
        {
            if (a == 0)
            {
                return 0;
            }
            continue;
        }
        if (!IsSurrogateUnit(a) && !IsSurrogateUnit(b) && UpperUnit(a) == UpperUnit(b))
        {
            continue;
        }
        const char16_t upperA = IsSurrogateUnit(a) ? a : UpperUnit(a);
        const char16_t upperB = IsSurrogateUnit(b) ? b : UpperUnit(b);
        // Order follows the upper-cased unit values, so 'a' sorts before '_' (0x41 against 0x5F).
        // A shorter text meets its zero unit first: "ab" against "ABC" compares 0 with 'C' and
        // gives -1.
        return upperA < upperB ? -1 : 1;
    }
}

orlend_ustring& orlend_ustring::TrimLeft()
{
    size_t first = 0;
    while (first < size() && IsSpaceUnit((*this)[first]))
    {
        ++first;
    }
    erase(0, first);
    return *this;
}

orlend_ustring& orlend_ustring::TrimRight()
{
    size_t last = size();
    while (last > 0 && IsSpaceUnit((*this)[last - 1]))
    {
        --last;
    }
    // When nothing is to be trimmed, last equals size(), which erase accepts and which removes
    // nothing.
    erase(last);
    return *this;
}

orlend_ustring& orlend_ustring::Trim()
{
    TrimLeft();
    return TrimRight();
}

// The whole run is measured before one erase, so the remaining units move only once. An empty set
// matches nothing and leaves the text as it is.
orlend_ustring& orlend_ustring::TrimLeft(const orlend_ustring& characters)
{
    size_t first = 0;
    while (first < size() && Contains(characters, (*this)[first]))
    {
        ++first;
    }
    erase(0, first);
    return *this;
}

orlend_ustring& orlend_ustring::TrimRight(const orlend_ustring& characters)
{
    size_t last = size();
    while (last > 0 && Contains(characters, (*this)[last - 1]))
    {
        --last;
    }
    erase(last);
    return *this;
}

orlend_ustring orlend_ustring::SpanExcluding(const orlend_ustring& characters) const
{
    // When no unit matches, position is npos, which substr takes as everything up to the end.
    const size_t position = find_first_of(characters);
    return orlend_ustring(substr(0, position));
}

orlend_ustring orlend_ustring::Substring(int32_t first, int32_t count) const
{
    // A start equal to the length is allowed and gives the empty text; a count past the end is cut
    // by substr.
    if (first < 0 || size_t(first) > size())
    {
        throw std::out_of_range("orlend_ustring::Substring: start beyond the text");
    }
    return orlend_ustring(substr(size_t(first), count < 0 ? npos : size_t(count)));
}

orlend_ustring orlend_ustring::Left(int32_t count) const
{
    // Tested before the cast, because a negative count turned into size_t would be huge and return
    // the whole text.
    if (count <= 0)
    {
        return orlend_ustring();
    }
    return orlend_ustring(substr(0, size_t(count)));
}

orlend_ustring orlend_ustring::Right(int32_t count) const
{
    if (count <= 0)
    {
        return orlend_ustring();
    }
    // Without this check the subtraction below would wrap for a count above the length. For
    // "abcde" and 2 it gives 3, so "de" is returned.
    if (size_t(count) >= size())
    {
        return *this;
    }
    return orlend_ustring(substr(size() - size_t(count)));
}

orlend_ustring orlend_ustring::Mid(int32_t first, int32_t count) const
{
    if (first < 0)
    {
        // The count is not shortened to match: Mid(-2, 3) of "abcdef" gives "abc", not "a".
        first = 0;
    }
    if (count <= 0 || size_t(first) >= size())
    {
        return orlend_ustring();
    }
    return orlend_ustring(substr(size_t(first), size_t(count)));
}

orlend_ustring orlend_ustring::Mid(int32_t first) const
{
    if (first < 0)
    {
        first = 0;
    }
    if (size_t(first) >= size())
    {
        return orlend_ustring();
    }
    return orlend_ustring(substr(size_t(first)));
}

int32_t orlend_ustring::Replace(const orlend_ustring& from, const orlend_ustring& to)
{
    // An empty from would be found at the same position again and again, and the loop below would
    // not end. Equal texts return 0 even where from occurs.
    if (from.empty() || from == to)
    {
        return 0;
    }
    size_t position = find(from);
    if (position == npos)
    {
        return 0;
    }
    std::u16string result;
    result.reserve(size());
    size_t copied = 0;
    int32_t replaced = 0;
    while (position != npos)
    {
        result.append(*this, copied, position - copied);
        result.append(to);
        ++replaced;
        // The search goes on behind the match in the old text: replacing "aa" by "b" in "aaa"
        // gives "ba" and returns 1.
        copied = position + from.size();
        position = find(from, copied);
    }
    result.append(*this, copied, npos);
    // The result is built aside and moved in last, so positions found in this text stay valid
    // throughout the loop.
    std::u16string::operator=(std::move(result));
    return replaced;
}

orlend_ustring orlend_ustring::NextToken(const orlend_ustring& delimiters, int32_t& position) const
{
    // A position outside the text is left unchanged and gives the empty token, so further calls
    // after the last token keep giving it.
    if (position < 0 || size_t(position) >= size())
    {
        return orlend_ustring();
    }
    const size_t start = find_first_not_of(delimiters, size_t(position));
    if (start == npos)
    {
        position = int32_t(size());
        return orlend_ustring();
    }
    if (delimiters.empty())
    {
        position = int32_t(size());
        return orlend_ustring(substr(start));
    }
    const size_t stop = find_first_of(delimiters, start);
    if (stop == npos)
    {
        position = int32_t(size());
        return orlend_ustring(substr(start));
    }
    // Steps over the delimiter that ended the token. With "a,,b" and ",", the first call returns
    // "a" and sets position to 2; the second skips the other comma, returns "b" and sets position
    // to 4, the length.
    position = int32_t(stop + 1);
    return orlend_ustring(substr(start, stop - start));
}

std::vector<orlend_ustring> orlend_ustring::Tokenize(const orlend_ustring& delimiters) const
{
    std::vector<orlend_ustring> tokens;
    int32_t position = 0;
    for (;;)
    {
        orlend_ustring token = NextToken(delimiters, position);
        // A found token starts at a unit outside the set and so has at least one unit; an empty
        // one can only mean the end.
        if (token.empty())
        {
            return tokens;
        }
        tokens.push_back(std::move(token));
    }
}

// Taking left by value lets a chain such as a + b + c move the temporary along and append to it
// instead of copying it at each step.
orlend_ustring operator+(orlend_ustring left, const orlend_ustring& right)
{
    left.append(right);
    return left;
}

orlend_ustring operator+(orlend_ustring left, const std::u16string& right)
{
    left.append(right);
    return left;
}

orlend_ustring operator+(const std::u16string& left, const orlend_ustring& right)
{
    orlend_ustring result(left);
    result.append(right);
    return result;
}

orlend_ustring operator+(orlend_ustring left, const char16_t* right)
{
    // The standard append must not be given a null pointer; here null adds nothing.
    if (right != nullptr)
    {
        left.append(right);
    }
    return left;
}

orlend_ustring operator+(const char16_t* left, const orlend_ustring& right)
{
    orlend_ustring result(left);
    result.append(right);
    return result;
}

orlend_ustring operator+(orlend_ustring left, char16_t right)
{
    left.push_back(right);
    return left;
}

orlend_ustring operator+(char16_t left, const orlend_ustring& right)
{
    // Builds a text of one unit, by the inherited constructor that takes a count and a unit.
    orlend_ustring result(1, left);
    result.append(right);
    return result;
}

orlend_ustring operator+(orlend_ustring left, const char* utf8)
{
    // Ill-formed UTF-8 converts to the empty text, so left comes back unchanged.
    left.append(orlend_ustring(utf8));
    return left;
}

orlend_ustring operator+(const char* utf8, const orlend_ustring& right)
{
    orlend_ustring result(utf8);
    result.append(right);
    return result;
}

orlend_ustring ConcatenateUtf8(const orlend_ustring& left, const char* utf8)
{
    return left + utf8;
}

int CompareNoCase(const orlend_ustring& left, const orlend_ustring& right)
{
    return left.CompareNoCase(right);
}

} // namespace orlend::utils
