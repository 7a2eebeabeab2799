#include "imageutils/detail/PictureDecode.h"

#include "imageutils/ImageLibrary.h"

namespace orlend::imageutils::detail
{

FIBITMAP* AllocatePicture(int width, int height, unsigned bitsPerPixel, FREE_IMAGE_TYPE type)
{
    if (!DecodeSizeAcceptable(width, height, bitsPerPixel))
    {
        return nullptr;
    }
    if (type == FIT_BITMAP)
    {
        return FreeImage_Allocate(width, height, static_cast<int>(bitsPerPixel));
    }
    return FreeImage_AllocateT(type, width, height, static_cast<int>(bitsPerPixel));
}

} // namespace orlend::imageutils::detail
