#pragma once

// The scene tabs: a strip at the bottom of the main window with one tab per scene of the
// current model. CTabBar is the painted strip itself (wx has no tab strip without pages, so
// the tabs are drawn here): each tab has a text and, as its item data, the ITabInfo of its
// scene, which also gives the tab's tooltip. A tab can be selected (the current tab) and
// highlighted; the bar keeps exactly the current tab highlighted. A left click on a tab
// calls the bar's click handler with the tab's item data; a right click opens nothing.
//
// CPageTabs keeps the tabs in step with the model's scenes by observing "Page Notification":
// 0 added, 1 removed, 2 moved, 3 selected, 4 text changed, 5 all removed; other codes are
// ignored. Interface thread only, but for one case: a model file is read on a thread of its
// own while the interface thread waits for it or does window-system work of its own, and the
// read's scenes come in from that thread. The tabs themselves then change there; the window
// is repainted from the interface thread.

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"

#include <functional>
#include <vector>
#include <wx/window.h>

namespace orlend::model
{
class ITabInfo;
}

class CTabBar : public wxWindow
{
public:
    using ClickHandler = std::function<void(orlend::model::ITabInfo*)>;

    CTabBar() = default;
    ~CTabBar() override = default;

    // Creates the bar as a hidden child of the parent.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Selects and highlights the tab and un-highlights every other one; -1 (or any index
    // that is no tab) clears both.
    void SelectTab(int index);
    // Inserts the tab at the position (appended when the position is negative or not below
    // the number of tabs), selects it and answers its index; -1 for null info.
    int InsertTab(orlend::model::ITabInfo* info, int position);
    // The index of the first tab whose item data is info, or -1.
    int FindTab(const orlend::model::ITabInfo* info) const;
    bool DeleteTab(int index);
    void DeleteAllTabs();
    // Moves the tab, re-reading its text; answers the new index, or -1 when either index is
    // negative or from is no tab. A target beyond the tabs appends.
    int MoveTab(int from, int to);
    bool RefreshTabText(int index);

    int GetCurrentTab() const { return m_current; }
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    wxString GetTabText(int index) const;
    orlend::model::ITabInfo* GetTabData(int index) const;
    bool IsTabHighlighted(int index) const;
    // The tab's rectangle in client coordinates; empty for an index that is no tab.
    wxRect GetTabRect(int index) const;
    // The tab at the client point, or -1.
    int HitTest(const wxPoint& point) const;
    // The tooltip text of the tab (its scene's description); empty for no tab.
    wxString GetTabToolTip(int index) const;

    void SetClickHandler(ClickHandler handler) { m_clickHandler = std::move(handler); }
    // What a left click at the client point does: the handler runs with the tab's item data
    // when the point is on a tab. Answers whether it hit a tab.
    bool ClickAt(const wxPoint& point);

    // The bar's fixed height, from its font's metrics.
    int CalcFixedHeight() const;
    wxSize DoGetBestSize() const override;

    // Draws the strip into the context.
    void PaintTo(wxDC& dc, const wxSize& size) const;

private:
    struct Tab
    {
        wxString text;
        orlend::model::ITabInfo* data = nullptr;
        bool highlighted = false;
    };

    static wxString TextOf(const orlend::model::ITabInfo* info);
    bool IsTab(int index) const { return index >= 0 && index < GetTabCount(); }
    void HighlightCurrentOnly();
    void Changed();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);

    std::vector<Tab> m_tabs;
    int m_current = -1;
    int m_toolTipTab = -1;
    ClickHandler m_clickHandler;
};

class CPageTabs : public CTabBar, public orlend::IObserver
{
public:
    CPageTabs() = default;
    ~CPageTabs() override;

    // Creates the bar and starts observing "Page Notification".
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    void OnNotification(const char* name, void* data) override;

private:
    orlend::ObserverRegistration m_observers{this};
};
