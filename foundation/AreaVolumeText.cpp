/*
 * Turns areas and volumes held in square and cubic inches into display text. The length format,
 * unit and precision of the settings pick a divisor for the number and, through a parallel choice,
 * an abbreviation for the label. Both choices test the same unconverted value, which keeps number
 * and label in the same unit.
 */
#include "foundation/NumberText.h"
#include "foundation/UnitAbbreviations.h"
#include "foundation/UnitsSettings.h"

namespace orlend::utils
{

namespace
{

// Square and cubic inches per unit of the decimal format.
double AreaDivisor(int unit)
{
    // Inches need no conversion and take the default of 1. The value is divided by these factors,
    // so 288 square inches in feet give 288 / 144 = 2.
    switch (unit)
    {
    case kFeet:
        return 144.0;
    case kMillimeters:
        return 0.0015500031000062;
    case kCentimeters:
        return 0.15500031000062;
    case kMeters:
        return 1550.0031000062002;
    default:
        return 1.0;
    }
}

double VolumeDivisor(int unit)
{
    switch (unit)
    {
    case kFeet:
        return 1728.0;
    case kMillimeters:
        return 6.102374409473229e-05;
    case kCentimeters:
        return 0.06102374409473229;
    case kMeters:
        return 61023.74409473229;
    default:
        return 1.0;
    }
}

// The divisor of an area or volume (perUnit gives the decimal one) with the size of a
// square or cubic foot, above which architectural values are shown in feet.
double Divisor(int format, int unit, double value, double foot, double (*perUnit)(int))
{
    switch (format)
    {
    case kDecimalFormat:
        return perUnit(unit);
    case kArchitecturalFormat:
        // An area of 143 stays in square inches, while 144 becomes 1 square foot. The sign counts
        // too: a negative value is below the limit and stays in inches. Abbreviation has to repeat
        // this test exactly.
        return value < foot ? 1.0 : foot;
    case kEngineeringFormat:
        return foot;
    default:
        return 1.0;
    }
}

// Null means that no abbreviation is known for the format or unit; Label then shows the
// superscript alone.
const orlend_ustring* Abbreviation(int format, int unit, double value, double foot)
{
    switch (format)
    {
    case kDecimalFormat:
        switch (unit)
        {
        case kInches:
            return &InchAbbreviation;
        case kFeet:
            return &FootAbbreviation;
        case kMillimeters:
            return &MillimeterAbbreviation;
        case kCentimeters:
            return &CentimeterAbbreviation;
        case kMeters:
            return &MeterAbbreviation;
        default:
            return nullptr;
        }
    case kArchitecturalFormat:
        return value < foot ? &InchAbbreviation : &FootAbbreviation;
    case kEngineeringFormat:
        return &FootAbbreviation;
    case kFractionalFormat:
        return &InchAbbreviation;
    default:
        return nullptr;
    }
}

orlend_ustring Label(const orlend_ustring* abbreviation, const char16_t* superscript)
{
    orlend_ustring label;
    label.Format(u"%s%s", abbreviation != nullptr ? abbreviation->c_str() : u"", superscript);
    return label;
}

orlend_ustring Number(double value, int decimals)
{
    orlend_ustring text;
    text.Format("%.*f", decimals, value);
    // Only zeros after a decimal point may go; without this test "100" at 0 decimals would shrink
    // to "1". With three decimals, "2.500" becomes "2.5" and "3.000" loses its point as well and
    // becomes "3".
    if (FindChar(text, u'.') >= 0)
    {
        while (!text.empty() && text.back() == u'0')
        {
            text.pop_back();
        }
        if (!text.empty() && text.back() == u'.')
        {
            text.pop_back();
        }
    }
    // The conversion comes last because the trimming above looks for "." and not for the user's
    // separator.
    return ToUserNotation(text);
}

constexpr double kSquareFoot = 144.0;
constexpr double kCubicFoot = 1728.0;

} // namespace

orlend_ustring UnitsSettings::FormatArea(double area, bool withLabel) const
{
    orlend_ustring text =
        Number(area / Divisor(m_lengthFormat, m_lengthUnit, area, kSquareFoot, AreaDivisor),
               m_lengthPrecision);
    // The label gets the original area, not the divided number, since the limit for feet is in
    // square inches. Passing the converted value would label 288 square inches, shown as 2, with
    // inches in the architectural format.
    return withLabel ? text + u" " + GetAreaUnitLabel(area) : text;
}

orlend_ustring UnitsSettings::FormatVolume(double volume, bool withLabel) const
{
    orlend_ustring text =
        Number(volume / Divisor(m_lengthFormat, m_lengthUnit, volume, kCubicFoot, VolumeDivisor),
               m_lengthPrecision);
    return withLabel ? text + u" " + GetVolumeUnitLabel(volume) : text;
}

orlend_ustring UnitsSettings::GetAreaUnitLabel(double area) const
{
    return Label(Abbreviation(m_lengthFormat, m_lengthUnit, area, kSquareFoot), u"\u00B2");
}

orlend_ustring UnitsSettings::GetVolumeUnitLabel(double volume) const
{
    // The same rule with the cubic foot as the limit: from 1728 cubic inches on, architectural
    // volumes are labelled in feet.
    return Label(Abbreviation(m_lengthFormat, m_lengthUnit, volume, kCubicFoot), u"\u00B3");
}

} // namespace orlend::utils
