#pragma once

// Colour shifting of raw pixel buffers: rows of 24- or 32-bit pixels stored blue, green, red
// (then a fourth byte that is left alone). A stride of 0 means rows of width times bits per
// pixel / 8 bytes.

#include "imageutils/ImageColor.h"

#include <cstdint>

namespace orlend::imageutils
{

// The hue (degrees), lightness and saturation shift that turns the source colour into the
// target; absolute hue and saturation when the source is grey. True when either is grey.
bool ComputeHlsShift(double& hueShift, double& lightnessShift, double& saturationShift,
                     const CColor& source, const CColor& target, bool relativeHue);

// Sets (or with relativeHue, shifts) the hue and shifts lightness and saturation of every
// pixel. False, nothing changed, unless bitsPerPixel is 24 or 32.
[[nodiscard]] bool AdjustPixelBufferHLS(uint8_t* pixels, int width, int height, int bitsPerPixel,
                                        int stride, double hueShift, double lightnessShift,
                                        double saturationShift, bool relativeHue);

// Pixels whose red, green and blue equal the key colour's take the match colour, all others
// the other colour. False, nothing changed, unless bitsPerPixel is 24 or 32.
[[nodiscard]] bool RecolorPixelBuffer(uint8_t* pixels, int width, int height, int bitsPerPixel,
                                      int stride, const CColor& key, const CColor& match,
                                      const CColor& other);

} // namespace orlend::imageutils
