#pragma once

// Auto-hide of the docking trays. AUI offers no auto-hide, so the trays do their own: the pin
// button of a docked tray's caption takes the tray out of the dock and puts a tab with its
// name on a strip at the frame's edge the tray was docked on. Clicking the tab (or showing one
// of the tray's panels) slides the tray out over the view in 6 steps, with the view's drawing
// suspended while it moves; the focus returning to the view, or the pointer leaving the tray
// and its tab, slides it back in at once. The pin button of the slid-out tray's caption docks
// it again where it was. Interface thread only.

#include <functional>
#include <vector>
#include <wx/window.h>

class CDockingTray;

// Suspends or resumes the 3D view's drawing while a tray slides. The default finds the main
// frame's current view; tests replace it. Returns the one before; an empty one restores
// the default.
using TrayDrawingSuspender = std::function<void(wxWindow* mainFrame, bool suspended)>;
TrayDrawingSuspender SetTrayDrawingSuspender(TrayDrawingSuspender suspender);
void SuspendViewDrawing(wxWindow* mainFrame, bool suspended);
// Gives the keyboard focus to the main frame's current view, or to the frame without one.
void FocusView(wxWindow* mainFrame);

// Moves the pointer to a screen point (the default warps it where the window system allows;
// tests record it). Returns the one before; an empty one restores the default.
using PointerWarper = std::function<void(const wxPoint& screenPoint)>;
PointerWarper SetPointerWarper(PointerWarper warper);
void WarpPointerTo(const wxPoint& screenPoint);

// The strip of one edge (an AUI dock direction): one tab per auto-hidden tray of that edge,
// the name written downwards on the left and right edges, across on the top and bottom.
class CTrayAutoHideStrip : public wxWindow
{
public:
    // The AUI pane name of the strip of a side.
    static wxString PaneName(int side);

    CTrayAutoHideStrip() = default;
    bool Create(wxWindow* parent, int side);
    int GetSide() const { return m_side; }
    bool IsVertical() const;

    // A click on a tab leaves the focus where it was.
    bool AcceptsFocus() const override { return false; }
    void SetTrays(const std::vector<CDockingTray*>& trays);
    const std::vector<CDockingTray*>& GetTrays() const { return m_trays; }
    // The tray whose tab holds the point (client coordinates), or null.
    CDockingTray* TrayAt(const wxPoint& point) const;
    // The width of the strip and the length of a tab.
    int GetStripWidth() const;
    int TabLength(const CDockingTray* tray) const;
    // What a click on the tab does: slides the tray out, or in when it is out.
    void OnTabClicked(CDockingTray* tray);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    std::vector<CDockingTray*> m_trays;
    int m_side = 2; // wxAUI_DOCK_RIGHT
};

// The caption of a slid-out tray: its name and the pin button that docks it again.
class CTrayAutoHideCaption : public wxWindow
{
public:
    CTrayAutoHideCaption() = default;
    bool Create(CDockingTray* tray);
    // A click on the caption leaves the focus where it was.
    bool AcceptsFocus() const override { return false; }
    int GetCaptionHeight() const;
    // The pin button's rectangle (client coordinates).
    wxRect PinRect() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CDockingTray* m_tray = nullptr;
};
