#pragma once

// How lengths (in inches) are shown to the user and read back from what the user types:
// the length format (decimal, architectural, engineering, fractional), the unit of the
// decimal format, the precision and three display flags. Areas and volumes follow the same
// settings.
//
// Numbers are written with "." and then every "." becomes the user's decimal separator;
// numbers are read in the user's notation. The inch mark is the double-quote character.
// Formatting never fails; parsing reports text outside the grammar by false.

#include "foundation/orlend_ustring.h"

namespace orlend::utils
{

class IUnitsOptions;

enum LengthFormat
{
    kDecimalFormat = 0,
    kArchitecturalFormat = 1, // feet and inches with fractions
    kEngineeringFormat = 2,   // decimal feet
    kFractionalFormat = 3,    // inches with fractions
};

enum LengthUnit
{
    kInches = 0,
    kFeet = 1,
    kMillimeters = 2,
    kCentimeters = 3,
    kMeters = 4,
};

// The length mark of a unit code: " ' mm cm m; the inch mark for any other code.
orlend_ustring GetUnitMark(int unit);
// Units per inch: 1, 1/12, 25.4, 2.54, 0.0254; 1 for any other code.
double GetUnitsPerInch(int unit);
// The smallest displayed change: decimal 1/10^p (display units), architectural and
// fractional 1/2^p inches, engineering 12/10^p inches; 1 at precision 0 (engineering 12);
// 0 for another format at a precision above 0.
double GetPrecisionStep(int format, int precision);
// The value rounded to a whole number of precision steps, halves up; unchanged when the
// step is 0.
double RoundToPrecision(double value, int format, int precision);

class UnitsSettings
{
public:
    UnitsSettings() = default;

    int GetLengthPrecision() const { return m_lengthPrecision; }
    void SetLengthPrecision(int precision) { m_lengthPrecision = precision; }
    int GetLengthFormat() const { return m_lengthFormat; }
    void SetLengthFormat(int format) { m_lengthFormat = format; }
    int GetLengthUnit() const { return m_lengthUnit; }
    void SetLengthUnit(int unit) { m_lengthUnit = unit; }
    bool GetSuppressUnitsDisplay() const { return m_suppressUnitsDisplay; }
    void SetSuppressUnitsDisplay(bool suppress) { m_suppressUnitsDisplay = suppress; }
    bool GetForceInchDisplay() const { return m_forceInchDisplay; }
    void SetForceInchDisplay(bool force) { m_forceInchDisplay = force; }
    bool GetForceFractionDisplay() const { return m_forceFractionDisplay; }
    void SetForceFractionDisplay(bool force) { m_forceFractionDisplay = force; }

    double GetPrecisionStep() const
    {
        return orlend::utils::GetPrecisionStep(m_lengthFormat, m_lengthPrecision);
    }
    // Inches for architectural, feet for engineering, else the length unit.
    int GetEffectiveUnit() const;

    // The text of a length in inches with this record's settings: "~ " in front when the
    // shown value is rounded by 0.001 or more, then "-" for a negative length, then the value.
    orlend_ustring FormatLength(double length) const;
    orlend_ustring FormatLength(double length, int format, int precision, int unit) const;
    // The inner formatter of one rounded, non-negative value (no sign, no "~").
    orlend_ustring FormatLengthValue(double value, int format, int precision, int unit) const;
    // FormatLength without the "~", without trailing decimal zeros and, unless keepUnit,
    // without the unit mark.
    orlend_ustring FormatLengthTrimmed(double length, int format, int precision, int unit,
                                       bool keepUnit) const;

    // Reads a length typed in this record's format (and unit, for the decimal format) into
    // inches: an optional "~" and "-", feet before a "'", then the inches or units (see
    // ParseLengthValue). The empty text is 0.
    [[nodiscard]] bool ParseLength(const orlend_ustring& text, double& length) const;
    [[nodiscard]] bool ParseLength(const orlend_ustring& text, double& length, int format,
                                   int unit) const;
    // ParseLengthValue with this record's format (and unit, for the decimal format).
    [[nodiscard]] bool ParseValue(const orlend_ustring& text, double& length) const;
    // Reads up to count lengths separated by the list separator into lengths; an empty piece
    // leaves its length untouched. Returns the number of pieces handled before the first
    // that is no length or the end of the text, plus one when the text ends with the list
    // separator.
    int ParseLengthList(const orlend_ustring& text, int count, double* lengths) const;

    // The area in square inches, or the volume in cubic inches, in the display unit with
    // LengthPrecision decimal places, trailing zeros dropped, optionally with " " and the
    // unit label.
    orlend_ustring FormatArea(double area, bool withLabel) const;
    orlend_ustring FormatVolume(double volume, bool withLabel) const;
    // The unit abbreviation followed by a superscript two (three).
    orlend_ustring GetAreaUnitLabel(double area) const;
    orlend_ustring GetVolumeUnitLabel(double volume) const;

private:
    int m_lengthPrecision = 4;
    int m_lengthFormat = kArchitecturalFormat;
    int m_lengthUnit = kInches;
    bool m_suppressUnitsDisplay = false;
    bool m_forceInchDisplay = false;
    // Not an option of the model: set only where a list of precisions is built.
    bool m_forceFractionDisplay = false;
};

// A record filled from a units option provider; the defaults for null.
UnitsSettings UnitsSettingsFromOptions(const IUnitsOptions* options);

// Reads one length value in a format and unit into inches. Engineering reads feet,
// architectural and fractional inches, decimal the given unit. The forms, each optionally
// followed by blanks and a unit mark ("cm", "mm", "m", the inch mark or "'", any case) that
// then sets the unit: a whole number ("-" allowed), a number with the decimal separator, a
// fraction "n/d", and a whole number, blanks and a fraction. Anything else fails, as do a
// zero denominator and a blank run that no fraction or unit follows.
[[nodiscard]] bool ParseLengthValue(const orlend_ustring& text, double& length, int format,
                                    int unit);

} // namespace orlend::utils
