/*
 * Answers the window, device context and WGL calls from memory, so that code which picks pixel
 * formats and creates contexts can be tested without a driver. Once Install has handed the object
 * over, replies come from fields a test sets, such as the list of formats, the success switches
 * and the failure counters. There is one window, one device context and one context, and most
 * calls refuse other handles. State carries over between calls: a format must be set before a
 * context can be created, and MakeCurrent decides what the current-context queries return.
 */
#include "tests/render/FakeWgl.h"

#include <cstring>

namespace render_tests
{

namespace
{
// Only the addresses of these are used, as handles that are distinct and not null.
char gWindow;
char gDc;
char gContext;
} // namespace

FakeWgl::FakeWgl() = default;

FakeWgl::~FakeWgl()
{
    // Without this, later calls would go through a pointer to a destroyed object.
    orlend::render::SetWglCalls(nullptr);
}

void FakeWgl::Install()
{
    orlend::render::SetWglCalls(this);
}

HWND FakeWgl::Window()
{
    return reinterpret_cast<HWND>(&gWindow);
}

HDC FakeWgl::Dc()
{
    return reinterpret_cast<HDC>(&gDc);
}

HGLRC FakeWgl::Context()
{
    return reinterpret_cast<HGLRC>(&gContext);
}

// Reads a list of attribute and value pairs, which ends at a zero attribute or at the end of the
// vector. The result is -1 if the attribute is absent, which keeps that apart from one requested
// with the value 0.
int FakeWgl::AttributeOf(const std::vector<int>& request, int attribute)
{
    for (size_t i = 0; i + 1 < request.size() && request[i] != 0; i += 2)
    {
        if (request[i] == attribute)
        {
            return request[i + 1];
        }
    }
    return -1;
}

PIXELFORMATDESCRIPTOR DescriptorOf(const FakeFormat& format)
{
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = format.flags;
    pfd.iPixelType = format.pixelType;
    pfd.cRedBits = format.red;
    pfd.cGreenBits = format.green;
    pfd.cBlueBits = format.blue;
    pfd.cAlphaBits = format.alpha;
    // Alpha is left out of the sum: 8 bits in each of the four channels give 24 here, not 32.
    pfd.cColorBits = static_cast<BYTE>(format.red + format.green + format.blue);
    pfd.cDepthBits = format.depth;
    pfd.cStencilBits = format.stencil;
    return pfd;
}

HDC FakeWgl::GetDC(HWND window)
{
    if (window != Window())
    {
        return nullptr;
    }
    // Only successful calls are counted, here and in ReleaseDC, so a test can compare the two
    // counters to see that each device context was given back.
    ++gotDCs;
    return Dc();
}

int FakeWgl::ReleaseDC(HWND window, HDC dc)
{
    if (window != Window() || dc != Dc())
    {
        return 0;
    }
    ++releasedDCs;
    return 1;
}

HWND FakeWgl::WindowFromDC(HDC dc)
{
    return dc == Dc() ? Window() : nullptr;
}

int FakeWgl::GetDeviceCaps(HDC dc, int index)
{
    if (dc != Dc())
    {
        return 0;
    }
    switch (index)
    {
    case BITSPIXEL:
        return bitsPerPixel;
    case LOGPIXELSX:
        return dpiX;
    case LOGPIXELSY:
        return dpiY;
    default:
        return 0;
    }
}

int FakeWgl::DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
{
    const int count = static_cast<int>(formats.size());
    if (dc != Dc() || count == 0)
    {
        return 0;
    }
    // Asking for the count comes before the failure switches, so it neither throws nor uses up one
    // of the planned throws.
    if (descriptor == nullptr)
    {
        return count;
    }
    // With 2 the next two descriptions throw and the third is answered.
    if (describeThrows > 0)
    {
        --describeThrows;
        throw std::runtime_error("the driver failed");
    }
    // Format numbers start at 1, so number 1 is the first element of the list. The number in
    // failDescribe is refused although it exists.
    if (format < 1 || format > count || size < sizeof(PIXELFORMATDESCRIPTOR) ||
        format == failDescribe)
    {
        return 0;
    }
    *descriptor = DescriptorOf(formats[static_cast<size_t>(format - 1)]);
    return count;
}

BOOL FakeWgl::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    // Refused attempts are counted too.
    ++setPixelFormatCalls;
    // A format can be set only once, as on a real window; any later call fails, even with the same
    // number.
    if (dc != Dc() || !setPixelFormatSucceeds || pixelFormatSet != 0)
    {
        return FALSE;
    }
    pixelFormatSet = format;
    return TRUE;
}

int FakeWgl::GetPixelFormat(HDC dc)
{
    return dc == Dc() ? pixelFormatSet : 0;
}

HGLRC FakeWgl::CreateContext(HDC dc)
{
    return dc == Dc() && createContextSucceeds && pixelFormatSet != 0 ? Context() : nullptr;
}

BOOL FakeWgl::DeleteContext(HGLRC context)
{
    if (context != Context())
    {
        return FALSE;
    }
    ++deletedContexts;
    // Deleting the current context also leaves none current, so the queries never return a deleted
    // one.
    if (current == context)
    {
        current = nullptr;
        currentDc = nullptr;
    }
    return TRUE;
}

BOOL FakeWgl::MakeCurrent(HDC dc, HGLRC context)
{
    ++makeCurrentCalls;
    // A positive number fails that many calls and then recovers; a negative one never reaches zero
    // and fails every call. A failed call leaves the current context as it was, and calls that
    // pass a null context to release it fail as well.
    if (makeCurrentFailures != 0)
    {
        if (makeCurrentFailures > 0)
        {
            --makeCurrentFailures;
        }
        return FALSE;
    }
    current = context;
    currentDc = context != nullptr ? dc : nullptr;
    return TRUE;
}

HGLRC FakeWgl::GetCurrentContext()
{
    return current;
}

HDC FakeWgl::GetCurrentDC()
{
    return currentDc;
}

BOOL FakeWgl::SwapBuffers(HDC dc)
{
    return dc == Dc() ? TRUE : FALSE;
}

bool FakeWgl::HasEntryPoint(const char* name)
{
    // The extension string and the two format functions have separate switches, so a driver that
    // offers one without the other can be played.
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0)
    {
        return extensionStringEntryPoint;
    }
    if (std::strcmp(name, "wglChoosePixelFormatARB") == 0 ||
        std::strcmp(name, "wglGetPixelFormatAttribivARB") == 0)
    {
        return arbEntryPoints;
    }
    return false;
}

const char* FakeWgl::GetExtensionsStringARB(HDC)
{
    return extensionStringEntryPoint ? extensions.c_str() : nullptr;
}

// The window, OpenGL, double-buffer and sample-buffer attributes must agree as yes or no, the bit
// counts are minimums, and acceleration and swap method must be equal. An attribute not listed
// here is met by no format, so requesting one gives an empty result.
bool FakeWgl::Meets(const FakeFormat& format, int attribute, int value) const
{
    switch (attribute)
    {
    case WGL_DRAW_TO_WINDOW_ARB:
        return ((format.flags & PFD_DRAW_TO_WINDOW) != 0) == (value != 0);
    case WGL_SUPPORT_OPENGL_ARB:
        return ((format.flags & PFD_SUPPORT_OPENGL) != 0) == (value != 0);
    case WGL_DOUBLE_BUFFER_ARB:
        return ((format.flags & PFD_DOUBLEBUFFER) != 0) == (value != 0);
    case WGL_ACCELERATION_ARB:
    {
        // Generic formats are the software ones unless generic-accelerated.
        const bool software = (format.flags & PFD_GENERIC_FORMAT) != 0 &&
                              (format.flags & PFD_GENERIC_ACCELERATED) == 0;
        return (software ? WGL_NO_ACCELERATION_ARB : WGL_FULL_ACCELERATION_ARB) == value;
    }
    case WGL_COLOR_BITS_ARB:
        return format.red + format.green + format.blue >= value;
    case WGL_ALPHA_BITS_ARB:
        return format.alpha >= value;
    case WGL_DEPTH_BITS_ARB:
        return format.depth >= value;
    case WGL_STENCIL_BITS_ARB:
        return format.stencil >= value;
    case WGL_SAMPLE_BUFFERS_ARB:
        return (format.samples > 0) == (value != 0);
    case WGL_SAMPLES_ARB:
        // Drivers may treat the sample count as exact or as a minimum: a request for 4 accepts a
        // format with 8 only when samplesAtLeast is set.
        return samplesAtLeast ? format.samples >= value : format.samples == value;
    case WGL_SWAP_METHOD_ARB:
        return format.swapMethod == value;
    default:
        return false;
    }
}

BOOL FakeWgl::ChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT*, UINT maxFormats,
                                   int* found, UINT* count)
{
    // The request is kept without its closing zero, and before the device context is checked, so
    // refused requests are recorded as well.
    std::vector<int> request;
    for (int i = 0; intAttributes[i] != 0; i += 2)
    {
        request.push_back(intAttributes[i]);
        request.push_back(intAttributes[i + 1]);
    }
    arbRequests.push_back(request);
    *count = 0;
    if (dc != Dc())
    {
        return FALSE;
    }
    // An absent attribute gives -1 and counts as no multisampling, just like 0. Formats with
    // samples are then passed over, even though the request did not exclude them.
    const bool multisample = AttributeOf(request, WGL_SAMPLES_ARB) > 0;
    for (size_t i = 0; i < formats.size() && *count < maxFormats; ++i)
    {
        bool meets = multisample || formats[i].samples == 0;
        for (size_t a = 0; meets && a < request.size(); a += 2)
        {
            meets = Meets(formats[i], request[a], request[a + 1]);
        }
        if (meets)
        {
            // Formats are returned in list order with no ranking, and the count covers only those
            // stored, up to maxFormats. Finding none still returns TRUE, so a caller has to look
            // at the count.
            found[(*count)++] = static_cast<int>(i) + 1;
        }
    }
    return TRUE;
}

BOOL FakeWgl::GetPixelFormatAttribivARB(HDC dc, int format, int, UINT count, const int* attributes,
                                        int* values)
{
    ++attributeQueries_;
    // With 3 the first two queries are answered and the third and all later ones fail; 0 turns
    // this off.
    if (failAttributeQueryFrom != 0 && attributeQueries_ >= failAttributeQueryFrom)
    {
        return FALSE;
    }
    if (dc != Dc() || format < 1 || format > static_cast<int>(formats.size()))
    {
        return FALSE;
    }
    for (UINT i = 0; i < count; ++i)
    {
        if (attributes[i] == WGL_SAMPLES_ARB)
        {
            values[i] = formats[static_cast<size_t>(format - 1)].samples;
            continue;
        }
        // Only the sample count and swap method can be asked for. Any other attribute fails the
        // whole query, though values before it have already been written.
        if (attributes[i] != WGL_SWAP_METHOD_ARB)
        {
            return FALSE;
        }
        // A nonzero answeredSwapMethod replaces the format's own value, so the answer can differ
        // from the value ChoosePixelFormatARB matched on.
        values[i] = answeredSwapMethod != 0 ? answeredSwapMethod
                                            : formats[static_cast<size_t>(format - 1)].swapMethod;
    }
    return TRUE;
}

const char* FakeWgl::GetGLString(unsigned name)
{
    switch (name)
    {
    case 0x1F00:
        return vendor.c_str();
    case 0x1F01:
        return renderer.c_str();
    case 0x1F03:
        return glExtensions.c_str();
    default:
        return nullptr;
    }
}

void FakeWgl::GetGLIntegerv(unsigned name, int* values)
{
    // Other names leave the output untouched, so the caller's initial value stays. The second name
    // writes two values and needs room for both.
    if (name == 0x0D51)
    {
        values[0] = indexBits;
    }
    else if (name == 0x0D3A)
    {
        values[0] = 4096;
        values[1] = 4096;
    }
}

void FakeWgl::Viewport(int, int, int width, int height)
{
    viewportWidth = width;
    viewportHeight = height;
}

DWORD FakeWgl::GetLastError()
{
    return lastError;
}

} // namespace render_tests
