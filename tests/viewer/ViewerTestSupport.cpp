/*
 * Gives the viewer tests pixels they can predict and read back. MakeImage fills a four-byte image
 * through SetPixel, and GetPixel reads the same blue, green, red, alpha order. MakeCanvas and
 * ColourAt serve wx images, and DistinctColoursHook derives system colours from their index.
 */
#include "tests/viewer/ViewerTestSupport.h"

#include <cstdio>

namespace viewertest
{

using orlend::bmputils::CWinBmp;
using orlend::imageutils::ImageRep;

void MakeImage(CWinBmp& image, int width, int height, Rgba colour)
{
    if (!image.Create(width, height, ImageRep::kPixelRGBA))
        return;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            SetPixel(image, x, row, colour);
}

void SetPixel(ImageRep& image, int x, int row, Rgba colour)
{
    // Assumes four bytes per pixel, unlike GetPixel; rows are found by stride, which may exceed
    // width * 4.
    uint8_t* pixel = image.GetPixels() + static_cast<size_t>(row) * image.GetRowStride() + x * 4;
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
    pixel[3] = colour.alpha;
}

Rgba GetPixel(const ImageRep& image, int x, int row)
{
    const uint8_t* pixel = image.GetPixels() + static_cast<size_t>(row) * image.GetRowStride() +
                           x * image.GetBytesPerPixel();
    // Without a fourth byte there is no alpha to read, so the pixel counts as opaque.
    return {pixel[2], pixel[1], pixel[0], image.GetBytesPerPixel() == 4 ? pixel[3] : uint8_t(255)};
}

wxBitmap MakeCanvas(int width, int height, const wxColour& fill)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), fill.Red(), fill.Green(), fill.Blue());
    return wxBitmap(image, 24);
}

wxColour ColourAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

std::string Describe(const wxColour& colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", colour.Red(), colour.Green(), colour.Blue());
    return text;
}

// Index 15 gives 0x0020938B; above index 38 red would exceed its byte and spill into green.
DWORD DistinctColoursHook::GetSystemColor(int index) const
{
    // 0x00BBGGRR: a different red and green per index, blue fixed.
    return DWORD(0x40 + index * 5) | (DWORD(0xC0 - index * 3) << 8) | (DWORD(0x20) << 16);
}

} // namespace viewertest
