#include "viewer/CFrameDockManager.h"

#include <wx/aui/floatpane.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace
{

// How often the button is looked at while a floating frame is dragged, in milliseconds: often
// enough that the drop follows the release at once.
constexpr int kReleasePollMilliseconds = 40;

class CDockingFloatingFrame : public wxAuiFloatingFrame
{
public:
    CDockingFloatingFrame(wxWindow* parent, CFrameDockManager* manager, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(parent, manager, pane), m_manager(manager), m_paneWindow(pane.window),
          m_releaseTimer(this)
    {
        // Bound handlers come before the class's table, so wx's own move handling only sees
        // the moves made with the button up (programmatic ones), which it stores as the
        // floating position.
        Bind(wxEVT_MOVE, &CDockingFloatingFrame::OnMove, this);
        Bind(wxEVT_TIMER, &CDockingFloatingFrame::OnReleaseTimer, this);
    }
    ~CDockingFloatingFrame() override { m_releaseTimer.Stop(); }

private:
    void OnMove(wxMoveEvent& event)
    {
        if (!wxGetMouseState().LeftIsDown() || m_manager == nullptr)
        {
            event.Skip();
            return;
        }
        const bool first = !m_dragging;
        if (first)
        {
            m_dragging = true;
            m_startSize = GetSize();
            m_releaseTimer.Start(kReleasePollMilliseconds);
        }
        else if (GetSize() != m_startSize)
        {
            // A drag of the frame's border resizes it: that is no move to a dock.
            return;
        }
        m_manager->GetPane(m_paneWindow).floating_pos = GetPosition();
        m_manager->FloatingPaneMoving(m_paneWindow, first);
    }

    void OnReleaseTimer(wxTimerEvent& /*event*/)
    {
        if (wxGetMouseState().LeftIsDown())
        {
            return;
        }
        m_releaseTimer.Stop();
        m_dragging = false;
        if (m_manager != nullptr && GetSize() == m_startSize)
        {
            // Docking destroys this frame (later, at idle time); nothing of it is used after.
            m_manager->FloatingPaneDropped(m_paneWindow);
        }
    }

    CFrameDockManager* m_manager;
    wxWindow* m_paneWindow;
    wxTimer m_releaseTimer;
    bool m_dragging = false;
    wxSize m_startSize;
};

} // namespace

wxAuiFloatingFrame* CFrameDockManager::CreateFloatingFrame(wxWindow* parent,
                                                           const wxAuiPaneInfo& pane)
{
    return new CDockingFloatingFrame(parent, this, pane);
}

void CFrameDockManager::FloatingPaneMoving(wxWindow* paneWindow, bool first)
{
    if (!GetPane(paneWindow).IsOk())
    {
        return;
    }
    if (first)
    {
        OnFloatingPaneMoveStart(paneWindow);
    }
    OnFloatingPaneMoving(paneWindow, wxNORTH);
}

void CFrameDockManager::FloatingPaneDropped(wxWindow* paneWindow)
{
    if (!GetPane(paneWindow).IsOk())
    {
        return;
    }
    OnFloatingPaneMoved(paneWindow, wxNORTH);
}
