#pragma once

// The WGL layer: pixel formats, rendering contexts, buffer swaps, entry points, pbuffers,
// context sharing, the swap interval, the display mode and window text, as the rendering
// library and the GL view call them, on GLX 1.3 over the layer's own X connection.
//
// Handles are records of the layer: a window (HWND) wraps an X window, its device context
// (HDC) carries the pixel format, a rendering context (HGLRC) a GLX context. Pixel formats
// are the GLX frame-buffer configs of the window's visual depth, numbered 1 to N in the
// server's order. Every handle is checked against the layer's tables: a stale or foreign
// handle fails the call (FALSE, 0 or null) instead of being followed.

#include "platform/wgl/WglExport.h"
#include "platform/win32/WinTypes.h"

struct HWND__;
struct HDC__;
struct HGLRC__;
struct HPBUFFERARB__;
typedef HWND__* HWND;
typedef HDC__* HDC;
typedef HGLRC__* HGLRC;
typedef HPBUFFERARB__* HPBUFFERARB;
typedef void (*PROC)();
typedef DWORD COLORREF;

// Pixel-format description (the fields the program reads and requests).
struct PIXELFORMATDESCRIPTOR
{
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};

enum : DWORD
{
    PFD_DOUBLEBUFFER = 0x00000001,
    PFD_STEREO = 0x00000002,
    PFD_DRAW_TO_WINDOW = 0x00000004,
    PFD_DRAW_TO_BITMAP = 0x00000008,
    PFD_SUPPORT_GDI = 0x00000010,
    PFD_SUPPORT_OPENGL = 0x00000020,
    PFD_GENERIC_FORMAT = 0x00000040,
    // How the back buffer fares in a swap: exchanged (undefined afterwards) or copied (kept).
    PFD_SWAP_EXCHANGE = 0x00000200,
    PFD_SWAP_COPY = 0x00000400,
    PFD_GENERIC_ACCELERATED = 0x00001000,
};
enum : BYTE
{
    PFD_TYPE_RGBA = 0,
    PFD_TYPE_COLORINDEX = 1,
    PFD_MAIN_PLANE = 0,
};

// GetDeviceCaps indexes (the same values as the GDI layer's).
#ifndef BITSPIXEL
#define BITSPIXEL 12
#endif
#ifndef LOGPIXELSX
#define LOGPIXELSX 88
#endif
#ifndef LOGPIXELSY
#define LOGPIXELSY 90
#endif

// Display settings: one mode, the screen's own.
struct DEVMODEA
{
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};
enum : DWORD
{
    DM_BITSPERPEL = 0x00040000,
    DM_PELSWIDTH = 0x00080000,
    DM_PELSHEIGHT = 0x00100000,
    DM_DISPLAYFREQUENCY = 0x00400000,
    ENUM_CURRENT_SETTINGS = 0xFFFFFFFF,
    CDS_FULLSCREEN = 0x00000004,
};
enum : LONG
{
    DISP_CHANGE_SUCCESSFUL = 0,
    DISP_CHANGE_FAILED = -1,
    DISP_CHANGE_BADMODE = -2,
};

enum : int
{
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
    TRANSPARENT = 1,
    OPAQUE = 2,
};

// Attributes of the pixel-format and pbuffer extensions.
enum : int
{
    WGL_NUMBER_PIXEL_FORMATS_ARB = 0x2000,
    WGL_DRAW_TO_WINDOW_ARB = 0x2001,
    WGL_DRAW_TO_BITMAP_ARB = 0x2002,
    WGL_ACCELERATION_ARB = 0x2003,
    WGL_SWAP_METHOD_ARB = 0x2007,
    WGL_SUPPORT_GDI_ARB = 0x200F,
    WGL_SUPPORT_OPENGL_ARB = 0x2010,
    WGL_DOUBLE_BUFFER_ARB = 0x2011,
    WGL_STEREO_ARB = 0x2012,
    WGL_PIXEL_TYPE_ARB = 0x2013,
    WGL_COLOR_BITS_ARB = 0x2014,
    WGL_RED_BITS_ARB = 0x2015,
    WGL_GREEN_BITS_ARB = 0x2017,
    WGL_BLUE_BITS_ARB = 0x2019,
    WGL_ALPHA_BITS_ARB = 0x201B,
    WGL_DEPTH_BITS_ARB = 0x2022,
    WGL_STENCIL_BITS_ARB = 0x2023,
    WGL_NO_ACCELERATION_ARB = 0x2025,
    WGL_GENERIC_ACCELERATION_ARB = 0x2026,
    WGL_FULL_ACCELERATION_ARB = 0x2027,
    WGL_SWAP_EXCHANGE_ARB = 0x2028,
    WGL_SWAP_COPY_ARB = 0x2029,
    WGL_SWAP_UNDEFINED_ARB = 0x202A,
    WGL_TYPE_RGBA_ARB = 0x202B,
    WGL_DRAW_TO_PBUFFER_ARB = 0x202D,
    WGL_MAX_PBUFFER_PIXELS_ARB = 0x202E,
    WGL_MAX_PBUFFER_WIDTH_ARB = 0x202F,
    WGL_MAX_PBUFFER_HEIGHT_ARB = 0x2030,
    WGL_PBUFFER_LARGEST_ARB = 0x2033,
    WGL_PBUFFER_WIDTH_ARB = 0x2034,
    WGL_PBUFFER_HEIGHT_ARB = 0x2035,
    WGL_PBUFFER_LOST_ARB = 0x2036,
    WGL_SAMPLE_BUFFERS_ARB = 0x2041,
    WGL_SAMPLES_ARB = 0x2042,
};

extern "C"
{

    // Windows of the layer. A window record wraps an X window of the layer's display (the X
    // connection the layer opens on first use, named by $DISPLAY); the record does not own the
    // X window. wglGetXDisplay answers that connection (an Xlib Display*), null without one.
    TARVIO_WGL_API void* wglGetXDisplay();
    TARVIO_WGL_API HWND wglWrapXWindow(unsigned long window);
    TARVIO_WGL_API BOOL wglUnwrapWindow(HWND window);
    TARVIO_WGL_API HDC GetDC(HWND window);
    TARVIO_WGL_API int ReleaseDC(HWND window, HDC dc);
    TARVIO_WGL_API HWND WindowFromDC(HDC dc);
    TARVIO_WGL_API BOOL ShowWindow(HWND window, int command);
    // Device capabilities of a window's or pbuffer's device context: BITSPIXEL is the depth of
    // the window's visual (a pbuffer's: its config's buffer size), LOGPIXELSX and LOGPIXELSY
    // the screen's logical pixels per inch as the display hook tells them. Other indexes, and
    // a handle that is not a live device context of the layer, answer 0.
    TARVIO_WGL_API int GetDeviceCaps(HDC dc, int index);

    // Pixel formats 1 to N of a device context. DescribePixelFormat answers N (0 on failure) and,
    // with a descriptor, fills it for format index; only slow configs are marked generic. The
    // swap method of a config (GLX_OML_swap_method) gives PFD_SWAP_COPY or PFD_SWAP_EXCHANGE.
    TARVIO_WGL_API int DescribePixelFormat(HDC dc, int index, UINT size,
                                           PIXELFORMATDESCRIPTOR* descriptor);
    TARVIO_WGL_API int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
    // Sets the format once; a second call on the same window fails.
    TARVIO_WGL_API BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR* descriptor);
    TARVIO_WGL_API int GetPixelFormat(HDC dc);

    // Rendering contexts.
    TARVIO_WGL_API HGLRC wglCreateContext(HDC dc);
    TARVIO_WGL_API BOOL wglDeleteContext(HGLRC context);
    TARVIO_WGL_API BOOL wglMakeCurrent(HDC dc, HGLRC context);
    TARVIO_WGL_API HGLRC wglGetCurrentContext();
    TARVIO_WGL_API HDC wglGetCurrentDC();
    // Makes the second context share the first one's objects; only a context that was never
    // current can still be joined (GLX fixes sharing when a context is made).
    TARVIO_WGL_API BOOL wglShareLists(HGLRC source, HGLRC target);
    TARVIO_WGL_API BOOL SwapBuffers(HDC dc);
    // GL and WGL entry points by name. GLX answers non-null for any GL name, so callers decide
    // features by version and extension string; WGL names the layer lacks answer null.
    TARVIO_WGL_API PROC wglGetProcAddress(const char* name);

    // The WGL extension string made from the GLX one: names separated by one blank, ending with
    // a blank. No render-to-texture.
    TARVIO_WGL_API const char* wglGetExtensionsStringARB(HDC dc);
    TARVIO_WGL_API const char* wglGetExtensionsStringEXT();
    // Format queries that need no current context.
    TARVIO_WGL_API BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes,
                                                const FLOAT* floatAttributes, UINT maxFormats,
                                                int* formats, UINT* count);
    TARVIO_WGL_API BOOL wglGetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT count,
                                                     const int* attributes, int* values);

    // Pbuffers of a format of the device context.
    TARVIO_WGL_API HPBUFFERARB wglCreatePbufferARB(HDC dc, int format, int width, int height,
                                                   const int* attributes);
    TARVIO_WGL_API HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer);
    TARVIO_WGL_API int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc);
    TARVIO_WGL_API BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer);
    TARVIO_WGL_API BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value);

    // The swap interval of the current context's drawable; FALSE when the server has no swap
    // control.
    TARVIO_WGL_API BOOL wglSwapIntervalEXT(int interval);
    TARVIO_WGL_API int wglGetSwapIntervalEXT();

    // The version of the driver behind the current context (major, minor, patch), from
    // GLX_MESA_query_renderer; FALSE when the server lacks it or nothing is current.
    TARVIO_WGL_API BOOL wglGetCurrentDriverVersion(UINT version[3]);

    // One display mode, the screen's own: index 0 or ENUM_CURRENT_SETTINGS describe it, other
    // indexes fail; changes to another mode are refused.
    TARVIO_WGL_API BOOL EnumDisplaySettingsA(const char* device, DWORD index, DEVMODEA* mode);
    TARVIO_WGL_API LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

    // Window text in the server's "fixed" font, at a window position (x, y the top left).
    TARVIO_WGL_API COLORREF SetTextColor(HDC dc, COLORREF color);
    TARVIO_WGL_API int SetBkMode(HDC dc, int mode);
    TARVIO_WGL_API BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const void* rectangle,
                                    const char* text, UINT length, const INT* spacing);

} // extern "C"
