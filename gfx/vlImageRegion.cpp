// The image operations the render context's texture-region upload needs: sizes, buffers and
// sub-image copies of formats whose pixels fill whole bytes.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"

#include <cstring>
#include <limits>

namespace Vor::Gfx
{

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
    case VL_GFX_TEXTURE_FORMAT_RGBA_5553_16:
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

void vlImage::setWidth(int width)
{
    _px = width > 0 ? static_cast<uint32_t>(width) : 0;
}

void vlImage::setHeight(int height)
{
    _py = height > 0 ? static_cast<uint32_t>(height) : 0;
}

void vlImage::setPixelFormat(VL_GFX_TEXTURE_FORMAT format)
{
    _pfmt = format;
}

bool vlImage::allocateImageMemory()
{
    const uint64_t pixelBytes = getWholeBytesPerPixel(_pfmt);
    if (pixelBytes == 0 || k_pImage == nullptr)
        return false;
    const uint64_t rowBytes = pixelBytes * _px;
    const uint64_t bytes = rowBytes * _py;
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    // Borrowed data belongs to the caller: forget it instead of freeing it.
    if (!_localImage)
        _pImage = Core::vlMemoryRef();
    if (!k_pImage->allocate(this, static_cast<uint32_t>(bytes)))
        return false;
    _bytesPerRow = static_cast<int32_t>(rowBytes);
    _imageSize = static_cast<int32_t>(bytes);
    _localImage = true;
    return true;
}

bool vlImage::copySubImage(const vlImage* source, int x, int y, int width, int height)
{
    if (source == nullptr || source == this || source->getData() == nullptr)
        return false;
    const uint32_t pixelBytes = getWholeBytesPerPixel(source->_pfmt);
    // The region must lie inside the source: rows are read straight from its buffer.
    if (pixelBytes == 0 || x < 0 || y < 0 || width < 0 || height < 0 ||
        static_cast<int64_t>(x) + width > static_cast<int64_t>(source->_px) ||
        static_cast<int64_t>(y) + height > static_cast<int64_t>(source->_py) ||
        source->_bytesPerRow < static_cast<int64_t>(source->_px) * pixelBytes)
        return false;
    const uint32_t oldWidth = _px;
    const uint32_t oldHeight = _py;
    const VL_GFX_TEXTURE_FORMAT oldFormat = _pfmt;
    setPixelFormat(source->_pfmt);
    setWidth(width);
    setHeight(height);
    if (!allocateImageMemory())
    {
        _px = oldWidth;
        _py = oldHeight;
        _pfmt = oldFormat;
        return false;
    }
    _order = source->_order;
    const auto* from = static_cast<const unsigned char*>(source->getData());
    auto* to = static_cast<unsigned char*>(getData());
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    for (int row = 0; row < height; ++row)
        std::memcpy(to + static_cast<size_t>(row) * rowBytes,
                    from + static_cast<size_t>(y + row) * source->_bytesPerRow +
                        static_cast<size_t>(x) * pixelBytes,
                    rowBytes);
    return true;
}

} // namespace Vor::Gfx
