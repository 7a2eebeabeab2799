#pragma once

// The main window's status bar base: a generic wx status bar that paints itself in the
// classic flat style (sunken or raised pane frames in the system colours, no theming), gives
// every pane its own background colour and draws the pane texts itself. GTK's native bar
// cannot be painted over, so the bar is wx's generic one with its paint replaced; painting is
// double-buffered.
//
// Panes are set up as a list of command ids (SetIndicators): a pane of id 0 is a separator
// pane whose text is set by index; the first pane, when it is one, stretches and has no
// border. Every other pane has a sunken frame and a fixed width. Interface thread only.

#include "platform/win32/WinTypes.h"

#include <vector>
#include <wx/colour.h>
#include <wx/statusbr.h>

class wxDC;

// Pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBarEx : public wxStatusBarGeneric
{
public:
    // The width of a pane made by SetIndicators that is not the stretching first one.
    static constexpr int kDefaultPaneWidth = 100;
    // The text colour of a disabled pane.
    static constexpr unsigned char kDisabledGrey = 128;

    CStatusBarEx() = default;
    ~CStatusBarEx() override = default;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // One pane per id, every one on the button face; false for a negative count or no ids
    // with a positive count.
    virtual bool SetIndicators(const UINT* ids, int count);
    // Stores the colour of the pane; an index outside the panes is ignored. No repaint.
    virtual void SetPaneBkColor(int index, const wxColour& colour);
    // The pane's colour; the button face for an index outside the panes.
    virtual wxColour GetPaneBkColor(int index) const;
    // Empties every pane's text, panes 1 to count - 1 first and pane 0 last; nothing when
    // the bar has no window.
    virtual void ClearPaneTexts();

    int GetCount() const { return static_cast<int>(m_paneList.size()); }
    // The pane's id, or 0 outside the panes.
    UINT GetItemID(int index) const;
    // The index of the first pane with the id, or -1.
    int CommandToIndex(UINT id) const;
    // Changes a pane's id, style and width (ignored outside the panes). A pane with
    // SBPS_STRETCH takes the width left over.
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    // The pane's text; false outside the panes.
    bool SetPaneText(int index, const wxString& text, bool update = true);
    wxString GetPaneText(int index) const;
    // The pane's rectangle in the bar's client coordinates; empty outside the panes.
    wxRect GetItemRect(int index) const;

    // Draws the whole bar into the context (the paint draws through a buffer with it).
    void PaintTo(wxDC& dc, const wxSize& size);
    // Whether the frame the bar belongs to is maximised (no size grip then).
    virtual bool IsParentMaximized() const;

private:
    struct Pane
    {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = kDefaultPaneWidth;
        wxColour colour;
    };

    void OnPaint(wxPaintEvent& event);
    void ApplyPanes();
    void DrawPaneContent(wxDC& dc, int index, const wxRect& paneRect);
    bool IsPane(int index) const { return index >= 0 && index < GetCount(); }

    std::vector<Pane> m_paneList;
};
