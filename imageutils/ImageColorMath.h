#pragma once

// Number and colour-space helpers shared by the image code: byte/fraction conversions, the
// tolerant comparisons of plain numbers and the hue-lightness-saturation and
// hue-saturation-value conversions. They keep the program-wide rules (fractions become bytes
// by clamping and truncating, comparisons go through a tolerance of 0.001) so that images and
// colours elsewhere agree to the byte.

#include <cstdint>

namespace orlend::imageutils
{

// Tolerance of every comparison of plain numbers in the colour code.
inline constexpr double kNumberTolerance = 0.001;

// v at or below 0 gives 0, at or above 1 gives 255, otherwise v times 255 truncated.
uint8_t UnitToByte(double v);
// b / 255 rounded to single precision.
float ByteToUnit(uint8_t b);

bool IsNearlyEqual(double a, double b);
bool IsNearlyLess(double a, double b);
bool IsNearlyGreater(double a, double b);
// Low when value < low, else high when value > high, else value.
double Clamp(double value, double low, double high);

// Hue in degrees (-1 for an achromatic colour), lightness and saturation in 0..1.
void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& lightness,
              double& saturation);
void HlsToRgb(double hue, double lightness, double saturation, uint8_t& red, uint8_t& green,
              uint8_t& blue);
// Hue in degrees (-1 when the saturation is 0), saturation and value in 0..1.
void RgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation,
              double& value);

} // namespace orlend::imageutils
