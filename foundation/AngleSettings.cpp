#include "foundation/AngleSettings.h"

#include "foundation/IUnitsOptions.h"
#include "foundation/LocaleNumbers.h"
#include "foundation/NumberText.h"

#include <cmath>
#include <cstdint>

namespace orlend::utils
{

namespace
{

constexpr double kDegreesPerRadian = 57.29577951308232;
// The factor typed degrees are read with (slightly below pi / 180 in its last digits).
constexpr double kRadiansPerDegree = 0.0174532925199433;
// Rounding by more than this marks the text with "~".
constexpr double kInexactThreshold = 0.0000001;

// The integer part as a 32-bit integer takes it; beyond that range the double's own
// integer part stands in, so huge values keep a defined result.
double IntegerPart(double value)
{
    if (value > -2147483648.0 && value < 2147483648.0)
    {
        return static_cast<int32_t>(value);
    }
    return std::trunc(value);
}

} // namespace

orlend_ustring AngleSettings::FormatAngle(double radians) const
{
    return FormatDecimal(radians * kDegreesPerRadian, m_anglePrecision);
}

orlend_ustring AngleSettings::FormatDegrees(double degrees) const
{
    return FormatDecimal(degrees, m_anglePrecision);
}

double AngleSettings::RoundAngle(double value) const
{
    return RoundToDecimals(value, m_anglePrecision);
}

AngleSettings AngleSettingsFromOptions(const IUnitsOptions* options)
{
    return options != nullptr ? AngleSettings(options->GetAnglePrecision()) : AngleSettings();
}

bool ParseAngle(const orlend_ustring& text, double& radians)
{
    orlend_ustring rest = (!text.empty() && text[0] == u'~') ? text.Mid(1) : text;
    if (FindChar(rest, u':') >= 1)
    {
        return ParseSlopeAngle(rest, radians);
    }
    double degrees = 0.0;
    if (!ParseLocaleDouble(rest, degrees))
    {
        return false;
    }
    radians = degrees * kRadiansPerDegree;
    return true;
}

bool ParseSlopeAngle(const orlend_ustring& text, double& radians)
{
    int32_t colon = FindChar(text, u':');
    if (colon < 1)
    {
        return false;
    }
    // Both parts in the user's notation, so that 1,5:2,5 means what it says where "," is
    // the decimal separator.
    double rise = ToLocaleDouble(text.Left(colon));
    double run = ToLocaleDouble(text.Mid(colon + 1));
    radians = std::atan2(rise, run);
    return true;
}

double RoundToDecimals(double value, int decimals)
{
    const double sign = value < 0.0 ? -1.0 : 1.0;
    const double magnitude = std::fabs(value);
    if (decimals > 0)
    {
        const double factor = std::pow(10.0, decimals);
        return sign * IntegerPart(factor * (magnitude + 0.5 / factor)) / factor;
    }
    return sign * IntegerPart(magnitude + 0.5);
}

orlend_ustring FormatDecimal(double value, int decimals)
{
    const double rounded = RoundToDecimals(value, decimals);
    const bool inexact = std::fabs(value - rounded) > kInexactThreshold;
    orlend_ustring text;
    if (decimals > 0)
    {
        text.Format("%.*f", decimals, rounded);
    }
    else if (rounded > -2147483648.0 && rounded < 2147483648.0)
    {
        text.Format("%d", static_cast<int>(rounded));
    }
    else
    {
        text.Format("%.0f", rounded);
    }
    if (inexact)
    {
        text = u"~ " + text;
    }
    return ToUserNotation(text);
}

} // namespace orlend::utils
