/*
 * Turns lengths in inches into display text and supplies the units and precision steps behind it.
 * FormatLength scales decimal lengths to their unit, rounds the magnitude, builds the body and
 * puts the inexact mark and sign in front. FormatLengthValue gets the rounded value, or the inches
 * left after whole feet, and writes digits, fraction and unit mark. FormatLengthTrimmed works on
 * that finished text, which is already in the user's notation.
 */
#include "foundation/UnitsSettings.h"

#include "foundation/IUnitsOptions.h"
#include "foundation/NumberText.h"

#include <cmath>

namespace orlend::utils
{

namespace
{

// Shown values that differ from the length by this much or more are marked with "~"; in
// display units for the decimal format, in inches otherwise.
constexpr double kInexactThreshold = 0.001;
// Keeps a rounded value such as 2.9999999 from losing its whole part.
constexpr double kWholePartNudge = 0.000001;

const char16_t kInchMark[] = u"\"";

// The numerator and denominator of a fraction of halves up to sixty-fourths, reduced;
// false when the fraction is no such multiple.
bool FindFraction(double fraction, int& numerator, int& denominator)
{
    // The smallest denominator is tried first, so the first fit is already reduced: 0.375 scales
    // to 0.75, 1.5 and then 3, which gives 3/8. A fraction of 0 fits at once as 0/2.
    for (int k = 1; k <= 6; ++k)
    {
        double scaled = std::ldexp(fraction, k);
        int n = static_cast<int>(scaled);
        if (scaled - n < 0.000001)
        {
            numerator = n;
            denominator = 1 << k;
            return true;
        }
    }
    return false;
}

// "whole n/d", or "n/d" below 1; empty when no fraction of sixty-fourths fits.
orlend_ustring WholeAndFraction(int whole, double fraction)
{
    int numerator = 0;
    int denominator = 1;
    orlend_ustring text;
    if (!FindFraction(fraction, numerator, denominator))
    {
        return text;
    }
    if (whole >= 1)
    {
        text.Format("%d %d/%d", whole, numerator, denominator);
    }
    else
    {
        text.Format("%d/%d", numerator, denominator);
    }
    return text;
}

orlend_ustring Fixed(double value, int decimals)
{
    orlend_ustring text;
    text.Format("%.*f", decimals, value);
    return text;
}

orlend_ustring Whole(int value)
{
    orlend_ustring text;
    text.Format("%d", value);
    return text;
}

} // namespace

orlend_ustring GetUnitMark(int unit)
{
    switch (unit)
    {
    case kFeet:
        return u"'";
    case kMillimeters:
        return u"mm";
    case kCentimeters:
        return u"cm";
    case kMeters:
        return u"m";
    default:
        return kInchMark;
    }
}

double GetUnitsPerInch(int unit)
{
    switch (unit)
    {
    case kFeet:
        return 1.0 / 12.0;
    case kMillimeters:
        return 25.4;
    case kCentimeters:
        return 2.54;
    case kMeters:
        return 0.0254;
    default:
        return 1.0;
    }
}

double GetPrecisionStep(int format, int precision)
{
    switch (format)
    {
    case kDecimalFormat:
        return precision > 0 ? std::pow(10.0, -precision) : 1.0;
    case kArchitecturalFormat:
    case kFractionalFormat:
        return precision > 0 ? std::ldexp(1.0, -precision) : 1.0;
    case kEngineeringFormat:
        // Lengths are still in inches when they are rounded, so the step in feet is scaled by 12:
        // precision 2 means 0.01 foot, or 0.12 inch.
        return precision > 0 ? 12.0 * std::pow(10.0, -precision) : 12.0;
    default:
        return precision > 0 ? 0.0 : 1.0;
    }
}

double RoundToPrecision(double value, int format, int precision)
{
    // Every format rounds with its own step, so engineering lengths at precision 0 come
    // out in whole feet like the text that shows them.
    double step = GetPrecisionStep(format, precision);
    if (step <= 0.0)
    {
        return value;
    }
    // At a step of 0.25, 5.3 becomes 21.2 steps, then 21, then 5.25. FormatLength passes
    // magnitudes, so a negative length rounds like its positive twin.
    return std::floor(value / step + 0.5) * step;
}

int UnitsSettings::GetEffectiveUnit() const
{
    switch (m_lengthFormat)
    {
    case kArchitecturalFormat:
        return kInches;
    case kEngineeringFormat:
        return kFeet;
    default:
        return m_lengthUnit;
    }
}

orlend_ustring UnitsSettings::FormatLength(double length) const
{
    return FormatLength(length, m_lengthFormat, m_lengthPrecision, m_lengthUnit);
}

orlend_ustring UnitsSettings::FormatLength(double length, int format, int precision, int unit) const
{
    const bool negative = length < 0.0;
    if (format == kDecimalFormat)
    {
        length *= GetUnitsPerInch(unit);
    }
    const double value = std::fabs(length);
    const double rounded = RoundToPrecision(value, format, precision);
    // An architectural 5.3 at precision 2 shows as 5 1/4; the difference of 0.05 earns the mark.
    const bool inexact = std::fabs(value - rounded) >= kInexactThreshold;

    orlend_ustring body;
    if (format == kEngineeringFormat)
    {
        // Rounding was done in inches and the division follows it, so 30 inches at precision 1
        // becomes 2.5 and shows as 2.5'.
        body = FormatLengthValue(rounded / 12.0, format, precision, unit);
    }
    else if (format == kArchitecturalFormat)
    {
        // Splitting the rounded value carries full inches into feet: 23.99 at precision 4 has
        // become 24 and gives 2 feet, not 1' 12". The nudge keeps a value just below a whole foot
        // from losing that foot.
        int feet = static_cast<int>((rounded + kWholePartNudge) / 12.0);
        double inches = rounded - 12.0 * feet;
        // A remainder below the threshold is rounding noise, possibly slightly negative after the
        // nudge, and counts as no inches.
        bool hasInches = inches >= kInexactThreshold;
        if (feet != 0 && hasInches)
        {
            body.Format("%d' ", feet);
            body += FormatLengthValue(inches, format, precision, unit);
        }
        else if (feet != 0 && m_forceInchDisplay)
        {
            body.Format("%d' 0\"", feet);
        }
        else if (feet != 0)
        {
            body.Format("%d'", feet);
        }
        else if (hasInches)
        {
            body = FormatLengthValue(inches, format, precision, unit);
        }
        else
        {
            body = u"0\"";
        }
    }
    else
    {
        body = FormatLengthValue(rounded, format, precision, unit);
    }

    orlend_ustring text;
    if (inexact)
    {
        text = u"~ ";
    }
    if (negative)
    {
        text += u'-';
    }
    return text + body;
}

orlend_ustring UnitsSettings::FormatLengthValue(double value, int format, int precision,
                                                int unit) const
{
    const int whole = static_cast<int>(value + kWholePartNudge);
    // Precision 0 asks for whole numbers, so the fraction is dropped here and the test below finds
    // none, whatever the format.
    const double fraction = precision == 0 ? 0.0 : value - whole;
    double step = 1.0;
    if (format == kArchitecturalFormat || format == kFractionalFormat)
    {
        step = std::ldexp(1.0, -precision);
    }
    else if (format == kDecimalFormat || format == kEngineeringFormat)
    {
        step = precision > 1 ? std::pow(10.0, -precision) : 0.1;
    }
    // A fraction well below one step is no fraction at all.
    const bool noFraction = fraction - step <= -kInexactThreshold;

    orlend_ustring text;
    switch (format)
    {
    case kFractionalFormat:
        text = noFraction ? Whole(whole) : WholeAndFraction(whole, fraction);
        // Suppression reaches the fractional and decimal formats; the two feet-based ones keep
        // their marks, which tell feet from inches.
        if (!m_suppressUnitsDisplay)
        {
            text += kInchMark;
        }
        break;
    case kArchitecturalFormat:
        text = (noFraction && !m_forceFractionDisplay) ? Whole(whole)
                                                       : WholeAndFraction(whole, fraction);
        // The text is empty when no fraction up to sixty-fourths fits, as for 1/128 at precision
        // 7; the mark is then left out.
        if (!text.empty())
        {
            text += kInchMark;
        }
        break;
    case kEngineeringFormat:
        // Whole feet lose their decimals unless fractions are forced: at precision 2, 3 feet gives
        // 3' and 3.5 feet gives 3.50'.
        text = (noFraction && !m_forceFractionDisplay) ? Whole(whole) : Fixed(value, precision);
        text += u'\'';
        break;
    default:
        text = Fixed(value, precision);
        if (!m_suppressUnitsDisplay)
        {
            text += GetUnitMark(unit);
        }
        break;
    }
    return ToUserNotation(text);
}

orlend_ustring UnitsSettings::FormatLengthTrimmed(double length, int format, int precision,
                                                  int unit, bool keepUnit) const
{
    orlend_ustring text = FormatLength(length, format, precision, unit);
    if (text.empty())
    {
        return text;
    }
    if (text[0] == u'~')
    {
        text.erase(0, 1);
    }
    const char16_t separator = GetCachedDecimalSeparator();
    size_t end = text.size();
    // Walks back over the unit mark to the last digit or separator, so 2.50mm splits into 2.50 and
    // mm.
    while (end > 0 && !(text[end - 1] >= u'0' && text[end - 1] <= u'9') &&
           text[end - 1] != separator)
    {
        --end;
    }
    orlend_ustring number = text.Left(static_cast<int32_t>(end));
    orlend_ustring suffix = text.Mid(static_cast<int32_t>(end));
    // Without a separator the zeros at the end carry value, so 100 stays as it is. With one, 2.50
    // becomes 2.5, and 2.00 loses the separator too and becomes 2.
    if (FindChar(text, separator) >= 0)
    {
        while (!number.empty() && number.back() == u'0')
        {
            number.pop_back();
        }
        if (!number.empty() && number.back() == separator)
        {
            number.pop_back();
        }
    }
    return keepUnit ? number + suffix : number;
}

UnitsSettings UnitsSettingsFromOptions(const IUnitsOptions* options)
{
    // The defaults are architectural at precision 4, which means steps of 1/16 inch.
    return options != nullptr ? options->GetUnitsSettings() : UnitsSettings();
}

} // namespace orlend::utils
