/*
 * Draws and runs the edge strips and the slid-out caption of auto-hidden trays, and gives the
 * sliding code its helpers for view drawing, focus and pointer. A strip keeps a list of trays, and
 * paints and hit-tests them with the same running offset; a click on a tab toggles that tray's
 * pane. The caption belongs to one tray, and a click on its pin asks the tray's manager to end
 * auto-hide. The drawing and pointer helpers first consult a replaceable hook and fall back to the
 * built-in behaviour when it is empty.
 */
#include "viewer/DockingTrayAutoHide.h"

#include "foundation/HookSlot.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/CDockingTray.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/CViewerView.h"

#include <algorithm>
#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/settings.h>

namespace
{

// The slot is a function-local static, so it is constructed on first use and does not depend on
// the initialisation order of other files.
orlend::utils::HookSlot<TrayDrawingSuspender>& SuspenderSlot()
{
    static orlend::utils::HookSlot<TrayDrawingSuspender> slot;
    return slot;
}

orlend::utils::HookSlot<PointerWarper>& WarperSlot()
{
    static orlend::utils::HookSlot<PointerWarper> slot;
    return slot;
}

wxColour SystemColour(int index)
{
    const DWORD colour = GetDisplayHook().GetSystemColor(index);
    // The DWORD holds red in its lowest byte, then green, then blue: 0x00C8D0D4 becomes red 212,
    // green 208, blue 200.
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

constexpr int kTabPadding = 16;

} // namespace

TrayDrawingSuspender SetTrayDrawingSuspender(TrayDrawingSuspender suspender)
{
    return SuspenderSlot().Set(std::move(suspender));
}

// Calls come in pairs, true before the movement and false after it, because the view stays
// suspended until the second one. A frame that is null or of another type, or a current view of
// another class, makes the default do nothing.
void SuspendViewDrawing(wxWindow* mainFrame, bool suspended)
{
    if (SuspenderSlot().Get())
    {
        SuspenderSlot().Get()(mainFrame, suspended);
        return;
    }
    auto* frame = dynamic_cast<wxDocParentFrame*>(mainFrame);
    wxDocManager* documents = frame != nullptr ? frame->GetDocumentManager() : nullptr;
    auto* view =
        documents != nullptr ? dynamic_cast<CViewerView*>(documents->GetCurrentView()) : nullptr;
    if (view != nullptr)
    {
        view->SetDrawingSuspended(suspended);
        // What the view skipped while the tray moved is drawn now.
        if (!suspended && view->GetCanvas() != nullptr)
        {
            view->GetCanvas()->Refresh(false);
        }
    }
}

void FocusView(wxWindow* mainFrame)
{
    auto* frame = dynamic_cast<wxDocParentFrame*>(mainFrame);
    wxDocManager* documents = frame != nullptr ? frame->GetDocumentManager() : nullptr;
    auto* view =
        documents != nullptr ? dynamic_cast<CViewerView*>(documents->GetCurrentView()) : nullptr;
    // A view whose canvas does not exist yet counts as no view, so the focus then goes to the
    // frame.
    if (view != nullptr && view->GetCanvas() != nullptr)
    {
        view->GetCanvas()->SetFocus();
    }
    else if (mainFrame != nullptr)
    {
        mainFrame->SetFocus();
    }
}

PointerWarper SetPointerWarper(PointerWarper warper)
{
    return WarperSlot().Set(std::move(warper));
}

void WarpPointerTo(const wxPoint& screenPoint)
{
    if (WarperSlot().Get())
    {
        WarperSlot().Get()(screenPoint);
        return;
    }
    // Warping is relative to a window; the top window covers the point's screen.
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (top != nullptr)
    {
        // WarpPointer expects client coordinates of the window it is called on, hence the
        // conversion from screen coordinates.
        const wxPoint client = top->ScreenToClient(screenPoint);
        top->WarpPointer(client.x, client.y);
    }
}

// ---------------------------------------------------------------------------------------
// CTrayAutoHideStrip

wxString CTrayAutoHideStrip::PaneName(int side)
{
    return wxString::Format("DockingTrayAutoHideStrip%d", side);
}

bool CTrayAutoHideStrip::IsVertical() const
{
    // Any side other than top and bottom counts as vertical, so left and right need no test of
    // their own.
    return m_side != wxAUI_DOCK_TOP && m_side != wxAUI_DOCK_BOTTOM;
}

bool CTrayAutoHideStrip::Create(wxWindow* parent, int side)
{
    // The side must be stored before the size is worked out, since IsVertical reads it. The 100 is
    // only a starting length along the edge; the thickness comes from the font.
    m_side = side;
    const wxSize size = IsVertical() ? wxSize(GetStripWidth(), 100) : wxSize(100, GetStripWidth());
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE))
    {
        return false;
    }
    // With this style the system does not erase the background, so OnPaint has to cover the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTrayAutoHideStrip::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CTrayAutoHideStrip::OnLeftUp, this);
    return true;
}

void CTrayAutoHideStrip::SetTrays(const std::vector<CDockingTray*>& trays)
{
    // The strip keeps plain pointers and deletes none of them. Painting and hit-testing
    // dereference them, so a new list must be set before a listed tray is destroyed.
    m_trays = trays;
    Refresh();
}

int CTrayAutoHideStrip::GetStripWidth() const
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A font's pixel height can be negative, hence the abs. A height of -15 gives a strip of 25,
    // and the floor of 12 keeps it at 22 or more.
    return std::max(std::abs(font.GetPixelSize().GetHeight()), 12) + 10;
}

int CTrayAutoHideStrip::TabLength(const CDockingTray* tray) const
{
    // wxClientDC needs a non-const window although measuring changes nothing. The font must match
    // the one OnPaint selects, or names would not fit their tabs.
    wxClientDC dc(const_cast<CTrayAutoHideStrip*>(this));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return dc.GetTextExtent(tray->GetTrayName()).x + kTabPadding;
}

CDockingTray* CTrayAutoHideStrip::TrayAt(const wxPoint& point) const
{
    // Along the strip and across it.
    const wxSize size = GetClientSize();
    const int along = IsVertical() ? point.y : point.x;
    const int across = IsVertical() ? point.x : point.y;
    const int thickness = IsVertical() ? size.x : size.y;
    // Despite its name this is the offset along the strip, which is x on horizontal strips. With
    // tab lengths 60 and 80 the first tab holds 0 to 59 and the second 62 to 141; a point at 60 or
    // 61 falls in the gap and finds no tray. OnPaint advances by the same step, so change both
    // together.
    int top = 0;
    for (CDockingTray* tray : m_trays)
    {
        const int length = TabLength(tray);
        if (along >= top && along < top + length && across >= 0 && across < thickness)
        {
            return tray;
        }
        top += length + 2;
    }
    return nullptr;
}

void CTrayAutoHideStrip::OnTabClicked(CDockingTray* tray)
{
    // TrayAt gives null for a click beside the tabs, and such a click is ignored.
    if (tray == nullptr)
    {
        return;
    }
    tray->ShowPane(!tray->IsShown());
}

void CTrayAutoHideStrip::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // The background is filled without an outline first; the loop then sets a pen to give each tab
    // its border.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(COLOR_BTNFACE)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(SystemColour(COLOR_BTNTEXT));
    int top = 0;
    for (const CDockingTray* tray : m_trays)
    {
        const int length = TabLength(tray);
        dc.SetPen(wxPen(SystemColour(COLOR_BTNSHADOW)));
        dc.SetBrush(wxBrush(SystemColour(COLOR_BTNHIGHLIGHT)));
        // Text rotated by 270 degrees extends leftwards from its starting point, so it starts near
        // the right edge. Half of kTabPadding goes before the name, and TabLength leaves the other
        // half after it.
        if (IsVertical())
        {
            dc.DrawRectangle(1, top, size.x - 2, length);
            // The name runs downwards, read with the head tilted right.
            dc.DrawRotatedText(tray->GetTrayName(), size.x - 4, top + kTabPadding / 2, 270);
        }
        else
        {
            dc.DrawRectangle(top, 1, length, size.y - 2);
            dc.DrawText(tray->GetTrayName(), top + kTabPadding / 2, 4);
        }
        top += length + 2;
    }
}

void CTrayAutoHideStrip::OnLeftUp(wxMouseEvent& event)
{
    OnTabClicked(TrayAt(event.GetPosition()));
    event.Skip();
}

// ---------------------------------------------------------------------------------------
// CTrayAutoHideCaption

bool CTrayAutoHideCaption::Create(CDockingTray* tray)
{
    m_tray = tray;
    // The caption is a child of the tray, so wxWidgets destroys it along with the tray and m_tray
    // stays valid for the caption's lifetime.
    if (!wxWindow::Create(tray, wxID_ANY, wxPoint(0, 0),
                          wxSize(tray->GetClientSize().x, GetCaptionHeight()),
                          wxFULL_REPAINT_ON_RESIZE))
    {
        return false;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTrayAutoHideCaption::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CTrayAutoHideCaption::OnLeftUp, this);
    return true;
}

int CTrayAutoHideCaption::GetCaptionHeight() const
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return std::max(std::abs(font.GetPixelSize().GetHeight()), 12) + 8;
}

wxRect CTrayAutoHideCaption::PinRect() const
{
    const int height = GetCaptionHeight();
    const int side = height - 4;
    // The square sits at the right end with a margin of 2. For a caption height of 20 and a width
    // of 200 it is 16 wide and starts at x 182. Painting and clicking both use this rectangle, so
    // the drawn button and the active area agree.
    return wxRect(GetClientSize().x - side - 2, 2, side, side);
}

void CTrayAutoHideCaption::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.GradientFillLinear(wxRect(wxPoint(0, 0), size), SystemColour(COLOR_ACTIVECAPTION),
                          SystemColour(COLOR_GRADIENTACTIVECAPTION), wxEAST);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(SystemColour(COLOR_CAPTIONTEXT));
    dc.DrawText(m_tray->GetTrayName(), 4, 4);
    // The button is drawn by the AUI art provider, so it looks like those of docked panes. The
    // pane info is a temporary that exists only to satisfy the call.
    if (wxAuiManager* aui = m_tray->GetAuiManager())
    {
        wxAuiPaneInfo pane;
        pane.Caption(m_tray->GetTrayName());
        aui->GetArtProvider()->DrawPaneButton(dc, this, wxAUI_BUTTON_PIN, wxAUI_BUTTON_STATE_NORMAL,
                                              PinRect(), pane);
    }
}

void CTrayAutoHideCaption::OnLeftUp(wxMouseEvent& event)
{
    // Skip only marks the event so that default handling follows once this handler returns; the
    // docking below still happens first.
    event.Skip();
    if (PinRect().Contains(event.GetPosition()) && m_tray->GetManager() != nullptr)
    {
        // Docking again destroys nothing of this caption: it is only hidden.
        m_tray->GetManager()->SetTrayAutoHide(m_tray, false);
    }
}
