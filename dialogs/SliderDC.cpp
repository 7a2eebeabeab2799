/*
 * Keeps the pen, font, text colour and background mode in a state record and draws through a wxDC.
 * The setters only change the record; LineTo and DrawText turn it into wx pens, fonts and colours
 * when they draw, while fills take their colour as an argument. SaveDC and RestoreDC therefore
 * copy records and leave the wxDC alone. The current point lies outside the record, so a restore
 * does not move it.
 */
#include "dialogs/SliderDC.h"

#include <algorithm>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/pen.h>

namespace
{

wxColour ToColour(gdi::COLORREF colour)
{
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

CWxSliderDC::CWxSliderDC(wxDC& dc) : m_dc(dc) {}

CWxSliderDC::~CWxSliderDC()
{
    // Null objects make wx select its original pen, brush and font back in, so the wxDC must
    // outlive this object.
    m_dc.SetPen(wxNullPen);
    m_dc.SetBrush(wxNullBrush);
    m_dc.SetFont(wxNullFont);
}

void CWxSliderDC::FillSolidRect(const gdi::RECT& rect, gdi::COLORREF colour)
{
    FillRect(rect, colour);
}

void CWxSliderDC::FillRect(const gdi::RECT& rect, gdi::COLORREF brushColour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
    {
        return;
    }
    // With no outline pen the fill covers exactly the rectangle: left 2 and right 10 paint columns
    // 2 to 9.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(ToColour(brushColour)));
    m_dc.DrawRectangle(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

gdi::COLORREF CWxSliderDC::SelectPen(gdi::COLORREF colour)
{
    const gdi::COLORREF previous = m_state.pen;
    m_state.pen = colour;
    return previous;
}

void CWxSliderDC::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CWxSliderDC::LineTo(int x, int y)
{
    m_dc.SetPen(wxPen(ToColour(m_state.pen), 1));
    // wx leaves the end point out, as the line calls of the drawing model do.
    m_dc.DrawLine(m_x, m_y, x, y);
    // The end becomes the next start, so a chained LineTo paints the pixel this one left out.
    m_x = x;
    m_y = y;
}

void CWxSliderDC::SelectFont(const SliderFont& font)
{
    m_state.font = font;
    m_state.hasFont = true;
}

void CWxSliderDC::DeselectFont()
{
    m_state.hasFont = false;
}

gdi::COLORREF CWxSliderDC::SetTextColor(gdi::COLORREF colour)
{
    const gdi::COLORREF previous = m_state.textColour;
    m_state.textColour = colour;
    return previous;
}

int CWxSliderDC::SetBkMode(int mode)
{
    const int previous = m_state.bkMode;
    m_state.bkMode = mode;
    return previous;
}

void CWxSliderDC::DrawText(const wxString& text, const gdi::RECT& box, UINT format)
{
    if (text.empty() || box.right <= box.left || box.bottom <= box.top)
    {
        return;
    }
    wxFont font = *wxNORMAL_FONT;
    if (m_state.hasFont)
    {
        // A positive height is the cell height; the pixel size of wx fonts is close to it.
        font = wxFont(wxFontInfo(wxSize(0, m_state.font.height))
                          .Family(wxFONTFAMILY_SWISS)
                          .FaceName(m_state.font.face)
                          .Bold(m_state.font.weight >= FW_BOLD));
    }
    m_dc.SetFont(font);
    m_dc.SetTextForeground(ToColour(m_state.textColour));
    m_dc.SetBackgroundMode(m_state.bkMode == kTransparent ? wxBRUSHSTYLE_TRANSPARENT
                                                          : wxBRUSHSTYLE_SOLID);
    const wxSize extent = m_dc.GetTextExtent(text);
    const int width = box.right - box.left;
    int x = box.left;
    if ((format & DT_CENTER) != 0)
    {
        // A 30-pixel text in a box from 10 to 50 starts at 15; a 60-pixel text starts at 0 and the
        // clip cuts both ends.
        x = box.left + (width - extent.GetWidth()) / 2;
    }
    else if ((format & DT_RIGHT) != 0)
    {
        x = box.right - extent.GetWidth();
    }
    // Clipped along the line only: a 12-pixel cell in the 10-pixel label boxes would lose
    // the bottoms of its letters.
    wxDCClipper clip(
        m_dc, wxRect(box.left, box.top, width, std::max(box.bottom - box.top, extent.GetHeight())));
    m_dc.DrawText(text, x, box.top);
}

int CWxSliderDC::SaveDC()
{
    // The handle is the depth after the push, so the first is 1 and 0 is never valid.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

void CWxSliderDC::RestoreDC(int saved)
{
    if (saved < 1 || saved > static_cast<int>(m_saved.size()))
    {
        return;
    }
    // Restoring handle 1 of three takes the first record and drops all three, so handles 2 and 3
    // are ignored until saved again.
    m_state = m_saved[static_cast<size_t>(saved - 1)];
    m_saved.resize(static_cast<size_t>(saved - 1));
}
