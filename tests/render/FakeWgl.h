#pragma once

// A table-driven stand-in for the platform calls of the GL configuration and the window
// context: each row is one pixel format of the fake driver, with what DescribePixelFormat
// tells of it and what the ARB format calls answer. The fake records the ARB requests and
// counts the handles it gave out and got back. Install it for a test with Install(); the
// destructor puts the default table back.

#include "render/WglCalls.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace render_tests
{

// One pixel format of the fake driver.
struct FakeFormat
{
    DWORD flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    BYTE pixelType = PFD_TYPE_RGBA;
    BYTE red = 8;
    BYTE green = 8;
    BYTE blue = 8;
    BYTE alpha = 8;
    BYTE depth = 24;
    BYTE stencil = 8;
    // What the ARB calls know of it.
    int samples = 0;
    int swapMethod = WGL_SWAP_EXCHANGE_ARB;
};

class FakeWgl : public orlend::render::WglCalls
{
public:
    FakeWgl();
    ~FakeWgl() override;

    void Install();

    // The driver.
    std::vector<FakeFormat> formats;
    // The WGL extension string; without the entry point HasGLExtension reads glString.
    std::string extensions = "WGL_ARB_extensions_string WGL_ARB_pixel_format";
    std::string glExtensions;
    bool extensionStringEntryPoint = true;
    bool arbEntryPoints = true;
    // The attribute query fails (for the n-th call onwards, counted from 1; 0: never).
    int failAttributeQueryFrom = 0;
    // The attribute query answers this swap method instead of the format's (0: the format's).
    int answeredSwapMethod = 0;
    // WGL_SAMPLES_ARB asked of wglChoosePixelFormatARB is met by at least that many samples,
    // as drivers do; exactly that many when false.
    bool samplesAtLeast = false;
    // The next this many descriptions throw.
    int describeThrows = 0;
    // DescribePixelFormat fails for this format (0: never).
    int failDescribe = 0;
    bool setPixelFormatSucceeds = true;
    bool createContextSucceeds = true;
    // wglMakeCurrent fails this many times before it succeeds (-1: always fails).
    int makeCurrentFailures = 0;
    std::string vendor = "Mesa";
    std::string renderer = "llvmpipe";
    int indexBits = 0;
    int bitsPerPixel = 24;
    int dpiX = 96;
    int dpiY = 96;
    DWORD lastError = 2000;

    // What happened.
    std::vector<std::vector<int>> arbRequests;
    int setPixelFormatCalls = 0;
    int pixelFormatSet = 0;
    int makeCurrentCalls = 0;
    int deletedContexts = 0;
    int releasedDCs = 0;
    int gotDCs = 0;
    HGLRC current = nullptr;
    HDC currentDc = nullptr;
    int viewportWidth = -1;
    int viewportHeight = -1;

    // The fake's handles.
    static HWND Window();
    static HDC Dc();
    static HGLRC Context();

    // The value of an attribute in an integer list, or -1 when absent.
    static int AttributeOf(const std::vector<int>& request, int attribute);

    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;
    HWND WindowFromDC(HDC dc) override;
    int GetDeviceCaps(HDC dc, int index) override;
    int DescribePixelFormat(HDC dc, int format, UINT size,
                            PIXELFORMATDESCRIPTOR* descriptor) override;
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) override;
    int GetPixelFormat(HDC dc) override;
    HGLRC CreateContext(HDC dc) override;
    BOOL DeleteContext(HGLRC context) override;
    BOOL MakeCurrent(HDC dc, HGLRC context) override;
    HGLRC GetCurrentContext() override;
    HDC GetCurrentDC() override;
    BOOL SwapBuffers(HDC dc) override;
    bool HasEntryPoint(const char* name) override;
    const char* GetExtensionsStringARB(HDC dc) override;
    BOOL ChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                              UINT maxFormats, int* formats, UINT* count) override;
    BOOL GetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT count, const int* attributes,
                                   int* values) override;
    const char* GetGLString(unsigned name) override;
    void GetGLIntegerv(unsigned name, int* values) override;
    void Viewport(int x, int y, int width, int height) override;
    DWORD GetLastError() override;

private:
    bool Meets(const FakeFormat& format, int attribute, int value) const;
    int attributeQueries_ = 0;
};

// The descriptor the fake describes for a row.
PIXELFORMATDESCRIPTOR DescriptorOf(const FakeFormat& format);

} // namespace render_tests
