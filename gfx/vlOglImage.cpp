/*
 * Fits a memory image to OpenGL: row bytes are rounded up for the unpack rule, an image that turns
 * concrete without a component order becomes OGL, and a DDS header is kept beside DXT pixels. That
 * header is filled after a DXT image is read, or when an RGBA source is about to be converted to a
 * DXT format. The image-file library starts when the class registers and stops in the class
 * destructor.
 */
#include "gfx/vlOglImage.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

#include <cstring>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlOglImage, vlMemoryImage, &vlOglImage::arkRegisterInitialize,
                       &vlOglImage::arkRegisterUser, nullptr)

void vlOglImage::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglImage);
    _Meta->setAbstractBaseGetter(&vlImage::getClassMetaSafe);
    _Meta->registerClassDestructor(&vlOglImage::_classDestructor);
}

void vlOglImage::arkRegisterUser()
{
    userArkRegister();
}

void vlOglImage::userArkRegister()
{
    vlGfxStartFreeImage();
}

void vlOglImage::userArkUnRegister()
{
    vlGfxStopFreeImage();
}

void vlOglImage::userConstruct()
{
    vlMemoryImage::userConstruct();
    std::memset(_ddsHeader, 0, sizeof(_ddsHeader));
}

void vlOglImage::postRead()
{
    vlMemoryImage::postRead();
    // Relies on the DXT format values being consecutive, from RGB_DXT1 to RGBA_DXT5.
    if (_pfmt < VL_GFX_TEXTURE_FORMAT_RGB_DXT1 || _pfmt > VL_GFX_TEXTURE_FORMAT_RGBA_DXT5)
        return;
    _compressed = true;
    fillDdsHeader(_pfmt, _px, _py);
}

void vlOglImage::fillDdsHeader(int format, uint32_t width, uint32_t height)
{
    // Caps, height, width, pixel format and linear size present; FourCC pixel format.
    const bool dxt1 = format <= VL_GFX_TEXTURE_FORMAT_RGBA_DXT1;
    // Whole 4 by 4 blocks times the bytes of one: 64 by 32 in DXT5 is 16 * 8 * 16 = 2048.
    const uint32_t linear = (width / 4) * (height / 4) * (dxt1 ? 8u : 16u);
    const char* fourCC = dxt1                                        ? "DXT1"
                         : format == VL_GFX_TEXTURE_FORMAT_RGBA_DXT3 ? "DXT3"
                                                                     : "DXT5";
    std::memset(_ddsHeader, 0, sizeof(_ddsHeader));
    // Offsets count from the header size word, so the file's leading magic is not part of these
    // bytes.
    vlGfxPutLE32(_ddsHeader + 0, 124);
    vlGfxPutLE32(_ddsHeader + 4, 0x81007);
    vlGfxPutLE32(_ddsHeader + 8, height);
    vlGfxPutLE32(_ddsHeader + 12, width);
    vlGfxPutLE32(_ddsHeader + 16, linear);
    vlGfxPutLE32(_ddsHeader + 24, 1);
    vlGfxPutLE32(_ddsHeader + 72, 32);
    vlGfxPutLE32(_ddsHeader + 76, 4);
    std::memcpy(_ddsHeader + 80, fourCC, 4);
}

bool vlOglImage::platformConvert(VL_GFX_TEXTURE_FORMAT format, const vlImage* source)
{
    if (source != nullptr && source->getPixelFormat() == VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 &&
        format >= VL_GFX_TEXTURE_FORMAT_RGB_DXT1 && format <= VL_GFX_TEXTURE_FORMAT_RGBA_DXT5)
        fillDdsHeader(format, static_cast<uint32_t>(source->getWidth()),
                      static_cast<uint32_t>(source->getHeight()));
    return false;
}

void vlOglImage::makeAbstract(Core::vlMetaObject* abstractMeta)
{
    vlMemoryImage::makeAbstract(abstractMeta);
    // Only DX order is swapped; an image with no order yet passes unchanged.
    if (_order == VL_GFX_IMAGE_ORDER_DX)
        swapComponentOrder();
}

void vlOglImage::makeConcrete(Core::vlMetaObject* concreteMeta)
{
    vlMemoryImage::makeConcrete(concreteMeta);
    if (_order == 0)
        _order = VL_GFX_IMAGE_ORDER_OGL;
}

bool vlOglImage::copy(const vlImage* source, bool deep)
{
    // Goes straight to vlImage, past any copy of vlMemoryImage.
    return vlImage::copy(source, deep);
}

void vlOglImage::correctBytesPerRow(int& bytesPerRow) const
{
    // 10 becomes 12, while 12 stays.
    if (bytesPerRow % 4 != 0)
        bytesPerRow += 4 - bytesPerRow % 4;
}

bool vlOglImage::swapComponentOrderAux()
{
    // Flips the order tag alone and moves no pixel; an unset order has no counterpart, hence
    // false.
    if (_order == VL_GFX_IMAGE_ORDER_OGL)
        _order = VL_GFX_IMAGE_ORDER_DX;
    else if (_order == VL_GFX_IMAGE_ORDER_DX)
        _order = VL_GFX_IMAGE_ORDER_OGL;
    else
        return false;
    return true;
}

void vlOglImage::_classDestructor()
{
    userArkUnRegister();
}

} // namespace Vor::Gfx
