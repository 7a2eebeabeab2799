// The WGL extensions of the layer on GLX: the extension string, format queries without a
// context, pbuffers, the swap interval and entry points by name; and the display mode,
// window text and window showing.

#include "platform/wgl/WglRecords.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>
#include <string>

using namespace tarvio::wgl;

namespace
{
// Asks wglGetXDisplay anew on each call and keeps no copy. hasGlxExtension, currentMode and
// wglGetCurrentDriverVersion test the result for null; the other users come after a check of a
// handle or a format number.
Display* display()
{
    return static_cast<Display*>(wglGetXDisplay());
}

// Whether the GLX extension string names an extension (whole names only).
bool hasGlxExtension(const char* name)
{
    if (display() == nullptr)
        return false;
    const char* all = glXQueryExtensionsString(display(), DefaultScreen(display()));
    if (all == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A hit may be only the beginning of a longer name: "GLX_EXT_swap_control" is also found
    // inside "GLX_EXT_swap_control_tear", where the next character is '_'. Such a hit is passed
    // over and the search goes on one character later.
    for (const char* p = std::strstr(all, name); p != nullptr; p = std::strstr(p + 1, name))
    {
        const bool startsName = p == all || p[-1] == ' ';
        const bool endsName = p[length] == ' ' || p[length] == '\0';
        if (startsName && endsName)
            return true;
    }
    return false;
}

// Either GLX extension is enough. The extension string, wglGetProcAddress and wglSwapIntervalEXT
// all ask here, so the advertised name and the entry points agree.
bool hasSwapControl()
{
    return hasGlxExtension("GLX_EXT_swap_control") || hasGlxExtension("GLX_MESA_swap_control");
}

int acceleration(void* config)
{
    // Only a config marked slow counts as unaccelerated; one without a caveat, or whose caveat
    // reads as 0, is reported as fully accelerated.
    return configAttribute(config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG
               ? WGL_NO_ACCELERATION_ARB
               : WGL_FULL_ACCELERATION_ARB;
}

// The value of a WGL attribute for a config; false for an attribute the layer does not know.
bool attributeOf(void* config, int attribute, int& value)
{
    // The two drawable cases below test bits of this mask; if it cannot be read it is 0 and both
    // answer no.
    const int drawables = configAttribute(config, GLX_DRAWABLE_TYPE);
    switch (attribute)
    {
    case WGL_DRAW_TO_WINDOW_ARB:
        value = (drawables & GLX_WINDOW_BIT) != 0;
        return true;
    case WGL_DRAW_TO_PBUFFER_ARB:
        value = (drawables & GLX_PBUFFER_BIT) != 0;
        return true;
    case WGL_DRAW_TO_BITMAP_ARB:
    case WGL_SUPPORT_GDI_ARB:
        // No config draws to bitmaps or through GDI, so a request that demands either one matches
        // nothing.
        value = 0;
        return true;
    case WGL_SUPPORT_OPENGL_ARB:
        value = 1;
        return true;
    case WGL_ACCELERATION_ARB:
        value = acceleration(config);
        return true;
    case WGL_DOUBLE_BUFFER_ARB:
        value = configAttribute(config, GLX_DOUBLEBUFFER) != 0;
        return true;
    case WGL_SWAP_METHOD_ARB:
        value = swapMethodOf(config);
        return true;
    case WGL_STEREO_ARB:
        value = configAttribute(config, GLX_STEREO) != 0;
        return true;
    case WGL_PIXEL_TYPE_ARB:
        // A config without RGBA rendering gets 0, which is no WGL pixel type, so meets() refuses
        // it whichever type is asked for.
        value =
            (configAttribute(config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0 ? WGL_TYPE_RGBA_ARB : 0;
        return true;
    case WGL_COLOR_BITS_ARB:
        // Alpha is not counted: a config with 8 bits each of red, green, blue and alpha gives 24,
        // and a request for at least 32 colour bits refuses it.
        value = configAttribute(config, GLX_RED_SIZE) + configAttribute(config, GLX_GREEN_SIZE) +
                configAttribute(config, GLX_BLUE_SIZE);
        return true;
    case WGL_RED_BITS_ARB:
        value = configAttribute(config, GLX_RED_SIZE);
        return true;
    case WGL_GREEN_BITS_ARB:
        value = configAttribute(config, GLX_GREEN_SIZE);
        return true;
    case WGL_BLUE_BITS_ARB:
        value = configAttribute(config, GLX_BLUE_SIZE);
        return true;
    case WGL_ALPHA_BITS_ARB:
        value = configAttribute(config, GLX_ALPHA_SIZE);
        return true;
    case WGL_DEPTH_BITS_ARB:
        value = configAttribute(config, GLX_DEPTH_SIZE);
        return true;
    case WGL_STENCIL_BITS_ARB:
        value = configAttribute(config, GLX_STENCIL_SIZE);
        return true;
    case WGL_SAMPLE_BUFFERS_ARB:
        value = configAttribute(config, GLX_SAMPLE_BUFFERS);
        return true;
    case WGL_SAMPLES_ARB:
        value = configAttribute(config, GLX_SAMPLES);
        return true;
    case WGL_MAX_PBUFFER_PIXELS_ARB:
        value = configAttribute(config, GLX_MAX_PBUFFER_PIXELS);
        return true;
    case WGL_MAX_PBUFFER_WIDTH_ARB:
        value = configAttribute(config, GLX_MAX_PBUFFER_WIDTH);
        return true;
    case WGL_MAX_PBUFFER_HEIGHT_ARB:
        value = configAttribute(config, GLX_MAX_PBUFFER_HEIGHT);
        return true;
    default:
        return false;
    }
}

// Whether a config meets one requested attribute: flags and kinds exactly, sizes at least.
bool meets(void* config, int attribute, int wanted)
{
    int value = 0;
    // An unknown attribute fails for every config alike, so a list holding one ends with no format
    // chosen.
    if (!attributeOf(config, attribute, value))
        return false;
    switch (attribute)
    {
    case WGL_DRAW_TO_WINDOW_ARB:
    case WGL_DRAW_TO_PBUFFER_ARB:
    case WGL_DRAW_TO_BITMAP_ARB:
    case WGL_SUPPORT_GDI_ARB:
    case WGL_SUPPORT_OPENGL_ARB:
    case WGL_DOUBLE_BUFFER_ARB:
    case WGL_STEREO_ARB:
        // Both sides are reduced to yes or no first, so any nonzero request means yes. Asking for
        // 0 is a demand too: it refuses configs that have the feature.
        return (value != 0) == (wanted != 0);
    case WGL_ACCELERATION_ARB:
    case WGL_PIXEL_TYPE_ARB:
    case WGL_SWAP_METHOD_ARB:
        return value == wanted;
    default:
        // Asking for 24 depth bits accepts 24 or 32 but not 16; asking for 0 accepts every config.
        return value >= wanted;
    }
}

// The longest attribute list a caller may pass (pairs), so a list without its closing 0 ends.
constexpr int kMaxAttributePairs = 64;

std::string wglExtensions()
{
    // Each name ends with a space so that the optional ones can simply be appended.
    std::string text = "WGL_ARB_extensions_string WGL_EXT_extensions_string "
                       "WGL_ARB_pixel_format WGL_ARB_pbuffer ";
    if (hasGlxExtension("GLX_ARB_multisample"))
        text += "WGL_ARB_multisample ";
    if (hasSwapControl())
        text += "WGL_EXT_swap_control ";
    return text;
}

// The screen's one display mode.
bool currentMode(DEVMODEA& mode)
{
    if (display() == nullptr)
        return false;
    const int screen = DefaultScreen(display());
    // The flags name exactly the four fields filled in here; the rest of the caller's structure is
    // left as it was.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode.dmBitsPerPel = static_cast<DWORD>(DefaultDepth(display(), screen));
    mode.dmPelsWidth = static_cast<DWORD>(DisplayWidth(display(), screen));
    mode.dmPelsHeight = static_cast<DWORD>(DisplayHeight(display(), screen));
    // X11 without RandR tells no refresh rate: the usual 60 Hz stands in.
    mode.dmDisplayFrequency = 60;
    return true;
}

// The longest text drawn at once; longer texts are cut.
constexpr UINT kMaxTextLength = 4096;
} // namespace

extern "C"
{

    const char* wglGetExtensionsStringARB(HDC dc)
    {
        // The device context only decides between null and the text; the text is the same for
        // every one.
        if (!isDc(dc))
            return nullptr;
        return wglGetExtensionsStringEXT();
    }

    const char* wglGetExtensionsStringEXT()
    {
        // Built on the first call and kept for the life of the process, so callers may hold on to
        // the pointer. The optional names reflect what GLX offered at that first call.
        static const std::string text = wglExtensions();
        return text.c_str();
    }

    // Tests the formats of the device context in server order and stores the numbers of those that
    // meet every pair, until maxFormats are found. The result is not sorted by closeness of match,
    // and the list of float attributes is ignored.
    BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT*, UINT maxFormats,
                                 int* formats, UINT* count)
    {
        // A null formats array is accepted only with maxFormats 0; the loop then never runs and
        // the call succeeds with a count of 0.
        if (count == nullptr || (formats == nullptr && maxFormats > 0))
            return FALSE;
        *count = 0;
        const std::vector<void*> configs = formatsOf(dc);
        // No formats at all is a failure, whereas formats of which none match give TRUE with a
        // count of 0.
        if (configs.empty())
            return FALSE;
        for (size_t i = 0; i < configs.size() && *count < maxFormats; ++i)
        {
            bool accepted = true;
            // The list holds attribute and value in turn, and an attribute of 0 ends it. With
            // {WGL_DEPTH_BITS_ARB, 24, 0}, pair 0 asks for at least 24 depth bits and pair 1 finds
            // the 0. A null list accepts every format.
            for (int pair = 0; intAttributes != nullptr && intAttributes[2 * pair] != 0 &&
                               pair < kMaxAttributePairs;
                 ++pair)
                if (!meets(configs[i], intAttributes[2 * pair], intAttributes[2 * pair + 1]))
                {
                    accepted = false;
                    break;
                }
            // Format numbers start at 1, so the config at index 4 is stored as 5; the other
            // functions subtract the 1 again.
            if (accepted)
                formats[(*count)++] = static_cast<int>(i) + 1;
        }
        return TRUE;
    }

    BOOL wglGetPixelFormatAttribivARB(HDC dc, int format, int, UINT count, const int* attributes,
                                      int* values)
    {
        if (attributes == nullptr || values == nullptr)
            return FALSE;
        const std::vector<void*> configs = formatsOf(dc);
        for (UINT i = 0; i < count; ++i)
        {
            // Answered before the format number is checked, so a caller can learn how many formats
            // there are while passing a number that is not valid, such as 0.
            if (attributes[i] == WGL_NUMBER_PIXEL_FORMATS_ARB)
            {
                values[i] = static_cast<int>(configs.size());
                continue;
            }
            if (format < 1 || format > static_cast<int>(configs.size()))
                return FALSE;
            // The call stops at the first unknown attribute; the values written before it stay in
            // the caller's array.
            if (!attributeOf(configs[static_cast<size_t>(format - 1)], attributes[i], values[i]))
                return FALSE;
        }
        return TRUE;
    }

    HPBUFFERARB wglCreatePbufferARB(HDC dc, int format, int width, int height, const int*)
    {
        const std::vector<void*> configs = formatsOf(dc);
        if (format < 1 || format > static_cast<int>(configs.size()) || width <= 0 || height <= 0)
            return nullptr;
        void* config = configs[static_cast<size_t>(format - 1)];
        // A config may serve windows only; without the pbuffer bit GLX could not create the
        // pbuffer from it.
        if ((configAttribute(config, GLX_DRAWABLE_TYPE) & GLX_PBUFFER_BIT) == 0)
            return nullptr;
        // Width and height come from the arguments alone; the caller's attribute list is not read.
        // Preserved contents are what lets wglQueryPbufferARB report that the pbuffer is never
        // lost.
        const int size[] = {
            GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, GLX_PRESERVED_CONTENTS, True, 0};
        GLXPbuffer pbuffer = glXCreatePbuffer(display(), static_cast<GLXFBConfig>(config), size);
        if (pbuffer == 0)
            return nullptr;
        // The record belongs to the layer until wglDestroyPbufferARB deletes it. It is filled in
        // completely before it enters the table, so no other thread can find it half made.
        auto* record = new HPBUFFERARB__();
        record->glxPbuffer = pbuffer;
        record->config = config;
        record->format = format;
        record->width = width;
        record->height = height;
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        tables().pbuffers.insert(record);
        return record;
    }

    HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer)
    {
        // The lock is taken before the handle is checked and held to the end, so another thread
        // cannot destroy the pbuffer between the check and its use.
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        if (!isPbuffer(pbuffer))
            return nullptr;
        // The device context is made on the first request; later calls return the same handle
        // until it is released.
        if (pbuffer->dc == nullptr)
        {
            auto* dc = new HDC__();
            // The window member stays null, and by that ExtTextOutA refuses to draw on a pbuffer.
            dc->pbuffer = pbuffer;
            dc->drawable = pbuffer->glxPbuffer;
            tables().dcs.insert(dc);
            pbuffer->dc = dc;
        }
        return pbuffer->dc;
    }

    int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc)
    {
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        // Both handles must be live and belong together; a window's device context or that of
        // another pbuffer is refused.
        if (!isPbuffer(pbuffer) || !isDc(dc) || pbuffer->dc != dc)
            return 0;
        // The handle leaves the table before its memory is freed, so a later isDc no longer finds
        // it there. Clearing pbuffer->dc below lets the next wglGetPbufferDCARB make a new one.
        tables().dcs.erase(dc);
        delete dc;
        pbuffer->dc = nullptr;
        return 1;
    }

    BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer)
    {
        std::lock_guard<std::recursive_mutex> lock(tables().mutex);
        if (!isPbuffer(pbuffer))
            return FALSE;
        // This call locks the mutex that is already held here, which works only because it is
        // recursive.
        if (pbuffer->dc != nullptr)
            wglReleasePbufferDCARB(pbuffer, pbuffer->dc);
        // The GLX pbuffer goes first, since its id is kept in the record that is deleted below.
        glXDestroyPbuffer(display(), pbuffer->glxPbuffer);
        tables().pbuffers.erase(pbuffer);
        delete pbuffer;
        return TRUE;
    }

    BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value)
    {
        if (!isPbuffer(pbuffer) || value == nullptr)
            return FALSE;
        switch (attribute)
        {
        case WGL_PBUFFER_WIDTH_ARB:
            *value = pbuffer->width;
            return TRUE;
        case WGL_PBUFFER_HEIGHT_ARB:
            *value = pbuffer->height;
            return TRUE;
        case WGL_PBUFFER_LOST_ARB:
            // GLX pbuffers keep their contents (GLX_PRESERVED_CONTENTS).
            *value = 0;
            return TRUE;
        // An unknown attribute leaves the caller's value untouched.
        default:
            return FALSE;
        }
    }

    BOOL wglSwapIntervalEXT(int interval)
    {
        HDC dc = wglGetCurrentDC();
        // Negative intervals are refused before either path is taken; on the MESA path the cast to
        // unsigned would turn -1 into 4294967295.
        if (interval < 0 || !isDc(dc) || !hasSwapControl())
            return FALSE;
        // The EXT function is preferred because it names the drawable it applies to. It returns
        // nothing, so TRUE here means only that the request was made.
        if (hasGlxExtension("GLX_EXT_swap_control"))
        {
            auto swapInterval = reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
            if (swapInterval == nullptr)
                return FALSE;
            swapInterval(display(), dc->drawable, interval);
            return TRUE;
        }
        // The MESA function takes no drawable and works on the current context; it returns 0 for
        // success, hence the comparison below.
        auto swapInterval = reinterpret_cast<int (*)(unsigned)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        return swapInterval != nullptr && swapInterval(static_cast<unsigned>(interval)) == 0;
    }

    int wglGetSwapIntervalEXT()
    {
        HDC dc = wglGetCurrentDC();
        if (!isDc(dc) || !hasGlxExtension("GLX_EXT_swap_control"))
            return 0;
        // Starts at 0 so that the result is defined even if the query stores nothing.
        unsigned value = 0;
        glXQueryDrawable(display(), dc->drawable, GLX_SWAP_INTERVAL_EXT, &value);
        return static_cast<int>(value);
    }

    PROC wglGetProcAddress(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        // Names beginning with "wgl" are answered from this layer alone and never passed on: GLX
        // may return a pointer even for a name it does not know, and a caller would take that for
        // support.
        if (std::strncmp(name, "wgl", 3) == 0)
        {
            struct Entry
            {
                const char* name;
                PROC function;
            };
            static const Entry entries[] = {
                {"wglGetExtensionsStringARB", reinterpret_cast<PROC>(&wglGetExtensionsStringARB)},
                {"wglGetExtensionsStringEXT", reinterpret_cast<PROC>(&wglGetExtensionsStringEXT)},
                {"wglChoosePixelFormatARB", reinterpret_cast<PROC>(&wglChoosePixelFormatARB)},
                {"wglGetPixelFormatAttribivARB",
                 reinterpret_cast<PROC>(&wglGetPixelFormatAttribivARB)},
                {"wglCreatePbufferARB", reinterpret_cast<PROC>(&wglCreatePbufferARB)},
                {"wglGetPbufferDCARB", reinterpret_cast<PROC>(&wglGetPbufferDCARB)},
                {"wglReleasePbufferDCARB", reinterpret_cast<PROC>(&wglReleasePbufferDCARB)},
                {"wglDestroyPbufferARB", reinterpret_cast<PROC>(&wglDestroyPbufferARB)},
                {"wglQueryPbufferARB", reinterpret_cast<PROC>(&wglQueryPbufferARB)},
            };
            for (const Entry& entry : entries)
                if (std::strcmp(entry.name, name) == 0)
                    return entry.function;
            // The swap functions are handed out only when GLX can control the interval, so a null
            // result tells the caller that the feature is absent.
            if (hasSwapControl() && std::strcmp(name, "wglSwapIntervalEXT") == 0)
                return reinterpret_cast<PROC>(&wglSwapIntervalEXT);
            if (hasSwapControl() && std::strcmp(name, "wglGetSwapIntervalEXT") == 0)
                return reinterpret_cast<PROC>(&wglGetSwapIntervalEXT);
            return nullptr;
        }
        return reinterpret_cast<PROC>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    }

    BOOL wglGetCurrentDriverVersion(UINT version[3])
    {
        // The query below asks about the renderer of the current context, so it needs one to be
        // current on this thread.
        if (version == nullptr || display() == nullptr || glXGetCurrentContext() == nullptr ||
            !hasGlxExtension("GLX_MESA_query_renderer"))
            return FALSE;
        // GLX_RENDERER_VERSION_MESA: three values, the driver's own version.
        constexpr int kRendererVersion = 0x8185;
        using Query = Bool (*)(int, unsigned int*);
        auto query = reinterpret_cast<Query>(glXGetProcAddressARB(
            reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
        // The answer goes into a local array first, so the caller's version is unchanged when the
        // query fails.
        unsigned int values[3] = {};
        if (query == nullptr || !query(kRendererVersion, values))
            return FALSE;
        for (int i = 0; i < 3; ++i)
            version[i] = values[i];
        return TRUE;
    }

    BOOL EnumDisplaySettingsA(const char*, DWORD index, DEVMODEA* mode)
    {
        // Index 0 and the current settings give the same mode. Index 1 already fails, which ends a
        // caller's loop over the modes after one round.
        if (mode == nullptr || (index != 0 && index != ENUM_CURRENT_SETTINGS))
            return FALSE;
        return currentMode(*mode) ? TRUE : FALSE;
    }

    LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD)
    {
        // Back to the registered mode: the screen never left it.
        if (mode == nullptr)
            return DISP_CHANGE_SUCCESSFUL;
        DEVMODEA current;
        if (!currentMode(current))
            return DISP_CHANGE_FAILED;
        // Only fields flagged in dmFields are compared. On a 1920x1080 screen a request with just
        // that width and height succeeds, while one that also flags 75 Hz gets
        // DISP_CHANGE_BADMODE, because currentMode reports 60. The screen itself is never
        // switched.
        const bool same =
            (!(mode->dmFields & DM_BITSPERPEL) || mode->dmBitsPerPel == current.dmBitsPerPel) &&
            (!(mode->dmFields & DM_PELSWIDTH) || mode->dmPelsWidth == current.dmPelsWidth) &&
            (!(mode->dmFields & DM_PELSHEIGHT) || mode->dmPelsHeight == current.dmPelsHeight) &&
            (!(mode->dmFields & DM_DISPLAYFREQUENCY) ||
             mode->dmDisplayFrequency == current.dmDisplayFrequency);
        return same ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
    }

    COLORREF SetTextColor(HDC dc, COLORREF color)
    {
        if (!isDc(dc))
            return 0xFFFFFFFF;
        const COLORREF previous = dc->textColor;
        dc->textColor = color;
        return previous;
    }

    int SetBkMode(HDC dc, int mode)
    {
        // 0 can stand for failure because neither background mode has that value.
        if (!isDc(dc) || (mode != TRANSPARENT && mode != OPAQUE))
            return 0;
        const int previous = dc->backgroundMode;
        dc->backgroundMode = mode;
        return previous;
    }

    BOOL ExtTextOutA(HDC dc, int x, int y, UINT, const void*, const char* text, UINT length,
                     const INT*)
    {
        if (!isDc(dc) || dc->window == nullptr || text == nullptr)
            return FALSE;
        // Loaded once and shared by all later calls. A failed load is remembered as well, so it is
        // not tried again.
        static XFontStruct* font = XLoadQueryFont(display(), "fixed");
        if (font == nullptr)
            return FALSE;
        const UINT drawn = length < kMaxTextLength ? length : kMaxTextLength;
        // A Windows colour is 0x00BBGGRR; a TrueColor pixel of the default visual 0x00RRGGBB.
        const COLORREF c = dc->textColor;
        XGCValues values;
        // Swaps the red and blue bytes and keeps green in place: pure red, 0x000000FF, becomes
        // 0x00FF0000.
        values.foreground = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        values.font = font->fid;
        GC gc = XCreateGC(display(), dc->drawable, GCForeground | GCFont, &values);
        // The caller's y is the top of the text but X draws from the baseline, so the ascent is
        // added: y 20 with an ascent of 11 draws at 31. The opaque form also fills the background
        // behind the characters.
        if (dc->backgroundMode == OPAQUE)
            XDrawImageString(display(), dc->drawable, gc, x, y + font->ascent, text,
                             static_cast<int>(drawn));
        else
            XDrawString(display(), dc->drawable, gc, x, y + font->ascent, text,
                        static_cast<int>(drawn));
        XFreeGC(display(), gc);
        XFlush(display());
        return TRUE;
    }

    BOOL ShowWindow(HWND window, int command)
    {
        if (!isWindow(window))
            return FALSE;
        // Other commands change nothing and still return TRUE, so the result says only that the
        // window handle is live.
        if (command == SW_MINIMIZE)
            XIconifyWindow(display(), window->xWindow, DefaultScreen(display()));
        else if (command == SW_RESTORE)
            XMapRaised(display(), window->xWindow);
        // No reply is awaited, so without the flush the request could wait in Xlib's output
        // buffer.
        XFlush(display());
        return TRUE;
    }

} // extern "C"
