// The OpenGL context on a window of the WGL layer: the window's pixel format (with the
// multisample formats queried from the window's own configs), creating or adopting the GL
// rendering context, activation, the full-screen display mode, the video mode and the swap
// interval.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <GL/gl.h>
#include <cmath>

namespace Vor::Gfx
{

namespace
{
constexpr int kSettingsSection = 4;
// A colour or depth request without preference asks for this many bits.
constexpr int kDefaultBits = 16;

bool minimizeFullscreenOnDeactivate()
{
    // The call's result is ignored, so the variable starts as true: a read that leaves it
    // untouched still gives a defined answer.
    bool value = true;
    Utils::vlGetRegistryValue(kSettingsSection, "minimizeFullscreenOnDeactivate", value, true);
    return value;
}

// Builds the descriptor handed to SetPixelFormat and ChoosePixelFormat: a double-buffered RGBA
// window surface on the main plane. The bit counts are only a wish; the callers read the real ones
// back with readFormatBits.
PIXELFORMATDESCRIPTOR requestDescriptor(const RenderDestination& destination)
{
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.iLayerType = PFD_MAIN_PLANE;
    // A negative count means "no preference". Cast straight to BYTE, -1 would become a request for
    // 255 bits, so it is clamped to 0; a 24 passes unchanged.
    const auto bits = [](int value) { return static_cast<BYTE>(value < 0 ? 0 : value); };
    pfd.cColorBits = bits(destination.colorBits);
    pfd.cAlphaBits = bits(destination.alphaBits);
    pfd.cDepthBits = bits(destination.depthBits);
    pfd.cStencilBits = bits(destination.stencilBits);
    return pfd;
}

// The destination takes the bits of the window's current pixel format; false without one.
bool readFormatBits(HDC dc, RenderDestination& destination)
{
    // GetPixelFormat answers 0 for a device context that has no format yet. On either failure the
    // destination keeps its old values.
    const int format = GetPixelFormat(dc);
    PIXELFORMATDESCRIPTOR pfd = {};
    if (format <= 0 || DescribePixelFormat(dc, format, sizeof(pfd), &pfd) == 0)
        return false;
    // Alpha is left out of the sum and kept in its own field: a format with 8 bits in each of four
    // channels gives colorBits 24 and alphaBits 8. The candidates in chooseWindowPixelFormat are
    // summed the same way, so the two can be compared.
    destination.colorBits = pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits;
    destination.alphaBits = pfd.cAlphaBits;
    destination.depthBits = pfd.cDepthBits;
    destination.stencilBits = pfd.cStencilBits;
    return true;
}

// The window's multisample formats for the destination's bits, each with its real count.
std::vector<vlMultiSampleFormat> multiSampleFormats(const vlOglVisualContext& context, HDC dc,
                                                    const RenderDestination& destination)
{
    using Choose = BOOL (*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
    using Attributes = BOOL (*)(HDC, int, int, UINT, const int*, int*);
    auto choose = reinterpret_cast<Choose>(context.getGLProcAddress("wglChoosePixelFormatARB"));
    auto attributes =
        reinterpret_cast<Attributes>(context.getGLProcAddress("wglGetPixelFormatAttribivARB"));
    // Without the choose function nothing can be asked, so the list is empty. A missing attribute
    // function is no obstacle: each format then keeps the sample count it was asked with.
    if (choose == nullptr)
        return {};
    // Answers for one sample count with at most one format; a default-constructed entry stands for
    // "none found". The enumeration helper drives it and gathers the list.
    const auto query = [&](int samples)
    {
        // Attribute and value in pairs, closed by a single 0. Bit and sample counts are minimums
        // for the driver, so the format it returns may exceed them.
        const int wanted[] = {WGL_DRAW_TO_WINDOW_ARB,
                              1,
                              WGL_SUPPORT_OPENGL_ARB,
                              1,
                              WGL_ACCELERATION_ARB,
                              WGL_FULL_ACCELERATION_ARB,
                              WGL_COLOR_BITS_ARB,
                              destination.colorBits,
                              WGL_ALPHA_BITS_ARB,
                              destination.alphaBits,
                              WGL_DEPTH_BITS_ARB,
                              destination.depthBits,
                              WGL_STENCIL_BITS_ARB,
                              destination.stencilBits,
                              WGL_DOUBLE_BUFFER_ARB,
                              1,
                              WGL_SAMPLE_BUFFERS_ARB,
                              1,
                              WGL_SAMPLES_ARB,
                              samples,
                              0};
        const FLOAT noFloats[] = {0, 0};
        vlMultiSampleFormat found;
        int format = 0;
        UINT count = 0;
        // The call can succeed and still match nothing, so the count is tested along with the
        // result.
        if (!choose(dc, wanted, noFloats, 1, &format, &count) || count == 0 || format <= 0)
            return found;
        found.format = format;
        found.samples = samples;
        // The format may have more samples than asked for: list it under its own count.
        const int what = WGL_SAMPLES_ARB;
        int real = 0;
        // For example, a request for 3 samples answered by a format with 4 is listed as 4. If the
        // query fails or reports 0, the requested count stands.
        if (attributes != nullptr && attributes(dc, format, 0, 1, &what, &real) && real > 0)
            found.samples = real;
        return found;
    };
    return vlEnumerateMultiSampleFormats(query);
}
// The depth and stencil bits of the current context's draw buffers (its framebuffer object
// when one is bound) for what the destination leaves unset.
void adoptCurrentBufferBits(RenderDestination& destination)
{
    // A failed glGetIntegerv leaves its variable alone, so -1 still marks "no answer" below.
    GLint depth = -1;
    GLint stencil = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    // A lost context answers an error forever: a few reads at most.
    for (int i = 0; i < 10 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    // Only an unset, negative field is filled: -1 becomes 24 when the buffer has 24 depth bits,
    // while an explicit 0 stays 0.
    if (destination.depthBits < 0 && depth >= 0)
        destination.depthBits = depth;
    if (destination.stencilBits < 0 && stencil >= 0)
        destination.stencilBits = stencil;
}
} // namespace

// Tries a multisample format from the list first, then falls back to the closest plain format. On
// success the destination holds the bits of the format really set, and its multisample fields tell
// which of the two paths was taken.
bool vlOglVisualContext::chooseWindowPixelFormat(HDC dc, RenderDestination& destination,
                                                 const std::vector<vlMultiSampleFormat>& list)
{
    if (destination.multiSampleFlags & VL_GFX_MULTI_SAMPLE_ON)
    {
        const int pick = vlPickMultiSampleFormat(list, destination.multiSampleQuality);
        if (pick >= 0)
        {
            const vlMultiSampleFormat& chosen = list[static_cast<size_t>(pick)];
            const PIXELFORMATDESCRIPTOR pfd = requestDescriptor(destination);
            if (SetPixelFormat(dc, chosen.format, &pfd))
            {
                // The requested quality gives way to the sample count of the format now on the
                // window.
                destination.multiSampleQuality = chosen.samples;
                return readFormatBits(dc, destination);
            }
        }
    }
    // Reached when multisampling was not asked for, when the list offers no match or when its
    // format was refused. The cleared fields tell the caller that the window has no multisampling.
    destination.multiSampleFlags = 0;
    destination.multiSampleQuality = 0;
    if (destination.colorBits < 0)
        destination.colorBits = kDefaultBits;
    if (destination.depthBits < 0)
        destination.depthBits = kDefaultBits;

    std::vector<vlPixelFormatBits> candidates;
    // Called without a descriptor, DescribePixelFormat returns the highest format index. Indices
    // start at 1, and a failure returns 0, so the loop is skipped.
    const int count = DescribePixelFormat(dc, 0, 0, nullptr);
    for (int index = 1; index <= count; ++index)
    {
        PIXELFORMATDESCRIPTOR pfd = {};
        if (DescribePixelFormat(dc, index, sizeof(pfd), &pfd) == 0)
            continue;
        const DWORD needed = PFD_DOUBLEBUFFER | PFD_SUPPORT_OPENGL;
        // Both needed flags must be present, hence the comparison with the whole mask. Stereo
        // formats and those of GDI's generic implementation are left out.
        if ((pfd.dwFlags & needed) != needed || (pfd.dwFlags & (PFD_STEREO | PFD_GENERIC_FORMAT)))
            continue;
        // The format index travels with the entry because skipped formats shift the positions: if
        // 1 and 2 are dropped, format 3 sits at position 0.
        candidates.push_back({index, pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits, pfd.cAlphaBits,
                              pfd.cDepthBits, pfd.cStencilBits});
    }
    PIXELFORMATDESCRIPTOR pfd = requestDescriptor(destination);
    int format = 0;
    // With no candidate left, Windows picks the format itself, and that may be one the filter
    // above refused.
    if (candidates.empty())
        format = ChoosePixelFormat(dc, &pfd);
    else
    {
        const vlPixelFormatBits request{0, destination.colorBits, destination.alphaBits,
                                        destination.depthBits, destination.stencilBits};
        format = vlChooseClosestPixelFormat(candidates, request);
    }
    if (format <= 0)
        return false;
    // A window's format is set once: a window that has one already keeps it.
    if (!SetPixelFormat(dc, format, &pfd) && GetPixelFormat(dc) <= 0)
        return false;
    return readFormatBits(dc, destination);
}

// A window without a context gets a pixel format and a new context; one that brings its own keeps
// both, and only its format bits are read. The multisample list is filled here only for a new
// context that asks for multisampling.
bool vlOglVisualContext::createOrAdopt(vlOglWindowInfo& info, RenderDestination& destination,
                                       std::vector<vlMultiSampleFormat>& list)
{
    if (info.context == nullptr)
    {
        // The list has to exist before the format is chosen, since the window takes a format only
        // once. wglCreateContext in turn needs the format to be set already.
        if (destination.multiSampleFlags & VL_GFX_MULTI_SAMPLE_ON)
            list = multiSampleFormats(*this, info.dc, destination);
        if (!chooseWindowPixelFormat(info.dc, destination, list))
            return false;
        info.context = wglCreateContext(info.dc);
    }
    else if (!readFormatBits(info.dc, destination))
        return false;
    if (info.context != nullptr)
        _current = wglMakeCurrent(info.dc, info.context) != FALSE;
    return true;
}

void vlOglVisualContext::internalCreateContext()
{
    vlOglWindowInfo* info = getWindowInfo();
    RenderDestination* target = destination(_currentBuf);
    if (info == nullptr || info->dc == nullptr)
    {
        // No device: the destination draws into the buffers of the context that is current
        // (an off-screen context), so it has that context's depth and stencil bits. Without a
        // current context the query answers nothing and the bits stay as asked.
        if (target != nullptr)
            adoptCurrentBufferBits(*target);
        return;
    }
    if (target == nullptr)
        return;
    std::vector<vlMultiSampleFormat> list;
    // Remembered beforehand because the fallback in chooseWindowPixelFormat clears the flag. Read
    // afterwards, a failed multisample request would look like none and the formats would be
    // queried again.
    const bool asked = (target->multiSampleFlags & VL_GFX_MULTI_SAMPLE_ON) != 0;
    // Nobody asked for multisampling here, but the window's abilities are still reported, so the
    // query runs once the context exists.
    if (createOrAdopt(*info, *target, list) && !asked)
        list = multiSampleFormats(*this, info->dc, *target);
    _multiSampleFlagsSupported = list.empty() ? 0 : 1;
    // The first entry is taken as the maximum, so the list must come with its highest sample count
    // in front.
    _multiSampleMaxQuality = list.empty() ? 0 : list.front().samples;
}

void vlOglVisualContext::activate()
{
    const bool minimize = minimizeFullscreenOnDeactivate();
    if (_bVideoFullscreen && minimize)
        ShowWindow(getWindowInfo()->window, SW_RESTORE);
    _activated = true;
}

// In full screen, and if the setting allows it, the window is minimized and the null mode returns
// the screen to the desktop mode stored in the registry. Otherwise only the flag changes.
void vlOglVisualContext::deactivate()
{
    const bool minimize = minimizeFullscreenOnDeactivate();
    if (_bVideoFullscreen && minimize)
    {
        ShowWindow(getWindowInfo()->window, SW_MINIMIZE);
        ChangeDisplaySettingsA(nullptr, 0);
    }
    _activated = false;
}

// In a window the screen mode is left alone and the destination just takes the desktop's colour
// depth. In full screen the closest listed mode is set, and the destination is updated only after
// Windows accepts it.
bool vlOglVisualContext::setDisplayMode(int handle)
{
    RenderDestination* target = destination(handle);
    if (target == nullptr)
        return false;
    DEVMODEA current = {};
    const bool haveCurrent = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current);
    if (!_bVideoFullscreen)
    {
        if (haveCurrent)
            target->colorBits = static_cast<int32_t>(current.dmBitsPerPel);
        return true;
    }

    // Display modes count all bits of a pixel, so alpha is added: 24 plus 8 looks for a 32-bit
    // mode. The refresh rate loses its fraction, 59.94 becoming 59. Values still negative are
    // replaced by those of the current mode.
    vlDisplayMode wanted{target->width, target->height, target->colorBits + target->alphaBits,
                         static_cast<int>(_fRefreshRate)};
    if (wanted.width < 0)
        wanted.width = static_cast<int>(current.dmPelsWidth);
    if (wanted.height < 0)
        wanted.height = static_cast<int>(current.dmPelsHeight);
    if (wanted.bitsPerPixel < 0)
        wanted.bitsPerPixel = static_cast<int>(current.dmBitsPerPel);
    if (wanted.frequency < 0)
        wanted.frequency = static_cast<int>(current.dmDisplayFrequency);

    std::vector<vlDisplayMode> modes;
    DEVMODEA mode = {};
    for (DWORD index = 0; EnumDisplaySettingsA(nullptr, index, &mode); ++index)
        modes.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                         static_cast<int>(mode.dmBitsPerPel),
                         static_cast<int>(mode.dmDisplayFrequency)});
    // The result is a position in the list, negative when no mode fits; the screen has not been
    // touched by then.
    const int chosen = vlChooseDisplayMode(modes, wanted);
    if (chosen < 0)
        return false;
    const vlDisplayMode& best = modes[static_cast<size_t>(chosen)];
    DEVMODEA request = {};
    request.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    request.dmBitsPerPel = static_cast<DWORD>(best.bitsPerPixel);
    request.dmPelsWidth = static_cast<DWORD>(best.width);
    request.dmPelsHeight = static_cast<DWORD>(best.height);
    request.dmDisplayFrequency = static_cast<DWORD>(best.frequency);
    // A refused mode leaves the screen as it was: the destination must not claim the mode.
    if (ChangeDisplaySettingsA(&request, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
        return false;
    // The chosen mode is the closest one, so its size can differ from what was asked.
    target->width = best.width;
    target->height = best.height;
    target->colorBits = best.bitsPerPixel;
    // The mode can be set before the window has a context; only with one is there a buffer to
    // present in the new mode.
    if (getWindowInfo()->context != nullptr)
    {
        internalMakeCurrent();
        internalSwapBuffers();
    }
    return true;
}

Core::vlResult vlOglVisualContext::setVideoMode(vlVideoFormat* format)
{
    if (format == nullptr)
        return Core::kFailure;
    // A refused swap interval does not stop the mode change: its result is dropped here, and
    // getVideoMode shows the interval that was kept.
    setSwapInterval(format->swapInterval);
    _bInterlaced = format->interlaced;
    // The rate and the full-screen flag must be stored before setDisplayMode runs, as it reads
    // both. When the full-screen state does not change, a new rate is only stored and the screen
    // keeps its mode.
    _fRefreshRate = format->refreshRate;
    if (format->fullScreen == _bVideoFullscreen)
        return Core::kSuccess;
    _bVideoFullscreen = format->fullScreen;
    if (_currentBuf < 0)
        return Core::kFailure;
    return setDisplayMode(_currentBuf) ? Core::kSuccess : Core::kFailure;
}

// Hands back the stored values without asking the driver or the display.
void vlOglVisualContext::getVideoMode(vlVideoFormat* format)
{
    if (format == nullptr)
        return;
    format->fullScreen = _bVideoFullscreen;
    format->swapInterval = _iSwapInterval;
    format->interlaced = _bInterlaced;
    format->refreshRate = _fRefreshRate;
}

Core::vlResult vlOglVisualContext::setSwapInterval(int interval)
{
    // Without an open context there is no driver function to call, so the interval is only stored.
    if (!_contextOpen)
    {
        _iSwapInterval = interval;
        return Core::kSuccess;
    }
    // Set to 0 up front so that every failing exit below leaves 0: a request for 1 without the
    // extension stores 0 and returns failure. The interval is stored only once the driver has
    // accepted it.
    _iSwapInterval = 0;
    static const int swapControl = GL_WindowExt::flagOf("WGL_EXT_swap_control");
    const GL_WindowExt* ext = glWindowExt();
    if (ext == nullptr || !ext->has(swapControl))
        return Core::kFailure;
    using SwapInterval = BOOL (*)(int);
    auto swap = reinterpret_cast<SwapInterval>(getGLProcAddress("wglSwapIntervalEXT"));
    if (swap == nullptr || !swap(interval))
        return Core::kFailure;
    _iSwapInterval = interval;
    return Core::kSuccess;
}

} // namespace Vor::Gfx
