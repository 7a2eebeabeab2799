/*
 * Shows a popup with lines of text near a screen point and takes it down again. Show records the
 * point and the cursor, then either calls ShowNow directly or starts the show timer, whose OnTimer
 * calls ShowNow if the cursor is still close. ShowNow checks the focus, sizes and places the
 * window and starts the hide timer. That timer, a key, a relayed click or a mouse move out of the
 * hover square ends the tip. Two running flags, kept by StartTimer and StopTimer, tell the methods
 * which phase the tip is in. Create must come before Show.
 */
#include "dialogs/CTitleTip.h"

#include "platform/win32/DisplayHook.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace
{

// A COLORREF keeps red in its lowest byte and blue in its third: 0x00E1FFFF becomes (255, 255,
// 225).
wxColour FromColorRef(gdi::COLORREF colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

// The text "a\n\nb\n" gives "a", an empty line and "b"; an empty text gives no lines.
std::vector<wxString> SplitTipLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString piece;
    for (const wxUniChar c : text)
    {
        if (c == '\n')
        {
            lines.push_back(piece);
            piece.clear();
        }
        else
        {
            piece += c;
        }
    }
    if (!piece.empty())
    {
        lines.push_back(piece);
    }
    return lines;
}

CTitleTip::CTitleTip()
    : m_textColour(GetDisplayHook().GetSystemColor(COLOR_INFOTEXT)),
      m_backColour(GetDisplayHook().GetSystemColor(COLOR_INFOBK)),
      m_font(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT))
{
    m_environment.cursorPosition = [] { return wxGetMousePosition(); };
    m_environment.focusWindow = [] { return wxWindow::FindFocus(); };
    m_environment.startTimer = [this](int id, int milliseconds)
    {
        wxTimer& timer = id == kShowTimerId ? m_showTimer : m_hideTimer;
        timer.StartOnce(milliseconds);
    };
    m_environment.stopTimer = [this](int id)
    { (id == kShowTimerId ? m_showTimer : m_hideTimer).Stop(); };
}

CTitleTip::~CTitleTip()
{
    // Stops the wx timers directly, so functions put in by SetEnvironment are not called during
    // destruction.
    m_showTimer.Stop();
    m_hideTimer.Stop();
}

bool CTitleTip::Create(wxWindow* parent)
{
    if (!wxPopupWindow::Create(parent, wxBORDER_SIMPLE))
    {
        return false;
    }
    m_parent = parent;
    // The owner and id route the timer events to OnWxTimer, which tells the two timers apart by
    // id.
    m_showTimer.SetOwner(this, kShowTimerId);
    m_hideTimer.SetOwner(this, kHideTimerId);
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTitleTip::OnPaint, this);
    Bind(wxEVT_TIMER, &CTitleTip::OnWxTimer, this);
    Bind(wxEVT_MOTION, &CTitleTip::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &CTitleTip::OnKey, this);
    Bind(wxEVT_KEY_UP, &CTitleTip::OnKey, this);
    return true;
}

void CTitleTip::SetEnvironment(const Environment& environment)
{
    // An empty function leaves the present one in place, so the environment can be replaced in
    // part and its members stay callable.
    if (environment.cursorPosition)
    {
        m_environment.cursorPosition = environment.cursorPosition;
    }
    if (environment.focusWindow)
    {
        m_environment.focusWindow = environment.focusWindow;
    }
    if (environment.startTimer)
    {
        m_environment.startTimer = environment.startTimer;
    }
    if (environment.stopTimer)
    {
        m_environment.stopTimer = environment.stopTimer;
    }
}

bool CTitleTip::IsActive() const
{
    return m_showTimerRunning || m_hideTimerRunning;
}

void CTitleTip::SetText(const wxString& text)
{
    m_text = text;
    m_lines = SplitTipLines(text);
}

void CTitleTip::StartTimer(int timerId, int milliseconds)
{
    (timerId == kShowTimerId ? m_showTimerRunning : m_hideTimerRunning) = true;
    m_environment.startTimer(timerId, milliseconds);
}

void CTitleTip::StopTimer(int timerId)
{
    // The flag makes stopping an idle timer a no-op, so callers need not check first.
    bool& running = timerId == kShowTimerId ? m_showTimerRunning : m_hideTimerRunning;
    if (running)
    {
        running = false;
        m_environment.stopTimer(timerId);
    }
}

void CTitleTip::Show(const wxPoint& point)
{
    StopTimer(kShowTimerId);
    m_tipPosition = wxPoint(point.x + m_offsetX, point.y + m_offsetY);
    // The hover square is centred on the cursor, not on the requested point, which may lie
    // elsewhere.
    m_cursorAtShow = m_environment.cursorPosition();
    if (m_showDelay > 0)
    {
        StartTimer(kShowTimerId, m_showDelay);
        return;
    }
    ShowNow();
}

void CTitleTip::ShowAtCursor()
{
    Show(m_environment.cursorPosition());
}

// Both results are zero when there are no lines. The tallest line sets the row height for all of
// them.
void CTitleTip::MeasureLines(wxDC& dc, int& widest, int& tallest) const
{
    dc.SetFont(m_font);
    widest = 0;
    tallest = 0;
    for (const wxString& line : m_lines)
    {
        wxCoord width = 0;
        wxCoord height = 0;
        // An empty line still takes a line's height.
        dc.GetTextExtent(line.empty() ? wxString(" ") : line, &width, &height);
        if (line.empty())
        {
            width = 0;
        }
        widest = std::max<int>(widest, width);
        tallest = std::max<int>(tallest, height);
    }
}

void CTitleTip::ShowNow()
{
    const wxWindow* focus = m_environment.focusWindow();
    // Without a focus window nothing is shown, even with m_showWithoutFocus set; that flag only
    // lifts the demand that the focus be on the parent itself.
    if (focus == nullptr)
    {
        return;
    }
    if (!m_showWithoutFocus && focus != m_parent)
    {
        return;
    }
    // The right and bottom edges are exclusive: tolerance 4 around x = 100 covers 96 to 103.
    // Tolerance 0 gives an empty square that contains no point.
    m_hoverSquare = wxRect(m_cursorAtShow.x - m_hoverTolerance, m_cursorAtShow.y - m_hoverTolerance,
                           2 * m_hoverTolerance, 2 * m_hoverTolerance);

    int widest = 0;
    int tallest = 0;
    {
        wxClientDC dc(this);
        MeasureLines(dc, widest, tallest);
    }
    const int count = static_cast<int>(m_lines.size());
    int left = m_tipPosition.x;
    int top = m_tipPosition.y;
    // With margin 2, three lines of 15 pixels and a widest of 80 need 86 by 49 pixels.
    int right = left + widest + 2 * m_margin + 2;
    int bottom = top + count * tallest + 4;

    const int display = wxDisplay::GetFromPoint(m_tipPosition);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    if (right > screen.GetLeft() + screen.GetWidth())
    {
        // For a requested x of 1000, offset 10 and widest 80, the tip spans 1010 to 1096; the
        // shift of 106 moves it to 904 to 990, ending one offset left of the point.
        const int shift = widest + 2 * m_margin + 2 * m_offsetX + 2;
        left -= shift;
        right -= shift;
    }
    if (bottom > screen.GetTop() + screen.GetHeight())
    {
        const int shift = count * tallest + 4 + 2 * m_offsetY;
        top -= shift;
        bottom -= shift;
    }
    m_tipRect = wxRect(left, top, right - left, bottom - top);
    SetSize(m_tipRect);
    // The qualified name is needed because Show(const wxPoint&) hides the base class's Show(bool).
    wxPopupWindow::Show(true);
    Raise();
    Refresh();
    StartTimer(kHideTimerId, m_hideDelay);
}

void CTitleTip::Hide(bool emptyText)
{
    // An idle tip returns before the text is touched, so text set ahead of Show survives a relayed
    // key or click.
    if (!IsShown() && !IsActive())
    {
        return;
    }
    StopTimer(kShowTimerId);
    StopTimer(kHideTimerId);
    if (emptyText)
    {
        SetText(wxString());
    }
    wxPopupWindow::Show(false);
}

void CTitleTip::OnTimer(int timerId)
{
    if (timerId == kShowTimerId)
    {
        // An event already queued when the timer was stopped still arrives; the cleared flag makes
        // it harmless.
        if (!m_showTimerRunning)
        {
            return;
        }
        StopTimer(kShowTimerId);
        // A tip still up from an earlier Show goes down here, whether or not the new one follows.
        wxPopupWindow::Show(false);
        // Worked out afresh because m_hoverSquare is set only in ShowNow and may still belong to
        // the previous tip.
        const wxRect square(m_cursorAtShow.x - m_hoverTolerance,
                            m_cursorAtShow.y - m_hoverTolerance, 2 * m_hoverTolerance,
                            2 * m_hoverTolerance);
        if (square.Contains(m_environment.cursorPosition()))
        {
            ShowNow();
        }
    }
    else if (timerId == kHideTimerId)
    {
        Hide(true);
    }
}

void CTitleTip::OnWxTimer(wxTimerEvent& event)
{
    // A one-shot timer has stopped by itself; the flag stays until it is handled here.
    OnTimer(event.GetId());
}

void CTitleTip::OnMouseMoveAt(const wxPoint& screenPoint)
{
    if (m_ignoreMouseMoves)
    {
        return;
    }
    // Moves during the show delay do not cancel it; only the cursor position when the show timer
    // fires counts.
    if (m_hideTimerRunning && !m_hoverSquare.Contains(screenPoint))
    {
        Hide(true);
    }
}

void CTitleTip::OnMotion(wxMouseEvent& event)
{
    OnMouseMoveAt(ClientToScreen(event.GetPosition()));
    event.Skip();
}

void CTitleTip::OnKey(wxKeyEvent& event)
{
    if (IsShown() || IsActive())
    {
        StopTimer(kShowTimerId);
        StopTimer(kHideTimerId);
        SetText(wxString());
        wxPopupWindow::Show(false);
    }
    event.Skip();
}

void CTitleTip::RelayEvent(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_LEFT_DOWN ||
        type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DOWN ||
        type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK)
    {
        Hide(true);
        return;
    }
    if (type == wxEVT_MOTION)
    {
        const auto& mouse = static_cast<const wxMouseEvent&>(event);
        // Mouse positions are relative to the window that sent the event; without such a window
        // the position is used as a screen point.
        const auto* source = dynamic_cast<const wxWindow*>(event.GetEventObject());
        const wxPoint screen =
            source != nullptr ? source->ClientToScreen(mouse.GetPosition()) : mouse.GetPosition();
        OnMouseMoveAt(screen);
    }
}

void CTitleTip::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    int widest = 0;
    int tallest = 0;
    // Measured as in ShowNow, so the row step matches the height the window was given.
    MeasureLines(dc, widest, tallest);
    dc.SetBackground(wxBrush(FromColorRef(m_backColour)));
    dc.Clear();
    dc.SetTextForeground(FromColorRef(m_textColour));
    dc.SetTextBackground(FromColorRef(m_backColour));
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        dc.DrawText(m_lines[i], m_margin, 2 + static_cast<int>(i) * tallest);
    }
}
