#pragma once

// The panels of the docking trays: child windows that live inside a tray, each under its
// header (CPanelHeader.h). CPanelContent is what every panel shares: its window is made the
// first time a tray shows it (Create, then OnInitDialog, where derived panels build their
// controls before calling the base), it keeps its last height ("height") and its own
// expanded state ("Expand") in the preferences section "Workspace\Trays\Dialogs\<title>",
// subscribes to notifications while it is shown, and routes keys: Tab and typing into an
// editable text box stay in the panel, every other key is offered to the 3D view first.
//
// CPanelResizer is a drag bar that resizes its panel; CPanelContentStacked a panel that
// shows one of several pages. ReplaceFGColor and LoadTintedSvgImage tint the black drawings
// of the header icons with the button-text colour. Interface thread only.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "imageutils/ImageRep.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <vector>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/panel.h>

class CStackedPage;
class wxKeyEvent;

// What a resize bar drives.
class IPanelResizee
{
public:
    virtual ~IPanelResizee() = default;
    virtual void ResizeBy(int dy) = 0;
};

// How a header and a panel report to the tray dialog that holds them.
class IDockingPanelObserver
{
public:
    virtual ~IDockingPanelObserver() = default;
    virtual void OnPanelHide(int headerId) = 0;
    virtual void OnPanelToggle(int headerId) = 0;
    virtual void OnPanelResized() = 0;
};

// Offers a key that a panel does not keep to the main frame's active view; true when the
// view took it. The shell installs it; without one the key goes its usual way up to the
// frame (whose key hook offers it to the view).
using PanelKeyHook = std::function<bool(const wxKeyEvent& event)>;
// Returns the hook installed before.
PanelKeyHook SetPanelKeyHook(PanelKeyHook hook);
bool HasPanelKeyHook();
// Offers the key through the hook; true when the view took it (false without a hook).
bool OfferPanelKeyToView(const wxKeyEvent& event);

// Enables or disables every child window of the window, recursively.
void EnableChildWindows(wxWindow* window, bool enable);
// Keeps the child's left, top and height and makes it end at x = right (panel client
// coordinates).
void StretchChildToRight(wxWindow* panel, wxWindow* child, int right);

class CPanelResizer;

class CPanelContent : public wxPanel, public IPanelResizee
{
public:
    // The preferences section of the panels, followed by "\" and the panel's title.
    static constexpr const char* kPrefsSection = "Workspace\\Trays\\Dialogs";
    // Longest tooltip text shown.
    static constexpr size_t kMaxToolTipLength = 80;

    explicit CPanelContent(UINT templateId);
    ~CPanelContent() override;

    UINT GetTemplateId() const { return m_templateId; }

    // Makes the window as a child of the parent (hidden), then runs OnInitDialog; false when
    // the window cannot be made. Called once, by the tray that first shows the panel.
    virtual bool Create(wxWindow* parent);
    // Derived panels build their controls, then call this: height and width from the window,
    // the stored height when valid, the stored expanded state, the tooltips.
    virtual bool OnInitDialog();

    // The added operations, in slot order.
    virtual wxString GetTitle() const;
    virtual int GetMinimumHeight() const;
    virtual void AttachObservers() {}
    virtual void DetachObservers() {}
    virtual void RefreshContent() {}
    virtual void OnHide() {}
    // Invalidates the whole panel, erasing the background.
    virtual void Redraw();
    virtual wxString GetToolTipText(UINT controlId) const;
    virtual int GetHeight(bool expanded) const;
    virtual void SetExpanded(bool expanded);
    virtual bool WantsKey(int controlId, int virtualKey) const;
    virtual void OnEnabled() {}
    // The control under the screen point that should take the mouse wheel; null for none.
    virtual wxWindow* GetInputWindowAt(int x, int y, bool forward);
    virtual bool CanExpand() const { return true; }
    virtual void OnExpandedChanged() {}

    // IPanelResizee: the bottom edge moves by dy, never below the minimum height.
    void ResizeBy(int dy) override;

    bool IsExpanded() const { return m_expanded; }
    bool IsPanelEnabled() const { return m_enabled; }
    int GetRecordedWidth() const { return m_width; }
    int GetHeightField() const { return m_height; }
    IDockingPanelObserver* GetObserver() const { return m_observer; }
    void SetObserver(IDockingPanelObserver* observer) { m_observer = observer; }

    // Whether a stored "height" is usable: -1 (none) or at least the minimum height.
    bool IsValidStoredHeight(int height) const;
    // Panel enable and disable; nothing when the state is already the requested one.
    void EnablePanel();
    void DisablePanel();

    // The handling of the panel's show and hide (called from its show event).
    void HandleShow(bool shown);
    // Keyboard routing of a key press with the focus inside the panel: true when the key was
    // taken by the view (it then goes no further).
    bool RouteKey(const wxKeyEvent& event);
    // The tooltip text of a control: GetToolTipText, cut to 80 characters.
    wxString ToolTipFor(UINT controlId) const;

    // The resize bar over the control's rectangle; the panel is its resizee.
    void AttachResizer(int controlId);
    // Moves the bar to end at bottom, spanning from its left to right; the y just above it
    // (bottom unchanged without a bar).
    int PlaceResizer(int right, int bottom);
    CPanelResizer* GetResizer() const { return m_resizer; }

protected:
    // The preferences section of this panel.
    orlend::utils::orlend_ustring PrefsSection() const;
    void SetExpandedField(bool expanded) { m_expanded = expanded; }

private:
    void ApplyStoredHeight();
    void ApplyToolTips(wxWindow* window);
    void OnShowEvent(wxShowEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnCharHook(wxKeyEvent& event);

    bool m_enabled = true;
    IDockingPanelObserver* m_observer = nullptr;
    UINT m_templateId;
    int m_height = 0;
    int m_width = 0;
    bool m_expanded = true;
    // The preferences section, fixed when the window is made (the title is virtual).
    orlend::utils::orlend_ustring m_prefsSection;
    CPanelResizer* m_resizer = nullptr;
};

// A horizontal drag bar: dragging it resizes its resizee by the pointer's movement.
class CPanelResizer : public wxPanel
{
public:
    CPanelResizer() = default;
    bool Create(wxWindow* parent, int controlId, const wxRect& rect, IPanelResizee* resizee);

    bool IsDragging() const { return m_dragging; }
    bool IsHovering() const { return m_hovering; }
    void SetLimits(int low, int high)
    {
        m_limitLow = low;
        m_limitHigh = high;
    }

    // The mouse handling, with screen y of the pointer.
    void OnPress();
    void OnDragMove(int screenY);
    void OnRelease();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool m_dragging = false;
    int m_lastY = -1;
    int m_limitLow = -1;
    int m_limitHigh = -1;
    bool m_hovering = false;
    IPanelResizee* m_resizee = nullptr;
};

// A panel that shows one of several pages at the place of a placeholder control. The pages
// belong to the derived panel.
class CPanelContentStacked : public CPanelContent
{
public:
    CPanelContentStacked(int placeholderId, UINT templateId);
    // Empties the page list (the pages are the derived panel's).
    ~CPanelContentStacked() override;

    bool OnInitDialog() override;
    bool WantsKey(int controlId, int virtualKey) const override;

    // The page's index, or -1 for a null page or one whose window cannot be made.
    virtual int AddPage(CStackedPage* page);
    virtual void OnPageChanged(CStackedPage* page, bool shown) = 0;

    // An index outside the list does nothing.
    void ShowPage(int index);
    CStackedPage* GetCurrentPage() const { return m_currentPage; }
    size_t GetPageCount() const { return m_pages.size(); }

private:
    void OnStackShow(wxShowEvent& event);

    int m_placeholderId;
    std::vector<CStackedPage*> m_pages;
    CStackedPage* m_currentPage = nullptr;
};

// Replaces one colour by another in four-channel pixels that are not fully transparent.
class ReplaceFGColor : public orlend::imageutils::ImageRep::Filter
{
public:
    ReplaceFGColor(const orlend::utils::CColor& from, const orlend::utils::CColor& to);
    void ApplyRGBA(orlend::imageutils::PixelRGBA& pixel) override;

private:
    uint8_t m_fromRed;
    uint8_t m_fromGreen;
    uint8_t m_fromBlue;
    uint8_t m_toRed;
    uint8_t m_toGreen;
    uint8_t m_toBlue;
};

// Loads the SVG image of the image folder at the size; unless the button-text colour is
// black its exact-black pixels take that colour; then it is blended into the button face.
// False when the image cannot be loaded.
bool LoadTintedSvgImage(const orlend::utils::orlend_ustring& name, int width, int height,
                        orlend::imageutils::ImageRep& image);
// The same with the two colours given (the system's button text and face).
bool LoadTintedSvgImage(const orlend::utils::orlend_ustring& name, int width, int height,
                        orlend::imageutils::ImageRep& image, const orlend::utils::CColor& text,
                        const orlend::utils::CColor& face);
