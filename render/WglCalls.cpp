// The default table of platform calls: the WGL layer and OpenGL of the current context.

#include "render/WglCalls.h"

#include "foundation/HookSlot.h"
#include "platform/win32/LastError.h"

#include <GL/gl.h>

namespace orlend::render
{

namespace
{
// Null here means that no table is installed, and Wgl() then falls back to its own default.
utils::HookSlot<WglCalls*> g_installed;

// wglGetProcAddress returns a generic function pointer, so the caller supplies the type to cast
// to. The result is null when the name is not found or no context is current.
template <typename Function>
Function entryPoint(const char* name)
{
    return reinterpret_cast<Function>(::wglGetProcAddress(name));
}
} // namespace

HDC WglCalls::GetDC(HWND window)
{
    return ::GetDC(window);
}

int WglCalls::ReleaseDC(HWND window, HDC dc)
{
    return ::ReleaseDC(window, dc);
}

HWND WglCalls::WindowFromDC(HDC dc)
{
    return ::WindowFromDC(dc);
}

int WglCalls::GetDeviceCaps(HDC dc, int index)
{
    return ::GetDeviceCaps(dc, index);
}

// The result is the highest pixel format index of the device context, or 0 on failure. A null
// descriptor asks for that index alone.
int WglCalls::DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
{
    return ::DescribePixelFormat(dc, format, size, descriptor);
}

// Windows lets a window's pixel format be set only once, so a different choice needs a new window.
BOOL WglCalls::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor)
{
    return ::SetPixelFormat(dc, format, descriptor);
}

int WglCalls::GetPixelFormat(HDC dc)
{
    return ::GetPixelFormat(dc);
}

HGLRC WglCalls::CreateContext(HDC dc)
{
    return ::wglCreateContext(dc);
}

BOOL WglCalls::DeleteContext(HGLRC context)
{
    return ::wglDeleteContext(context);
}

// A null context releases the thread's current one.
BOOL WglCalls::MakeCurrent(HDC dc, HGLRC context)
{
    return ::wglMakeCurrent(dc, context);
}

HGLRC WglCalls::GetCurrentContext()
{
    return ::wglGetCurrentContext();
}

HDC WglCalls::GetCurrentDC()
{
    return ::wglGetCurrentDC();
}

BOOL WglCalls::SwapBuffers(HDC dc)
{
    return ::SwapBuffers(dc);
}

// Needs a current context: without one the lookup finds nothing and the answer is false even for
// an extension the driver has.
bool WglCalls::HasEntryPoint(const char* name)
{
    return ::wglGetProcAddress(name) != nullptr;
}

const char* WglCalls::GetExtensionsStringARB(HDC dc)
{
    using Function = const char* (*)(HDC);
    const auto function = entryPoint<Function>("wglGetExtensionsStringARB");
    return function != nullptr ? function(dc) : nullptr;
}

BOOL WglCalls::ChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                                    UINT maxFormats, int* formats, UINT* count)
{
    using Function = BOOL (*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
    const auto function = entryPoint<Function>("wglChoosePixelFormatARB");
    // When the entry point is missing, formats and count stay unwritten, so check the result
    // before reading them.
    return function != nullptr
               ? function(dc, intAttributes, floatAttributes, maxFormats, formats, count)
               : FALSE;
}

BOOL WglCalls::GetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT count,
                                         const int* attributes, int* values)
{
    using Function = BOOL (*)(HDC, int, int, UINT, const int*, int*);
    const auto function = entryPoint<Function>("wglGetPixelFormatAttribivARB");
    return function != nullptr ? function(dc, format, layer, count, attributes, values) : FALSE;
}

const char* WglCalls::GetGLString(unsigned name)
{
    // Without a current context there is nothing to ask.
    if (::wglGetCurrentContext() == nullptr)
    {
        return nullptr;
    }
    return reinterpret_cast<const char*>(glGetString(static_cast<GLenum>(name)));
}

void WglCalls::GetGLIntegerv(unsigned name, int* values)
{
    // Without a current context the values keep what the caller put there, so initialise them
    // first.
    if (::wglGetCurrentContext() != nullptr)
    {
        glGetIntegerv(static_cast<GLenum>(name), values);
    }
}

void WglCalls::Viewport(int x, int y, int width, int height)
{
    if (::wglGetCurrentContext() != nullptr)
    {
        glViewport(x, y, width, height);
    }
}

// Read it straight after the failing call, since a later system call may overwrite the code.
DWORD WglCalls::GetLastError()
{
    return ::GetLastError();
}

WglCalls& Wgl()
{
    static WglCalls defaults;
    // The slot is read at each call, so a reference kept across SetWglCalls still names the
    // earlier table.
    WglCalls* installed = g_installed.Get();
    return installed != nullptr ? *installed : defaults;
}

// A null result means the default was in use; passing the result back restores the earlier state.
WglCalls* SetWglCalls(WglCalls* calls)
{
    return g_installed.Set(calls);
}

} // namespace orlend::render
