#pragma once

// The title bar a tray draws above each panel, and the record that ties a header and its
// panel together inside a tray.
//
// CPanelHeader paints a gradient with the expand arrow (down when the entry is expanded,
// right when collapsed), shows the panel's title in a label and a hide button at its right.
// A click toggles the entry; pressing and moving more than 5 pixels starts dragging the
// panel to another place (DockingTrayDragDrop.h); after a drag the next release only ends
// the drag state. Its metrics follow the menu font height h: header height and arrow size
// floor(1.5 h + 0.5), button size trunc(1.25 h).
//
// TrayPanelEntry is one panel of a tray: its panel id, its header, the panel, their
// rectangles in the tray dialog's scrolled content coordinates and whether it is collapsed.
// The tray manager owns the entries; a tray only links them. Interface thread only.

#include "viewer/CPanelContent.h"

#include <functional>
#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

class CLabel;
class CSVGFlatButton;

// Starts the drag of the panel whose header has the id; returns when the drag ends. The
// default runs the window system's drag loop (StartPanelDrag); tests replace it.
using PanelDragStarter = std::function<void(int headerId)>;
// Returns the starter installed before; an empty one restores the default.
PanelDragStarter SetPanelDragStarter(PanelDragStarter starter);

// Nothing to register with wx: kept for the callers that register before creating headers.
void RegisterPanelHeaderClass();

class CPanelHeader : public wxWindow
{
public:
    static constexpr int kLabelId = 2073;
    static constexpr int kHideButtonId = 2074;

    CPanelHeader(const wxString& title, int headerId);
    ~CPanelHeader() override;

    // The menu font height (pixels) the metrics come from; a value above 0 replaces the
    // system's (for tests), 0 restores it.
    static int GetMenuFontHeight();
    static void SetMenuFontHeightOverride(int height);

    // Destroys the window if any and makes it again in the parent: label, hide button,
    // arrow images. False when the window cannot be made.
    bool Recreate(wxWindow* parent);
    bool HasWindow() const { return GetHandle() != nullptr; }

    void SetCollapsedLook(bool expanded);
    bool HasExpandedLook() const { return m_expandedLook; }
    void EnableHeader();
    void DisableHeader();
    void SetObserver(IDockingPanelObserver* observer) { m_observer = observer; }
    IDockingPanelObserver* GetObserver() const { return m_observer; }
    bool Contains(const wxWindow* window) const;
    void SetToolTipText(const wxString& text);
    const wxString& GetToolTipText() const { return m_toolTipText; }
    // The tooltip of the label (2073) or the hide button (2074); empty for other ids.
    wxString ToolTipFor(int controlId) const;

    int GetHeaderId() const { return m_headerId; }
    const wxString& GetTitle() const { return m_title; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetArrowSize() const { return m_arrowSize; }
    int GetButtonSize() const { return m_buttonSize; }
    int GetButtonTop() const { return m_buttonTop; }
    bool IsPressed() const { return m_pressed; }
    bool IsDragging() const { return m_dragging; }
    void ClearPressed() { m_pressed = false; }
    CLabel* GetTitleLabel() const { return m_label; }
    CSVGFlatButton* GetHideButton() const { return m_hideButton; }
    // The arrow pictures: 0 the collapsed look, 1 the expanded look (may be invalid).
    const wxBitmap& GetArrowImage(int index) const { return m_arrows[index]; }

    // The mouse handling (client coordinates), as the window's events call it.
    void OnPress(const wxPoint& point);
    void OnMove(const wxPoint& point);
    void OnRelease();
    void OnHideClicked();

    // Paints the header into a context of the client's size.
    void PaintTo(wxDC& dc);
    // Places the label and the hide button for a header width.
    void ArrangeChildren(int width);

private:
    bool CreateHideButton(const wxRect& rect);
    void LoadArrowImages();
    void OnPaint(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    CLabel* m_label = nullptr;
    CSVGFlatButton* m_hideButton = nullptr;
    IDockingPanelObserver* m_observer = nullptr;
    int m_headerId;
    wxString m_title;
    wxString m_toolTipText;
    int m_headerHeight = 0;
    int m_arrowSize = 0;
    int m_buttonSize = 0;
    int m_buttonTop = 0;
    bool m_expandedLook = true;
    wxBitmap m_arrows[2];
    bool m_pressed = false;
    bool m_dragging = false;
    wxPoint m_pressPoint;
};

struct TrayPanelEntry
{
    explicit TrayPanelEntry(int id) : panelId(id) {}
    TrayPanelEntry(const TrayPanelEntry&) = delete;
    TrayPanelEntry& operator=(const TrayPanelEntry&) = delete;

    // Stores the content and creates its header (title, header id); shown expanded. False,
    // and no header, without content.
    bool Attach(int headerId, CPanelContent* panel);
    // The header shows the look, the tooltip reads "Collapse" or "Expand", the panel window
    // is shown when expanded and hidden when collapsed. Does not lay the tray out.
    void SetCollapsed(bool isCollapsed);
    // Moves header and panel into the tray dialog (making their windows the first time).
    void Reparent(wxWindow* trayDialog, IDockingPanelObserver* observer);
    // Hides header and panel and takes them out of the tray; the windows survive.
    void Detach();
    // Deletes header and panel.
    void Destroy();
    int Height() const;
    int GetWidth() const;
    bool Contains(const wxWindow* window) const;
    bool HasHeaderId(int id) const;
    // Screen centre of the panel, or of the header when collapsed or without panel.
    wxPoint GetCentre() const;
    void Enable();
    void Disable();
    void ResetHeaderPress();

    int panelId;
    CPanelHeader* header = nullptr;
    wxRect headerRect;
    CPanelContent* content = nullptr;
    wxRect contentRect;
    bool collapsed = false;
    bool enableLock = false;
    TrayPanelEntry* next = nullptr;
};
