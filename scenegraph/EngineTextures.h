#pragma once

// Engine textures from model images: a vlTextureAttr for an image buffer, for a material's
// texture (with its placement matrix), and the sizes the background picture is uploaded at.

#include "platform/engine/VLMath/vlMatrix44f.h"

#include <cstdint>

namespace orlend::imageutils
{
class ImageRep;
} // namespace orlend::imageutils

namespace orlend::model
{
class CEntity;
class CTexture;
} // namespace orlend::model

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace Vor::Attrs
{
class vlTextureAttr;
} // namespace Vor::Attrs

namespace tarvio::graphics
{

// A new texture attribute (one reference, the caller's) of the image's pixels: RGB, RGBA or
// grey by pixel type, blue-green-red component order, repeated, filtered linearly with
// mipmaps when the owner's model has mipmapping on. Padded rows are packed, so the texture
// holds exactly the image's pixels. Null for a null image or one without pixels.
Vor::Attrs::vlTextureAttr* MakeTextureAttr(const orlend::imageutils::ImageRep* image,
                                           const orlend::model::CEntity* owner);
// A new texture attribute of a material texture's prepared image under the options'
// transparency, or null without one.
Vor::Attrs::vlTextureAttr* MakeMaterialTextureAttr(orlend::model::CTexture* texture,
                                                   orlend::appearance::CRenderingOptions* options);
// The texture matrix of a material texture: a scaling by 1 / x scale, -1 / y scale, 1.
Vor::Math::vlMatrix44f TexturePlacementMatrix(const orlend::model::CTexture& texture);
// The power of two nearer to the size (1.5 times a power goes up; 1 gives 2).
int32_t NearestPowerOfTwo(int32_t size);
// The size a picture of width x height is uploaded at: each side its nearest power of two,
// at most the limit.
void PictureTextureSize(int32_t width, int32_t height, int32_t limit, int32_t& outWidth,
                        int32_t& outHeight);

} // namespace tarvio::graphics
