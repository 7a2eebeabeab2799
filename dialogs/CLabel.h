#pragma once

// The labels of the dialogs and panels.
//
// StaticEx is a plain static text with its own text and back colours and an optional
// tooltip.
//
// CLabel paints itself: text and highlight colours, a solid or horizontal gradient
// background (drawn as bands of rectangles), its own font described by a LOGFONT (bold,
// italic, underline, size, face, rotation), raised or sunken "3D" text, blinking (a 500 ms
// timer), and link behaviour: a click opens its web or mail link through OpenExternalLink,
// or, with notify set, only sends its parent a wxEVT_LABEL_NOTIFY command event with the
// label's id and the code 0x8200. Its alignment follows the static control styles of the
// Windows templates (SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP, SS_CENTERIMAGE).
//
// Colours are COLORREF values (0x00BBGGRR). Interface thread only.

#include "platform/win32/Gdi.h"

#include <wx/brush.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/stattext.h>
#include <wx/timer.h>

// Static control styles of the label's text layout.
inline constexpr long SS_LEFT = 0x0;
inline constexpr long SS_CENTER = 0x1;
inline constexpr long SS_RIGHT = 0x2;
inline constexpr long SS_LEFTNOWORDWRAP = 0xC;
inline constexpr long SS_TYPEMASK = 0x1F;
inline constexpr long SS_NOTIFY = 0x100;
inline constexpr long SS_CENTERIMAGE = 0x200;

// The colour a control stands on: that of the nearest parent window with a colour of its
// own, else that of its top-level window; false for a control without a parent. Windows
// paints its dialogs with the button face colour, GTK its windows with the theme's
// background, which is not its button face: what a Windows control fills with its dialog's
// face colour is filled with this colour here.
[[nodiscard]] bool GetColourBehind(const wxWindow& control, wxColour& colour);

// The notification a label with notify set sends its parent; its int is the code.
inline constexpr int kLabelNotifyCode = 0x8200;
wxDECLARE_EVENT(wxEVT_LABEL_NOTIFY, wxCommandEvent);

class StaticEx : public wxStaticText
{
public:
    StaticEx(wxWindow* parent, wxWindowID id, const wxString& text,
             const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetTextColor(gdi::COLORREF colour);
    // 0 gives the system's button face colour.
    void SetBkColor(gdi::COLORREF colour);
    // Shows the text as the tooltip; an empty text switches the tooltip off.
    void SetToolTipText(const wxString& text);
    gdi::COLORREF GetBkColor() const { return m_backColour; }
    gdi::COLORREF GetTextColorRef() const { return m_textColour; }

private:
    void ApplyColours();

    gdi::COLORREF m_backColour;
    gdi::COLORREF m_textColour;
};

class CLabel : public wxControl
{
public:
    // The style holds the static control styles above.
    CLabel(wxWindow* parent, wxWindowID id, const wxString& text,
           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
           long staticStyle = SS_LEFT);
    ~CLabel() override;

    using wxControl::SetFont;

    // The added operations, in slot order; each returns the label.
    virtual CLabel& SetBkColor(gdi::COLORREF colour, gdi::COLORREF gradientEnd = 0,
                               bool gradient = false);
    virtual CLabel& SetTextColor(gdi::COLORREF colour);
    virtual CLabel& SetText(const wxString& text);
    virtual CLabel& SetFontBold(bool bold);
    virtual CLabel& SetFontName(const wxString& face, BYTE charSet = DEFAULT_CHARSET);
    virtual CLabel& SetFontUnderline(bool underline);
    virtual CLabel& SetFontItalic(bool italic);
    virtual CLabel& SetFontSize(int points);
    virtual CLabel& SetSunken(bool sunken);
    virtual CLabel& SetBorder(bool border);
    virtual CLabel& SetTransparent(bool transparent);
    virtual CLabel& SetTextBlink(bool blink);
    virtual CLabel& SetBackgroundBlink(bool blink);
    virtual CLabel& SetLink(const wxString& target, bool link, bool notify);
    virtual CLabel& SetLinkCursor(const wxCursor& cursor);
    virtual CLabel& Set3DText(bool on, bool direction);
    virtual CLabel& SetRotationAngle(int degrees, bool rotated);
    virtual CLabel& SetHighlightColor(gdi::COLORREF colour);
    virtual CLabel& SetFont(const gdi::LOGFONTW& font);
    virtual CLabel& SetMailLink(bool on, bool notify);
    virtual CLabel& SetLinkText(const wxString& text);
    virtual CLabel& OpenLink(const wxString& target);

    // Paints the label into a context of the client's size (what a paint message draws).
    void PaintTo(wxDC& dc);
    // The handling of a left-button press.
    void OnClick();
    // One tick of the blink timer.
    void OnBlinkTimer();
    bool IsBlinkTimerRunning() const { return m_blinkTimerRunning; }
    bool GetBlinkPhase() const { return m_blinkPhase; }
    const gdi::LOGFONTW& GetLogFont() const { return m_logFont; }
    long GetStaticStyle() const { return m_staticStyle; }
    void SetStaticStyle(long style) { m_staticStyle = style; }
    int GetLinkKind() const { return m_linkKind; }

    // Fills the rectangle with a horizontal gradient of at most `steps` bands.
    static void DrawGradient(wxDC& dc, const wxRect& rect, gdi::COLORREF start, gdi::COLORREF end,
                             int steps);
    // The font a LOGFONT describes (a negative height is the character height in pixels).
    static wxFont MakeFont(const gdi::LOGFONTW& font);

protected:
    wxSize DoGetBestSize() const override;

private:
    void RebuildFont();
    void Repaint();
    // The colour of the background without a brush of its own.
    wxColour DefaultBackground() const;
    void StopBlinkTimer();
    void DrawTextLayout(wxDC& dc, const wxString& text, const wxRect& rect);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    gdi::COLORREF m_textColour;
    gdi::COLORREF m_highlightColour = 0xFFFFFF;
    gdi::COLORREF m_defaultBrushColour;
    bool m_hasCustomBrush = false;
    gdi::COLORREF m_customBrushColour = 0;
    gdi::LOGFONTW m_logFont;
    wxFont m_font;
    bool m_blinkPhase = false;
    int m_linkKind = 0;
    wxString m_linkTarget;
    bool m_transparent = false;
    bool m_3dText = false;
    bool m_notify = false;
    bool m_rotated = false;
    int m_blinkMode = 0;
    wxCursor m_linkCursor;
    bool m_3dDirection = false;
    bool m_gradient = false;
    gdi::COLORREF m_gradientEnd = 0;
    gdi::COLORREF m_backColour = 0;
    wxString m_linkText;
    bool m_blinkTimerRunning = false;
    long m_staticStyle;
    wxTimer m_blinkTimer;
};
