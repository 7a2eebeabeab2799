#pragma once

// The program's interface to one platform OpenGL rendering context and the drawable it
// renders into: create it, make it current, resize it, ask about its buffers and read its
// picture back. The GL view's context (render/CGLWinBaseGLContext.h) and the off-screen
// contexts implement it; the model view owns the one it is given and deletes it through
// the virtual destructor.
//
// Every operation has a default here, which an implementation keeps when it does not
// override it. Used on the interface thread, with the context current where GL is asked.

#include "platform/wgl/Wgl.h"

class CDib;

namespace orlend::render
{

class IGLContext
{
public:
    virtual ~IGLContext() = default;

    virtual bool Create() { return false; }
    virtual bool MakeCurrent() { return false; }
    // Releases the platform objects.
    virtual bool Destroy() { return false; }
    // The largest drawable the driver allows; the outputs stay untouched on false.
    virtual bool GetMaxSize(int* /*width*/, int* /*height*/) { return false; }
    virtual bool Resize(int /*width*/, int /*height*/) { return false; }
    virtual void GetSize(int* width, int* height)
    {
        *width = 0;
        *height = 0;
    }
    // The width exactly as last asked for.
    virtual int GetRequestedWidth() { return 0; }
    virtual bool IsAccelerated() { return false; }
    // The device's bits per pixel.
    virtual int GetColorDepth() { return 0; }
    virtual double GetScale() { return 1.0; }
    virtual bool IsCurrent() { return false; }
    virtual void SwapBuffers() {}
    virtual int GetStencilBits() { return -1; }
    // Whether the format belongs to the renderer family whose 32-bit formats need care.
    virtual bool CheckRendererFamily() { return false; }
    // An 8-bit stencil buffer.
    virtual bool HasStencilBuffer() { return false; }
    // Logical pixels per inch.
    virtual void GetResolution(int* x, int* y)
    {
        *x = -1;
        *y = -1;
    }
    // Multisample samples: 4, 2 or 0.
    virtual int GetSampleCount() { return 0; }
    virtual HWND GetWindow() { return nullptr; }
    virtual HDC GetDeviceContext() { return nullptr; }
    virtual HGLRC GetRenderingContext() { return nullptr; }
    // The picture as a new image, owned by the caller; null when it cannot be read.
    virtual CDib* ReadImage() { return nullptr; }

    // The colour buffer the context's picture is read from (an OpenGL value):
    // GL_COLOR_ATTACHMENT0 while it draws into a framebuffer object, else GL_BACK.
    virtual int GetColorReadBuffer() { return kBackBuffer; }
    // The framebuffer object the context draws into; 0 for the drawable's own buffers.
    virtual unsigned GetFramebufferName() { return 0; }

    static constexpr int kBackBuffer = 0x0405;
    static constexpr int kColorAttachment0 = 0x8CE0;
};

} // namespace orlend::render
