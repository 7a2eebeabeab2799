/*
 * Draws a strip of tabs, finds the tab under the mouse and keeps the tab list matched to page
 * notifications. The list and the current index are the shared state: changes to them end in
 * Changed, which drops the tooltip and asks for a repaint. Painting and hit testing both take
 * their geometry from GetTabRect, so what is drawn is what can be clicked. A click does not select
 * by itself; it goes to the click handler, and the selection moves when a notification leads to
 * SelectTab. Tabs hold plain pointers to their infos and read labels and descriptions through
 * them, so an info must outlive its tab.
 */
#include "viewer/CPageTabs.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "lunatra/WxText.h"
#include "scenes/CTarvioPage.h"
#include "scenes/ITabInfo.h"
#include "scenes/PageNotification.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/thread.h>

namespace
{

// Room around a tab's text, and the gap before the first tab.
constexpr int kTabPadding = 8;
constexpr int kStripIndent = 2;
// The bar's vertical border, as a status bar window reports it, and the system border.
constexpr int kBarVerticalBorder = 2;

// wx answers -1 for a metric the platform lacks; used as it is, that would make CalcFixedHeight
// subtract 5 pixels instead of adding them.
int BorderHeight()
{
    const int metric = wxSystemSettings::GetMetric(wxSYS_BORDER_Y);
    return metric > 0 ? metric : 1;
}

} // namespace

// --- CTabBar

bool CTabBar::Create(wxWindow* parent, wxWindowID id)
{
    // The wxAutoBufferedPaintDC in OnPaint needs this style, which also stops a separate
    // background erase and its flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                          wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, "SceneTabs"))
    {
        return false;
    }
    Hide();
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &CTabBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTabBar::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CTabBar::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CTabBar::OnRightDown, this);
    // Handled without Skip, since an unhandled context menu event travels up to the parent, which
    // could open a menu of its own.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    SetMinSize(wxSize(-1, CalcFixedHeight()));
    return true;
}

wxString CTabBar::TextOf(const orlend::model::ITabInfo* info)
{
    return info != nullptr ? ToWxString(info->GetTabLabel()) : wxString();
}

void CTabBar::Changed()
{
    // Forgets which tab the tooltip was for, so the next mouse move over a tab reads its
    // description again.
    m_toolTipTab = -1;
    // Tabs can be changed before Create, when there is no window to repaint yet.
    if (GetHandle() == nullptr)
    {
        return;
    }
    if (!wxThread::IsMain())
    {
        // The window system is the interface thread's: the window is told there (a queued
        // call is safe from any thread and goes with the window).
        CallAfter(
            [this]
            {
                UnsetToolTip();
                Refresh(false);
            });
        return;
    }
    UnsetToolTip();
    Refresh(false);
}

void CTabBar::HighlightCurrentOnly()
{
    for (int i = 0; i < GetTabCount(); ++i)
    {
        m_tabs[static_cast<size_t>(i)].highlighted = i == m_current;
    }
}

void CTabBar::SelectTab(int index)
{
    m_current = IsTab(index) ? index : -1;
    HighlightCurrentOnly();
    Changed();
}

int CTabBar::InsertTab(orlend::model::ITabInfo* info, int position)
{
    if (info == nullptr)
    {
        return -1;
    }
    // With 3 tabs, positions 0 to 2 insert before that tab, while -1, 3 and 7 all give index 3.
    const int index = position >= 0 && position < GetTabCount() ? position : GetTabCount();
    m_tabs.insert(m_tabs.begin() + index, Tab{TextOf(info), info, false});
    SelectTab(index);
    return index;
}

int CTabBar::FindTab(const orlend::model::ITabInfo* info) const
{
    for (int i = 0; i < GetTabCount(); ++i)
    {
        if (m_tabs[static_cast<size_t>(i)].data == info)
        {
            return i;
        }
    }
    return -1;
}

bool CTabBar::DeleteTab(int index)
{
    // The -1 that FindTab gives for an unknown info ends here, so its answer can be passed in
    // unchecked.
    if (!IsTab(index))
    {
        return false;
    }
    m_tabs.erase(m_tabs.begin() + index);
    // Removing tab 1 while tab 3 is current keeps the same tab current at index 2. Removing the
    // current tab selects no neighbour; a new selection has to come from a later call.
    if (m_current == index)
    {
        m_current = -1;
    }
    else if (m_current > index)
    {
        --m_current;
    }
    Changed();
    return true;
}

void CTabBar::DeleteAllTabs()
{
    m_tabs.clear();
    m_current = -1;
    Changed();
}

int CTabBar::MoveTab(int from, int to)
{
    if (from < 0 || to < 0)
    {
        return -1;
    }
    if (from == to)
    {
        return from;
    }
    if (!IsTab(from) || m_tabs[static_cast<size_t>(from)].data == nullptr)
    {
        return -1;
    }
    orlend::model::ITabInfo* const data = m_tabs[static_cast<size_t>(from)].data;
    // Remembered by pointer, because the erase and insert below shift the indices and m_current
    // could then mean another tab.
    const orlend::model::ITabInfo* const selected = GetTabData(m_current);
    m_tabs.erase(m_tabs.begin() + from);
    // The target counts without the moved tab. Moving 0 to 2 in A B C first leaves B C; 2 is not
    // below that count, so A is appended and the order becomes B C A.
    const int index = to < GetTabCount() ? to : GetTabCount();
    m_tabs.insert(m_tabs.begin() + index, Tab{TextOf(data), data, false});
    // The selection stays with its tab wherever that went.
    m_current = selected != nullptr ? FindTab(selected) : -1;
    HighlightCurrentOnly();
    Changed();
    return index;
}

bool CTabBar::RefreshTabText(int index)
{
    if (!IsTab(index) || m_tabs[static_cast<size_t>(index)].data == nullptr)
    {
        return false;
    }
    Tab& tab = m_tabs[static_cast<size_t>(index)];
    tab.text = TextOf(tab.data);
    Changed();
    return true;
}

wxString CTabBar::GetTabText(int index) const
{
    return IsTab(index) ? m_tabs[static_cast<size_t>(index)].text : wxString();
}

orlend::model::ITabInfo* CTabBar::GetTabData(int index) const
{
    return IsTab(index) ? m_tabs[static_cast<size_t>(index)].data : nullptr;
}

bool CTabBar::IsTabHighlighted(int index) const
{
    return IsTab(index) && m_tabs[static_cast<size_t>(index)].highlighted;
}

wxString CTabBar::GetTabToolTip(int index) const
{
    const orlend::model::ITabInfo* info = GetTabData(index);
    return info != nullptr ? ToWxString(info->GetTabDescription()) : wxString();
}

wxRect CTabBar::GetTabRect(int index) const
{
    if (!IsTab(index))
    {
        return wxRect();
    }
    wxClientDC dc(const_cast<CTabBar*>(this));
    dc.SetFont(GetFont());
    // The client height can still be 0 before the bar is laid out; the fixed height is used then.
    const int height =
        GetClientSize().GetHeight() > 0 ? GetClientSize().GetHeight() : CalcFixedHeight();
    int x = kStripIndent;
    // Needs no end condition, as index is known to be a tab. With text widths 40 and 30, the first
    // tab starts at 2 and is 56 wide, and the second starts at 58 and is 46 wide.
    for (int i = 0;; ++i)
    {
        const int width =
            dc.GetTextExtent(m_tabs[static_cast<size_t>(i)].text).GetWidth() + 2 * kTabPadding;
        if (i == index)
        {
            return wxRect(x, 0, width, height);
        }
        x += width;
    }
}

int CTabBar::HitTest(const wxPoint& point) const
{
    for (int i = 0; i < GetTabCount(); ++i)
    {
        if (GetTabRect(i).Contains(point))
        {
            return i;
        }
    }
    return -1;
}

bool CTabBar::ClickAt(const wxPoint& point)
{
    const int index = HitTest(point);
    if (index < 0)
    {
        return false;
    }
    // A hit is reported to the caller even when no handler is set.
    if (m_clickHandler)
    {
        m_clickHandler(GetTabData(index));
    }
    return true;
}

int CTabBar::CalcFixedHeight() const
{
    wxClientDC dc(const_cast<CTabBar*>(this));
    dc.SetFont(GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxFontMetrics metrics = dc.GetFontMetrics();
    // For example, a font height of 16, internal leading of 3 and system border of 1 give 16 - 3 -
    // 1 + 4 + 5 = 21.
    return metrics.height - metrics.internalLeading - 1 + 2 * kBarVerticalBorder +
           5 * BorderHeight();
}

wxSize CTabBar::DoGetBestSize() const
{
    return wxSize(-1, CalcFixedHeight());
}

void CTabBar::PaintTo(wxDC& dc, const wxSize& size) const
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (int i = 0; i < GetTabCount(); ++i)
    {
        const Tab& tab = m_tabs[static_cast<size_t>(i)];
        const wxRect r = GetTabRect(i);
        const bool current = i == m_current;
        // The current tab hangs from the top edge in the window colour; a highlighted tab
        // is filled with the selection colour.
        dc.SetBrush(wxBrush(tab.highlighted ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)
                            : current       ? window
                                            : face));
        dc.SetPen(wxPen(shadow, 1));
        // Shifted up by one so that the top outline falls outside the window and the tab looks
        // open there. In a bar 21 high the box spans y -1 to 18, which leaves two rows of the face
        // colour below it.
        dc.DrawRectangle(r.GetLeft(), r.GetTop() - 1, r.GetWidth(), r.GetHeight() - 1);
        dc.SetTextForeground(tab.highlighted
                                 ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        dc.DrawLabel(tab.text, r, wxALIGN_CENTER);
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void CTabBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc, GetClientSize());
}

void CTabBar::OnLeftDown(wxMouseEvent& event)
{
    ClickAt(event.GetPosition());
    event.Skip();
}

void CTabBar::OnMotion(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    // The tooltip is touched only when the mouse crosses to another tab or off the tabs; setting
    // it at each move could keep it from appearing.
    if (index != m_toolTipTab)
    {
        m_toolTipTab = index;
        const wxString tip = GetTabToolTip(index);
        if (tip.empty())
        {
            UnsetToolTip();
        }
        else
        {
            SetToolTip(tip);
        }
    }
    event.Skip();
}

void CTabBar::OnRightDown(wxMouseEvent&)
{
    // A right click on the bar opens no menu.
}

// --- CPageTabs

CPageTabs::~CPageTabs()
{
    // Observing ends first, while the tab list still exists for a notification to work on.
    m_observers.Stop();
}

bool CPageTabs::Create(wxWindow* parent, wxWindowID id)
{
    if (!CTabBar::Create(parent, id))
    {
        return false;
    }
    m_observers.Start({orlend::notifications::kPageNotification});
    return true;
}

void CPageTabs::OnNotification(const char*, void* data)
{
    if (data == nullptr)
    {
        return;
    }
    const auto& record = *static_cast<const orlend::model::PageNotificationData*>(data);
    orlend::model::CTarvioPage* page = record.page;
    // The conversion may change the address, so tabs are stored and searched by the ITabInfo
    // pointer. A null page stays null and matches no tab, as InsertTab refuses null infos.
    orlend::model::ITabInfo* info = page;
    switch (record.code)
    {
    case orlend::model::kPageAdded:
        if (page == nullptr)
        {
            SelectTab(-1);
        }
        else
        {
            SelectTab(InsertTab(info, page->GetIndex()));
        }
        break;
    case orlend::model::kPageRemoved:
        DeleteTab(FindTab(info));
        break;
    case orlend::model::kPageMoved:
        if (page != nullptr)
        {
            // FindTab gives the tab's old place and the page its new one, so the page's index must
            // already be updated when this notification is sent.
            MoveTab(FindTab(info), page->GetIndex());
        }
        break;
    case orlend::model::kPageSelected:
        SelectTab(page != nullptr ? FindTab(info) : -1);
        break;
    case 4:
        RefreshTabText(FindTab(info));
        break;
    case orlend::model::kPagesCleared:
        SelectTab(-1);
        DeleteAllTabs();
        break;
    default:
        break;
    }
}
