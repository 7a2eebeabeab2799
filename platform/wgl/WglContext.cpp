// Windows, device contexts, pixel formats and rendering contexts of the WGL layer, on GLX.

#include "platform/wgl/WglRecords.h"
#include "platform/win32/DisplayHook.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <climits>
#include <cstdlib>

namespace tarvio::wgl
{

namespace
{
// The X error of the last trapped request, 0 when none.
int gTrappedError = 0;

// Keeps the latest error code and returns, so the process goes on; Xlib ignores the returned
// value. A later error overwrites an earlier one, which is enough because succeeded() asks only
// whether the code is still 0.
int trapError(Display*, XErrorEvent* event)
{
    gTrappedError = event->error_code;
    return 0;
}

// Catches the X errors of the requests made while it lives (a GLX request the server
// refuses would otherwise end the process through Xlib's default handler).
class ErrorTrap
{
public:
    // The order matters: the first XSync lets errors of earlier requests reach the handler that
    // was installed before, then the code is cleared and the trap goes in. Otherwise an old error
    // would be blamed on the requests made under this trap.
    explicit ErrorTrap(Display* display) : _display(display)
    {
        XSync(_display, False);
        gTrappedError = 0;
        _previous = XSetErrorHandler(&trapError);
    }
    // Puts the earlier handler back without another round trip, so call succeeded() before the
    // trap goes out of scope. An error still on its way at this point would reach the earlier
    // handler.
    ~ErrorTrap() { XSetErrorHandler(_previous); }
    // Waits for the server's answers; true when none of them was an error.
    bool succeeded()
    {
        // X requests are buffered and their errors arrive later, so without this round trip the
        // code could still be 0 for a request the server is about to refuse.
        XSync(_display, False);
        return gTrappedError == 0;
    }

private:
    Display* _display;
    int (*_previous)(Display*, XErrorEvent*) = nullptr;
};

// GLX keeps one current context per thread, hence thread_local. The pair is set together after a
// successful wglMakeCurrent and cleared on release; ReleaseDC may clear the device context alone.
thread_local HGLRC gCurrentContext = nullptr;
thread_local HDC gCurrentDc = nullptr;

// Null when the connection could not be opened, so entry points test it before passing it to Xlib
// or GLX.
Display* display()
{
    return static_cast<Display*>(wglGetXDisplay());
}

// The display must be open and the window live; both callers check this first. A failed query
// answers 0, a depth that matches no visual.
int windowDepth(HWND window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display(), window->xWindow, &attributes) == 0)
        return 0;
    return attributes.depth;
}

// Resets the whole descriptor first, so fields not set below, such as the alpha shift and the
// layer masks, read as 0. Attributes the config cannot answer also come out as 0.
void fillDescriptor(void* config, PIXELFORMATDESCRIPTOR& pfd)
{
    pfd = PIXELFORMATDESCRIPTOR();
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    DWORD flags = PFD_SUPPORT_OPENGL;
    if (configAttribute(config, GLX_DOUBLEBUFFER))
        flags |= PFD_DOUBLEBUFFER;
    if (configAttribute(config, GLX_STEREO))
        flags |= PFD_STEREO;
    if (configAttribute(config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT)
        flags |= PFD_DRAW_TO_WINDOW;
    // Only configs the server calls slow stand for a generic (unaccelerated) format.
    if (configAttribute(config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
        flags |= PFD_GENERIC_FORMAT;
    // A config with an undefined swap method gets neither swap flag, so a caller cannot count on
    // the back buffer after a swap.
    const int swapMethod = swapMethodOf(config);
    if (swapMethod == WGL_SWAP_COPY_ARB)
        flags |= PFD_SWAP_COPY;
    else if (swapMethod == WGL_SWAP_EXCHANGE_ARB)
        flags |= PFD_SWAP_EXCHANGE;
    pfd.dwFlags = flags;
    // The render type is a bit mask, and a config that supports both RGBA and colour index is
    // reported as RGBA.
    pfd.iPixelType = (configAttribute(config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0
                         ? PFD_TYPE_RGBA
                         : PFD_TYPE_COLORINDEX;
    pfd.cRedBits = static_cast<BYTE>(configAttribute(config, GLX_RED_SIZE));
    pfd.cGreenBits = static_cast<BYTE>(configAttribute(config, GLX_GREEN_SIZE));
    pfd.cBlueBits = static_cast<BYTE>(configAttribute(config, GLX_BLUE_SIZE));
    pfd.cAlphaBits = static_cast<BYTE>(configAttribute(config, GLX_ALPHA_SIZE));
    // Alpha is left out of the colour bits: a config of 8 bits each for red, green, blue and alpha
    // gives 24 here and 8 in cAlphaBits. ChoosePixelFormat scores the two separately.
    pfd.cColorBits = static_cast<BYTE>(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
    // The shifts place blue lowest, then green, then red. With 8 bits each, blue stays at 0, green
    // is at 8 and red at 16.
    pfd.cGreenShift = pfd.cBlueBits;
    pfd.cRedShift = static_cast<BYTE>(pfd.cBlueBits + pfd.cGreenBits);
    pfd.cAccumRedBits = static_cast<BYTE>(configAttribute(config, GLX_ACCUM_RED_SIZE));
    pfd.cAccumGreenBits = static_cast<BYTE>(configAttribute(config, GLX_ACCUM_GREEN_SIZE));
    pfd.cAccumBlueBits = static_cast<BYTE>(configAttribute(config, GLX_ACCUM_BLUE_SIZE));
    pfd.cAccumAlphaBits = static_cast<BYTE>(configAttribute(config, GLX_ACCUM_ALPHA_SIZE));
    pfd.cAccumBits = static_cast<BYTE>(pfd.cAccumRedBits + pfd.cAccumGreenBits +
                                       pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
    pfd.cDepthBits = static_cast<BYTE>(configAttribute(config, GLX_DEPTH_SIZE));
    pfd.cStencilBits = static_cast<BYTE>(configAttribute(config, GLX_STENCIL_SIZE));
    pfd.cAuxBuffers = static_cast<BYTE>(configAttribute(config, GLX_AUX_BUFFERS));
    pfd.iLayerType = PFD_MAIN_PLANE;
}

// Makes a direct-rendering RGBA context, sharing objects with the given record's context when
// there is one. GLX can hand back a context although the server refuses the request, so a trapped
// error destroys it and answers null. The caller owns the result.
GLXContext makeGlxContext(void* config, HGLRC share)
{
    ErrorTrap trap(display());
    GLXContext context = glXCreateNewContext(
        display(), static_cast<GLXFBConfig>(config), GLX_RGBA_TYPE,
        share != nullptr ? static_cast<GLXContext>(share->glxContext) : nullptr, True);
    if (!trap.succeeded() && context != nullptr)
    {
        glXDestroyContext(display(), context);
        context = nullptr;
    }
    return context;
}
} // namespace

// Allocated once and never deleted, so the tables remain usable by code that runs while static
// objects are destroyed at exit.
Tables& tables()
{
    static Tables* instance = new Tables();
    return *instance;
}

// Looks the handle up by address without following it, so a stale pointer can be tested. The mutex
// is recursive because callers such as wglUnwrapWindow already hold it, keeping the check and the
// removal in one locked step.
bool isWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(tables().mutex);
    return window != nullptr && tables().windows.count(window) != 0;
}

bool isDc(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(tables().mutex);
    return dc != nullptr && tables().dcs.count(dc) != 0;
}

bool isContext(HGLRC context)
{
    std::lock_guard<std::recursive_mutex> lock(tables().mutex);
    return context != nullptr && tables().contexts.count(context) != 0;
}

bool isPbuffer(HPBUFFERARB pbuffer)
{
    std::lock_guard<std::recursive_mutex> lock(tables().mutex);
    return pbuffer != nullptr && tables().pbuffers.count(pbuffer) != 0;
}

// A missing config or a failed query answers 0, which callers cannot tell from an attribute whose
// value is 0.
int configAttribute(void* config, int attribute)
{
    int value = 0;
    if (config == nullptr || glXGetFBConfigAttrib(display(), static_cast<GLXFBConfig>(config),
                                                  attribute, &value) != Success)
        return 0;
    return value;
}

// Without the GLX swap-method extension the attribute query fails and gives 0, which falls to the
// default case and counts as undefined.
int swapMethodOf(void* config)
{
    switch (configAttribute(config, GLX_SWAP_METHOD_OML))
    {
    case GLX_SWAP_COPY_OML:
        return WGL_SWAP_COPY_ARB;
    case GLX_SWAP_EXCHANGE_OML:
        return WGL_SWAP_EXCHANGE_ARB;
    default:
        return WGL_SWAP_UNDEFINED_ARB;
    }
}

// The position in this list defines the format number: entry 0 is format 1. The list is empty for
// a bad handle or without a display, and a pbuffer's device context has just one entry, the config
// it was made with.
std::vector<void*> formatsOf(HDC dc)
{
    std::vector<void*> formats;
    if (!isDc(dc) || display() == nullptr)
        return formats;
    if (dc->pbuffer != nullptr)
    {
        if (isPbuffer(dc->pbuffer))
            formats.push_back(dc->pbuffer->config);
        return formats;
    }
    if (!isWindow(dc->window))
        return formats;
    // The list is built once per device context and then copied from the record, which spares the
    // server queries and keeps the numbering stable.
    if (dc->formatsKnown)
        return dc->formats;
    const int depth = windowDepth(dc->window);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display(), DefaultScreen(display()), &count);
    for (int i = 0; i < count; ++i)
    {
        // Configs without an X visual cannot be used for a window and are passed over. Of the
        // rest, those of the window's own depth stay: for a window of depth 24, a visual of depth
        // 32 is dropped.
        XVisualInfo* visual = glXGetVisualFromFBConfig(display(), configs[i]);
        if (visual == nullptr)
            continue;
        if (visual->depth == depth)
            formats.push_back(configs[i]);
        XFree(visual);
    }
    // This frees only the array; the config handles copied from it stay valid while the display is
    // open.
    if (configs != nullptr)
        XFree(configs);
    dc->formats = formats;
    dc->formatsKnown = true;
    return formats;
}

} // namespace tarvio::wgl

using namespace tarvio::wgl;

extern "C"
{

    void* wglGetXDisplay()
    {
        // One connection for the life of the process, opened on first use.
        static Display* connection = XOpenDisplay(nullptr);
        // A null name makes Xlib use $DISPLAY. The result is kept even when opening fails, so a
        // null answer stays null for the rest of the process.
        return connection;
    }

    HWND wglWrapXWindow(unsigned long window)
    {
        if (window == 0 || display() == nullptr)
            return nullptr;
        auto* record = new HWND__();
        record->xWindow = window;
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        tables().windows.insert(record);
        return record;
    }

    // Device contexts of the window stay in their table and still have to be released. The
    // pixel-format functions test dc->window again before following it.
    BOOL wglUnwrapWindow(HWND window)
    {
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        if (!isWindow(window))
            return FALSE;
        tables().windows.erase(window);
        delete window;
        return TRUE;
    }

    // Each call makes a new record that lives until ReleaseDC. The pixel format is stored in the
    // window record, so a format set through one device context is seen through another of the
    // same window.
    HDC GetDC(HWND window)
    {
        if (!isWindow(window))
            return nullptr;
        auto* dc = new HDC__();
        dc->window = window;
        dc->drawable = window->xWindow;
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        tables().dcs.insert(dc);
        return dc;
    }

    // Refuses a device context of another window or of a pbuffer. Releasing the thread's current
    // one clears only the layer's note of it; the GLX context stays bound.
    int ReleaseDC(HWND window, HDC dc)
    {
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        if (!isDc(dc) || dc->window != window || dc->pbuffer != nullptr)
            return 0;
        if (gCurrentDc == dc)
            gCurrentDc = nullptr;
        tables().dcs.erase(dc);
        delete dc;
        return 1;
    }

    HWND WindowFromDC(HDC dc)
    {
        return isDc(dc) ? dc->window : nullptr;
    }

    int GetDeviceCaps(HDC dc, int index)
    {
        if (!isDc(dc))
            return 0;
        switch (index)
        {
        case BITSPIXEL:
            // For an RGBA config the buffer size includes alpha, so 8 bits in each of four
            // channels answer 32, while cColorBits for the same config is 24.
            if (dc->pbuffer != nullptr)
                return isPbuffer(dc->pbuffer)
                           ? configAttribute(dc->pbuffer->config, GLX_BUFFER_SIZE)
                           : 0;
            return isWindow(dc->window) && display() != nullptr ? windowDepth(dc->window) : 0;
        case LOGPIXELSX:
        case LOGPIXELSY:
        {
            int horizontal = 96;
            int vertical = 96;
            GetDisplayHook().GetLogicalPixelsPerInch(horizontal, vertical);
            return index == LOGPIXELSX ? horizontal : vertical;
        }
        default:
            return 0;
        }
    }

    int DescribePixelFormat(HDC dc, int index, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
    {
        const std::vector<void*> formats = formatsOf(dc);
        const int count = static_cast<int>(formats.size());
        if (count == 0)
            return 0;
        if (descriptor != nullptr)
        {
            // With a null descriptor the index and size are not looked at and the call just counts
            // formats. Otherwise the index runs from 1 to count, and a size larger than the
            // structure is accepted.
            if (index < 1 || index > count || size < sizeof(PIXELFORMATDESCRIPTOR))
                return 0;
            fillDescriptor(formats[static_cast<size_t>(index - 1)], *descriptor);
        }
        return count;
    }

    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted)
    {
        if (wanted == nullptr)
            return 0;
        const std::vector<void*> formats = formatsOf(dc);
        // Only these four flags are hard requirements, together with the pixel type; other
        // requested flags are ignored. A config may offer more than was asked. The answer is 0
        // when no config qualifies.
        const DWORD required = wanted->dwFlags & (PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW |
                                                  PFD_SUPPORT_OPENGL | PFD_STEREO);
        int best = 0;
        long bestScore = LONG_MAX;
        for (size_t i = 0; i < formats.size(); ++i)
        {
            PIXELFORMATDESCRIPTOR pfd;
            fillDescriptor(formats[i], pfd);
            if ((pfd.dwFlags & required) != required || pfd.iPixelType != wanted->iPixelType)
                continue;
            // Missing bits weigh more than surplus ones; the first of equal formats wins.
            const auto distance = [](int have, int want)
            { return have >= want ? have - want : 4 * (want - have); };
            // The lowest score wins. If 24 depth bits are wanted and all else matches, a config
            // with 32 scores 8 and one with 16 scores 4 * 8 = 32. A slow config adds 64, so it
            // wins only when the others fit much worse.
            const long score = distance(pfd.cColorBits, wanted->cColorBits) +
                               distance(pfd.cAlphaBits, wanted->cAlphaBits) +
                               distance(pfd.cDepthBits, wanted->cDepthBits) +
                               distance(pfd.cStencilBits, wanted->cStencilBits) +
                               ((pfd.dwFlags & PFD_GENERIC_FORMAT) != 0 ? 64 : 0);
            if (score < bestScore)
            {
                bestScore = score;
                best = static_cast<int>(i) + 1;
            }
        }
        return best;
    }

    // The descriptor is ignored; the index alone decides. A stored format of 0 means none has been
    // set yet, which is why valid numbers start at 1.
    BOOL SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR*)
    {
        if (!isDc(dc) || dc->window == nullptr || !isWindow(dc->window))
            return FALSE;
        const int count = static_cast<int>(formatsOf(dc).size());
        // A window's pixel format is set once.
        if (index < 1 || index > count || dc->window->pixelFormat != 0)
            return FALSE;
        dc->window->pixelFormat = index;
        return TRUE;
    }

    int GetPixelFormat(HDC dc)
    {
        if (!isDc(dc))
            return 0;
        if (dc->pbuffer != nullptr)
            return isPbuffer(dc->pbuffer) ? dc->pbuffer->format : 0;
        return isWindow(dc->window) ? dc->window->pixelFormat : 0;
    }

    HGLRC wglCreateContext(HDC dc)
    {
        const std::vector<void*> formats = formatsOf(dc);
        void* config = nullptr;
        if (dc != nullptr && dc->pbuffer != nullptr)
            config = formats.empty() ? nullptr : formats.front();
        else
        {
            // A window needs SetPixelFormat first: with no format set this is 0, no config is
            // picked and the call answers null.
            const int format = GetPixelFormat(dc);
            if (format >= 1 && format <= static_cast<int>(formats.size()))
                config = formats[static_cast<size_t>(format - 1)];
        }
        if (config == nullptr)
            return nullptr;
        GLXContext context = makeGlxContext(config, nullptr);
        if (context == nullptr)
            return nullptr;
        auto* record = new HGLRC__();
        record->glxContext = context;
        // The config is kept so that wglShareLists can make the context again with the same one.
        record->config = config;
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        tables().contexts.insert(record);
        return record;
    }

    BOOL wglDeleteContext(HGLRC context)
    {
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        if (!isContext(context))
            return FALSE;
        // A context current on this thread is released before it is destroyed, since GLX puts off
        // destroying a current context, and the thread's record must not keep a deleted handle.
        if (gCurrentContext == context)
        {
            glXMakeContextCurrent(display(), 0, 0, nullptr);
            gCurrentContext = nullptr;
            gCurrentDc = nullptr;
        }
        glXDestroyContext(display(), static_cast<GLXContext>(context->glxContext));
        tables().contexts.erase(context);
        delete context;
        return TRUE;
    }

    BOOL wglMakeCurrent(HDC dc, HGLRC context)
    {
        if (display() == nullptr)
            return FALSE;
        if (context == nullptr)
        {
            // Releasing flushes the drawable; a refusal by the server must not end the process.
            ErrorTrap trap(display());
            glXMakeContextCurrent(display(), 0, 0, nullptr);
            trap.succeeded();
            gCurrentContext = nullptr;
            gCurrentDc = nullptr;
            return TRUE;
        }
        if (!isDc(dc) || !isContext(context) || dc->drawable == 0)
            return FALSE;
        // An off-screen context must give up the thread before the GLX context is bound. It stays
        // released even if the binding below fails.
        releaseOffscreenCurrent();
        ErrorTrap trap(display());
        const Bool made = glXMakeContextCurrent(display(), dc->drawable, dc->drawable,
                                                static_cast<GLXContext>(context->glxContext));
        if (!trap.succeeded() || !made)
            return FALSE;
        // Set only after the server accepted the binding. From here on wglShareLists refuses this
        // context as a target; the current pair is likewise left unchanged on failure.
        context->everCurrent = true;
        gCurrentContext = context;
        gCurrentDc = dc;
        return TRUE;
    }

    HGLRC wglGetCurrentContext()
    {
        return gCurrentContext;
    }

    HDC wglGetCurrentDC()
    {
        return gCurrentDc;
    }

    // The target's handle stays the same while the GLX context behind it is replaced. That is
    // possible because a context that was never current has no state or objects of its own to
    // lose.
    BOOL wglShareLists(HGLRC source, HGLRC target)
    {
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        if (!isContext(source) || !isContext(target) || source == target || target->everCurrent)
            return FALSE;
        // GLX fixes sharing when a context is made, so the target is made again, sharing.
        GLXContext joined = makeGlxContext(target->config, source);
        if (joined == nullptr)
            return FALSE;
        // The old context goes only after the new one exists, so a refusal leaves the target as it
        // was.
        glXDestroyContext(display(), static_cast<GLXContext>(target->glxContext));
        target->glxContext = joined;
        return TRUE;
    }

    // Works on the drawable of the given device context, which need not be the current one. GLX
    // does nothing for a drawable with a single buffer, and the call still answers TRUE.
    BOOL SwapBuffers(HDC dc)
    {
        if (!isDc(dc) || dc->drawable == 0)
            return FALSE;
        glXSwapBuffers(display(), dc->drawable);
        return TRUE;
    }

} // extern "C"
