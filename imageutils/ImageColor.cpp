/*
 * Converts a colour to HLS or HSV and composites it over a background, using the byte and unit
 * helpers of the colour math.
 */
#include "imageutils/ImageColor.h"

#include "imageutils/ImageColorMath.h"

namespace orlend::imageutils
{

bool CColor::GetHLS(double& hue, double& lightness, double& saturation) const
{
    // A packed value of zero counts as no colour, and the outputs keep whatever the caller had in
    // them.
    if (GetPacked() == 0)
    {
        return false;
    }
    RgbToHls(m_red, m_green, m_blue, hue, lightness, saturation);
    return true;
}

bool CColor::GetHSV(double& hue, double& saturation, double& value) const
{
    if (GetPacked() == 0)
    {
        return false;
    }
    RgbToHsv(m_red, m_green, m_blue, hue, saturation, value);
    return true;
}

void CColor::ComposeOver(const CColor& background)
{
    if (m_alpha == 0)
    {
        *this = background;
        return;
    }
    if (m_alpha == 255)
    {
        return;
    }
    // Each channel moves from this colour toward the background by the uncovered share.
    double a = ByteToUnit(m_alpha);
    double t = 1.0 - a;
    // UnitToByte truncates, so black at alpha 51 over opaque white gives 203 per channel, just
    // under 0.8 of 255, and alpha 214.
    auto mix = [t](double x, double y) { return UnitToByte(x + (y - x) * t); };
    uint8_t red = mix(ByteToUnit(m_red), ByteToUnit(background.m_red));
    uint8_t green = mix(ByteToUnit(m_green), ByteToUnit(background.m_green));
    uint8_t blue = mix(ByteToUnit(m_blue), ByteToUnit(background.m_blue));
    uint8_t alpha = mix(a, ByteToUnit(background.m_alpha));
    SetRGBA(red, green, blue, alpha);
}

} // namespace orlend::imageutils
