/*
 * Converts colours between bytes and two hue-based models. The forward conversions turn the bytes
 * into float components with their extremes and share HueDegrees for the hue. On the way back, HLS
 * samples one piecewise-linear curve three times, 120 degrees apart, while HSV picks one of six
 * sectors. A hue of -1 marks a grey, and the backward functions test the saturation first, so for
 * greys the marker never enters the hue arithmetic.
 */
#include "foundation/ColorMath.h"

#include "foundation/NumberTolerance.h"

namespace orlend::utils
{

uint8_t UnitToByte(double v)
{
    if (v <= 0.0)
    {
        return 0;
    }
    if (v >= 1.0)
    {
        return 255;
    }
    // Truncated, not rounded: 0.999 gives 254.
    return static_cast<uint8_t>(v * 255.0);
}

float ByteToUnit(uint8_t b)
{
    return static_cast<float>(b / 255.0);
}

namespace
{

// Largest and smallest component, chosen with the tolerance so that nearly equal components
// keep the earlier one (red before green before blue).
void MaxMin(double r, double g, double b, double& max, double& min)
{
    max = IsNearlyGreater(g, r) ? g : r;
    if (IsNearlyGreater(b, max))
    {
        max = b;
    }
    min = IsNearlyLess(g, r) ? g : r;
    if (IsNearlyLess(b, min))
    {
        min = b;
    }
}

// Hue of the largest component in units of 60 degrees, before the wrap to 0..360.
double HueSector(double r, double g, double b, double max, double delta)
{
    // Each is the component's distance from the largest as a share of the spread: 0 for the
    // largest, 1 for the smallest. The callers return early for greys, so delta is not zero here.
    double rc = (max - r) / delta;
    double gc = (max - g) / delta;
    double bc = (max - b) / delta;
    // Red is tested first, in the order MaxMin prefers. Bytes 255, 255, 0 tie red and green; red
    // is taken, bc is 1 and gc is 0, so the sector is 1 and the hue 60.
    if (IsNearlyEqual(r, max))
    {
        return bc - gc;
    }
    if (IsNearlyEqual(g, max))
    {
        return 2.0 + rc - bc;
    }
    if (IsNearlyEqual(b, max))
    {
        return 4.0 + gc - rc;
    }
    return 0.0;
}

double HueDegrees(double r, double g, double b, double max, double delta)
{
    double hue = HueSector(r, g, b, max, delta) * 60.0;
    // Bytes 255, 0, 255 give sector -1, so -60 becomes 300. A hue below zero by less than the
    // tolerance is left as it is.
    if (hue <= -kNumberTolerance)
    {
        hue += 360.0;
    }
    return hue;
}

// The curve climbs from m1 to m2 over the first 60 degrees, stays at m2 until 180, falls back to
// m1 by 240 and stays there. The callers shift the hue by at most 120 degrees, so for hues of 0 to
// 360 one wrap is enough. Hue 0 asks for red at 120 (m2), green at 0 (m1) and blue at -120,
// wrapped to 240 (m1).
double HlsValue(double m1, double m2, double hue)
{
    if (IsNearlyGreater(hue, 360.0))
    {
        hue -= 360.0;
    }
    if (hue <= -kNumberTolerance)
    {
        hue += 360.0;
    }
    if (IsNearlyLess(hue, 60.0))
    {
        return m1 + (m2 - m1) * hue / 60.0;
    }
    if (IsNearlyLess(hue, 180.0))
    {
        return m2;
    }
    if (IsNearlyLess(hue, 240.0))
    {
        return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
    }
    return m1;
}

// The float components of three bytes with their largest and smallest. The components are
// kept as floats: they are single-precision values by definition.
struct Components
{
    Components(uint8_t red, uint8_t green, uint8_t blue)
        : r(ByteToUnit(red)), g(ByteToUnit(green)), b(ByteToUnit(blue))
    {
        MaxMin(r, g, b, max, min);
    }

    float r;
    float g;
    float b;
    double max = 0.0;
    double min = 0.0;
};

} // namespace

void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& lightness,
              double& saturation)
{
    const Components c(red, green, blue);
    const double max = c.max;
    const double min = c.min;
    lightness = (max + min) * 0.5;
    // Greys must leave here: delta would be zero in the hue division, and for black max + min
    // would be zero as well.
    if (IsNearlyEqual(max, min))
    {
        saturation = 0.0;
        hue = -1.0;
        return;
    }
    double delta = max - min;
    if (IsNearlyLessOrEqual(lightness, 0.5))
    {
        saturation = delta / (max + min);
    }
    else
    {
        // In the light half the spread is measured against the room left below white: bytes 255,
        // 128, 128 have lightness about 0.75 and still saturation 1.
        saturation = delta / (2.0 - max - min);
    }
    hue = HueDegrees(c.r, c.g, c.b, max, delta);
}

void HlsToRgb(double hue, double lightness, double saturation, uint8_t& red, uint8_t& green,
              uint8_t& blue)
{
    // m2 is the largest component to come out and m1 the smallest, with the lightness midway
    // between: lightness 0.5 and saturation 1 give 1 and 0.
    double m2 = IsNearlyLess(lightness, 0.5) ? lightness * (1.0 + saturation)
                                             : lightness + saturation - lightness * saturation;
    if (IsNearlyEqual(saturation, 0.0))
    {
        red = green = blue = UnitToByte(lightness);
        return;
    }
    double m1 = 2.0 * lightness - m2;
    red = UnitToByte(HlsValue(m1, m2, hue + 120.0));
    green = UnitToByte(HlsValue(m1, m2, hue));
    blue = UnitToByte(HlsValue(m1, m2, hue - 120.0));
}

void RgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation,
              double& value)
{
    const Components c(red, green, blue);
    const double max = c.max;
    value = max;
    const double min = c.min;
    double delta = max - min;
    // Black has no largest component to divide by, so its saturation is set to 0 and it leaves as
    // a grey.
    saturation = IsNearlyEqual(max, 0.0) ? 0.0 : delta / max;
    if (IsNearlyEqual(saturation, 0.0))
    {
        hue = -1.0;
        return;
    }
    hue = HueDegrees(c.r, c.g, c.b, max, delta);
}

void HsvToRgb(double hue, double saturation, double value, uint8_t& red, uint8_t& green,
              uint8_t& blue)
{
    if (IsNearlyEqual(saturation, 0.0))
    {
        red = green = blue = UnitToByte(value);
        return;
    }
    if (IsNearlyEqual(hue, 360.0))
    {
        hue = 0.0;
    }
    double h = hue / 60.0;
    // Truncation toward zero puts -60 < hue < 0 into sector 0; hues outside the six
    // sectors (and NaN) take the grey of the value without an out-of-range conversion.
    int i = (h > -1.0 && h < 6.0) ? static_cast<int>(h) : 6;
    // f is the position inside the sector, p the lowest component, q the falling and t the rising
    // one. Hue 90 at full saturation and value gives h 1.5, sector 1, f 0.5, p 0 and q 0.5, hence
    // bytes 127, 255, 0.
    double f = h - i;
    double p = value * (1.0 - saturation);
    double q = value * (1.0 - saturation * f);
    double t = value * (1.0 - saturation * (1.0 - f));
    // All three start at the largest component, and each sector lowers the two that are not the
    // largest.
    double r = value;
    double g = value;
    double b = value;
    switch (i)
    {
    case 0:
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        b = p;
        break;
    case 2:
        r = p;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        break;
    case 4:
        r = t;
        g = p;
        break;
    case 5:
        g = p;
        b = q;
        break;
    default:
        break; // out of range: the grey of the value
    }
    red = UnitToByte(r);
    green = UnitToByte(g);
    blue = UnitToByte(b);
}

} // namespace orlend::utils
