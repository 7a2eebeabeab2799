#pragma once

// A small mapped X window on the test display, wrapped as a window of the WGL layer, with
// its device context. The X11 headers stay in the .cpp file (their macros clash with
// GoogleTest's names).

#include "platform/wgl/Wgl.h"

class GlTestWindow
{
public:
    GlTestWindow(int width = 64, int height = 64);
    ~GlTestWindow();
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    // False when there is no display.
    bool isOpen() const { return dc_ != nullptr; }
    HWND window() const { return window_; }
    HDC dc() const { return dc_; }
    unsigned long xWindow() const { return xWindow_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Puts the window above the other test windows of the shared display, so what is drawn
    // on it and read from the screen is its own.
    void raise() const;
    // The window's pixels as 0x00RRGGBB, read from the X server (what the window shows).
    unsigned long pixelAt(int x, int y) const;

private:
    unsigned long xWindow_ = 0;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    int width_;
    int height_;
};
