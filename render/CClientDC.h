#pragma once

// The device context of a window's client area, owned: got from the window when it is
// made and given back to it when it is destroyed. The window GL context keeps one.

#include "platform/wgl/Wgl.h"

namespace orlend::render
{

class CClientDC
{
public:
    // Gets the window's device context (GetSafeHdc is null when the window has none).
    explicit CClientDC(HWND window);
    ~CClientDC();
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    HWND GetWindow() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
};

} // namespace orlend::render
