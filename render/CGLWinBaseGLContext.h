#pragma once

// The GL view's OpenGL context on its window's device context, through WGL: it sets the
// pixel format chosen by GLConfigUtils on the device context, creates and activates the
// WGL context, answers questions about the pixel format (acceleration, colour, stencil,
// multisample support), makes the context current and swaps buffers.
//
// The context owns the device-context object and the WGL context; Destroy releases both
// early, and the destructor releases what is left. A window context never grows: Resize
// only shrinks. Creation failures are told through the error codes of
// render/GLContextError.h and a null result; nothing is shown. Interface thread only.

#include "render/CClientDC.h"
#include "render/IGLContext.h"

#include <memory>

namespace orlend::render
{

class CGLWinBaseGLContext : public IGLContext
{
public:
    // Takes the device-context object; returns the context when the pixel format is above
    // 0 and the WGL context was made and made current, else null (the device-context
    // object is then deleted). error becomes 0 first and keeps the code creation reached.
    static std::unique_ptr<CGLWinBaseGLContext> CreateForWindow(std::unique_ptr<CClientDC> dc,
                                                                int pixelFormat, int width,
                                                                int height, int& error);

    ~CGLWinBaseGLContext() override;

    bool MakeCurrent() override;
    bool Destroy() override;
    bool GetMaxSize(int* width, int* height) override;
    bool Resize(int width, int height) override;
    void GetSize(int* width, int* height) override;
    bool IsAccelerated() override;
    int GetColorDepth() override;
    bool IsCurrent() override;
    void SwapBuffers() override;
    int GetStencilBits() override;
    bool CheckRendererFamily() override;
    bool HasStencilBuffer() override;
    void GetResolution(int* x, int* y) override;
    int GetSampleCount() override;
    HWND GetWindow() override;
    HDC GetDeviceContext() override;
    HGLRC GetRenderingContext() override;

    // The best format of a request on the context's device context; 0 without one or when
    // the search throws.
    virtual int ChoosePixelFormat(BYTE accelerated, BYTE swapCopy, int colorBits, int alphaBits,
                                  int stencilBits, int depthBits);
    // Sets the format, makes the WGL context and makes it current; false with the error
    // code of the step that failed.
    virtual bool CreateContext(int pixelFormat, int& error);
    virtual CClientDC* GetDC();

    // The multisample count (4, then 2) of a format with the properties of the one set on
    // the device context; 0 when the driver offers none.
    int ProbeMultisample();

protected:
    CGLWinBaseGLContext(std::unique_ptr<CClientDC> dc, int width, int height);

private:
    // Describes the format set on the device context; false without one.
    bool CurrentDescriptor(PIXELFORMATDESCRIPTOR& descriptor);

    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<CClientDC> m_pDC;
    HGLRC m_hRC = nullptr;
    int m_samples = 0;
};

} // namespace orlend::render
