#pragma once

// The main frame's AUI manager. Its floating frames dock again when they are dropped on a
// dock place of the frame, whoever moves them: the program while a docked pane is first
// dragged off, or the window manager while the user drags a floating frame by its title.
// wx's own floating frame follows only small steps of the window's position (it takes a
// jump of more than three pixels for a fast move and leaves it), so under an X11 window
// manager, which reports a drag as a few large steps, a floating pane never docked. The
// frames made here take every reported move while the left button is down as a step of the
// drag, show the dock hint, and drop the pane when the button is released (polled, since the
// window manager holds the pointer during the move and the program sees no button event).
// Interface thread only.

#include <wx/aui/framemanager.h>

class CFrameDockManager : public wxAuiManager
{
public:
    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

    // A floating frame's moves while the left button is down, for the pane's window: the
    // first starts the drag; each shows where the pane would dock.
    void FloatingPaneMoving(wxWindow* paneWindow, bool first);
    // The button went up at the end of such a drag: the pane docks where the pointer is, or
    // stays floating there.
    void FloatingPaneDropped(wxWindow* paneWindow);
};
