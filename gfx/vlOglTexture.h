#pragma once

// The texture record of the OpenGL context and the rules around it that need no device: the
// format, filter and wrap maps, the mip-level count, the memory estimate and the internal
// format chosen from requested component sizes. GL enums are plain numbers here so that the
// header stays free of GL headers.

#include "gfx/VLGfxExport.h"
#include "gfx/vlArrayList.h"
#include "gfx/vlGfxEnums.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <cstdint>
#include <vector>

namespace Vor::Gfx
{

class vlImage;

// Texture load states.
enum vlTextureLoadState : int32_t
{
    kTextureNeverDefined = 0,
    kTextureLoaded = 1,
    kTextureLoadedAtStage0 = 2,
    kTextureDefinedAndBound = 3,
    kTextureRedefine = 4,
};

// One texture of the context. Images are held by counted references; the GL name is -1
// (as an unsigned, kNoName) until the texture is first defined.
struct Texture
{
    static constexpr uint32_t kNoName = 0xFFFFFFFFu;
    static constexpr uint32_t kNoEnum = 0xFFFFFFFFu;
    static constexpr int kFaces = 6;

    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    VL_GFX_TEXTURE_FILTER minFilter = VL_GFX_TEXTURE_FILTER_NEAREST;
    VL_GFX_TEXTURE_FILTER magFilter = VL_GFX_TEXTURE_FILTER_NEAREST;
    VL_GFX_TEXTURE_WRAP wrapS = VL_GFX_TEXTURE_WRAP_REPEAT;
    VL_GFX_TEXTURE_WRAP wrapT = VL_GFX_TEXTURE_WRAP_REPEAT;
    VL_GFX_TEXTURE_SOURCE source = VL_GFX_TEXTURE_SOURCE_IMAGE;
    uint32_t mode = 0;
    int32_t depth = -1;
    uint8_t border = 0;
    int32_t width = -1;
    int32_t height = -1;
    std::vector<Core::vlSmartPointer<vlImage>> sourceImages;
    std::vector<Core::vlSmartPointer<vlImage>> uploadImages;
    int32_t levelEntries = 0;
    int32_t lastDefinedLevel = 0;
    int32_t maxLevel = 0;
    uint32_t target = 0x0DE1; // GL_TEXTURE_2D
    bool isCubeMap = false;
    bool isCompressed = false;
    uint32_t glName = kNoName;
    int32_t handle = -1;
    uint32_t glInternalFormat = kNoEnum;
    uint32_t glFormat = kNoEnum;
    uint32_t glType = kNoEnum;
    // The internal format came from setTextureComponentSize, so the format map keeps off it.
    bool internalFormatFromSizes = false;
    uint32_t componentBits[4] = {};
    std::vector<uint8_t> palette; // 4-byte RGBA entries
    int32_t paletteId = -1;
    int32_t paletteEntries = 0;
    int32_t sizeInBytes = 0;
    int32_t sourceBuffer = -1;
    float maxAnisotropy = 1.0f;
    // Filters, addressing or anisotropy changed while the texture was bound at no stage.
    bool parametersPending = false;
    int32_t loadState = kTextureNeverDefined;
    uint32_t dirtyLevels[kFaces] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u};

    bool hasName() const { return glName != kNoName; }
    // The entry of a level (and a cube face); -1 beyond the texture's levels.
    int entryOf(int level, int face) const
    {
        if (level < 0 || face < 0 || face >= kFaces)
            return -1;
        const int entry = isCubeMap ? face + kFaces * level : level;
        return entry < levelEntries && (isCubeMap || face == 0) ? entry : -1;
    }
};

using vlTextureTable = ArrayList<Texture>;

namespace vlOglTextureRules
{

// Internal format and pixel format of a texture format; false for formats GL has no form of.
VL_GFX_API bool formatsOf(int format, uint32_t& internalFormat, uint32_t& glFormat);
// The pixel type of the upload data in a format.
VL_GFX_API uint32_t typeOf(int format);
VL_GFX_API bool isCompressedFormat(int format);
// GL filter of a filter value; 0 for a value outside the map.
VL_GFX_API uint32_t filterOf(int filter);
// GL wrap mode; clamp falls back to GL_CLAMP without edge clamping.
VL_GFX_API uint32_t wrapOf(int wrap, bool edgeClamp);
// How many times the larger side can be halved before it reaches 1.
VL_GFX_API int fullPyramid(int width, int height);
VL_GFX_API bool isPowerOfTwo(int value);
VL_GFX_API int nextPowerOfTwo(int value);
// Bits per texel of an internal format.
VL_GFX_API int bitsPerTexel(uint32_t internalFormat);
// The memory estimate of a definition: the base level and `mipLevels` levels above it, each
// a quarter of the one before; six times for a cube map; at least 1.
VL_GFX_API int64_t estimateMemory(uint32_t internalFormat, int width, int height, int mipLevels,
                                  bool cubeMap);
// The internal format for the requested component sizes.
VL_GFX_API uint32_t internalFormatForSizes(unsigned red, unsigned green, unsigned blue,
                                           unsigned alpha);

// How the rows of an image are laid out for GL's unpacking (alignment, row length in pixels,
// 0 for the natural one); false for an image without data or with a layout GL cannot read
// (the rows would be read past the image).
struct UnpackLayout
{
    int alignment = 4;
    int rowLength = 0;
};
VL_GFX_API bool unpackLayoutOf(const vlImage& image, UnpackLayout& layout);

// Sets GL's unpack alignment and row length for one upload and restores them afterwards.
class VL_GFX_API ScopedUnpack
{
public:
    explicit ScopedUnpack(const UnpackLayout& layout);
    ~ScopedUnpack();
    ScopedUnpack(const ScopedUnpack&) = delete;
    ScopedUnpack& operator=(const ScopedUnpack&) = delete;

private:
    int _alignment = 4;
};

} // namespace vlOglTextureRules

} // namespace Vor::Gfx
