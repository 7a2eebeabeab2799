// Regions and padding of vlImage: cutting out and pasting sub-images, padding compressed
// images and compressing with padding, and the per-component operations. Regions must lie
// inside the source (for cutting) or the target (for pasting); others are refused.

#include "gfx/TextureCodec.h"
#include "gfx/vlClut.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlImage.h"
#include "gfx/vlImageUtils.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLUtils/vlHistogram.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

// Returns 0 for each format whose pixels are not laid out as single whole bytes, among them the
// half-byte indices (X_4) and the block formats. Callers rely on that 0 as a refusal:
// holdsPixelRows() turns it into false, and setSubRegion() stops on it. A format added here is
// therefore at once open to the byte-wise loops, so it may be listed only if pixel x really starts
// at x times the returned size.
uint32_t vlImage::getWholeBytesPerPixel(VL_GFX_TEXTURE_FORMAT format)
{
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_L_8:
    case VL_GFX_TEXTURE_FORMAT_A_8:
    case VL_GFX_TEXTURE_FORMAT_LA_44_8:
    case VL_GFX_TEXTURE_FORMAT_RGB_332_8:
    case VL_GFX_TEXTURE_FORMAT_RGBA_2222_8:
    case VL_GFX_TEXTURE_FORMAT_Z_8:
    case VL_GFX_TEXTURE_FORMAT_X_8:
        return 1;
    case VL_GFX_TEXTURE_FORMAT_LA_88_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_4444_16:
    case VL_GFX_TEXTURE_FORMAT_RGB_565_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_3328_16:
    case VL_GFX_TEXTURE_FORMAT_Z_16:
    case VL_GFX_TEXTURE_FORMAT_XA_88_16:
        return 2;
    case VL_GFX_TEXTURE_FORMAT_RGB_888_24:
    case VL_GFX_TEXTURE_FORMAT_Z_24:
        return 3;
    case VL_GFX_TEXTURE_FORMAT_RGBA_8888_32:
    case VL_GFX_TEXTURE_FORMAT_Z_32:
        return 4;
    default:
        return 0;
    }
}

namespace
{

bool inside(int x, int y, int width, int height, int outerWidth, int outerHeight)
{
    // The sums are made in 64 bits because x + width could overflow an int and then pass as small.
    // A region may touch the far edge: with an outer width of 8, x 6 and width 2 pass, while x 6
    // and width 3 fail. Empty regions are refused too.
    return x >= 0 && y >= 0 && width > 0 && height > 0 && int64_t{x} + width <= outerWidth &&
           int64_t{y} + height <= outerHeight;
}

// Row bytes of the compressed formats: 16 a block column for DXT3 and DXT5, else 8.
int blockRowBytes(int format, int width)
{
    const bool large =
        format == VL_GFX_TEXTURE_FORMAT_RGBA_DXT3 || format == VL_GFX_TEXTURE_FORMAT_RGBA_DXT5;
    // A started block column counts whole: width 5 gives (5 + 3) / 4 = 2 columns, so 16 bytes, or
    // 32 for DXT3 and DXT5.
    return (large ? 16 : 8) * ((width + 3) / 4);
}

} // namespace

// Hands back a zeroed buffer from this image's pool, or null if a side is above kMaxSide, the
// codec reports no size or memory runs out. The caller owns the buffer until adoptBlocks() takes
// it, and has to free it on any path that does not get there.
unsigned char* vlImage::allocateBlocks(TextureCodec& codec, int width, int height, size_t& size)
{
    // The codec takes the height before the width, here and in its other calls, the reverse of
    // this class's own order.
    size =
        width > kMaxSide || height > kMaxSide ? 0 : codec.computeCompressedDataSize(height, width);
    // The size is later stored in _imageSize, an int, so a larger one could not be represented.
    if (size == 0 || size > INT32_MAX)
        return nullptr;
    auto* data = static_cast<unsigned char*>(mallocFromThisPool(size));
    if (data != nullptr)
        std::memset(data, 0, size);
    return data;
}

// Turns this image into a block-compressed one holding data, with the other properties taken from
// src. It is the last step of the compressed paths: src may be this image, and its old pixels must
// have been read by then, since adoptImageData() replaces them.
void vlImage::adoptBlocks(const vlImage* src, VL_GFX_TEXTURE_FORMAT format, int width, int height,
                          unsigned char* data, size_t size)
{
    // Only the description is wanted, so the source's pixels are not duplicated just to be
    // replaced a moment later.
    if (src != this)
        copy(src, false);
    _pfmt = format;
    _order = VL_GFX_IMAGE_ORDER_OGL;
    _px = static_cast<uint32_t>(width);
    _py = static_cast<uint32_t>(height);
    autoSetUnfilledParameters();
    // Row bytes and image size are set after autoSetUnfilledParameters(), so that the block
    // layout's values stand whatever that call worked out.
    _bytesPerRow = blockRowBytes(format, width);
    _imageSize = static_cast<int>(size);
    adoptImageData(data);
}

// Replaces this image with the given region of source, keeping the source's format. Three paths
// lead there: compressed data is cut by the codec, packed data goes through an unpacked copy, and
// whole-byte pixels are copied row by row. The source has to be another image with data.
bool vlImage::copySubImage(const vlImage* source, int x, int y, int width, int height)
{
    if (source == nullptr || source == this || source->getData() == nullptr)
        return false;
    const vlImage* src = source;
    if (isCompressed(src->_pfmt))
    {
        if (!inside(x, y, width, height, src->getWidth(), src->getHeight()) || src->_imageSize <= 0)
            return false;
        // With the region checked first, the codec is only asked for blocks that the source's
        // dimensions cover.
        TextureCodec codec(src->_pfmt, false);
        size_t size = 0;
        unsigned char* data = allocateBlocks(codec, width, height, size);
        if (data == nullptr)
            return false;
        // Blocks are cut whole: a region off the block grid leaves the new buffer unfilled.
        const bool cut =
            codec.copySubimage(src->getData(), static_cast<size_t>(src->_imageSize),
                               src->getHeight(), src->getWidth(), y, x, height, width, data, size);
        adoptBlocks(src, src->_pfmt, width, height, data, size);
        return cut;
    }
    if (isPacked(src->_pfmt))
    {
        if (!inside(x, y, width, height, src->getWidth(), src->getHeight()))
            return false;
        return transformUnpacked(
            src,
            [&](vlImage& unpacked)
            {
                // A cut needs a source other than its target, so the region goes into a separate
                // image and is copied back into unpacked, which transformUnpacked() then converts
                // to the source's format and stores in this image.
                Core::vlSmartPointer<vlImage> part(vlImage::_instantiateRef(getMemoryPool()));
                return part != nullptr && part->copySubImage(&unpacked, x, y, width, height) &&
                       unpacked.copy(part.get(), true);
            });
    }
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(src->_pfmt));
    // holdsPixelRows() also rejects a pixelBytes of 0 and a buffer shorter than its dimensions
    // claim, so the row copies below cannot read outside the source.
    if (!src->holdsPixelRows() || !inside(x, y, width, height, src->getWidth(), src->getHeight()))
        return false;
    int rowBytes = 0;
    unsigned char* data = allocateFor(src->_pfmt, width, height, rowBytes);
    if (data == nullptr)
        return false;
    // Each row takes the region's pixels only, never bytes past the source row.
    for (int row = 0; row < height; ++row)
        std::memcpy(data + int64_t{row} * rowBytes,
                    src->getData() + int64_t{y + row} * src->_bytesPerRow + int64_t{x} * pixelBytes,
                    static_cast<size_t>(width) * pixelBytes);
    return replaceWith(src, width, height, data);
}

// Pastes the whole of source with its first pixel at x, y. The source is converted to this image's
// format, not the other way round, so size and format of this image stay as they are.
bool vlImage::setSubRegion(const vlImage* source, int x, int y)
{
    if (source == nullptr || source == this || source->getData() == nullptr || getData() == nullptr)
        return false;
    if (!inside(x, y, source->getWidth(), source->getHeight(), getWidth(), getHeight()))
        return false;
    // Work on an unpacked copy of this image when it holds half bytes or borrows its data.
    if (_pfmt == VL_GFX_TEXTURE_FORMAT_X_4 || !_localImage)
    {
        // The paste is done by calling this method again on the working copy, whose format has
        // whole bytes if this one had half bytes. This image is written only by the final
        // conversion, so a paste that fails leaves it alone.
        Core::vlSmartPointer<vlImage> work(vlImage::_instantiateRef(getMemoryPool()));
        const auto format = static_cast<VL_GFX_TEXTURE_FORMAT>(
            _pfmt == VL_GFX_TEXTURE_FORMAT_X_4 ? VL_GFX_TEXTURE_FORMAT_X_8 : _pfmt);
        const VL_GFX_TEXTURE_FORMAT own = _pfmt;
        if (work == nullptr || !work->convert(format, this) || !work->setSubRegion(source, x, y))
            return false;
        return convert(own, work.get());
    }
    // The pasted pixels, in this image's format (half-byte indices widened first).
    Core::vlSmartPointer<vlImage> paste(vlImage::_instantiateRef(getMemoryPool()));
    if (paste == nullptr)
        return false;
    const bool copied = source->_pfmt == VL_GFX_TEXTURE_FORMAT_X_4
                            ? paste->convert(VL_GFX_TEXTURE_FORMAT_X_8, source)
                            : paste->copy(source, true);
    // Converting in place touches only the temporary image; the caller's source keeps its format.
    if (!copied || (paste->_pfmt != _pfmt && !paste->convert(_pfmt, nullptr)))
        return false;
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(_pfmt));
    // Formats without whole-byte pixels, such as the compressed ones, end here, because a pixel
    // column has no byte address in them.
    if (pixelBytes == 0 || !holdsPixelRows() || !paste->holdsPixelRows())
        return false;
    // The two images may have different row lengths, so each side steps by its own _bytesPerRow.
    // Only the pasted pixels are written; those to the left and right of the region remain.
    for (int row = 0; row < paste->getHeight(); ++row)
        std::memcpy(getData() + int64_t{y + row} * _bytesPerRow + int64_t{x} * pixelBytes,
                    paste->getData() + int64_t{row} * paste->_bytesPerRow,
                    static_cast<size_t>(paste->getWidth()) * pixelBytes);
    return true;
}

bool vlImage::pad(int paddedWidth, int paddedHeight, const vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (!isCompressed(src->_pfmt) || src->getData() == nullptr || src->_imageSize <= 0)
        return false;
    // Padding never shrinks: a requested side smaller than the source's is raised to it. A 16 by
    // 16 image padded to 32 by 8 becomes 32 by 16.
    const int width = std::max(paddedWidth, src->getWidth());
    const int height = std::max(paddedHeight, src->getHeight());
    TextureCodec codec(src->_pfmt, false);
    size_t size = 0;
    unsigned char* data = allocateBlocks(codec, width, height, size);
    if (data == nullptr)
        return false;
    // Built beside the source, so padding an image into itself needs no copy aside.
    if (!codec.pad(src->getData(), static_cast<size_t>(src->_imageSize), src->getHeight(),
                   src->getWidth(), height, width, data, size))
    {
        // The buffer has not been adopted yet, so nobody else would free it.
        Core::vlMemory::vlFree(data);
        return false;
    }
    adoptBlocks(src, src->_pfmt, width, height, data, size);
    return true;
}

// Compresses source, or this image if source is null, into blocks of the padded size in one step.
// Only pairs whose bytes the codec gets unconverted are accepted: RGB_888_24 to RGB_DXT1 or ETC1,
// and RGBA_8888_32 to RGBA_DXT5.
bool vlImage::convertAndPad(VL_GFX_TEXTURE_FORMAT format, int paddedWidth, int paddedHeight,
                            const vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (src->_pfmt == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED || src->getWidth() == 0 ||
        src->getHeight() == 0 || src->_imageSize <= 0 || src->_bytesPerRow <= 0 ||
        src->getData() == nullptr || !isCompressed(format))
        return false;
    const bool rgbTarget =
        format == VL_GFX_TEXTURE_FORMAT_RGB_DXT1 || format == VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES;
    const int pixelBytes = rgbTarget ? 3 : 4;
    if (!(rgbTarget && src->_pfmt == VL_GFX_TEXTURE_FORMAT_RGB_888_24) &&
        !(format == VL_GFX_TEXTURE_FORMAT_RGBA_DXT5 &&
          src->_pfmt == VL_GFX_TEXTURE_FORMAT_RGBA_8888_32))
        return false;
    const int width = std::max(paddedWidth, src->getWidth());
    const int height = std::max(paddedHeight, src->getHeight());
    TextureCodec codec(format, src->_order == VL_GFX_IMAGE_ORDER_DX);
    // The codec wants the unused bytes at the end of each row, not the row length. An RGB row of 5
    // pixels uses 15 bytes, so with 16 bytes a row the padding is 1. A negative result means the
    // rows are too short for their pixels.
    const int64_t rowPadding = int64_t{src->_bytesPerRow} - int64_t{src->getWidth()} * pixelBytes;
    if (rowPadding < 0)
        return false;
    size_t size = 0;
    unsigned char* data = allocateBlocks(codec, width, height, size);
    if (data == nullptr)
        return false;
    if (!codec.compressWithPadding(src->getHeight(), src->getWidth(), height, width,
                                   static_cast<int>(rowPadding), src->getData(),
                                   static_cast<size_t>(src->_imageSize), data, size))
    {
        Core::vlMemory::vlFree(data);
        return false;
    }
    // The palette goes only once compression has succeeded, so a failure leaves the image with its
    // own.
    setClut(nullptr);
    adoptBlocks(src, format, width, height, data, size);
    return true;
}

// Makes this image a one-byte image of a single component of source. It first becomes a full, if
// need be unpacked, copy of source, then the wanted byte of each pixel is gathered into a new
// buffer. From that copy on, the previous content is gone even if a later step fails.
bool vlImage::extractComponent(const vlImage* source, VL_GFX_IMAGE_CMPNT component)
{
    if (source == nullptr || source == this || !source->hasComponent(component))
        return false;
    const bool copied = isPacked(source->_pfmt) ? unpack(source) : copy(source, true);
    if (!copied)
        return false;
    makeAbstract(vlImage::getClassMeta());
    if (getData() == nullptr || !holdsPixelRows())
        return false;
    const int offset = getOffsetOfComponent(component);
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(_pfmt));
    const size_t size = static_cast<size_t>(getWidth()) * getHeight();
    auto* data = static_cast<unsigned char*>(mallocFromThisPool(size));
    if (data == nullptr)
        return false;
    // Reads step by the aligned row length, writes by the width. In a 3 by 2 RGB image with
    // 12-byte rows, offset 1 of pixel (2, 1) is read at 12 + 6 + 1 = 19 and written at 3 + 2 = 5.
    for (int y = 0; y < getHeight(); ++y)
        for (int x = 0; x < getWidth(); ++x)
            data[int64_t{y} * getWidth() + x] =
                getData()[int64_t{y} * _bytesPerRow + int64_t{x} * pixelBytes + offset];
    setClut(nullptr);
    // Alpha becomes A_8, any other component L_8. The format may change only now, since the offset
    // and pixel size above were taken from the old one.
    _pfmt =
        component == VL_GFX_IMAGE_CMPNT_A ? VL_GFX_TEXTURE_FORMAT_A_8 : VL_GFX_TEXTURE_FORMAT_L_8;
    // The new rows are width bytes apart: a size the aligned rows may not match, so the
    // parameters come from the buffer's own layout and are then aligned.
    _bytesPerRow = getWidth();
    _imageSize = static_cast<int>(size);
    adoptImageData(data);
    fixBytesPerRowAndReallocate();
    makeConcrete(vlImage::getClassMeta());
    return true;
}

// Overwrites one component of this image with bytes from source and leaves the other components
// alone. A packed image is unpacked in place for this and converted back at the end.
bool vlImage::setComponent(const vlImage* source, VL_GFX_IMAGE_CMPNT component)
{
    if (source == nullptr || source == this || source->getData() == nullptr ||
        !hasComponent(component) || getData() == nullptr)
        return false;
    const VL_GFX_TEXTURE_FORMAT original = _pfmt;
    if (isPacked(_pfmt) && !unpack(nullptr))
        return false;
    makeAbstract(vlImage::getClassMeta());
    Core::vlSmartPointer<vlImage> values(vlImage::_instantiateRef(getMemoryPool()));
    // From here on failures are gathered in ok instead of returning, because this image may
    // already be unpacked and has to reach the conversion back below.
    bool ok = values != nullptr && values->copy(source, true) && values->getData() != nullptr;
    if (ok)
        values->makeAbstract(vlImage::getClassMeta());
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(_pfmt));
    const int64_t pixels = int64_t{getWidth()} * getHeight();
    // The source supplies one byte per pixel: by its rows when it is a one-byte format of
    // this size (its rows may be padded), else straight through its data.
    const bool byRows = ok && getWholeBytesPerPixel(values->_pfmt) == 1 &&
                        values->getWidth() == getWidth() && values->getHeight() == getHeight() &&
                        values->holdsPixelRows();
    // Without matching rows the data is read as one run, so it must hold at least one byte for
    // each pixel of this image.
    ok = ok && holdsPixelRows() && (byRows || values->_imageSize >= pixels);
    if (ok)
    {
        const int offset = getOffsetOfComponent(component);
        const unsigned char* from = values->getData();
        // For a target 3 pixels wide, a matching source with 4-byte rows starts its second row at
        // byte 4; a plain run of bytes starts it at 3.
        const int64_t stride = byRows ? values->_bytesPerRow : getWidth();
        for (int y = 0; y < getHeight(); ++y)
            for (int x = 0; x < getWidth(); ++x)
                getData()[int64_t{y} * _bytesPerRow + int64_t{x} * pixelBytes + offset] =
                    from[y * stride + x];
    }
    makeConcrete(vlImage::getClassMeta());
    if (original != _pfmt)
        convert(original, nullptr);
    return ok;
}

// Adds one sample per pixel to histogram, which is not cleared here, so several images can be
// gathered in one. The work is done on a copy, because a const image cannot be unpacked in place.
bool vlImage::computeHistogram(VL_GFX_IMAGE_CMPNT component, Utils::vlIntHistogram& histogram) const
{
    if (!hasComponent(component))
        return false;
    Core::vlSmartPointer<vlImage> work(vlImage::_instantiateRef(getMemoryPool()));
    if (work == nullptr)
        return false;
    const bool copied = isPacked(_pfmt) ? work->unpack(this) : work->copy(this, true);
    if (!copied)
        return false;
    work->makeAbstract(vlImage::getClassMeta());
    // An image without readable rows contributes no samples and still counts as success.
    if (!work->holdsPixelRows())
        return true;
    const int offset = work->getOffsetOfComponent(component);
    const int pixelBytes = static_cast<int>(getWholeBytesPerPixel(work->_pfmt));
    for (int y = 0; y < work->getHeight(); ++y)
        for (int x = 0; x < work->getWidth(); ++x)
            histogram.addSample(work->getData()[int64_t{y} * work->_bytesPerRow +
                                                int64_t{x} * pixelBytes + offset]);
    return true;
}

} // namespace Vor::Gfx
