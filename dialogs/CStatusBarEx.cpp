/*
 * Keeps a list of panes beside the generic bar's own fields and paints the bar from both. The pane
 * list holds id, style, width and colour; the base class holds the texts and works out the field
 * rectangles. Changes of layout go through ApplyPanes, which copies widths and styles into the
 * base and carries the texts over. Painting then asks the base for each rectangle and draws frame,
 * colour and text from the pane at the same index, so the two lists must stay equally long.
 */
#include "dialogs/CStatusBarEx.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

namespace
{

wxColour ButtonFace()
{
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

// Pane 0 holds the status text, pane 1 the value label, which sits against the value box.
constexpr int kRightAlignedPane = 1;

} // namespace

bool CStatusBarEx::Create(wxWindow* parent, wxWindowID id)
{
    // Set before the window is made, so that it exists from the start as one whose paint handler
    // covers everything and whose background is not erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxStatusBarGeneric::Create(parent, id, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE))
    {
        return false;
    }
    // Handlers added with Bind are tried before those of the class's event table, and OnPaint does
    // not skip the event, so the generic bar's own painting does not run.
    Bind(wxEVT_PAINT, &CStatusBarEx::OnPaint, this);
    return true;
}

bool CStatusBarEx::SetIndicators(const UINT* ids, int count)
{
    if (count < 0 || (count > 0 && ids == nullptr))
    {
        return false;
    }
    // Replaces every pane, so colours, widths and styles set earlier are lost; the texts survive
    // by index through ApplyPanes.
    m_paneList.assign(static_cast<size_t>(count), Pane{});
    for (int i = 0; i < count; ++i)
    {
        Pane& pane = m_paneList[static_cast<size_t>(i)];
        pane.id = ids[i];
        pane.colour = ButtonFace();
        if (pane.id == 0 && i == 0)
        {
            pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
        }
    }
    ApplyPanes();
    return true;
}

void CStatusBarEx::ApplyPanes()
{
    const int count = GetCount();
    if (count == 0)
    {
        // The base keeps one field even when there are no panes. GetCount stays 0, so nothing is
        // drawn in it.
        SetFieldsCount(1);
        return;
    }
    std::vector<int> widths;
    std::vector<int> styles;
    for (const Pane& pane : m_paneList)
    {
        // A negative width tells wx to share out the space left over. With a stretching first pane
        // and two default ones the widths are -1, 100, 100.
        widths.push_back((pane.style & SBPS_STRETCH) != 0 ? -1 : pane.width);
        // SBPS_POPOUT counts only together with SBPS_NOBORDERS; without the latter the pane is
        // sunken. PaintTo tests the two flags in the same order.
        styles.push_back((pane.style & SBPS_NOBORDERS) == 0 ? wxSB_SUNKEN
                         : (pane.style & SBPS_POPOUT) != 0  ? wxSB_RAISED
                                                            : wxSB_FLAT);
    }
    // Read before the field count changes and written back afterwards. A pane beyond the old
    // fields starts with an empty text, since GetStatusText must not be asked for a field that
    // does not exist.
    const std::vector<wxString> texts = [&]
    {
        std::vector<wxString> kept;
        for (int i = 0; i < count; ++i)
        {
            kept.push_back(i < GetFieldsCount() ? GetStatusText(i) : wxString());
        }
        return kept;
    }();
    SetFieldsCount(count, widths.data());
    SetStatusStyles(count, styles.data());
    for (int i = 0; i < count; ++i)
    {
        wxStatusBarGeneric::SetStatusText(texts[static_cast<size_t>(i)], i);
    }
    Refresh(false);
}

void CStatusBarEx::SetPaneBkColor(int index, const wxColour& colour)
{
    if (IsPane(index))
    {
        m_paneList[static_cast<size_t>(index)].colour = colour;
    }
}

wxColour CStatusBarEx::GetPaneBkColor(int index) const
{
    return IsPane(index) ? m_paneList[static_cast<size_t>(index)].colour : ButtonFace();
}

void CStatusBarEx::ClearPaneTexts()
{
    if (GetHandle() == nullptr)
    {
        return;
    }
    for (int i = 1; i < GetCount(); ++i)
    {
        SetPaneText(i, wxString(), true);
    }
    if (GetCount() > 0)
    {
        SetPaneText(0, wxString(), true);
    }
}

UINT CStatusBarEx::GetItemID(int index) const
{
    return IsPane(index) ? m_paneList[static_cast<size_t>(index)].id : 0;
}

int CStatusBarEx::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        // Separators all have id 0, so asking for 0 finds the first of them.
        if (m_paneList[static_cast<size_t>(i)].id == id)
        {
            return i;
        }
    }
    return -1;
}

void CStatusBarEx::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (!IsPane(index))
    {
        return;
    }
    Pane& pane = m_paneList[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width < 0 ? 0 : width;
    ApplyPanes();
}

void CStatusBarEx::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // An index outside the panes answers the defaults: id 0, SBPS_NORMAL and kDefaultPaneWidth.
    const Pane pane = IsPane(index) ? m_paneList[static_cast<size_t>(index)] : Pane{};
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

UINT CStatusBarEx::GetPaneStyle(int index) const
{
    return IsPane(index) ? m_paneList[static_cast<size_t>(index)].style : 0;
}

void CStatusBarEx::SetPaneStyle(int index, UINT style)
{
    if (IsPane(index))
    {
        const Pane& pane = m_paneList[static_cast<size_t>(index)];
        SetPaneInfo(index, pane.id, style, pane.width);
    }
}

bool CStatusBarEx::SetPaneText(int index, const wxString& text, bool update)
{
    if (!IsPane(index))
    {
        return false;
    }
    // Calls the base by name, so an override of SetStatusText in a subclass is not run from here.
    wxStatusBarGeneric::SetStatusText(text, index);
    if (update)
    {
        RefreshRect(GetItemRect(index), false);
    }
    return true;
}

wxString CStatusBarEx::GetPaneText(int index) const
{
    return IsPane(index) ? GetStatusText(index) : wxString();
}

wxRect CStatusBarEx::GetItemRect(int index) const
{
    wxRect rect;
    if (!IsPane(index) || !GetFieldRect(index, rect))
    {
        return wxRect();
    }
    return rect;
}

bool CStatusBarEx::IsParentMaximized() const
{
    // The const_cast is there only because wxGetTopLevelParent takes a non-const window. A bar
    // without a top-level parent counts as not maximised and gets the grip.
    const auto* frame =
        wxDynamicCast(wxGetTopLevelParent(const_cast<CStatusBarEx*>(this)), wxTopLevelWindow);
    return frame != nullptr && frame->IsMaximized();
}

void CStatusBarEx::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    PaintTo(dc, GetClientSize());
}

void CStatusBarEx::PaintTo(wxDC& dc, const wxSize& size)
{
    // The classic look has hard pixel lines; GTK's contexts draw through cairo, which
    // smooths them unless told not to.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
    {
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    }
    dc.SetBrush(wxBrush(ButtonFace()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());

    const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1);
    const wxPen highlight(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1);
    for (int i = 0; i < GetCount(); ++i)
    {
        wxRect r = GetItemRect(i);
        const UINT style = m_paneList[static_cast<size_t>(i)].style;
        const int left = r.GetLeft();
        const int top = r.GetTop();
        // One pixel past the field, while bottom is its last row. A field of 100 x 20 at (2, 2)
        // gives left 2, right 102, top 2 and bottom 21.
        const int right = r.GetLeft() + r.GetWidth();
        const int bottom = r.GetTop() + r.GetHeight() - 1;
        if ((style & SBPS_NOBORDERS) == 0)
        {
            dc.SetPen(shadow);
            dc.DrawLine(left, top, left, bottom);
            dc.DrawLine(left, top, right, top);
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawLine(left, bottom, right, bottom);
            dc.DrawLine(right, bottom, right, top);
        }
        else if ((style & SBPS_POPOUT) != 0)
        {
            dc.SetPen(highlight);
            dc.DrawLine(left, top, left, bottom);
            dc.DrawLine(left, top, right, top);
            dc.SetPen(shadow);
            dc.DrawLine(left, bottom, right, bottom);
            dc.DrawLine(right, bottom, right, top);
        }
        // A wxRect made from two points includes both corners, so the field of 100 x 20 at (2, 2)
        // passes on 100 x 19 at (2, 2), short of the right and bottom frame lines.
        DrawPaneContent(dc, i, wxRect(wxPoint(left, top), wxPoint(right - 1, bottom - 1)));
    }

    if (!IsParentMaximized())
    {
        const int w = size.GetWidth();
        const int h = size.GetHeight();
        dc.SetPen(highlight);
        // Each k is a diagonal across the bottom right corner, k pixels from it along both edges.
        // The light lines at 15, 11, 7 and 3 each have two dark ones next to them, such as 14 and
        // 13; 12, 8 and 4 stay bare as gaps between the ridges.
        for (int k : {15, 11, 7, 3})
        {
            dc.DrawLine(w - k, h, w, h - k);
        }
        dc.SetPen(shadow);
        for (int k : {14, 10, 6, 2, 13, 9, 5, 1})
        {
            dc.DrawLine(w - k, h, w, h - k);
        }
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void CStatusBarEx::DrawPaneContent(wxDC& dc, int index, const wxRect& paneRect)
{
    const Pane& pane = m_paneList[static_cast<size_t>(index)];
    if (GetFont().IsOk())
    {
        dc.SetFont(GetFont());
    }
    // The pane's inside, 1 pixel in from its frame on every side.
    wxRect r = paneRect;
    r.Deflate(1);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(pane.colour));
    dc.DrawRectangle(r);
    dc.SetTextForeground((pane.style & SBPS_DISABLED) != 0
                             ? wxColour(kDisabledGrey, kDisabledGrey, kDisabledGrey)
                             : *wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int align = (index == kRightAlignedPane ? wxALIGN_RIGHT : wxALIGN_LEFT) | wxALIGN_TOP;
    // Cuts off a text that is wider than the pane, which would otherwise run into its neighbour.
    dc.SetClippingRegion(r);
    dc.DrawLabel(GetStatusText(index), r, align);
    // Needed before the next pane: wx intersects a new clipping region with the one in force, and
    // two panes side by side have nothing in common.
    dc.DestroyClippingRegion();
}
