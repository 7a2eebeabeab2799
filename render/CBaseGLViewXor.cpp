// The GL view's rubber band, drawn on its X window with the X server's XOR function (the
// window system's own drawing, over whatever GL has shown).

#include "render/CBaseGLView.h"

#include <X11/Xlib.h>
#include <algorithm>

namespace orlend::render
{

void CBaseGLView::DrawXorRect(int left, int top, int right, int bottom)
{
    auto* display = static_cast<Display*>(wglGetXDisplay());
    const Window window = m_window != nullptr ? m_window->GetNativeWindow() : 0;
    if (display == nullptr || window == 0)
    {
        return;
    }
    const int x0 = std::min(left, right);
    const int x1 = std::max(left, right);
    const int y0 = std::min(top, bottom);
    const int y1 = std::max(top, bottom);
    const unsigned width = static_cast<unsigned>(x1 - x0);
    const unsigned height = static_cast<unsigned>(y1 - y0);

    XGCValues values;
    values.function = GXxor;
    values.foreground = 0xFFFFFFFFUL;
    values.plane_mask = AllPlanes;
    values.subwindow_mode = ClipByChildren;
    GC gc = XCreateGC(display, window, GCFunction | GCForeground | GCPlaneMask | GCSubwindowMode,
                      &values);
    // The four sides of the polyline, each without its end point, so every pixel of the
    // outline is inverted exactly once (and sides that meet cancel as the polyline's do).
    XFillRectangle(display, window, gc, x0, y0, 1, height);
    XFillRectangle(display, window, gc, x0, y1, width, 1);
    XFillRectangle(display, window, gc, x1, y0 + 1, 1, height);
    XFillRectangle(display, window, gc, x0 + 1, y0, width, 1);
    XFreeGC(display, gc);
    XFlush(display);
}

} // namespace orlend::render
