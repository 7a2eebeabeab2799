/*
 * Draws image buttons by hand. Setting an image rasterises the drawing once into a kept bitmap,
 * and painting lays down the face, that bitmap and then a border supplied by a virtual method. The
 * mouse handlers change flags and ask for a repaint, and a click is sent on release. The flat
 * button reuses all of this, adding hover tracking and a border chosen from its flags. A button
 * needs its size before its image is set, since the raster size is read at that moment.
 */
#include "viewer/SVGButton.h"

#include "imageutils/CWinBmp.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/SvgImages.h"
#include "viewer/WinBmpWx.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/tooltip.h>

CSVGButton::CSVGButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
{
    Create(parent, id, position, size);
}

bool CSVGButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& position,
                        const wxSize& size)
{
    if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    // This style stops the toolkit from erasing the background before a paint, as the buffered
    // context in OnPaint requires.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSVGButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSVGButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CSVGButton::OnLeftUp, this);
    return true;
}

void CSVGButton::SetSVGImage(const orlend::utils::orlend_ustring& fileName,
                             gdi::COLORREF background)
{
    // A COLORREF keeps red in its lowest byte: 0x00C08040 gives red 64, green 128 and blue 192.
    // Alpha 255 keeps the colour from being all zero, so that even black counts as a background
    // and is blended.
    RasterizeImage(fileName,
                   orlend::utils::CColor(static_cast<int>(background & 0xFF),
                                         static_cast<int>((background >> 8) & 0xFF),
                                         static_cast<int>((background >> 16) & 0xFF), 255));
}

void CSVGButton::SetSVGImageWithoutBackground(const orlend::utils::orlend_ustring& fileName)
{
    RasterizeImage(fileName, orlend::utils::CColor(0, 0, 0, 0));
}

void CSVGButton::RasterizeImage(const orlend::utils::orlend_ustring& fileName,
                                const orlend::utils::CColor& background)
{
    const wxSize size = GetSize();
    int width = size.GetWidth();
    int height = size.GetHeight();
    // A 32 x 20 button gets a 20 x 20 image. The flag is read only here, so changing it affects
    // the next image set, not the present one.
    if (m_square)
        width = height = std::min(width, height);
    orlend::bmputils::CWinBmp image;
    if (width <= 0 || height <= 0 ||
        !orlend::bmputils::RasterizeSvgToSize(fileName, width, height, image, background))
    {
        // An empty bitmap fails the IsOk test in PaintTo, so the button shows its face and border
        // instead of the previous picture.
        m_image = wxBitmap();
    }
    else
    {
        m_image = orlend::bmputils::CreateHBitmap(image);
    }
    Refresh();
}

void CSVGButton::SetSVGImageDefaultColour(const orlend::utils::orlend_ustring& fileName)
{
    // The face colour is blended into the bitmap now; after a change of the system colours the
    // image has to be set again to match.
    SetSVGImage(fileName, GetDisplayHook().GetSystemColor(COLOR_BTNFACE));
}

wxColour CSVGButton::SystemColour(int index)
{
    const DWORD colour = GetDisplayHook().GetSystemColor(index);
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The strokes are filled one-pixel rectangles, so no pen end or antialiasing rule can move
// them: the top-left stroke runs from (L, B-1) up to (L, T) and on to (R, T), the end
// excluded; the bottom-right from (L, B-1) to (R-1, B-1) and up to (R-1, T-1), ends excluded.
void CSVGButton::DrawTopLeft(wxDC& dc, const gdi::RECT& rect, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    // For the rectangle 0, 0, 10, 8 this fills column 0 in rows 0 to 7, and the next call fills
    // row 0 in columns 0 to 9.
    dc.DrawRectangle(rect.left, rect.top, 1, rect.bottom - rect.top);
    dc.DrawRectangle(rect.left, rect.top, rect.right - rect.left, 1);
}

void CSVGButton::DrawBottomRight(wxDC& dc, const gdi::RECT& rect, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    // For the rectangle 0, 0, 10, 8 this fills row 7 in columns 0 to 8, and the next call fills
    // column 9 in rows 0 to 7, which includes the corner.
    dc.DrawRectangle(rect.left, rect.bottom - 1, rect.right - 1 - rect.left, 1);
    dc.DrawRectangle(rect.right - 1, rect.top, 1, rect.bottom - rect.top);
}

void CSVGButton::OnDrawBorder(wxDC& /*dc*/, const gdi::RECT& /*rect*/) {}

void CSVGButton::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(COLOR_BTNFACE)));
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    if (m_image.IsOk())
    {
        // A held button shows its picture one pixel further right and down: a 20 pixel wide image
        // in a 32 pixel client area starts at 6, or at 7 while pressed.
        const int offset = m_pressed ? 1 : 0;
        dc.DrawBitmap(m_image, (size.GetWidth() - m_image.GetWidth()) / 2 + offset,
                      (size.GetHeight() - m_image.GetHeight()) / 2 + offset, true);
    }
    const gdi::RECT rect{0, 0, size.GetWidth(), size.GetHeight()};
    // The border comes last so that an image as large as the button cannot cover it.
    OnDrawBorder(dc, rect);
}

void CSVGButton::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CSVGButton::OnLeftDown(wxMouseEvent& event)
{
    m_pressed = true;
    CaptureMouse();
    Refresh();
    event.Skip();
}

void CSVGButton::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    // The flag is saved before it is cleared because a click needs a press that began on this
    // button. A release outside the client area, or on a disabled button, repaints but sends no
    // event.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    Refresh();
    if (wasPressed && GetClientRect().Contains(event.GetPosition()) && IsEnabled())
    {
        wxCommandEvent clicked(wxEVT_BUTTON, GetId());
        clicked.SetEventObject(this);
        ProcessWindowEvent(clicked);
    }
    event.Skip();
}

CSVGFlatButton::CSVGFlatButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size)
{
    // The base part was default-constructed, so the window is created once, here, with the hover
    // handlers bound as well.
    Create(parent, id, position, size);
}

bool CSVGFlatButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& position,
                            const wxSize& size)
{
    if (!CSVGButton::Create(parent, id, position, size))
        return false;
    BindHotTracking();
    return true;
}

void CSVGFlatButton::BindHotTracking()
{
    Bind(wxEVT_MOTION, &CSVGFlatButton::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CSVGFlatButton::OnLeave, this);
}

void CSVGFlatButton::SetDrawBorder(int value)
{
    m_drawBorder = value == 1;
    Refresh();
}

void CSVGFlatButton::SetChecked(int state, bool repaint)
{
    m_checked = state == 1;
    if (repaint)
        Refresh();
}

void CSVGFlatButton::ToggleChecked(bool repaint)
{
    SetChecked(m_checked ? 0 : 1, repaint);
}

int CSVGFlatButton::SetOutline(int value)
{
    // Unlike SetDrawBorder, this asks for no repaint; the change shows at the next one.
    m_outline = value == 1;
    return m_outline ? 1 : 0;
}

void CSVGFlatButton::SetToolTipText(const wxString& text, bool activate)
{
    // The toolkit wraps long tips itself.
    SetToolTip(text);
    if (!activate)
        UnsetToolTip();
}

void CSVGFlatButton::ClearTextUnless(bool keep)
{
    if (!keep)
        SetLabel(wxString());
}

// Picks the edge by priority. A checked button looks sunken, or has no edge when m_hotBorder is
// off. Otherwise, with m_drawBorder on, the raised edge appears only under the mouse and the
// outline, if set, stands in at other times. With m_drawBorder off the edge does not depend on the
// mouse: the outline if set, else raised.
void CSVGFlatButton::OnDrawBorder(wxDC& dc, const gdi::RECT& rect)
{
    const wxColour shadow = SystemColour(COLOR_BTNSHADOW);
    const wxColour highlight = SystemColour(COLOR_BTNHIGHLIGHT);
    const wxColour barHighlight = SystemColour(COLOR_3DLIGHT);
    auto raised = [&]
    {
        // Both strokes cover the top-right and bottom-left corner pixels, so the one drawn second,
        // the shadow, decides their colour.
        DrawTopLeft(dc, rect, highlight);
        DrawBottomRight(dc, rect, shadow);
    };
    auto outline = [&]
    {
        DrawTopLeft(dc, rect, shadow);
        DrawBottomRight(dc, rect, shadow);
    };
    if (m_checked)
    {
        if (m_hotBorder)
        {
            DrawTopLeft(dc, rect, shadow);
            DrawBottomRight(dc, rect, barHighlight);
        }
    }
    else if (m_drawBorder)
    {
        if (m_hot && m_hotBorder)
            raised();
        else if (m_outline)
            outline();
    }
    else if (m_outline)
    {
        outline();
    }
    else
    {
        raised();
    }
}

void CSVGFlatButton::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    // Motion events keep coming while the mouse moves over the button; only the first one of a
    // hover needs a repaint.
    if (!m_hot)
    {
        m_hot = true;
        Refresh();
    }
}

void CSVGFlatButton::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    m_hot = false;
    Refresh();
}
