// The main frame's wheel redirection: a wheel over a tray goes to that tray.

#include "viewer/CMainFrame.h"
#include "viewer/IDockingTrayManager.h"

#include <wx/eventfilter.h>

// The wheel goes to the tray under the pointer while no window has the mouse captured.
class CMainFrame::WheelFilter : public wxEventFilter
{
public:
    // wxWidgets keeps the bare pointer given to AddFilter, so the destructor has to withdraw it
    // before the object goes.
    explicit WheelFilter(CMainFrame* frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~WheelFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MOUSEWHEEL || m_redirecting)
        {
            return Event_Skip;
        }
        // RedirectWheel processes a copy of the event, and that copy passes through the event
        // filters again; the flag makes FilterEvent skip it instead of looking for a target a
        // second time.
        m_redirecting = true;
        const bool taken = m_frame->RedirectWheel(static_cast<wxMouseEvent&>(event));
        m_redirecting = false;
        return taken ? Event_Processed : Event_Skip;
    }

private:
    CMainFrame* m_frame;
    bool m_redirecting = false;
};

bool CMainFrame::RedirectWheel(wxMouseEvent& event)
{
    if (!m_trayManager || wxWindow::GetCapture() != nullptr)
    {
        return false;
    }
    auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (source == nullptr || wxGetTopLevelParent(source) != this)
    {
        return false;
    }
    const wxPoint screen = source->ClientToScreen(event.GetPosition());
    wxWindow* target = m_trayManager->GetWheelTarget(screen, event.GetWheelRotation() > 0);
    // When the source is itself the target, false leaves the original event to its normal
    // delivery.
    if (target == nullptr || target == source)
    {
        return false;
    }
    // The copy keeps the rotation and modifier keys; the position has to go through screen
    // coordinates because each window counts from its own client origin.
    wxMouseEvent redirected(event);
    redirected.SetEventObject(target);
    redirected.SetId(target->GetId());
    const wxPoint client = target->ScreenToClient(screen);
    redirected.m_x = client.x;
    redirected.m_y = client.y;
    target->GetEventHandler()->ProcessEvent(redirected);
    return true;
}

void CMainFrame::StartWheelRedirection()
{
    m_wheelFilter = std::make_unique<WheelFilter>(this);
}
