// The image operations the render context's texture-region upload needs: sizes, buffers and
// sub-image copies of formats whose pixels fill whole bytes.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"

#include <cstring>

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
        autoSetUnfilledParameters();
        return false;
    }
    _order = source->_order;
    const auto* from = source->getData();
    unsigned char* to = getData();
    // This image's rows may be padded (row alignment of the platform class).
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    for (int row = 0; row < height; ++row)
        std::memcpy(to + static_cast<size_t>(row) * static_cast<size_t>(_bytesPerRow),
                    from + static_cast<size_t>(y + row) * source->_bytesPerRow +
                        static_cast<size_t>(x) * pixelBytes,
                    rowBytes);
    return true;
}

} // namespace Vor::Gfx
