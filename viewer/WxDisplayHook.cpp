/*
 * Answers the platform layer's questions about screens, pixel density and system colours by asking
 * wx anew on each call, through one stateless object that is registered at install.
 */
#include "viewer/WxDisplayHook.h"

#include "platform/win32/DisplayHook.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/settings.h>

namespace
{

class WxDisplayHook : public IDisplayHook
{
public:
    void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const override
    {
        const wxSize ppi = wxScreenDC().GetPPI();
        // Each direction falls back to 96 on its own when wx reports no density, so callers don't
        // divide by zero.
        horizontal = ppi.GetWidth() > 0 ? ppi.GetWidth() : 96;
        vertical = ppi.GetHeight() > 0 ? ppi.GetHeight() : 96;
    }

    void GetVirtualScreenSize(int& width, int& height) const override
    {
        wxRect all;
        // The union covers the gaps between screens too: two of 1920 by 1080 side by side give
        // 3840 by 1080.
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
            all.Union(wxDisplay(i).GetGeometry());
        width = all.GetWidth();
        height = all.GetHeight();
    }

    void GetPrimaryScreenSize(int& width, int& height) const override
    {
        // wx numbers the primary display 0.
        const wxRect primary = wxDisplay(0u).GetGeometry();
        width = primary.GetWidth();
        height = primary.GetHeight();
    }

    int GetMonitorCount() const override { return static_cast<int>(wxDisplay::GetCount()); }

    // The COLOR_ indices and wx's system colours share their numbers.
    DWORD GetSystemColor(int index) const override
    {
        // Refused indices give 0, which is also the value of black.
        if (index < COLOR_SCROLLBAR || index > COLOR_MENUBAR || index == 25)
            return 0;
        const wxColour colour = wxSystemSettings::GetColour(static_cast<wxSystemColour>(index));
        if (!colour.IsOk())
            return 0;
        return DWORD(colour.Red()) | (DWORD(colour.Green()) << 8) | (DWORD(colour.Blue()) << 16);
    }
};

} // namespace

void InstallWxDisplayHook()
{
    // The hook is registered by address, so the object must outlive this call; being static, it
    // does.
    static const WxDisplayHook hook;
    SetDisplayHook(&hook);
}
