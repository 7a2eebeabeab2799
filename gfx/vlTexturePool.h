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

    static Core::vlMemoryRefMetaField* k_data;
};

class VL_GFX_API vlTexturePool : public Core::vlObject
{
    VL_ENGINE_CLASS(vlTexturePool)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_availableTextures;
    static Core::vlIntMetaField* k_poolCapacity;
    static Core::vlIntMetaField* k_minDimensionSize;
    static Core::vlIntMetaField* k_maxDimensionSize;
    static Core::vlObjectRefMetaField* k_visualContext;
    static Core::vlObjectRefMetaField* k_imageSizeCalculator;

protected:
    vlCachedTextureList* _availableTextures;
    int32_t _poolCapacity;
    int32_t _minDimensionSize;
    int32_t _maxDimensionSize;
    vlVisualContext* _visualContext;
    vlImage* _imageSizeCalculator;
};

} // namespace Vor::Gfx
