// Texture render destinations of the OpenGL context: framebuffer objects drawing into a
// texture they own or one the caller attaches, and, without framebuffer objects, pbuffers
// whose content is copied into the attached texture when drawing leaves them (the WGL layer
// has no render-to-texture).

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglPixelFormat.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <vector>

namespace Vor::Gfx
{

namespace
{
// Redirects drawing into textures by one of two routes, chosen by the kind of record a destination
// holds. setRenderDestination is the way in: for a framebuffer object it binds the object and
// attaches a texture in the same context, while for a pbuffer it switches to a GL context of its
// own. A pbuffer's drawing reaches its texture only when leavePbufferDestination runs, on the
// switch to another destination. _currentBuf remembers which destination is in effect, so the next
// switch knows what to leave.
constexpr int kSettingsSection = 4;
// wglChoosePixelFormatARB is asked for at most this many formats.
constexpr UINT kMostPbufferFormats = 100;
// WGL_ARB_render_texture attributes (the layer does not offer the extension).
constexpr int kBindToTextureRgba = 0x2071;
constexpr int kTextureFormat = 0x2072;
constexpr int kTextureTarget = 0x2073;
constexpr int kTextureRgb = 0x2075;
constexpr int kTextureRgba = 0x2076;
constexpr int kTexture2D = 0x207A;
constexpr int kFrontLeft = 0x2083;
// Pbuffers are double-buffered and drawn in their back buffer: the software renderer puts a
// single-buffered pbuffer's front buffer to the server after every flush, which the test
// server refuses (BadMatch) and which costs a copy on any server.
constexpr int kPbufferDoubleBuffer = 1;
// Has to agree with kPbufferDoubleBuffer: a back buffer exists only in a double-buffered format.
constexpr GLenum kPbufferBuffer = GL_BACK;

// Nothing ties F to the index, so each caller has to name the function type that belongs to the
// slot. Without a table the result is null, which callers test before calling.
template <class F>
F entry(const GL_Proc* procs, int index)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[index]) : nullptr;
}

} // namespace

int vlOglVisualContext::createDestinationTexture(const RenderDestination& record,
                                                 bool nonPowerOfTwo)
{
    // The bit counts come from the record. For a pbuffer they are those of the pixel format
    // obtained, since internalCreatePbuffer writes them back, so texture and pbuffer correspond.
    const VL_GFX_TEXTURE_FORMAT format =
        computeRenderDestinationTextureFormat(record.colorBits, record.alphaBits, _bPackedTexture);
    const int handle = createTexture(
        record.width, record.height, format, VL_GFX_TEXTURE_SOURCE_BUFFER,
        nonPowerOfTwo ? VL_GFX_TEXTURE_MODE_NON_POWER_OF_TWO : VL_GFX_TEXTURE_MODE_NONE, 1);
    if (handle >= 0)
        setTexture(handle, 0);
    return handle;
}

// Acts on whichever framebuffer is bound, so the caller has to bind fbo's first. The result says
// whether GL considers the framebuffer complete, and the handle is recorded in either case.
bool vlOglVisualContext::attachDestinationTexture(vlOglFramebufferRecord& fbo, int handle)
{
    auto attach = entry<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(glProc(), GL_Proc::kFramebufferTexture2D);
    auto status =
        entry<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(glProc(), GL_Proc::kCheckFramebufferStatus);
    Texture* record = texture(handle);
    if (attach == nullptr || status == nullptr || record == nullptr)
        return false;
    // A texture has no GL name until it is first defined, and the attachment below needs both the
    // name and the storage.
    if (!record->hasName())
    {
        defTexture(*record);
        record->loadState = kTextureDefinedAndBound;
    }
    attach(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, record->target, record->glName, 0);
    fbo.texture = handle;
    return status(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

// The handle is read and written: -1 asks for the destination's own texture and receives its
// handle, -2 asks a framebuffer object which texture is attached, and another value names a
// texture to attach. A destination that is not a texture destination leaves everything as it was.
void vlOglVisualContext::setRenderDestination(int handle, int* textureHandle, VL_GFX_BUFFER_SELECT)
{
    RenderDestination* record = destination(handle);
    if (record == nullptr || textureHandle == nullptr ||
        record->type != VL_GFX_RENDERDESTINATION_TEXTURE)
        return;
    RenderDestination* current = destination(_currentBuf);
    // Has to come before the new destination is made current: the copy reads from the pbuffer's
    // context, and leaving returns to the main context, where framebuffer objects are bound.
    // Selecting the same pbuffer again copies nothing.
    if (current != nullptr && current != record && current->pbuffer() != nullptr)
        leavePbufferDestination(*current);

    if (vlOglPbufferRecord* pb = record->pbuffer())
    {
        int& wanted = *textureHandle;
        // A pbuffer stays with the first texture it gets. Once one is set, -1 returns it and a
        // different handle ends the call without making this pbuffer current.
        if (wanted == -1)
            wanted = pb->texture >= 0 ? pb->texture
                                      : createDestinationTexture(*record, record->nonPowerOfTwo);
        else if ((pb->texture >= 0 && wanted != pb->texture) || (pb->texture < 0 && wanted < -1))
            return;
        if (texture(wanted) != nullptr)
            pb->texture = wanted;
        makePbufferCurrent(*record);
        _currentBuf = handle;
    }
    else if (vlOglFramebufferRecord* fbo = record->framebuffer())
    {
        // Bound before any texture is attached, because attachDestinationTexture works on the
        // bound framebuffer.
        if (auto bind = entry<PFNGLBINDFRAMEBUFFEREXTPROC>(glProc(), GL_Proc::kBindFramebuffer))
            bind(GL_FRAMEBUFFER_EXT, fbo->framebuffer);
        _currentBuf = handle;
        int& wanted = *textureHandle;
        if (wanted == -1)
        {
            // The destination's own texture is reused as long as it still exists. If it is gone,
            // or a caller's texture took its place, a new one is created.
            if (fbo->ownsTexture && texture(fbo->texture) != nullptr)
                wanted = fbo->texture;
            else
            {
                wanted = createDestinationTexture(*record, false);
                if (wanted >= 0)
                {
                    fbo->ownsTexture = true;
                    attachDestinationTexture(*fbo, wanted);
                }
            }
        }
        else if (wanted == -2)
            wanted = fbo->texture;
        else if (wanted != fbo->texture && texture(wanted) != nullptr)
        {
            // Reached only for an existing texture other than the attached one, so repeating a
            // handle costs no new attachment. The texture belongs to the caller, hence the cleared
            // ownership.
            attachDestinationTexture(*fbo, wanted);
            fbo->ownsTexture = false;
        }
    }
    else
        return;
    // A pbuffer's context has its own GL state, so what was set in the previous context does not
    // hold there and is sent again.
    reapplyState();
}

// The record is both request and answer: size and bit counts are read as wishes and replaced by
// what was obtained. On false the record holds no usable pbuffer.
bool vlOglVisualContext::internalCreatePbuffer(RenderDestination& record)
{
    auto* pi = static_cast<vlOglPbufferInterface*>(_PBufferInterface);
    vlOglPbufferRecord* pb = record.pbuffer();
    if (pi == nullptr || pb == nullptr || record.width <= 0 || record.height <= 0)
        return false;
    std::vector<int> attributes = {WGL_SUPPORT_OPENGL_ARB, 1, WGL_DRAW_TO_PBUFFER_ARB, 1};
    // Asked for only when the extension is offered, as an attribute the driver does not know can
    // make the whole choice fail.
    if (pi->renderToTexture)
        attributes.insert(attributes.end(), {kBindToTextureRgba, 1});
    // These sizes are minimums that merely gather candidates; the record's own bit counts come
    // into play in the closest match further down. The final 0 ends the list.
    attributes.insert(attributes.end(),
                      {WGL_RED_BITS_ARB, 8, WGL_GREEN_BITS_ARB, 8, WGL_BLUE_BITS_ARB, 8,
                       WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 16, WGL_DOUBLE_BUFFER_ARB,
                       kPbufferDoubleBuffer, 0});
    int formats[kMostPbufferFormats] = {};
    UINT count = 0;
    if (!pi->choosePixelFormat(pi->mainDC, attributes.data(), nullptr, kMostPbufferFormats, formats,
                               &count) ||
        count == 0)
        return false;
    // The order matters: the results are read by position below, with 0 the pixel type, 1 to 4 the
    // colour, alpha, depth and stencil bits, 5 OpenGL support, 6 the acceleration, and 8 and 9 the
    // largest width and height.
    const int queried[] = {
        WGL_PIXEL_TYPE_ARB,         WGL_COLOR_BITS_ARB,          WGL_ALPHA_BITS_ARB,
        WGL_DEPTH_BITS_ARB,         WGL_STENCIL_BITS_ARB,        WGL_SUPPORT_OPENGL_ARB,
        WGL_ACCELERATION_ARB,       WGL_MAX_PBUFFER_PIXELS_ARB,  WGL_MAX_PBUFFER_WIDTH_ARB,
        WGL_MAX_PBUFFER_HEIGHT_ARB, WGL_NUMBER_PIXEL_FORMATS_ARB};
    constexpr UINT kQueried = sizeof(queried) / sizeof(queried[0]);
    // Only acceptable formats compete: a closer format that cannot hold the pbuffer would
    // fail its creation.
    std::vector<vlPixelFormatBits> acceptable;
    for (UINT i = 0; i < count && i < kMostPbufferFormats; ++i)
    {
        int values[kQueried] = {};
        if (!pi->getPixelFormatAttribiv(pi->mainDC, formats[i], 0, kQueried, queried, values))
            continue;
        if (values[0] == WGL_TYPE_RGBA_ARB && values[5] != 0 &&
            values[6] == WGL_FULL_ACCELERATION_ARB && values[8] >= record.width &&
            values[9] >= record.height)
            acceptable.push_back({formats[i], values[1], values[2], values[3], values[4]});
    }
    if (acceptable.empty())
        return false;
    const vlPixelFormatBits wanted{0, record.colorBits, record.alphaBits, record.depthBits,
                                   record.stencilBits};
    const int chosenIndex = vlChooseClosestPixelFormat(acceptable, wanted);
    // The clamp turns an index such as -1 into the first candidate; the list is known not to be
    // empty at this point.
    const vlPixelFormatBits& chosen = acceptable[static_cast<size_t>(
        std::clamp<int>(chosenIndex, 0, static_cast<int>(acceptable.size()) - 1))];
    std::vector<int> creation;
    if (pi->renderToTexture)
        creation = {kTextureFormat, chosen.alpha > 0 ? kTextureRgba : kTextureRgb, kTextureTarget,
                    kTexture2D};
    // The terminating 0 is needed even when no attribute precedes it.
    creation.push_back(0);
    pb->pbuffer =
        pi->createPbuffer(pi->mainDC, chosen.index, record.width, record.height, creation.data());
    if (pb->pbuffer == nullptr)
        return false;
    pb->dc = pi->getPbufferDC(pb->pbuffer);
    pb->context = pb->dc != nullptr ? wglCreateContext(pb->dc) : nullptr;
    if (pb->context == nullptr)
    {
        // Works on a half-built record too, since each handle is tested before it is released, so
        // it serves whether the device context or the GL context is what failed.
        internalDestroyPbuffer(record);
        return false;
    }
    // Without render-to-texture the content is copied into the texture from the pbuffer's
    // context, which must therefore see the main context's textures.
    bool share = false;
    Utils::vlGetRegistryValue(kSettingsSection, "enableWglShareLists", share, false);
    // Sharing follows directly on creation because wglShareLists expects the second context to
    // have no objects of its own yet. Without render-to-texture it happens whatever the setting
    // says.
    if (share || !pi->renderToTexture)
        wglShareLists(pi->mainContext, pb->context);
    record.colorBits = chosen.color;
    record.alphaBits = chosen.alpha;
    record.depthBits = chosen.depth;
    record.stencilBits = chosen.stencil;
    // The driver may grant another size than requested, and the copy on leaving uses the record's
    // size.
    pi->queryPbuffer(pb->pbuffer, WGL_PBUFFER_WIDTH_ARB, &record.width);
    pi->queryPbuffer(pb->pbuffer, WGL_PBUFFER_HEIGHT_ARB, &record.height);
    pb->boundToTexture = false;
    return true;
}

// Takes the pbuffer apart in dependency order: texture binding, current context, device context,
// GL context, then the pbuffer itself. The texture handle stays in the record, so a rebuilt
// pbuffer goes on with the same texture.
void vlOglVisualContext::internalDestroyPbuffer(RenderDestination& record)
{
    auto* pi = static_cast<vlOglPbufferInterface*>(_PBufferInterface);
    vlOglPbufferRecord* pb = record.pbuffer();
    if (pi == nullptr || pb == nullptr || pb->pbuffer == nullptr)
        return;
    if (pb->boundToTexture && pi->releaseTexImage != nullptr)
        pi->releaseTexImage(pb->pbuffer, kFrontLeft);
    // Drawing must not go on in a context that is about to go.
    if (pb->context != nullptr && wglGetCurrentContext() == pb->context)
        wglMakeCurrent(pi->mainDC, pi->mainContext);
    if (pb->dc != nullptr)
        pi->releasePbufferDC(pb->pbuffer, pb->dc);
    if (pb->context != nullptr)
        wglDeleteContext(pb->context);
    pi->destroyPbuffer(pb->pbuffer);
    // With the handles cleared, a second call returns at the first check and makePbufferCurrent
    // does not try to use them.
    pb->pbuffer = nullptr;
    pb->dc = nullptr;
    pb->context = nullptr;
    pb->boundToTexture = false;
}

void vlOglVisualContext::makePbufferCurrent(RenderDestination& record)
{
    auto* pi = static_cast<vlOglPbufferInterface*>(_PBufferInterface);
    vlOglPbufferRecord* pb = record.pbuffer();
    if (pi == nullptr || pb == nullptr)
        return;
    if (pb->pbuffer != nullptr)
    {
        int lost = 0;
        pi->queryPbuffer(pb->pbuffer, WGL_PBUFFER_LOST_ARB, &lost);
        // A display mode change can take away a pbuffer's memory, after which it has to be created
        // anew; its content is gone. If that fails the handle is null and the block below is
        // skipped.
        if (lost != 0)
        {
            internalDestroyPbuffer(record);
            internalCreatePbuffer(record);
        }
    }
    if (pb->pbuffer != nullptr)
    {
        // A pbuffer bound to a texture must be released before it can be drawn to again.
        if (pb->boundToTexture && pi->releaseTexImage != nullptr)
            pi->releaseTexImage(pb->pbuffer, kFrontLeft);
        pb->boundToTexture = false;
        wglMakeCurrent(pb->dc, pb->context);
    }
    // Draw and read buffer belong to the context, so they are set after the switch. The read
    // buffer is what leavePbufferDestination later copies from.
    glDrawBuffer(kPbufferBuffer);
    glReadBuffer(kPbufferBuffer);
}

void vlOglVisualContext::leavePbufferDestination(RenderDestination& record)
{
    auto* pi = static_cast<vlOglPbufferInterface*>(_PBufferInterface);
    vlOglPbufferRecord* pb = record.pbuffer();
    if (pi == nullptr || pb == nullptr)
        return;
    const Texture* attached = texture(pb->texture);
    // Binds the attached texture around body and puts the previous binding back, so the texture
    // the context believes to be bound still is. It dereferences attached, so both uses check for
    // null first.
    const auto withTexture = [attached](auto&& body)
    {
        const bool rectangle = attached->target == GL_TEXTURE_RECTANGLE;
        GLint previous = 0;
        glGetIntegerv(rectangle ? GL_TEXTURE_BINDING_RECTANGLE : GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(attached->target, attached->glName);
        body();
        glBindTexture(attached->target, static_cast<GLuint>(previous));
    };
    if (pi->renderToTexture)
    {
        // Here the main context comes first, because the pbuffer is bound to the texture in the
        // context that will sample it. The flag then tells makePbufferCurrent to release it.
        wglMakeCurrent(pi->mainDC, pi->mainContext);
        if (attached != nullptr && attached->hasName() && pb->pbuffer != nullptr)
            withTexture([&] { pb->boundToTexture = pi->bindTexImage(pb->pbuffer, kFrontLeft); });
        return;
    }
    // Completes the drawing before its result is copied.
    glFinish();
    if (attached != nullptr && attached->hasName() && pb->pbuffer != nullptr)
        withTexture(
            [&]
            {
                // Runs while the pbuffer's context is still current and finds the texture there
                // through the shared objects. The smaller size is taken because GL rejects a
                // region beyond the texture: a 512 by 512 pbuffer and a 256 by 512 texture copy
                // 256 by 512.
                glCopyTexSubImage2D(attached->target, 0, 0, 0, 0, 0,
                                    std::min(record.width, attached->width),
                                    std::min(record.height, attached->height));
            });
    // Comes last, since after the switch the copy would read the main context's buffer.
    wglMakeCurrent(pi->mainDC, pi->mainContext);
}

} // namespace Vor::Gfx
