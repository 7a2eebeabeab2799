/*
 * Runs the dockable trays that hold the viewer's panels, in two layers. The inner dialog keeps the
 * panels in a singly linked list, and its Arrange stacks them from top to bottom after deciding
 * whether a scroll bar is needed. The tray around it owns that dialog and ties it to a wxAUI pane,
 * a tab group or an auto-hide slide. News of layout changes goes up through the observer, which
 * makes the tray recompute its minimum size. Timers drive the delayed resize, the slide and the
 * check for a pointer that has left; CreateTrayWindow must run first, because it sets their owner
 * and binds the handlers.
 */
#include "viewer/CDockingTray.h"

#include "foundation/IPreferences.h"
#include "foundation/LocalizedString.h"
#include "foundation/PreferencesRegistry.h"
#include "lunatra/WxText.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/DockingTrayAutoHide.h"
#include "viewer/DockingTrayDragDrop.h"
#include "viewer/DockingTrayTabs.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace
{

// The steps of a slide, and the timer that runs them.
constexpr int kSlideStepMs = 15;
constexpr int kStepTimerId = 10691;
// How often a slid-out tray looks whether the pointer has left it.
constexpr int kLeaveCheckMs = 400;
constexpr int kLeaveTimerId = 10692;

wxColour SystemColour(int index)
{
    // The colour value holds red in its lowest byte, then green, then blue: 0x00F0C8A0 gives red
    // 0xA0, green 0xC8 and blue 0xF0.
    const DWORD colour = GetDisplayHook().GetSystemColor(index);
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

int ScrollBarWidth()
{
    const int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    // The metric is negative on a platform that does not know it; 16 then stands in, so the widths
    // computed from it stay positive.
    return width > 0 ? width : 16;
}

// The rectangle the arrangement compares: a window's place in content coordinates.
bool Differs(const wxRect& a, const wxRect& b)
{
    // Comparing the left and right edges covers the width as well.
    return a.x != b.x || a.GetRight() != b.GetRight() || a.y != b.y || a.height != b.height;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CDockingTrayDialog

CDockingTrayDialog::~CDockingTrayDialog() = default;

bool CDockingTrayDialog::Create(wxWindow* parent)
{
    if (!wxPanel::Create(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(),
                         wxTAB_TRAVERSAL | wxNO_BORDER | wxCLIP_CHILDREN))
    {
        return false;
    }
    SetBackgroundColour(SystemColour(COLOR_BTNHIGHLIGHT));
    m_hint = new wxStaticText(this, kHintId, Localized("Add dialogs from the Window menu"),
                              wxPoint(10, 10), wxDefaultSize);
    m_scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxSize(ScrollBarWidth(), 50),
                                  wxSB_VERTICAL);
    // The bar starts hidden; Arrange shows it once the panels are taller than the window.
    m_scrollBar->Hide();
    Bind(wxEVT_SIZE, &CDockingTrayDialog::OnSizeEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CDockingTrayDialog::OnCharHook, this);
    m_scrollBar->Bind(wxEVT_SCROLL_TOP, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_BOTTOM, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_LINEUP, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CDockingTrayDialog::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_CHANGED, &CDockingTrayDialog::OnScrollEvent, this);
    // Arranging the empty list brings up the hint. No observer is set yet at this point, so nobody
    // is notified.
    Arrange();
    return true;
}

// Adds the entry at the end of the list, or moves it there if it is already in it. An entry linked
// in another tray has to be removed there first: Unlink searches only this list, and linking
// overwrites the entry's next pointer.
bool CDockingTrayDialog::AppendEntry(TrayPanelEntry* entry)
{
    if (entry == nullptr)
    {
        return false;
    }
    Unlink(entry);
    entry->Reparent(this, this);
    LinkAfter(entry, nullptr);
    Arrange();
    return true;
}

// Places the entry by a point in client coordinates: above the middle of the entry found there it
// goes before it, otherwise after it, and a point on no entry puts it at the end. A null entry
// counts as done and gives true.
bool CDockingTrayDialog::InsertEntryAt(TrayPanelEntry* entry, const wxPoint& point)
{
    if (entry == nullptr)
    {
        return true;
    }
    // Unlinking comes before the search, so the entry can never be found as its own target.
    Unlink(entry);
    TrayPanelEntry* target = EntryAt(point);
    if (target != nullptr)
    {
        if (point.y < MiddleOf(target))
        {
            LinkBefore(entry, target);
        }
        else
        {
            LinkAfter(entry, target);
        }
    }
    else
    {
        LinkAfter(entry, nullptr);
    }
    entry->Reparent(this, this);
    Arrange();
    return true;
}

// Reorders the list while a header is dragged. The result is false only for an unknown header or a
// point outside the client area; true does not mean that anything moved.
bool CDockingTrayDialog::MoveEntryTo(int headerId, const wxPoint& point)
{
    TrayPanelEntry* dragged = FindEntryByHeaderId(headerId);
    if (dragged == nullptr || !wxRect(wxPoint(0, 0), GetClientSize()).Contains(point))
    {
        return false;
    }
    TrayPanelEntry* target = EntryAt(point);
    if (target == dragged)
    {
        return true;
    }
    const int offset = m_scrollBarShown ? m_scrollPos : 0;
    bool changed = false;
    // The pointer has to pass the target's middle before the order changes, which keeps two
    // entries from swapping back and forth. Say a collapsed 20-pixel entry is dragged over one
    // with a 20-pixel header and 80 pixels of content, whose middle is at 81. At 85 the dragged
    // entry goes below it; the target moves up, its middle is now 60, and as 85 is not above that,
    // the order holds.
    if (point.y < dragged->headerRect.y - offset)
    {
        if (target != nullptr && point.y < MiddleOf(target) && dragged->next != target)
        {
            Unlink(dragged);
            LinkBefore(dragged, target);
            changed = true;
        }
    }
    else if (dragged->next != nullptr)
    {
        if (target != nullptr)
        {
            if (point.y > MiddleOf(target))
            {
                Unlink(dragged);
                LinkAfter(dragged, target);
                changed = true;
            }
        }
        else
        {
            // The point lies on no entry, below the list or in the gap between two. The last entry
            // then decides; it exists, since the dragged entry has a successor.
            TrayPanelEntry* last = m_first;
            while (last->next != nullptr)
            {
                last = last->next;
            }
            if (point.y > MiddleOf(last))
            {
                Unlink(dragged);
                LinkAfter(dragged, nullptr);
                changed = true;
            }
        }
    }
    if (changed)
    {
        Arrange();
    }
    return true;
}

// Only takes the entry out of the list, and only if it is in it. The callers detach its windows
// and arrange the rest afterwards.
bool CDockingTrayDialog::RemoveEntry(TrayPanelEntry* entry)
{
    for (TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        if (e == entry)
        {
            Unlink(entry);
            return true;
        }
    }
    return false;
}

void CDockingTrayDialog::EnsurePanelVisible(int panelId)
{
    TrayPanelEntry* entry = m_first;
    while (entry != nullptr && entry->panelId != panelId)
    {
        entry = entry->next;
    }
    if (entry == nullptr)
    {
        return;
    }
    // A collapsed panel is opened and arranged first, because the rectangles read below are set by
    // Arrange.
    if (entry->collapsed)
    {
        entry->SetCollapsed(false);
        Arrange();
    }
    if (!m_scrollBarShown)
    {
        return;
    }
    const int offset = m_scrollPos;
    const int clientTop = 0;
    const int clientBottom = GetClientSize().y;
    // The distance to scroll: negative or zero brings a header at or above the top edge to the
    // top, positive brings a panel's lower end into view. With the position at 50, a client height
    // of 400 and a panel ending at 520, the end shows at 470, so the distance is 70 and the new
    // position 120.
    int d = 0;
    if (entry->headerRect.y - offset > clientTop)
    {
        const int panelBottom = entry->contentRect.GetBottom() + 1 - offset;
        if (panelBottom > clientBottom)
        {
            d = panelBottom - clientBottom;
        }
    }
    else
    {
        d = entry->headerRect.y - offset - clientTop;
    }
    if (d != 0)
    {
        (void)ScrollTo(m_scrollPos + d);
        Arrange();
    }
}

TrayPanelEntry* CDockingTrayDialog::FindEntryByHeaderId(int id) const
{
    for (TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        if (e->HasHeaderId(id))
        {
            return e;
        }
    }
    return nullptr;
}

// Finds the entry under a client point. The stored rectangles ignore scrolling, so the scroll
// position is added to the point first. The gap between two entries belongs to neither and gives
// null.
TrayPanelEntry* CDockingTrayDialog::EntryAt(const wxPoint& point) const
{
    const int offset = m_scrollBarShown ? m_scrollPos : 0;
    const wxPoint content(point.x, point.y + offset);
    for (TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        if (e->headerRect.Contains(content))
        {
            return e;
        }
        if (!e->collapsed && e->content != nullptr && e->contentRect.Contains(content))
        {
            return e;
        }
    }
    return nullptr;
}

wxSize CDockingTrayDialog::GetMinimumSize() const
{
    int widest = 0;
    for (const TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        widest = std::max(widest, e->GetWidth());
    }
    // Room for the scroll bar is always included, so the minimum width does not change when the
    // bar comes and goes. The height is one and a half menu font heights, rounded: a font height
    // of 15 gives 22.5, hence 23.
    const int h = CPanelHeader::GetMenuFontHeight();
    return wxSize(std::max(200, widest) + ScrollBarWidth(),
                  static_cast<int>(std::floor(1.5 * h + 0.5)));
}

wxSize CDockingTrayDialog::GetIdealSize() const
{
    int widest = 0;
    int height = 0;
    for (const TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        widest = std::max(widest, e->GetWidth());
        height += e->Height() + 3;
    }
    return wxSize(widest + ScrollBarWidth(), height);
}

// Passes the tray's visibility on to the content windows. Collapsed panels are left out, so
// showing the tray does not open them.
void CDockingTrayDialog::ShowPanels(bool shown)
{
    for (TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        if (!e->collapsed && e->content != nullptr && e->content->GetHandle() != nullptr)
        {
            e->content->Show(shown);
        }
    }
}

// Takes screen coordinates and returns the window inside the panel that should receive the wheel.
// Null means that no open panel lies there, and GetWheelTarget then falls back to the tray.
wxWindow* CDockingTrayDialog::GetWheelTargetAt(int x, int y, bool forward) const
{
    const TrayPanelEntry* entry = EntryAt(ScreenToClient(wxPoint(x, y)));
    if (entry == nullptr || entry->collapsed || entry->content == nullptr)
    {
        return nullptr;
    }
    return entry->content->GetInputWindowAt(x, y, forward);
}

int CDockingTrayDialog::GetContentWidth() const
{
    const int width = GetClientSize().x;
    return (m_scrollBar != nullptr && m_scrollBar->IsShown()) ? width - m_scrollBar->GetSize().x
                                                              : width;
}

// Stacks all panels from top to bottom and is the one place that sets their stored rectangles.
// These are in content coordinates, as if nothing were scrolled; the windows themselves are placed
// higher by the scroll position. Anything that changes the list, a panel's height or the client
// size has to end here.
void CDockingTrayDialog::Arrange()
{
    // Sizing the windows below can send events that lead back here. The second flag turns such
    // nested calls away, while the first lets callers make several changes and arrange once.
    if (m_arrangeSuspended || m_arranging)
    {
        return;
    }
    m_arranging = true;
    if (m_hint != nullptr)
    {
        m_hint->Show(m_first == nullptr);
    }
    const int ideal = GetIdealSize().y;
    const wxSize client = GetClientSize();
    const bool needed = client.y < ideal;
    // The bar is shown or hidden before GetContentWidth is asked, since that subtracts the bar's
    // width only while it is visible.
    if (m_scrollBar != nullptr && needed != m_scrollBar->IsShown())
    {
        m_scrollBar->Show(needed);
    }
    if (needed)
    {
        // With a client height of 400 and an ideal height of 900 the range is 1 to 500, and a
        // position of 620 left from a longer list becomes 500.
        m_scrollMin = 1;
        m_scrollMax = ideal - client.y;
        m_scrollPos = std::clamp(m_scrollPos, m_scrollMin, m_scrollMax);
    }
    else
    {
        m_scrollMin = 0;
        m_scrollMax = 0;
        m_scrollPos = 0;
    }
    UpdateScrollBar();
    const int offset = needed ? m_scrollPos : 0;
    const int width = std::max(GetContentWidth(), 0);
    int top = 0;
    for (TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        if (e->header != nullptr && e->header->HasWindow())
        {
            const wxRect rect(0, top, width, e->header->GetSize().y);
            const wxRect placed(e->header->GetRect());
            // Only a window whose place really changes is repainted and moved, which avoids
            // needless painting when Arrange runs often.
            if (Differs(placed, wxRect(rect.x, rect.y - offset, rect.width, rect.height)))
            {
                e->header->Refresh();
                e->header->SetSize(rect.x, rect.y - offset, rect.width, rect.height);
            }
            e->headerRect = rect;
            top = rect.GetBottom() + 1;
        }
        // A collapsed panel takes no height beyond its header, and its stored content rectangle
        // keeps the old value. Readers therefore check the collapsed flag before using it.
        if (!e->collapsed && e->content != nullptr && e->content->GetHandle() != nullptr)
        {
            const wxRect rect(0, top, width, e->content->GetSize().y);
            const wxRect placed(e->content->GetRect());
            if (Differs(placed, wxRect(rect.x, rect.y - offset, rect.width, rect.height)))
            {
                e->content->Redraw();
                e->content->SetSize(rect.x, rect.y - offset, rect.width, rect.height);
            }
            e->contentRect = rect;
            top = rect.GetBottom() + 1;
        }
        top += 1;
    }
    // The observer hears only of a change in the bar's visibility. The tray answers by calling
    // Arrange again; as m_arranging is still set, that call returns at once instead of recursing.
    if (needed != m_scrollBarShown)
    {
        m_scrollBarShown = needed;
        if (m_observer != nullptr)
        {
            m_observer->OnTrayContentChanged();
        }
    }
    m_arranging = false;
}

// Empties the list before detaching, so no entry is still linked while its windows go. The
// successor is read first because each entry's next pointer is cleared.
void CDockingTrayDialog::DetachAll()
{
    TrayPanelEntry* e = m_first;
    m_first = nullptr;
    while (e != nullptr)
    {
        TrayPanelEntry* next = e->next;
        e->next = nullptr;
        e->Detach();
        e = next;
    }
}

// Keeps the bar at the right edge over the full height and turns the position range into the bar's
// own, which starts at zero.
void CDockingTrayDialog::UpdateScrollBar()
{
    if (m_scrollBar == nullptr)
    {
        return;
    }
    const wxSize client = GetClientSize();
    const int width = m_scrollBar->GetSize().x;
    m_scrollBar->SetSize(client.x - width, 0, width, std::max(client.y, 1));
    if (m_scrollBar->IsShown())
    {
        // The bar's positions run from the range's minimum, one page per client height.
        const int page = std::max(client.y, 1);
        // For a range of 1 to 500, a page of 400 and position 51, the thumb is at 50 of a total of
        // 899. The farthest thumb place is 899 - 400 = 499, which OnScrollEvent turns back into
        // 500 by adding the minimum.
        m_scrollBar->SetScrollbar(m_scrollPos - m_scrollMin, page, m_scrollMax - m_scrollMin + page,
                                  page);
    }
}

// Moves to a position, limited to the range, and says whether it changed. Sizes and stored
// rectangles stay as they are, so moving the windows is enough and no new arrangement is needed.
bool CDockingTrayDialog::ScrollTo(int position)
{
    const int clamped = std::clamp(position, m_scrollMin, m_scrollMax);
    if (clamped == m_scrollPos)
    {
        return false;
    }
    m_scrollPos = clamped;
    UpdateScrollBar();
    // Every window moves to its place at the new position.
    const int offset = m_scrollBarShown ? m_scrollPos : 0;
    for (TrayPanelEntry* e = m_first; e != nullptr; e = e->next)
    {
        if (e->header != nullptr && e->header->HasWindow())
        {
            e->header->Move(e->headerRect.x, e->headerRect.y - offset);
        }
        if (!e->collapsed && e->content != nullptr && e->content->GetHandle() != nullptr)
        {
            e->content->Move(e->contentRect.x, e->contentRect.y - offset);
        }
    }
    Refresh();
    return true;
}

// Turns a scroll action into a target position. Line and page steps are relative, the thumb
// position is already absolute, and the end of scrolling only repaints.
void CDockingTrayDialog::OnVScroll(ScrollCode code, int thumbPosition)
{
    int position = m_scrollPos;
    switch (code)
    {
    case kLineUp:
        position -= kLineStep;
        break;
    case kLineDown:
        position += kLineStep;
        break;
    case kPageUp:
        position -= kPageStep;
        break;
    case kPageDown:
        position += kPageStep;
        break;
    case kThumbPosition:
    case kThumbTrack:
        position = thumbPosition;
        break;
    case kTop:
        position = m_scrollMin;
        break;
    case kBottom:
        position = m_scrollMax;
        break;
    case kEndScroll:
        Refresh();
        Update();
        return;
    }
    if (ScrollTo(std::clamp(position, m_scrollMin, m_scrollMax)))
    {
        // Painting at once makes the panels follow a dragged thumb instead of waiting for the next
        // idle moment.
        Update();
    }
}

bool CDockingTrayDialog::IsHintShown() const
{
    return m_hint != nullptr && m_hint->IsShown();
}

// Takes the panel out of the tray for good, not merely out of sight. The observer is told last,
// when the list no longer holds the entry, so the minimum size is computed from the remaining
// panels.
void CDockingTrayDialog::OnPanelHide(int headerId)
{
    TrayPanelEntry* entry = FindEntryByHeaderId(headerId);
    if (entry == nullptr)
    {
        return;
    }
    (void)RemoveEntry(entry);
    entry->Detach();
    Arrange();
    if (m_observer != nullptr)
    {
        m_observer->OnTrayContentChanged();
    }
}

void CDockingTrayDialog::OnPanelToggle(int headerId)
{
    if (TrayPanelEntry* entry = FindEntryByHeaderId(headerId))
    {
        entry->SetCollapsed(!entry->collapsed);
        Arrange();
    }
}

void CDockingTrayDialog::OnPanelResized()
{
    // Arrange reads each content window's current height, so a panel that has changed its own
    // height needs only a new arrangement.
    Arrange();
}

void CDockingTrayDialog::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    Arrange();
    Refresh(true);
}

void CDockingTrayDialog::OnScrollEvent(wxScrollEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int thumb = event.GetPosition() + m_scrollMin;
    // The wxWidgets event types are run-time values, not constants, so a switch could not be used
    // here.
    if (type == wxEVT_SCROLL_LINEUP)
        OnVScroll(kLineUp, thumb);
    else if (type == wxEVT_SCROLL_LINEDOWN)
        OnVScroll(kLineDown, thumb);
    else if (type == wxEVT_SCROLL_PAGEUP)
        OnVScroll(kPageUp, thumb);
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        OnVScroll(kPageDown, thumb);
    else if (type == wxEVT_SCROLL_TOP)
        OnVScroll(kTop, thumb);
    else if (type == wxEVT_SCROLL_BOTTOM)
        OnVScroll(kBottom, thumb);
    else if (type == wxEVT_SCROLL_THUMBTRACK)
        OnVScroll(kThumbTrack, thumb);
    else if (type == wxEVT_SCROLL_THUMBRELEASE)
        OnVScroll(kThumbPosition, thumb);
    else if (type == wxEVT_SCROLL_CHANGED)
        OnVScroll(kEndScroll, thumb);
}

void CDockingTrayDialog::OnCharHook(wxKeyEvent& event)
{
    // Keys that reach the tray itself go to the view first.
    if (OfferPanelKeyToView(event))
    {
        return;
    }
    event.Skip();
}

// The middle in client coordinates, used to decide between before and after. For an open panel it
// is the middle of the content alone, so any point on its header counts as above the middle.
int CDockingTrayDialog::MiddleOf(const TrayPanelEntry* entry) const
{
    const wxRect& rect =
        (entry->collapsed || entry->content == nullptr) ? entry->headerRect : entry->contentRect;
    const int offset = m_scrollBarShown ? m_scrollPos : 0;
    return rect.y + rect.height / 2 - offset;
}

// Walks along the links rather than the entries, so the first entry needs no special case. An
// entry that is not in the list is left untouched, which lets callers unlink without checking
// first.
void CDockingTrayDialog::Unlink(TrayPanelEntry* entry)
{
    TrayPanelEntry** link = &m_first;
    while (*link != nullptr)
    {
        if (*link == entry)
        {
            *link = entry->next;
            entry->next = nullptr;
            return;
        }
        link = &(*link)->next;
    }
}

// Links the entry in front of another. If that one is null or not in the list, the walk runs to
// the end and the entry becomes the last. The entry must be unlinked beforehand, because its next
// pointer is overwritten.
void CDockingTrayDialog::LinkBefore(TrayPanelEntry* entry, TrayPanelEntry* before)
{
    TrayPanelEntry** link = &m_first;
    while (*link != nullptr && *link != before)
    {
        link = &(*link)->next;
    }
    entry->next = *link;
    *link = entry;
}

void CDockingTrayDialog::LinkAfter(TrayPanelEntry* entry, TrayPanelEntry* after)
{
    if (after == nullptr)
    {
        // At the end.
        LinkBefore(entry, nullptr);
        return;
    }
    entry->next = after->next;
    after->next = entry;
}

// ---------------------------------------------------------------------------------------
// CDockingTray

CDockingTray::CDockingTray(CDockingTrayManager* manager) : m_manager(manager) {}

CDockingTray::~CDockingTray()
{
    m_resizeTimer.Stop();
    m_slideTimer.Stop();
    m_stepTimer.Stop();
    m_leaveTimer.Stop();
    // A tray destroyed in the middle of a slide would otherwise leave the view's drawing
    // suspended.
    if (m_autoHide && IsShown())
    {
        SuspendView(false);
    }
    // The dialog is a member: it goes before the base destroys the remaining children.
    m_dialog.DetachAll();
}

wxString CDockingTray::PaneName(int id)
{
    return wxString::Format("DockingTray%d", id);
}

// Makes the tray's window inside the main frame, then the dialog, timers, handlers and drop
// target. It fails without a frame or when a window cannot be made. The frame may have no wxAUI
// manager; the methods that need one test for that.
bool CDockingTray::CreateTrayWindow(const wxString& name, int id, wxFrame* mainFrame)
{
    if (mainFrame == nullptr)
    {
        return false;
    }
    m_frame = mainFrame;
    m_aui = wxAuiManager::GetManager(mainFrame);
    if (!wxPanel::Create(mainFrame, id, wxDefaultPosition, wxSize(kDefaultWidth, kDefaultHeight),
                         wxTAB_TRAVERSAL | wxNO_BORDER | wxCLIP_CHILDREN))
    {
        return false;
    }
    SetLabel(name);
    if (!m_dialog.Create(this))
    {
        return false;
    }
    m_dialog.SetObserver(this);
    m_dialog.Show();
    // The resize timer carries the tray's own id, which is why OnTimer treats every id it does not
    // recognise as a resize.
    m_resizeTimer.SetOwner(this, id);
    m_slideTimer.SetOwner(this, kSlideTimerId);
    m_stepTimer.SetOwner(this, kStepTimerId);
    m_leaveTimer.SetOwner(this, kLeaveTimerId);
    Bind(wxEVT_SIZE, &CDockingTray::OnSizeEvent, this);
    Bind(wxEVT_TIMER, &CDockingTray::OnTimer, this);
    Bind(wxEVT_SHOW, &CDockingTray::OnShowEvent, this);
    Bind(wxEVT_CONTEXT_MENU, &CDockingTray::OnContextMenu, this);
    m_dialog.Bind(wxEVT_MOUSEWHEEL, &CDockingTray::OnWheel, this);
    Bind(wxEVT_MOUSEWHEEL, &CDockingTray::OnWheel, this);
    // The window owns its drop target.
    m_dropTarget = new CDockingTrayDropTarget(this, m_manager);
    SetDropTarget(m_dropTarget);
    return true;
}

void CDockingTray::OnTrayContentChanged()
{
    RecalcTraySize();
}

// Each call restarts the timer and replaces the size, so a burst of size events while an edge is
// dragged ends in one resize to the last size.
void CDockingTray::ScheduleDialogResize(int width, int height)
{
    m_resizeTimer.Stop();
    m_pendingWidth = width;
    m_pendingHeight = height;
    m_resizeTimer.StartOnce(kTimerDelayMs);
}

void CDockingTray::ApplyPendingResize()
{
    m_resizeTimer.Stop();
    m_dialog.SetSize(DialogRect(wxSize(m_pendingWidth, m_pendingHeight)));
}

// The dialog's place below the caption, if one is shown: a client area of 300 by 500 with a
// caption 20 high gives 300 by 480 starting at 20.
wxRect CDockingTray::DialogRect(const wxSize& client) const
{
    const int top = (m_caption != nullptr && m_caption->IsShown()) ? m_caption->GetSize().y : 0;
    return wxRect(0, top, client.x, std::max(client.y - top, 0));
}

void CDockingTray::SetDockPlace(const DockPlace& place)
{
    m_dockPlace = place;
    m_hasDockPlace = true;
}

// Switches between a docked pane and a tray that slides out from an edge. All timers are stopped
// and the step is reset first, so no slide or leave check from the old mode runs on in the new
// one.
void CDockingTray::SetAutoHide(bool autoHide)
{
    if (autoHide == m_autoHide || m_aui == nullptr)
    {
        return;
    }
    m_slideTimer.Stop();
    m_stepTimer.Stop();
    m_leaveTimer.Stop();
    m_slideStep = 0;
    if (autoHide)
    {
        const wxAuiPaneInfo& pane = m_aui->GetPane(this);
        // Only a tray that is itself a docked pane can be hidden this way. A floating one has no
        // edge to slide from and stays as it is.
        if (!pane.IsOk() || pane.IsFloating())
        {
            return;
        }
        // The size is taken while the tray is still docked; SlideRect later uses it as the full
        // extent of the slide.
        m_dockedWidth = std::max(GetSize().x, m_dialog.GetMinimumSize().x);
        m_dockedHeight = std::max(GetSize().y, m_dialog.GetMinimumSize().y);
        // The tab goes on the edge the tray was docked on, and docking again puts it back.
        DockPlace place;
        // The place is copied now because DetachPane below removes the record that pane refers to.
        place.side = pane.dock_direction;
        place.layer = pane.dock_layer;
        place.row = pane.dock_row;
        place.position = pane.dock_pos;
        // The four edges are numbered in a row from top to left; any other direction, such as the
        // centre, falls back to the right edge.
        if (place.side < wxAUI_DOCK_TOP || place.side > wxAUI_DOCK_LEFT)
        {
            place.side = wxAUI_DOCK_RIGHT;
        }
        SetDockPlace(place);
        // The flag is set before the pane is detached and the window hidden, so handlers run by
        // these steps already see an auto-hide tray and leave the pane settings alone.
        m_autoHide = true;
        (void)m_aui->DetachPane(this);
        Hide();
        if (m_caption == nullptr)
        {
            m_caption = new CTrayAutoHideCaption();
            if (!m_caption->Create(this))
            {
                m_caption = nullptr;
            }
        }
        if (m_caption != nullptr)
        {
            m_caption->Show();
        }
        MakeNative();
        m_aui->Update();
        return;
    }
    m_autoHide = false;
    if (m_caption != nullptr)
    {
        m_caption->Hide();
    }
    Hide();
    // The flag is already cleared, so the show handler no longer resumes the view when the tray
    // hides; it has to be done here.
    SuspendView(false);
    m_pendingPanel = kNoPendingPanel;
    if (m_manager != nullptr)
    {
        m_manager->DockTray(this, m_frame);
    }
    const wxSize client = GetClientSize();
    m_dialog.SetSize(DialogRect(client));
}

void CDockingTray::MakeNative()
{
    // The view draws into a native child window, which lies over every non-native sibling
    // whatever their order; a slid-out tray must be one too to be seen over it.
    GtkWidget* widget = GetHandle();
    if (widget == nullptr)
    {
        return;
    }
    // A widget gets its GDK window only when it is realized, and a tray that is still hidden may
    // not have been.
    gtk_widget_realize(widget);
    if (GdkWindow* window = gtk_widget_get_window(widget))
    {
        (void)gdk_window_ensure_native(window);
    }
}

// The area the tray may slide over, in the frame's client coordinates: the rectangle of the view
// in the centre if there is one.
wxRect CDockingTray::SlideArea() const
{
    const wxRect client(wxPoint(0, 0),
                        m_frame != nullptr ? m_frame->GetClientSize() : wxSize(0, 0));
    if (m_aui == nullptr)
    {
        return client;
    }
    wxAuiPaneInfoArray& panes = m_aui->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        const wxAuiPaneInfo& pane = panes[i];
        // A window's rectangle is relative to its parent, so only a direct child of the frame
        // gives usable coordinates.
        if (pane.dock_direction == wxAUI_DOCK_CENTER && pane.window != nullptr && pane.IsShown() &&
            pane.window->GetParent() == m_frame)
        {
            const wxRect view = pane.window->GetRect();
            if (!view.IsEmpty())
            {
                return view;
            }
        }
    }
    // Without a view: the client area beside the strip.
    wxRect area = client;
    const wxAuiPaneInfo& strip = m_aui->GetPane(CTrayAutoHideStrip::PaneName(m_dockPlace.side));
    if (strip.IsOk() && strip.window != nullptr && strip.IsShown())
    {
        const wxRect rect = strip.window->GetRect();
        switch (m_dockPlace.side)
        {
        case wxAUI_DOCK_LEFT:
            area.SetLeft(rect.GetRight() + 1);
            break;
        case wxAUI_DOCK_TOP:
            area.SetTop(rect.GetBottom() + 1);
            break;
        case wxAUI_DOCK_BOTTOM:
            area.SetBottom(rect.GetTop() - 1);
            break;
        default:
            area.SetRight(rect.GetLeft() - 1);
            break;
        }
    }
    return area;
}

// The tray's rectangle at one step of the slide. It grows out of the docking edge, and its full
// extent is the docked size, cut to the area if that is smaller.
wxRect CDockingTray::SlideRect(int step) const
{
    const wxRect area = SlideArea();
    const int clamped = std::clamp(step, 0, kSlideSteps);
    const bool across = m_dockPlace.side == wxAUI_DOCK_TOP || m_dockPlace.side == wxAUI_DOCK_BOTTOM;
    const int full = across ? std::min(m_dockedHeight, std::max(area.height, 0))
                            : std::min(m_dockedWidth, std::max(area.width, 0));
    // Multiplying before dividing keeps the fractions small and makes the last step give exactly
    // the full extent. A full width of 300 is 150 halfway through.
    const int extent = full * clamped / kSlideSteps;
    switch (m_dockPlace.side)
    {
    case wxAUI_DOCK_LEFT:
        return wxRect(area.x, area.y, extent, area.height);
    case wxAUI_DOCK_TOP:
        return wxRect(area.x, area.y, area.width, extent);
    case wxAUI_DOCK_BOTTOM:
        return wxRect(area.x, area.GetBottom() + 1 - extent, area.width, extent);
    default:
        // The right edge stays fixed and the left one moves: in an area 1000 wide starting at 0,
        // an extent of 150 begins at 850.
        return wxRect(area.GetRight() + 1 - extent, area.y, extent, area.height);
    }
}

// Starts the slide when the tray is in. While a slide is running a call only moves it one step on,
// and with the tray fully out it does nothing.
void CDockingTray::SlideOut()
{
    if (!m_autoHide)
    {
        return;
    }
    m_slideTimer.Stop();
    if (m_slideStep == 0)
    {
        // The dialog keeps the full width while the tray's window grows over it.
        const wxRect full = SlideRect(kSlideSteps);
        m_dialog.SetSize(DialogRect(full.GetSize()));
        SuspendView(true);
        // Step 0 would give a rectangle without extent, so the tray first appears at step 1. The
        // view is suspended before that and resumed by EndSlide, or by SlideIn if the slide is
        // broken off.
        m_slideStep = 1;
        SetSize(SlideRect(m_slideStep));
        Show();
        Raise();
        m_stepTimer.Start(kSlideStepMs);
        return;
    }
    AdvanceSlide();
}

// One tick of the step timer. The checks ignore a tick that arrives after the tray was hidden or
// the slide has finished.
void CDockingTray::AdvanceSlide()
{
    if (!m_autoHide || m_slideStep == 0 || m_slideStep >= kSlideSteps)
    {
        return;
    }
    ++m_slideStep;
    SetSize(SlideRect(m_slideStep));
    Raise();
    if (m_slideStep >= kSlideSteps)
    {
        EndSlide();
    }
}

// Ends a slide in a fixed order: the dialog takes its final size and the panels are arranged
// before the view draws again, and only then does the repeating leave check start.
void CDockingTray::EndSlide()
{
    m_stepTimer.Stop();
    m_dialog.SetSize(DialogRect(GetClientSize()));
    m_dialog.Arrange();
    SuspendView(false);
    m_leaveTimer.Start(kLeaveCheckMs);
    if (m_pendingPanel != kNoPendingPanel)
    {
        wxPoint centre;
        // The pointer is moved onto the panel that was asked for. Left elsewhere, with the focus
        // also outside, it would make the next leave check slide the tray in again.
        if (GetPanelCentre(m_pendingPanel, centre))
        {
            WarpPointerTo(centre);
        }
        m_pendingPanel = kNoPendingPanel;
    }
}

// Passes on only real changes. Several paths resume the view as a precaution, and this test keeps
// the calls to SuspendViewDrawing in matching pairs.
void CDockingTray::SuspendView(bool suspended)
{
    if (suspended == m_viewSuspended)
    {
        return;
    }
    m_viewSuspended = suspended;
    SuspendViewDrawing(m_frame, suspended);
}

// Slides the tray in once nothing holds it out, and returns true only then. The pointer over the
// tray or the keyboard focus inside it keeps it out.
bool CDockingTray::CheckLeave(const wxPoint& pointer, const wxWindow* focus)
{
    if (!IsSlidOut() || IsSliding())
    {
        m_leaveTimer.Stop();
        return false;
    }
    if (GetScreenRect().Contains(pointer) ||
        (focus != nullptr && (focus == this || IsDescendant(const_cast<wxWindow*>(focus)))))
    {
        return false;
    }
    if (m_manager != nullptr)
    {
        if (const CTrayAutoHideStrip* strip = m_manager->GetAutoHideStrip(m_dockPlace.side))
        {
            // The tray's own tab counts as part of it. Otherwise the tray would slide in while the
            // pointer rests on the tab that brought it out.
            if (strip->IsShownOnScreen() && strip->TrayAt(strip->ScreenToClient(pointer)) == this)
            {
                return false;
            }
        }
    }
    SlideIn();
    return true;
}

// Hides the tray at once, without steps in reverse. Resetting the step makes the next SlideOut
// start from the beginning.
void CDockingTray::SlideIn()
{
    m_slideTimer.Stop();
    m_stepTimer.Stop();
    m_leaveTimer.Stop();
    m_slideStep = 0;
    if (m_autoHide && IsShown())
    {
        Hide();
        SuspendView(false);
    }
}

// Carries the dialog's minimum size over to the wxAUI pane. An auto-hide tray has no pane, so for
// it only the panels are arranged.
void CDockingTray::RecalcTraySize()
{
    const wxSize minimum = m_dialog.GetMinimumSize();
    if (m_aui != nullptr && !m_autoHide)
    {
        wxAuiPaneInfo& pane = m_aui->GetPane(GetPaneWindow());
        if (pane.IsOk())
        {
            // A group takes the largest minimum of its trays.
            wxSize groupMinimum = minimum;
            if (m_group != nullptr)
            {
                for (const CDockingTray* tray : m_group->GetTrays())
                {
                    // IncTo takes the larger value of each dimension: trays with minimum widths of
                    // 216 and 316 give the group 316, so no tab is too narrow for its panels.
                    groupMinimum.IncTo(tray->GetTrayDialog().GetMinimumSize());
                }
            }
            pane.MinSize(groupMinimum);
            // The layout is rebuilt only if the pane is too narrow now; its present height is
            // kept.
            if (GetPaneWindow()->GetSize().x < groupMinimum.x)
            {
                pane.BestSize(groupMinimum.x, GetPaneWindow()->GetSize().y);
                m_aui->Update();
                Refresh();
            }
        }
    }
    m_dialog.Arrange();
}

bool CDockingTray::AddEntry(TrayPanelEntry* entry)
{
    if (!m_dialog.AppendEntry(entry))
    {
        return false;
    }
    RecalcTraySize();
    return true;
}

bool CDockingTray::RemoveEntry(TrayPanelEntry* entry)
{
    if (!m_dialog.RemoveEntry(entry))
    {
        return false;
    }
    // Detaching happens only after the entry was found here, so a call with another tray's entry
    // changes nothing.
    entry->Detach();
    m_dialog.Arrange();
    return true;
}

void CDockingTray::DetachAllEntries()
{
    m_dialog.DetachAll();
}

bool CDockingTray::HasPanel(int panelId) const
{
    for (const TrayPanelEntry* e = m_dialog.GetFirstEntry(); e != nullptr; e = e->next)
    {
        if (e->panelId == panelId)
        {
            return true;
        }
    }
    return false;
}

bool CDockingTray::HasHeaderId(int headerId) const
{
    return headerId != 0 && m_dialog.FindEntryByHeaderId(headerId) != nullptr;
}

int CDockingTray::GetEntryCount() const
{
    int count = 0;
    for (const TrayPanelEntry* e = m_dialog.GetFirstEntry(); e != nullptr; e = e->next)
    {
        ++count;
    }
    return count;
}

TrayPanelEntry* CDockingTray::GetEntryAt(int index) const
{
    TrayPanelEntry* e = m_dialog.GetFirstEntry();
    for (int i = 0; e != nullptr && i < index; ++i)
    {
        e = e->next;
    }
    // For a negative index the loop does not run and e is still the first entry, so the sign is
    // tested here. An index past the end has already led to null.
    return index >= 0 ? e : nullptr;
}

// The centre is written only when the panel is found; on false it keeps the caller's value.
bool CDockingTray::GetPanelCentre(int panelId, wxPoint& centre) const
{
    for (const TrayPanelEntry* e = m_dialog.GetFirstEntry(); e != nullptr; e = e->next)
    {
        if (e->panelId == panelId)
        {
            centre = e->GetCentre();
            return true;
        }
    }
    return false;
}

bool CDockingTray::MoveEntryTo(int headerId, const wxPoint& point)
{
    return m_dialog.MoveEntryTo(headerId, point);
}

bool CDockingTray::InsertEntryAt(TrayPanelEntry* entry, const wxPoint& point)
{
    return m_dialog.InsertEntryAt(entry, point);
}

// Holds back arranging while several panels are added or moved. ResumeArrange has to follow, or
// the windows stay where they were.
void CDockingTray::SuspendArrange()
{
    m_dialog.SetArrangeSuspended(true);
}

void CDockingTray::ResumeArrange()
{
    m_dialog.SetArrangeSuspended(false);
    m_dialog.Arrange();
}

bool CDockingTray::Contains(const wxWindow* window) const
{
    if (window == nullptr)
    {
        return false;
    }
    if (window == this || window == &m_dialog)
    {
        return true;
    }
    for (const TrayPanelEntry* e = m_dialog.GetFirstEntry(); e != nullptr; e = e->next)
    {
        if (e->Contains(window))
        {
            return true;
        }
    }
    return false;
}

// Returns null when the point is outside the tray, the window of the panel under it if there is
// one, and otherwise the tray, whose own handler scrolls the stack.
wxWindow* CDockingTray::GetWheelTarget(int x, int y, bool forward)
{
    if (!GetScreenRect().Contains(wxPoint(x, y)))
    {
        return nullptr;
    }
    wxWindow* target = m_dialog.GetWheelTargetAt(x, y, forward);
    return target != nullptr ? target : this;
}

void CDockingTray::EnablePanels(bool enable)
{
    for (TrayPanelEntry* e = m_dialog.GetFirstEntry(); e != nullptr; e = e->next)
    {
        if (enable)
        {
            e->Enable();
        }
        else
        {
            e->Disable();
        }
    }
}

// Opens and scrolls to the panel before the tray appears, so it is already in view when the tray
// comes out.
void CDockingTray::ShowPanel(int panelId)
{
    m_dialog.EnsurePanelVisible(panelId);
    if (m_autoHide)
    {
        // The tray slides out a moment later and the pointer lands on the panel.
        m_pendingPanel = panelId;
        m_slideTimer.StartOnce(kTimerDelayMs);
        return;
    }
    ShowPane(true);
}

// The window that wxAUI knows: in a tab group the pane is the group, and the tray is only one of
// its pages.
wxWindow* CDockingTray::GetPaneWindow() const
{
    return m_group != nullptr ? static_cast<wxWindow*>(m_group) : const_cast<CDockingTray*>(this);
}

bool CDockingTray::IsFloating() const
{
    if (m_aui == nullptr || m_autoHide)
    {
        return false;
    }
    const wxAuiPaneInfo& pane = m_aui->GetPane(GetPaneWindow());
    return pane.IsOk() && pane.IsFloating();
}

bool CDockingTray::IsPaneShown() const
{
    if (m_aui == nullptr || m_autoHide)
    {
        return IsShown();
    }
    if (m_group != nullptr)
    {
        const wxAuiPaneInfo& group = m_aui->GetPane(m_group);
        // Having a tab is enough; a tray behind another tab of a visible group counts as shown.
        return group.IsOk() && group.IsShown() && m_group->HasTray(this);
    }
    const wxAuiPaneInfo& pane = m_aui->GetPane(const_cast<CDockingTray*>(this));
    return pane.IsOk() ? pane.IsShown() : IsShown();
}

// Showing means something different in each mode: sliding for an auto-hide tray, a tab for a
// grouped one, and the pane's visibility for a docked or floating one.
void CDockingTray::ShowPane(bool show)
{
    if (m_autoHide)
    {
        if (show && !IsShown())
        {
            SlideOut();
        }
        else if (!show)
        {
            SlideIn();
        }
        return;
    }
    if (m_aui != nullptr && m_group != nullptr)
    {
        // A hidden tray of a group leaves its tab; the group hides with its last one.
        if (show)
        {
            m_group->AddTray(this);
            m_group->SetSelection(static_cast<size_t>(m_group->GetPageIndex(this)));
        }
        else
        {
            m_group->RemoveTray(this);
        }
        // The page count is read after the tab was added or removed, so removing the last one
        // hides the group and adding the first brings it back.
        m_aui->GetPane(m_group).Show(m_group->GetPageCount() > 0);
        m_aui->Update();
        return;
    }
    if (m_aui != nullptr && m_aui->GetPane(this).IsOk())
    {
        m_aui->GetPane(this).Show(show);
        m_aui->Update();
    }
    else
    {
        Show(show);
    }
}

void CDockingTray::SetTrayName(const wxString& name)
{
    // The label also names the preferences section used by BeforeFloat and AfterFloat, so a
    // renamed tray is treated as one that has not floated yet.
    SetLabel(name);
    if (m_caption != nullptr)
    {
        m_caption->Refresh();
    }
    if (m_group != nullptr)
    {
        m_group->RenameTray(this, name);
    }
    if (m_aui != nullptr && m_aui->GetPane(this).IsOk())
    {
        m_aui->GetPane(this).Caption(name);
        m_aui->Update();
    }
}

void CDockingTray::HandleWheel(int zDelta, const wxPoint& screenPoint)
{
    if (m_dialog.IsScrollBarShown())
    {
        // Turning the wheel away from the user gives a positive value and scrolls up: 120 at
        // position 300 leads to 180, held within the range.
        const int position = std::clamp(m_dialog.GetScrollPosition() - zDelta,
                                        m_dialog.GetScrollMin(), m_dialog.GetScrollMax());
        if (m_dialog.ScrollTo(position))
        {
            m_dialog.Update();
        }
    }
    // If the focus was inside the tray, the wheel gives it back to the main frame, even when there
    // was nothing to scroll.
    if (GetScreenRect().Contains(screenPoint) && Contains(wxWindow::FindFocus()) &&
        m_frame != nullptr)
    {
        m_frame->SetFocus();
    }
}

// Builds the preferences section for a tray name. The closing line break is part of the key, so
// reading and writing must both go through this function to meet.
orlend::utils::orlend_ustring CDockingTray::FloatSection(const wxString& name)
{
    orlend::utils::orlend_ustring section = u"Workspace\\Trays\\";
    section += FromWxString(name);
    section += u"\n";
    return section;
}

// Chooses the rectangle for a floating tray. Until the preferences record an earlier float, or
// when there are none, the tray's present place on the screen replaces the proposal. The width is
// raised to the dialog's minimum: 180 becomes 216 if that is the minimum.
wxRect CDockingTray::BeforeFloat(const wxRect& proposed)
{
    wxRect rect = proposed;
    orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences();
    const int floated =
        prefs != nullptr ? prefs->GetInt(FloatSection(GetLabel()), u"previously_floated", 0) : 0;
    if (floated == 0)
    {
        rect = GetScreenRect();
    }
    const int minimum = m_dialog.GetMinimumSize().x;
    if (rect.width < minimum)
    {
        rect.width = minimum;
    }
    return rect;
}

void CDockingTray::AfterFloat()
{
    const wxSize client = GetClientSize();
    ScheduleDialogResize(client.x, client.y);
    if (orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences())
    {
        (void)prefs->SetInt(FloatSection(GetLabel()), u"previously_floated", 1);
    }
}

void CDockingTray::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    if (m_caption != nullptr && m_caption->IsShown())
    {
        m_caption->SetSize(0, 0, GetClientSize().x, m_caption->GetCaptionHeight());
    }
    // During a slide the dialog keeps the full size that SlideOut gave it, so the steps must not
    // schedule a resize.
    if (IsSliding())
    {
        return;
    }
    const wxSize client = GetClientSize();
    ScheduleDialogResize(client.x, client.y);
    if (m_aui == nullptr || m_autoHide)
    {
        return;
    }
    wxAuiPaneInfo& pane = m_aui->GetPane(GetPaneWindow());
    if (!pane.IsOk())
    {
        return;
    }
    const bool floating = pane.IsFloating();
    // Comparing with the last known state makes AfterFloat run once for each change from docked to
    // floating, not on every size event.
    if (floating && !m_wasFloating)
    {
        AfterFloat();
    }
    m_wasFloating = floating;
    if (!floating && IsShownOnScreen())
    {
        // A tray that never floated floats first where it is docked.
        const wxRect rect = BeforeFloat(GetScreenRect());
        pane.FloatingPosition(rect.GetPosition()).FloatingSize(rect.GetSize());
    }
}

void CDockingTray::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == kSlideTimerId)
    {
        m_slideTimer.Stop();
        SlideOut();
        return;
    }
    if (event.GetId() == kStepTimerId)
    {
        AdvanceSlide();
        return;
    }
    if (event.GetId() == kLeaveTimerId)
    {
        // A press held (a drag of a panel's header or of a slider) keeps the tray out.
        if (!wxGetMouseState().LeftIsDown())
        {
            (void)CheckLeave(wxGetMousePosition(), wxWindow::FindFocus());
        }
        return;
    }
    ApplyPendingResize();
}

void CDockingTray::OnWheel(wxMouseEvent& event)
{
    const wxWindow* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    // The event's position is relative to the window that sent it, which may be the tray or its
    // dialog, so that window does the conversion to screen coordinates.
    const wxPoint screen =
        source != nullptr ? source->ClientToScreen(event.GetPosition()) : wxGetMousePosition();
    HandleWheel(event.GetWheelRotation(), screen);
}

void CDockingTray::OnShowEvent(wxShowEvent& event)
{
    event.Skip();
    if (event.GetEventObject() == this)
    {
        // Covers every way an auto-hide tray can be hidden, including from outside this class in
        // the middle of a slide.
        if (m_autoHide && !event.IsShown())
        {
            SuspendView(false);
        }
        m_dialog.ShowPanels(event.IsShown());
    }
}

void CDockingTray::OnContextMenu(wxContextMenuEvent& event)
{
    const wxPoint screen = event.GetPosition();
    // A menu asked for with the keyboard carries the default position; it skips this test and gets
    // the tray's menu without a given place.
    if (screen != wxDefaultPosition && m_dialog.GetScreenRect().Contains(screen))
    {
        // Panels handle their own.
        return;
    }
    wxMenu menu;
    if (m_manager != nullptr && m_manager->BuildTrayMenu(&menu))
    {
        PopupMenu(&menu, screen == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(screen));
    }
}
