#pragma once

// The two off-screen contexts, on the WGL layer's EGL contexts, so they need no display:
//
// - CHardwareOffScreenGLContextWin: a surfaceless context that draws into a framebuffer
//   object of the requested size, built on its first MakeCurrent after each Create (so a
//   resize gets one of the new size). It is refused when the driver lacks
//   "GL_EXT_framebuffer_object" or the framebuffer is not complete.
// - CSoftwareOffScreenGLContextWin: a context on a pbuffer whose width is rounded up to a
//   multiple of 4; its stencil depth is that of the config the driver chose.
//
// Neither has a window, device context or WGL context: those three handles answer null, so
// a render surface opened on them adopts the current context and draws into its buffers.
// Deleting a context releases it when it is current; no other context is made current.

#include "platform/wgl/OffscreenGL.h"
#include "shadows/offscreen/CGLContext.h"

namespace orlend::shadows
{

class CHardwareOffScreenGLContextWin : public CGLContext
{
public:
    CHardwareOffScreenGLContextWin(int width, int height, int colorBits, int alphaBits,
                                   int stencilBits, int depthBits);
    ~CHardwareOffScreenGLContextWin() override;
    CHardwareOffScreenGLContextWin(const CHardwareOffScreenGLContextWin&) = delete;
    CHardwareOffScreenGLContextWin& operator=(const CHardwareOffScreenGLContextWin&) = delete;

    bool Create() override;
    // Makes the context current and binds its framebuffer, building it the first time.
    bool MakeCurrent() override;
    // Makes itself current, deletes its framebuffer names, then the context.
    bool Destroy() override;
    bool IsAccelerated() override { return true; }
    int GetColorReadBuffer() override;
    unsigned GetFramebufferName() override { return m_framebuffer; }

    // Whether the driver offers the framebuffer extension: tested once per process under
    // the first context made current.
    static bool HasFramebufferExtension();

private:
    bool BuildFramebuffer();
    bool ReleaseFramebuffer();

    unsigned m_framebuffer = 0;
    unsigned m_colorRenderbuffer = 0;
    unsigned m_depthStencilRenderbuffer = 0;
    HOFFSCREENGL m_context = nullptr;
};

class CSoftwareOffScreenGLContextWin : public CGLContext
{
public:
    CSoftwareOffScreenGLContextWin(int width, int height, int colorBits, int alphaBits,
                                   int stencilBits, int depthBits);
    ~CSoftwareOffScreenGLContextWin() override;
    CSoftwareOffScreenGLContextWin(const CSoftwareOffScreenGLContextWin&) = delete;
    CSoftwareOffScreenGLContextWin& operator=(const CSoftwareOffScreenGLContextWin&) = delete;

    // Rounds the width, makes the pbuffer and its context; the stencil bits become the
    // chosen config's.
    bool Create() override;
    bool MakeCurrent() override;
    bool Destroy() override;
    bool IsAccelerated() override { return false; }

private:
    HOFFSCREENGL m_context = nullptr;
};

} // namespace orlend::shadows
