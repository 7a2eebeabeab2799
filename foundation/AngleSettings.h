#pragma once

// Angle texts: angles are radians in the model and degrees on the screen, with a number of
// decimal places of their own ("AnglePrecision" of the model's units options), and "~" in
// front of a value that the shown text rounds. Typed angles are degrees, or a slope written
// rise:run.

#include "foundation/orlend_ustring.h"

namespace orlend::utils
{

class IUnitsOptions;

class AngleSettings
{
public:
    AngleSettings() = default;
    explicit AngleSettings(int anglePrecision) : m_anglePrecision(anglePrecision) {}

    int GetAnglePrecision() const { return m_anglePrecision; }
    void SetAnglePrecision(int precision) { m_anglePrecision = precision; }

    // The angle in radians, shown in degrees.
    orlend_ustring FormatAngle(double radians) const;
    // A value already in degrees (two names of one operation).
    orlend_ustring FormatDegrees(double degrees) const;
    orlend_ustring FormatValue(double degrees) const { return FormatDegrees(degrees); }
    double RoundAngle(double value) const;

private:
    int m_anglePrecision = 1;
};

// Precision 1 for null, else the provider's angle precision.
AngleSettings AngleSettingsFromOptions(const IUnitsOptions* options);

// Degrees in the user's notation (after an optional "~") into radians; a text with ":"
// after its first character is a slope. False when the text holds no number.
[[nodiscard]] bool ParseAngle(const orlend_ustring& text, double& radians);
// "rise:run" into atan2(rise, run); both read in the user's notation, a part without a
// number counting as 0. False unless ":" stands after the first character.
[[nodiscard]] bool ParseSlopeAngle(const orlend_ustring& text, double& radians);

// The value rounded to the decimals (halves away from zero) with "%.*f", or as a whole
// number for 0 decimals; "~ " in front when that rounds it by more than 1e-7; every "."
// becomes the user's decimal separator.
orlend_ustring FormatDecimal(double value, int decimals);
// The value rounded to the decimals, halves away from zero.
double RoundToDecimals(double value, int decimals);

} // namespace orlend::utils
