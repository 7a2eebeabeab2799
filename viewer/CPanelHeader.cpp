/*
 * Draws and runs the title bar above each docking-tray panel and ties that bar to its panel in a
 * TrayPanelEntry. A press, move and release on the bar or its label ends either in a drag, handed
 * to a drag starter, or in a toggle reported to the observer; the bar does not collapse anything
 * itself. The entry's SetCollapsed does that, updating the arrow, tooltip and panel visibility
 * together. Entries start without windows: Attach pairs the objects, Reparent makes or moves their
 * windows into a tray, Detach parks them hidden, and Destroy frees both.
 */
#include "viewer/CPanelHeader.h"

#include "dialogs/CLabel.h"
#include "foundation/HookSlot.h"
#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/DockingTrayDragDrop.h"
#include "viewer/SVGButton.h"
#include "viewer/WinBmpWx.h"

#include <cmath>
#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace
{

// Zero means no override. The reference lets the getter and the setter below share this one static
// value.
int& MenuFontHeightOverride()
{
    static int height = 0;
    return height;
}

// Built on first use, so a starter can be installed before any header exists.
orlend::utils::HookSlot<PanelDragStarter>& DragStarterSlot()
{
    static orlend::utils::HookSlot<PanelDragStarter> slot;
    return slot;
}

// A COLORREF holds red in its lowest byte, then green, then blue: 0x00C0A080 gives red 0x80, green
// 0xA0, blue 0xC0.
wxColour SystemColour(int index)
{
    const DWORD colour = GetDisplayHook().GetSystemColor(index);
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

gdi::COLORREF SystemColorRef(int index)
{
    return GetDisplayHook().GetSystemColor(index);
}

// Windows out of every tray wait in a hidden child of their top-level window.
wxWindow* ParkingWindow(wxWindow* near)
{
    wxWindow* top = near != nullptr ? wxGetTopLevelParent(near) : nullptr;
    // A floating tray's frame goes when the tray docks again: park in the main frame. (A
    // language cast: wxDynamicCast casts down before it checks the class.)
    if (auto* floating = dynamic_cast<wxAuiFloatingFrame*>(top))
    {
        // The chain goes from floating frame to its manager to the managed window. If either link
        // is missing, top becomes null and the caller gets no parking window.
        wxAuiManager* owner = floating->GetOwnerManager();
        wxWindow* managed = owner != nullptr ? owner->GetManagedWindow() : nullptr;
        top = managed != nullptr ? wxGetTopLevelParent(managed) : nullptr;
    }
    if (top == nullptr)
    {
        return nullptr;
    }
    static const char* const kName = "TrayPanelParking";
    // The name is the lookup key, so each top-level window gets one parking child, made on first
    // need and found again afterwards. As a child window it is deleted with its parent.
    if (wxWindow* found = top->FindWindow(kName))
    {
        return found;
    }
    auto* parking = new wxWindow(top, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), 0, kName);
    // A hidden parent keeps parked panels off the screen whatever their own show flag says.
    parking->Hide();
    return parking;
}

} // namespace

PanelDragStarter SetPanelDragStarter(PanelDragStarter starter)
{
    return DragStarterSlot().Set(std::move(starter));
}

void RegisterPanelHeaderClass() {}

// ---------------------------------------------------------------------------------------
// CPanelHeader

CPanelHeader::CPanelHeader(const wxString& title, int headerId)
    : m_headerId(headerId), m_title(title)
{
    // The bar height rounds to nearest and the button size truncates. With a font height of 15 the
    // bar is floor(22.5 + 0.5) = 23, the button int(18.75) = 18, and its top (23 - 18) / 2 = 2.
    // These sizes are fixed here, so a later change of font height does not reach an existing
    // header.
    const int h = GetMenuFontHeight();
    m_headerHeight = static_cast<int>(std::floor(1.5 * h + 0.5));
    m_arrowSize = m_headerHeight;
    m_buttonSize = static_cast<int>(1.25 * h);
    m_buttonTop = (m_headerHeight - m_buttonSize) / 2;
}

CPanelHeader::~CPanelHeader() = default;

int CPanelHeader::GetMenuFontHeight()
{
    if (MenuFontHeightOverride() > 0)
    {
        return MenuFontHeightOverride();
    }
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The height is taken as a magnitude in case it is negative, and a zero height falls back to
    // 12 so that the header never gets an empty size.
    const int height = std::abs(font.GetPixelSize().GetHeight());
    return height > 0 ? height : 12;
}

void CPanelHeader::SetMenuFontHeightOverride(int height)
{
    // Zero or a negative height removes the override.
    MenuFontHeightOverride() = height > 0 ? height : 0;
}

// Only the first successful call builds the window, its handlers and its children; later calls
// move the existing window to the new parent and show it, so nothing is bound or created twice. A
// null parent leaves the header as it was.
bool CPanelHeader::Recreate(wxWindow* parent)
{
    if (parent == nullptr)
    {
        return false;
    }
    if (HasWindow())
    {
        Reparent(parent);
        Show();
        return true;
    }
    if (!wxWindow::Create(parent, m_headerId, wxPoint(0, 0),
                          wxSize(4 * m_headerHeight, m_headerHeight), wxFULL_REPAINT_ON_RESIZE,
                          "Tray Header"))
    {
        return false;
    }
    // With this style the system does not erase the background, so PaintTo has to cover the whole
    // client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPanelHeader::OnPaint, this);
    Bind(wxEVT_SIZE, &CPanelHeader::OnSizeEvent, this);
    Bind(wxEVT_LEFT_DOWN, &CPanelHeader::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPanelHeader::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CPanelHeader::OnMotion, this);
    // This first layout lasts until a size event runs ArrangeChildren. With a 23-pixel bar and an
    // 18-pixel button the window is 92 wide, the label spans 27 to 78, and the button covers the
    // label's last 18 pixels from 60.
    const int width = GetClientSize().x;
    m_label = new CLabel(
        this, kLabelId, m_title, wxPoint(m_arrowSize + 4, 1),
        wxSize(std::max(width - m_arrowSize - m_buttonSize, 1), std::max(m_headerHeight - 1, 1)),
        SS_LEFTNOWORDWRAP | SS_CENTERIMAGE);
    // The label cannot turn transparent once made: it paints the header's face colour.
    m_label->SetBkColor(SystemColorRef(COLOR_BTNFACE));
    m_label->SetTextColor(SystemColorRef(COLOR_BTNTEXT));
    m_label->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Clicks and drags on the title are the header's.
    m_label->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event)
                  { OnPress(m_label->GetPosition() + event.GetPosition()); });
    m_label->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& /*event*/) { OnRelease(); });
    // Label events carry label coordinates. Adding the label's position turns them into header
    // coordinates, so the distance in OnMove is right even when press and move arrive through
    // different windows.
    m_label->Bind(wxEVT_MOTION, [this](wxMouseEvent& event)
                  { OnMove(m_label->GetPosition() + event.GetPosition()); });
    const int labelRight = m_label->GetRect().GetRight() + 1;
    (void)CreateHideButton(
        wxRect(labelRight - m_buttonSize, m_buttonTop, m_buttonSize, m_buttonSize));
    LoadArrowImages();
    // SetToolTipText may have run before the window existed, when it could only store the text;
    // the stored text is applied here.
    SetToolTip(m_toolTipText);
    Refresh();
    return true;
}

// The button is a child window with its own click event, so a click on it reaches OnHideClicked
// and never starts a press on the header.
bool CPanelHeader::CreateHideButton(const wxRect& rect)
{
    m_hideButton = new CSVGFlatButton(this, kHideButtonId, rect.GetPosition(), rect.GetSize());
    m_hideButton->SetSVGImageDefaultColour(u"dlg_tray_dialog_hide.svg");
    m_hideButton->SetToolTipText(ToolTipFor(kHideButtonId));
    m_hideButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& /*event*/) { OnHideClicked(); });
    return true;
}

// Index 0 is the collapsed arrow and index 1 the expanded one, as PaintTo expects. A failure ends
// the loop and leaves the remaining bitmaps invalid; PaintTo then draws the bar without them.
void CPanelHeader::LoadArrowImages()
{
    static const char16_t* const kNames[2] = {u"dlg_right_arrow.svg", u"dlg_down_arrow.svg"};
    for (int i = 0; i < 2; ++i)
    {
        orlend::bmputils::CWinBmp image;
        if (!LoadTintedSvgImage(kNames[i], m_arrowSize, m_arrowSize, image) ||
            !image.FlipVertical())
        {
            break;
        }
        m_arrows[i] = orlend::bmputils::CreateHBitmap(image);
        if (!m_arrows[i].IsOk())
        {
            break;
        }
    }
}

// The argument is true for the expanded look (down arrow), the reverse of
// TrayPanelEntry::SetCollapsed's flag.
void CPanelHeader::SetCollapsedLook(bool expanded)
{
    m_expandedLook = expanded;
    if (HasWindow())
    {
        Refresh();
    }
}

void CPanelHeader::EnableHeader()
{
    if (m_label != nullptr)
    {
        m_label->SetTextColor(SystemColorRef(COLOR_BTNTEXT));
    }
    if (HasWindow())
    {
        Enable(true);
        Refresh();
    }
}

void CPanelHeader::DisableHeader()
{
    if (m_label != nullptr)
    {
        m_label->SetTextColor(SystemColorRef(COLOR_GRAYTEXT));
    }
    if (HasWindow())
    {
        Enable(false);
        Refresh();
    }
}

// Null is refused first because the label and button pointers are themselves null until the window
// is made and would otherwise match it.
bool CPanelHeader::Contains(const wxWindow* window) const
{
    return window != nullptr && (window == this || window == m_label || window == m_hideButton);
}

void CPanelHeader::SetToolTipText(const wxString& text)
{
    m_toolTipText = text;
    if (HasWindow())
    {
        SetToolTip(text);
        if (m_label != nullptr)
        {
            m_label->SetToolTip(text);
        }
    }
}

// An id other than the label's or the hide button's yields an empty text.
wxString CPanelHeader::ToolTipFor(int controlId) const
{
    wxString text;
    if (controlId == kLabelId)
    {
        text = m_toolTipText;
    }
    else if (controlId == kHideButtonId)
    {
        text = wxString::Format("%s %s", Localized("Hide"), m_title);
    }
    if (text.length() > CPanelContent::kMaxToolTipLength)
    {
        text.Truncate(CPanelContent::kMaxToolTipLength);
    }
    return text;
}

void CPanelHeader::OnPress(const wxPoint& point)
{
    m_pressed = true;
    m_pressPoint = point;
}

void CPanelHeader::OnMove(const wxPoint& point)
{
    if (!m_pressed || m_dragging)
    {
        return;
    }
    const int dx = point.x - m_pressPoint.x;
    const int dy = point.y - m_pressPoint.y;
    // Squared distances avoid a root. A move of (3, 4) gives 25 and still counts as a click; (4,
    // 4) gives 32 and starts a drag.
    if (dx * dx + dy * dy <= 25)
    {
        return;
    }
    // Set before the starter runs, so further moves return at the top and each press starts at
    // most one drag.
    m_dragging = true;
    // An installed starter replaces the built-in StartPanelDrag.
    if (DragStarterSlot().Get())
    {
        DragStarterSlot().Get()(m_headerId);
    }
    else
    {
        StartPanelDrag(m_headerId);
    }
}

// Ends the press begun in OnPress. A release after a drag only resets the state, so dropping a
// panel does not also toggle it; a release without a press is ignored.
void CPanelHeader::OnRelease()
{
    if (!m_pressed)
    {
        return;
    }
    m_pressed = false;
    if (m_dragging)
    {
        m_dragging = false;
        if (HasWindow())
        {
            SetCursor(wxNullCursor);
        }
        return;
    }
    if (m_observer != nullptr)
    {
        m_observer->OnPanelToggle(m_headerId);
    }
    if (HasWindow())
    {
        Refresh();
    }
}

void CPanelHeader::OnHideClicked()
{
    if (m_observer != nullptr)
    {
        m_observer->OnPanelHide(m_headerId);
    }
}

void CPanelHeader::PaintTo(wxDC& dc)
{
    wxRect rect(wxPoint(0, 0), GetClientSize());
    dc.SetPen(wxPen(SystemColour(COLOR_BTNSHADOW), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    rect.Deflate(1);
    dc.GradientFillLinear(rect, SystemColour(COLOR_BTNFACE), SystemColour(COLOR_BTNSHADOW),
                          wxSOUTH);
    // The index matches the load order in LoadArrowImages.
    const wxBitmap& arrow = m_arrows[m_expandedLook ? 1 : 0];
    if (arrow.IsOk())
    {
        // Centres the arrow in the deflated rectangle. For a 23-pixel bar, y is 1 and the bottom
        // 21, so (21 + 1 - 23 - 1 + 1) / 2 truncates to 0.
        dc.DrawBitmap(arrow, rect.x + 2, (rect.GetBottom() + 1 - m_arrowSize - rect.y + 1) / 2,
                      true);
    }
}

// The label ends where the button begins, with 2 pixels left at the right edge. At width 200,
// arrow 23 and button 18, the label spans 27 to 180 and the button 180 to 198. The label's width
// is held at 1 or more in a narrow tray.
void CPanelHeader::ArrangeChildren(int width)
{
    if (m_label != nullptr)
    {
        const wxRect rect = m_label->GetRect();
        const int left = m_arrowSize + 4;
        m_label->SetSize(left, rect.y, std::max(width - m_buttonSize - 2 - left, 1), rect.height);
    }
    if (m_hideButton != nullptr)
    {
        m_hideButton->SetSize(width - m_buttonSize - 2, m_buttonTop, m_buttonSize, m_buttonSize);
    }
}

void CPanelHeader::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    PaintTo(dc);
}

void CPanelHeader::OnSizeEvent(wxSizeEvent& event)
{
    ArrangeChildren(event.GetSize().x);
    event.Skip();
}

void CPanelHeader::OnLeftDown(wxMouseEvent& event)
{
    OnPress(event.GetPosition());
    event.Skip();
}

void CPanelHeader::OnLeftUp(wxMouseEvent& event)
{
    OnRelease();
    event.Skip();
}

void CPanelHeader::OnMotion(wxMouseEvent& event)
{
    OnMove(event.GetPosition());
    event.Skip();
}

// ---------------------------------------------------------------------------------------
// TrayPanelEntry

bool TrayPanelEntry::Attach(int headerId, CPanelContent* panel)
{
    if (panel == nullptr)
    {
        return false;
    }
    // From here the entry owns the panel: Destroy deletes it along with the header.
    content = panel;
    RegisterPanelHeaderClass();
    // The header copies the title now and has no window until Reparent gives it a tray.
    header = new CPanelHeader(panel->GetTitle(), headerId);
    SetCollapsed(false);
    return true;
}

void TrayPanelEntry::SetCollapsed(bool isCollapsed)
{
    collapsed = isCollapsed;
    if (header != nullptr)
    {
        header->SetCollapsedLook(!isCollapsed);
        // The tooltip names what a click would do next, so a collapsed panel offers "Expand".
        header->SetToolTipText(wxString::FromUTF8(
            orlend::utils::GetLocalizedString(isCollapsed ? "Expand" : "Collapse")
                .ToUtf8()
                .c_str()));
    }
    // A parked panel keeps its show state, since showing it would raise a show event although it
    // is in no tray; Reparent applies the stored flag later. The check may itself create the
    // parking window.
    if (content != nullptr && content->GetHandle() != nullptr &&
        content->GetParent() != ParkingWindow(content))
    {
        content->Show(!isCollapsed);
    }
}

void TrayPanelEntry::Reparent(wxWindow* trayDialog, IDockingPanelObserver* observer)
{
    if (trayDialog == nullptr)
    {
        return;
    }
    if (header != nullptr)
    {
        (void)header->Recreate(trayDialog);
        header->SetObserver(observer);
    }
    if (content != nullptr)
    {
        // The first tray to take the panel creates its window; later trays receive the same window
        // with its controls and state intact.
        if (content->GetHandle() == nullptr)
        {
            (void)content->Create(trayDialog);
        }
        else
        {
            content->Reparent(trayDialog);
        }
        content->SetObserver(observer);
        // Checked again because Create can fail and leave no window to show.
        if (content->GetHandle() != nullptr)
        {
            content->Show(!collapsed);
        }
    }
}

// Takes both windows out of the tray but keeps them alive for a later Reparent. They are hidden
// before they move, and stay hidden under the old parent if there is no parking window. Clearing
// the observers stops reports to the tray they left.
void TrayPanelEntry::Detach()
{
    if (header != nullptr && header->HasWindow())
    {
        header->Hide();
        if (wxWindow* parking = ParkingWindow(header))
        {
            header->Reparent(parking);
        }
    }
    if (content != nullptr && content->GetHandle() != nullptr)
    {
        content->Hide();
        if (wxWindow* parking = ParkingWindow(content))
        {
            content->Reparent(parking);
        }
    }
    if (header != nullptr)
    {
        header->SetObserver(nullptr);
    }
    if (content != nullptr)
    {
        content->SetObserver(nullptr);
    }
}

void TrayPanelEntry::Destroy()
{
    if (header != nullptr)
    {
        // With a window, Destroy() disposes of the object as well, so it must not also be deleted;
        // without one, a plain delete is enough.
        if (header->HasWindow())
        {
            header->Destroy();
        }
        else
        {
            delete header;
        }
        header = nullptr;
    }
    if (content != nullptr)
    {
        // Called while the derived panel is still whole; from the base destructor the virtual call
        // would no longer reach its override.
        content->DetachObservers();
        if (content->GetHandle() != nullptr)
        {
            content->Destroy();
        }
        else
        {
            delete content;
        }
        content = nullptr;
    }
    // Code walking a list of entries must read next before calling Destroy.
    next = nullptr;
}

int TrayPanelEntry::Height() const
{
    // The header window's own height once it has one (the stored rectangle follows it at
    // the next arrangement).
    int height = 0;
    if (header != nullptr)
    {
        height = header->HasWindow() ? header->GetSize().y : headerRect.height;
    }
    if (!collapsed && content != nullptr)
    {
        // The panel's own expanded state is separate from collapsed: it selects which height the
        // panel reports, while collapsed drops the panel entirely. With a 23-pixel header and a
        // 200-pixel panel the result is 223, or 23 when collapsed.
        height += content->GetHeight(content->IsExpanded());
    }
    return height;
}

int TrayPanelEntry::GetWidth() const
{
    return content != nullptr ? content->GetRecordedWidth() : 0;
}

bool TrayPanelEntry::Contains(const wxWindow* window) const
{
    if (window == nullptr)
    {
        return false;
    }
    if (header != nullptr && header->Contains(window))
    {
        return true;
    }
    if (content == nullptr || content->GetHandle() == nullptr)
    {
        return false;
    }
    // Controls nested at any depth inside the panel count too. The cast only satisfies
    // IsDescendant's non-const parameter.
    return window == content || content->IsDescendant(const_cast<wxWindow*>(window));
}

bool TrayPanelEntry::HasHeaderId(int id) const
{
    return header != nullptr && header->GetHeaderId() == id;
}

// The result is in screen coordinates: the panel's centre while it is expanded and has a window,
// otherwise the header's, and (0, 0) when neither has a window.
wxPoint TrayPanelEntry::GetCentre() const
{
    const wxWindow* window = nullptr;
    if (!collapsed && content != nullptr && content->GetHandle() != nullptr)
    {
        window = content;
    }
    else if (header != nullptr && header->HasWindow())
    {
        window = header;
    }
    if (window == nullptr)
    {
        return wxPoint(0, 0);
    }
    const wxRect rect = window->GetScreenRect();
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// While enableLock is set, this and Disable do nothing, and the request is not remembered; the
// caller must repeat it once the lock is cleared.
void TrayPanelEntry::Enable()
{
    if (enableLock)
    {
        return;
    }
    if (header != nullptr)
    {
        header->EnableHeader();
    }
    if (content != nullptr)
    {
        content->EnablePanel();
    }
}

void TrayPanelEntry::Disable()
{
    if (enableLock)
    {
        return;
    }
    if (header != nullptr)
    {
        header->DisableHeader();
    }
    if (content != nullptr)
    {
        content->DisablePanel();
    }
}

void TrayPanelEntry::ResetHeaderPress()
{
    if (header != nullptr)
    {
        header->ClearPressed();
    }
}
