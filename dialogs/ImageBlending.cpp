/*
 * Changes pixels in place, one row at a time through GetRowPointer, with the channels in blue,
 * green, red order. Each operation makes its checks before it writes the first pixel. The greyed
 * blend and the overlay share Blend, which rounds to nearest, while the wash truncates and is the
 * only operation that may change the pixel format.
 */
#include "dialogs/ImageBlending.h"

#include "imageutils/ImageRep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using orlend::imageutils::ImageRep;

namespace
{

bool IsColourImage(const ImageRep& image)
{
    return image.IsValid() && (image.GetBytesPerPixel() == 3 || image.GetBytesPerPixel() == 4);
}

// Mixes one channel. Adding 0.5 before the cast rounds to nearest, and the clamp keeps the value
// in a byte's range, outside which the cast would be undefined. 200 at alpha 0.5 over 101 gives
// 150.5, stored as 151.
uint8_t Blend(double source, double alpha, double background)
{
    const double value = source * alpha + background * (1.0 - alpha);
    return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

} // namespace

bool ApplyGreyedBlend(ImageRep& image, const orlend::utils::CColor& colour)
{
    if (!IsColourImage(image))
    {
        return false;
    }
    const int bytes = image.GetBytesPerPixel();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* pixel = image.GetRowPointer(y);
        for (int x = 0; x < image.GetWidth(); ++x, pixel += bytes)
        {
            // Blue, green, red (alpha) in memory.
            const double luminance = 0.212671 * pixel[2] + 0.71516 * pixel[1] + 0.072169 * pixel[0];
            // Maps luminance 0 to 255 onto 128 to 255.5, so black becomes middle grey and contrast
            // is halved; the clamp in Blend absorbs the excess at white.
            const double grey = luminance / 2.0 + 128.0;
            const double alpha = bytes == 4 ? pixel[3] / 255.0 : 1.0;
            pixel[0] = Blend(grey, alpha, colour.GetBlue());
            pixel[1] = Blend(grey, alpha, colour.GetGreen());
            pixel[2] = Blend(grey, alpha, colour.GetRed());
            if (bytes == 4)
            {
                // The background is already mixed in, so keeping the old alpha would blend the
                // pixel a second time when it is drawn.
                pixel[3] = 255;
            }
        }
    }
    return true;
}

bool ApplyTransparencyWash(ImageRep& image, double value)
{
    if (!image.IsValid())
    {
        return false;
    }
    if (value == 0.0)
    {
        // Leaves before the conversion, so an image without alpha keeps its format.
        return true;
    }
    if (!image.IsRGBA() && !image.ConvertToRGBA())
    {
        return false;
    }
    // 0.5 gives 127.5, cut to 127, a factor of about 0.498. A negative value becomes 0: the image
    // still turns RGBA but no colour moves.
    const int scaled = static_cast<int>(std::clamp(std::trunc(value * 255.0), 0.0, 255.0));
    const double factor = scaled / 255.0;
    const int64_t width = image.GetWidth();
    const int64_t height = image.GetHeight();
    for (int64_t i = 0; i < height; ++i)
    {
        uint8_t* pixels = image.GetRowPointer(static_cast<int>(i));
        // The washed part grows downward. In a 4 by 4 image row 0 starts at column 4 and stays
        // untouched, row 1 starts at 3 and row 3 at 1.
        const int64_t first = (height - i) * width / height;
        for (int64_t x = first; x < width; ++x)
        {
            uint8_t* pixel = pixels + x * 4;
            for (int channel = 0; channel < 3; ++channel)
            {
                const int c = pixel[channel];
                // With the factor 127/255 a channel of 100 gains 77 and becomes 177. The factor
                // never exceeds 1, so the sum stays within 255.
                pixel[channel] = static_cast<uint8_t>(c + static_cast<int>((255 - c) * factor));
            }
        }
    }
    return true;
}

bool OverlayImage(ImageRep& target, const ImageRep& image, int column, int row)
{
    // The sums are made in 64 bits, so a column or row near the int limit cannot wrap round and
    // pass as fitting.
    if (!IsColourImage(target) || !image.IsValid() || column < 0 || row < 0 ||
        static_cast<int64_t>(column) + image.GetWidth() > target.GetWidth() ||
        static_cast<int64_t>(row) + image.GetHeight() > target.GetHeight())
    {
        return false;
    }
    const int sourceBytes = image.GetBytesPerPixel();
    const int targetBytes = target.GetBytesPerPixel();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* source = image.GetRowPointer(y);
        uint8_t* destination =
            target.GetRowPointer(row + y) + static_cast<size_t>(column) * targetBytes;
        for (int x = 0; x < image.GetWidth();
             ++x, source += sourceBytes, destination += targetBytes)
        {
            // One-byte pixels are grey.
            const uint8_t blue = source[0];
            const uint8_t green = sourceBytes >= 3 ? source[1] : source[0];
            const uint8_t red = sourceBytes >= 3 ? source[2] : source[0];
            const double alpha = sourceBytes == 4 ? source[3] / 255.0 : 1.0;
            destination[0] = Blend(blue, alpha, destination[0]);
            destination[1] = Blend(green, alpha, destination[1]);
            destination[2] = Blend(red, alpha, destination[2]);
            if (targetBytes == 4)
            {
                // The two layers' coverage combined: alpha 0.5 over 0.5 gives 0.75, stored as 191.
                const double below = destination[3] / 255.0;
                destination[3] = static_cast<uint8_t>(
                    std::clamp((alpha + below * (1.0 - alpha)) * 255.0 + 0.5, 0.0, 255.0));
            }
        }
    }
    return true;
}
