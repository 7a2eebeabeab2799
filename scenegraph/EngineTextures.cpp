/*
 * Copies a model image into an engine image and wraps it in a texture attribute with its wrapping
 * and filtering set. A material's texture first goes through GetPreparedImage, which gets the
 * alpha chosen from the rendering options, and then takes the same path as a plain image. The
 * remaining functions work out the placement matrix and the power-of-two sizes for pictures.
 * References are passed by hand: a function that returns a new engine object leaves one reference
 * to its caller.
 */
#include "scenegraph/EngineTextures.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "gfx/vlImage.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "scenegraph/EngineConversions.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarvio::graphics
{

using orlend::imageutils::ImageRep;
using namespace Vor::Gfx;

namespace
{

// Any other pixel type gives the invalid format, for which MakeImage copies no pixels.
VL_GFX_TEXTURE_FORMAT FormatOf(const ImageRep& image)
{
    switch (image.GetPixelType())
    {
    case ImageRep::kPixelRGB:
        return VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    case ImageRep::kPixelRGBA:
        return VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    case ImageRep::kPixelGray:
        return VL_GFX_TEXTURE_FORMAT_L_8;
    default:
        return VL_GFX_TEXTURE_FORMAT_INVALID;
    }
}

// The image's pixels into a new engine image. The engine lays its rows out itself, so they
// are copied row by row: an image buffer whose rows carry padding neither shears nor is read
// past its end.
vlImage* MakeImage(const ImageRep& rep)
{
    const VL_GFX_TEXTURE_FORMAT format = FormatOf(rep);
    Vor::Core::vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    if (image.get() == nullptr || !image->setWidth(rep.GetWidth()) ||
        !image->setHeight(rep.GetHeight()))
        return nullptr;
    image->setPixelFormat(format);
    if (!image->allocateImageMemory() || image->getData() == nullptr)
        return nullptr;
    // The two row lengths can differ: three RGB pixels take 9 bytes, and if the engine lays out 12
    // a row, row 2 starts at byte 24 of its buffer. The copy runs only when a row fits and the
    // whole buffer holds all rows.
    const size_t rowBytes = static_cast<size_t>(rep.GetWidth()) * rep.GetBytesPerPixel();
    const size_t engineRow = static_cast<size_t>(image->getBytesPerRow());
    if (format != VL_GFX_TEXTURE_FORMAT_INVALID && engineRow >= rowBytes &&
        static_cast<size_t>(image->getImageSize()) >= engineRow * rep.GetHeight())
        for (int row = 0; row < rep.GetHeight(); ++row)
            std::memcpy(image->getData() + engineRow * static_cast<size_t>(row),
                        rep.GetRowPointer(row), rowBytes);
    image->setComponentOrder(VL_GFX_IMAGE_ORDER_DX);
    vlImage* result = image.get();
    // The smart pointer drops its reference on return, so one more is taken here for the caller,
    // who has to release it.
    Vor::Core::vlObject::ref(result);
    return result;
}

} // namespace

Vor::Attrs::vlTextureAttr* MakeTextureAttr(const ImageRep* image,
                                           const orlend::model::CEntity* owner)
{
    if (image == nullptr || image->GetPixels() == nullptr || image->GetWidth() <= 0 ||
        image->GetHeight() <= 0)
        return nullptr;
    vlImage* engineImage = MakeImage(*image);
    if (engineImage == nullptr)
        return nullptr;
    auto* texture = Vor::Attrs::vlTextureAttr::_instantiate();
    texture->setImage(0, engineImage);
    Vor::Core::vlObject::release(engineImage);
    texture->setSource(VL_GFX_TEXTURE_SOURCE_IMAGE);
    texture->setWrapS(VL_GFX_TEXTURE_WRAP_REPEAT);
    texture->setWrapT(VL_GFX_TEXTURE_WRAP_REPEAT);
    // Without an owner, or with an owner that has no model, the texture is made without mipmaps.
    const orlend::model::CTarvioModel* model = owner != nullptr ? owner->GetModel() : nullptr;
    if (model != nullptr && model->GetMipmapping())
    {
        texture->setMipMapMode(Vor::Attrs::vlTextureAttr::kMipMapAutomatic);
        texture->setMinificationFilter(VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
    }
    else
    {
        texture->setMipMapMode(Vor::Attrs::vlTextureAttr::kMipMapOff);
        texture->setMinificationFilter(VL_GFX_TEXTURE_FILTER_LINEAR);
    }
    texture->setMagnificationFilter(VL_GFX_TEXTURE_FILTER_LINEAR);
    return texture;
}

Vor::Attrs::vlTextureAttr* MakeMaterialTextureAttr(orlend::model::CTexture* texture,
                                                   orlend::appearance::CRenderingOptions* options)
{
    if (texture == nullptr || options == nullptr)
        return nullptr;
    // Model transparency goes before material transparency and scales the texture's own alpha,
    // cutting off the fraction: 201 with a factor of 0.5 gives 100. With both off, alpha stays -1.
    int32_t alpha = -1;
    if (options->GetModelTransparency())
        alpha = static_cast<int32_t>(texture->GetAlphaByte() * options->GetTransparencyFactor());
    else if (options->GetMaterialTransparency())
        alpha = texture->GetAlphaByte();
    bool made = false;
    ImageRep* image = texture->GetPreparedImage(alpha, true, made);
    if (image == nullptr)
        return nullptr;
    Vor::Attrs::vlTextureAttr* attr = MakeTextureAttr(image, options);
    // The flag says whether the prepared image was made for this call. Such an image is deleted
    // here, which is possible because MakeTextureAttr has already copied its pixels; otherwise it
    // is left alone.
    if (made)
        delete image;
    return attr;
}

Vor::Math::vlMatrix44f TexturePlacementMatrix(const orlend::model::CTexture& texture)
{
    Vor::Math::vlMatrix44f matrix;
    // Neither scale may be zero, as both are divided by. Scales of 2 and 4 give the factors 0.5
    // and -0.25.
    ConvertTransformation(orlend::geometry::CTransformation::Scaling(
                              1.0 / texture.GetXScale(), -1.0 / texture.GetYScale(), 1.0),
                          &matrix);
    return matrix;
}

int32_t NearestPowerOfTwo(int32_t size)
{
    int32_t b = 1;
    // Comparing with half the size keeps b from overflowing and leaves it at the greatest power
    // not above the size. For 100 it stops at 64, and since 100 is not below 96 the result is 128;
    // 95 gives 64. Zero and negative sizes give 1.
    while (b <= size / 2)
        b *= 2;
    return size < b + b / 2 ? b : 2 * b;
}

void PictureTextureSize(int32_t width, int32_t height, int32_t limit, int32_t& outWidth,
                        int32_t& outHeight)
{
    // The limit is applied after the rounding, so it should be a power of two itself. With a limit
    // of 512, 1000 x 300 becomes 1024 x 256 and then 512 x 256.
    outWidth = std::min(limit, NearestPowerOfTwo(width));
    outHeight = std::min(limit, NearestPowerOfTwo(height));
}

} // namespace tarvio::graphics
