// The main frame's placement: where it opens, the start-up's placement step and what it
// stores when it closes (the profile section "MainFrame").

#include "dialogs/WindowPlacement.h"
#include "foundation/SystemQueries.h"
#include "viewer/CMainFrame.h"
#include "viewer/IDockingTrayManager.h"
#include "viewer/StoredPlaces.h"

#include <algorithm>

namespace
{

// The placement the start-up applies, kept on the screen.
class OnScreenPlacementWindow : public IPlacementWindow
{
public:
    explicit OnScreenPlacementWindow(wxTopLevelWindow* window) : m_window(window), m_adapter(window)
    {
    }
    void GetPlacement(WINDOWPLACEMENT& placement) const override
    {
        m_adapter.GetPlacement(placement);
    }
    void SetPlacement(const WINDOWPLACEMENT& placement) override
    {
        if (placement.showCmd == SW_SHOWMAXIMIZED)
        {
            // The frame was made covering the screen; a window system without a manager
            // cannot maximise, and the stored rectangle must not shrink it then.
            m_window->Maximize(true);
            m_window->Show(true);
            return;
        }
        const gdi::RECT desktop = GetDesktopRect();
        WINDOWPLACEMENT kept = placement;
        gdi::RECT& r = kept.rcNormalPosition;
        const wxRect rect =
            CMainFrame::KeepOnScreen(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                                     desktop.right, desktop.bottom);
        r = {rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
             rect.GetTop() + rect.GetHeight()};
        m_adapter.SetPlacement(kept);
    }

private:
    wxTopLevelWindow* m_window;
    WxPlacementWindow m_adapter;
};

} // namespace

wxRect CMainFrame::KeepOnScreen(const wxRect& rect, int screenWidth, int screenHeight)
{
    const ScreenRect kept =
        KeepRectOnScreen({rect.x, rect.y, rect.width, rect.height}, screenWidth, screenHeight);
    return wxRect(kept.x, kept.y, kept.width, kept.height);
}

CMainFrame::CreatePlacement CMainFrame::ComputeCreatePlacement(const WINDOWPLACEMENT& stored,
                                                               int screenWidth, int screenHeight)
{
    CreatePlacement placement;
    const StartPlace place =
        StartPlaceFromStored(stored.rcNormalPosition, stored.showCmd, screenWidth, screenHeight);
    if (place.positioned)
    {
        placement.position = wxPoint(place.rect.x, place.rect.y);
        placement.size = wxSize(place.rect.width, place.rect.height);
        placement.maximized = place.maximized;
        return placement;
    }
    // The default size is below every screen's, so the window is 100 pixels narrower and
    // lower than the screen, at the window system's default position.
    placement.size = wxSize(std::max(screenWidth - 100, 1), std::max(screenHeight - 100, 1));
    return placement;
}

void CMainFrame::ApplyStartupPlacement()
{
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    OnScreenPlacementWindow window(this);
    if (!LoadWindowPlacement(placement, u"MainFrame", window) && !IsShown())
    {
        Show();
    }
    LoadToolBarStates();
    if (m_trayManager)
    {
        m_trayManager->RestoreTrayPlaces();
    }
}

void CMainFrame::SavePlacement()
{
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    WxPlacementWindow window(this);
    window.GetPlacement(placement);
    if (placement.showCmd != SW_SHOWNORMAL)
    {
        // A maximised or minimised window's rectangle is not the one it returns to: the
        // normal rectangle stored before is kept.
        WINDOWPLACEMENT stored;
        InitWindowPlacement(stored);
        ReadWindowPlacementProfile(stored, u"MainFrame");
        if (stored.rcNormalPosition.bottom != 0)
        {
            placement.rcNormalPosition = stored.rcNormalPosition;
        }
    }
    WriteWindowPlacementProfile(placement, u"MainFrame");
}
