/*
 * Implements a slider that draws itself and reports its moves to the parent window as scroll
 * events. Mouse and key handlers turn input into a position, store it through SetPos and then call
 * NotifyParent, so a parent that asks for the position sees the new one. Painting and hit testing
 * share QueryChannelRect and QueryThumbRect, which keeps the drawn thumb and the one that can be
 * grabbed the same. A drag, a page press or a key move leaves a flag set until its release, which
 * sends the closing kEndTrack. Create must follow the constructor before the control is used.
 */
#include "dialogs/CSliderCtrl.h"

#include "dialogs/CLabel.h"
#include "platform/win32/DisplayHook.h"

#include <algorithm>
#include <wx/dcbuffer.h>

wxDEFINE_EVENT(wxEVT_TRACKBAR_HSCROLL, CSliderScrollEvent);
wxDEFINE_EVENT(wxEVT_TRACKBAR_VSCROLL, CSliderScrollEvent);

namespace
{

// The control's own thumb: 11 pixels along the channel, at most 21 across it.
constexpr int kThumbWidth = 11;
constexpr int kMaxThumbLength = 21;
constexpr int kMinThumbLength = 8;
constexpr int kThumbTop = 4;
// The channel's ends stay this far inside the client area.
constexpr int kChannelMargin = 3;
constexpr int kChannelHeight = 4;
// A selection range needs room inside the channel.
constexpr int kSelRangeChannelHeight = 10;

gdi::COLORREF SystemColour(int index)
{
    return GetDisplayHook().GetSystemColor(index);
}

// Swaps the x and y axes, so {3, 12, 97, 16} becomes {12, 3, 16, 97}. Applying it twice gives the
// first rectangle back, which QueryThumbRect relies on.
gdi::RECT Transposed(const gdi::RECT& r)
{
    return gdi::RECT{r.top, r.left, r.bottom, r.right};
}

} // namespace

CSliderCtrl::CSliderCtrl() = default;

// wx requires a window to give up the mouse capture before it is destroyed.
CSliderCtrl::~CSliderCtrl()
{
    if (HasCapture())
    {
        ReleaseMouse();
    }
}

bool CSliderCtrl::Create(DWORD style, const gdi::RECT& rect, wxWindow* parent, int id)
{
    m_style = style;
    if ((style & kWsVisible) == 0)
    {
        // Hiding before the window exists makes wx create it hidden, so it does not flash up.
        Hide();
    }
    // wxWANTS_CHARS brings the arrow keys to the slider instead of letting the dialog use them for
    // navigation.
    long wxStyle = wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE;
    if ((style & kWsTabStop) != 0)
    {
        wxStyle |= wxTAB_TRAVERSAL;
    }
    // The control paints its whole surface itself; the buffered paint DC in OnPaint needs this
    // style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // An empty or reversed rectangle still gives a window of at least 1 by 1 pixel.
    if (!wxControl::Create(
            parent, id, wxPoint(rect.left, rect.top),
            wxSize(std::max(rect.right - rect.left, 1), std::max(rect.bottom - rect.top, 1)),
            wxStyle))
    {
        return false;
    }
    if ((style & kWsDisabled) != 0)
    {
        Enable(false);
    }
    Bind(wxEVT_PAINT, &CSliderCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSliderCtrl::OnMouseDown, this);
    // wx reports the second of two quick presses as a double click. Without this line, fast
    // clicking beside the thumb would lose every other page step.
    Bind(wxEVT_LEFT_DCLICK, &CSliderCtrl::OnMouseDown, this);
    Bind(wxEVT_MOTION, &CSliderCtrl::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CSliderCtrl::OnMouseUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSliderCtrl::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CSliderCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CSliderCtrl::OnKeyUp, this);
    return true;
}

// Keeps the rule m_min <= m_pos <= m_max, which std::clamp and the drawing depend on. A maximum
// below the minimum is raised to it: SetRange(10, 5) gives the range 10 to 10 and the position 10.
void CSliderCtrl::SetRange(int minimum, int maximum, bool redraw)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    m_pos = std::clamp(m_pos, m_min, m_max);
    if (redraw)
    {
        Refresh(false);
    }
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const
{
    minimum = m_min;
    maximum = m_max;
}

// Moves the thumb without telling the parent; the input handlers send their notification
// themselves.
void CSliderCtrl::SetPos(int position, bool redraw)
{
    m_pos = std::clamp(position, m_min, m_max);
    if (redraw)
    {
        Refresh(false);
    }
}

int CSliderCtrl::SetLineSize(int size)
{
    const int previous = m_lineSize;
    m_lineSize = size;
    return previous;
}

int CSliderCtrl::SetPageSize(int size)
{
    const int previous = m_pageSize;
    m_pageSize = size;
    return previous;
}

// Removes only the added marks. DrawDefaultTics still draws the two at the ends of the range.
void CSliderCtrl::ClearTics(bool redraw)
{
    m_tics.clear();
    if (redraw)
    {
        Refresh(false);
    }
}

bool CSliderCtrl::SetTic(int position)
{
    // Kept even outside the range (the range may change later); drawn only inside it.
    m_tics.push_back(position);
    return true;
}

// The values are stored as given. DrawDefaultChannel clamps them to the range and draws nothing
// unless start is below end, which is why ClearSel can use 0, 0.
void CSliderCtrl::SetSelection(int start, int end, bool redraw)
{
    m_selStart = start;
    m_selEnd = end;
    if (redraw)
    {
        Refresh(false);
    }
}

void CSliderCtrl::ClearSel(bool redraw)
{
    SetSelection(0, 0, redraw);
}

void CSliderCtrl::GetSelection(int& start, int& end) const
{
    start = m_selStart;
    end = m_selEnd;
}

// For a horizontal client area of 100 by 30 without a selection range, the thumb is 21 long with
// its top at 4, and the channel is {3, 12, 97, 16}. With kEnableSelRange it grows to {3, 9, 97,
// 19}, still centred on the thumb.
gdi::RECT CSliderCtrl::QueryChannelRect() const
{
    const wxSize client = GetClientSize();
    // Laid out as a horizontal slider along the longer axis, turned for a vertical one.
    const int length = IsVertical() ? client.GetHeight() : client.GetWidth();
    const int across = IsVertical() ? client.GetWidth() : client.GetHeight();
    // Leaves 8 pixels of the cross axis free where it can: 20 pixels give a thumb of 12, while 10
    // pixels give the minimum of 8.
    const int thumbLength = std::min(kMaxThumbLength, std::max(kMinThumbLength, across - 8));
    const int thumbTop = std::max(0, std::min(kThumbTop, across - thumbLength));
    const int height = (m_style & kEnableSelRange) != 0 ? kSelRangeChannelHeight : kChannelHeight;
    gdi::RECT channel;
    channel.left = kChannelMargin;
    // The channel is at least one thumb wide, so the travel computed from it cannot be negative in
    // a tiny window.
    channel.right = std::max(length - kChannelMargin, channel.left + kThumbWidth);
    channel.top = thumbTop + (thumbLength - height) / 2;
    channel.bottom = channel.top + height;
    return IsVertical() ? Transposed(channel) : channel;
}

// Places the thumb's leading edge in proportion to the position. In a channel from 3 to 97 the
// travel is 94 - 11 = 83; with a range of 0 to 100, position 50 gives the offset 41 and a thumb
// from 44 to 55.
gdi::RECT CSliderCtrl::QueryThumbRect() const
{
    const wxSize client = GetClientSize();
    const int across = IsVertical() ? client.GetWidth() : client.GetHeight();
    const int thumbLength = std::min(kMaxThumbLength, std::max(kMinThumbLength, across - 8));
    const int thumbTop = std::max(0, std::min(kThumbTop, across - thumbLength));
    gdi::RECT channel = QueryChannelRect();
    // The channel comes back already turned, so it is turned again to calculate along the
    // horizontal layout.
    if (IsVertical())
    {
        channel = Transposed(channel);
    }
    const int travel = channel.right - channel.left - kThumbWidth;
    int offset = 0;
    // An empty range would divide by zero; the thumb then rests at the start.
    if (m_max > m_min)
    {
        // The product is formed in 64 bits, as a wide range times the travel could overflow an
        // int.
        offset = static_cast<int>(static_cast<long long>(m_pos - m_min) * travel / (m_max - m_min));
    }
    gdi::RECT thumb{channel.left + offset, thumbTop, channel.left + offset + kThumbWidth,
                    thumbTop + thumbLength};
    return IsVertical() ? Transposed(thumb) : thumb;
}

// The reverse of QueryThumbRect. With a travel of 83 from 3, a range of 0 to 100 and a drag offset
// of 5, a pointer at 50 gives 42 / 83, about 50.6, which rounds to 51.
int CSliderCtrl::PositionFromPoint(const wxPoint& point) const
{
    const gdi::RECT channel = QueryChannelRect();
    const gdi::RECT thumb = QueryThumbRect();
    const bool vertical = IsVertical();
    const int along = vertical ? point.y : point.x;
    const int start = vertical ? channel.top : channel.left;
    const int travel = vertical ? (channel.bottom - channel.top) - (thumb.bottom - thumb.top)
                                : (channel.right - channel.left) - (thumb.right - thumb.left);
    if (travel <= 0 || m_max <= m_min)
    {
        return m_min;
    }
    // Taking off the drag offset keeps the grabbed spot of the thumb under the pointer, so the
    // thumb does not jump when a drag begins.
    const double ratio = static_cast<double>(along - m_dragOffset - start) / travel;
    // The cast cuts towards zero, so half a unit is added away from zero to round to the nearest
    // position. A pointer beyond the channel is caught by the clamp.
    const int position =
        m_min + static_cast<int>(ratio * (m_max - m_min) + (ratio >= 0 ? 0.5 : -0.5));
    return std::clamp(position, m_min, m_max);
}

gdi::COLORREF CSliderCtrl::GetBackgroundColorRef() const
{
    // The common control fills its background with the brush its host hands it: a dialog's
    // face colour, or the colour a toolbar button gives the slider (its own colour here).
    wxColour colour;
    if (UseBgCol())
    {
        colour = GetBackgroundColour();
    }
    else if (!GetColourBehind(*this, colour))
    {
        return SystemColour(COLOR_BTNFACE);
    }
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

void CSliderCtrl::PaintTo(CSliderDC& dc)
{
    const wxSize client = GetClientSize();
    dc.FillSolidRect(gdi::RECT{0, 0, client.GetWidth(), client.GetHeight()},
                     GetBackgroundColorRef());
    // The answer for the whole control decides whether NotifyCustomDraw is asked again for each
    // part. In those later answers, kSkipDefault leaves out the default drawing of that one part
    // only.
    const int answer = NotifyCustomDraw(kPrePaint, 0, dc);
    const bool notifyItems = (answer & kNotifyItemDraw) != 0;
    // The thumb comes after the channel because it is painted over it.
    for (DWORD item : {kTics, kChannel, kThumb})
    {
        if (notifyItems && (NotifyCustomDraw(kItemPrePaint, item, dc) & kSkipDefault) != 0)
        {
            continue;
        }
        switch (item)
        {
        case kTics:
            DrawDefaultTics(dc);
            break;
        case kChannel:
            DrawDefaultChannel(dc);
            break;
        default:
            DrawDefaultThumb(dc);
            break;
        }
    }
}

// Asks for the default drawing at every stage.
int CSliderCtrl::NotifyCustomDraw(DWORD /*drawStage*/, DWORD /*item*/, CSliderDC& /*dc*/)
{
    return kDoDefault;
}

void CSliderCtrl::DrawDefaultChannel(CSliderDC& dc)
{
    const gdi::RECT c = QueryChannelRect();
    dc.FillSolidRect(c, SystemColour(IsEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    if ((m_style & kEnableSelRange) != 0 && m_selStart < m_selEnd && m_max > m_min)
    {
        const gdi::RECT t = QueryThumbRect();
        const bool vertical = IsVertical();
        const int start = vertical ? c.top : c.left;
        const int travel = vertical ? (c.bottom - c.top) - (t.bottom - t.top)
                                    : (c.right - c.left) - (t.right - t.left);
        const int half = vertical ? (t.bottom - t.top) / 2 : (t.right - t.left) / 2;
        // Maps a position to the centre of the thumb at that position. With a start of 3, a half
        // of 5, a travel of 83 and a range of 0 to 100, a selection from 20 to 40 is filled from
        // 24 to 41.
        const auto at = [&](int position)
        {
            const int clamped = std::clamp(position, m_min, m_max);
            return start + half +
                   static_cast<int>(static_cast<long long>(clamped - m_min) * travel /
                                    (m_max - m_min));
        };
        gdi::RECT selection = c;
        if (vertical)
        {
            selection = gdi::RECT{c.left + 1, at(m_selStart), c.right - 1, at(m_selEnd)};
        }
        else
        {
            selection = gdi::RECT{at(m_selStart), c.top + 1, at(m_selEnd), c.bottom - 1};
        }
        dc.FillSolidRect(selection, SystemColour(COLOR_HIGHLIGHT));
    }
    // Shadow on the top and left with highlight on the bottom and right makes the channel look
    // sunken. A RECT's right and bottom lie just outside it, hence the - 1.
    const gdi::COLORREF previous = dc.SelectPen(SystemColour(COLOR_BTNSHADOW));
    dc.MoveTo(c.left, c.bottom - 1);
    dc.LineTo(c.left, c.top);
    dc.LineTo(c.right, c.top);
    dc.SelectPen(SystemColour(COLOR_BTNHIGHLIGHT));
    dc.MoveTo(c.right - 1, c.top + 1);
    dc.LineTo(c.right - 1, c.bottom - 1);
    dc.LineTo(c.left, c.bottom - 1);
    dc.SelectPen(previous);
}

// The colours are the other way round from the channel, light at the top left and dark at the
// bottom right, so the thumb looks raised.
void CSliderCtrl::DrawDefaultThumb(CSliderDC& dc)
{
    const gdi::RECT t = QueryThumbRect();
    dc.FillSolidRect(t, SystemColour(COLOR_BTNFACE));
    const gdi::COLORREF previous = dc.SelectPen(SystemColour(COLOR_BTNHIGHLIGHT));
    dc.MoveTo(t.left, t.bottom - 1);
    dc.LineTo(t.left, t.top);
    dc.LineTo(t.right - 1, t.top);
    dc.SelectPen(SystemColour(COLOR_3DDKSHADOW));
    // Goes on from the top right corner, where the last line stopped, so no MoveTo is needed.
    dc.LineTo(t.right - 1, t.bottom - 1);
    dc.LineTo(t.left - 1, t.bottom - 1);
    dc.SelectPen(SystemColour(COLOR_BTNSHADOW));
    dc.MoveTo(t.right - 2, t.top + 1);
    dc.LineTo(t.right - 2, t.bottom - 2);
    dc.LineTo(t.left, t.bottom - 2);
    dc.SelectPen(previous);
}

void CSliderCtrl::DrawDefaultTics(CSliderDC& dc)
{
    if ((m_style & kNoTicks) != 0)
    {
        return;
    }
    const gdi::RECT c = QueryChannelRect();
    const gdi::RECT t = QueryThumbRect();
    const bool vertical = IsVertical();
    const int start = vertical ? c.top : c.left;
    const int travel = vertical ? (c.bottom - c.top) - (t.bottom - t.top)
                                : (c.right - c.left) - (t.right - t.left);
    const int half = vertical ? (t.bottom - t.top) / 2 : (t.right - t.left) / 2;
    // The marks begin two pixels past the thumb, so the thumb never covers them.
    const int base = vertical ? t.right + 2 : t.bottom + 2;
    // Works on a copy, so that adding the two ends does not change the stored marks.
    std::vector<int> marks = m_tics;
    marks.push_back(m_min);
    marks.push_back(m_max);
    const gdi::COLORREF previous = dc.SelectPen(SystemColour(COLOR_BTNTEXT));
    for (int mark : marks)
    {
        if (mark < m_min || mark > m_max)
        {
            continue;
        }
        // The same mapping as for the selection, which puts a mark under the middle of the thumb
        // when the slider stands on it. With an empty range the marks fall at the start instead of
        // dividing by zero.
        const int at =
            start + half +
            (m_max > m_min
                 ? static_cast<int>(static_cast<long long>(mark - m_min) * travel / (m_max - m_min))
                 : 0);
        const int length = (mark == m_min || mark == m_max) ? 4 : 3;
        if (vertical)
        {
            dc.MoveTo(base, at);
            dc.LineTo(base + length, at);
        }
        else
        {
            dc.MoveTo(at, base);
            dc.LineTo(at, base + length);
        }
    }
    dc.SelectPen(previous);
}

// ProcessEvent runs the parent's handler before it returns, so the slider's state must be up to
// date when this is called. The thumb codes carry the position; the other codes pass 0.
void CSliderCtrl::NotifyParent(int code, int position, bool horizontal)
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
    {
        return;
    }
    CSliderScrollEvent event(horizontal ? wxEVT_TRACKBAR_HSCROLL : wxEVT_TRACKBAR_VSCROLL, GetId(),
                             code, position);
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
}

// SetPos limits the move: from 95, a step of 10 in a range up to 100 ends at 100. The parent is
// notified even if the position did not change.
void CSliderCtrl::Step(int delta, int code)
{
    SetPos(m_pos + delta, true);
    NotifyParent(code, 0, !IsVertical());
}

// Only the coordinate along the slider counts, so a press above or below a horizontal thumb grabs
// it too. A grab sends nothing until the pointer moves or lets go.
void CSliderCtrl::OnLButtonDown(const wxPoint& point)
{
    if (!IsEnabled())
    {
        return;
    }
    if (AcceptsFocus())
    {
        SetFocus();
    }
    const gdi::RECT thumb = QueryThumbRect();
    const bool vertical = IsVertical();
    const int along = vertical ? point.y : point.x;
    const int leading = vertical ? thumb.top : thumb.left;
    const int trailing = vertical ? thumb.bottom : thumb.right;
    if (along >= leading && along < trailing)
    {
        m_dragging = true;
        m_dragOffset = along - leading;
        // The capture keeps motion and release coming when the pointer leaves the control.
        if (!HasCapture() && IsShownOnScreen())
        {
            CaptureMouse();
        }
        return;
    }
    // A press beside the thumb moves one page towards it; the release ends the move.
    if (along < leading)
    {
        Step(-m_pageSize, kPageUp);
    }
    else
    {
        Step(m_pageSize, kPageDown);
    }
    // Shared with the key handlers: it marks a move that still owes the parent a kEndTrack, which
    // EndDrag sends at the release.
    m_keyMoved = true;
    if (!HasCapture() && IsShownOnScreen())
    {
        CaptureMouse();
    }
}

void CSliderCtrl::OnMouseDown(wxMouseEvent& event)
{
    OnLButtonDown(event.GetPosition());
}

void CSliderCtrl::OnMouseMove(wxMouseEvent& event)
{
    if (!m_dragging)
    {
        event.Skip();
        return;
    }
    const int position = PositionFromPoint(event.GetPosition());
    // Several pixels can stand for one position, so the parent hears only of real changes.
    if (position != m_pos)
    {
        SetPos(position, true);
        NotifyParent(kThumbTrack, m_pos, !IsVertical());
    }
}

// Closes a drag or a page press. A drag reports kThumbPosition and then kEndTrack, a page press
// only kEndTrack, and a release with neither under way sends nothing.
void CSliderCtrl::EndDrag(bool notify)
{
    const bool wasDragging = m_dragging;
    const bool paged = m_keyMoved;
    // The flags are cleared before the parent is called, so a handler that comes back into the
    // slider finds the move finished.
    m_dragging = false;
    m_keyMoved = false;
    m_dragOffset = 0;
    if (HasCapture())
    {
        ReleaseMouse();
    }
    if (!notify)
    {
        return;
    }
    if (wasDragging)
    {
        NotifyParent(kThumbPosition, m_pos, !IsVertical());
    }
    if (wasDragging || paged)
    {
        NotifyParent(kEndTrack, 0, !IsVertical());
    }
}

void CSliderCtrl::OnMouseUp(wxMouseEvent& /*event*/)
{
    EndDrag(true);
}

// wx expects a window that captures the mouse to handle this event. A page press is treated as a
// drag here, so it also reports kThumbPosition.
void CSliderCtrl::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    // The capture is gone already; the move still ends for the parent.
    m_dragging = m_dragging || m_keyMoved;
    EndDrag(true);
}

// Left and up lower the position, right and down raise it, whichever way the slider lies. A held
// key repeats the step, while kEndTrack waits for the key's release.
void CSliderCtrl::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_LEFT:
    case WXK_UP:
        Step(-m_lineSize, kLineUp);
        break;
    case WXK_RIGHT:
    case WXK_DOWN:
        Step(m_lineSize, kLineDown);
        break;
    case WXK_PAGEUP:
        Step(-m_pageSize, kPageUp);
        break;
    case WXK_PAGEDOWN:
        Step(m_pageSize, kPageDown);
        break;
    case WXK_HOME:
        SetPos(m_min, true);
        NotifyParent(kTop, 0, !IsVertical());
        break;
    case WXK_END:
        SetPos(m_max, true);
        NotifyParent(kBottom, 0, !IsVertical());
        break;
    default:
        event.Skip();
        return;
    }
    m_keyMoved = true;
}

void CSliderCtrl::OnKeyUp(wxKeyEvent& event)
{
    // During a drag the key's release is passed on, since the end of the drag sends its own
    // kEndTrack.
    if (!m_keyMoved || m_dragging)
    {
        event.Skip();
        return;
    }
    m_keyMoved = false;
    NotifyParent(kEndTrack, 0, !IsVertical());
}

void CSliderCtrl::OnPaint(wxPaintEvent& /*event*/)
{
    // Everything is drawn off screen and copied at the end, which avoids flicker. This object must
    // outlive the CWxSliderDC that draws on it.
    wxAutoBufferedPaintDC paint(this);
    CWxSliderDC dc(paint);
    PaintTo(dc);
}

wxSize CSliderCtrl::DoGetBestSize() const
{
    return IsVertical() ? wxSize(30, 100) : wxSize(100, 30);
}
