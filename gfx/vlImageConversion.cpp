// Pixel-format conversion of vlImage: whole images through the row converters of
// vlImageConvert, unpacking, the re-layout into tiles and the exchange of the red-first and
// blue-first component orders.

#include "gfx/vlClut.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlImage.h"
#include "gfx/vlImageUtils.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

namespace
{

// The test works by numeric range, so it holds only while no other format is numbered between
// these two enumerators. convert() uses it to decide whether the linear rows it has written still
// need relayoutIntoTiles().
bool isTiled(int format)
{
    return format >= VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE &&
           format <= VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE;
}

// Bytes of one row as the format lays it out, before any row alignment.
int64_t plainRowBytes(int format, int width)
{
    // Asks for a one-row image with alignment off, so RGB_888_24 at width 5 gives 15. An unknown
    // format leaves rowBytes at 0 and a row too long for an int gives -1. holdsRows() refuses
    // both.
    int size = 0;
    int components = 0;
    int rowBytes = 0;
    vlImage::estimateImageSize(format, width, 1, size, components, rowBytes, false);
    return rowBytes;
}

// Whether a buffer of `size` bytes with rows `rowBytes` apart holds height rows of the
// format's pixels.
bool holdsRows(int format, int width, int height, int rowBytes, int size)
{
    // The last row needs only its pixel bytes, not the padding behind them: RGB_888_24 at 5×2 with
    // rows 16 apart passes with 16 + 15 = 31 bytes. The product is taken in 64 bits so that a
    // large height cannot wrap it.
    const int64_t row = plainRowBytes(format, width);
    return row > 0 && rowBytes >= row && size >= 0 &&
           (height <= 0 || int64_t{height - 1} * rowBytes + row <= size);
}

} // namespace

// An equal format is accepted before the converter is looked at, so a null converter is allowed in
// that case. Any other pair needs a row converter for this order and size, and expanding or
// narrowing 8-bit indices also depends on the palette.
bool vlImage::canConvert(VL_GFX_TEXTURE_FORMAT format, vlImageConvert* converter) const
{
    if (format == _pfmt)
        return true;
    if (converter == nullptr || converter->getConverter(static_cast<int>(_order), _pfmt, format,
                                                        getWidth(), getHeight()) == nullptr)
        return false;
    // A 4-bit index reaches entries 0 to 15, so a palette with 17 or more entries cannot be kept.
    // Without a palette the number of entries in use is unknown, and the conversion is refused as
    // well.
    if (_pfmt == VL_GFX_TEXTURE_FORMAT_X_8 && format == VL_GFX_TEXTURE_FORMAT_X_4)
        return _pClut != nullptr && _pClut->getNumEntries() <= 16;
    // Expanding indices needs a palette of 4-byte entries to read them from.
    if (_pfmt == VL_GFX_TEXTURE_FORMAT_X_8 && format == VL_GFX_TEXTURE_FORMAT_RGBA_8888_32)
        return _pClut != nullptr && _pClut->getStride() == 4 && _pClut->getNumEntries() > 0 &&
               _pClut->getData() != nullptr &&
               _pClut->getSize() >= 4 * static_cast<int64_t>(_pClut->getNumEntries());
    return true;
}

// Builds a temporary converter that lives just for this question. convert() calls the other
// overload instead, because it goes on to use the same converter for the pixels.
bool vlImage::canConvert(VL_GFX_TEXTURE_FORMAT format) const
{
    Core::vlSmartPointer<vlImageConvert> converter(vlImageConvert::_instantiateRef());
    return canConvert(format, converter.get());
}

// A false return sends convert() on to the generic row converters. A true return ends convert() at
// once, so an implementation that returns true must already have set the pixels, layout and
// palette of this image.
bool vlImage::platformConvert(VL_GFX_TEXTURE_FORMAT, const vlImage*)
{
    return false;
}

// The result goes into this image, and a null source means converting in place. Once past the
// equal-format copy, the new pixels are built in a separate buffer and the members change only
// after it is filled, so the source stays readable throughout and a failed generic conversion
// leaves this image as it was.
bool vlImage::convert(VL_GFX_TEXTURE_FORMAT format, const vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (src->_pfmt == format)
        return copy(src, true);
    Core::vlSmartPointer<vlImageConvert> converter(
        vlImageConvert::_instantiateRef(getMemoryPool()));
    // The formats differ by now, so canConvert() returns false for a null converter. The unchecked
    // use of the converter below relies on that.
    if (src->getData() == nullptr || !src->canConvert(format, converter.get()))
        return false;
    if (platformConvert(format, src))
        return true;
    const int width = src->getWidth();
    const int height = src->getHeight();
    const RowConverter convertRows =
        converter->getConverter(static_cast<int>(src->_order), src->_pfmt, format, width, height);
    if (convertRows == nullptr)
        return false;

    // The new layout, from a description of the new format on the source's size.
    int newSize = -2;
    int newComponents = 0;
    int newRowBytes = -1;
    // A format without a known layout leaves these outputs untouched, and their starting values of
    // -2 and -1 then fail the size test below.
    estimateImageSize(format, width, height, newSize, newComponents, newRowBytes);
    const bool compressed = isCompressed(src->_pfmt) || isCompressed(format);
    if (newSize <= 0 || newRowBytes <= 0 || width < 1 || height < 1 || width > kMaxSide ||
        height > kMaxSide)
        return false;
    // The converters read whole rows (or, for block formats, the whole image) of the source.
    if (!compressed && !holdsRows(src->_pfmt, width, height, src->_bytesPerRow, src->_imageSize))
        return false;
    if (compressed)
    {
        // Block conversions run once over the image, with rows aligned to 4 bytes.
        const bool packing = isCompressed(format);
        // The plain side is the source when packing and the target when unpacking. Its row stride
        // is the one to check, since the block side has no pixel rows.
        const int plainFormat = packing ? src->_pfmt : format;
        const int plainRow = static_cast<int>(plainRowBytes(plainFormat, width));
        const int stride = packing ? src->_bytesPerRow : newRowBytes;
        int blockSize = packing ? newSize : 0;
        if (!packing)
        {
            // Only the block data size is wanted here, so one variable takes both of the other
            // outputs.
            int ignored = 0;
            estimateImageSize(src->_pfmt, width, height, blockSize, ignored, ignored, false);
        }
        // The block converter is given no stride, so the plain rows must lie exactly at the 4-byte
        // rounding: RGB at width 5 has 15 bytes a row and needs a stride of 16, neither 15 nor 20.
        // The source must also hold all its blocks, or all its rows with the last one unpadded.
        if (stride != (plainRow + 3) / 4 * 4 || (!packing && src->_imageSize < blockSize) ||
            (packing && src->_imageSize < int64_t{height - 1} * stride + plainRow))
            return false;
    }

    auto* data = static_cast<unsigned char*>(mallocFromThisPool(static_cast<size_t>(newSize)));
    if (data == nullptr)
        return false;
    // Row padding and any byte a converter does not write come out as zero instead of leftover
    // memory.
    std::memset(data, 0, static_cast<size_t>(newSize));
    // Only the palette converter reads a palette; the alpha-creating converters would take
    // the extra pointer as the address of an alpha byte.
    void* extra = isIndexed(src->_pfmt) ? const_cast<vlClut*>(src->_pClut) : nullptr;
    // Both sides travel in one int, height in the upper half: 64 wide and 32 high gives 0x200040.
    // The width must stay below 65536 to keep the two apart.
    if (compressed)
        convertRows(data, src->getData(), (height << 16) | width, extra);
    else
        for (int y = 0; y < height; ++y)
            convertRows(data + int64_t{y} * newRowBytes,
                        src->getData() + int64_t{y} * src->_bytesPerRow, width, extra);

    // The palette: kept when both formats are indexed, otherwise dropped.
    Core::vlSmartPointer<vlClut> palette;
    // In place, the same palette object is kept. With a separate source this image gets a palette
    // object of its own from its own pool, so the two images do not share one.
    if (isIndexed(src->_pfmt) && isIndexed(format) && src->_pClut != nullptr)
    {
        if (src == this)
            palette = _pClut;
        else
        {
            palette = Core::vlSmartPointer<vlClut>(vlClut::_instantiateRef(getMemoryPool()));
            if (palette != nullptr)
                palette->copy(src->_pClut, true);
        }
    }
    // Only a separate target drops its old pixels and takes over the source's name. In place, the
    // copies of size and order below assign the members to themselves.
    if (src != this)
    {
        freeImageData();
        _pNameString = src->_pNameString;
    }
    _px = src->_px;
    _py = src->_py;
    _order = src->_order;
    setPixelFormat(format);
    autoSetUnfilledParameters();
    adoptImageData(data);

    // The row converters have written linear rows even for a tiled format, so the pixels are
    // rearranged as a second step, which reads the size, stride and data set just above.
    if (isTiled(format))
        relayoutIntoTiles();
    setClut(palette.get());
    autoSetUnfilledParameters();
    return true;
}

bool vlImage::relayoutIntoTiles()
{
    // 16-bit formats in tiles of 4 rows of 4 pixels, byte formats 4 rows of 8 pixels; tiles
    // left to right in bands of 4 rows, each tile's rows one after another. Pixels of tiles
    // reaching past the picture (and bands below it) are zero.
    const int pixelBytes = (_pfmt == VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE ||
                            _pfmt == VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE)
                               ? 1
                               : 2;
    // Both shapes have tile rows of 8 bytes and tiles of 32 bytes: 8 pixels of 1 byte or 4 pixels
    // of 2 bytes, over 4 rows.
    const int tileWidth = pixelBytes == 1 ? 8 : 4;
    const int linearRow = getWidth() * pixelBytes;
    int tiledSize = -2;
    int components = 0;
    int tiledRowBytes = 0;
    estimateImageSize(_pfmt, getWidth(), getHeight(), tiledSize, components, tiledRowBytes);
    // Each source row must hold a full line of pixels and all rows must lie inside the buffer,
    // because the loop below reads them without further tests.
    if (tiledSize <= 0 || getData() == nullptr ||
        int64_t{getHeight()} * _bytesPerRow > int64_t{_imageSize} || _bytesPerRow < linearRow)
        return false;
    auto* tiles = static_cast<unsigned char*>(mallocFromThisPool(static_cast<size_t>(tiledSize)));
    if (tiles == nullptr)
        return false;
    std::memset(tiles, 0, static_cast<size_t>(tiledSize));
    const int across = (getWidth() + tileWidth - 1) / tileWidth;
    const int tileRow = tileWidth * pixelBytes;
    const unsigned char* linear = getData();
    for (int y = 0; y < getHeight(); ++y)
        for (int tx = 0; tx < across; ++tx)
        {
            // Counts whole tiles first, then rows inside the tile. For 16-bit pixels at width 8,
            // across is 2; y = 5 and tx = 1 give ((1 * 2 + 1) * 4 + 1) * 8 = 104.
            const int64_t offset = ((int64_t{y / 4} * across + tx) * 4 + y % 4) * int64_t{tileRow};
            // The last tile of a band may be only partly covered: a 16-bit picture 3 pixels wide
            // copies 3 columns and leaves the fourth zero.
            const int columns = std::min(tileWidth, getWidth() - tx * tileWidth);
            if (offset + int64_t{columns} * pixelBytes > tiledSize)
                continue;
            std::memcpy(tiles + offset, linear + int64_t{y} * _bytesPerRow + tx * tileRow,
                        static_cast<size_t>(columns * pixelBytes));
        }
    // Size and stride change together with the buffer, since the old values describe the linear
    // rows.
    _imageSize = tiledSize;
    _bytesPerRow = tiledRowBytes;
    adoptImageData(tiles);
    return true;
}

// An image that is not packed counts as success and nothing is done, not even a copy from a
// separate source. Otherwise convert() does the work, with the target format chosen from the
// source's format alone.
bool vlImage::unpack(const vlImage* source)
{
    const vlImage* src = source != nullptr ? source : this;
    if (!isPacked(src->_pfmt))
        return true;
    const int unpacked = vlImageConvert::estimateUnpackedFormat(src->_pfmt);
    return unpacked != VL_GFX_TEXTURE_FORMAT_INVALID &&
           convert(static_cast<VL_GFX_TEXTURE_FORMAT>(unpacked), source);
}

// Works in place on the pixel buffer. The converters receive the address of a local copy of
// _order, so what they store there does not reach the member; the cases that break out of the
// switch finish in swapComponentOrderAux().
bool vlImage::swapComponentOrder()
{
    unsigned char* data = getData();
    if (data == nullptr)
        return false;
    Core::vlSmartPointer<vlImageConvert> converter(
        vlImageConvert::_instantiateRef(getMemoryPool()));
    if (converter == nullptr)
        return false;
    int order = static_cast<int>(_order);
    const int64_t rows = std::max(getHeight(), 0);
    switch (_pfmt)
    {
    case VL_GFX_TEXTURE_FORMAT_LA_44_8:
        // Each byte is one whole pixel here, so the entire buffer can be processed in one run, row
        // padding included.
        converter->swapNibbles(data, _imageSize, &order);
        break;
    case VL_GFX_TEXTURE_FORMAT_RGB_888_24:
        if (!holdsRows(_pfmt, getWidth(), getHeight(), _bytesPerRow, _imageSize))
            return false;
        // Goes row by row because padding would shift the groups of three bytes: at width 5 and
        // stride 16, byte 15 belongs to no pixel.
        for (int64_t y = 0; y < rows; ++y)
            converter->swapRedBlue24(data + y * _bytesPerRow, getWidth(), &order);
        break;
    case VL_GFX_TEXTURE_FORMAT_RGBA_8888_32:
        // Rows of 4-byte pixels are already multiples of 4, so rounding to 4 bytes leaves no gaps
        // and the image is treated as one run of pixels. This test keeps that run inside the
        // buffer.
        if (int64_t{getNumPixels()} * 4 > _imageSize)
            return false;
        converter->swapRedBlue32(data, getNumPixels(), &order);
        break;
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_4444_16:
    {
        // Counts words by stride, not by width, so padding words are reordered too: a stride of 8
        // gives 4 words a row even at width 3.
        const int64_t words = int64_t{_bytesPerRow / 2} * rows;
        if (_bytesPerRow < 0 || words * 2 > _imageSize)
            return false;
        if (_pfmt == VL_GFX_TEXTURE_FORMAT_RGBA_5551_16)
            converter->reorder5551(data, static_cast<int>(words), &order);
        else
            converter->reorder4444(data, static_cast<int>(words), &order);
        break;
    }
    // The pixel bytes of these formats stay as they are, and only the common last step runs.
    case VL_GFX_TEXTURE_FORMAT_LA_88_16:
    case VL_GFX_TEXTURE_FORMAT_RGB_332_8:
    case VL_GFX_TEXTURE_FORMAT_RGBA_2222_8:
    case VL_GFX_TEXTURE_FORMAT_RGB_565_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_3328_16:
    case VL_GFX_TEXTURE_FORMAT_L_8:
    case VL_GFX_TEXTURE_FORMAT_A_8:
    case VL_GFX_TEXTURE_FORMAT_RGB_DXT1:
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT1:
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT3:
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT5:
    case VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES:
    case VL_GFX_TEXTURE_FORMAT_DDS:
    case VL_GFX_TEXTURE_FORMAT_X_8:
    case VL_GFX_TEXTURE_FORMAT_X_4:
        break;
    // These formats skip the common last step: the order is set to a fixed value whatever it was
    // before, and the bytes are not touched.
    case VL_GFX_TEXTURE_FORMAT_RGBA_5553_16:
    case VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE:
    case VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE:
    case VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE:
    case VL_GFX_TEXTURE_FORMAT_TILED_LA_88_16_GAMECUBE:
    case VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE:
        _order = VL_GFX_IMAGE_ORDER_OGL;
        return true;
    // Formats not listed, the depth formats among them, are refused with pixels and order
    // unchanged.
    default:
        return false;
    }
    return swapComponentOrderAux();
}

} // namespace Vor::Gfx
