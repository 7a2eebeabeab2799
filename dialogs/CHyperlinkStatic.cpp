/*
 * Draws a text as a blue underlined link and opens its address on a click that hits the text.
 * Painting comes first: PaintTo makes the underlined font, Measure needs that font to find the
 * text's size, and HitTest rejects every point until the size is known. Clicks and mouse moves
 * both go through Measure and HitTest, so the clickable area and the hand cursor agree. Font and
 * size are each worked out once and then kept.
 */
#include "dialogs/CHyperlinkStatic.h"

#include "dialogs/ComboBoxFill.h"
#include "dialogs/LinkOpener.h"

#include <wx/dcclient.h>

CHyperlinkStatic::CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label,
                                   const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE), m_label(label), m_hand(wxCURSOR_HAND),
      m_arrow(wxCURSOR_ARROW)
{
    SetLabel(label);
    // With this style the system erases nothing before a paint, so OnPaint has to clear the
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CHyperlinkStatic::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CHyperlinkStatic::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CHyperlinkStatic::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CHyperlinkStatic::OnLeave, this);
}

wxFont CHyperlinkStatic::GetParentFont() const
{
    const wxWindow* parent = GetParent();
    return parent != nullptr ? parent->GetFont() : wxNullFont;
}

wxSize CHyperlinkStatic::DoGetBestSize() const
{
    wxClientDC dc(const_cast<CHyperlinkStatic*>(this));
    const wxFont font = GetParentFont();
    if (font.IsOk())
    {
        // Works on its own underlined copy, since this method is const and layout may ask for the
        // size before the first paint has made m_font.
        wxFont underlined = font;
        underlined.SetUnderlined(true);
        dc.SetFont(underlined);
    }
    return dc.GetTextExtent(m_label);
}

void CHyperlinkStatic::CreateUnderlinedFont()
{
    if (m_fontCreated)
    {
        return;
    }
    const wxFont parentFont = GetParentFont();
    if (!parentFont.IsOk())
    {
        return;
    }
    m_font = parentFont;
    m_font.SetUnderlined(true);
    m_fontCreated = true;
}

void CHyperlinkStatic::Measure()
{
    // Without the underlined font this returns with m_measured still false, so a later call tries
    // again once a paint has made the font.
    if (m_measured || !m_fontCreated)
    {
        return;
    }
    wxClientDC dc(this);
    dc.SetFont(m_font);
    const wxSize extent = dc.GetTextExtent(m_label);
    m_textWidth = extent.GetWidth();
    m_textHeight = extent.GetHeight();
    m_measured = true;
}

bool CHyperlinkStatic::HitTest(const wxPoint& point) const
{
    // The far edges are excluded: a text 80 wide is hit at x 0 to 79.
    return m_measured && point.x >= 0 && point.x < m_textWidth && point.y >= 0 &&
           point.y < m_textHeight;
}

void CHyperlinkStatic::OpenLink()
{
    OpenExternalLink(FromWxString(m_address));
}

void CHyperlinkStatic::PaintTo(wxDC& dc)
{
    CreateUnderlinedFont();
    const wxFont previous = dc.GetFont();
    if (m_fontCreated)
    {
        dc.SetFont(m_font);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxColour(0, 0, 255));
    dc.DrawText(m_label, 0, 0);
    // The caller's font is put back, because PaintTo may be given any context.
    if (previous.IsOk())
    {
        dc.SetFont(previous);
    }
}

void CHyperlinkStatic::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() != nullptr ? GetParent()->GetBackgroundColour()
                                                    : GetBackgroundColour()));
    dc.Clear();
    PaintTo(dc);
}

void CHyperlinkStatic::OnLeftDownAt(const wxPoint& point)
{
    Measure();
    if (HitTest(point))
    {
        OpenLink();
    }
}

void CHyperlinkStatic::OnLeftDown(wxMouseEvent& event)
{
    OnLeftDownAt(event.GetPosition());
    // Skipping lets the default handling of the press run as well.
    event.Skip();
}

void CHyperlinkStatic::OnMotion(wxMouseEvent& event)
{
    if (!m_tracking)
    {
        // wx reports the leaving on its own; the first move only starts the tracking.
        m_tracking = true;
    }
    else
    {
        Measure();
        SetCursor(HitTest(event.GetPosition()) ? m_hand : m_arrow);
    }
    event.Skip();
}

void CHyperlinkStatic::OnLeave(wxMouseEvent& event)
{
    m_tracking = false;
    SetCursor(m_arrow);
    event.Skip();
}
