// Textures of the OpenGL context: the table, creation, source images in upload form, the
// lazy definition with per-level dirty bits and software mipmaps, binding, loading,
// unloading, deletion (through the pool when there is one), filters, addressing,
// anisotropy, component sizes and the texture memory estimate. Regions and the copy from a
// render destination are in vlOglTextureRegions.cpp.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlTexturePool.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

namespace
{
constexpr int kSettingsSection = 4;
// The table starts with this many slots and grows by the second number.
constexpr int kTextureSlots = 64;
constexpr int kTextureGrowth = 4;
// The dirty masks have one bit per level: at most 32 levels (a side of 2^31).
constexpr unsigned kMostLevels = 32;
// The renderer whose sides above this are divided down (decided once per process).
constexpr int k3dfxMostSide = 256;

// The flag numbers are looked up by extension name once, at static initialisation, and are later
// handed to GL_Ext::has to ask whether the context supports the extension.
const int kTextureLod = GL_Ext::flagOf("GL_SGIS_texture_lod");
const int kAnisotropic = GL_Ext::flagOf("GL_EXT_texture_filter_anisotropic");
const int kEdgeClampExt = GL_Ext::flagOf("GL_EXT_texture_edge_clamp");
const int kEdgeClampSgis = GL_Ext::flagOf("GL_SGIS_texture_edge_clamp");

// These three answers belong to the process, not to one context: the first context able to decide
// them does so in internalCreateTexture, and later contexts reuse the result.
bool gVendorChecked = false;
bool gVendorIs3dfx = false;
int gEdgeClamp = -1; // -1 undecided, else 0 or 1

// F must be the exact function pointer type of the entry, because the cast checks nothing. The
// result is null when there is no procedure table or the slot is empty, so callers test it before
// calling.
template <class F>
F entry(const GL_Proc* procs, int index)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[index]) : nullptr;
}

// Size starts at 0 because glGetIntegerv leaves it alone when the query fails. Callers take 0 as
// "no limit known" and clamp only to a positive result.
GLint maxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Gives 0 outside 0 to 31, since shifting a 32-bit value by 32 or more, or by a negative count, is
// undefined. Level 3 gives 8. A bit of 0 sets and clears nothing in a dirty mask.
uint32_t levelBit(int level)
{
    return level >= 0 && level < static_cast<int>(kMostLevels) ? 1u << level : 0u;
}

} // namespace

// Handles are looked up afresh in each method through here. The record may be changed although the
// method is const, and the result is null before initTextures and after uninitTextures, when there
// is no table.
Texture* vlOglVisualContext::texture(int handle) const
{
    vlTextureTable* table = textures();
    return table != nullptr ? table->get(handle) : nullptr;
}

const Texture* vlOglVisualContext::getTextureRecord(int handle) const
{
    return texture(handle);
}

// Puts the CPU-side state of every stage at its defaults and makes no GL call itself. An earlier
// table is deleted first, so handles taken from it must not be used any more.
void vlOglVisualContext::initTextures()
{
    delete textures();
    _pTexList = new vlTextureTable(kTextureSlots);
    _currentTex = -1;
    for (int stage = 0; stage < VL_GFX_OGL_TEXTURE_STAGE_COUNT; ++stage)
    {
        _iCurrentTex[stage] = -1;
        _texStageEnable[stage] = false;
        _texStageArrayEnable[stage] = false;
        _texStageFunc[stage] = VL_GFX_TEXTURE_FUNCTION_REPLACE;
        _texStageCoordSource[stage] = VL_GFX_TEXTURE_COORD_SOURCE_VERTEX;
        _texStageCoordIndex[stage] = 0;
        _currentTextureProjectiveState[stage] = false;
        _texMatrixEnable[stage] = false;
        _bCombinerMode[stage] = false;
        _uiStageFuncColor[stage] = VL_GFX_TEXTURE_FUNCTION_REPLACE;
        _uiStageFuncAlpha[stage] = VL_GFX_TEXTURE_FUNCTION_REPLACE;
        // The three arguments of a stage lie side by side in flat arrays, at stage * 3 + k: stage
        // 2 owns elements 6, 7 and 8.
        const int defaults[3] = {VL_TEX_ARG_TEXTURE, VL_TEX_ARG_PREV_STAGE_OUTPUT,
                                 VL_TEX_ARG_CONSTANT_COLOR};
        for (int k = 0; k < 3; ++k)
        {
            _uiStageColorArg[stage * 3 + k] = defaults[k];
            _uiStageAlphaArg[stage * 3 + k] = defaults[k];
            _uiStageColorArgModifier[stage * 3 + k] = 0;
            _uiStageAlphaArgModifier[stage * 3 + k] = 1;
        }
    }
    readTexturePoolSettings();
}

// Pooling is off unless the setting turns it on. In that case a new pool replaces any earlier one,
// and the values preset here (128 textures, sides 32 to 256) are also passed as the defaults.
void vlOglVisualContext::readTexturePoolSettings()
{
    bool pooling = false;
    Utils::vlGetRegistryValue(kSettingsSection, "enableTexturePooling", pooling, false);
    if (!pooling)
        return;
    int capacity = 128;
    int smallest = 32;
    int largest = 256;
    Utils::vlGetRegistryValue(kSettingsSection, "texturePoolCapacity", capacity, 128);
    Utils::vlGetRegistryValue(kSettingsSection, "texturePoolMinDimension", smallest, 32);
    Utils::vlGetRegistryValue(kSettingsSection, "texturePoolMaxDimension", largest, 256);
    Core::vlObject::release(_pTexPool);
    _pTexPool = vlTexturePool::_instantiateFromPool(getMemoryPool());
    if (_pTexPool != nullptr)
        _pTexPool->configure(this, capacity, smallest, largest);
}

// The pool goes first, while the table it refers to through handles still exists. Records then go
// through annihilateTexture, not deleteTexture, so none can be put back into a pool.
void vlOglVisualContext::uninitTextures()
{
    // GL names are given back only while this context's GL context is current; otherwise
    // they go with the GL context, and a call would reach another context's objects.
    const vlOglWindowInfo* info = getWindowInfo();
    const bool current =
        info != nullptr && info->context != nullptr && wglGetCurrentContext() == info->context;
    if (_pTexPool != nullptr)
    {
        if (current)
            _pTexPool->deletePooledTextures();
        _pTexPool->configure(nullptr, 0, 0, 0);
        Core::vlObject::release(_pTexPool);
        _pTexPool = nullptr;
    }
    if (vlTextureTable* table = textures())
        for (int handle = table->size() - 1; handle >= 0; --handle)
            if (Texture* record = table->get(handle))
            {
                // Without a name, hasName is false, so annihilateTexture and unloadTexture skip
                // their GL calls and only the table slot is freed.
                if (!current)
                    record->glName = Texture::kNoName;
                annihilateTexture(handle);
            }
    delete textures();
    _pTexList = nullptr;
}

int vlOglVisualContext::createTexture(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                      VL_GFX_TEXTURE_SOURCE source, unsigned mode)
{
    return createTexture(width, height, format, source, mode, 1);
}

int vlOglVisualContext::createTexture(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                      VL_GFX_TEXTURE_SOURCE source, unsigned mode,
                                      unsigned mipmapLevels)
{
    return internalCreateTexture(width, height, format, source, mode, mipmapLevels, false);
}

int vlOglVisualContext::createTexture_OGL(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                          VL_GFX_TEXTURE_SOURCE source, unsigned mode,
                                          unsigned mipmapLevels)
{
    return internalCreateTexture(width, height, format, source, mode, mipmapLevels, false);
}

int vlOglVisualContext::createTexture_OGL(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                          VL_GFX_TEXTURE_SOURCE source, unsigned mode)
{
    return internalCreateTexture(width, height, format, source, mode, 1, false);
}

int vlOglVisualContext::createTextureCubeEnvMap(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                                VL_GFX_TEXTURE_SOURCE source, unsigned mode,
                                                unsigned mipmapLevels)
{
    if (!_cubeMapSupport)
        return -1;
    return internalCreateTexture(width, height, format, source, mode, mipmapLevels, true);
}

// Fills in a table record, or takes a pooled texture, and returns its handle, or -1 without a
// table. No GL texture is made here: defTexture generates the name and the storage when the
// texture is first bound or loaded.
int vlOglVisualContext::internalCreateTexture(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                              VL_GFX_TEXTURE_SOURCE source, unsigned mode,
                                              unsigned mipmapLevels, bool cubeMap)
{
    vlTextureTable* table = textures();
    if (table == nullptr)
        return -1;
    clearGLErrors();
    // glGetString answers only with a GL context, so the check waits for an open one and the flag
    // is set only then.
    if (!gVendorChecked && _contextOpen)
    {
        gVendorChecked = true;
        const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        gVendorIs3dfx = vendor != nullptr && std::strstr(vendor, "3Dfx") != nullptr;
    }
    if (gEdgeClamp < 0 && glExt() != nullptr)
    {
        const GL_Ext& ext = *glExt();
        gEdgeClamp =
            ext.has(GL_Ext::kVersion1_2) || ext.has(kEdgeClampExt) || ext.has(kEdgeClampSgis) ? 1
                                                                                              : 0;
    }
    if (gVendorIs3dfx)
    {
        // Both sides are divided by the same factor, taken from the larger side, to keep the
        // proportions: 1024 x 512 gives factor 4 and becomes 256 x 128. A side of 1 stays 1,
        // because dividing it would give 0.
        int factor = 1;
        if (width > height && width > k3dfxMostSide)
            factor = width / k3dfxMostSide;
        else if (height > k3dfxMostSide)
            factor = height / k3dfxMostSide;
        if (factor > 1)
        {
            width = width == 1 ? 1 : width / factor;
            height = height == 1 ? 1 : height / factor;
        }
    }
    // The count is capped so that each level has a bit in the dirty masks. Counts of 0 and 1 both
    // give last level 0, 4 gives 3, and 40 is cut to 32 and gives 31.
    const unsigned levels = std::min(mipmapLevels, kMostLevels);
    const int lastDefined = levels > 0 ? static_cast<int>(levels) - 1 : 0;
    const bool generate = (mode & VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS) != 0;
    // maxLevel is the last level the GL texture will have, while lastDefined is the last one the
    // caller supplies. They differ when a full pyramid is forced for a texture with several
    // levels, or when levels are to be generated and the driver can't do it. uploadLevel's results
    // then feed the software mipmaps.
    const int maxLevel =
        (levels > 1 && _forceFullMipMapPyramid) || (generate && !_bHwGenerateMipmap)
            ? vlOglTextureRules::fullPyramid(width, height)
            : lastDefined;
    // The request uses the final size and maxLevel, so it must follow the computations above. A
    // pooled handle already has a filled-in record and is returned as it is. Cube maps pass the
    // pool by, here and in deleteTexture.
    if (_pTexPool != nullptr && !cubeMap)
    {
        vlCachedTextureParams params;
        params.configure(width, height, format, source, mode, static_cast<unsigned>(maxLevel));
        const int pooled = _pTexPool->request(params);
        if (pooled >= 0)
            return pooled;
    }

    const int handle = table->getFreeElement(kTextureGrowth);
    Texture& record = *table->get(handle);
    record.format = format;
    record.source = source;
    record.mode = mode;
    record.width = width;
    record.height = height;
    record.isCubeMap = cubeMap;
    const bool npot = (mode & VL_GFX_TEXTURE_MODE_NON_POWER_OF_TWO) != 0;
    record.target = cubeMap ? GL_TEXTURE_CUBE_MAP : npot ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
    // Rectangle textures do not accept the repeating wrap modes in GL, so both directions start
    // out clamped.
    if (npot)
    {
        record.wrapS = VL_GFX_TEXTURE_WRAP_CLAMP;
        record.wrapT = VL_GFX_TEXTURE_WRAP_CLAMP;
    }
    record.isCompressed = vlOglTextureRules::isCompressedFormat(format);
    record.maxLevel = maxLevel;
    record.lastDefinedLevel = lastDefined;
    // One entry per level and face: a cube map with 3 levels has 3 * 6 = 18. The image arrays get
    // this length, and entryOf turns a level and face into an index that is checked for being
    // negative before use.
    record.levelEntries = (lastDefined + 1) * (cubeMap ? Texture::kFaces : 1);
    record.handle = handle;
    if (source != VL_GFX_TEXTURE_SOURCE_BUFFER && source != VL_GFX_TEXTURE_SOURCE_BUFFER_REF)
    {
        record.sourceImages.resize(static_cast<size_t>(record.levelEntries));
        record.uploadImages.resize(static_cast<size_t>(record.levelEntries));
    }
    computeGLFormats(record);
    return handle;
}

// Runs at creation and again after each new source image, because the transfer type follows the
// first upload image once there is one, and the record's format until then.
void vlOglVisualContext::computeGLFormats(Texture& record) const
{
    uint32_t internalFormat = Texture::kNoEnum;
    uint32_t glFormat = Texture::kNoEnum;
    if (vlOglTextureRules::formatsOf(record.format, internalFormat, glFormat))
    {
        // An internal format that is already set is kept. prepareUploadImage resets it to kNoEnum
        // when it changes the record's format, so that this line derives it anew.
        if (record.glInternalFormat == Texture::kNoEnum)
            record.glInternalFormat = internalFormat;
        record.glFormat = glFormat;
    }
    const vlImage* level0 =
        record.uploadImages.empty() ? nullptr : record.uploadImages.front().get();
    record.glType =
        vlOglTextureRules::typeOf(level0 != nullptr ? level0->getPixelFormat() : record.format);
}

bool vlOglVisualContext::setTextureSource(int handle, vlImage* image)
{
    return setTextureSource(handle, image, 0u);
}

bool vlOglVisualContext::setTextureSource(int handle, vlImage* image, unsigned level)
{
    // The cap keeps a huge unsigned level from turning negative in the cast. Textures have levels
    // 0 to 31 at most, so 32 still lies past the last one.
    return internalSetTextureSource(handle, image, static_cast<int>(std::min(level, kMostLevels)),
                                    0);
}

// Stores only the number of the buffer. No level is marked dirty and the load state stays, so this
// alone does not cause a new definition.
bool vlOglVisualContext::setTextureSource(int handle, int source)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return false;
    record->sourceBuffer = source;
    return true;
}

bool vlOglVisualContext::setTextureSourceCubeEnvMap(int handle, vlImage** images, int level)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return false;
    if (!record->isCubeMap)
        return true;
    if (images == nullptr)
        return false;
    bool all = true;
    // The call stands before "&& all" so that it runs for each face even after one has failed. The
    // result is true only when all faces were accepted.
    for (int face = 0; face < Texture::kFaces; ++face)
        all = internalSetTextureSource(handle, images[face], level, face) && all;
    return all;
}

// Returns the caller's image itself when it already fits, otherwise a converted copy, so the
// source image is never altered. Null means that a conversion failed. The record is not const
// because expanding a palette changes its format.
Core::vlSmartPointer<vlImage> vlOglVisualContext::prepareUploadImage(Texture& record,
                                                                     vlImage* image, int level)
{
    // Each level halves the sides, never below 1: a 256 x 64 texture expects 32 x 8 at level 3 and
    // 2 x 1 at level 7, where 64 >> 7 would be 0.
    const int levelWidth = std::max(1, record.width >> level);
    const int levelHeight = std::max(1, record.height >> level);
    const bool resize = image->getWidth() != levelWidth || image->getHeight() != levelHeight;
    const bool reorder = image->getComponentOrder() != VL_GFX_IMAGE_ORDER_OGL;
    const VL_GFX_TEXTURE_FORMAT format = image->getPixelFormat();
    // These three 16-bit formats may go up packed when the context allows packed textures. Other
    // packed formats are unpacked first, except compressed ones, whose blocks have to stay whole.
    const bool keptPacked = _bPackedTexture && (format == VL_GFX_TEXTURE_FORMAT_RGBA_5551_16 ||
                                                format == VL_GFX_TEXTURE_FORMAT_RGBA_4444_16 ||
                                                format == VL_GFX_TEXTURE_FORMAT_RGB_565_16);
    const bool unpack = vlImage::isPacked(format) && !vlImage::isCompressed(format) && !keptPacked;
    const bool expand = vlImage::isIndexed(format) && !_bPalettedTextureSupport;
    if (!resize && !reorder && !unpack && !expand)
        return image;

    Core::vlSmartPointer<vlImage> copy(vlImage::_instantiateRefFromPool(getMemoryPool()));
    if (copy.get() == nullptr || !copy->copy(image, true) || copy->getData() == nullptr)
        return nullptr;
    if (reorder &&
        (!copy->swapComponentOrder() || copy->getComponentOrder() != VL_GFX_IMAGE_ORDER_OGL))
        return nullptr;
    if (unpack && (!copy->unpack() || vlImage::isPacked(copy->getPixelFormat())))
        return nullptr;
    if (expand)
    {
        if (!copy->convert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32))
            return nullptr;
        // GL stores the expanded pixels as 5-5-5-1; an internal format taken from the
        // indexed format would name a form the driver does not have.
        record.format = VL_GFX_TEXTURE_FORMAT_RGBA_5551_16;
        if (!record.internalFormatFromSizes)
            record.glInternalFormat = Texture::kNoEnum;
    }
    // Scaling comes last so that, for an expanded image, it works on colours and not on palette
    // indices, whose blends would name unrelated colours. The size is checked afterwards because
    // scale's outcome is judged only by the image it leaves.
    if (resize)
    {
        copy->scale(levelWidth, levelHeight, nullptr);
        if (copy->getWidth() != levelWidth || copy->getHeight() != levelHeight)
            return nullptr;
    }
    return copy;
}

// Prepares one level of one face on the CPU and marks it dirty. The upload itself waits for
// defTexture, which setTexture or loadTexture calls. False means that the handle, image, source
// kind, level or conversion was not usable.
bool vlOglVisualContext::internalSetTextureSource(int handle, vlImage* image, int level, int face)
{
    Texture* record = texture(handle);
    if (record == nullptr || image == nullptr)
        return false;
    if (record->source != VL_GFX_TEXTURE_SOURCE_IMAGE &&
        record->source != VL_GFX_TEXTURE_SOURCE_IMAGE_REF)
        return false;
    const int entry = record->entryOf(level, face);
    if (entry < 0)
        return false;
    // Both slots are emptied before anything can fail, so after a failed conversion the level has
    // no image instead of an outdated one.
    record->sourceImages[static_cast<size_t>(entry)] = nullptr;
    record->uploadImages[static_cast<size_t>(entry)] = nullptr;
    // A size or depth not given at creation is taken from the image. This has to precede the
    // rounding and prepareUploadImage, which derives the level's size from the record. An image of
    // 100 x 60 makes the record 128 x 64, and the image is then scaled to that.
    if (record->width <= 0)
        record->width = image->getWidth();
    if (record->height <= 0)
        record->height = image->getHeight();
    if (record->depth < 0)
    {
        unsigned depth = 0;
        image->getComponentSize(depth);
        record->depth = static_cast<int>(depth);
    }
    // Sides become powers of two (unless the texture is a rectangle), and no side may exceed
    // what the driver takes: a larger one, power of two or not, would fail the upload.
    if ((record->mode & VL_GFX_TEXTURE_MODE_NON_POWER_OF_TWO) == 0)
    {
        record->width = vlOglTextureRules::nextPowerOfTwo(record->width);
        record->height = vlOglTextureRules::nextPowerOfTwo(record->height);
    }
    const GLint most = _contextOpen ? maxTextureSize() : 0;
    if (most > 0)
    {
        record->width = std::min(record->width, static_cast<int>(most));
        record->height = std::min(record->height, static_cast<int>(most));
    }

    Core::vlSmartPointer<vlImage> upload = prepareUploadImage(*record, image, level);
    if (upload.get() == nullptr)
        return false;
    if (upload->isIndexed() && upload->getClut() != nullptr)
    {
        const vlClut* clut = upload->getClut();
        const int entries =
            vlOglTextureRules::nextPowerOfTwo(static_cast<int>(clut->getNumEntries()));
        // The palette is padded with zeros to a power of two: 200 colours fill 800 bytes of a
        // 1024-byte table of 256 entries. Each entry takes at most 4 bytes of the source stride,
        // so a wider stride can't run into the next entry.
        record->palette.assign(static_cast<size_t>(entries) * 4, 0);
        const int stride = clut->getStride();
        const uint8_t* data = clut->getData();
        if (data != nullptr && stride > 0)
            for (uint32_t i = 0; i < clut->getNumEntries(); ++i)
                std::memcpy(&record->palette[i * 4], data + int64_t{stride} * i,
                            static_cast<size_t>(std::min(stride, 4)));
        record->paletteEntries = entries;
        // A fresh id makes setTexture see that the palette differs from the one the driver holds
        // and send it again.
        record->paletteId = static_cast<int>(_nextUnusedPaletteId++);
    }
    record->uploadImages[static_cast<size_t>(entry)] = upload;
    // The kept source is what defTexture uses to make the upload form again after unloadTexture,
    // and what getTextureImage returns.
    if (!discardOriginalTextureImages())
        record->sourceImages[static_cast<size_t>(entry)] = image;
    // A texture never defined keeps that state, since defTexture then uploads every level whatever
    // the dirty bits say. In any other state only the levels marked dirty go up again.
    if (record->loadState != kTextureNeverDefined)
        record->loadState = kTextureRedefine;
    record->dirtyLevels[face] |= levelBit(level);
    computeGLFormats(*record);
    return true;
}

vlImage* vlOglVisualContext::getTextureImage(int handle) const
{
    const Texture* record = texture(handle);
    if (record == nullptr || record->sourceImages.empty())
        return nullptr;
    return record->sourceImages.front().get();
}

// Tells whether the levels after this one are to be reduced from it. With caller levels 0 to 2 and
// maxLevel 8, level 2 answers true and levels 3 to 8 are made from it. A texture with only level 0
// needs the generate mode for that.
bool vlOglVisualContext::levelsMadeInSoftware(const Texture& record, int level) const
{
    const bool generated = (record.mode & VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS) != 0 &&
                           level == 0 && !_bHwGenerateMipmap;
    // The levels past the caller's last one follow from that one (generating them from the
    // level below it would overwrite the caller's last level with a made one).
    const bool pyramid = record.lastDefinedLevel != record.maxLevel &&
                         record.lastDefinedLevel != 0 && level == record.lastDefinedLevel;
    return generated || pyramid;
}

// Defines one level of the texture bound to the active unit. True means the image was accepted as
// the level's pixels, and only then does defTexture derive further levels from it. Otherwise the
// level gets storage with undefined contents.
bool vlOglVisualContext::uploadLevel(Texture& record, unsigned target, int level, vlImage* image)
{
    // Level 0 has the record's size, while higher levels take the image's own, so that a level
    // made by reduce is defined with the size it really has.
    const int width =
        image != nullptr && level > 0 ? image->getWidth() : std::max(1, record.width >> level);
    const int height =
        image != nullptr && level > 0 ? image->getHeight() : std::max(1, record.height >> level);
    if (record.isCompressed)
    {
        // Compressed blocks go to the driver unchanged, so the image must be in exactly the
        // texture's format. For any other image the level is only allocated, with a plain format
        // and a null pointer.
        if (image != nullptr && image->getData() != nullptr &&
            image->getPixelFormat() == record.format)
        {
            auto compressed =
                entry<PFNGLCOMPRESSEDTEXIMAGE2DPROC>(glProc(), GL_Proc::kCompressedTexImage2D);
            if (compressed != nullptr)
                compressed(target, level, record.glInternalFormat, width, height, record.border,
                           image->getImageSize(), image->getData());
            return true;
        }
        const GLenum format = record.format == VL_GFX_TEXTURE_FORMAT_RGB_DXT1 ? GL_RGB : GL_RGBA;
        glTexImage2D(target, level, record.glInternalFormat, width, height, record.border, format,
                     GL_UNSIGNED_BYTE, nullptr);
        return false;
    }
    // The pixel transfer is described by the image's own format, so GL reads exactly the
    // image's bytes even when they differ from the texture's format.
    uint32_t internalFormat = 0;
    uint32_t glFormat = record.glFormat;
    uint32_t glType = record.glType;
    vlOglTextureRules::UnpackLayout layout;
    const bool readable =
        image != nullptr && image->getWidth() == width && image->getHeight() == height &&
        vlOglTextureRules::formatsOf(image->getPixelFormat(), internalFormat, glFormat) &&
        vlOglTextureRules::unpackLayoutOf(*image, layout);
    if (readable)
    {
        glType = vlOglTextureRules::typeOf(image->getPixelFormat());
        // The unpack object must live across the glTexImage2D call, which reads the image's bytes
        // with the layout in force at that moment.
        vlOglTextureRules::ScopedUnpack unpack(layout);
        glTexImage2D(target, level, record.glInternalFormat, width, height, record.border, glFormat,
                     glType, image->getData());
        return true;
    }
    glTexImage2D(target, level, record.glInternalFormat, width, height, record.border,
                 record.glFormat, record.glType, nullptr);
    return false;
}

// Each level is reduced from the one before it, not from the first, so every step only halves.
// Running out of images or a failed reduction ends the chain early and leaves the remaining levels
// undefined.
void vlOglVisualContext::updateGeneratedMipMapLevels(Texture& record, unsigned target, int level,
                                                     vlImage* uploaded)
{
    if (uploaded == nullptr || !levelsMadeInSoftware(record, level))
        return;
    Core::vlSmartPointer<vlImage> previous(uploaded);
    for (int next = level + 1; next <= record.maxLevel; ++next)
    {
        Core::vlSmartPointer<vlImage> half(vlImage::_instantiateRefFromPool(getMemoryPool()));
        if (half.get() == nullptr)
            return;
        half->reduce(previous.get());
        // An image that has not shrunk ends the loop, otherwise the same size would be uploaded
        // for several levels. From a width of 1 on, an unchanged size is accepted.
        if (half->getData() == nullptr || half->getWidth() <= 0 ||
            (half->getWidth() == previous->getWidth() &&
             half->getHeight() == previous->getHeight() && previous->getWidth() > 1))
            return;
        uploadLevel(record, target, next, half.get());
        previous = half;
    }
}

void vlOglVisualContext::bindTextureName(const Texture& record)
{
    glBindTexture(record.target, record.glName);
}

// Makes the GL texture match the record: name, level range, pixels of the dirty levels, parameters
// and memory estimate. The caller selects the texture unit first, since the calls here act on the
// texture bound to the active one, and sets loadState afterwards, because the old state decides
// here which levels go up.
void vlOglVisualContext::defTexture(Texture& record)
{
    if (!record.hasName())
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        record.glName = name;
    }
    bindTextureName(record);
    const GL_Ext* ext = glExt();
    const bool lod = ext != nullptr && ext->has(kTextureLod);
    const bool generate = (record.mode & VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS) != 0;
    const bool hardwareLevels = _bHwGenerateMipmap && generate;
    int estimateLevels = record.maxLevel;
    // GL treats a mipmapped texture as incomplete when a level inside its range is missing, so the
    // range is cut to the levels that will exist. 1000 is GL's own default and leaves the driver
    // free to fill the whole chain. With a forced full pyramid the range stays untouched.
    if (lod && !_forceFullMipMapPyramid)
    {
        glTexParameteri(record.target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(record.target, GL_TEXTURE_MAX_LEVEL,
                        hardwareLevels ? 1000 : record.maxLevel);
    }
    // Generation by the driver belongs to its own extension: it is switched whether or not
    // the level range can be set.
    if (_bHwGenerateMipmap)
        glTexParameteri(record.target, GL_GENERATE_MIPMAP, hardwareLevels ? 1 : 0);
    if (hardwareLevels)
        estimateLevels = vlOglTextureRules::fullPyramid(record.width, record.height);

    const GLint most = maxTextureSize();
    if (most > 0)
    {
        record.width = std::min(record.width, static_cast<int>(most));
        record.height = std::min(record.height, static_cast<int>(most));
    }
    const bool bufferSource = record.source == VL_GFX_TEXTURE_SOURCE_VIDEO ||
                              record.source == VL_GFX_TEXTURE_SOURCE_BUFFER ||
                              record.source == VL_GFX_TEXTURE_SOURCE_BUFFER_REF;
    // For these sources only level 0 is allocated, without pixels, and the record's image arrays
    // are not touched. The format is reduced to RGB or RGBA.
    if (bufferSource)
    {
        const GLenum format = record.format == VL_GFX_TEXTURE_FORMAT_RGB_888_24 ||
                                      record.format == VL_GFX_TEXTURE_FORMAT_RGB_565_16
                                  ? GL_RGB
                                  : GL_RGBA;
        const GLenum target = record.isCubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : record.target;
        glTexImage2D(target, 0, format, std::max(record.width, 0), std::max(record.height, 0),
                     record.border, format, GL_UNSIGNED_BYTE, nullptr);
    }
    else
    {
        const int faces = record.isCubeMap ? Texture::kFaces : 1;
        // When the driver generates the levels, only level 0 is sent. GL_GENERATE_MIPMAP was
        // switched on before this, as the driver builds the chain at the moment level 0 is
        // specified.
        const int lastLevel = hardwareLevels ? 0 : record.lastDefinedLevel;
        // Upload images are normally dropped once sent. They stay for a texture meant for partial
        // updates when the context can't do these in place, so the pixels remain at hand.
        const bool keep = _bCantTexSubImage && (record.mode & VL_GFX_TEXTURE_MODE_SUB_IMAGE) != 0;
        for (int face = 0; face < faces; ++face)
        {
            const GLenum target =
                record.isCubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : record.target;
            // Levels go up in rising order. On a first definition, level 0 may generate the whole
            // chain in software, and the caller's own levels then replace the generated ones.
            for (int level = 0; level <= lastLevel; ++level)
            {
                if (record.loadState != kTextureNeverDefined &&
                    (record.dirtyLevels[face] & levelBit(level)) == 0)
                    continue;
                const int index = record.entryOf(level, face);
                if (index < 0)
                    continue;
                auto& upload = record.uploadImages[static_cast<size_t>(index)];
                // After an unload the upload form is made again from the kept source.
                if (upload.get() == nullptr)
                    if (vlImage* source = record.sourceImages[static_cast<size_t>(index)].get())
                        upload = prepareUploadImage(record, source, level);
                if (uploadLevel(record, target, level, upload.get()))
                    updateGeneratedMipMapLevels(record, target, level, upload.get());
                record.dirtyLevels[face] &= ~levelBit(level);
                if (!keep)
                    upload = nullptr;
            }
        }
    }
    applyTextureParameters(record);
    // The old estimate leaves the counter before the new one enters, so a redefined texture is
    // counted once: going from 4000 to 6000 bytes adds 2000. The estimate is capped at INT32_MAX
    // because the field has 32 bits.
    if (record.sizeInBytes > 0)
        subtractStatistic(kCounterTextureBytes, static_cast<uint64_t>(record.sizeInBytes));
    const int64_t estimate = vlOglTextureRules::estimateMemory(
        record.glInternalFormat, record.width, record.height, estimateLevels, record.isCubeMap);
    record.sizeInBytes = static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX));
    addStatistic(kCounterTextureBytes, static_cast<uint64_t>(record.sizeInBytes));
}

// Writes to the texture bound to the active unit, so the record must be bound beforehand. It
// clears parametersPending, which keeps setTexture from applying the same values again right after
// defTexture.
void vlOglVisualContext::applyTextureParameters(Texture& record)
{
    const bool edgeClamp = gEdgeClamp != 0;
    glTexParameteri(record.target, GL_TEXTURE_WRAP_S,
                    static_cast<GLint>(vlOglTextureRules::wrapOf(record.wrapS, edgeClamp)));
    glTexParameteri(record.target, GL_TEXTURE_WRAP_T,
                    static_cast<GLint>(vlOglTextureRules::wrapOf(record.wrapT, edgeClamp)));
    glTexParameteri(record.target, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(vlOglTextureRules::filterOf(record.magFilter)));
    glTexParameteri(record.target, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(vlOglTextureRules::filterOf(record.minFilter)));
    if (glExt() != nullptr && glExt()->has(kAnisotropic))
        glTexParameterf(record.target, GL_TEXTURE_MAX_ANISOTROPY_EXT, record.maxAnisotropy);
    record.parametersPending = false;
}

// Without the entry point there is only one unit and the call does nothing. Callers select the
// unit before they enable targets or bind, as GL keeps both per unit.
void vlOglVisualContext::selectTextureUnit(int unit) const
{
    if (auto active = entry<PFNGLACTIVETEXTUREPROC>(glProc(), GL_Proc::kActiveTexture))
        active(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// Makes the texture current for the stage, defining it first when needed, and -1 clears the stage.
// An invalid stage or unknown handle is refused before any GL state changes.
bool vlOglVisualContext::setTexture(int handle, int stage)
{
    if (stage < 0 || stage >= VL_GFX_OGL_TEXTURE_STAGE_COUNT)
        return false;
    Texture* next = handle == -1 ? nullptr : texture(handle);
    if (handle != -1 && next == nullptr)
        return false;
    selectTextureUnit(static_cast<int>(sampler(static_cast<unsigned>(stage))));
    const Texture* old = texture(_iCurrentTex[stage]);
    // GL targets are enabled one by one, so replacing a rectangle texture with a 2D one has to
    // switch the old target off and the new one on. Equal targets need no call, and a disabled
    // stage only has its binding changed.
    if (_texStageEnable[stage])
    {
        if (old == nullptr && next != nullptr)
            glEnable(next->target);
        else if (next == nullptr && old != nullptr)
            glDisable(old->target);
        else if (old != nullptr && next != nullptr && old->target != next->target)
        {
            glDisable(old->target);
            glEnable(next->target);
        }
    }
    // Clearing a stage leaves the old name bound in GL. Only the target was disabled above, and
    // the stage's record of its texture is reset.
    if (next == nullptr)
    {
        _iCurrentTex[stage] = -1;
        _currentTex = -1;
        return true;
    }
    if (next->loadState == kTextureNeverDefined || next->loadState == kTextureRedefine)
        defTexture(*next);
    else
        bindTextureName(*next);
    next->loadState = kTextureDefinedAndBound;
    if (next->parametersPending)
        applyTextureParameters(*next);
    addStatistic(kCounterTextures, 1);
    // The palette is sent only when its id differs from the last one sent, so textures bound
    // repeatedly with the same palette cost nothing extra.
    if (!next->palette.empty() && next->paletteId != _idOfCurrentPalette)
    {
        if (auto table = entry<PFNGLCOLORTABLEEXTPROC>(glProc(), GL_Proc::kColorTable))
            table(next->target, GL_RGBA, next->paletteEntries, GL_RGBA, GL_UNSIGNED_BYTE,
                  next->palette.data());
        _idOfCurrentPalette = next->paletteId;
    }
    _currentTex = handle;
    _iCurrentTex[stage] = handle;
    return true;
}

int vlOglVisualContext::getCurrentTexture(int stage) const
{
    return stage >= 0 && stage < VL_GFX_OGL_TEXTURE_STAGE_COUNT ? _iCurrentTex[stage] : -1;
}

// Gets the texture into GL ahead of its use, by way of unit 0. Its target is enabled for the
// duration and disabled again when stage 0 is off. Afterwards setTexture only has to bind it,
// until a new source image asks for a redefinition.
bool vlOglVisualContext::loadTexture(int handle)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return false;
    selectTextureUnit(0);
    glEnable(record->target);
    if (record->hasName())
    {
        bindTextureName(*record);
        _iCurrentTex[0] = handle;
        _currentTex = handle;
        if (record->loadState == kTextureRedefine)
            defTexture(*record);
    }
    else
        defTexture(*record);
    record->loadState = kTextureLoadedAtStage0;
    addStatistic(kCounterTextures, 1);
    if (!_texStageEnable[0])
        glDisable(record->target);
    return true;
}

// Frees the GL object but keeps the record and its handle. The state and the full dirty masks make
// the next setTexture or loadTexture define every level again under a new name. A texture without
// a name is left as it is.
void vlOglVisualContext::unloadTexture(int handle)
{
    Texture* record = texture(handle);
    if (record == nullptr || !record->hasName())
        return;
    const GLuint name = record->glName;
    glDeleteTextures(1, &name);
    record->glName = Texture::kNoName;
    record->loadState = kTextureNeverDefined;
    for (uint32_t& mask : record->dirtyLevels)
        mask = ~0u;
    subtractStatistic(kCounterTextureBytes,
                      static_cast<uint64_t>(std::max(record->sizeInBytes, 0)));
    record->sizeInBytes = 0;
}

void vlOglVisualContext::deleteTexture(int handle)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return;
    // Only a texture that exists in GL is worth keeping in the pool. Its images are dropped, but
    // its name and table slot live on. The key is built from the record's present values: a
    // texture created as 100 x 60 and rounded by its source image retires as 128 x 64.
    if (record->hasName() && !record->isCubeMap && _pTexPool != nullptr)
    {
        for (auto& image : record->sourceImages)
            image = nullptr;
        for (auto& image : record->uploadImages)
            image = nullptr;
        vlCachedTextureParams params;
        params.configure(record->width, record->height, record->format, record->source,
                         record->mode, static_cast<unsigned>(record->maxLevel));
        _pTexPool->retire(handle, params);
        return;
    }
    annihilateTexture(handle);
}

// Ends a texture for good, without the pool. The stages are cleared first because the freed slot
// can be given out again, and a stage still holding the handle would then refer to another
// texture. unloadTexture needs the record, so the slot is freed last.
void vlOglVisualContext::annihilateTexture(int handle)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return;
    for (int stage = 0; stage < VL_GFX_OGL_TEXTURE_STAGE_COUNT; ++stage)
        if (_iCurrentTex[stage] == handle)
        {
            if (record->hasName())
            {
                selectTextureUnit(static_cast<int>(sampler(static_cast<unsigned>(stage))));
                glDisable(record->target);
            }
            _iCurrentTex[stage] = -1;
        }
    if (_currentTex == handle)
        _currentTex = -1;
    unloadTexture(handle);
    textures()->freeElement(handle);
}

// For an unknown handle the outputs keep the caller's values. The size and format are the record's
// present ones, which a source image may have changed since creation. The level count covers the
// caller's levels and not generated ones, and is at least 1.
void vlOglVisualContext::getTextureInfo(int handle, int& width, int& height, int& format,
                                        int& source, unsigned& mode, unsigned& mipmapLevels) const
{
    const Texture* record = texture(handle);
    if (record == nullptr)
        return;
    width = record->width;
    height = record->height;
    format = record->format;
    source = record->source;
    mode = record->mode;
    mipmapLevels = static_cast<unsigned>(record->lastDefinedLevel + 1);
}

// The result is kNoName until the texture is first defined and again after it is unloaded, so the
// name must not be stored across those calls.
unsigned vlOglVisualContext::getTextureID_OGL(int handle) const
{
    const Texture* record = texture(handle);
    return record != nullptr ? record->glName : Texture::kNoName;
}

// Draws from the same counter as internalSetTextureSource, so a palette managed outside the
// texture records does not share an id with one of theirs.
unsigned vlOglVisualContext::getNextUnusedPaletteId_Ogl()
{
    return _nextUnusedPaletteId++;
}

int vlOglVisualContext::getAvailableTextureMemory(VL_GFX_TEXTURE_MEMORY) const
{
    return 0;
}

unsigned vlOglVisualContext::computeEstimatedTexturePoolSizeInBytes() const
{
    return _pTexPool != nullptr ? _pTexPool->computeEstimatedPoolSizeInBytes() : 0u;
}

// Empties the pool but leaves it in place, so textures deleted later can still be retired to it.
void vlOglVisualContext::clearTexturePool()
{
    if (_pTexPool != nullptr)
        _pTexPool->deletePooledTextures();
}

} // namespace Vor::Gfx
