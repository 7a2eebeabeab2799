#pragma once

// A small tip window of one or more lines beside the mouse cursor: it comes up after an
// optional delay only if the mouse stayed within the hover square, never takes the focus
// (a popup window), and goes away after 5000 ms, on any key or click relayed by its owner,
// or when the mouse leaves the hover square. Near the right or bottom edge of the screen
// that holds the point it opens on the other side, mirrored by the offset.
//
// The cursor position, the focus and the timers are reached through small replaceable
// functions, so tests drive them by hand. Interface thread only.

#include "platform/win32/Gdi.h"

#include <functional>
#include <vector>
#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

class CTitleTip : public wxPopupWindow
{
public:
    static constexpr int kShowTimerId = 200916;
    static constexpr int kHideTimerId = 200917;

    CTitleTip();
    ~CTitleTip() override;

    // The added operations, in slot order.
    // True while the show timer or the hide timer runs.
    virtual bool IsActive() const;
    // Makes the popup window with the parent as its owner; whether it was made.
    virtual bool Create(wxWindow* parent);
    // Offers an event of the owner: keys and mouse buttons hide the tip, mouse moves test
    // the hover square.
    virtual void RelayEvent(const wxEvent& event);

    void SetText(const wxString& text);
    const wxString& GetText() const { return m_text; }
    const std::vector<wxString>& GetLines() const { return m_lines; }
    void SetTextColor(gdi::COLORREF colour) { m_textColour = colour; }
    void SetHoverTolerance(int pixels) { m_hoverTolerance = pixels; }
    void SetOffset(int dx, int dy)
    {
        m_offsetX = dx;
        m_offsetY = dy;
    }
    // Set directly by the owner.
    int m_showDelay = 0;
    bool m_ignoreMouseMoves = false;
    bool m_showWithoutFocus = false;

    // Shows the tip at the screen point (plus the offset), at once or after the delay.
    void Show(const wxPoint& point);
    void ShowAtCursor();
    void Hide(bool emptyText);
    // The screen rectangle the tip was last placed in.
    wxRect GetTipRect() const { return m_tipRect; }
    bool IsShowTimerRunning() const { return m_showTimerRunning; }
    bool IsHideTimerRunning() const { return m_hideTimerRunning; }

    // A timer went off (kShowTimerId or kHideTimerId).
    void OnTimer(int timerId);
    // A mouse move at the screen point.
    void OnMouseMoveAt(const wxPoint& screenPoint);

    // Where the cursor is, which window has the focus, and the starting and stopping of
    // the timers; the window system's by default.
    struct Environment
    {
        std::function<wxPoint()> cursorPosition;
        std::function<wxWindow*()> focusWindow;
        std::function<void(int timerId, int milliseconds)> startTimer;
        std::function<void(int timerId)> stopTimer;
    };
    void SetEnvironment(const Environment& environment);

private:
    void ShowNow();
    void StartTimer(int timerId, int milliseconds);
    void StopTimer(int timerId);
    void MeasureLines(wxDC& dc, int& widest, int& tallest) const;
    void OnPaint(wxPaintEvent& event);
    void OnWxTimer(wxTimerEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    wxWindow* m_parent = nullptr;
    gdi::COLORREF m_textColour;
    gdi::COLORREF m_backColour;
    wxFont m_font;
    wxString m_text;
    std::vector<wxString> m_lines;
    bool m_showTimerRunning = false;
    bool m_hideTimerRunning = false;
    int m_hideDelay = 5000;
    wxPoint m_cursorAtShow = {-1, -1};
    wxPoint m_tipPosition = {-1, -1};
    int m_hoverTolerance = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_margin = 2;
    wxRect m_hoverSquare;
    wxRect m_tipRect;
    Environment m_environment;
    wxTimer m_showTimer;
    wxTimer m_hideTimer;
};

// The lines of a tip text: cut at every line feed; a piece that ends at a line feed is a
// line (an empty one too), the piece after the last line feed only when it is not empty.
std::vector<wxString> SplitTipLines(const wxString& text);
