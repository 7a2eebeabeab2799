#pragma once

// The platform calls of the GL configuration and the window GL context, behind one table
// so that tests can answer them from their own tables: the device context of a window,
// pixel formats, WGL contexts, the extension entry points looked up by name, and the few GL
// queries these classes make.
//
// The default table calls the WGL layer and OpenGL. A table installed with SetWglCalls
// replaces it until null is installed again; it is not owned and must outlive its use. Only
// the interface thread uses the table.

#include "platform/wgl/Wgl.h"

namespace orlend::render
{

// The GL enums of the queries that pass through the table (GetGLString, GetGLIntegerv).
inline constexpr unsigned kGlVendor = 0x1F00;
inline constexpr unsigned kGlRenderer = 0x1F01;
inline constexpr unsigned kGlVersion = 0x1F02;
inline constexpr unsigned kGlExtensions = 0x1F03;
inline constexpr unsigned kGlMaxViewportDims = 0x0D3A;
inline constexpr unsigned kGlIndexBits = 0x0D51;

class WglCalls
{
public:
    virtual ~WglCalls() = default;

    virtual HDC GetDC(HWND window);
    virtual int ReleaseDC(HWND window, HDC dc);
    virtual HWND WindowFromDC(HDC dc);
    virtual int GetDeviceCaps(HDC dc, int index);

    virtual int DescribePixelFormat(HDC dc, int format, UINT size,
                                    PIXELFORMATDESCRIPTOR* descriptor);
    virtual BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
    virtual int GetPixelFormat(HDC dc);

    virtual HGLRC CreateContext(HDC dc);
    virtual BOOL DeleteContext(HGLRC context);
    virtual BOOL MakeCurrent(HDC dc, HGLRC context);
    virtual HGLRC GetCurrentContext();
    virtual HDC GetCurrentDC();
    virtual BOOL SwapBuffers(HDC dc);

    // The WGL extension entry points, looked up by name (wglGetProcAddress) at each call:
    // whether one exists, and the calls through them. A missing entry point makes the call
    // answer null or FALSE.
    virtual bool HasEntryPoint(const char* name);
    virtual const char* GetExtensionsStringARB(HDC dc);
    virtual BOOL ChoosePixelFormatARB(HDC dc, const int* intAttributes,
                                      const FLOAT* floatAttributes, UINT maxFormats, int* formats,
                                      UINT* count);
    virtual BOOL GetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT count,
                                           const int* attributes, int* values);

    // OpenGL of the current context (GL enums as plain numbers).
    virtual const char* GetGLString(unsigned name);
    virtual void GetGLIntegerv(unsigned name, int* values);
    virtual void Viewport(int x, int y, int width, int height);

    // The system's last error code and its text.
    virtual DWORD GetLastError();
};

// The table in use: the installed one, or the default.
WglCalls& Wgl();
// Installs a table (null for the default) and returns the one before.
WglCalls* SetWglCalls(WglCalls* calls);

} // namespace orlend::render
