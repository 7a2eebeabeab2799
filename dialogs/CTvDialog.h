#pragma once

// The base of the program's modeless dialogs. A CTvDialog remembers, in the preferences
// section it names (GetPrefsSection, default "CTvDialog"), its position ("x", "y"), its size
// ("cx", "cy", unless fixed), its current page ("curPage"), whether it was shown ("show"),
// whether it sticks in the dialog stack ("sticky"), and its minimised and expanded states
// ("Minimized", "Expand"). Shown again, it opens where it was left, pulled back onto the
// desktop. It can be minimised to its title bar, takes part in the sticky dialog stack when
// CanStick answers true (CStickyDragManager), gives its controls the tooltips of
// GetToolTipText, and hands the keys its controls do not use to the active view through the
// hook the shell installs (SetDialogKeyHook): Esc hides the dialog.
//
// Closing hides the dialog; it lives until the program ends. Subclasses build their
// controls in OnInitDialog (before calling the base's) and register their notification
// observers in AttachObservers: they are attached while the dialog is shown and not
// minimised.
//
// The window is reached through IWindowPosition for every move and resize of the placement
// rules, so tests can watch them on a fake. Non-client mouse input (presses, drags and
// double clicks on the caption) reaches a wx program only through the window manager: the
// OnNc... functions carry the title-bar rules for a caller that has such input.
// Interface thread only.

#include "dialogs/StickyWindow.h"
#include "foundation/orlend_ustring.h"
#include "platform/win32/Gdi.h"

#include <functional>
#include <wx/dialog.h>
#include <wx/event.h>

// Offers a key the dialog's controls do not use to the main window's active view; true when
// the view took it. The shell installs it; without one keys take their default way.
using DialogKeyHook = std::function<bool(const wxKeyEvent& event)>;
// Installs the hook and returns the one before.
DialogKeyHook SetDialogKeyHook(DialogKeyHook hook);

// A top-level window's screen rectangle and its positioning.
class IWindowPosition
{
public:
    // Flags of SetWindowPos; without kNoZOrder the window goes to the top of the z-order.
    static constexpr unsigned kNoSize = 0x1;
    static constexpr unsigned kNoMove = 0x2;
    static constexpr unsigned kNoZOrder = 0x4;

    virtual ~IWindowPosition() = default;
    virtual gdi::RECT GetWindowRect() const = 0;
    virtual void SetWindowPos(int x, int y, int width, int height, unsigned flags) = 0;
};

// Non-client hit-test value of the caption.
inline constexpr int HTCAPTION = 2;

class CTvDialog : public wxDialog, public IStickyWindow
{
public:
    CTvDialog(UINT templateId, wxWindow* parent);
    ~CTvDialog() override;

    // Makes the window (resizable unless both sides are fixed), then runs OnInitDialog.
    bool Create(const wxString& title, const wxPoint& position, const wxSize& size);
    UINT GetTemplateId() const { return m_templateId; }

    // Runs the destroy handling (position and size saved, observers detached) while the
    // dialog is still whole, then wx's delayed destruction.
    bool Destroy() override;

    // The added operations, in slot order.
    virtual orlend::utils::orlend_ustring GetPrefsSection() const;
    virtual bool CanStick() const;
    virtual bool IsFixedHeight() const;
    bool IsFixedWidth() const override;
    virtual int GetMinHeight() const;
    int GetMinWidth() const override;
    int GetWindowWidth() const override;
    virtual bool IsKeyForControl(int controlId, int keyCode) const;
    virtual wxString GetToolTipText(UINT controlId) const;
    virtual void OnActivated();
    virtual void OnDeactivated();
    virtual void SetMinimized(bool minimized);
    virtual void ShowDialog(bool show);
    virtual void OnCloseDialog();
    // Keeps a proposed rectangle of an edge drag (1 left ... 8 bottom-right) within the rules.
    virtual void OnSizingDialog(UINT edge, gdi::RECT* rect);
    virtual int GetNormalHeight(bool expanded) const;
    virtual void AttachObservers();
    virtual void DetachObservers();
    virtual void OnDialogHidden();
    virtual void OnDialogShown();
    virtual void OnDialogMinimized();
    virtual void OnDialogRestored();

    // MFC-style initialisation, run once by Create.
    virtual bool OnInitDialog();

    void SavePosition(const orlend::utils::orlend_ustring& section);
    void LoadPosition(const orlend::utils::orlend_ustring& section);
    void SaveSize(const orlend::utils::orlend_ustring& section);
    // Stored sizes are outside input: a negative one is ignored, one larger than the
    // desktop is cut to it, a height below GetMinHeight is ignored.
    void LoadSize(const orlend::utils::orlend_ustring& section);
    void SaveCurrentPage(const orlend::utils::orlend_ustring& section);
    void LoadCurrentPage(const orlend::utils::orlend_ustring& section);
    void SaveWidth(const orlend::utils::orlend_ustring& section);
    bool WasShown() const;
    bool IsSticky() const;
    void SetSticky(bool sticky) override;
    bool HasStoredPosition() const;
    void SetExpanded(bool expanded);
    void ToggleExpanded() { SetExpanded(!m_expanded); }
    void SetChildrenEnabled(bool enabled);
    void MoveToOriginAndHide();
    // The mouse-captured state of a caption press (the pointer itself stays with the
    // window manager); only sticking dialogs take it.
    void CaptureMouse();
    void ReleaseMouse();
    bool IsResizable() const { return !(IsFixedHeight() && IsFixedWidth()); }

    int GetCurrentPageIndex() const { return m_currentPage; }
    void SetCurrentPageIndex(int page) { m_currentPage = page; }
    bool IsMinimized() const { return m_minimized; }
    bool IsExpanded() const { return m_expanded; }
    bool IsObserving() const { return m_observing; }
    bool IsTracking() const { return m_tracking; }
    bool IsPositionKnown() const { return m_positionKnown; }
    gdi::POINT GetKnownPosition() const { return {m_x, m_y}; }
    int GetTitleBarHeight() const { return m_titleBarHeight; }
    int GetStoredWidth() const { return m_storedWidth; }
    int GetStoredHeight() const { return m_storedHeight; }

    // The handling of the window's show and hide (wxEVT_SHOW).
    virtual void OnShowWindow(bool show);
    // A key of the char hook with the id of the focused control (0 for none); true when it
    // was used up (hidden by Esc or taken by the view).
    bool HandleDialogKey(int focusId, const wxKeyEvent& event);

    // Title-bar mouse input in screen coordinates.
    void OnNcLeftDown(int x, int y, int hitTest);
    void OnNcMouseMove(int x, int y, bool leftDown);
    void OnNcLeftUp();
    void OnNcDoubleClick();

    // Replaces the window the placement rules move (not owned); null restores the dialog's
    // own window.
    void SetWindowPositionForTesting(IWindowPosition* position);

    // IStickyWindow.
    gdi::RECT GetStickyRect() const override;
    void ResizeStickyWindow(int width, int height) override;
    void MoveStickyWindow(int x, int y) override;

protected:
    IWindowPosition& Window() const;
    // Sets the tooltips of GetToolTipText on the dialog's controls.
    void ApplyToolTips();
    // The destroy handling; run once.
    virtual void OnDestroyDialog();

private:
    void OnShowEvent(wxShowEvent& event);
    void OnCloseEvent(wxCloseEvent& event);
    void OnMoveEvent(wxMoveEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnIconizeEvent(wxIconizeEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Resizes to the height at the same position and width, without activating.
    void ResizeHeight(int height);

    UINT m_templateId;
    wxWindow* m_createParent;
    IWindowPosition* m_position = nullptr;
    IWindowPosition* m_ownPosition = nullptr;
    bool m_destroyHandled = false;

    bool m_created = false;
    bool m_tracking = false;
    int m_x = -1;
    int m_y = -1;
    bool m_positionKnown = false;
    int m_currentPage = 0;
    bool m_expanded = false;
    bool m_minimized = false;
    int m_currentHeight = -1;
    int m_normalHeight = 0;
    int m_minWidth = 0;
    int m_titleBarHeight = 20;
    int m_dragOffsetX = 0;
    int m_dragOffsetY = 0;
    int m_storedWidth = -1;
    int m_storedHeight = -1;
    bool m_dragging = false;
    bool m_sizing = false;
    int m_buttonDownX = 0;
    int m_buttonDownY = 0;
    bool m_mouseCaptured = false;
    bool m_childrenEnabled = true;
    bool m_observing = false;
};
