/*
 * Implements a static text with settable colours and a label that paints itself. The label's
 * setters store their value in a member and mostly end in Repaint, and PaintTo later reads those
 * members to draw background, then text. Font setters edit one LOGFONT description and rebuild the
 * wxFont from it, so separate settings such as bold and size add up. Clicks run through OnClick,
 * which either notifies the parent or hands a target to OpenExternalLink. Both kinds of blinking
 * share one timer, whose ticks flip a phase and repaint.
 */
#include "dialogs/CLabel.h"

#include "dialogs/ComboBoxFill.h"
#include "dialogs/LinkOpener.h"
#include "dialogs/LogFont.h"
#include "foundation/SystemQueries.h"
#include "platform/win32/DisplayHook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

wxDEFINE_EVENT(wxEVT_LABEL_NOTIFY, wxCommandEvent);

namespace
{

constexpr int kBlinkTimerId = 1;
constexpr int kBlinkPeriod = 500;

wxColour FromColorRef(gdi::COLORREF colour)
{
    // COLORREF keeps red in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

gdi::COLORREF SysColor(int index)
{
    return GetDisplayHook().GetSystemColor(index);
}

// The text with its words wrapped to the width, paragraph by paragraph.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width, bool wrap)
{
    std::vector<wxString> lines;
    wxString paragraph;
    auto flush = [&](const wxString& line)
    {
        // Without wrapping, or with no width to wrap to, the paragraph stays one line.
        if (!wrap || width <= 0)
        {
            lines.push_back(line);
            return;
        }
        wxString current;
        size_t position = 0;
        // The comparison includes the length itself, so an empty paragraph still passes once and
        // yields one empty line, which keeps blank lines in the text.
        while (position <= line.length())
        {
            size_t end = line.find(' ', position);
            if (end == wxString::npos)
            {
                end = line.length();
            }
            const wxString word = line.substr(position, end - position);
            const wxString candidate = current.empty() ? word : current + " " + word;
            // A line is broken only before a word that no longer fits. The test for a non-empty
            // line lets a single word wider than the width stand alone instead of being pushed
            // down again and again.
            if (!current.empty() && dc.GetTextExtent(candidate).GetWidth() > width)
            {
                lines.push_back(current);
                current = word;
            }
            else
            {
                current = candidate;
            }
            position = end + 1;
        }
        lines.push_back(current);
    };
    for (const wxUniChar c : text)
    {
        // Carriage returns are dropped, so "\r\n" and "\n" both end a paragraph exactly once.
        if (c == '\r')
        {
            continue;
        }
        if (c == '\n')
        {
            flush(paragraph);
            paragraph.clear();
        }
        else
        {
            paragraph += c;
        }
    }
    // The last paragraph has no newline to flush it. An empty text therefore gives one empty line,
    // and a text ending in a newline gives an empty last line.
    flush(paragraph);
    return lines;
}

} // namespace

StaticEx::StaticEx(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                   const wxSize& size)
    : wxStaticText(parent, id, text, position, size), m_backColour(SysColor(COLOR_BTNFACE)),
      m_textColour(SysColor(COLOR_BTNTEXT))
{
    ApplyColours();
}

void StaticEx::ApplyColours()
{
    // Black (0) counts as unset for both colours. The button face colour is what Windows
    // paints dialogs with; GTK paints them with its theme's background, which a text without
    // a colour of its own shows, so that colour is left unset too.
    if (m_backColour == SysColor(COLOR_BTNFACE))
    {
        // A null colour takes back a background set earlier, so returning to the face colour
        // undoes a custom one.
        SetBackgroundColour(wxNullColour);
    }
    else if (m_backColour != 0)
    {
        SetBackgroundColour(FromColorRef(m_backColour));
    }
    if (m_textColour != 0)
    {
        SetForegroundColour(FromColorRef(m_textColour));
    }
    Refresh(true);
    Update();
}

void StaticEx::SetTextColor(gdi::COLORREF colour)
{
    m_textColour = colour;
    ApplyColours();
}

void StaticEx::SetBkColor(gdi::COLORREF colour)
{
    // Storing the face colour for 0 leads ApplyColours into its branch that clears the background.
    m_backColour = colour == 0 ? SysColor(COLOR_BTNFACE) : colour;
    ApplyColours();
}

void StaticEx::SetToolTipText(const wxString& text)
{
    if (text.empty())
    {
        UnsetToolTip();
    }
    else
    {
        SetToolTip(text);
    }
}

CLabel::CLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
               const wxSize& size, long staticStyle)
    : wxControl(parent, id, position, size, wxBORDER_NONE),
      m_textColour(SysColor(COLOR_WINDOWTEXT)), m_defaultBrushColour(SysColor(COLOR_BTNFACE)),
      m_staticStyle(staticStyle), m_blinkTimer(this, kBlinkTimerId)
{
    SetLabel(text);
    // PaintTo fills the whole client area, so the system need not erase it. The buffered context
    // in OnPaint also requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The control's font (the system's when it has none) is the label's first font.
    const wxFont own = GetFont();
    // From here on the LOGFONT is the master copy of the font, and m_font is derived from it.
    m_logFont =
        LogFontFromFont(own.IsOk() ? own : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT),
                        orlend::utils::GetScreenDpi());
    RebuildFont();
    Bind(wxEVT_PAINT, &CLabel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CLabel::OnLeftDown, this);
    Bind(wxEVT_TIMER, &CLabel::OnTimer, this, kBlinkTimerId);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CLabel::OnSysColourChanged, this);
}

CLabel::~CLabel()
{
    m_blinkTimer.Stop();
}

wxSize CLabel::DoGetBestSize() const
{
    wxClientDC dc(const_cast<CLabel*>(this));
    dc.SetFont(m_font);
    return dc.GetMultiLineTextExtent(GetLabel());
}

wxFont CLabel::MakeFont(const gdi::LOGFONTW& description)
{
    return FontFromLogFont(description);
}

void CLabel::RebuildFont()
{
    // Font setters change m_logFont first and then come here. The window's own font is set to the
    // same one, so that wx and PaintTo agree on it.
    m_font = MakeFont(m_logFont);
    wxControl::SetFont(m_font);
}

void CLabel::Repaint()
{
    // Refresh only marks the area and Update paints it at once, so a setter's effect shows before
    // it returns. The parent's area under the label is redrawn too, because a transparent label
    // paints no background and would otherwise leave its old text standing.
    Refresh(false);
    Update();
    if (wxWindow* parent = GetParent())
    {
        parent->RefreshRect(GetRect(), true);
        parent->Update();
    }
}

CLabel& CLabel::SetBkColor(gdi::COLORREF colour, gdi::COLORREF gradientEnd, bool gradient)
{
    m_backColour = colour;
    m_gradientEnd = gradientEnd;
    m_gradient = gradient;
    // A gradient and a solid brush exclude each other: the flag is set only for a solid colour,
    // and PaintTo looks at the gradient first.
    m_hasCustomBrush = !gradient;
    m_customBrushColour = colour;
    Repaint();
    return *this;
}

CLabel& CLabel::SetTextColor(gdi::COLORREF colour)
{
    m_textColour = colour;
    Repaint();
    return *this;
}

CLabel& CLabel::SetText(const wxString& text)
{
    // The label text is changed only while a native window exists; otherwise the call does
    // nothing.
    if (GetHandle() != nullptr)
    {
        SetLabel(text);
        Repaint();
    }
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold)
{
    m_logFont.lfWeight = bold ? 700 : 400;
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetFontName(const wxString& face, BYTE charSet)
{
    m_logFont.lfCharSet = charSet;
    CopyFaceName(m_logFont, face);
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool underline)
{
    m_logFont.lfUnderline = underline ? 1 : 0;
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetFontItalic(bool italic)
{
    m_logFont.lfItalic = italic ? 1 : 0;
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetFontSize(int points)
{
    // Points become pixels at the screen's resolution: 9 points at 96 DPI give 9 * 96 / 72 = 12,
    // stored as -12 because a negative height means character height without the internal leading.
    // Width 0 lets the font choose its matching width.
    m_logFont.lfHeight = -gdi::MulDiv(points, orlend::utils::GetScreenDpi(), 72);
    m_logFont.lfWidth = 0;
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetSunken(bool sunken)
{
    // SetSunken and SetBorder both clear all border bits first, so the later call wins and passing
    // false to either one removes the other's border as well.
    long style = GetWindowStyleFlag() & ~(wxBORDER_MASK);
    SetWindowStyleFlag(style | (sunken ? wxBORDER_SUNKEN : wxBORDER_NONE));
    Refresh();
    return *this;
}

CLabel& CLabel::SetBorder(bool border)
{
    long style = GetWindowStyleFlag() & ~(wxBORDER_MASK);
    SetWindowStyleFlag(style | (border ? wxBORDER_SIMPLE : wxBORDER_NONE));
    Refresh();
    return *this;
}

CLabel& CLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    // The style has to change together with m_transparent, since OnPaint picks its kind of paint
    // context by that flag.
    SetBackgroundStyle(transparent ? wxBG_STYLE_TRANSPARENT : wxBG_STYLE_PAINT);
    Repaint();
    return *this;
}

void CLabel::StopBlinkTimer()
{
    if (m_blinkTimerRunning)
    {
        m_blinkTimer.Stop();
        m_blinkTimerRunning = false;
    }
}

CLabel& CLabel::SetTextBlink(bool blink)
{
    // Stopping first restarts the period and ends a background blink that may be running, as there
    // is only one timer. Phase false makes the text start out visible.
    StopBlinkTimer();
    if (blink)
    {
        m_blinkPhase = false;
        m_blinkTimer.Start(kBlinkPeriod);
        m_blinkTimerRunning = true;
        m_blinkMode = 1;
    }
    else
    {
        m_blinkMode = 0;
    }
    return *this;
}

CLabel& CLabel::SetBackgroundBlink(bool blink)
{
    StopBlinkTimer();
    if (blink)
    {
        m_blinkPhase = false;
        m_blinkTimer.Start(kBlinkPeriod);
        m_blinkTimerRunning = true;
        m_blinkMode = 2;
    }
    return *this;
}

CLabel& CLabel::SetLink(const wxString& target, bool link, bool notify)
{
    if (link)
    {
        // Web and mail links share m_linkKind, so the last of SetLink and SetMailLink to run
        // decides. Switching the link off keeps the stored target but no longer uses it.
        m_linkKind = 1;
        m_linkTarget = target;
    }
    else
    {
        m_linkKind = 0;
    }
    m_notify = notify;
    // The style bit is kept in step for readers of GetStaticStyle; OnClick itself goes by m_notify
    // and m_linkKind.
    m_staticStyle = link ? (m_staticStyle | SS_NOTIFY) : (m_staticStyle & ~SS_NOTIFY);
    return *this;
}

CLabel& CLabel::SetLinkCursor(const wxCursor& cursor)
{
    m_linkCursor = cursor;
    // An invalid cursor is replaced by the null cursor, which gives the window its default cursor
    // back.
    SetCursor(cursor.IsOk() ? cursor : wxNullCursor);
    return *this;
}

CLabel& CLabel::Set3DText(bool on, bool direction)
{
    m_3dText = on;
    m_3dDirection = direction;
    Repaint();
    return *this;
}

CLabel& CLabel::SetRotationAngle(int degrees, bool rotated)
{
    // LOGFONT angles are in tenths of a degree, so 90 degrees is stored as 900, and PaintTo
    // divides by 10 again. The flag m_rotated, not the angle, selects the rotated drawing.
    m_logFont.lfEscapement = degrees * 10;
    m_logFont.lfOrientation = degrees * 10;
    m_rotated = rotated;
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetHighlightColor(gdi::COLORREF colour)
{
    m_highlightColour = colour;
    Repaint();
    return *this;
}

CLabel& CLabel::SetFont(const gdi::LOGFONTW& font)
{
    m_logFont = font;
    RebuildFont();
    Repaint();
    return *this;
}

CLabel& CLabel::SetMailLink(bool on, bool notify)
{
    // A mail link stores no address of its own: OnClick takes the label's text as the address.
    m_linkKind = on ? 2 : 0;
    m_notify = notify;
    m_staticStyle = on ? (m_staticStyle | SS_NOTIFY) : (m_staticStyle & ~SS_NOTIFY);
    return *this;
}

CLabel& CLabel::SetLinkText(const wxString& text)
{
    m_linkText = text;
    return *this;
}

CLabel& CLabel::OpenLink(const wxString& target)
{
    OpenExternalLink(FromWxString(target));
    return *this;
}

void CLabel::DrawGradient(wxDC& dc, const wxRect& rect, gdi::COLORREF start, gdi::COLORREF end,
                          int steps)
{
    const int width = rect.GetWidth();
    // There are no more bands than pixels, and at least one, so the divisions below are never by
    // zero even for an empty rectangle.
    const int bands = std::max(1, std::min(steps, width));
    int value[3];
    int step[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        const int from = int((start >> (8 * channel)) & 0xFF);
        const int to = int((end >> (8 * channel)) & 0xFF);
        // Channels are kept in 1/256 units so that small steps are not lost. From 0 to 255 over
        // 100 bands the step is 255 * 256 / 100 = 652, and the last band shows 99 * 652 / 256 =
        // 252. Rounding towards zero means a channel never passes its end value, in either
        // direction.
        value[channel] = from << 8;
        step[channel] = ((to - from) * 256) / bands;
    }
    const int bandWidth = width / bands;
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int band = 0; band < bands; ++band)
    {
        const int left = rect.GetLeft() + band * bandWidth;
        // The last band takes up the rest of the division: a width of 205 in 100 bands gives bands
        // of 2 pixels, and the last one runs from 198 to 205.
        const int right = band == bands - 1 ? rect.GetLeft() + width : left + bandWidth;
        dc.SetBrush(wxBrush(wxColour(value[0] / 256, value[1] / 256, value[2] / 256)));
        dc.DrawRectangle(left, rect.GetTop(), right - left, rect.GetHeight());
        for (int channel = 0; channel < 3; ++channel)
        {
            value[channel] += step[channel];
        }
    }
}

void CLabel::DrawTextLayout(wxDC& dc, const wxString& text, const wxRect& rect)
{
    // The layout type is a number in the low five bits, not a set of flags, so it is masked and
    // compared as a whole.
    const long type = m_staticStyle & SS_TYPEMASK;
    int alignment = wxALIGN_LEFT;
    bool wrap = true;
    if (type == SS_CENTER)
    {
        alignment = wxALIGN_CENTER_HORIZONTAL;
    }
    else if (type == SS_RIGHT)
    {
        alignment = wxALIGN_RIGHT;
    }
    else if (type == SS_LEFTNOWORDWRAP)
    {
        wrap = false;
    }
    wxString shown = text;
    if (shown.find('\t') != wxString::npos)
    {
        // Each tab becomes eight spaces before measuring, so that wrapping and alignment work on
        // the text actually drawn.
        shown.Replace("\t", "        ");
    }
    bool verticalCentre = false;
    if ((m_staticStyle & SS_CENTERIMAGE) != 0)
    {
        // SS_CENTERIMAGE overrides the alignment and wrapping chosen above. Only a text without
        // "\r\n" is also centred vertically; its single line breaks become blanks so that it stays
        // one line. A text with "\r\n" keeps its lines and starts at the top.
        alignment = wxALIGN_CENTER_HORIZONTAL;
        wrap = false;
        if (shown.find("\r\n") == wxString::npos)
        {
            verticalCentre = true;
            shown.Replace("\r", "");
            shown.Replace("\n", " ");
        }
    }
    const std::vector<wxString> lines = WrapLines(dc, shown, rect.GetWidth(), wrap);
    const int lineHeight = dc.GetCharHeight();
    int y = rect.GetTop();
    if (verticalCentre)
    {
        y += (rect.GetHeight() - lineHeight) / 2;
    }
    for (const wxString& line : lines)
    {
        const int width = dc.GetTextExtent(line).GetWidth();
        int x = rect.GetLeft();
        if (alignment == wxALIGN_CENTER_HORIZONTAL)
        {
            // A line wider than the rectangle gets a negative offset and sticks out evenly: 120 in
            // a width of 100 starts 10 to the left.
            x += (rect.GetWidth() - width) / 2;
        }
        else if (alignment == wxALIGN_RIGHT)
        {
            x += rect.GetWidth() - width;
        }
        dc.DrawText(line, x, y);
        y += lineHeight;
    }
}

bool GetColourBehind(const wxWindow& control, wxColour& colour)
{
    for (const wxWindow* window = control.GetParent(); window != nullptr;
         window = window->GetParent())
    {
        // The search ends at the first top-level window even if it has no colour of its own, so it
        // never goes on from a dialog to the window that owns it.
        if (window->UseBgCol() || window->IsTopLevel())
        {
            colour = window->GetBackgroundColour();
            return true;
        }
    }
    return false;
}

wxColour CLabel::DefaultBackground() const
{
    // Windows paints its dialogs with the button face colour, so there the default brush
    // matches what the label stands on; here the label takes the colour its window is
    // painted with.
    wxColour colour;
    // The stored face colour serves only when no window behind the label supplies a colour.
    if (GetColourBehind(*this, colour))
    {
        return colour;
    }
    return FromColorRef(m_defaultBrushColour);
}

void CLabel::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxRect client(0, 0, size.GetWidth(), size.GetHeight());
    if (!m_transparent)
    {
        if (m_gradient)
        {
            DrawGradient(dc, client, m_backColour, m_gradientEnd, 100);
        }
        else
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_hasCustomBrush ? FromColorRef(m_customBrushColour)
                                                 : DefaultBackground()));
            dc.DrawRectangle(client);
        }
    }

    gdi::COLORREF colour = m_textColour;
    if (m_blinkMode == 1 && m_blinkPhase)
    {
        // In the hidden half of a blink the text takes the solid background colour and so
        // disappears into it; without a solid brush it turns black.
        colour = m_hasCustomBrush ? m_customBrushColour : 0;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(m_font);
    const wxString text = GetLabel();

    if (!m_rotated)
    {
        dc.SetTextForeground(FromColorRef(colour));
        DrawTextLayout(dc, text, client);
        if (m_3dText)
        {
            // The highlight copy is drawn after the text and over it, one pixel down and right
            // when the direction is true, else one pixel up and left.
            const int shift = m_3dDirection ? 1 : -1;
            dc.SetTextForeground(FromColorRef(m_highlightColour));
            wxRect moved = client;
            moved.Offset(shift, shift);
            DrawTextLayout(dc, text, moved);
        }
        return;
    }
    // Rotated text stands on its baseline at the centre of the label.
    dc.SetTextForeground(FromColorRef(colour));
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    const double angle = m_logFont.lfEscapement / 10.0;
    const double radians = angle * M_PI / 180.0;
    const int ascent = height - descent;
    const int centreX = client.GetWidth() / 2;
    const int centreY = client.GetHeight() / 2;
    // DrawRotatedText places the text's top left corner, so the corner is set back from the centre
    // by the ascent along the turned vertical. With ascent 12 and centre (50, 30), 0 degrees gives
    // (50, 18) and 90 degrees gives (38, 30).
    const int x = centreX - int(std::lround(ascent * std::sin(radians)));
    const int y = centreY - int(std::lround(ascent * std::cos(radians)));
    dc.DrawRotatedText(text, x, y, angle);
}

void CLabel::OnPaint(wxPaintEvent& /*event*/)
{
    if (m_transparent)
    {
        // A transparent label draws straight to the window, because a buffer would cover the
        // parent's background with its own contents. Otherwise buffering keeps the fill from
        // flickering before the text.
        wxPaintDC dc(this);
        PaintTo(dc);
        return;
    }
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CLabel::OnClick()
{
    // Notification takes precedence: with it set the click opens nothing, whatever the link kind.
    // ProcessEvent runs the parent's handler before it returns.
    if (m_notify)
    {
        wxCommandEvent notice(wxEVT_LABEL_NOTIFY, GetId());
        notice.SetEventObject(this);
        notice.SetInt(kLabelNotifyCode);
        if (wxWindow* parent = GetParent())
        {
            parent->GetEventHandler()->ProcessEvent(notice);
        }
        return;
    }
    if (m_linkKind == 1)
    {
        // The first non-empty text is opened: the stored target, then the link text, then the
        // label itself.
        wxString target = m_linkTarget;
        if (target.empty())
        {
            target = m_linkText;
        }
        if (target.empty())
        {
            target = GetLabel();
        }
        OpenLink(target);
    }
    else if (m_linkKind == 2)
    {
        // The opener encodes the address, so a label text can add nothing to the mail.
        OpenExternalLink(orlend::utils::orlend_ustring("mailto:") + FromWxString(GetLabel()));
    }
}

void CLabel::OnLeftDown(wxMouseEvent& event)
{
    OnClick();
    event.Skip();
}

void CLabel::OnBlinkTimer()
{
    // Two ticks make a full cycle, so at the 500 ms period the text is visible for half a second
    // and hidden for half a second.
    m_blinkPhase = !m_blinkPhase;
    Repaint();
}

void CLabel::OnTimer(wxTimerEvent& /*event*/)
{
    OnBlinkTimer();
}

void CLabel::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // Only the fallback background follows the new system colours; the text colour keeps its value
    // from the constructor or the last setter.
    m_defaultBrushColour = SysColor(COLOR_BTNFACE);
    Repaint();
    event.Skip();
}
