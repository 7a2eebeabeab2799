/*
 * Turns channel bytes into numbers from 0 to 1 and back, compares numbers within a tolerance, and
 * converts RGB to HLS and HSV and HLS back to RGB. Both conversions from RGB share MaxMin for the
 * extremes and HueOf for the hue, which they scale to degrees. A grey has no hue and gets -1 with
 * saturation 0; HlsToRgb returns early on such a saturation, so that -1 does not enter its
 * arithmetic.
 */
#include "imageutils/ImageColorMath.h"

#include <cmath>

namespace orlend::imageutils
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
    return static_cast<uint8_t>(v * 255.0);
}

// The nearest float to b/255 is never below it, so UnitToByte gives the same byte back despite
// truncating: 51 becomes just over 0.2 and then 51 again.
float ByteToUnit(uint8_t b)
{
    return static_cast<float>(b / 255.0);
}

bool IsNearlyEqual(double a, double b)
{
    return std::fabs(a - b) < kNumberTolerance;
}

// A difference of exactly the tolerance counts as less, not as equal, so for finite numbers
// exactly one of equal, less and greater holds.
bool IsNearlyLess(double a, double b)
{
    return a - b <= -kNumberTolerance;
}

bool IsNearlyGreater(double a, double b)
{
    return a - b >= kNumberTolerance;
}

double Clamp(double value, double low, double high)
{
    if (value < low)
    {
        return low;
    }
    if (value > high)
    {
        return high;
    }
    return value;
}

namespace
{

// Largest and smallest component, chosen with the tolerance so that nearly equal components
// keep the earlier one (red before green before blue).
void MaxMin(double r, double g, double b, double& max, double& min)
{
    max = (g - r >= kNumberTolerance) ? g : r;
    if (b - max >= kNumberTolerance)
    {
        max = b;
    }
    min = (g - r <= -kNumberTolerance) ? g : r;
    if (b - min <= -kNumberTolerance)
    {
        min = b;
    }
}

// Hue sector of the largest component, in units of 60 degrees.
double HueOf(double r, double g, double b, double max, double delta)
{
    double rc = (max - r) / delta;
    double gc = (max - g) / delta;
    double bc = (max - b) / delta;
    if (std::fabs(r - max) < kNumberTolerance)
    {
        return bc - gc;
    }
    if (std::fabs(g - max) < kNumberTolerance)
    {
        return 2.0 + rc - bc;
    }
    if (std::fabs(b - max) < kNumberTolerance)
    {
        return 4.0 + gc - rc;
    }
    return 0.0;
}

double HlsValue(double m1, double m2, double hue)
{
    // One turn is added or taken off at most, which is enough for the hue plus or minus 120 that
    // HlsToRgb passes when its hue lies in 0 to 360.
    if (hue - 360.0 >= kNumberTolerance)
    {
        hue -= 360.0;
    }
    if (hue <= -kNumberTolerance)
    {
        hue += 360.0;
    }
    if (hue - 60.0 <= -kNumberTolerance)
    {
        return m1 + (m2 - m1) * hue / 60.0;
    }
    if (hue - 180.0 <= -kNumberTolerance)
    {
        return m2;
    }
    if (hue - 240.0 <= -kNumberTolerance)
    {
        return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
    }
    return m1;
}

} // namespace

void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& lightness,
              double& saturation)
{
    double r = ByteToUnit(red);
    double g = ByteToUnit(green);
    double b = ByteToUnit(blue);
    double max = 0.0;
    double min = 0.0;
    MaxMin(r, g, b, max, min);
    lightness = (max + min) * 0.5;
    // This return also keeps white from dividing zero by zero below, where 2 - max - min would be
    // 0.
    if (std::fabs(max - min) < kNumberTolerance)
    {
        saturation = 0.0;
        hue = -1.0;
        return;
    }
    double delta = max - min;
    if (lightness - 0.5 <= -kNumberTolerance || std::fabs(lightness - 0.5) < kNumberTolerance)
    {
        saturation = delta / (max + min);
    }
    else
    {
        saturation = delta / (2.0 - max - min);
    }
    hue = HueOf(r, g, b, max, delta) * 60.0;
    // Magenta shows the wrap: red is kept as the largest on the tie with blue, HueOf gives 0 - 1 =
    // -1, and -60 degrees becomes 300.
    if (hue <= -kNumberTolerance)
    {
        hue += 360.0;
    }
}

void HlsToRgb(double hue, double lightness, double saturation, uint8_t& red, uint8_t& green,
              uint8_t& blue)
{
    double m2 = (lightness - 0.5 <= -kNumberTolerance)
                    ? lightness * (1.0 + saturation)
                    : lightness + saturation - lightness * saturation;
    if (std::fabs(saturation) < kNumberTolerance)
    {
        red = green = blue = UnitToByte(lightness);
        return;
    }
    // Hue 120, lightness 0.5 and saturation 1 give m2 = 1 and m1 = 0; the three lookups at 240,
    // 120 and 0 degrees then yield 0, 255, 0.
    double m1 = 2.0 * lightness - m2;
    red = UnitToByte(HlsValue(m1, m2, hue + 120.0));
    green = UnitToByte(HlsValue(m1, m2, hue));
    blue = UnitToByte(HlsValue(m1, m2, hue - 120.0));
}

void RgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation,
              double& value)
{
    double r = ByteToUnit(red);
    double g = ByteToUnit(green);
    double b = ByteToUnit(blue);
    double max = 0.0;
    double min = 0.0;
    MaxMin(r, g, b, max, min);
    value = max;
    double delta = max - min;
    // Black has no largest component to divide by, so its saturation is set to 0 and it leaves as
    // a grey.
    saturation = (std::fabs(max) < kNumberTolerance) ? 0.0 : delta / max;
    if (std::fabs(saturation) < kNumberTolerance)
    {
        hue = -1.0;
        return;
    }
    hue = HueOf(r, g, b, max, delta) * 60.0;
    if (hue <= -kNumberTolerance)
    {
        hue += 360.0;
    }
}

} // namespace orlend::imageutils
