// Texture regions, filters, addressing, anisotropy, component sizes and the copy of a render
// destination into a texture, on the OpenGL context.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace Vor::Gfx
{

namespace
{
// Fetches one GL entry point from the context's table and casts it to the type the caller names.
// The cast is unchecked, so F must be the signature that belongs to the index. A null table gives
// a null pointer, which is why callers test the result before they call it.
template <class F>
F entry(const GL_Proc* procs, int index)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[index]) : nullptr;
}

} // namespace

// Writes to the base level by way of the overload below, so the same checks and the same meaning
// of negative sizes apply.
void vlOglVisualContext::setTextureRegion(int handle, int x, int y, int width, int height,
                                          vlImage* image)
{
    setTextureRegion(handle, 0, x, y, width, height, image);
}

// Replaces part of one level by one of four routes: a full upload when region, image and level
// coincide, a patch of the level's kept image, a compressed sub-image, or glTexSubImage2D. A
// negative width or height stands for the image's own. A request that fails a check is dropped
// without a report to the caller. On a cube map the positive X face is the one written.
void vlOglVisualContext::setTextureRegion(int handle, int level, int x, int y, int width,
                                          int height, vlImage* image)
{
    Texture* record = texture(handle);
    if (record == nullptr || image == nullptr || level < 0 || level > record->maxLevel)
        return;
    // A sub-image call changes storage that already exists, so a texture that was never defined,
    // or is due to be defined again, goes through defTexture before any region is written.
    if (record->loadState == kTextureNeverDefined || record->loadState == kTextureRedefine)
        defTexture(*record);
    bindTextureName(*record);
    record->loadState = kTextureDefinedAndBound;
    addStatistic(kCounterTextures, 1);
    if (width < 0)
        width = image->getWidth();
    if (height < 0)
        height = image->getHeight();
    // Each level halves the one above and stops at one texel: a 64 by 16 texture at level 5 is 2
    // wide, and 16 >> 5 gives 0, which is raised to 1.
    const int levelWidth = std::max(1, record->width >> level);
    const int levelHeight = std::max(1, record->height >> level);
    // The region must lie inside the level, and GL reads it from the image: it must lie
    // inside the image as well.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > levelWidth ||
        y + height > levelHeight || width > image->getWidth() || height > image->getHeight())
        return;
    const GLenum target = record->isCubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : record->target;
    // With sub-image uploads ruled out, the region is merged into the level's kept image and the
    // level is sent whole.
    if (_bCantTexSubImage)
    {
        fullLevelRegion(*record, level, x, y, width, height, image);
        return;
    }
    // The image must match the level as well as the region, because uploadLevel receives the image
    // without any region. A larger image with a level-sized region has to take a route that
    // honours the region.
    const bool wholeLevel = x == 0 && y == 0 && width == levelWidth && height == levelHeight &&
                            image->getWidth() == levelWidth && image->getHeight() == levelHeight;
    if (wholeLevel)
    {
        if (uploadLevel(*record, target, level, image))
            updateGeneratedMipMapLevels(*record, target, level, image);
        return;
    }
    // updateGeneratedMipMapLevels works from an image of the full level, while the caller's image
    // may hold no more than the region. The kept image is patched first so that the lower levels
    // are derived from complete data.
    if (levelsMadeInSoftware(*record, level))
    {
        fullLevelRegion(*record, level, x, y, width, height, image);
        return;
    }
    if (record->isCompressed)
    {
        auto sub =
            entry<PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC>(glProc(), GL_Proc::kCompressedTexSubImage2D);
        // Compressed data is handed over as one run of blocks with no row length, so the image
        // must be exactly the region and already in the texture's format. Otherwise nothing is
        // sent.
        if (sub != nullptr && image->getPixelFormat() == record->format &&
            width == image->getWidth() && height == image->getHeight() &&
            image->getData() != nullptr)
            sub(target, level, x, y, width, height, record->glInternalFormat, image->getImageSize(),
                image->getData());
        return;
    }
    uint32_t internalFormat = 0;
    uint32_t glFormat = 0;
    vlOglTextureRules::UnpackLayout layout;
    // A format without a table row, or a row stride that GL cannot express, ends the call before
    // any unpack state is changed.
    if (!vlOglTextureRules::formatsOf(image->getPixelFormat(), internalFormat, glFormat) ||
        !vlOglTextureRules::unpackLayoutOf(*image, layout))
        return;
    // A region narrower than the image reads its rows at the image's row length.
    if (width != image->getWidth() && layout.rowLength == 0)
        layout.rowLength = image->getWidth();
    // Has to stay in scope until the upload returns, since GL reads the rows by this state. For a
    // 3-byte format, an image 5 wide with 16-byte rows and a region 2 wide, alignment is 4 and row
    // length 5, so GL steps 15 bytes rounded up to 16.
    vlOglTextureRules::ScopedUnpack unpack(layout);
    glTexSubImage2D(target, level, x, y, width, height, glFormat,
                    vlOglTextureRules::typeOf(image->getPixelFormat()), image->getData());
}

// Merges a region into the image the record keeps for this level, then uploads that image whole
// and refreshes the levels generated from it. The caller has already checked the region against
// the level and the image, and this method relies on that.
void vlOglVisualContext::fullLevelRegion(Texture& record, int level, int x, int y, int width,
                                         int height, vlImage* image)
{
    const int index = record.entryOf(level, 0);
    if (index < 0)
        return;
    auto& kept = record.uploadImages[static_cast<size_t>(index)];
    const int levelWidth = std::max(1, record.width >> level);
    const int levelHeight = std::max(1, record.height >> level);
    if (kept.get() == nullptr)
    {
        // The first region for a level creates its image, in the texture's own format and at the
        // level's size, so that later regions can be merged into it.
        Core::vlSmartPointer<vlImage> made(vlImage::_instantiateRefFromPool(getMemoryPool()));
        if (made.get() == nullptr)
            return;
        made->setWidth(levelWidth);
        made->setHeight(levelHeight);
        made->setPixelFormat(record.format);
        made->setComponentOrder(VL_GFX_IMAGE_ORDER_OGL);
        if (!made->allocateImageMemory())
            return;
        // Stored only once its memory exists. After a failed allocation the slot stays empty and
        // the next call tries again.
        kept = made;
    }
    Core::vlSmartPointer<vlImage> piece(image);
    // setSubRegion takes a position but no size, so a larger image is first cut down to its width
    // by height corner at (0, 0). That is the same part glTexSubImage2D would read.
    if (image->getWidth() > width || image->getHeight() > height)
    {
        piece = vlImage::_instantiateRefFromPool(getMemoryPool());
        if (piece.get() == nullptr || !piece->copySubImage(image, 0, 0, width, height))
            return;
    }
    if (!kept->setSubRegion(piece.get(), x, y))
        return;
    const GLenum target = record.isCubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : record.target;
    if (uploadLevel(record, target, level, kept.get()))
        updateGeneratedMipMapLevels(record, target, level, kept.get());
}

// Stores the filter and passes it to GL through applyToBoundStages. An unknown handle, or a filter
// for which filterOf returns 0, leaves the record as it was.
void vlOglVisualContext::setTextureMinificationFilter(int handle, VL_GFX_TEXTURE_FILTER filter)
{
    Texture* record = texture(handle);
    if (record == nullptr || vlOglTextureRules::filterOf(filter) == 0)
        return;
    record->minFilter = filter;
    applyToBoundStages(*record);
}

VL_GFX_TEXTURE_FILTER vlOglVisualContext::getTextureMinificationFilter(int handle) const
{
    const Texture* record = texture(handle);
    return record != nullptr ? record->minFilter : VL_GFX_TEXTURE_FILTER_NEAREST;
}

// Accepts just nearest and linear, because GL defines no mipmap filters for magnification.
void vlOglVisualContext::setTextureMagnificationFilter(int handle, VL_GFX_TEXTURE_FILTER filter)
{
    Texture* record = texture(handle);
    if (record == nullptr ||
        (filter != VL_GFX_TEXTURE_FILTER_NEAREST && filter != VL_GFX_TEXTURE_FILTER_LINEAR))
        return;
    record->magFilter = filter;
    applyToBoundStages(*record);
}

VL_GFX_TEXTURE_FILTER vlOglVisualContext::getTextureMagnificationFilter(int handle) const
{
    const Texture* record = texture(handle);
    return record != nullptr ? record->magFilter : VL_GFX_TEXTURE_FILTER_NEAREST;
}

// Both directions are checked before either is stored, so a bad value for one cannot leave the
// pair half changed.
void vlOglVisualContext::setTextureAddressingMode(int handle, VL_GFX_TEXTURE_WRAP s,
                                                  VL_GFX_TEXTURE_WRAP t)
{
    Texture* record = texture(handle);
    if (record == nullptr || vlOglTextureRules::wrapOf(s, true) == 0 ||
        vlOglTextureRules::wrapOf(t, true) == 0)
        return;
    record->wrapS = s;
    record->wrapT = t;
    applyToBoundStages(*record);
}

// For an unknown handle s and t keep the values the caller put in them.
void vlOglVisualContext::getTextureAddressingMode(int handle, VL_GFX_TEXTURE_WRAP& s,
                                                  VL_GFX_TEXTURE_WRAP& t) const
{
    if (const Texture* record = texture(handle))
    {
        s = record->wrapS;
        t = record->wrapT;
    }
}

void vlOglVisualContext::setTextureMaxAnisotropy(int handle, float anisotropy)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return;
    // Clamped to the range from 1 to the context's maximum: with a maximum of 16, a request for 0
    // becomes 1 and a request for 32 becomes 16.
    record->maxAnisotropy = std::min(_maxAnisotropy, std::max(1.0f, anisotropy));
    if (_maxAnisotropy > 1.0f)
        applyToBoundStages(*record);
}

float vlOglVisualContext::getTextureMaxAnisotropy(int handle) const
{
    const Texture* record = texture(handle);
    return record != nullptr ? record->maxAnisotropy : 1.0f;
}

// Sends the record's parameters to GL at each stage where the texture is bound. GL parameter calls
// act on the texture bound to the active unit, so the unit is selected first, through the stage's
// entry in the sampler table. The last unit selected stays active on return.
void vlOglVisualContext::applyToBoundStages(Texture& record)
{
    bool bound = false;
    for (int stage = 0; stage < VL_GFX_OGL_TEXTURE_STAGE_COUNT; ++stage)
        if (_iCurrentTex[stage] == record.handle && record.hasName())
        {
            selectTextureUnit(static_cast<int>(sampler(static_cast<unsigned>(stage))));
            applyTextureParameters(record);
            bound = true;
        }
    // A texture bound at no stage takes the values when it is bound next; GL would keep the
    // old ones otherwise.
    if (!bound)
        record.parametersPending = true;
}

// Records the requested bits and derives the internal format from them, without touching GL. The
// flag marks that format as chosen by sizes. The two unnamed bool arguments have no effect.
bool vlOglVisualContext::setTextureComponentSize(int handle, unsigned red, unsigned green,
                                                 unsigned blue, unsigned alpha, bool, bool)
{
    Texture* record = texture(handle);
    if (record == nullptr)
        return false;
    record->componentBits[0] = red;
    record->componentBits[1] = green;
    record->componentBits[2] = blue;
    record->componentBits[3] = alpha;
    record->glInternalFormat = vlOglTextureRules::internalFormatForSizes(red, green, blue, alpha);
    record->internalFormatFromSizes = true;
    return true;
}

// Returns the bits as they were requested, not what GL granted. The two bool references are never
// written, and on false none of the outputs are.
bool vlOglVisualContext::getTextureComponentSize(int handle, unsigned& red, unsigned& green,
                                                 unsigned& blue, unsigned& alpha, bool&,
                                                 bool&) const
{
    const Texture* record = texture(handle);
    if (record == nullptr)
        return false;
    red = record->componentBits[0];
    green = record->componentBits[1];
    blue = record->componentBits[2];
    alpha = record->componentBits[3];
    return true;
}

// Below 24 colour bits a 16-bit format is chosen: 16 colour bits with no alpha give 565 if packed
// and 5551 if not, and 16 with 8 alpha bits give 4444. From 24 up, any alpha or a depth of 32
// gives 8888, so 24 with none gives 888.
VL_GFX_TEXTURE_FORMAT
vlOglVisualContext::computeRenderDestinationTextureFormat(int colorBits, int alphaBits, bool packed)
{
    if (colorBits < 24)
    {
        if (alphaBits <= 0 && packed)
            return VL_GFX_TEXTURE_FORMAT_RGB_565_16;
        return alphaBits > 1 ? VL_GFX_TEXTURE_FORMAT_RGBA_4444_16
                             : VL_GFX_TEXTURE_FORMAT_RGBA_5551_16;
    }
    return colorBits >= 32 || alphaBits > 0 ? VL_GFX_TEXTURE_FORMAT_RGBA_8888_32
                                            : VL_GFX_TEXTURE_FORMAT_RGB_888_24;
}

// Copies a rectangle of a destination into level 0 of a texture and restores the framebuffer and
// the stage 0 texture afterwards. The rectangle must fit both sides. True is returned only if the
// copy ran and GL raised no error.
bool vlOglVisualContext::copyRenderDestinationToTexture(int destinationHandle, int handle, int x,
                                                        int y, int width, int height, int textureX,
                                                        int textureY)
{
    const RenderDestination* source = destination(destinationHandle);
    Texture* record = texture(handle);
    if (source == nullptr || record == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        textureX < 0 || textureY < 0 || x + width > source->width || y + height > source->height ||
        textureX + width > record->width || textureY + height > record->height)
        return false;
    auto bind = entry<PFNGLBINDFRAMEBUFFEREXTPROC>(glProc(), GL_Proc::kBindFramebuffer);
    const RenderDestination* current = destination(_currentBuf);
    const vlOglFramebufferRecord* currentFbo =
        current != nullptr ? current->framebuffer() : nullptr;
    // Zero means that the window's framebuffer was current, and it is the name bound again at the
    // end.
    const GLuint remembered = currentFbo != nullptr ? currentFbo->framebuffer : 0;
    const vlOglFramebufferRecord* fbo = source->framebuffer();
    // The copy reads the source's own framebuffer: its colour attachment, or the window's
    // back buffer.
    if (bind != nullptr && (fbo != nullptr || remembered != 0))
        bind(GL_FRAMEBUFFER_EXT, fbo != nullptr ? fbo->framebuffer : 0);
    // The read buffer belongs to the bound framebuffer, so this has to follow the bind.
    glReadBuffer(fbo != nullptr ? GL_COLOR_ATTACHMENT0_EXT : GL_BACK);
    const int previous = _iCurrentTex[0];
    // glCopyTexSubImage2D writes to the texture bound on the active unit. The handle bound before
    // is kept in previous and set again at the end.
    setTexture(handle, 0);
    bool copied = false;
    if (record->source == VL_GFX_TEXTURE_SOURCE_BUFFER ||
        record->source == VL_GFX_TEXTURE_SOURCE_BUFFER_REF)
    {
        // Older errors are emptied out first, so that the glGetError below speaks for the copy
        // alone.
        clearGLErrors();
        const GLenum target = record->isCubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : record->target;
        glCopyTexSubImage2D(target, 0, textureX, textureY, x, y, width, height);
        copied = glGetError() == GL_NO_ERROR;
    }
    if (bind != nullptr && (fbo != nullptr || remembered != 0))
        bind(GL_FRAMEBUFFER_EXT, remembered);
    if (remembered == 0)
        glDrawBuffer(GL_BACK);
    setTexture(previous, 0);
    return copied;
}

} // namespace Vor::Gfx
