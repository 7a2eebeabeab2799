/*
 * Paints push buttons entirely in code and turns raw mouse events into button clicks. Mouse, focus
 * and setter calls change members and ask for a refresh; the paint handler then turns part of that
 * state into bits and draws through an off-screen bitmap. DrawItem works from back to front:
 * frame, background, border, image, text, focus mark. It leaves the image and the text measurement
 * to DrawButtonImage and CalcTextRect, which the derived buttons define anew to show a bitmap, a
 * colour or a scaled preview. Create has to run before any event arrives, since it binds the
 * handlers.
 */
#include "dialogs/CButtonST.h"

#include "dialogs/ImageBlending.h"
#include "foundation/NumberTolerance.h"
#include "imageutils/CWinBmp.h"
#include "viewer/ResourceImages.h"
#include "viewer/WinBmpWx.h"

#include <algorithm>
#include <cmath>
#include <wx/dcclient.h>
#include <wx/dcprint.h>
#include <wx/renderer.h>
#include <wx/settings.h>

using orlend::imageutils::ImageRep;
using RECT = gdi::RECT;

namespace
{

wxColour System(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Width and height each lose twice the amount: 10 pixels shrunk by 3 leave 4. A small rectangle
// can end up with a negative size, which Fill skips.
RECT Shrunk(const RECT& r, int by)
{
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void Offset(RECT& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Fills the pixels of the rectangle exactly (no pen outline).
void Fill(wxDC& dc, int x, int y, int width, int height, const wxColour& colour)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, width, height);
}

void Fill(wxDC& dc, const RECT& r, const wxColour& colour)
{
    Fill(dc, r.left, r.top, Width(r), Height(r), colour);
}

// The two one-pixel strokes of a border on the rectangle, as pens draw them: the top-left
// one from (L, B-1) up to (L, T) and across to (R, T), the bottom-right one from (L, B-1)
// across to (R-1, B-1) and up to (R-1, T-1), each without its end point.
void DrawBorder(wxDC& dc, const RECT& r, const wxColour& topLeft, const wxColour& bottomRight)
{
    const int l = r.left;
    const int t = r.top;
    const int w = Width(r);
    const int h = Height(r);
    if (w <= 0 || h <= 0)
    {
        return;
    }
    Fill(dc, l, t + 1, 1, h - 1, topLeft);
    Fill(dc, l, t, w, 1, topLeft);
    // Drawn after the top-left stroke, so the two corner pixels that both strokes cover end in
    // this colour. On a 10 by 6 rectangle at 0,0 these are 0,5 and 9,0.
    Fill(dc, l, t + h - 1, w - 1, 1, bottomRight);
    Fill(dc, l + w - 1, t, 1, h, bottomRight);
}

orlend::utils::CColor ToCColor(const wxColour& colour)
{
    return orlend::utils::CColor(colour.Red(), colour.Green(), colour.Blue(), 255);
}

// Red sits in the lowest byte, then green, then blue, so 0x0000FF is pure red.
wxColour FromColorref(gdi::COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

} // namespace

// ---------------------------------------------------------------------------------------
// CBtnMemDC

CBtnMemDC::CBtnMemDC(wxDC& target, const wxRect& clipBox) : m_target(&target), m_clipBox(clipBox)
{
    // For a printer, an empty box or a bitmap that cannot be made, the constructor returns before
    // m_offScreen is set, and the destructor then copies nothing.
    const bool printing = dynamic_cast<wxPrinterDC*>(&target) != nullptr;
    if (printing || clipBox.IsEmpty())
    {
        return;
    }
    m_bitmap.Create(clipBox.GetWidth(), clipBox.GetHeight(), 24);
    if (!m_bitmap.IsOk())
    {
        return;
    }
    m_memory.SelectObject(m_bitmap);
    // Shifts the origin so that drawing code can use the target's coordinates: with a box at
    // 20,10, the point 20,10 lands on bitmap pixel 0,0.
    m_memory.SetDeviceOrigin(-clipBox.GetX(), -clipBox.GetY());
    m_memory.SetFont(target.GetFont());
    m_offScreen = true;
}

CBtnMemDC::~CBtnMemDC()
{
    if (!m_offScreen)
    {
        return;
    }
    // The source position is the box's own, not 0,0, because the memory DC has the shifted origin.
    m_target->Blit(m_clipBox.GetX(), m_clipBox.GetY(), m_clipBox.GetWidth(), m_clipBox.GetHeight(),
                   &m_memory, m_clipBox.GetX(), m_clipBox.GetY());
    // A bitmap should be taken out of its memory DC before it is destroyed.
    m_memory.SelectObject(wxNullBitmap);
}

// ---------------------------------------------------------------------------------------
// CButtonST

CButtonST::CButtonST()
    : m_idleBack(System(wxSYS_COLOUR_BTNFACE)), m_idleText(System(wxSYS_COLOUR_BTNTEXT)),
      m_hotBack(System(wxSYS_COLOUR_BTNFACE)), m_hotText(System(wxSYS_COLOUR_BTNTEXT)),
      m_outline(System(wxSYS_COLOUR_BTNSHADOW))
{
}

CButtonST::~CButtonST() = default;

bool CButtonST::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                       const wxPoint& position, const wxSize& size, bool defaultButton)
{
    // The button paints every pixel itself, so nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // If the window cannot be made, no label is set and no handler is bound.
    if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE))
    {
        return false;
    }
    SetLabel(label);
    m_defaultButton = defaultButton;
    Bind(wxEVT_PAINT, &CButtonST::OnPaint, this);
    Bind(wxEVT_MOTION, &CButtonST::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CButtonST::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CButtonST::OnLeftDown, this);
    // A double click is taken as one more press.
    Bind(wxEVT_LEFT_DCLICK, &CButtonST::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CButtonST::OnLeftUp, this);
    Bind(wxEVT_SET_CURSOR, &CButtonST::OnSetCursor, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CButtonST::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &CButtonST::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CButtonST::OnFocus, this);
    Refresh();
    return true;
}

// Setters may be called before Create: without a window there is nothing to refresh, and the first
// paint picks up the stored values. Passing false lets a caller make several changes with one
// repaint. The background is not erased, as the painting covers it.
void CButtonST::Repaint(bool repaint)
{
    if (repaint && GetHandle() != nullptr)
    {
        Refresh(false);
    }
}

// The latch is not among these bits; DrawItem adds it to the pressed state itself.
unsigned CButtonST::GetItemState() const
{
    unsigned state = 0;
    if (m_selected)
    {
        state |= kStateSelected;
    }
    if (!IsEnabled())
    {
        state |= kStateDisabled;
    }
    if (HasFocus())
    {
        state |= kStateFocus;
    }
    return state;
}

void CButtonST::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Declared after the paint DC and therefore destroyed before it, so that the finished picture
    // can still be copied to the window.
    CBtnMemDC memory(dc, wxRect(0, 0, size.GetWidth(), size.GetHeight()));
    DrawItem(memory.GetDC(), RECT{0, 0, size.GetWidth(), size.GetHeight()}, GetItemState());
}

void CButtonST::DrawItem(wxDC& dc, const RECT& item, unsigned state)
{
    const bool pressed = (state & kStateSelected) != 0 || m_latched;
    const bool focused = (state & kStateFocus) != 0;
    const bool disabled = (state & kStateDisabled) != 0;

    RECT face = item;
    // Focus or the default role puts a black frame round a raised button. The face then shrinks by
    // one pixel, so that the background and the border fall inside the frame.
    if (!m_flat && (focused || m_defaultButton))
    {
        DrawBorder(dc, face, *wxBLACK, *wxBLACK);
        face = Shrunk(face, 1);
    }
    Fill(dc, face, m_hot || pressed ? m_hotBack : m_idleBack);

    const wxColour highlight = System(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = System(wxSYS_COLOUR_BTNSHADOW);
    if (pressed)
    {
        if (m_drawBorder)
        {
            // Shadow at the top left and highlight at the bottom right make the face look sunken;
            // the raised state swaps the two. A pressed button gets no outline, even with
            // m_outlineAlways set.
            DrawBorder(dc, face, shadow, highlight);
        }
    }
    else if (m_flat)
    {
        // A flat button shows its raised border only while hot. If m_drawBorder is off, a hot one
        // falls through to the outline test.
        if (m_hot && m_drawBorder)
        {
            DrawBorder(dc, face, highlight, shadow);
        }
        else if (m_outlineAlways)
        {
            DrawBorder(dc, face, m_outline, m_outline);
        }
    }
    else if (m_outlineAlways)
    {
        DrawBorder(dc, face, m_outline, m_outline);
    }
    else
    {
        DrawBorder(dc, face, highlight, shadow);
    }

    // Hidden text is treated as no text, so the image is also placed as if it stood alone.
    const wxString text = m_textShown ? GetLabel() : wxString();
    // Starts as the whole button. DrawButtonImage takes it by reference and may cut off room for
    // an icon, so it has to run before the text is placed.
    RECT textRect = item;
    DrawButtonImage(dc, text, item, textRect, pressed, disabled);

    if (!text.empty())
    {
        if (pressed)
        {
            Offset(textRect, 1, 1);
        }
        const wxFont previous = dc.GetFont();
        // Set before CalcTextRect, which measures with the font that is current in the DC.
        dc.SetFont(GetFont());
        const bool lit = m_hot || pressed;
        dc.SetTextForeground(disabled ? System(wxSYS_COLOUR_GRAYTEXT)
                                      : (lit ? m_hotText : m_idleText));
        dc.SetTextBackground(lit ? m_hotBack : m_idleBack);
        RECT measured = textRect;
        CalcTextRect(dc, text, measured);
        // Centres the text by the difference in size: text 40 wide in an area 100 wide moves 30 to
        // the right. Text larger than the area gets a negative offset and sticks out on both
        // sides.
        Offset(textRect, (Width(textRect) - Width(measured)) / 2,
               (Height(textRect) - Height(measured)) / 2);
        // An ampersand underlines the next character.
        wxString shown;
        // Yields the text without its ampersand and the position to underline: "&Open" gives
        // "Open" and 0. Without an accelerator the index is -1 and nothing is underlined.
        const int accelerator = wxControl::FindAccelIndex(text, &shown);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(shown, wxNullBitmap,
                     wxRect(textRect.left, textRect.top, std::max(Width(measured), 1),
                            std::max(Height(measured), 1)),
                     wxALIGN_LEFT | wxALIGN_TOP, accelerator);
        dc.SetFont(previous);
    }

    // Flat and raised buttons have separate switches for the focus mark. It lies 3 pixels inside
    // the face, so a face of 40 by 20 gets a mark of 34 by 14, and a face too small for that gets
    // none.
    if (focused && ((!m_flat && m_normalFocusRect) || (m_flat && m_flatFocusRect)))
    {
        const RECT focus = Shrunk(face, 3);
        if (Width(focus) > 0 && Height(focus) > 0)
        {
            wxRendererNative::Get().DrawFocusRect(
                this, dc, wxRect(focus.left, focus.top, Width(focus), Height(focus)));
        }
    }
}

void CButtonST::DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT& textRect,
                                bool pressed, bool disabled)
{
    // The pressed icon decides whether there is an icon at all, because SetIcons takes the
    // measurements from it.
    if (!m_pressedIcon.IsOk())
    {
        return;
    }
    RECT icon = item;
    const int width = Width(item);
    const int height = Height(item);
    if (m_iconPlacement == 0)
    {
        if (text.empty())
        {
            icon.left += (width - m_iconWidth) / 2;
        }
        else
        {
            // A negative spacing moves the icon inwards. With a spacing of -4 and a 32 pixel icon,
            // the icon starts 4 pixels in and the text area 30 pixels in (32 + 8 - 10).
            icon.left -= m_iconSpacing;
            textRect.left += m_iconWidth - 2 * m_iconSpacing - 10;
        }
        icon.top += (height - m_iconHeight) / 2;
    }
    else if (m_iconPlacement == 1)
    {
        // Placement 1 puts the icon above the text: centred across, at the top edge, with the text
        // area starting below it. Without text it is centred both ways.
        icon.left += (width - m_iconWidth) / 2;
        if (text.empty())
        {
            icon.top += (height - m_iconHeight) / 2;
        }
        else
        {
            textRect.top += m_iconHeight;
        }
    }
    // Icon and text both move by one pixel when pressed, so they stay together.
    if (pressed)
    {
        Offset(icon, 1, 1);
    }
    const wxIcon& shown = pressed ? m_pressedIcon : m_normalIcon;
    if (!shown.IsOk())
    {
        return;
    }
    if (disabled)
    {
        // The greyed form is made from a bitmap copy at each paint, so no third icon has to be
        // kept.
        wxBitmap bitmap;
        bitmap.CopyFromIcon(shown);
        dc.DrawBitmap(bitmap.ConvertToDisabled(), icon.left, icon.top, true);
    }
    else
    {
        dc.DrawIcon(shown, icon.left, icon.top);
    }
}

// Keeps the left and top edges and sets the other two from the text size. The ampersand is removed
// first, since it is not drawn and would make the text measure too wide.
void CButtonST::CalcTextRect(wxDC& dc, const wxString& text, RECT& rect)
{
    wxString shown;
    (void)wxControl::FindAccelIndex(text, &shown);
    // One line.
    shown.Replace("\n", " ");
    const wxSize extent = dc.GetTextExtent(shown);
    rect.right = rect.left + extent.GetWidth();
    rect.bottom = rect.top + extent.GetHeight();
}

void CButtonST::CreateToolTip()
{
    // Made on first need; later calls keep the existing tip and its text.
    if (!m_toolTip)
    {
        m_toolTip = std::make_unique<CButtonToolTip>();
        m_toolTip->maxWidth = 400;
    }
}

CButtonToolTip* CButtonST::GetToolTipCtrl()
{
    return m_toolTip.get();
}

void CButtonST::SetToolTipText(const wxString& text, bool activate)
{
    CreateToolTip();
    // Has to be set before the activation below, which ignores a tip without it.
    m_toolTip->hasTool = true;
    m_toolTip->text = text;
    ActivateToolTip(activate);
}

void CButtonST::ActivateToolTip(bool activate)
{
    if (!m_toolTip || !m_toolTip->hasTool)
    {
        return;
    }
    m_toolTip->active = activate;
    // An empty text removes the tip from the window, though the active flag still records what was
    // asked for.
    if (activate && !m_toolTip->text.empty())
    {
        SetToolTip(m_toolTip->text);
    }
    else
    {
        UnsetToolTip();
    }
}

void CButtonST::SetFlat(bool flat)
{
    m_flat = flat;
    Repaint(true);
}

void CButtonST::SetIconPlacement(int placement, int spacing)
{
    // Any other placement is ignored and the old one stays, but the spacing is taken in either
    // case.
    if (placement == 0 || placement == 1)
    {
        m_iconPlacement = placement;
    }
    m_iconSpacing = spacing;
    Repaint(true);
}

void CButtonST::SetTextShown(bool shown)
{
    m_textShown = shown;
    Repaint(true);
}

void CButtonST::SetFlatFocusRect(bool draw, bool repaint)
{
    m_flatFocusRect = draw;
    Repaint(repaint);
}

void CButtonST::SetNormalFocusRect(bool draw, bool repaint)
{
    m_normalFocusRect = draw;
    Repaint(repaint);
}

void CButtonST::SetIdleBackColor(const wxColour& colour, bool repaint)
{
    m_idleBack = colour;
    Repaint(repaint);
}

void CButtonST::SetIdleTextColor(const wxColour& colour, bool repaint)
{
    m_idleText = colour;
    Repaint(repaint);
}

void CButtonST::SetHotBackColor(const wxColour& colour, bool repaint)
{
    m_hotBack = colour;
    Repaint(repaint);
}

void CButtonST::SetHotTextColor(const wxColour& colour, bool repaint)
{
    m_hotText = colour;
    Repaint(repaint);
}

void CButtonST::ResetIdleBackColor(bool repaint)
{
    // The system colour is read again at this moment, so a change made since construction is
    // picked up.
    SetIdleBackColor(System(wxSYS_COLOUR_BTNFACE), repaint);
}

void CButtonST::ResetIdleTextColor(bool repaint)
{
    SetIdleTextColor(System(wxSYS_COLOUR_BTNTEXT), repaint);
}

void CButtonST::ResetHotBackColor(bool repaint)
{
    SetHotBackColor(System(wxSYS_COLOUR_BTNFACE), repaint);
}

void CButtonST::ResetHotTextColor(bool repaint)
{
    SetHotTextColor(System(wxSYS_COLOUR_BTNTEXT), repaint);
}

void CButtonST::ResetOutlineColor(bool repaint)
{
    m_outline = System(wxSYS_COLOUR_BTNSHADOW);
    Repaint(repaint);
}

void CButtonST::SetLatched(bool latched, bool repaint)
{
    m_latched = latched;
    Repaint(repaint);
}

void CButtonST::SetIcons(unsigned pressedIconId, unsigned normalIconId)
{
    // Both icons and their sizes are cleared first, so a failed load leaves the button without an
    // icon instead of with the old one.
    m_pressedIcon = wxIcon();
    m_normalIcon = wxIcon();
    m_iconWidth = 0;
    m_iconHeight = 0;
    m_pressedIcon = orlend::bmputils::MakeIconFromResource(static_cast<int>(pressedIconId), u"ICON",
                                                           /*keepTransparency=*/true);
    // An id of 0 means that the pressed icon serves for both states.
    if (normalIconId != 0)
    {
        m_normalIcon = orlend::bmputils::MakeIconFromResource(static_cast<int>(normalIconId),
                                                              u"ICON", /*keepTransparency=*/true);
    }
    else
    {
        m_normalIcon = m_pressedIcon;
    }
    if (m_pressedIcon.IsOk())
    {
        // The sizes are kept in one byte each, so an icon 300 pixels wide counts as 255 when it is
        // placed.
        m_iconWidth = static_cast<uint8_t>(std::clamp(m_pressedIcon.GetWidth(), 0, 255));
        m_iconHeight = static_cast<uint8_t>(std::clamp(m_pressedIcon.GetHeight(), 0, 255));
    }
    if (GetHandle() != nullptr)
    {
        Refresh(true);
        // Paints at once instead of waiting for the next paint event.
        Update();
    }
}

bool CButtonST::SetHoverCursor(unsigned cursorId)
{
    // The old cursor is dropped before loading. If the load fails the result is false and
    // OnSetCursor falls back to the default handling.
    m_cursor = wxCursor();
    if (cursorId == kNoCursor)
    {
        return true;
    }
    m_cursor =
        orlend::bmputils::LoadCursorFromResource(static_cast<int>(cursorId), u"CURSOR", 0, 0);
    return m_cursor.IsOk();
}

void CButtonST::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    // While the mouse is captured, moves outside the button arrive here too. Dragging off shows
    // the button released and dragging back shows it pressed again, and the state at release
    // decides whether it was a click.
    if (HasCapture())
    {
        const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
        if (inside != m_selected)
        {
            m_selected = inside;
            Refresh(false);
        }
    }
    if (!m_hot)
    {
        m_hot = true;
        Refresh(false);
    }
}

void CButtonST::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    if (m_hot)
    {
        m_hot = false;
        Refresh(false);
    }
}

void CButtonST::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (!IsEnabled())
    {
        return;
    }
    SetFocus();
    // Only a window on the screen can take the mouse.
    if (!HasCapture() && IsShownOnScreen())
    {
        CaptureMouse();
    }
    // Records that the press began on this button, even when the mouse could not be captured.
    m_tracking = true;
    m_selected = true;
    Refresh(false);
}

void CButtonST::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // A release whose press began elsewhere, or was already given up, is not a click.
    if (!m_tracking)
    {
        return;
    }
    m_tracking = false;
    if (HasCapture())
    {
        ReleaseMouse();
    }
    // Kept aside because the member is cleared before the click is sent, so the handler finds the
    // button released.
    const bool clicked = m_selected;
    m_selected = false;
    Refresh(false);
    if (clicked)
    {
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        // Comes last: a handler may do anything, even close the window, and no member is touched
        // afterwards.
        ProcessWindowEvent(click);
    }
}

void CButtonST::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The press is given up without a click. wxWidgets requires a window that captures the mouse
    // to handle this event.
    m_tracking = false;
    m_selected = false;
    Refresh(false);
}

void CButtonST::OnSetCursor(wxSetCursorEvent& event)
{
    if (m_cursor.IsOk())
    {
        event.SetCursor(m_cursor);
        // Returning without Skip makes the chosen cursor stand; skipping leaves the choice to the
        // default handling.
        return;
    }
    event.Skip();
}

void CButtonST::OnFocus(wxFocusEvent& event)
{
    event.Skip();
    // The black frame and the focus mark both depend on the focus, so gaining and losing it each
    // need a repaint.
    Refresh(false);
}

// ---------------------------------------------------------------------------------------
// CButtonImageST

CButtonImageST::CButtonImageST() = default;

CButtonImageST::~CButtonImageST()
{
    FreeImages();
}

// Both images are owned through plain pointers. Setting them to null lets LoadImages run again and
// keeps the destructor from deleting them twice.
void CButtonImageST::FreeImages()
{
    delete m_normalImage;
    delete m_disabledImage;
    m_normalImage = nullptr;
    m_disabledImage = nullptr;
}

void CButtonImageST::LoadImages(int id, const orlend::utils::orlend_ustring& type)
{
    FreeImages();
    // Both images are blended with the hot background as it is now, so changing that colour later
    // needs another load.
    const orlend::utils::CColor background = ToCColor(GetHotBackColor());
    m_normalImage = CreateBitmapFromResource(id, type);
    if (m_normalImage != nullptr && !m_normalImage->ApplyBlendIntoBackground(background))
    {
        // An image that could not be blended is dropped, and that state then draws no image.
        delete m_normalImage;
        m_normalImage = nullptr;
    }
    // Loaded a second time because the first copy has already been changed by its own blend.
    m_disabledImage = CreateBitmapFromResource(id, type);
    if (m_disabledImage != nullptr && !ApplyGreyedBlend(*m_disabledImage, background))
    {
        delete m_disabledImage;
        m_disabledImage = nullptr;
    }
}

void CButtonImageST::SetFit(bool fit)
{
    m_fit = fit;
    Repaint(true);
}

void CButtonImageST::DrawButtonImage(wxDC& dc, const wxString&, const RECT& item, RECT&, bool,
                                     bool disabled)
{
    orlend::bmputils::CWinBmp* image = disabled ? m_disabledImage : m_normalImage;
    if (image == nullptr)
    {
        return;
    }
    if (m_fit)
    {
        (void)orlend::bmputils::DrawFitted(*image, dc, Shrunk(item, 1), true);
        return;
    }
    // Centres the image at its own size: 60 by 20 in a button of 100 by 40 starts at 20,10. A
    // larger image gets a negative offset and extends past both sides.
    const int left = item.left + (Width(item) - image->GetWidth()) / 2;
    const int top = item.top + (Height(item) - image->GetHeight()) / 2;
    (void)orlend::bmputils::DrawToDC(
        *image, dc, RECT{left, top, left + image->GetWidth(), top + image->GetHeight()}, false);
}

// ---------------------------------------------------------------------------------------
// CColorButton

CColorButton::CColorButton()
{
    SetOutlineAlways(true);
}

void CColorButton::SetColor(COLORREF colour)
{
    if (colour != m_color)
    {
        m_color = colour;
        Repaint(true);
    }
}

void CColorButton::SetSwatchMode(bool swatch)
{
    m_swatchMode = swatch;
}

void CColorButton::SetShowColorWhenDisabled(bool show)
{
    m_showWhenDisabled = show;
}

// At 0 the colour stays as it is and at 1 it becomes white. The swatch itself is painted in the
// unchanged colour.
void CColorButton::SetLightening(double factor)
{
    if (factor != m_lightening)
    {
        m_lightening = factor;
        Repaint(true);
    }
}

bool CColorButton::ShowsColorWhenDisabled() const
{
    return m_showWhenDisabled;
}

void CColorButton::DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT&, bool,
                                   bool disabled)
{
    const RECT face = Shrunk(item, 1);
    // A colour of 0 counts as no colour, so the plain button face is drawn for it.
    const bool shown = m_color != 0 && (!disabled || ShowsColorWhenDisabled());
    const wxColour colour = FromColorref(m_color);
    if (!shown || (m_swatchMode && !text.empty()))
    {
        Fill(dc, face, System(wxSYS_COLOUR_BTNFACE));
    }
    else
    {
        wxColour lightened = colour;
        if (!orlend::utils::IsNearlyEqual(m_lightening, 0.0))
        {
            const auto lighten = [this](unsigned char c)
            {
                const double value = c / 255.0;
                // Moves the channel towards full brightness by the given share: 55 with a factor
                // of 0.5 becomes 155, halfway to 255.
                const double lit = value + (1.0 - value) * m_lightening;
                return static_cast<unsigned char>(std::clamp(std::lround(lit * 255.0), 0L, 255L));
            };
            lightened =
                wxColour(lighten(colour.Red()), lighten(colour.Green()), lighten(colour.Blue()));
        }
        Fill(dc, face, lightened);
    }
    if (m_swatchMode && shown)
    {
        if (text.empty())
        {
            Fill(dc, face, colour);
        }
        else
        {
            // A square at the left, one pixel inside the face: a face 20 high gives a swatch of 18
            // by 18. The rest of the face stays plain behind the text.
            const RECT swatch{face.left + 1, face.top + 1, face.left + Height(face) - 1,
                              face.bottom - 1};
            Fill(dc, swatch, colour);
        }
    }
}

void CColorButton::CalcTextRect(wxDC& dc, const wxString& text, RECT& rect)
{
    if (m_swatchMode)
    {
        rect.left += Height(rect) / 3;
    }
    CButtonST::CalcTextRect(dc, text, rect);
}

// ---------------------------------------------------------------------------------------
// CImagePreview

CImagePreview::CImagePreview()
{
    // The CColorButton constructor has already run and switched the outline on, so it is switched
    // off again here.
    SetOutlineAlways(false);
}

CImagePreview::~CImagePreview() = default;

void CImagePreview::SetImage(ImageRep* image)
{
    // Takes ownership and deletes the image held before; null leaves the preview without one.
    // Clearing m_prepared makes the next paint convert, scale and place the new image.
    m_image.reset(image);
    m_prepared = false;
    m_offsetX = 0;
    m_offsetY = 0;
}

void CImagePreview::DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item,
                                    RECT& textRect, bool pressed, bool disabled)
{
    const RECT area = Shrunk(item, 2);
    // Without a usable image the preview looks like an ordinary colour button.
    if (!m_image || !m_image->IsValid())
    {
        CColorButton::DrawButtonImage(dc, text, item, textRect, pressed, disabled);
        return;
    }
    // Done once per image, at its first paint, because conversion and scaling change the image
    // itself. The result is fitted to the button's size at that moment and is kept until SetImage
    // is called again.
    if (!m_prepared)
    {
        // One-byte images are drawn as colour ones.
        if (m_image->IsGray() && !m_image->ConvertToRGBA())
        {
            // A failed conversion or scaling drops the image, so later paints take the colour
            // button path above.
            m_image.reset();
            return;
        }
        const int width = m_image->GetWidth();
        const int height = m_image->GetHeight();
        // On a tiny button the shrunken area can be zero or negative, and the image needs a target
        // of at least one pixel.
        const int areaWidth = std::max(Width(area), 1);
        const int areaHeight = std::max(Height(area), 1);
        // Images are only scaled down. The longer side is set to the area's and the other follows
        // in proportion, so 400 by 200 in an area of 100 by 100 becomes 100 by 50. The 64-bit
        // product cannot overflow.
        if (width > areaWidth || height > areaHeight)
        {
            // Never a side of 0 pixels.
            const bool scaled =
                width > height
                    ? m_image->Resize(areaWidth, std::max(1, static_cast<int>(int64_t{height} *
                                                                              areaWidth / width)))
                    : m_image->Resize(
                          std::max(1, static_cast<int>(int64_t{width} * areaHeight / height)),
                          areaHeight);
            if (!scaled)
            {
                m_image.reset();
                return;
            }
        }
        // From the size before scaling, as the preview has always placed its image.
        if (width < areaWidth)
        {
            // An image 60 wide in an area of 100 starts 20 pixels in. One at least as wide as the
            // area keeps the offset of 0 from SetImage.
            m_offsetX = (areaWidth - width) / 2;
        }
        if (height < areaHeight)
        {
            m_offsetY = (areaHeight - height) / 2;
        }
        m_prepared = true;
    }
    const int left = area.left + m_offsetX;
    const int top = area.top + m_offsetY;
    (void)orlend::bmputils::DrawToDC(
        *m_image, dc, RECT{left, top, left + m_image->GetWidth(), top + m_image->GetHeight()},
        false);
}
