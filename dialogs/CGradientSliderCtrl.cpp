/*
 * Paints a slider whose channel shows one colour, a blend of two colours or a list of colours, and
 * moves the thumb straight to a click. NotifyCustomDraw is the entry for painting: it asks for a
 * call per item and sends tics, thumb and channel to their own methods. The colour setters store
 * their value, then run UpdateSysColors and CreatePens in that order, because the pens are copies
 * of the colours read there. Painting and mouse handling both take their geometry from
 * GetThumbRect and GetChannelRect, so the compact form applies to both alike.
 */
#include "dialogs/CGradientSliderCtrl.h"

#include "platform/win32/DisplayHook.h"

#include <algorithm>
#include <cstdlib>

namespace
{

gdi::COLORREF SystemColour(int index)
{
    return GetDisplayHook().GetSystemColor(index);
}

int Width(const gdi::RECT& r)
{
    return r.right - r.left;
}

int Height(const gdi::RECT& r)
{
    return r.bottom - r.top;
}

// The label counter of GetLabelText, shared by every gradient slider of the process.
int g_labelCounter = 0;

// Label boxes start this far below a channel outside the compact form.
constexpr int kLabelGap = 5;

} // namespace

CGradientSliderCtrl::CGradientSliderCtrl()
    : m_selectionColour(SystemColour(COLOR_HIGHLIGHT)), m_startColour(SystemColour(COLOR_WINDOW)),
      m_endColour(SystemColour(COLOR_WINDOW))
{
    UpdateSysColors();
    CreatePens();
}

CGradientSliderCtrl::~CGradientSliderCtrl() = default;

// Averages each channel and rounds a half upwards: 100 and 103 give 100 + (4 >> 1) = 102, and 160
// and 105 give 160 + (-54 >> 1) = 133.
gdi::COLORREF CGradientSliderCtrl::MidpointColor(gdi::COLORREF shadow, gdi::COLORREF darkShadow)
{
    const auto channel = [](int s, int d) { return (s + ((d - s + 1) >> 1)) & 0xFF; };
    return RGB(channel(GetRValue(shadow), GetRValue(darkShadow)),
               channel(GetGValue(shadow), GetGValue(darkShadow)),
               channel(GetBValue(shadow), GetBValue(darkShadow)));
}

void CGradientSliderCtrl::UpdateSysColors()
{
    m_shadowColour = SystemColour(COLOR_BTNSHADOW);
    // Needs the shadow colour read just above, so the two lines must keep their order.
    m_darkEdgeColour = MidpointColor(m_shadowColour, SystemColour(COLOR_3DDKSHADOW));
    m_highlightColour = SystemColour(COLOR_BTNHIGHLIGHT);
    m_faceColour = SystemColour(COLOR_BTNFACE);
}

// The drawing code picks pens by index: 0 dark edge, 1 shadow, 2 highlight, 3 face. Changing the
// order here changes every edge of the channel and the thumb.
void CGradientSliderCtrl::CreatePens()
{
    m_pens[0] = m_darkEdgeColour;
    m_pens[1] = m_shadowColour;
    m_pens[2] = m_highlightColour;
    m_pens[3] = m_faceColour;
}

// Equal start and end colours switch the blend off; DrawChannel then fills with this colour, or
// with the colour list if one is set.
void CGradientSliderCtrl::SetColor(gdi::COLORREF colour)
{
    m_startColour = colour;
    m_endColour = colour;
    UpdateSysColors();
    CreatePens();
}

void CGradientSliderCtrl::SetStartColor(gdi::COLORREF colour)
{
    m_startColour = colour;
    UpdateSysColors();
    CreatePens();
}

void CGradientSliderCtrl::SetEndColor(gdi::COLORREF colour)
{
    m_endColour = colour;
    UpdateSysColors();
    CreatePens();
}

void CGradientSliderCtrl::SetSelectionColor(gdi::COLORREF colour)
{
    m_selectionColour = colour;
    UpdateSysColors();
    CreatePens();
    // Before the window exists there is nothing to repaint. Otherwise Update paints at once
    // instead of waiting for the next paint message.
    if (GetHandle() != nullptr)
    {
        Refresh(true);
        Update();
    }
}

// The list shows only while the control is enabled and the start and end colours are equal; two
// different colours take precedence over it.
void CGradientSliderCtrl::SetColorList(const std::vector<gdi::COLORREF>& colours)
{
    m_colourList = colours;
}

gdi::RECT CGradientSliderCtrl::GetThumbRect() const
{
    gdi::RECT thumb = QueryThumbRect();
    // The compact form pins a thumb that is too high or too close to the top to rows 2 to 14: one
    // spanning 0 to 21 becomes 12 high. Left and right stay as the control reports them.
    if (m_compact && (Height(thumb) > 12 || thumb.top < 2))
    {
        thumb.top = 2;
        thumb.bottom = 14;
    }
    return thumb;
}

gdi::RECT CGradientSliderCtrl::GetChannelRect() const
{
    gdi::RECT channel = QueryChannelRect();
    // A channel higher than 9 is cut to rows 2 to 11, which lie within the compact thumb's 2 to
    // 14.
    if (m_compact && Height(channel) > 9)
    {
        channel.top = 2;
        channel.bottom = 11;
    }
    return channel;
}

int CGradientSliderCtrl::NotifyCustomDraw(DWORD drawStage, DWORD item, CSliderDC& dc)
{
    if (drawStage == kPrePaint)
    {
        // Asks the control for a separate notification per item; without this answer the item
        // stage below would not be reached.
        return kNotifyItemDraw;
    }
    if (drawStage != kItemPrePaint)
    {
        return kDoDefault;
    }
    // The item methods change pens and colours, so the whole device state is saved here and put
    // back after the switch.
    const int saved = dc.SaveDC();
    int result = kSkipDefault;
    switch (item)
    {
    case kTics:
        result = DrawTics(dc);
        break;
    case kThumb:
        result = DrawThumb(dc);
        break;
    case kChannel:
    {
        const gdi::COLORREF start = m_startColour;
        const gdi::COLORREF end = m_endColour;
        if (!IsEnabled())
        {
            // DrawChannel reads its colours from the members, so a disabled control swaps in the
            // face colour for this one call; the real colours return right after it.
            m_startColour = m_endColour = SystemColour(COLOR_BTNFACE);
        }
        const gdi::RECT thumb = GetThumbRect();
        const gdi::RECT channel = GetChannelRect();
        // A thumb higher than it is wide belongs to a horizontal slider, and this is how the
        // direction is decided.
        DrawChannel(dc, channel, Height(thumb) > Width(thumb));
        m_startColour = start;
        m_endColour = end;
        result = kSkipDefault;
        break;
    }
    default:
        break;
    }
    dc.RestoreDC(saved);
    return result;
}

int CGradientSliderCtrl::DrawChannel(CSliderDC& dc, const gdi::RECT& channel, bool horizontal)
{
    gdi::RECT r = channel;
    // A vertical slider can report its channel lying down. The side lengths are exchanged around
    // the top left corner: 100 by 4 becomes 4 by 100.
    if (IsVertical() && Width(r) > Height(r))
    {
        const int width = Width(r);
        const int height = Height(r);
        r.right = r.left + height;
        r.bottom = r.top + width;
    }
    if (GetRangeMin() != 0 || GetRangeMax() != 0)
    {
        // Leaves a row above and below for the outer edge lines, which are drawn at top - 1 and at
        // bottom.
        r.top += 1;
        r.bottom -= 1;
    }
    // A channel of 3 pixels or less gets edges only. One 5 high with a range of 0 to 100 has just
    // shrunk to 3 and is not filled; one 6 high is.
    if (horizontal ? Height(r) > 3 : Width(r) > 3)
    {
        if (!IsEnabled())
        {
            dc.FillSolidRect(r, m_startColour);
        }
        else if (m_startColour != m_endColour)
        {
            DrawGradient(dc, r, m_startColour, m_endColour, horizontal);
        }
        else if (m_colourList.empty())
        {
            dc.FillSolidRect(r, m_startColour);
        }
        else
        {
            DrawColorList(dc, r, m_colourList);
        }
    }
    // The edges come after the fill, which would cover them. Shadow and dark edge run along the
    // left and top, highlight and face along the right and bottom, so the channel looks sunken.
    const gdi::COLORREF previous = dc.SelectPen(m_pens[1]);
    dc.MoveTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top - 1);
    dc.LineTo(r.right - 1, r.top - 1);
    dc.SelectPen(m_pens[0]);
    dc.MoveTo(r.left + 1, r.bottom - 1);
    dc.LineTo(r.left + 1, r.top);
    dc.LineTo(r.right - 2, r.top);
    dc.SelectPen(m_pens[2]);
    dc.MoveTo(r.right - 1, r.top);
    dc.LineTo(r.right - 1, r.bottom);
    dc.LineTo(r.left, r.bottom);
    dc.SelectPen(m_pens[3]);
    dc.MoveTo(r.right - 2, r.top);
    dc.LineTo(r.right - 2, r.bottom - 1);
    dc.LineTo(r.left + 1, r.bottom - 1);
    dc.SelectPen(previous);

    int start = 0;
    int end = 0;
    GetSelection(start, end);
    const int range = GetRangeMax() - GetRangeMin();
    // An empty range has no place for a selection (and would divide by zero).
    if (start < end && range > 0)
    {
        // The selection is measured on the channel as passed in, not on the shrunken rectangle.
        // With a range of 0 to 100, a channel 200 wide and a selection of 25 to 75, a is 50 and b
        // is 150; the bar runs from left + 52 to left + 148.
        const int length = horizontal ? Width(channel) : Height(channel);
        const auto a = static_cast<int>(static_cast<float>(start - GetRangeMin()) *
                                        static_cast<float>(length) / static_cast<float>(range));
        const auto b =
            static_cast<int>(static_cast<float>(length) * static_cast<float>(end - GetRangeMin()) /
                             static_cast<float>(range));
        gdi::RECT selection = channel;
        if (horizontal)
        {
            selection.top += 2;
            selection.bottom -= 1;
            selection.left = channel.left + a + 2;
            selection.right = channel.left + b - 2;
        }
        else
        {
            selection.left += 1;
            selection.right -= 1;
            selection.top = channel.top + a + 2;
            selection.bottom = channel.top + b - 2;
        }
        dc.FillSolidRect(selection, m_selectionColour);
    }
    if (m_compact)
    {
        DrawTics(dc);
    }
    return kSkipDefault;
}

// Fills the rectangle with bands of one colour each. A horizontal blend starts with the first
// colour at the left, a vertical one with it at the bottom.
void CGradientSliderCtrl::DrawGradient(CSliderDC& dc, const gdi::RECT& rect, gdi::COLORREF from,
                                       gdi::COLORREF to, bool horizontal)
{
    const int fromRed = GetRValue(from);
    const int fromGreen = GetGValue(from);
    const int fromBlue = GetBValue(from);
    const int dRed = GetRValue(to) - fromRed;
    const int dGreen = GetGValue(to) - fromGreen;
    const int dBlue = GetBValue(to) - fromBlue;
    // The largest channel difference is the number of distinct steps, capped at the length in
    // pixels. From black to RGB(200, 100, 0) over 400 pixels gives 200 bands of 2 pixels; over 100
    // pixels it gives 100 bands of 1 pixel, with red rising by 2 each.
    int count = std::max({std::abs(dRed), std::abs(dGreen), std::abs(dBlue)});
    const int length = horizontal ? Width(rect) : Height(rect);
    if (length < count)
    {
        count = length;
    }
    if (count <= 0)
    {
        // Equal colours (or no room for a step): no band width exists; the rectangle takes
        // the one colour.
        dc.FillRect(rect, from);
        return;
    }
    const float bandWidth = static_cast<float>(length) / static_cast<float>(count);
    const float stepRed = static_cast<float>(dRed) / static_cast<float>(count);
    const float stepGreen = static_cast<float>(dGreen) / static_cast<float>(count);
    const float stepBlue = static_cast<float>(dBlue) / static_cast<float>(count);
    // Runs to count inclusive, since only step number count reaches the final colour.
    for (int i = 0; i <= count; ++i)
    {
        const auto channel = [i](int base, float step) {
            return static_cast<int>(static_cast<float>(base) + static_cast<float>(i) * step) & 0xFF;
        };
        const gdi::COLORREF colour = RGB(channel(fromRed, stepRed), channel(fromGreen, stepGreen),
                                         channel(fromBlue, stepBlue));
        // Both ends come from the same product, so one band ends where the next begins even when
        // the width is a fraction: a width of 2.5 gives 0 to 2, 2 to 5, 5 to 7.
        const auto near = static_cast<int>(static_cast<float>(i) * bandWidth);
        const auto far = static_cast<int>(static_cast<float>(i + 1) * bandWidth);
        gdi::RECT band = rect;
        if (horizontal)
        {
            band.left = rect.left + near;
            band.right = rect.left + far;
            if (band.left > rect.right)
            {
                continue;
            }
            // Clips the band to the rectangle and then lets it overlap by a pixel; the next band
            // paints over the extra column.
            band.right = std::min(band.right, rect.right) + 1;
            band.bottom += 1;
        }
        else
        {
            band.top = rect.bottom - far;
            band.bottom = rect.bottom - near;
            if (band.top > rect.bottom)
            {
                continue;
            }
            band.bottom = std::min(band.bottom, rect.bottom) + 1;
        }
        dc.FillRect(band, colour);
    }
}

void CGradientSliderCtrl::DrawColorList(CSliderDC& dc, const gdi::RECT& rect,
                                        const std::vector<gdi::COLORREF>& colours)
{
    // One blend needs two neighbouring colours. Leaving here also keeps the division by the
    // segment count below away from zero.
    if (colours.size() < 2)
    {
        return;
    }
    const int segments = static_cast<int>(colours.size()) - 1;
    const bool horizontal = Width(rect) >= Height(rect);
    const int side = horizontal ? Width(rect) : Height(rect);
    // Rounds up so that the segments cover the whole side: 100 pixels in 3 segments gives 34 each,
    // placed at 0 to 34, 35 to 68 and 69 to 99.
    const int length = (side + segments - 1) / segments;
    int near = horizontal ? rect.left : rect.top;
    int far = near + length;
    for (int j = 0; j < segments; ++j)
    {
        if (j > 0)
        {
            near = far + 1;
            far = far + length;
        }
        if (j == segments - 1)
        {
            // The last segment ends at the rectangle's own end, which takes up the excess from
            // rounding up.
            far = (horizontal ? rect.right : rect.bottom) - 1;
        }
        gdi::RECT segment = rect;
        if (horizontal)
        {
            segment.left = near;
            segment.right = far;
        }
        else
        {
            segment.top = near;
            segment.bottom = far;
        }
        DrawGradient(dc, segment, colours[static_cast<size_t>(j)],
                     colours[static_cast<size_t>(j) + 1], horizontal);
    }
}

// Draws a bar of m_thumbWidth along one edge of the thumb's rectangle: the left or top edge in the
// lower half of the range, the opposite one in the upper half. Without a width the control draws
// its own thumb.
int CGradientSliderCtrl::DrawThumb(CSliderDC& dc)
{
    if (m_thumbWidth < 1)
    {
        return kDoDefault;
    }
    gdi::RECT t = GetThumbRect();
    // With a range of 0 to 1439 half is 720, so position 719 still counts as lower and 720 as
    // upper.
    const int half = (GetRangeMax() - GetRangeMin() + 1) / 2;
    // The lower half of the range counts from its minimum, so that a range that does not
    // start at 0 (minutes of the day) still puts the bar on the side of the position.
    const bool lowerHalf = GetPos() - GetRangeMin() < half;
    if (Height(t) > Width(t))
    {
        if (lowerHalf)
        {
            t.right = t.left + m_thumbWidth;
        }
        else
        {
            t.left = t.right - m_thumbWidth;
        }
    }
    else if (lowerHalf)
    {
        t.bottom = t.top + m_thumbWidth;
    }
    else
    {
        t.bottom -= 2;
        t.top = t.bottom - m_thumbWidth;
    }
    dc.FillSolidRect(t, m_faceColour);
    // Highlight on the left and top and dark on the right and bottom make the bar look raised, the
    // reverse of the channel.
    const gdi::COLORREF previous = dc.SelectPen(m_pens[2]);
    dc.MoveTo(t.left, t.bottom);
    dc.LineTo(t.left, t.top);
    dc.LineTo(t.right - 1, t.top);
    dc.SelectPen(m_pens[0]);
    dc.MoveTo(t.right - 1, t.top);
    dc.LineTo(t.right - 1, t.bottom);
    dc.LineTo(t.left, t.bottom);
    dc.SelectPen(previous);
    return kSkipDefault;
}

// Draws nothing; the answer leaves the tics to the control's own drawing.
int CGradientSliderCtrl::DrawTics(CSliderDC& /*dc*/)
{
    return kDoDefault;
}

// Each call uses up a number, so the text depends on how many labels were asked for before, on
// this slider or another.
wxString CGradientSliderCtrl::GetLabelText()
{
    return wxString::Format("%d", g_labelCounter++);
}

void CGradientSliderCtrl::DrawLabel(CSliderDC& dc)
{
    const gdi::RECT channel = GetChannelRect();
    dc.SelectFont(SliderFont{"Arial", 12, FW_NORMAL});
    const gdi::COLORREF colour = dc.SetTextColor(RGB(0, 0, 0));
    const int mode = dc.SetBkMode(CSliderDC::kTransparent);
    const int middle = channel.left + Width(channel) / 2;
    dc.DrawText(GetLabelText(), gdi::RECT{middle, channel.top, channel.right, channel.top + 12},
                DT_LEFT);
    dc.SetBkMode(mode);
    dc.SetTextColor(colour);
    dc.DeselectFont();
}

void CGradientSliderCtrl::OnLButtonDown(const wxPoint& point)
{
    gdi::RECT channel = GetChannelRect();
    const gdi::RECT thumb = GetThumbRect();
    const bool vertical = IsVertical();
    if (vertical && Width(channel) > Height(channel))
    {
        const int width = Width(channel);
        const int height = Height(channel);
        channel.right = channel.left + height;
        channel.bottom = channel.top + width;
    }
    // The thumb's leading edge can move only by the channel length less the thumb's own length.
    const int travel = vertical ? Height(channel) - Height(thumb) : Width(channel) - Width(thumb);
    // A channel no longer than the thumb has no travel: the click keeps the position.
    if (travel > 0)
    {
        // Half the thumb is taken off so that its centre lands under the pointer. With a channel
        // at 10 that is 210 wide and a thumb 10 wide, a click at 115 gives 115 - 5 - 10 = 100 of
        // 200, the middle of the range.
        const double offset = vertical ? point.y - Height(thumb) / 2 - channel.top
                                       : point.x - Width(thumb) / 2 - channel.left;
        const double ratio = offset / travel;
        SetPos(GetRangeMin() + static_cast<int>((GetRangeMax() - GetRangeMin()) * ratio), true);
    }
    // The parent is told even when the position did not change. The base handler runs last and so
    // finds the thumb already moved.
    NotifyParent(kEndScroll, 0, true);
    CSliderCtrl::OnLButtonDown(point);
}

int CGradientSliderCtrl::LabelTop(const gdi::RECT& channel) const
{
    return m_compact ? channel.bottom : channel.bottom + kLabelGap;
}

// Selects the label font and returns the former text colour and background mode, which the caller
// must hand to RestoreLabelStyle after drawing. A disabled control changes only the colour, an
// enabled one only the mode.
CGradientSliderCtrl::LabelStyle CGradientSliderCtrl::ApplyLabelStyle(CSliderDC& dc,
                                                                     const wxString& face)
{
    dc.SelectFont(SliderFont{face, 12, FW_NORMAL});
    LabelStyle saved{dc.GetTextColor(), dc.GetBkMode()};
    if (!IsEnabled())
    {
        dc.SetTextColor(SystemColour(COLOR_BTNFACE));
    }
    else
    {
        dc.SetBkMode(CSliderDC::kTransparent);
    }
    return saved;
}

// Puts back both saved values whichever one was changed, then releases the font that
// ApplyLabelStyle selected.
void CGradientSliderCtrl::RestoreLabelStyle(CSliderDC& dc, const LabelStyle& saved)
{
    dc.SetTextColor(saved.textColour);
    dc.SetBkMode(saved.bkMode);
    dc.DeselectFont();
}
