/*
 * Creates a plain X window on the connection the WGL layer hands out, maps it and wraps it so that
 * tests reach it through an HWND and HDC. Each method here fetches that connection again and does
 * nothing, or returns 0, when there is none. The destructor undoes the steps in reverse: device
 * context, wrapper, X window.
 */
#include "tests/support/GlTestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <unistd.h>

GlTestWindow::GlTestWindow(int width, int height) : width_(width), height_(height)
{
    auto* display = static_cast<Display*>(wglGetXDisplay());
    if (display == nullptr)
        return;
    const int screen = DefaultScreen(display);
    // Test processes share one display: each puts its windows at a place of its own.
    const int columns = std::max(DisplayWidth(display, screen) / std::max(width, 1), 1);
    const int rows = std::max(DisplayHeight(display, screen) / std::max(height, 1), 1);
    // With 64 by 64 windows on a 1024 by 768 display there are 16 columns and 12 rows; process
    // 1000 gets place 1000 % 192 = 40, so column 8, row 2, at x 512, y 128. Windows of one size in
    // the same process share a place.
    const int place = static_cast<int>(getpid() % (columns * rows));
    const int x = (place % columns) * width;
    const int y = (place / columns) * height;
    xWindow_ = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                   BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, xWindow_);
    XSync(display, False);
    window_ = wglWrapXWindow(xWindow_);
    dc_ = GetDC(window_);
}

GlTestWindow::~GlTestWindow()
{
    auto* display = static_cast<Display*>(wglGetXDisplay());
    if (display == nullptr)
        return;
    ReleaseDC(window_, dc_);
    wglUnwrapWindow(window_);
    if (xWindow_ != 0)
        XDestroyWindow(display, xWindow_);
    XSync(display, False);
}

void GlTestWindow::raise() const
{
    auto* display = static_cast<Display*>(wglGetXDisplay());
    if (display == nullptr || xWindow_ == 0)
        return;
    XRaiseWindow(display, xWindow_);
    XSync(display, False);
}

unsigned long GlTestWindow::pixelAt(int x, int y) const
{
    auto* display = static_cast<Display*>(wglGetXDisplay());
    if (display == nullptr)
        return 0;
    XImage* image = XGetImage(display, xWindow_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // Drops the bits above the 24 colour bits: 0xFF102030 becomes 0x102030.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}
