#pragma once

// Small builders of test images.

#include "imageutils/ImageRep.h"

#include <cstdint>
#include <vector>

namespace orlend::imageutils::testing
{

// A deterministic byte for pixel (x, y), channel k: every byte of an image differs from its
// neighbours, so a shifted or mixed-up row shows.
inline uint8_t PatternByte(int x, int y, int k)
{
    return static_cast<uint8_t>(x * 7 + y * 31 + k * 101 + ((x * y) & 15));
}

// A width x height image of the type with padding bytes at the end of each row; pixels hold
// the pattern, padding bytes hold 0xEE so that reading them shows.
inline void MakePatternImage(ImageRep& image, int width, int height, ImageRep::PixelType type,
                             int padding = 0)
{
    int bytes = PixelTypeBytes(type);
    int stride = width * bytes + padding;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int k = 0; k < bytes; ++k)
            {
                rows[static_cast<size_t>(y) * stride + x * bytes + k] = PatternByte(x, y, k);
            }
        }
    }
    image.CreateFrom(width, height, type, padding, rows.data());
}

// The pixel bytes of an image without its padding, rows in order.
inline std::vector<uint8_t> PixelBytes(const ImageRep& image)
{
    std::vector<uint8_t> bytes;
    size_t rowBytes = static_cast<size_t>(image.GetWidth()) * image.GetBytesPerPixel();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPointer(y);
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

// Stride of a row padded to a multiple of 4 bytes, as image libraries keep them.
inline int AlignedPadding(int width, int bytesPerPixel)
{
    int rowBytes = width * bytesPerPixel;
    return (4 - rowBytes % 4) % 4;
}

} // namespace orlend::imageutils::testing
