// Render destinations of the OpenGL context: the window (single- or double-buffered),
// off-screen framebuffer objects and texture destinations (their own part is in
// vlOglTextureDestinations.cpp), switching between them with the re-issue of the cached
// state, reading pixels back into an image, the clear values, the viewport and scissor
// clamped to the current destination, and the pbuffer interface.

#include "gfx/vlColorPacking.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace Vor::Gfx
{

namespace
{
// The table of destinations starts with, and grows by, this many slots.
constexpr int kDestinationSlots = 4;

// The colour and alpha bits a destination texture of a format holds.
void textureBitsOf(VL_GFX_TEXTURE_FORMAT format, int& colour, int& alpha)
{
    // Colour bits leave out alpha, as in the destination record: 5551 has 5 + 5 + 5 = 15 colour
    // bits and 1 alpha bit. Formats not listed count as 24 bits without alpha.
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_RGBA_8888_32:
        colour = 24;
        alpha = 8;
        break;
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
        colour = 15;
        alpha = 1;
        break;
    case VL_GFX_TEXTURE_FORMAT_RGBA_4444_16:
        colour = 12;
        alpha = 4;
        break;
    case VL_GFX_TEXTURE_FORMAT_RGB_565_16:
        colour = 16;
        alpha = 0;
        break;
    default:
        colour = 24;
        alpha = 0;
        break;
    }
}

// Casts a stored entry point to the type F, which must match the function at that index. Without a
// table the result is null, so callers test the function pointer alone.
template <class F>
F entry(const GL_Proc* procs, int index)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[index]) : nullptr;
}

// The colour or depth-stencil renderbuffer storage of an off-screen destination.
GLenum colorStorage(const RenderDestination& destination)
{
    // Any alpha at all asks for RGBA. OpenGL picks the real component sizes, which
    // internalCreateFBO reads back into the record.
    return destination.alphaBits != 0 ? GL_RGBA : GL_RGB;
}

// An image format with the glReadPixels format and type that produce its memory layout.
struct ReadFormat
{
    VL_GFX_TEXTURE_FORMAT format;
    GLenum glFormat;
    GLenum glType;
};

// On false the output is left untouched, so the caller can try again with another format.
bool readFormatOf(VL_GFX_TEXTURE_FORMAT format, ReadFormat& read)
{
    static const ReadFormat formats[] = {
        {VL_GFX_TEXTURE_FORMAT_RGB_332_8, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
        {VL_GFX_TEXTURE_FORMAT_RGB_888_24, GL_RGB, GL_UNSIGNED_BYTE},
        {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, GL_RGBA, GL_UNSIGNED_BYTE},
        {VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {VL_GFX_TEXTURE_FORMAT_RGB_565_16, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    };
    for (const ReadFormat& candidate : formats)
        if (candidate.format == format)
        {
            read = candidate;
            return true;
        }
    return false;
}

// The image format a destination's pixels are read in when the image's own cannot be read.
VL_GFX_TEXTURE_FORMAT readFormatFor(const RenderDestination& destination)
{
    // Without alpha the smallest format that holds the colour bits is taken: 8 bits give 332, 16
    // give 565 and 24 give 888.
    if (destination.alphaBits <= 0)
    {
        if (destination.colorBits <= 8)
            return VL_GFX_TEXTURE_FORMAT_RGB_332_8;
        if (destination.colorBits <= 16)
            return VL_GFX_TEXTURE_FORMAT_RGB_565_16;
        return VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    }
    // The sum decides: 24 + 8 = 32 needs 8888, while 15 + 1 = 16 fits 5551 and 12 + 4 = 16 fits
    // 4444. Each format returned by this function is in the table of readFormatOf, so the second
    // lookup succeeds.
    if (destination.colorBits + destination.alphaBits > 16)
        return VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    return destination.alphaBits == 1 ? VL_GFX_TEXTURE_FORMAT_RGBA_5551_16
                                      : VL_GFX_TEXTURE_FORMAT_RGBA_4444_16;
}

} // namespace

// Must run before initPBuffer, because the interface pointer is cleared here without being
// deleted. The parts held by the records are released by uninitRenderDestinations, not by this
// method.
void vlOglVisualContext::initRenderDestinations()
{
    delete destinations();
    _pBufList = new vlRenderDestinationTable(kDestinationSlots);
    // -1 means that no destination is current; the viewport and scissor are then not sent to
    // OpenGL.
    _currentBuf = -1;
    _numAuxRenderDestinations = 0;
    _PBufferInterface = nullptr;
}

void vlOglVisualContext::uninitRenderDestinations()
{
    // The GL objects go with the GL context; the records are host memory of their own.
    if (vlRenderDestinationTable* table = destinations())
        for (int handle = 0; handle < table->size(); ++handle)
            if (RenderDestination* record = table->get(handle))
            {
                // Pbuffers and their contexts are the window system's, not the GL context's.
                internalDestroyPbuffer(*record);
                // Both accessors check implKind, so at most one of them returns an object. The
                // deletes need these typed pointers because impl is a void pointer.
                delete record->framebuffer();
                delete record->pbuffer();
                record->impl = nullptr;
            }
    delete destinations();
    // Cleared so that later lookups through destination() give null and not a pointer into the
    // deleted table.
    _pBufList = nullptr;
}

// The lookup used by the methods below; they test for null before they touch a record.
RenderDestination* vlOglVisualContext::destination(int handle) const
{
    vlRenderDestinationTable* table = destinations();
    return table != nullptr ? table->get(handle) : nullptr;
}

// Copies the requested format into a free record, then builds what its type needs. Returns the
// handle, or -1 with the slot given back when the type is unknown or its buffers cannot be made.
int vlOglVisualContext::createRenderDestination(vlRenderDestinationFormat* format)
{
    vlRenderDestinationTable* table = destinations();
    if (format == nullptr || table == nullptr)
        return -1;
    const int handle = table->getFreeElement(kDestinationSlots);
    RenderDestination& record = *table->get(handle);
    // A free slot may have been used before; the reset drops its old bits, kind and impl pointer.
    record = RenderDestination();
    record.width = format->width;
    record.height = format->height;
    record.colorBits = format->colorBits;
    record.depthBits = format->depthBits;
    record.alphaBits = format->alphaBits;
    record.stencilBits = format->stencilBits;
    record.pixelAspectRatio = format->pixelAspectRatio;
    record.multiSampleFlags = format->multiSampleFlags;
    record.multiSampleQuality = format->multiSampleQuality;
    record.type = format->type;
    record.nonPowerOfTwo = format->nonPowerOfTwo;

    bool created = true;
    switch (format->type)
    {
    case VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL:
        // A double-buffered window becomes current as soon as it is made. No GL call is needed for
        // the window's own framebuffer.
        _currentBuf = handle;
        break;
    case VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL:
        break;
    case VL_GFX_RENDERDESTINATION_OFFSCREEN:
        // Off-screen destinations depend on framebuffer objects and have no pbuffer fallback,
        // unlike texture destinations.
        created =
            _bFBOSupport && format->width > 0 && format->height > 0 && internalCreateFBO(record);
        break;
    case VL_GFX_RENDERDESTINATION_TEXTURE:
        if (format->width <= 0 || format->height <= 0)
            created = false;
        else if (_bFBOSupport)
            created = internalCreateFBO(record);
        else if (_bPbufferSupport)
        {
            // The kind is set together with impl, since pbuffer() returns null unless the kind
            // matches.
            record.implKind = kRenderDestinationImplPbuffer;
            record.impl = new vlOglPbufferRecord();
            created = internalCreatePbuffer(record);
        }
        else
            created = false;
        break;
    default:
        created = false;
        break;
    }
    if (!created)
    {
        // Undoes a part-built destination of either kind. internalDestroyFBO returns at once for a
        // pbuffer record and otherwise frees the record and resets the kind, so the later
        // pbuffer() is null. The pbuffer record is deleted last, after its window-system objects
        // have been released through it.
        internalDestroyFBO(*table->get(handle));
        internalDestroyPbuffer(*table->get(handle));
        delete table->get(handle)->pbuffer();
        table->get(handle)->impl = nullptr;
        table->freeElement(handle);
        return -1;
    }
    // With nothing current yet, the new destination takes the place, for example a single-buffered
    // window made first.
    if (_currentBuf < 0)
        _currentBuf = handle;
    return handle;
}

// Builds the framebuffer object in two steps: colour first, then an optional packed depth-stencil
// buffer. The requested bits in the record are replaced by those obtained. On false the caller has
// to clean up with internalDestroyFBO.
bool vlOglVisualContext::internalCreateFBO(RenderDestination& record)
{
    const GL_Proc* procs = glProc();
    auto genFramebuffers = entry<PFNGLGENFRAMEBUFFERSEXTPROC>(procs, GL_Proc::kGenFramebuffers);
    auto bindFramebuffer = entry<PFNGLBINDFRAMEBUFFEREXTPROC>(procs, GL_Proc::kBindFramebuffer);
    auto genRenderbuffers = entry<PFNGLGENRENDERBUFFERSEXTPROC>(procs, GL_Proc::kGenRenderbuffers);
    auto bindRenderbuffer = entry<PFNGLBINDRENDERBUFFEREXTPROC>(procs, GL_Proc::kBindRenderbuffer);
    auto storage = entry<PFNGLRENDERBUFFERSTORAGEEXTPROC>(procs, GL_Proc::kRenderbufferStorage);
    auto parameter =
        entry<PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC>(procs, GL_Proc::kGetRenderbufferParameteriv);
    auto attach =
        entry<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>(procs, GL_Proc::kFramebufferRenderbuffer);
    auto status =
        entry<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(procs, GL_Proc::kCheckFramebufferStatus);
    auto deleteRenderbuffers =
        entry<PFNGLDELETERENDERBUFFERSEXTPROC>(procs, GL_Proc::kDeleteRenderbuffers);
    // Checked before anything is made, so a missing entry point leaves the record without an
    // implementation.
    if (genFramebuffers == nullptr || bindFramebuffer == nullptr || genRenderbuffers == nullptr ||
        bindRenderbuffer == nullptr || storage == nullptr || parameter == nullptr ||
        attach == nullptr || status == nullptr || deleteRenderbuffers == nullptr)
        return false;

    // The record is hooked up before any GL object exists, so that after a failure
    // internalDestroyFBO finds what was made so far.
    record.implKind = kRenderDestinationImplFramebuffer;
    auto* fbo = new vlOglFramebufferRecord();
    record.impl = fbo;
    // The binding is asked from OpenGL rather than assumed to be 0, as drawing may be going into
    // another framebuffer object; it is restored at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    genFramebuffers(1, &fbo->framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER_EXT, fbo->framebuffer);

    if (record.type == VL_GFX_RENDERDESTINATION_TEXTURE)
    {
        // Worked out while the record still holds the requested bits; textureBitsOf overwrites
        // them below.
        const VL_GFX_TEXTURE_FORMAT format = computeRenderDestinationTextureFormat(
            record.colorBits, record.alphaBits, _bPackedTexture);
        const int made = createDestinationTexture(record, record.nonPowerOfTwo);
        // A failed texture needs no early return: a framebuffer without attachments is not
        // complete, so the status check below gives false and the old binding is still restored.
        if (made >= 0)
        {
            fbo->ownsTexture = true;
            attachDestinationTexture(*fbo, made);
        }
        textureBitsOf(format, record.colorBits, record.alphaBits);
    }
    else
    {
        genRenderbuffers(1, &fbo->colorRenderbuffer);
        bindRenderbuffer(GL_RENDERBUFFER_EXT, fbo->colorRenderbuffer);
        storage(GL_RENDERBUFFER_EXT, colorStorage(record), record.width, record.height);
        attach(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
               fbo->colorRenderbuffer);
        // OpenGL may choose other sizes than asked, so the real ones are recorded: 8 + 8 + 8 gives
        // 24 colour bits, with alpha kept apart.
        GLint red = 0, green = 0, blue = 0, alpha = 0;
        parameter(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_RED_SIZE_EXT, &red);
        parameter(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_GREEN_SIZE_EXT, &green);
        parameter(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_BLUE_SIZE_EXT, &blue);
        parameter(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_ALPHA_SIZE_EXT, &alpha);
        record.colorBits = red + green + blue;
        record.alphaBits = alpha;
    }

    // Colour is tested alone first, so that a later failure can be put down to the depth-stencil
    // buffer.
    bool complete = status(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (complete)
    {
        // Both tests need the requested bits and so come before the record is zeroed. A request
        // for 32 depth and 16 stencil bits counts as too deep; the destination is then made
        // without either buffer.
        const bool wanted = record.depthBits >= 1 || record.stencilBits >= 1;
        const bool tooDeep = record.depthBits > 24 && record.stencilBits > 8;
        record.depthBits = 0;
        record.stencilBits = 0;
        if (wanted && !tooDeep)
        {
            // One packed buffer serves both attachments, so asking for 16 depth bits and no
            // stencil yields 24 and 8.
            genRenderbuffers(1, &fbo->depthStencil);
            bindRenderbuffer(GL_RENDERBUFFER_EXT, fbo->depthStencil);
            storage(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, record.width, record.height);
            attach(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                   fbo->depthStencil);
            attach(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                   fbo->depthStencil);
            if (status(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT)
            {
                fbo->hasDepthStencil = true;
                record.depthBits = 24;
                record.stencilBits = 8;
            }
            else
            {
                // The destination may still work without depth and stencil: the buffer is detached
                // and deleted, its bits stay 0 in the record, and completeness is tested again.
                attach(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
                attach(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
                deleteRenderbuffers(1, &fbo->depthStencil);
                // Set to 0 so that no later code takes the deleted name for a live buffer.
                fbo->depthStencil = 0;
                complete = status(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
            }
        }
    }
    bindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    bindFramebuffer(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    return complete;
}

// Does nothing for records without a framebuffer object, so callers need not check the kind. The
// host record is freed even when the delete entry points are missing.
void vlOglVisualContext::internalDestroyFBO(RenderDestination& record)
{
    vlOglFramebufferRecord* fbo = record.framebuffer();
    if (fbo == nullptr)
        return;
    const GL_Proc* procs = glProc();
    auto deleteRenderbuffers =
        entry<PFNGLDELETERENDERBUFFERSEXTPROC>(procs, GL_Proc::kDeleteRenderbuffers);
    auto deleteFramebuffers =
        entry<PFNGLDELETEFRAMEBUFFERSEXTPROC>(procs, GL_Proc::kDeleteFramebuffers);
    // Only a texture made for this destination is deleted; one that belongs to someone else stays.
    if (fbo->ownsTexture && fbo->texture >= 0)
        deleteTexture(fbo->texture);
    if (deleteRenderbuffers != nullptr && fbo->colorRenderbuffer != 0)
        deleteRenderbuffers(1, &fbo->colorRenderbuffer);
    if (deleteRenderbuffers != nullptr && fbo->hasDepthStencil)
        deleteRenderbuffers(1, &fbo->depthStencil);
    if (deleteFramebuffers != nullptr && fbo->framebuffer != 0)
        deleteFramebuffers(1, &fbo->framebuffer);
    delete fbo;
    record.impl = nullptr;
    // With the kind reset framebuffer() returns null, so a second call does nothing.
    record.implKind = kRenderDestinationImplNone;
}

// Releases a destination of any kind and frees its handle. If it was current, none is current
// afterwards until another is selected or created.
void vlOglVisualContext::deleteRenderDestination(int handle)
{
    RenderDestination* record = destination(handle);
    if (record == nullptr)
        return;
    // Drawing must not go on into a framebuffer that no longer exists.
    if (handle == _currentBuf && record->framebuffer() != nullptr)
    {
        if (auto bind = entry<PFNGLBINDFRAMEBUFFEREXTPROC>(glProc(), GL_Proc::kBindFramebuffer))
            bind(GL_FRAMEBUFFER_EXT, 0);
    }
    if (vlOglPbufferRecord* pb = record->pbuffer())
    {
        // The texture goes before the pbuffer and while the record that holds its handle still
        // exists.
        if (pb->texture >= 0)
            deleteTexture(pb->texture);
        internalDestroyPbuffer(*record);
    }
    // Returns at once for a pbuffer record and frees a framebuffer record; what remains for the
    // delete below is the pbuffer record, or null.
    internalDestroyFBO(*record);
    delete record->pbuffer();
    record->impl = nullptr;
    destinations()->freeElement(handle);
    if (handle == _currentBuf)
        _currentBuf = -1;
}

// Sends the cached state to OpenGL again after a framebuffer object or pbuffer has been left. A
// pbuffer has a GL context of its own, so changes made while it was current did not reach the
// window's context. _currentBuf must already name the new destination, since the viewport and
// scissor are clamped to its size.
void vlOglVisualContext::reapplyState()
{
    makeModesCurrent();
    makeMatrixsCurrent();
    makeTexModesCurrent();
    makeLightingCurrent();
    // The flags and OpenGL's client arrays are switched off together; if only one side changed,
    // the flags would no longer tell the real state.
    _iVAEnabled = false;
    _iCAEnabled = false;
    _iNAEnabled = false;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    applyClampedViewport();
    applyClampedScissor();
}

// Selecting the destination that is already current returns at once, without any GL call. The
// buffer argument is not used. An unknown handle keeps the current destination.
void vlOglVisualContext::setRenderDestination(int handle, VL_GFX_BUFFER_SELECT)
{
    if (handle == _currentBuf)
        return;
    RenderDestination* record = destination(handle);
    if (record == nullptr)
        return;
    auto bind = entry<PFNGLBINDFRAMEBUFFEREXTPROC>(glProc(), GL_Proc::kBindFramebuffer);
    switch (record->type)
    {
    case VL_GFX_RENDERDESTINATION_OFFSCREEN:
        if (vlOglFramebufferRecord* fbo = record->framebuffer())
        {
            if (bind != nullptr)
                bind(GL_FRAMEBUFFER_EXT, fbo->framebuffer);
            // Set before the clamping, which looks up the size of the current destination.
            _currentBuf = handle;
            applyClampedViewport();
            applyClampedScissor();
        }
        return;
    case VL_GFX_RENDERDESTINATION_TEXTURE:
        // Texture destinations go on to the overload that takes a texture handle, with the
        // record's own one. For a framebuffer object the viewport and scissor are then clamped
        // here.
        if (vlOglPbufferRecord* pb = record->pbuffer())
            setRenderDestination(handle, &pb->texture, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
        else if (vlOglFramebufferRecord* fbo = record->framebuffer())
        {
            setRenderDestination(handle, &fbo->texture, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
            applyClampedViewport();
            applyClampedScissor();
        }
        return;
    case VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL:
    case VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL:
    {
        // The destination being left has to be looked up, and its kind noted, before _currentBuf
        // changes.
        RenderDestination* left = destination(_currentBuf);
        const bool hadImplementation =
            left != nullptr && left->implKind != kRenderDestinationImplNone;
        if (left != nullptr && left->pbuffer() != nullptr)
            leavePbufferDestination(*left);
        if (left != nullptr && left->framebuffer() != nullptr && bind != nullptr)
            bind(GL_FRAMEBUFFER_EXT, 0);
        _currentBuf = handle;
        // Going from one window destination to another keeps the same GL state, so the costly
        // re-issue is done only after a framebuffer object or pbuffer.
        if (hadImplementation)
        {
            glDrawBuffer(GL_BACK);
            glReadBuffer(GL_BACK);
            reapplyState();
        }
        // Needed when reapplyState was skipped, because the two windows may differ in size.
        applyClampedViewport();
        applyClampedScissor();
        return;
    }
    default:
        return;
    }
}

int vlOglVisualContext::getCurrentRenderDestination() const
{
    return _currentBuf;
}

// An unknown handle gives -1 cast to the enum, so test for that value before a switch over the
// types.
VL_GFX_RENDERDESTINATION_TYPE vlOglVisualContext::getRenderDestinationType(int handle)
{
    const RenderDestination* record = destination(handle);
    return static_cast<VL_GFX_RENDERDESTINATION_TYPE>(record != nullptr ? record->type : -1);
}

// What a resize means depends on the type: windows take the new numbers, pbuffers are made again,
// off-screen buffers get new storage, and texture framebuffers refuse.
bool vlOglVisualContext::setRenderDestinationSize(int handle, int width, int height)
{
    RenderDestination* record = destination(handle);
    if (record == nullptr)
        return false;
    // Written first because the calls below are given just the handle or the record and have to
    // find the new size there.
    record->width = width;
    record->height = height;
    switch (record->type)
    {
    case VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL:
    case VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL:
        // Full screen needs a display mode for the new size; if none can be set, the full-screen
        // flag is dropped and the call fails.
        if (_bVideoFullscreen && !setDisplayMode(handle))
        {
            _bVideoFullscreen = false;
            return false;
        }
        return true;
    case VL_GFX_RENDERDESTINATION_TEXTURE:
        if (record->pbuffer() != nullptr && _bPbufferSupport)
        {
            // A pbuffer has a fixed size from its creation, so it is destroyed and built again
            // from the record.
            internalDestroyPbuffer(*record);
            return internalCreatePbuffer(*record);
        }
        // A framebuffer object keeps its texture and buffers at their size.
        return false;
    case VL_GFX_RENDERDESTINATION_OFFSCREEN:
        if (vlOglFramebufferRecord* fbo = record->framebuffer())
        {
            // The buffers follow the record, so reads and the clamped viewport stay inside them.
            auto bindRenderbuffer =
                entry<PFNGLBINDRENDERBUFFEREXTPROC>(glProc(), GL_Proc::kBindRenderbuffer);
            auto storage =
                entry<PFNGLRENDERBUFFERSTORAGEEXTPROC>(glProc(), GL_Proc::kRenderbufferStorage);
            if (bindRenderbuffer == nullptr || storage == nullptr || width <= 0 || height <= 0)
                return false;
            bindRenderbuffer(GL_RENDERBUFFER_EXT, fbo->colorRenderbuffer);
            // New storage under the same name keeps the buffer attached to the framebuffer, but
            // its contents are undefined afterwards and have to be drawn again.
            storage(GL_RENDERBUFFER_EXT, colorStorage(*record), width, height);
            if (fbo->hasDepthStencil)
            {
                // The depth-stencil buffer must change along with the colour buffer, as this
                // extension requires attachments of equal size.
                bindRenderbuffer(GL_RENDERBUFFER_EXT, fbo->depthStencil);
                storage(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, width, height);
            }
            bindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
        }
        return true;
    default:
        return false;
    }
}

// Either pointer may be null when only one value is wanted; an unknown handle gives 0 for both.
void vlOglVisualContext::getRenderDestinationSize(int handle, int* width, int* height) const
{
    const RenderDestination* record = destination(handle);
    if (width != nullptr)
        *width = record != nullptr ? record->width : 0;
    if (height != nullptr)
        *height = record != nullptr ? record->height : 0;
}

// Alpha is not included. For framebuffer objects this is the size obtained, which can differ from
// the one asked for.
int vlOglVisualContext::getColorBitsPerPixel(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->colorBits : 0;
}

int vlOglVisualContext::getAlphaBitsPerPixel(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->alphaBits : 0;
}

// For framebuffer objects this is 24 or 0, whatever depth was requested.
int vlOglVisualContext::getDepthBitsPerPixel(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->depthBits : 0;
}

int vlOglVisualContext::getStencilBitsPerPixel(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->stencilBits : 0;
}

// An unknown handle gives 0 and not the default of 1, so check it before dividing by the result.
float vlOglVisualContext::getPixelAspectRatio(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->pixelAspectRatio : 0.0f;
}

int vlOglVisualContext::getMultiSampleFlags(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->multiSampleFlags : 0;
}

int vlOglVisualContext::getMultiSampleQuality(int handle) const
{
    const RenderDestination* record = destination(handle);
    return record != nullptr ? record->multiSampleQuality : 0;
}

// -1 stands for no particular read buffer; a window is then read from its back buffer.
bool vlOglVisualContext::copyRenderDestinationToMemory(int handle, vlImage* image, int x, int y,
                                                       int width, int height)
{
    return copyRenderDestinationToMemoryEx(handle, image, x, y, width, height, -1);
}

// Reads a rectangle into the image, which is reshaped when its size, format or order does not fit.
// The framebuffer binding and pack alignment are put back afterwards. False can also mean that
// OpenGL reported an error during the read.
bool vlOglVisualContext::copyRenderDestinationToMemoryEx(int handle, vlImage* image, int x, int y,
                                                         int width, int height, int readBuffer)
{
    const RenderDestination* record = destination(handle);
    // The rectangle must lie wholly inside the destination and is not clipped: with a width of
    // 640, x = 600 and width = 50 reach 650 and are refused.
    if (record == nullptr || image == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > record->width || y + height > record->height)
        return false;
    if (record->type == VL_GFX_RENDERDESTINATION_OFFSCREEN && record->framebuffer() == nullptr)
        return false;

    // The image keeps its own format when glReadPixels can produce it; otherwise the destination's
    // bits decide.
    ReadFormat read{};
    if (!readFormatOf(image->getPixelFormat(), read))
        readFormatOf(readFormatFor(*record), read);
    // Existing memory is reused only if everything matches, as glReadPixels writes width times
    // height pixels without knowing the size of the buffer.
    if (image->getData() == nullptr || image->getWidth() != width || image->getHeight() != height ||
        image->getPixelFormat() != read.format ||
        image->getComponentOrder() != VL_GFX_IMAGE_ORDER_OGL)
    {
        image->setWidth(width);
        image->setHeight(height);
        image->setPixelFormat(read.format);
        image->setComponentOrder(VL_GFX_IMAGE_ORDER_OGL);
        if (!image->allocateImageMemory())
            return false;
    }

    // Old errors are removed first, so the glGetError at the end speaks for this read alone.
    clearGLErrors();
    auto bind = entry<PFNGLBINDFRAMEBUFFEREXTPROC>(glProc(), GL_Proc::kBindFramebuffer);
    const RenderDestination* current = destination(_currentBuf);
    const vlOglFramebufferRecord* currentFbo =
        current != nullptr ? current->framebuffer() : nullptr;
    // The framebuffer to go back to, taken from the current destination's record; 0 when that is
    // not a framebuffer object.
    const GLuint remembered = currentFbo != nullptr ? currentFbo->framebuffer : 0;
    const vlOglFramebufferRecord* fbo = record->framebuffer();
    if (fbo != nullptr)
    {
        if (bind == nullptr)
            return false;
        bind(GL_FRAMEBUFFER_EXT, fbo->framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    }
    else if (record->pbuffer() != nullptr)
        glReadBuffer(GL_BACK); // pbuffers are drawn in their back buffer

    else
    {
        // The window is read from its own framebuffer, whichever destination is current.
        if (remembered != 0 && bind != nullptr)
            bind(GL_FRAMEBUFFER_EXT, 0);
        // A window destination on an adopted context that draws into a framebuffer object of
        // its own (an off-screen context) is read from that object's colour attachment: a
        // window buffer names nothing there. A real window has no colour attachment, so its
        // back buffer is read.
        GLint adopted = 0;
        // Without the bind entry point the value stays 0 and the read goes to a window buffer.
        if (bind != nullptr)
            glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &adopted);
        const bool attachment = readBuffer == GL_COLOR_ATTACHMENT0_EXT;
        if (adopted != 0)
            glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        else
            glReadBuffer(readBuffer == -1 || attachment ? GL_BACK
                                                        : static_cast<GLenum>(readBuffer));
    }
    // The image rows are packed without padding.
    GLint alignment = 4;
    // With the usual alignment of 4, a row of 5 RGB pixels would take 16 bytes instead of 15 and
    // shift the rows after it. The old value is restored because it is shared GL state.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, read.glFormat, read.glType, image->getData());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // Also runs when the current destination was unbound to read the window; otherwise later
    // drawing would go into the window.
    if ((fbo != nullptr || remembered != 0) && bind != nullptr)
        bind(GL_FRAMEBUFFER_EXT, remembered);
    return glGetError() == GL_NO_ERROR;
}

// Sends the stored clear values right before the clear, since setClearStencil and the packed
// setClearColor only store theirs. OpenGL limits the clear to the scissor box while the scissor
// test is on.
void vlOglVisualContext::clearRenderDestination(unsigned bits)
{
    GLbitfield mask = 0;
    if (bits & VL_GFX_RENDER_BUFFER_BITS_COLOR)
    {
        glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (bits & VL_GFX_RENDER_BUFFER_BITS_DEPTH)
    {
        glClearDepth(_clearDepth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits & VL_GFX_RENDER_BUFFER_BITS_STENCIL)
    {
        glClearStencil(static_cast<GLint>(_clearStencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

// Stores the colour only; it reaches OpenGL with the next colour clear, while the vector overload
// also sets it at once.
void vlOglVisualContext::setClearColor(unsigned color)
{
    _clearColor = vlUnpackColor(color);
}

void vlOglVisualContext::setClearColor(const Math::vlVec4f& color)
{
    _clearColor = color;
    glClearColor(color[0], color[1], color[2], color[3]);
}

unsigned vlOglVisualContext::getClearColor() const
{
    return vlPackColor(_clearColor);
}

void vlOglVisualContext::getClearColor(Math::vlVec4f& color) const
{
    color = _clearColor;
}

void vlOglVisualContext::setClearDepth(float depth)
{
    _clearDepth = depth;
    glClearDepth(depth);
}

float vlOglVisualContext::getClearDepth() const
{
    return _clearDepth;
}

void vlOglVisualContext::setClearStencil(unsigned value)
{
    _clearStencil = value;
}

unsigned vlOglVisualContext::getClearStencil() const
{
    return _clearStencil;
}

// Keeps the values as given and clamps only what is sent to OpenGL, so a later switch to a larger
// destination can use the full rectangle.
void vlOglVisualContext::setViewport(int x, int y, int width, int height, float nearZ, float farZ)
{
    _vpX = x;
    _vpY = y;
    _vpW = width;
    _vpH = height;
    _vpNear = nearZ;
    _vpFar = farZ;
    applyClampedViewport();
    // A scissor that follows the viewport would otherwise keep the old rectangle.
    if (_scissorType == VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT)
        applyClampedScissor();
}

void vlOglVisualContext::getViewport(int& x, int& y, int& width, int& height, float& nearZ,
                                     float& farZ) const
{
    getViewport(x, y, width, height);
    nearZ = _vpNear;
    farZ = _vpFar;
}

// Returns the rectangle as it was set, which may be larger than the one OpenGL received.
void vlOglVisualContext::getViewport(int& x, int& y, int& width, int& height) const
{
    x = _vpX;
    y = _vpY;
    width = _vpW;
    height = _vpH;
}

// The rectangle is stored under any scissor type but takes effect only under the independent one;
// setScissorType applies it later.
void vlOglVisualContext::setScissor(int x, int y, int width, int height)
{
    _scissorX = x;
    _scissorY = y;
    _scissorW = width;
    _scissorH = height;
    if (_scissorType == VL_GFX_SCISSOR_TYPE_INDEPENDENT)
        applyClampedScissor();
}

void vlOglVisualContext::getScissor(int& x, int& y, int& width, int& height) const
{
    x = _scissorX;
    y = _scissorY;
    width = _scissorW;
    height = _scissorH;
}

// Applied at once, since the type decides whether the stored scissor or the viewport gives the
// box.
void vlOglVisualContext::setScissorType(VL_GFX_SCISSOR_TYPE type)
{
    _scissorType = type;
    applyClampedScissor();
}

// On a 640 wide destination, x = 600 with width 100 becomes width min(100, 40) = 40. With x = 700
// the width would be -60, so it becomes 1 and x becomes 639. Without a current destination OpenGL
// is left alone.
void vlOglVisualContext::applyClampedViewport()
{
    const RenderDestination* record = destination(_currentBuf);
    if (record == nullptr)
        return;
    const vlClampedRectangle r =
        vlClampRectangle(_vpX, _vpY, _vpW, _vpH, record->width, record->height);
    glViewport(r.x, r.y, r.width, r.height);
    glDepthRange(_vpNear, _vpFar);
}

void vlOglVisualContext::applyClampedScissor()
{
    const RenderDestination* record = destination(_currentBuf);
    if (record == nullptr)
        return;
    // Any type other than independent uses the viewport rectangle. Only the box is set here; the
    // scissor test itself is not switched on.
    const bool independent = _scissorType == VL_GFX_SCISSOR_TYPE_INDEPENDENT;
    const vlClampedRectangle r =
        independent ? vlClampRectangle(_scissorX, _scissorY, _scissorW, _scissorH, record->width,
                                       record->height)
                    : vlClampRectangle(_vpX, _vpY, _vpW, _vpH, record->width, record->height);
    glScissor(r.x, r.y, r.width, r.height);
}

// Needs the window's device context and GL context to exist already, as both are copied below.
// Support is announced only when the extensions and all required functions are found; each early
// return leaves it off.
void vlOglVisualContext::initPBuffer()
{
    // Frees an interface from an earlier call, so the method can be run again after a change of
    // context.
    uninitPBuffer();
    const GL_WindowExt* ext = glWindowExt();
    if (ext == nullptr)
        return;
    const bool pbuffers = ext->has("WGL_ARB_pbuffer") || ext->has("WGL_EXT_pbuffer");
    const bool formats = ext->has("WGL_ARB_pixel_format") || ext->has("WGL_EXT_pixel_format");
    if (!pbuffers || !formats)
        return;
    auto* pb = new vlOglPbufferInterface();
    // Takes the function type from the field passed in, so each field's declared signature must
    // fit the name beside it.
    const auto fetch = [this](auto& function, const char* name)
    {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(getGLProcAddress(name));
    };
    fetch(pb->createPbuffer, "wglCreatePbufferARB");
    fetch(pb->getPbufferDC, "wglGetPbufferDCARB");
    fetch(pb->releasePbufferDC, "wglReleasePbufferDCARB");
    fetch(pb->destroyPbuffer, "wglDestroyPbufferARB");
    fetch(pb->queryPbuffer, "wglQueryPbufferARB");
    fetch(pb->choosePixelFormat, "wglChoosePixelFormatARB");
    fetch(pb->getPixelFormatAttribiv, "wglGetPixelFormatAttribivARB");
    // These seven are needed to choose a format and to create, query and release a pbuffer, so one
    // missing function rules pbuffers out.
    if (pb->createPbuffer == nullptr || pb->getPbufferDC == nullptr ||
        pb->releasePbufferDC == nullptr || pb->destroyPbuffer == nullptr ||
        pb->queryPbuffer == nullptr || pb->choosePixelFormat == nullptr ||
        pb->getPixelFormatAttribiv == nullptr)
    {
        delete pb;
        return;
    }
    // Binding a pbuffer as a texture is an extra: without it pbuffers remain supported and
    // renderToTexture stays false.
    if (ext->has("WGL_ARB_render_texture"))
    {
        fetch(pb->bindTexImage, "wglBindTexImageARB");
        fetch(pb->releaseTexImage, "wglReleaseTexImageARB");
        pb->renderToTexture = pb->bindTexImage != nullptr && pb->releaseTexImage != nullptr;
    }
    // Copies of the window's handles, not owned here; they go stale if the window gets another
    // context, and this method must then run again.
    pb->mainDC = getWindowInfo()->dc;
    pb->mainContext = getWindowInfo()->context;
    _PBufferInterface = pb;
    _bPbufferSupport = true;
}

// Pointer and support flag are cleared together, so the flag is never set without an interface.
// The cast is needed to delete through the real type, and a null pointer is harmless.
void vlOglVisualContext::uninitPBuffer()
{
    delete static_cast<vlOglPbufferInterface*>(_PBufferInterface);
    _PBufferInterface = nullptr;
    _bPbufferSupport = false;
}

} // namespace Vor::Gfx
