/*
 * Creates, copies, flips, converts and hands out rows of an image's malloc'ed pixel block. New
 * blocks are sized by ComputeImageBytes and made by CreateFrom, through which Create, CopyFrom and
 * CreateSolid go; the conversions and RemoveRowPadding build a second block first and swap it in
 * only once it is complete. Sizes and pixels are mostly read through the virtual getters, while
 * replacements write the fields directly, so block, stride, type and bytes per pixel must change
 * together. Fitting and scaling only work out a target size and leave the resampling to Resize.
 */
#include "imageutils/ImageRep.h"

#include "imageutils/ImageColorMath.h"
#include "imageutils/ImageFilters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace orlend::imageutils
{

int PixelTypeBytes(ImageRep::PixelType type)
{
    switch (type)
    {
    case ImageRep::kPixelRGB:
        return 3;
    case ImageRep::kPixelRGBA:
        return 4;
    case ImageRep::kPixelGray:
        return 1;
    }
    // A value outside the enum gives 0, which ComputeImageBytes refuses, so CreateFrom cannot
    // build an image of an unknown type.
    return 0;
}

bool ComputeImageBytes(int64_t width, int64_t height, int64_t bytesPerPixel, int64_t rowPadding,
                       size_t& bytes)
{
    bytes = 0;
    // Each factor is below 2^31, so the products below cannot overflow 64 bits.
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0 || rowPadding < 0 ||
        width > std::numeric_limits<int32_t>::max() ||
        height > std::numeric_limits<int32_t>::max() || bytesPerPixel > 16 ||
        rowPadding > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    int64_t stride = width * bytesPerPixel + rowPadding;
    // Besides letting the stride be stored in 32 bits, this bounds the next product below 2^62. A
    // 30000 x 30000 image of 4 bytes passes here with a stride of 120000, but its 3,600,000,000
    // bytes are then over kMaxImageBytes.
    if (stride > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    uint64_t total = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
    if (total > kMaxImageBytes)
    {
        return false;
    }
    bytes = static_cast<size_t>(total);
    return true;
}

ImageRep::~ImageRep()
{
    // Freed directly, since a virtual call from a destructor would not reach an override; free
    // accepts the null of an empty image.
    std::free(m_pixels);
    m_pixels = nullptr;
}

bool ImageRep::IsValid() const
{
    return GetWidth() > 0 && GetHeight() > 0 && GetRowPadding() >= 0 && GetPixels() != nullptr;
}

void ImageRep::FreePixels()
{
    if (m_pixels == nullptr)
    {
        return;
    }
    std::free(m_pixels);
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_bytesPerPixel = 0;
    m_rowStride = 0;
}

bool ImageRep::CreateFrom(int width, int height, PixelType type, int rowPadding,
                          const uint8_t* source)
{
    // The old block goes first, so source must not point into this image's own pixels. Any failure
    // below therefore leaves the image empty.
    FreePixels();
    m_pixelType = type;
    size_t bytes = 0;
    if (!ComputeImageBytes(width, height, PixelTypeBytes(type), rowPadding, bytes))
    {
        // Not representable: the image stays empty rather than holding a size without pixels.
        return false;
    }
    // Zeroing is paid for only when no source will overwrite the block. A source must supply all
    // of the bytes, the padding of the last row included.
    uint8_t* block = static_cast<uint8_t*>(source ? std::malloc(bytes) : std::calloc(bytes, 1));
    if (block == nullptr)
    {
        return false;
    }
    if (source != nullptr)
    {
        std::memcpy(block, source, bytes);
    }
    m_pixels = block;
    m_width = width;
    m_height = height;
    m_bytesPerPixel = PixelTypeBytes(type);
    // Cannot overflow int, because ComputeImageBytes has already accepted this same stride.
    m_rowStride = width * m_bytesPerPixel + rowPadding;
    return true;
}

bool ImageRep::Create(int width, int height, PixelType type)
{
    return CreateFrom(width, height, type, 0, nullptr);
}

bool ImageRep::CopyFrom(const ImageRep& source)
{
    // Without this test FreePixels would destroy the pixels about to be copied. A self-copy
    // reports true even for an empty image.
    if (&source == this)
    {
        return true;
    }
    FreePixels();
    if (source.IsValid())
    {
        // The result can be ignored because a failed CreateFrom leaves the image empty, which
        // IsValid reports below. Padding is copied along with the rows.
        CreateFrom(source.GetWidth(), source.GetHeight(), source.GetPixelType(),
                   source.GetRowPadding(), source.GetPixels());
    }
    return IsValid();
}

bool ImageRep::CopyScaled(const ImageRep& source, int width, int height)
{
    // Scaling an image from itself is refused, as the source would be freed before it is read.
    if (&source == this)
    {
        return false;
    }
    FreePixels();
    if (source.IsValid() && CopyFrom(source) && !Resize(width, height))
    {
        FreePixels();
    }
    return IsValid();
}

bool ImageRep::FlipVertical()
{
    if (!IsValid())
    {
        return false;
    }
    int stride = GetRowStride();
    uint8_t* temporary = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(stride)));
    if (temporary == nullptr)
    {
        return false;
    }
    int height = GetHeight();
    // Stops at the middle: with 5 rows, 0 and 4 then 1 and 3 are exchanged, and row 2 stays in
    // place.
    for (int i = 0; i < height / 2; ++i)
    {
        uint8_t* top = GetRowPointer(i);
        uint8_t* bottom = GetRowPointer(height - 1 - i);
        std::memcpy(temporary, top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, temporary, stride);
    }
    std::free(temporary);
    return true;
}

bool ImageRep::RemoveRowPadding()
{
    if (!IsValid())
    {
        return false;
    }
    if (GetRowPadding() == 0)
    {
        return true;
    }
    size_t rowBytes = static_cast<size_t>(GetBytesPerPixel()) * GetWidth();
    uint8_t* block = static_cast<uint8_t*>(std::malloc(rowBytes * GetHeight()));
    if (block == nullptr)
    {
        return false;
    }
    for (int y = 0; y < GetHeight(); ++y)
    {
        // Packs the rows together: 3 pixels of 3 bytes in a 12-byte stride become 9-byte rows,
        // dropping 3 bytes each.
        std::memcpy(block + rowBytes * y, GetRowPointer(y), rowBytes);
    }
    std::free(m_pixels);
    m_pixels = block;
    m_rowStride = static_cast<int32_t>(rowBytes);
    return IsValid() && GetRowPadding() == 0;
}

namespace
{

// Converts between the three pixel kinds row by row; the result has no padding.
bool ConvertPixels(ImageRep& image, ImageRep::PixelType target, uint8_t*& block)
{
    int width = image.GetWidth();
    int height = image.GetHeight();
    int targetBytes = PixelTypeBytes(target);
    size_t bytes = 0;
    if (!ComputeImageBytes(width, height, targetBytes, 0, bytes))
    {
        return false;
    }
    block = static_cast<uint8_t*>(std::malloc(bytes));
    if (block == nullptr)
    {
        return false;
    }
    int sourceBytes = image.GetBytesPerPixel();
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* source = image.GetRowPointer(y);
        uint8_t* destination = block + static_cast<size_t>(y) * width * targetBytes;
        for (int x = 0; x < width; ++x, source += sourceBytes, destination += targetBytes)
        {
            if (sourceBytes == 1)
            {
                destination[0] = destination[1] = destination[2] = source[0];
            }
            else
            {
                destination[0] = source[0];
                destination[1] = source[1];
                destination[2] = source[2];
            }
            if (targetBytes == 4)
            {
                // Source alpha is never read, so a grey level of 120 becomes 120, 120, 120, 255.
                destination[3] = 255;
            }
        }
    }
    return true;
}

} // namespace

bool ImageRep::ConvertToRGBA()
{
    // The type is tested before validity, so an empty image already marked RGBA returns true.
    if (GetPixelType() == kPixelRGBA)
    {
        return true;
    }
    if (!IsValid())
    {
        return false;
    }
    uint8_t* block = nullptr;
    if (!ConvertPixels(*this, kPixelRGBA, block))
    {
        return false;
    }
    std::free(m_pixels);
    m_pixels = block;
    m_pixelType = kPixelRGBA;
    m_bytesPerPixel = 4;
    m_rowStride = m_width * 4;
    return true;
}

bool ImageRep::ConvertToRGB()
{
    if (GetPixelType() == kPixelRGB)
    {
        return true;
    }
    if (!IsValid())
    {
        return false;
    }
    uint8_t* block = nullptr;
    if (!ConvertPixels(*this, kPixelRGB, block))
    {
        return false;
    }
    std::free(m_pixels);
    m_pixels = block;
    m_pixelType = kPixelRGB;
    m_bytesPerPixel = 3;
    m_rowStride = m_width * 3;
    return true;
}

bool ImageRep::CopyAsRGBA(const ImageRep& source)
{
    // The last check matters when an empty image is copied onto itself: both earlier steps can
    // return true without any pixels.
    return CopyFrom(source) && ConvertToRGBA() && IsValid();
}

bool ImageRep::CreateSolid(int width, int height, uint32_t color)
{
    FreePixels();
    Create(width, height, kPixelRGBA);
    if (!IsValid())
    {
        return false;
    }
    // White with a zero alpha byte needs no filter, as filling every byte with 255 gives opaque
    // white.
    if (color == 0x00FFFFFFu)
    {
        std::memset(GetPixels(), 255, static_cast<size_t>(GetImageSize()));
        return IsValid();
    }
    CColor opaque(color);
    opaque.SetAlpha(255);
    ApplyColor filter(opaque);
    return ApplyFilter(filter) && IsValid();
}

int ImageRep::GetImageSize() const
{
    // Fits an int for blocks made by CreateFrom, which are capped at kMaxImageBytes.
    return std::abs(GetHeight()) * GetRowStride();
}

bool ImageRep::CopyPixelsTo(void* destination, unsigned length) const
{
    size_t size = static_cast<size_t>(GetImageSize());
    // A destination too short for the whole block is refused, not reported as copied.
    if (destination == nullptr || GetPixels() == nullptr || length < size)
    {
        return false;
    }
    std::memcpy(destination, GetPixels(), size);
    return true;
}

int ImageRep::VisitPixels()
{
    // Touches nothing; kept for callers that use it to fault the block in.
    return GetHeight();
}

// Null for an invalid image; the row itself is not range-checked, so callers keep it from 0 to
// height - 1.
uint8_t* ImageRep::GetRowPointer(int row)
{
    if (!IsValid())
    {
        return nullptr;
    }
    return GetPixels() + static_cast<ptrdiff_t>(row) * GetRowStride();
}

const uint8_t* ImageRep::GetRowPointer(int row) const
{
    if (!IsValid())
    {
        return nullptr;
    }
    return GetPixels() + static_cast<ptrdiff_t>(row) * GetRowStride();
}

bool ImageRep::AttachRow(int row, PixelRGB* cursor)
{
    if (cursor == nullptr)
    {
        return false;
    }
    // Counts the pixels that fit in the stride, not the width: 3 pixels of 3 bytes with 3 padding
    // bytes give 4. True means only that a cursor was given, even if the row pointer is null.
    int count = GetBytesPerPixel() > 0 ? GetRowStride() / GetBytesPerPixel() : 0;
    static_cast<void>(cursor->Attach(GetRowPointer(row), count));
    return true;
}

// Differs from AttachRow in testing only the pixel pointer, not the whole of IsValid.
bool ImageRep::AttachRowUnchecked(int row, PixelRGB* cursor)
{
    if (cursor == nullptr)
    {
        return false;
    }
    int count = GetBytesPerPixel() > 0 ? GetRowStride() / GetBytesPerPixel() : 0;
    uint8_t* start =
        GetPixels() ? GetPixels() + static_cast<ptrdiff_t>(row) * GetRowStride() : nullptr;
    static_cast<void>(cursor->Attach(start, count));
    return true;
}

bool ImageRep::FitInBox(int boxWidth, int boxHeight)
{
    if (!IsValid() || boxWidth <= 0 || boxHeight <= 0)
    {
        return false;
    }
    double aspect = static_cast<double>(GetWidth()) / GetHeight();
    int width = 0;
    int height = 0;
    // A box narrower in proportion than the image limits the width, otherwise the height does. In
    // a 100 x 100 box, a 400 x 200 image becomes 100 x 50 and a 200 x 400 one 50 x 100.
    if (static_cast<double>(boxWidth) / boxHeight < aspect)
    {
        width = boxWidth;
        height = static_cast<int>(boxWidth / aspect + 0.5);
    }
    else
    {
        width = static_cast<int>(aspect * boxHeight + 0.5);
        height = boxHeight;
    }
    return Resize(width, height);
}

bool ImageRep::Scale(double factor)
{
    if (IsNearlyLess(factor, 0.0))
    {
        return false;
    }
    if (IsNearlyEqual(factor, 1.0))
    {
        return true;
    }
    double width = factor * GetWidth();
    double height = factor * GetHeight();
    // Tested while still double, because converting an out-of-range double to int is undefined.
    if (width > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    // Fractions are cut off, unlike the rounding in FitInBox: half of 101 gives 50.
    return Resize(static_cast<int>(width), static_cast<int>(height));
}

} // namespace orlend::imageutils
