#pragma once

// The pool of released textures that still own their GL objects and can be handed out
// again to a creation with exactly the same parameters. The pool keeps at most its capacity,
// oldest first; a texture it does not keep is annihilated through its context.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlDataList.h"

namespace Vor::Gfx
{

// The parameters a pooled texture was made with.
struct VL_GFX_API vlCachedTextureParams
{
    int32_t width = 0;
    int32_t height = 0;
    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_INVALID;
    VL_GFX_TEXTURE_SOURCE source = VL_GFX_TEXTURE_SOURCE_IMAGE;
    uint32_t mode = 0;
    uint32_t mipMapLevelCount = 0; // the highest GL mip level

    void configure(int w, int h, VL_GFX_TEXTURE_FORMAT f, VL_GFX_TEXTURE_SOURCE s, unsigned m,
                   unsigned levels)
    {
        width = w;
        height = h;
        format = f;
        source = s;
        mode = m;
        mipMapLevelCount = levels;
    }
    bool equals(const vlCachedTextureParams& other) const
    {
        return width == other.width && height == other.height && format == other.format &&
               source == other.source && mode == other.mode &&
               mipMapLevelCount == other.mipMapLevelCount;
    }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    VL_GFX_TEXTURE_FORMAT getFormat() const { return format; }
    VL_GFX_TEXTURE_SOURCE getSource() const { return source; }
    unsigned getMode() const { return mode; }
    unsigned getMipMapLevelCount() const { return mipMapLevelCount; }
    // The image size of the format and sides, plus a quarter of the previous term per mip
    // level; image estimates the size (its row alignment counts).
    unsigned computeEstimatedSizeInBytes(const vlImage* image) const;
};

// A pooled texture: the context's texture handle and its parameters.
struct vlCachedTexture
{
    int32_t handle = -1;
    vlCachedTextureParams parameters;

    void setHandle(int value) { handle = value; }
    int getHandle() const { return handle; }
    void setParameters(const vlCachedTextureParams& value) { parameters = value; }
    const vlCachedTextureParams& getParameters() const { return parameters; }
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

    // Empties the pool and takes its context and limits: capacity 128 unless positive,
    // sides 32 to 256 unless positive.
    void configure(vlVisualContext* context, int capacity, int minimumDimension,
                   int maximumDimension);
    // The handle of the oldest pooled texture with exactly these parameters (taken out of
    // the pool), or -1.
    int request(const vlCachedTextureParams& params);
    // Keeps a released texture whose sides lie within the limits, of image source and with
    // no retained source image; the others are annihilated. A full pool annihilates its
    // oldest texture first.
    void retire(int handle, const vlCachedTextureParams& params);
    void deletePooledTextures();
    unsigned computeEstimatedPoolSizeInBytes() const;

    int getPoolCapacity() const { return _poolCapacity; }
    int getMinDimensionSize() const { return _minDimensionSize; }
    int getMaxDimensionSize() const { return _maxDimensionSize; }
    vlVisualContext* getVisualContext() const { return _visualContext; }
    unsigned getPooledTextureCount() const;

    void userDestruct() override;

protected:
    VL_GFX_FIELD_MEMBERS(vlTexturePool)
};

} // namespace Vor::Gfx
