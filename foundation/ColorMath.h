#pragma once

// Byte/fraction conversions and the hue-lightness-saturation and hue-saturation-value
// conversions of colours.
//
// Fractions become bytes by clamping to 0..1, multiplying by 255 and truncating; bytes
// become fractions rounded to single precision, so every byte survives the round trip.
// Hues are in degrees, -1 for a colour without hue; the other values in 0..1. Every
// comparison goes through kNumberTolerance.

#include <cstdint>

namespace orlend::utils
{

// v at or below 0 gives 0, at or above 1 gives 255, otherwise v times 255 truncated toward
// zero (0.5 gives 127).
uint8_t UnitToByte(double v);
// b / 255 rounded to single precision.
float ByteToUnit(uint8_t b);

void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& lightness,
              double& saturation);
void HlsToRgb(double hue, double lightness, double saturation, uint8_t& red, uint8_t& green,
              uint8_t& blue);
void RgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation,
              double& value);
// A hue of 360 counts as 0; a hue of 360 + tolerance or more, or of -60 or less, gives the
// grey of the value.
void HsvToRgb(double hue, double saturation, double value, uint8_t& red, uint8_t& green,
              uint8_t& blue);

} // namespace orlend::utils
