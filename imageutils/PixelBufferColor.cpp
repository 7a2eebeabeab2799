/*
 * Shifts or replaces the colours of a raw pixel buffer in place. ComputeHlsShift turns a pair of
 * colours into three shifts, which AdjustPixelBufferHLS can apply to a picture. That function and
 * RecolorPixelBuffer hand ForEachPixel a small function for one pixel, so the depth check and row
 * stepping stand in one place.
 */
#include "imageutils/PixelBufferColor.h"

#include "imageutils/ImageColorMath.h"

#include <cmath>
#include <cstddef>

namespace orlend::imageutils
{

bool ComputeHlsShift(double& hueShift, double& lightnessShift, double& saturationShift,
                     const CColor& source, const CColor& target, bool relativeHue)
{
    double hs = 0.0;
    double ls = 0.0;
    double ss = 0.0;
    double ht = 0.0;
    double lt = 0.0;
    double st = 0.0;
    source.GetHLS(hs, ls, ss);
    target.GetHLS(ht, lt, st);
    bool sourceGrey = source.IsGray();
    bool targetGrey = target.IsGray();
    lightnessShift = lt - ls;
    // A shift of -1 takes any saturation to 0 once AdjustPixelBufferHLS has clamped the sum, so
    // the picture turns grey as the target is.
    if (targetGrey)
    {
        hueShift = 0.0;
        saturationShift = sourceGrey ? 0.0 : -1.0;
    }
    else if (sourceGrey)
    {
        hueShift = ht;
        saturationShift = st;
    }
    else
    {
        saturationShift = st - ss;
        // From hue 350 to hue 10 the relative shift is -340; a pixel at 20 then goes to -320,
        // which AdjustPixelBufferHLS wraps to 40.
        hueShift = relativeHue ? ht - hs : ht;
    }
    return sourceGrey || targetGrey;
}

namespace
{

ptrdiff_t RowBytes(int width, int bitsPerPixel, int stride)
{
    // A negative stride is kept as it is, and the rows then run towards lower addresses from
    // pixels.
    return stride != 0 ? stride : static_cast<ptrdiff_t>(width) * bitsPerPixel / 8;
}

// Calls change(pixel) for every pixel of a 24- or 32-bit buffer, blue first in memory; rows
// advance by the stride (0: rows of width times the pixel size). Other depths give false and
// change nothing.
template <typename Change>
bool ForEachPixel(uint8_t* pixels, int width, int height, int bitsPerPixel, int stride,
                  Change change)
{
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
    {
        return false;
    }
    // An empty buffer counts as done, but a wrong depth has been refused above even then.
    if (height <= 0 || pixels == nullptr)
    {
        return true;
    }
    const int step = bitsPerPixel / 8;
    const ptrdiff_t rowBytes = RowBytes(width, bitsPerPixel, stride);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* pixel = pixels + rowBytes * y;
        for (int x = 0; x < width; ++x, pixel += step)
        {
            change(pixel);
        }
    }
    return true;
}

} // namespace

bool AdjustPixelBufferHLS(uint8_t* pixels, int width, int height, int bitsPerPixel, int stride,
                          double hueShift, double lightnessShift, double saturationShift,
                          bool relativeHue)
{
    auto shift = [&](uint8_t* pixel)
    {
        double hue = 0.0;
        double lightness = 0.0;
        double saturation = 0.0;
        RgbToHls(pixel[2], pixel[1], pixel[0], hue, lightness, saturation);
        hue = relativeHue ? hue + hueShift : hueShift;
        if (std::fabs(hue) > 3600.0)
        {
            // Bounds the loops below for shifts far outside a turn.
            hue = std::fmod(hue, 360.0);
        }
        while (IsNearlyLess(hue, 0.0))
        {
            hue += 360.0;
        }
        while (IsNearlyGreater(hue, 360.0))
        {
            hue -= 360.0;
        }
        saturation = Clamp(saturation + saturationShift, 0.0, 1.0);
        // A lightness of 0 is black whatever the hue; the floor of 0.01 keeps the result above
        // that.
        lightness = Clamp(lightness + lightnessShift, 0.01, 1.0);
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        // Without saturation the hue has no effect, so the grey comes straight from the lightness.
        if (IsNearlyEqual(saturation, 0.0))
        {
            red = green = blue = UnitToByte(lightness);
        }
        else
        {
            HlsToRgb(hue, lightness, saturation, red, green, blue);
        }
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    };
    return ForEachPixel(pixels, width, height, bitsPerPixel, stride, shift);
}

bool RecolorPixelBuffer(uint8_t* pixels, int width, int height, int bitsPerPixel, int stride,
                        const CColor& key, const CColor& match, const CColor& other)
{
    auto recolor = [&](uint8_t* pixel)
    {
        // Compared before the pixel is written, since the buffer is changed in place; a fourth
        // byte takes no part.
        bool isKey =
            pixel[2] == key.GetRed() && pixel[1] == key.GetGreen() && pixel[0] == key.GetBlue();
        const CColor& color = isKey ? match : other;
        pixel[0] = color.GetBlue();
        pixel[1] = color.GetGreen();
        pixel[2] = color.GetRed();
    };
    return ForEachPixel(pixels, width, height, bitsPerPixel, stride, recolor);
}

} // namespace orlend::imageutils
