// Off-screen contexts on EGL's surfaceless platform: a configless context for framebuffer
// objects, or a context with a pbuffer.

#include "platform/wgl/OffscreenGL.h"

#include "platform/wgl/WglRecords.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

// The record behind a handle. A surfaceless context keeps EGL_NO_SURFACE and zero bit counts; a
// pbuffer context owns its surface and holds the depth and stencil sizes its config really has,
// which may differ from those asked for.
struct HOFFSCREENGL__
{
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int stencilBits = 0;
    int depthBits = 0;
};

namespace tarvio::wgl
{

namespace
{

// Guards the set from live(). Being a function-local static, it exists from the first call on,
// whatever the order of static initialisation.
std::mutex& liveMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Addresses of the records handed out and not yet deleted. Hold liveMutex() while reading or
// changing the set.
std::set<const void*>& live()
{
    static std::set<const void*> handles;
    return handles;
}

// Compares only the address and never reads the record, so a handle that was already deleted can
// be asked about.
bool isLive(HOFFSCREENGL context)
{
    std::lock_guard<std::mutex> lock(liveMutex());
    return context != nullptr && live().count(context) != 0;
}

// Finds a whole word in a space-separated list; a bare strstr would also accept the start of a
// longer name. Searching "AB" in "ABC AB" first hits at 0, where 'C' follows, then moves on by the
// word's length and matches at 4. A null list holds nothing. The word must not be empty, since the
// search advances by its length.
bool hasWord(const char* list, const char* word)
{
    if (list == nullptr)
    {
        return false;
    }
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length)
    {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
        {
            return true;
        }
    }
    return false;
}

// The surfaceless display, initialised on first use and kept for the process (terminating
// it would pull the contexts of other users from under them). EGL_NO_DISPLAY when the
// client library has no surfaceless platform or the driver cannot start on it.
EGLDisplay surfacelessDisplay()
{
    // The initialiser runs once, and other threads arriving meanwhile wait for it. A failure is
    // kept as well: later calls get EGL_NO_DISPLAY without another try.
    static EGLDisplay display = []
    {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasWord(clientExtensions, "EGL_MESA_platform_surfaceless"))
        {
            return EGL_NO_DISPLAY;
        }
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
        {
            return EGL_NO_DISPLAY;
        }
        EGLDisplay made =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (made == EGL_NO_DISPLAY || eglInitialize(made, &major, &minor) != EGL_TRUE)
        {
            return EGL_NO_DISPLAY;
        }
        return made;
    }();
    return display;
}

// A compatibility-profile desktop GL context; drivers without the profile attribute get a
// second try with none (their default is the compatibility profile).
EGLContext createContext(EGLDisplay display, EGLConfig config)
{
    // eglCreateContext makes a context for the API bound on the calling thread, which is OpenGL ES
    // until told otherwise, so desktop GL is bound before each creation.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
    {
        return EGL_NO_CONTEXT;
    }
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, compatibility);
    if (context == EGL_NO_CONTEXT)
    {
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    }
    return context;
}

// How far a config's depth is from the one asked: 0 exact, more bits cost little, fewer
// cost more than any surplus.
int shortfall(int has, int wanted)
{
    // With 24 wanted, 32 costs 8, 24 costs 0 and 16 costs 1008.
    return has >= wanted ? has - wanted : 1000 + (wanted - has);
}

// The pbuffer config of exactly 8-bit red, green and blue and the asked alpha whose depth
// and stencil come nearest the request; null when there is none.
EGLConfig chooseConfig(EGLDisplay display, int colorBits, int alphaBits, int depthBits,
                       int stencilBits)
{
    // The total is shared evenly among the three channels: 24 gives 8 each.
    const int channel = colorBits / 3;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_COLOR_BUFFER_TYPE,
                                 EGL_RGB_BUFFER,
                                 EGL_RED_SIZE,
                                 channel,
                                 EGL_GREEN_SIZE,
                                 channel,
                                 EGL_BLUE_SIZE,
                                 channel,
                                 EGL_ALPHA_SIZE,
                                 alphaBits,
                                 EGL_NONE};
    EGLint count = 0;
    // The first call only counts the matches, so that the array can be sized for the second.
    if (eglChooseConfig(display, attributes, nullptr, 0, &count) != EGL_TRUE || count <= 0)
    {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (eglChooseConfig(display, attributes, configs.data(), count, &count) != EGL_TRUE)
    {
        return nullptr;
    }
    EGLConfig best = nullptr;
    int bestCost = INT_MAX;
    for (EGLint i = 0; i < count; ++i)
    {
        EGLint red = 0;
        EGLint green = 0;
        EGLint blue = 0;
        EGLint alpha = 0;
        EGLint depth = 0;
        EGLint stencil = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &alpha);
        eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth);
        eglGetConfigAttrib(display, configs[i], EGL_STENCIL_SIZE, &stencil);
        // EGL treats the requested channel sizes as minimums, so deeper formats may be in the
        // list; only exact matches go on.
        if (red != channel || green != channel || blue != channel || alpha != alphaBits)
        {
            continue;
        }
        // Stencil weighs double. For depth 24 and stencil 8, a 24/0 config costs 1008 * 2 = 2016
        // and a 16/8 config costs 1008, so the one with the stencil wins. On equal cost the
        // earlier config in EGL's order stays.
        const int cost = shortfall(stencil, stencilBits) * 2 + shortfall(depth, depthBits);
        if (cost < bestCost)
        {
            best = configs[i];
            bestCost = cost;
        }
    }
    return best;
}

// From here until DeleteOffscreenGLContext the handle passes isLive.
HOFFSCREENGL remember(HOFFSCREENGL__* record)
{
    std::lock_guard<std::mutex> lock(liveMutex());
    live().insert(record);
    return record;
}

// A window context of the layer and an EGL context cannot both be current on a thread.
void releaseWindowContext()
{
    if (glXGetCurrentContext() != nullptr)
    {
        wglMakeCurrent(nullptr, nullptr);
    }
}

} // namespace

// Asks EGL for the current display instead of assuming the surfaceless one, so a context current
// on another display is released too. Does nothing when the thread has none.
void releaseOffscreenCurrent()
{
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
    {
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

// Needs EGL_KHR_surfaceless_context, because the context is later made current with no surface at
// all. Without configless contexts it falls back to a pbuffer config near 24-bit colour, 8-bit
// alpha, 24-bit depth and 8-bit stencil. Null on failure.
HOFFSCREENGL CreateSurfacelessGLContext()
{
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY ||
        !hasWord(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        return nullptr;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!hasWord(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context"))
    {
        config = chooseConfig(display, 24, 8, 24, 8);
        if (config == nullptr)
        {
            return nullptr;
        }
    }
    EGLContext context = createContext(display, config);
    if (context == EGL_NO_CONTEXT)
    {
        return nullptr;
    }
    auto* record = new HOFFSCREENGL__;
    record->context = context;
    return remember(record);
}

// colorBits is the sum of red, green and blue without alpha and must divide by 3: 24 and 30 pass
// the check, 32 is refused. Null on failure.
HOFFSCREENGL CreatePbufferGLContext(int width, int height, int colorBits, int alphaBits,
                                    int depthBits, int stencilBits)
{
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY || width < 1 || height < 1 || colorBits <= 0 ||
        colorBits % 3 != 0 || alphaBits < 0 || depthBits < 0 || stencilBits < 0)
    {
        return nullptr;
    }
    EGLConfig config = chooseConfig(display, colorBits, alphaBits, depthBits, stencilBits);
    if (config == nullptr)
    {
        return nullptr;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE)
    {
        return nullptr;
    }
    EGLContext context = createContext(display, config);
    if (context == EGL_NO_CONTEXT)
    {
        // No record owns the surface yet, so it has to be destroyed here.
        eglDestroySurface(display, surface);
        return nullptr;
    }
    auto* record = new HOFFSCREENGL__;
    record->context = context;
    record->surface = surface;
    // Read back from the config, since chooseConfig settles for the nearest depth and stencil.
    EGLint stencil = 0;
    EGLint depth = 0;
    eglGetConfigAttrib(display, config, EGL_STENCIL_SIZE, &stencil);
    eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &depth);
    record->stencilBits = stencil;
    record->depthBits = depth;
    return remember(record);
}

// Null releases the thread's EGL context and counts as success even when there was none. A handle
// that is not live is refused before anything current is touched.
bool MakeOffscreenGLContextCurrent(HOFFSCREENGL context)
{
    if (context == nullptr)
    {
        releaseOffscreenCurrent();
        return true;
    }
    if (!isLive(context))
    {
        return false;
    }
    releaseWindowContext();
    // A surfaceless record passes EGL_NO_SURFACE for both draw and read.
    return eglMakeCurrent(surfacelessDisplay(), context->surface, context->surface,
                          context->context) == EGL_TRUE;
}

// Maps EGL's current context back to its handle by searching the live records; null when the
// context was not made here. The lock keeps a record from being deleted while it is read.
HOFFSCREENGL GetCurrentOffscreenGLContext()
{
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
    {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(liveMutex());
    for (const void* handle : live())
    {
        auto* record = static_cast<HOFFSCREENGL__*>(const_cast<void*>(handle));
        if (record->context == current)
        {
            return record;
        }
    }
    return nullptr;
}

bool DeleteOffscreenGLContext(HOFFSCREENGL context)
{
    if (!isLive(context))
    {
        return false;
    }
    EGLDisplay display = surfacelessDisplay();
    // EGL puts off destroying a context for as long as it is current, so it is released from this
    // thread first.
    if (eglGetCurrentContext() == context->context)
    {
        releaseOffscreenCurrent();
    }
    bool deleted = eglDestroyContext(display, context->context) == EGL_TRUE;
    if (context->surface != EGL_NO_SURFACE)
    {
        // The call stands before "&& deleted" so that the surface is destroyed even if destroying
        // the context failed; the result is true only when both succeeded.
        deleted = eglDestroySurface(display, context->surface) == EGL_TRUE && deleted;
    }
    {
        // The handle leaves the set before its memory is freed, because
        // GetCurrentOffscreenGLContext reads every record it finds there.
        std::lock_guard<std::mutex> lock(liveMutex());
        live().erase(context);
    }
    delete context;
    return deleted;
}

// The isLive test comes first so that a dead handle is never dereferenced. False for a surfaceless
// context too.
bool HasOffscreenGLDrawable(HOFFSCREENGL context)
{
    return isLive(context) && context->surface != EGL_NO_SURFACE;
}

// 0 means no stencil, a surfaceless context or a handle that is not live.
int GetOffscreenGLStencilBits(HOFFSCREENGL context)
{
    return isLive(context) ? context->stencilBits : 0;
}

int GetOffscreenGLDepthBits(HOFFSCREENGL context)
{
    return isLive(context) ? context->depthBits : 0;
}

// A non-null address does not prove that the driver supports the function; eglGetProcAddress may
// return one for names it does not know.
PROC GetOffscreenGLProcAddress(const char* name)
{
    return name != nullptr ? reinterpret_cast<PROC>(eglGetProcAddress(name)) : nullptr;
}

} // namespace tarvio::wgl
