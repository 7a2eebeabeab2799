// Geometric operations of vlImage: nearest-neighbour scaling, mirroring, quarter turns and
// halving. Packed formats are worked on in their unpacked format and packed again; a
// packed format without converters leaves the image as it was. Every operation builds its
// result in a new buffer first, so a failure (no memory, no converter) changes nothing.

#include "gfx/TextureCodec.h"
#include "gfx/vlClut.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlImage.h"
#include "gfx/vlImageUtils.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Vor::Gfx
{

// Tells whether the image's format can go to an unpacked format and back, by asking for the
// converter under both values of the last flag. The unpacked format must also differ from the
// present one, or the unpacked copy would be no easier to work on.
bool vlImage::hasPackConverters(const vlImage* image)
{
    Core::vlSmartPointer<vlImageConvert> converter(vlImageConvert::_instantiateRef());
    const int order = static_cast<int>(image->_order);
    return converter != nullptr && converter->getPackConverter(order, image->_pfmt, true) &&
           converter->getPackConverter(order, image->_pfmt, false) &&
           vlImageConvert::estimateUnpackedFormat(image->_pfmt) != image->_pfmt;
}

// Runs work on an unpacked copy of src and stores the result in this image, in src's format. The
// operations call themselves on that copy, where they then take their byte-wise path. This image
// is written only by the last conversion, so src may be this image and a false from work leaves it
// unchanged.
bool vlImage::transformUnpacked(const vlImage* src, const std::function<bool(vlImage&)>& work)
{
    if (!hasPackConverters(src))
        return false;
    Core::vlSmartPointer<vlImage> unpacked(vlImage::_instantiateRef(getMemoryPool()));
    const auto unpackedFormat =
        static_cast<VL_GFX_TEXTURE_FORMAT>(vlImageConvert::estimateUnpackedFormat(src->_pfmt));
    if (unpacked == nullptr || !unpacked->convert(unpackedFormat, src) || !work(*unpacked))
        return false;
    return convert(src->_pfmt, unpacked.get());
}

// The guard before any byte-wise access: it holds when the format has whole-byte pixels and every
// pixel of the stated size lies within _imageSize.
bool vlImage::holdsPixelRows() const
{
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(_pfmt));
    // The last row needs only its pixels, not its padding. Two rows of 3 RGB pixels, 12 bytes
    // apart, need 12 + 9 = 21 bytes, not 24.
    return pixelBytes > 0 && getData() != nullptr && getWidth() > 0 && getHeight() > 0 &&
           _bytesPerRow >= int64_t{getWidth()} * pixelBytes &&
           int64_t{getHeight() - 1} * _bytesPerRow + int64_t{getWidth()} * pixelBytes <= _imageSize;
}

// Last step of the pixel operations: this image takes over data, with the new size and src's
// description. When src is this image its old pixels are replaced here, so they must have been
// read before the call.
bool vlImage::replaceWith(const vlImage* src, int width, int height, unsigned char* data)
{
    if (src != this)
    {
        // The description (and name) of the source, none of its data.
        copy(src, false);
        if (src->_pClut != nullptr && isIndexed(src->_pfmt))
        {
            // The description copy brings no palette data, and indices mean nothing without it, so
            // an indexed image gets a palette object of its own. If that cannot be created, the
            // image is still replaced.
            Core::vlSmartPointer<vlClut> clut(vlClut::_instantiateRef(getMemoryPool()));
            if (clut != nullptr)
            {
                clut->copy(src->_pClut, true);
                setClut(clut.get());
            }
        }
    }
    // The new size must be in place before autoSetUnfilledParameters(). Unlike adoptBlocks(),
    // nothing here sets row bytes or image size directly.
    _px = static_cast<uint32_t>(width);
    _py = static_cast<uint32_t>(height);
    autoSetUnfilledParameters();
    adoptImageData(data);
    return true;
}

// Returns a zeroed buffer for an image of this format and size and reports its row length in
// rowBytes; null if a side is below 1 or above kMaxSide, or memory is short. Padding bytes at the
// row ends thus have a defined value. The caller owns the buffer until replaceWith().
unsigned char* vlImage::allocateFor(int format, int width, int height, int& rowBytes)
{
    // Size and row bytes start out negative, so an estimate that leaves them unset fails the check
    // below.
    int size = -2;
    int components = 0;
    rowBytes = -1;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    estimateImageSize(format, width, height, size, components, rowBytes);
    if (size <= 0 || rowBytes <= 0)
        return nullptr;
    auto* data = static_cast<unsigned char*>(mallocFromThisPool(static_cast<size_t>(size)));
    if (data != nullptr)
        std::memset(data, 0, static_cast<size_t>(size));
    return data;
}

// Scales source, or this image if source is null, to the given size by repeating or skipping
// pixels. Nothing is blended, so palette indices stay valid.
void vlImage::scale(int width, int height, vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (isPacked(src->_pfmt))
    {
        transformUnpacked(src,
                          [&](vlImage& unpacked)
                          {
                              unpacked.scale(width, height, nullptr);
                              // The inner call returns nothing, so the size shows whether it
                              // worked; otherwise an unscaled copy would be packed and stored as
                              // the result.
                              return unpacked.getWidth() == width && unpacked.getHeight() == height;
                          });
        return;
    }
    if (!src->holdsPixelRows())
        return;
    int rowBytes = 0;
    unsigned char* data = allocateFor(src->_pfmt, width, height, rowBytes);
    if (data == nullptr)
        return;
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(src->_pfmt));
    // The ratios are taken in double precision and kept as floats.
    const auto ratioX = static_cast<float>(double(src->getWidth()) / width);
    const auto ratioY = static_cast<float>(double(src->getHeight()) / height);
    for (int y = 0; y < height; ++y)
    {
        // Rounding can point one past the end, hence the limit. From 2 to 4 rows the ratio is 0.5,
        // and rows 0 to 3 give 0, 1, 1 and 2, the last cut to 1. From 4 to 2 the ratio is 2, and
        // rows 0 and 2 are taken.
        const int sy = std::min(static_cast<int>(y * ratioY + 0.5f), src->getHeight() - 1);
        const unsigned char* from = src->getData() + int64_t{sy} * src->_bytesPerRow;
        unsigned char* to = data + int64_t{y} * rowBytes;
        for (int x = 0; x < width; ++x)
        {
            const int sx = std::min(static_cast<int>(x * ratioX + 0.5f), src->getWidth() - 1);
            std::memcpy(to + int64_t{x} * pixelBytes, from + int64_t{sx} * pixelBytes,
                        static_cast<size_t>(pixelBytes));
        }
    }
    replaceWith(src, width, height, data);
}

void vlImage::flipH(const vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (isPacked(src->_pfmt))
    {
        transformUnpacked(src,
                          [](vlImage& unpacked)
                          {
                              unpacked.flipH(nullptr);
                              return true;
                          });
        return;
    }
    // The source is checked before the copy, so an image that cannot be flipped does not overwrite
    // this one. The swaps then work in place on the copied pixels.
    if (!src->holdsPixelRows() || !copy(src, true))
        return;
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(_pfmt));
    unsigned char swapBuffer[16];
    for (int y = 0; y < getHeight(); ++y)
    {
        unsigned char* row = getData() + int64_t{y} * _bytesPerRow;
        // Half the width is enough, as each step settles two pixels. With 5 pixels, 0 swaps with 4
        // and 1 with 3, while the middle one stays.
        for (int i = 0; i < getWidth() / 2; ++i)
        {
            unsigned char* a = row + int64_t{i} * pixelBytes;
            unsigned char* b = row + int64_t{getWidth() - 1 - i} * pixelBytes;
            std::memcpy(swapBuffer, a, pixelBytes);
            std::memcpy(a, b, pixelBytes);
            std::memcpy(b, swapBuffer, pixelBytes);
        }
    }
}

void vlImage::flipV(const vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    // Rows of blocks or tiles are no picture rows: those formats are flipped unpacked.
    if (isCompressed(src->_pfmt) || getWholeBytesPerPixel(src->_pfmt) == 0)
    {
        transformUnpacked(src,
                          [](vlImage& unpacked)
                          {
                              unpacked.flipV(nullptr);
                              return true;
                          });
        return;
    }
    // Whole rows are swapped, padding included, so the last row must be there in full, which is
    // stricter than holdsPixelRows().
    if (src->getData() == nullptr || src->_bytesPerRow <= 0 ||
        int64_t{src->getHeight()} * src->_bytesPerRow > src->_imageSize)
        return;
    std::vector<unsigned char> rowBuffer;
    try
    {
        // The buffer is obtained before the copy, so that running out of memory leaves this image
        // as it was.
        rowBuffer.resize(static_cast<size_t>(src->_bytesPerRow));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    if (!copy(src, true))
        return;
    // The buffer was sized from the source, so the loop relies on the full copy keeping the
    // source's row length.
    const size_t rowBytes = static_cast<size_t>(_bytesPerRow);
    for (int i = 0; i < getHeight() / 2; ++i)
    {
        unsigned char* a = getData() + int64_t{i} * _bytesPerRow;
        unsigned char* b = getData() + int64_t{getHeight() - 1 - i} * _bytesPerRow;
        std::memcpy(rowBuffer.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, rowBuffer.data(), rowBytes);
    }
}

void vlImage::rotate(const vlImage* source, float degrees)
{
    const vlImage* src = source != nullptr ? source : this;
    // One turn is added, no more: -90 becomes 270, but -450 becomes -90 and matches no quarter.
    if (degrees < 0)
        degrees += 360.0f;
    // Floats near 90 lie further apart than this tolerance, so in effect only the exact quarter
    // values match.
    const auto near = [degrees](float quarter) { return std::fabs(degrees - quarter) <= 5e-7f; };
    const int turn = near(90.0f) ? 90 : near(180.0f) ? 180 : near(270.0f) ? 270 : 0;
    if (turn == 0)
    {
        // Any other angle, 0 and 45 alike, gives a plain copy of the source.
        copy(src, true);
        return;
    }
    if (isPacked(src->_pfmt))
    {
        transformUnpacked(src,
                          [degrees](vlImage& unpacked)
                          {
                              // The angle passed on already has its 360 added, so the inner call
                              // picks the same quarter.
                              unpacked.rotate(nullptr, degrees);
                              return true;
                          });
        return;
    }
    if (!src->holdsPixelRows())
        return;
    const int sw = src->getWidth();
    const int sh = src->getHeight();
    // A quarter turn exchanges the sides: 3 by 2 becomes 2 by 3.
    const int width = turn == 180 ? sw : sh;
    const int height = turn == 180 ? sh : sw;
    int rowBytes = 0;
    unsigned char* data = allocateFor(src->_pfmt, width, height, rowBytes);
    if (data == nullptr)
        return;
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(src->_pfmt));
    // Rows run from the bottom of the picture, so 90 degrees turns it clockwise as seen.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
        {
            // The loop runs over the result and looks up the source pixel, so each result pixel is
            // written exactly once. With a source 3 wide and 2 high and a turn of 90, result row
            // 0, column 0 comes from source row 1, column 0, and row 2, column 1 from row 0,
            // column 2. For 180 the first pixel comes from row 1, column 2, for 270 from row 0,
            // column 2.
            int sr = 0;
            int sc = 0;
            if (turn == 90)
                sr = sh - 1 - c, sc = r;
            else if (turn == 180)
                sr = sh - 1 - r, sc = sw - 1 - c;
            else
                sr = c, sc = sw - 1 - r;
            std::memcpy(data + int64_t{r} * rowBytes + int64_t{c} * pixelBytes,
                        src->getData() + int64_t{sr} * src->_bytesPerRow + int64_t{sc} * pixelBytes,
                        static_cast<size_t>(pixelBytes));
        }
    replaceWith(src, width, height, data);
}

void vlImage::reduce(vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (!isCompressed(src->_pfmt))
    {
        // Indices are sampled, not averaged: the mean of two palette positions would name an
        // unrelated colour.
        reduceAux(source, isIndexed(src->_pfmt) ? 1 : 0);
        return;
    }
    TextureCodec codec(src->_pfmt, false);
    // Sides are rounded up here, so 5 becomes 3 and a side of 1 stays 1, whereas reduceAux()
    // rounds down.
    const int width = (src->getWidth() + 1) / 2;
    const int height = (src->getHeight() + 1) / 2;
    size_t size = 0;
    if (src->getData() == nullptr || src->_imageSize <= 0)
        return;
    unsigned char* data = allocateBlocks(codec, width, height, size);
    if (data == nullptr)
        return;
    // A failed halving (an odd number of block rows or columns) leaves the image as it was.
    if (!codec.downsample(src->getData(), static_cast<size_t>(src->_imageSize), src->getHeight(),
                          src->getWidth(), data, size))
    {
        Core::vlMemory::vlFree(data);
        return;
    }
    adoptBlocks(src, src->_pfmt, width, height, data, size);
}

// Halves an image of whole-byte pixels. A non-zero pointSampling takes the first pixel of each
// group, zero averages the group byte by byte. Packed formats are unpacked first, since an average
// of their raw bytes would mix components.
void vlImage::reduceAux(vlImage* source, int pointSampling)
{
    const vlImage* src = source != nullptr ? source : this;
    if (isPacked(src->_pfmt))
    {
        transformUnpacked(src,
                          [pointSampling](vlImage& unpacked)
                          {
                              unpacked.reduceAux(nullptr, pointSampling);
                              return true;
                          });
        return;
    }
    const int sw = src->getWidth();
    const int sh = src->getHeight();
    // A single pixel cannot be halved; it is passed on as it is.
    if (sw <= 1 && sh <= 1)
    {
        if (src != this)
            copy(src, true);
        return;
    }
    if (!src->holdsPixelRows())
        return;
    // Pairs in both directions, or along the one side longer than a pixel.
    const int stepX = sw >= 2 ? 2 : 1;
    const int stepY = sh >= 2 ? 2 : 1;
    // An odd last row or column is dropped: width 5 gives 2, from columns 0 to 3. A side of 1 has
    // step 1 and stays 1.
    const int width = sw / stepX;
    const int height = sh / stepY;
    int rowBytes = 0;
    unsigned char* data = allocateFor(src->_pfmt, width, height, rowBytes);
    if (data == nullptr)
        return;
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(src->_pfmt));
    const int samples = stepX * stepY;
    // A shift replaces the division. A single pixel has left above, so a group has 2 or 4 samples.
    const int shift = samples == 4 ? 2 : samples == 2 ? 1 : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = src->getData() + int64_t{stepY * y} * src->_bytesPerRow +
                                     int64_t{stepX * x} * pixelBytes;
            unsigned char* q = data + int64_t{y} * rowBytes + int64_t{x} * pixelBytes;
            for (int c = 0; c < pixelBytes; ++c)
            {
                if (pointSampling != 0)
                {
                    q[c] = p[c];
                    continue;
                }
                int sum = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx)
                        sum += p[int64_t{dy} * src->_bytesPerRow + dx * pixelBytes + c];
                // The mean is rounded down: 1, 2, 2 and 2 add up to 7, and 7 >> 2 is 1. Four bytes
                // sum to at most 1020, so the result fits a byte again.
                q[c] = static_cast<unsigned char>(sum >> shift);
            }
        }
    replaceWith(src, width, height, data);
}

} // namespace Vor::Gfx
