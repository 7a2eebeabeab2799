#pragma once

// The records behind the layer's handles and the tables that say which handles are live.
// X and GLX values are kept as plain integers and pointers here; only the .cpp files see the
// X11 and GLX headers.

#include "platform/wgl/Wgl.h"

#include <mutex>
#include <set>
#include <vector>

struct HWND__
{
    unsigned long xWindow = 0;
    int pixelFormat = 0; // 0 until SetPixelFormat
};

struct HDC__
{
    HWND window = nullptr;         // null for a pbuffer's device context
    HPBUFFERARB pbuffer = nullptr; // the pbuffer of a pbuffer's device context
    unsigned long drawable = 0;    // the X window or the GLX pbuffer
    COLORREF textColor = 0;
    int backgroundMode = OPAQUE;
    // A window's formats, read once: a pixel-format walk describes every format in turn.
    std::vector<void*> formats;
    bool formatsKnown = false;
};

struct HGLRC__
{
    void* glxContext = nullptr; // GLXContext
    void* config = nullptr;     // GLXFBConfig it was made for
    bool everCurrent = false;
};

struct HPBUFFERARB__
{
    unsigned long glxPbuffer = 0;
    void* config = nullptr;
    int format = 0;
    int width = 0;
    int height = 0;
    HDC dc = nullptr;
};

namespace tarvio::wgl
{

// The live handles of each kind; every entry point checks its handles here first.
struct Tables
{
    std::recursive_mutex mutex;
    std::set<const void*> windows;
    std::set<const void*> dcs;
    std::set<const void*> contexts;
    std::set<const void*> pbuffers;
};
Tables& tables();

bool isWindow(HWND window);
bool isDc(HDC dc);
bool isContext(HGLRC context);
bool isPbuffer(HPBUFFERARB pbuffer);

// The pixel formats of a device context: GLXFBConfig values in server order, format i being
// entry i - 1. A window's formats are the configs of its visual depth; a pbuffer's device
// context has the one config of its pbuffer.
std::vector<void*> formatsOf(HDC dc);
// One GLX attribute of a config (0 when it cannot be read).
int configAttribute(void* config, int attribute);
// The swap method of a config as a WGL value: WGL_SWAP_EXCHANGE_ARB, WGL_SWAP_COPY_ARB, or
// WGL_SWAP_UNDEFINED_ARB when the config says neither (or the server cannot tell).
int swapMethodOf(void* config);

// Releases the off-screen (EGL) context current on this thread, if any: a window context
// cannot be made current beside it.
void releaseOffscreenCurrent();

} // namespace tarvio::wgl
