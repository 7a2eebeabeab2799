#include "foundation/NumberText.h"
#include "foundation/UnitsSettings.h"

#include <cmath>
#include <string>

namespace orlend::utils
{

namespace
{

// A denominator must be above this to be one.
constexpr double kSmallestDenominator = 0.000001;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The digits from position on as a number (0 for none); position moves past them.
double ReadDigits(const orlend_ustring& text, size_t& position, size_t& count)
{
    std::string digits;
    while (position < text.size() && IsDigit(text[position]))
    {
        digits += static_cast<char>(text[position++]);
    }
    count = digits.size();
    return digits.empty() ? 0.0 : std::stod(digits);
}

void SkipBlanks(const orlend_ustring& text, size_t& position)
{
    while (position < text.size() && text[position] == u' ')
    {
        ++position;
    }
}

// The unit of a unit mark, any case; -1 for any other text.
int UnitOfMark(const orlend_ustring& mark)
{
    struct Mark
    {
        const char16_t* text;
        int unit;
    };
    static const Mark marks[] = {
        {u"cm", kCentimeters}, {u"mm", kMillimeters}, {u"m", kMeters},
        {u"\"", kInches},      {u"'", kFeet},
    };
    for (const Mark& entry : marks)
    {
        if (mark.CompareNoCase(orlend_ustring(entry.text)) == 0)
        {
            return entry.unit;
        }
    }
    return -1;
}

// What may follow a number: nothing, or blanks and a unit mark, which sets the unit. Blanks
// with nothing after them are refused like any other stray text.
bool ReadUnitMark(const orlend_ustring& text, size_t position, int& unit)
{
    if (position == text.size())
    {
        return true;
    }
    SkipBlanks(text, position);
    int marked = UnitOfMark(text.Mid(static_cast<int32_t>(position)));
    if (marked < 0)
    {
        return false;
    }
    unit = marked;
    return true;
}

// "/" and a denominator at position, added to value (as a fraction of numerator, with the
// sign of the whole number before it).
bool ReadFraction(const orlend_ustring& text, size_t& position, double numerator, double& value,
                  bool negative)
{
    if (position >= text.size() || text[position] != u'/')
    {
        return false;
    }
    ++position;
    size_t count = 0;
    double denominator = ReadDigits(text, position, count);
    if (count == 0 || denominator <= kSmallestDenominator)
    {
        return false;
    }
    double fraction = numerator / denominator;
    value += negative ? -fraction : fraction;
    return true;
}

} // namespace

bool ParseLengthValue(const orlend_ustring& text, double& length, int format, int unit)
{
    length = 0.0;
    if (format == kEngineeringFormat)
    {
        unit = kFeet;
    }
    else if (format == kArchitecturalFormat || format == kFractionalFormat)
    {
        unit = kInches;
    }
    if (text.empty())
    {
        return false;
    }

    size_t position = 0;
    SkipBlanks(text, position);
    bool negative = false;
    if (position < text.size() && text[position] == u'-')
    {
        negative = true;
        ++position;
    }
    size_t count = 0;
    double whole = ReadDigits(text, position, count);
    double value = negative ? -whole : whole;

    bool ok = true;
    if (position == text.size())
    {
        ok = true;
    }
    else if (text[position] == GetCachedDecimalSeparator())
    {
        value = ToLocaleDouble(text);
        ++position;
        ReadDigits(text, position, count);
        ok = ReadUnitMark(text, position, unit);
    }
    else if (text[position] == u'/')
    {
        value = 0.0;
        ok = ReadFraction(text, position, whole, value, negative) &&
             ReadUnitMark(text, position, unit);
    }
    else if (text[position] == u' ')
    {
        SkipBlanks(text, position);
        size_t afterBlanks = position;
        double numerator = ReadDigits(text, position, count);
        if (count > 0)
        {
            ok = ReadFraction(text, position, numerator, value, negative) &&
                 ReadUnitMark(text, position, unit);
        }
        else
        {
            // Blanks before the unit mark are accepted after every kind of number.
            ok = afterBlanks < text.size() && ReadUnitMark(text, afterBlanks, unit);
        }
    }
    else
    {
        ok = ReadUnitMark(text, position, unit);
    }
    if (!ok)
    {
        return false;
    }
    length = value / GetUnitsPerInch(unit);
    return true;
}

bool UnitsSettings::ParseLength(const orlend_ustring& text, double& length) const
{
    return ParseLength(text, length, m_lengthFormat,
                       m_lengthFormat == kDecimalFormat ? m_lengthUnit : kInches);
}

bool UnitsSettings::ParseLength(const orlend_ustring& text, double& length, int format,
                                int unit) const
{
    length = 0.0;
    orlend_ustring rest = text;
    if (!rest.empty() && rest[0] == u'~')
    {
        rest.erase(0, 1);
        // The formatter writes "~ " before the sign; the blank must not hide the sign.
        rest.TrimLeft(u" ");
    }
    bool negative = false;
    if (!rest.empty() && rest[0] == u'-')
    {
        negative = true;
        rest.erase(0, 1);
    }
    double feet = 0.0;
    int32_t footMark = FindChar(rest, u'\'');
    if (footMark > 0)
    {
        feet = ToLocaleDouble(rest.Left(footMark));
        rest = rest.Mid(footMark + 1);
    }
    double inches = 0.0;
    bool ok = rest.empty() || ParseLengthValue(rest, inches, format, unit);
    length = feet * 12.0 + inches;
    if (negative)
    {
        length = -length;
    }
    return ok;
}

bool UnitsSettings::ParseValue(const orlend_ustring& text, double& length) const
{
    return ParseLengthValue(text, length, m_lengthFormat,
                            m_lengthFormat == kDecimalFormat ? m_lengthUnit : kInches);
}

int UnitsSettings::ParseLengthList(const orlend_ustring& text, int count, double* lengths) const
{
    orlend_ustring rest = text;
    if (!rest.empty() && rest[0] == u'~')
    {
        rest.erase(0, 1);
    }
    const char16_t separator = GetListSeparator();
    // A trailing separator announces one more (empty) piece.
    const int trailing = (!rest.empty() && rest.back() == separator) ? 1 : 0;
    int i = 0;
    for (; i < count && !rest.empty(); ++i)
    {
        int32_t at = FindChar(rest, separator);
        orlend_ustring piece = at < 0 ? rest : rest.Left(at);
        rest = at < 0 ? orlend_ustring() : rest.Mid(at + 1);
        if (piece.empty())
        {
            continue;
        }
        double length = 0.0;
        if (!ParseLength(piece, length))
        {
            break;
        }
        lengths[i] = length;
    }
    return i + trailing;
}

} // namespace orlend::utils
