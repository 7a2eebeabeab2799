#pragma once

// The pool of released textures that can be handed out again.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlDataList.h"

namespace Vor::Gfx
{

// The parameters a pooled texture was made with.
struct vlCachedTextureParams
{
    int32_t width = 0;
    int32_t height = 0;
    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_INVALID;
    VL_GFX_TEXTURE_SOURCE source = VL_GFX_TEXTURE_SOURCE_IMAGE;
    uint32_t mode = 0;
    uint32_t mipMapLevelCount = 0;
};

// A pooled texture: the context's texture handle and its parameters.
struct vlCachedTexture
{
    int32_t handle = -1;
    vlCachedTextureParams parameters;
};

class VL_GFX_API vlCachedTextureList : public Core::vlTDataList<vlCachedTexture>
{
    VL_ENGINE_CLASS(vlCachedTextureList)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_data = nullptr;
};

#define vlTexturePool_FIELDS(X)                                                                    \
    X(availableTextures, vlCachedTextureList*, Core::vlObjectRefMetaField,                         \
      f->setReferencedClass(vlCachedTextureList::getClassTypeLazy());                              \
      f->setCreatedWithObject(true))                                                               \
    X(poolCapacity, int32_t, Core::vlIntMetaField, f->setDefault(128))                             \
    X(minDimensionSize, int32_t, Core::vlIntMetaField, f->setDefault(32))                          \
    X(maxDimensionSize, int32_t, Core::vlIntMetaField, f->setDefault(32))                          \
    X(visualContext, vlVisualContext*, Core::vlObjectRefMetaField,                                 \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setWeak(true))                                                                            \
    X(imageSizeCalculator, vlImage*, Core::vlObjectRefMetaField,                                   \
      f->setReferencedClass(vlImage::getClassTypeLazy());                                          \
      f->setCreatedWithObject(true))

class VL_GFX_API vlTexturePool : public Core::vlObject
{
    VL_ENGINE_CLASS(vlTexturePool)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlTexturePool)

protected:
    VL_GFX_FIELD_MEMBERS(vlTexturePool)
};

} // namespace Vor::Gfx
