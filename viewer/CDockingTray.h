#pragma once

// A docking tray: a pane of the main frame's AUI manager that shows a vertical stack of
// panels, each under its header, and scrolls when they do not fit.
//
// CDockingTrayDialog is the tray's inside: it links the tray's entries (owned by the tray
// manager), places their header and panel windows one below the other (one pixel apart),
// runs the vertical scroll bar, and moves entries by a point (before the entry whose middle
// lies below it, after one whose middle lies above). An empty tray shows "Add dialogs from
// the Window menu".
//
// CDockingTray is the pane: it docks on the right by default, floats (the first float
// happens in place), closes, defers the dialog's resize by 250 ms, scrolls with the wheel,
// and shows a panel on request. Its window text is the tray's name, its id the tray id.
// Interface thread only.

#include "viewer/CPanelHeader.h"

#include <memory>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/timer.h>

class CDockingTrayDropTarget;
class CDockingTrayManager;
class CTrayAutoHideCaption;
class CTrayTabGroup;
class wxAuiManager;
class wxFrame;

// How a tray dialog reports that its content changed.
class IDockingTrayDialogObserver
{
public:
    virtual ~IDockingTrayDialogObserver() = default;
    virtual void OnTrayContentChanged() = 0;
};

class CDockingTrayDialog : public wxPanel, public IDockingPanelObserver
{
public:
    static constexpr int kHintId = 1159;
    // Scroll steps of the scroll bar.
    static constexpr int kLineStep = 5;
    static constexpr int kPageStep = 10;
    // Scroll codes of OnVScroll.
    enum ScrollCode
    {
        kLineUp,
        kLineDown,
        kPageUp,
        kPageDown,
        kThumbPosition,
        kThumbTrack,
        kTop,
        kBottom,
        kEndScroll
    };

    CDockingTrayDialog() = default;
    ~CDockingTrayDialog() override;
    bool Create(wxWindow* parent);

    void SetObserver(IDockingTrayDialogObserver* observer) { m_observer = observer; }

    bool AppendEntry(TrayPanelEntry* entry);
    // Before the entry under the point when the point is above its middle, else after it;
    // at the end without one. Point in client coordinates.
    bool InsertEntryAt(TrayPanelEntry* entry, const wxPoint& point);
    // Reorders within the tray while a header is dragged over it.
    bool MoveEntryTo(int headerId, const wxPoint& point);
    // Unlinks the entry; true when it was in the list. The caller detaches it.
    bool RemoveEntry(TrayPanelEntry* entry);
    void EnsurePanelVisible(int panelId);
    TrayPanelEntry* FindEntryByHeaderId(int id) const;
    TrayPanelEntry* EntryAt(const wxPoint& point) const;
    wxSize GetMinimumSize() const;
    wxSize GetIdealSize() const;
    void ShowPanels(bool shown);
    wxWindow* GetWheelTargetAt(int x, int y, bool forward) const;
    void Arrange();
    // Empties the list, detaching every entry (no arrangement).
    void DetachAll();

    TrayPanelEntry* GetFirstEntry() const { return m_first; }
    bool IsScrollBarShown() const { return m_scrollBarShown; }
    int GetScrollPosition() const { return m_scrollPos; }
    int GetScrollMin() const { return m_scrollMin; }
    int GetScrollMax() const { return m_scrollMax; }
    // Scrolls by the code (thumb codes take the position); end of scrolling repaints.
    void OnVScroll(ScrollCode code, int thumbPosition);
    // Sets the scroll position (clamped to the range) and moves the content; false when it
    // did not change.
    bool ScrollTo(int position);
    bool IsHintShown() const;
    void SetArrangeSuspended(bool suspended) { m_arrangeSuspended = suspended; }
    bool IsArrangeSuspended() const { return m_arrangeSuspended; }
    // The width of the client area the entries use (without the scroll bar).
    int GetContentWidth() const;
    wxScrollBar* GetScrollBar() const { return m_scrollBar; }

    // IDockingPanelObserver.
    void OnPanelHide(int headerId) override;
    void OnPanelToggle(int headerId) override;
    void OnPanelResized() override;

private:
    void OnSizeEvent(wxSizeEvent& event);
    void OnScrollEvent(wxScrollEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void UpdateScrollBar();
    // The vertical middle of the entry's reference rectangle, minus the scroll position.
    int MiddleOf(const TrayPanelEntry* entry) const;
    void Unlink(TrayPanelEntry* entry);
    void LinkBefore(TrayPanelEntry* entry, TrayPanelEntry* before);
    void LinkAfter(TrayPanelEntry* entry, TrayPanelEntry* after);

    wxStaticText* m_hint = nullptr;
    wxScrollBar* m_scrollBar = nullptr;
    TrayPanelEntry* m_first = nullptr;
    bool m_scrollBarShown = false;
    IDockingTrayDialogObserver* m_observer = nullptr;
    bool m_arranging = false;
    bool m_arrangeSuspended = false;
    int m_scrollPos = 0;
    int m_scrollMin = 0;
    int m_scrollMax = 0;
};

class CDockingTray : public wxPanel, public IDockingTrayDialogObserver
{
public:
    // The panel id that means none.
    static constexpr int kNoPendingPanel = 9999;
    static constexpr int kSlideTimerId = 10690;
    static constexpr int kTimerDelayMs = 250;
    static constexpr int kDefaultWidth = 280;
    static constexpr int kDefaultHeight = 200;
    // The number of steps of an auto-hide slide.
    static constexpr int kSlideSteps = 6;

    explicit CDockingTray(CDockingTrayManager* manager);
    ~CDockingTray() override;

    // Makes the window as a pane of the frame's AUI manager (caption = name, right side,
    // 280 x 200), with its drop target. False when the window cannot be made; the caller
    // then deletes the tray.
    bool CreateTrayWindow(const wxString& name, int id, wxFrame* mainFrame);
    // The AUI pane name of a tray id.
    static wxString PaneName(int id);
    wxAuiManager* GetAuiManager() const { return m_aui; }

    CDockingTrayDialog& GetTrayDialog() { return m_dialog; }
    const CDockingTrayDialog& GetTrayDialog() const { return m_dialog; }
    CDockingTrayManager* GetManager() const { return m_manager; }

    // IDockingTrayDialogObserver.
    void OnTrayContentChanged() override;

    void ScheduleDialogResize(int width, int height);
    // Runs a pending resize at once (what the timer does).
    void ApplyPendingResize();
    bool IsResizePending() const { return m_resizeTimer.IsRunning(); }
    void RecalcTraySize();
    bool AddEntry(TrayPanelEntry* entry);
    bool RemoveEntry(TrayPanelEntry* entry);
    void DetachAllEntries();
    bool HasPanel(int panelId) const;
    bool HasHeaderId(int headerId) const;
    int GetEntryCount() const;
    TrayPanelEntry* GetEntryAt(int index) const;
    bool GetPanelCentre(int panelId, wxPoint& centre) const;
    bool MoveEntryTo(int headerId, const wxPoint& point);
    bool InsertEntryAt(TrayPanelEntry* entry, const wxPoint& point);
    void SuspendArrange();
    void ResumeArrange();
    bool Contains(const wxWindow* window) const;
    wxWindow* GetWheelTarget(int x, int y, bool forward);
    void EnablePanels(bool enable);
    void ShowPanel(int panelId);

    // The pane's state in its AUI manager.
    bool IsFloating() const;
    bool IsPaneShown() const;
    void ShowPane(bool show);
    // Auto-hide (DockingTrayAutoHide.h): the tray leaves the dock for a tab on the strip of
    // the edge it was docked on, slides out over the view in kSlideSteps steps and back in at
    // once: when the view takes the focus back, or when the pointer has left the tray and its
    // tab while nothing in the tray has the focus.
    bool IsAutoHide() const { return m_autoHide; }
    void SetAutoHide(bool autoHide);
    // Where the tray was docked before auto-hide (side, layer, row, position), and where it
    // docks again; its side is the edge of its tab.
    struct DockPlace
    {
        int side = 2; // wxAUI_DOCK_RIGHT
        int layer = 0;
        int row = 0;
        int position = 0;
    };
    const DockPlace& GetDockPlace() const { return m_dockPlace; }
    bool HasDockPlace() const { return m_hasDockPlace; }
    void SetDockPlace(const DockPlace& place);
    // The check of the pointer and the focus while slid out, as its timer makes it: slides
    // in when the pointer is neither over the tray nor over its tab and the focus is not in
    // the tray. True when it slid in.
    bool CheckLeave(const wxPoint& pointer, const wxWindow* focus);
    bool IsLeaveTimerRunning() const { return m_leaveTimer.IsRunning(); }
    bool IsSlidOut() const { return m_autoHide && IsShown(); }
    bool IsSliding() const { return m_slideStep > 0 && m_slideStep < kSlideSteps; }
    int GetSlideStep() const { return m_slideStep; }
    int GetPendingPanel() const { return m_pendingPanel; }
    bool IsSlideTimerRunning() const { return m_slideTimer.IsRunning(); }
    // Starts sliding out (the first step), or goes on with the next step; the last step ends
    // the slide (drawing resumes, the pointer goes to the pending panel).
    void SlideOut();
    void AdvanceSlide();
    void SlideIn();
    // The tray's rectangle (frame client coordinates) at a step of the slide.
    wxRect SlideRect(int step) const;
    // The tab group the tray docks in, or null when it is a pane of its own.
    CTrayTabGroup* GetTabGroup() const { return m_group; }
    void SetTabGroup(CTrayTabGroup* group) { m_group = group; }
    // The window that is the AUI pane: the tab group, or the tray itself.
    wxWindow* GetPaneWindow() const;
    // The width (height on the top or bottom edge) the tray had in the dock.
    int GetDockedWidth() const { return m_dockedWidth; }
    int GetDockedHeight() const { return m_dockedHeight; }
    // The name: the window text and the pane caption.
    void SetTrayName(const wxString& name);
    wxString GetTrayName() const { return GetLabel(); }

    // Scrolls the tray dialog by a wheel turn (zDelta wheel units); true when the pointer
    // was inside. Moves the focus to the main window when it was in this tray.
    void HandleWheel(int zDelta, const wxPoint& screenPoint);

    // Before floating: the first float uses the docked rectangle; after floating, the
    // preference "previously_floated" of "Workspace\Trays\<name>\n" becomes 1.
    wxRect BeforeFloat(const wxRect& proposed);
    void AfterFloat();
    static orlend::utils::orlend_ustring FloatSection(const wxString& name);

    CDockingTrayDropTarget* GetTrayDropTarget() const { return m_dropTarget; }

private:
    void OnSizeEvent(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnShowEvent(wxShowEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    CDockingTrayDialog m_dialog;
    CDockingTrayDropTarget* m_dropTarget = nullptr;
    int m_pendingPanel = kNoPendingPanel;
    CDockingTrayManager* m_manager;
    wxAuiManager* m_aui = nullptr;
    wxFrame* m_frame = nullptr;
    wxTimer m_resizeTimer;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    wxTimer m_slideTimer;
    bool m_wasFloating = false;
    bool m_autoHide = false;
    int m_slideStep = 0;
    int m_dockedWidth = kDefaultWidth;
    int m_dockedHeight = kDefaultHeight;
    DockPlace m_dockPlace;
    bool m_hasDockPlace = false;
    wxTimer m_stepTimer;
    wxTimer m_leaveTimer;
    CTrayAutoHideCaption* m_caption = nullptr;
    CTrayTabGroup* m_group = nullptr;

    // The dialog's rectangle in a client area of the size (below the caption when shown).
    wxRect DialogRect(const wxSize& client) const;
    // The part of the frame's client area a slid-out tray lies over: the view's pane, else
    // the client area beside the tab strip.
    wxRect SlideArea() const;
    // Makes the tray a window of its own for the window system, so that it can lie over the
    // view's native window.
    void MakeNative();
    void EndSlide();
    // Suspends or resumes the view's drawing, only on a change.
    void SuspendView(bool suspended);
    bool m_viewSuspended = false;
};
