// Filters and whole-image colour adjustments of ImageRep.

#include "imageutils/ImageColorMath.h"
#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"
#include "imageutils/PixelBufferColor.h"

#include <cstring>

namespace orlend::imageutils
{

// Changes pixels in place, from one-pixel filters up to looks such as fading, a disabled look and
// alpha masks. ApplyFilter picks the pixel walk by pixel type, hands the filter one pixel at a
// time and returns the filter's own verdict. Fade and the two mask methods first convert to four
// bytes per pixel and stop if that fails. Pixels lie in memory as blue, green, red and, with four
// bytes, alpha. BlendPixelOverColorref touches no image: it mixes one pixel with a packed colour
// whose red is the lowest byte.
bool ImageRep::ApplyFilter(Filter& filter)
{
    int width = GetWidth();
    int height = GetHeight();
    switch (GetPixelType())
    {
    case kPixelRGBA:
    {
        PixelRGBA cursor;
        for (int y = 0; y < height; ++y)
        {
            // The result is dropped because the cursor itself tells: a null position means there
            // is no row to walk.
            static_cast<void>(AttachRow(y, &cursor));
            if (cursor.GetCurrent() == nullptr)
            {
                break;
            }
            for (int x = 0; x < width; ++x)
            {
                filter.ApplyRGBA(cursor);
                cursor.Next();
            }
        }
        break;
    }
    case kPixelGray:
    {
        // Validity is part of the loop condition, so no row pointer is used on an image without
        // pixels.
        for (int y = 0; y < height && IsValid(); ++y)
        {
            uint8_t* row = GetRowPointer(y);
            for (int x = 0; x < width; ++x)
            {
                filter.ApplyGray(row + x);
            }
        }
        break;
    }
    case kPixelRGB:
    {
        PixelRGB cursor;
        for (int y = 0; y < height; ++y)
        {
            static_cast<void>(AttachRow(y, &cursor));
            if (cursor.GetCurrent() == nullptr)
            {
                break;
            }
            for (int x = 0; x < width; ++x)
            {
                filter.ApplyRGB(cursor);
                cursor.Next();
            }
        }
        break;
    }
    }
    return filter.Succeeded();
}

bool ImageRep::ApplyBlendIntoBackground(const CColor& background)
{
    BlendIntoBackground filter(background);
    return ApplyFilter(filter);
}

bool ImageRep::AdjustHLS(double hueShift, double lightnessShift, double saturationShift,
                         bool relativeHue)
{
    // Three zero shifts succeed at once, before the pixels are looked at, whatever relativeHue
    // says.
    if (hueShift == 0.0 && lightnessShift == 0.0 && saturationShift == 0.0)
    {
        return true;
    }
    return AdjustPixelBufferHLS(GetPixels(), GetWidth(), GetHeight(), GetBytesPerPixel() * 8,
                                GetRowStride(), hueShift, lightnessShift, saturationShift,
                                relativeHue);
}

void ImageRep::Fade(double amount)
{
    // A zero amount returns before the conversion, so the pixel format stays as it was too.
    if (!IsValid() || amount == 0.0)
    {
        return;
    }
    // A failed conversion leaves the image as it was: no fade over its old pixels.
    if (!ConvertToRGBA())
    {
        return;
    }
    // The amount is meant to lie in 0..1; it is cut, not rounded, so 0.5 gives 127.
    FadeDiagonal(*this, static_cast<uint8_t>(static_cast<int>(amount * 255.0)));
}

void ImageRep::FadeDiagonal(ImageRep& target, uint8_t amount)
{
    if (target.GetBytesPerPixel() != 4 || !target.IsValid())
    {
        return;
    }
    float f = amount / 255.0f;
    int width = target.GetWidth();
    int height = target.GetHeight();
    // With 200 x 100 pixels the aspect is 2: row 0 starts at 200 and fades nothing, row 50 starts
    // at 100, row 99 at 2.
    double aspect = static_cast<double>(width) / height;
    for (int i = 0; i < height; ++i)
    {
        // The faded part of row i starts further left the lower the row: a triangle in the
        // lower right corner.
        int start = static_cast<int>((height - i) * aspect);
        if (start < 0)
        {
            start = 0;
        }
        uint8_t* row = target.GetRowPointer(i);
        for (int x = start; x < width; ++x)
        {
            uint8_t* pixel = row + static_cast<ptrdiff_t>(x) * 4;
            // Only the colour bytes move towards white; alpha stays. With amount 127, a byte of
            // 100 becomes 177.
            for (int k = 0; k < 3; ++k)
            {
                float c = pixel[k];
                pixel[k] = static_cast<uint8_t>(c + (255.0f - c) * f);
            }
        }
    }
}

void ImageRep::MakeDisabledLook(const CColor& background)
{
    int bytes = GetBytesPerPixel();
    // A background whose packed value is 0 leaves the image unchanged, as does a pixel size other
    // than 3 or 4 bytes.
    if (!IsValid() || background.GetPacked() == 0 || (bytes != 3 && bytes != 4))
    {
        return;
    }
    float backgroundRed = ByteToUnit(background.GetRed());
    size_t count = static_cast<size_t>(GetWidth()) * GetHeight();
    uint8_t* pixel = GetPixels();
    for (size_t i = 0; i < count; ++i, pixel += bytes)
    {
        // A fully transparent pixel takes the background with its alpha, while the other pixels
        // end up opaque.
        if (bytes == 4 && pixel[3] == 0)
        {
            pixel[0] = background.GetBlue();
            pixel[1] = background.GetGreen();
            pixel[2] = background.GetRed();
            pixel[3] = background.GetAlpha();
            continue;
        }
        auto grey = static_cast<uint8_t>(
            static_cast<int>(pixel[0] * 0.072169 + pixel[2] * 0.212671 + pixel[1] * 0.71516));
        // Squeezes the grey into the upper half of the range: 0 becomes 128, 100 becomes 178 and
        // 255 stays 255.
        auto value = static_cast<uint8_t>(static_cast<int>(grey * 0.5 + 128.0));
        // The output is opaque, so the background that showed through must be mixed in now. One
        // grey is written to the three channels, hence one background channel, red, is enough.
        if (bytes == 4 && pixel[3] != 255)
        {
            float v = value / 255.0f;
            float uncovered = 1.0f - pixel[3] / 255.0f;
            value = UnitToByte(v + (backgroundRed - v) * uncovered);
        }
        pixel[0] = pixel[1] = pixel[2] = value;
        if (bytes == 4)
        {
            pixel[3] = 255;
        }
    }
}

bool ImageRep::MakeAlphaMask()
{
    if (!IsValid() || !ConvertToRGBA())
    {
        return false;
    }
    for (int y = 0; y < GetHeight(); ++y)
    {
        uint8_t* pixel = GetRowPointer(y);
        for (int x = 0; x < GetWidth(); ++x, pixel += 4)
        {
            // Alpha 255 turns black, 0 turns white and 64 becomes 191; the old colours are lost.
            uint8_t inverse = 255 - pixel[3];
            pixel[0] = pixel[1] = pixel[2] = inverse;
            pixel[3] = 255;
        }
    }
    return true;
}

bool ImageRep::MakeWhiteWithDarknessAlpha()
{
    if (!IsValid() || !ConvertToRGBA())
    {
        return false;
    }
    for (int y = 0; y < GetHeight(); ++y)
    {
        uint8_t* pixel = GetRowPointer(y);
        for (int x = 0; x < GetWidth(); ++x, pixel += 4)
        {
            // The mean must be taken before the colours are overwritten. Bytes 30, 60 and 90
            // average 60 and give alpha 195; the old alpha has no influence.
            int mean = (pixel[0] + pixel[1] + pixel[2]) / 3;
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<uint8_t>(255 - mean);
        }
    }
    return true;
}

uint32_t BlendPixelOverColorref(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                uint32_t background)
{
    // The two end values skip the arithmetic and so return exact colours.
    if (alpha == 0)
    {
        return background;
    }
    if (alpha == 255)
    {
        return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
    }
    // Single precision, so composited interface images keep their exact bytes.
    float t = 1.0f - alpha / 255.0f;
    // The cast to a byte keeps only the lowest channel of back, so callers shift the wanted one
    // down first. Channel 200 with alpha 128 over 100 gives 150.
    auto mix = [t](uint8_t channel, uint32_t back)
    {
        float c = channel / 255.0f;
        float b = static_cast<uint8_t>(back) / 255.0f;
        return uint32_t(UnitToByte(c + (b - c) * t));
    };
    return mix(red, background) | (mix(green, background >> 8) << 8) |
           (mix(blue, background >> 16) << 16);
}

} // namespace orlend::imageutils
