// The window GL context: creation in its fixed steps, the answers about the pixel format
// set on the window, and the multisample probe.

#include "render/CGLWinBaseGLContext.h"

#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "render/WglCalls.h"

#include <exception>

namespace orlend::render
{

namespace
{
// wglMakeCurrent is retried: a driver busy with another thread's context may refuse it a
// few times before it takes.
constexpr int kMakeCurrentAttempts = 102;

// Asks for one multisample format with the properties of the descriptor; the count of
// samples when the driver has one with the same swap method that can be described, 0 when
// not, -1 when the attribute query failed.
int ProbeSamples(HDC dc, const PIXELFORMATDESCRIPTOR& pfd, int samples)
{
    // The swap method is taken from the window's present format, so only multisample formats that
    // swap the same way count.
    const int method =
        (pfd.dwFlags & PFD_SWAP_COPY) != 0 ? WGL_SWAP_COPY_ARB : WGL_SWAP_EXCHANGE_ARB;
    // Name and value pairs, ended by a pair of zeros; all but the sample count and the fixed
    // requirements come from the descriptor.
    const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                              1,
                              WGL_SUPPORT_OPENGL_ARB,
                              1,
                              WGL_ACCELERATION_ARB,
                              WGL_FULL_ACCELERATION_ARB,
                              WGL_COLOR_BITS_ARB,
                              pfd.cColorBits,
                              WGL_ALPHA_BITS_ARB,
                              pfd.cAlphaBits,
                              WGL_DEPTH_BITS_ARB,
                              pfd.cDepthBits,
                              WGL_STENCIL_BITS_ARB,
                              pfd.cStencilBits,
                              WGL_DOUBLE_BUFFER_ARB,
                              1,
                              WGL_SAMPLE_BUFFERS_ARB,
                              1,
                              WGL_SAMPLES_ARB,
                              samples,
                              WGL_SWAP_METHOD_ARB,
                              method,
                              0,
                              0};
    const FLOAT floatAttributes[] = {0.0f, 0.0f};
    int format = 0;
    UINT count = 0;
    // The call can succeed and still match nothing, hence the tests of count and format.
    if (!Wgl().ChoosePixelFormatARB(dc, attributes, floatAttributes, 1, &format, &count) ||
        count == 0 || format <= 0)
    {
        return 0;
    }
    const int query = WGL_SWAP_METHOD_ARB;
    int found = 0;
    if (!Wgl().GetPixelFormatAttribivARB(dc, format, 0, 1, &query, &found))
    {
        return -1;
    }
    // Only whether the format can be described matters; the descriptor's contents are not used.
    // The result is the count asked for, not one read back from the format.
    PIXELFORMATDESCRIPTOR described = {};
    if (found == method &&
        Wgl().DescribePixelFormat(dc, format, sizeof(PIXELFORMATDESCRIPTOR), &described) != 0)
    {
        return samples;
    }
    return 0;
}
} // namespace

CGLWinBaseGLContext::CGLWinBaseGLContext(std::unique_ptr<CClientDC> dc, int width, int height)
    : m_width(width), m_height(height), m_pDC(std::move(dc))
{
}

// The body runs before the members are destroyed, so the device context is still held while the GL
// context is deleted.
CGLWinBaseGLContext::~CGLWinBaseGLContext()
{
    if (m_hRC != nullptr)
    {
        Wgl().DeleteContext(m_hRC);
    }
}

// Takes over the device context; on failure it goes down with the half-built object, together with
// a GL context already created. A pixelFormat of 0 or below gives null with error still at
// kGLErrorNone, so callers must test the pointer and not the error alone.
std::unique_ptr<CGLWinBaseGLContext>
CGLWinBaseGLContext::CreateForWindow(std::unique_ptr<CClientDC> dc, int pixelFormat, int width,
                                     int height, int& error)
{
    error = kGLErrorNone;
    std::unique_ptr<CGLWinBaseGLContext> context(
        new CGLWinBaseGLContext(std::move(dc), width, height));
    if (pixelFormat > 0 && context->CreateContext(pixelFormat, error))
    {
        return context;
    }
    return nullptr;
}

// Each step needs the one before it: the format must be set before the GL context is created, and
// that must exist before it is made current. The error code is set ahead of a step, so an early
// return or an exception leaves the code of the step that failed. On success the new context stays
// current.
bool CGLWinBaseGLContext::CreateContext(int pixelFormat, int& error)
{
    try
    {
        if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr)
        {
            error = kGLErrorNoDC;
            return false;
        }
        HDC dc = m_pDC->GetSafeHdc();
        PIXELFORMATDESCRIPTOR pfd = {};
        if (Wgl().DescribePixelFormat(dc, pixelFormat, sizeof(PIXELFORMATDESCRIPTOR), &pfd) == 0)
        {
            return false;
        }
        error = kGLErrorSelectPixelFormat;
        if (!Wgl().SetPixelFormat(dc, pixelFormat, &pfd))
        {
            return false;
        }
        error = kGLErrorCreateContext;
        m_hRC = Wgl().CreateContext(dc);
        if (m_hRC == nullptr)
        {
            return false;
        }
        error = kGLErrorMakeCurrent;
        if (!Wgl().MakeCurrent(dc, m_hRC))
        {
            return false;
        }
        error = kGLErrorNone;
        // Comes last because the WGL extension functions it asks for need a current context.
        m_samples = ProbeMultisample();
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Tells what the driver offers and leaves the format set on the window alone. Four samples are
// tried before two: results of 0 and then 2 give 2, while -1 for four ends the probe with 0 and
// two is never asked for.
int CGLWinBaseGLContext::ProbeMultisample()
{
    PIXELFORMATDESCRIPTOR pfd = {};
    if (!CurrentDescriptor(pfd))
    {
        return 0;
    }
    if (!GLConfigUtils::HasGLExtension("WGL_ARB_multisample") ||
        !Wgl().HasEntryPoint("wglChoosePixelFormatARB") ||
        !Wgl().HasEntryPoint("wglGetPixelFormatAttribivARB"))
    {
        return 0;
    }
    HDC dc = m_pDC->GetSafeHdc();
    const int four = ProbeSamples(dc, pfd, 4);
    if (four != 0)
    {
        return four < 0 ? 0 : four;
    }
    const int two = ProbeSamples(dc, pfd, 2);
    return two < 0 ? 0 : two;
}

// Reads the format back from the device context at each call; false when there is no device
// context, no format set or no description of it.
bool CGLWinBaseGLContext::CurrentDescriptor(PIXELFORMATDESCRIPTOR& descriptor)
{
    if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr)
    {
        return false;
    }
    HDC dc = m_pDC->GetSafeHdc();
    const int format = Wgl().GetPixelFormat(dc);
    return format > 0 &&
           Wgl().DescribePixelFormat(dc, format, sizeof(PIXELFORMATDESCRIPTOR), &descriptor) != 0;
}

bool CGLWinBaseGLContext::MakeCurrent()
{
    if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr || m_hRC == nullptr)
    {
        return false;
    }
    // Skips the switch when the rendering context is already current on this thread. Only that
    // handle is compared here; IsCurrent compares the device context too.
    if (Wgl().GetCurrentContext() == m_hRC)
    {
        return true;
    }
    // The attempts follow each other without a pause, and the first that succeeds ends the loop.
    for (int attempt = 0; attempt < kMakeCurrentAttempts; ++attempt)
    {
        if (Wgl().MakeCurrent(m_pDC->GetSafeHdc(), m_hRC))
        {
            return true;
        }
    }
    return false;
}

// The GL context goes before the device context it was made on. Clearing the handle keeps the
// destructor from deleting it again, and a second call finds nothing to do. Afterwards the handle
// getters return null and MakeCurrent returns false.
bool CGLWinBaseGLContext::Destroy()
{
    if (m_hRC != nullptr)
    {
        Wgl().DeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    m_pDC.reset();
    return true;
}

bool CGLWinBaseGLContext::GetMaxSize(int* width, int* height)
{
    // Asks whichever context is current, so this one should be made current first; the zeros are
    // what the caller gets if the query writes nothing.
    int dimensions[2] = {0, 0};
    Wgl().GetGLIntegerv(kGlMaxViewportDims, dimensions);
    *width = dimensions[0];
    *height = dimensions[1];
    return true;
}

// Accepts only sizes within the present one, and an accepted size becomes the new limit: from 800
// x 600, 1024 x 600 is refused, 640 x 480 is taken, and 800 x 600 is then refused as well. The
// viewport is set on the current context.
bool CGLWinBaseGLContext::Resize(int width, int height)
{
    if (width > m_width || height > m_height)
    {
        return false;
    }
    Wgl().Viewport(0, 0, width, height);
    m_width = width;
    m_height = height;
    return true;
}

void CGLWinBaseGLContext::GetSize(int* width, int* height)
{
    *width = m_width;
    *height = m_height;
}

bool CGLWinBaseGLContext::IsAccelerated()
{
    PIXELFORMATDESCRIPTOR pfd = {};
    return CurrentDescriptor(pfd) && GLConfigUtils::IsAcceleratedPixelFormat(pfd);
}

int CGLWinBaseGLContext::GetColorDepth()
{
    if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr)
    {
        return 0;
    }
    return Wgl().GetDeviceCaps(m_pDC->GetSafeHdc(), BITSPIXEL);
}

// The null test matters: without it, an object with no GL context would match a thread that has
// none current.
bool CGLWinBaseGLContext::IsCurrent()
{
    return m_hRC != nullptr && Wgl().GetCurrentContext() == m_hRC && m_pDC != nullptr &&
           Wgl().GetCurrentDC() == m_pDC->GetSafeHdc();
}

void CGLWinBaseGLContext::SwapBuffers()
{
    if (m_pDC != nullptr && m_pDC->GetSafeHdc() != nullptr)
    {
        Wgl().SwapBuffers(m_pDC->GetSafeHdc());
    }
}

// 0 means either no stencil planes or a descriptor that could not be read.
int CGLWinBaseGLContext::GetStencilBits()
{
    PIXELFORMATDESCRIPTOR pfd = {};
    return CurrentDescriptor(pfd) ? pfd.cStencilBits : 0;
}

bool CGLWinBaseGLContext::CheckRendererFamily()
{
    PIXELFORMATDESCRIPTOR pfd = {};
    return CurrentDescriptor(pfd) && GLConfigUtils::IsNvidia32BitFormat(pfd);
}

bool CGLWinBaseGLContext::HasStencilBuffer()
{
    // Exactly 8 bits are required; a format with 1 or 16 gives false.
    return GetStencilBits() == 8;
}

void CGLWinBaseGLContext::GetResolution(int* x, int* y)
{
    if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr)
    {
        IGLContext::GetResolution(x, y);
        return;
    }
    *x = Wgl().GetDeviceCaps(m_pDC->GetSafeHdc(), LOGPIXELSX);
    *y = Wgl().GetDeviceCaps(m_pDC->GetSafeHdc(), LOGPIXELSY);
}

// The count found by the probe at creation; the driver is not asked again.
int CGLWinBaseGLContext::GetSampleCount()
{
    return m_samples;
}

HWND CGLWinBaseGLContext::GetWindow()
{
    if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr)
    {
        return nullptr;
    }
    return Wgl().WindowFromDC(m_pDC->GetSafeHdc());
}

HDC CGLWinBaseGLContext::GetDeviceContext()
{
    return m_pDC != nullptr ? m_pDC->GetSafeHdc() : nullptr;
}

HGLRC CGLWinBaseGLContext::GetRenderingContext()
{
    return m_hRC;
}

// The object stays the owner, so the pointer is dead after Destroy.
CClientDC* CGLWinBaseGLContext::GetDC()
{
    return m_pDC.get();
}

// Only looks for a format and makes no SetPixelFormat call itself. A missing device context and an
// exception both give 0, which CreateForWindow turns down.
int CGLWinBaseGLContext::ChoosePixelFormat(BYTE accelerated, BYTE swapCopy, int colorBits,
                                           int alphaBits, int stencilBits, int depthBits)
{
    if (m_pDC == nullptr || m_pDC->GetSafeHdc() == nullptr)
    {
        return 0;
    }
    PixelFormatRequest request;
    request.pixelFormat = 0;
    request.accelerated = accelerated;
    request.colorBits = colorBits;
    request.alphaBits = alphaBits;
    request.depthBits = depthBits;
    request.stencilBits = stencilBits;
    request.swapCopy = swapCopy;
    try
    {
        return GLConfigUtils::ChoosePixelFormat(m_pDC->GetSafeHdc(), request);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

} // namespace orlend::render
