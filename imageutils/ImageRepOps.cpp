// Cropping, sub-images, image comparisons and conversions of ImageRep.

#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orlend::imageutils
{

// Cuts, copies, combines and converts images. Crop and ConvertToGray fill a new block first and
// only then free the old one and update the fields, so a failure leaves the image as it was. The
// methods returning ImageRep* leave their inputs alone and give the caller a new object to delete,
// or null. CreateFromRGBA frees the old pixels at the start and so cannot fall back on them.
bool ImageRep::Crop(int x0, int y0, int x1, int y1)
{
    // The right and lower edges are exclusive: x0 = 2 and x1 = 5 keep three columns. Empty or
    // reversed ranges are refused.
    if (x0 < 0 || y0 < 0 || x1 > GetWidth() || y1 > GetHeight() || x0 >= x1 || y0 >= y1)
    {
        return false;
    }
    int bytes = GetBytesPerPixel();
    if (bytes <= 1 || !IsValid())
    {
        return false;
    }
    size_t rowBytes = static_cast<size_t>(bytes) * (x1 - x0);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(rowBytes * (y1 - y0)));
    if (block == nullptr)
    {
        return false;
    }
    for (int y = y0; y < y1; ++y)
    {
        std::memcpy(block + rowBytes * (y - y0),
                    GetRowPointer(y) + static_cast<ptrdiff_t>(x0) * bytes, rowBytes);
    }
    // The old block may go only now, as the row pointers used above lead into it.
    std::free(m_pixels);
    m_pixels = block;
    m_width = x1 - x0;
    m_height = y1 - y0;
    // The new rows are packed without padding, so the stride must change along with the width.
    m_rowStride = static_cast<int32_t>(rowBytes);
    return true;
}

ImageRep* ImageRep::CopySubImage(int x0, int y0, int x1, int y1) const
{
    // The corners may come in either order; a reversed pair mirrors that axis. The 64-bit type
    // keeps the differences from overflowing.
    int64_t left = std::min(x0, x1);
    int64_t top = std::min(y0, y1);
    int64_t columns = std::abs(static_cast<int64_t>(x1) - x0);
    int64_t rows = std::abs(static_cast<int64_t>(y1) - y0);
    if (left < 0 || top < 0 || left + columns > GetWidth() || top + rows > GetHeight() ||
        !IsValid())
    {
        return nullptr;
    }
    auto result = std::make_unique<ImageRep>();
    if (!result->Create(static_cast<int>(columns), static_cast<int>(rows), GetPixelType()) ||
        !result->IsValid())
    {
        return nullptr;
    }
    int bytes = GetBytesPerPixel();
    bool flipRows = y1 < y0;
    bool flipColumns = x1 < x0;
    for (int64_t r = 0; r < rows; ++r)
    {
        // Source rows are found through the stride, so padded images copy the right pixels.
        const uint8_t* from = GetRowPointer(static_cast<int>(top + r)) + left * bytes;
        uint8_t* to = result->GetRowPointer(static_cast<int>(flipRows ? rows - 1 - r : r));
        if (!flipColumns)
        {
            std::memcpy(to, from, static_cast<size_t>(columns) * bytes);
            continue;
        }
        // Mirrors whole pixels, so the byte order inside each one survives. With x0 = 10 and x1 =
        // 4, source column 4 lands in column 5 of the copy.
        for (int64_t k = 0; k < columns; ++k)
        {
            std::memcpy(to + (columns - 1 - k) * bytes, from + k * bytes, bytes);
        }
    }
    return result.release();
}

namespace
{

// A copy of the image with every pixel byte combined with the other image's.
template <typename Combine>
ImageRep* CombineImages(const ImageRep& image, const ImageRep& other, Combine combine)
{
    if (other.GetWidth() != image.GetWidth() || other.GetHeight() != image.GetHeight() ||
        other.GetBytesPerPixel() != image.GetBytesPerPixel())
    {
        return nullptr;
    }
    auto result = std::make_unique<ImageRep>();
    // The result begins as a copy of the first image, so below it supplies the left operand and
    // receives the output.
    if (!result->CopyFrom(image) || !other.IsValid())
    {
        return nullptr;
    }
    int width = image.GetWidth();
    switch (image.GetPixelType())
    {
    case ImageRep::kPixelRGBA:
    case ImageRep::kPixelRGB:
    case ImageRep::kPixelGray:
    {
        // Padding is left out, and each image is walked by its own row pointers, so their strides
        // may differ.
        size_t rowBytes = static_cast<size_t>(width) * image.GetBytesPerPixel();
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            uint8_t* to = result->GetRowPointer(y);
            const uint8_t* from = other.GetRowPointer(y);
            for (size_t i = 0; i < rowBytes; ++i)
            {
                to[i] = combine(to[i], from[i]);
            }
        }
        break;
    }
    }
    return result.release();
}

} // namespace

ImageRep* ImageRep::XorImage(const ImageRep& other) const
{
    // Equal bytes give 0. Alpha is combined as well, so two opaque pixels yield alpha 0.
    return CombineImages(*this, other,
                         [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a ^ b); });
}

ImageRep* ImageRep::DifferenceImage(const ImageRep& other) const
{
    // The larger byte comes first, so nothing wraps: 10 and 250 differ by 240. Alpha is treated
    // the same way.
    return CombineImages(*this, other,
                         [](uint8_t a, uint8_t b)
                         { return static_cast<uint8_t>(a > b ? a - b : b - a); });
}

bool ImageRep::ConvertToGray()
{
    if (GetPixelType() == kPixelGray)
    {
        return true;
    }
    if (!IsValid() || (GetPixelType() != kPixelRGB && GetPixelType() != kPixelRGBA))
    {
        return false;
    }
    int width = GetWidth();
    int height = GetHeight();
    uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height));
    if (block == nullptr)
    {
        return false;
    }
    int bytes = GetBytesPerPixel();
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* pixel = GetRowPointer(y);
        uint8_t* to = block + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, pixel += bytes)
        {
            // Weights that add up to 256, so white stays 255.
            to[x] = static_cast<uint8_t>((77 * pixel[2] + 150 * pixel[1] + 29 * pixel[0]) >> 8);
        }
    }
    std::free(m_pixels);
    m_pixels = block;
    m_pixelType = kPixelGray;
    m_bytesPerPixel = 1;
    m_rowStride = width;
    return true;
}

bool ImageRep::CreateFromRGBA(int width, int height, const uint8_t* rgba)
{
    FreePixels();
    if (!CreateFrom(width, height, kPixelRGBA, 0, rgba))
    {
        return false;
    }
    // The input has red first while the image stores blue first, so the copied bytes are swapped
    // in place.
    SwapRedAndBlue swap;
    return ApplyFilter(swap) && IsValid();
}

} // namespace orlend::imageutils
