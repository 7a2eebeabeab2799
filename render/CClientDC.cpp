/*
 * Pairs one GetDC with one ReleaseDC through the WGL layer, and makes neither call for a null
 * handle.
 */
#include "render/CClientDC.h"

#include "render/WglCalls.h"

namespace orlend::render
{

CClientDC::CClientDC(HWND window) : m_hWnd(window)
{
    if (window != nullptr)
    {
        m_hDC = Wgl().GetDC(window);
    }
}

CClientDC::~CClientDC()
{
    if (m_hDC != nullptr)
    {
        Wgl().ReleaseDC(m_hWnd, m_hDC);
    }
}

} // namespace orlend::render
