/*
 * Creates the bitmaps that decoders fill, once the size check has accepted them, and unloads a
 * bitmap when a picture is refused, so a failing decoder can release it and return null in one
 * statement.
 */
#include "imageutils/detail/PictureDecode.h"

#include "imageutils/ImageLibrary.h"

#include <FreeImage.h>

namespace orlend::imageutils::detail
{

FIBITMAP* AllocatePicture(int width, int height, unsigned bitsPerPixel, PictureKind kind)
{
    if (!DecodeSizeAcceptable(width, height, bitsPerPixel))
    {
        return nullptr;
    }
    // The 16-bit kinds fix their own depth; bitsPerPixel then serves the size check alone.
    switch (kind)
    {
    case PictureKind::kGrey16:
        return FreeImage_AllocateT(FIT_UINT16, width, height, 16);
    case PictureKind::kRgb16:
        return FreeImage_AllocateT(FIT_RGB16, width, height, 48);
    case PictureKind::kRgba16:
        return FreeImage_AllocateT(FIT_RGBA16, width, height, 64);
    case PictureKind::kStandard:
        break;
    }
    return FreeImage_Allocate(width, height, static_cast<int>(bitsPerPixel));
}

FIBITMAP* RefusePicture(FIBITMAP* bitmap)
{
    if (bitmap != nullptr)
    {
        FreeImage_Unload(bitmap);
    }
    return nullptr;
}

} // namespace orlend::imageutils::detail
