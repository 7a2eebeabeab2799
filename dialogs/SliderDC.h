#pragma once

// The drawing surface the slider controls paint through: the few device-context calls of
// their custom drawing (solid fills, brush fills, one-pixel pens with MoveTo/LineTo, one font,
// text in a box) with the context's state saved and restored around each part. CWxSliderDC
// draws on a wx device context; tests record the calls instead.
//
// Coordinates are the control's client pixels; colours are COLORREF values (0x00BBGGRR).
// Rectangles exclude their right and bottom edges, and LineTo does not paint its end point.

#include "platform/win32/Gdi.h"

#include <memory>
#include <vector>
#include <wx/dc.h>
#include <wx/string.h>

// The font of the slider labels (a CreateFont with these values, the rest at their defaults).
struct SliderFont
{
    wxString face;
    int height = 12;
    int weight = FW_NORMAL;
};

class CSliderDC
{
public:
    // Background modes.
    static constexpr int kTransparent = 1;
    static constexpr int kOpaque = 2;

    virtual ~CSliderDC() = default;

    virtual void FillSolidRect(const gdi::RECT& rect, gdi::COLORREF colour) = 0;
    // A fill with a solid brush made for the call.
    virtual void FillRect(const gdi::RECT& rect, gdi::COLORREF brushColour) = 0;
    // A solid pen one pixel wide; answers the colour of the pen selected before.
    virtual gdi::COLORREF SelectPen(gdi::COLORREF colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void SelectFont(const SliderFont& font) = 0;
    virtual void DeselectFont() = 0;
    virtual gdi::COLORREF SetTextColor(gdi::COLORREF colour) = 0;
    virtual gdi::COLORREF GetTextColor() const = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual int GetBkMode() const = 0;
    // DT_LEFT, DT_CENTER or DT_RIGHT (top aligned, one line, clipped to the box).
    virtual void DrawText(const wxString& text, const gdi::RECT& box, UINT format) = 0;
    // Saves the pen, font, text colour and background mode; RestoreDC puts back the state
    // of the matching SaveDC.
    virtual int SaveDC() = 0;
    virtual void RestoreDC(int saved) = 0;
};

class CWxSliderDC : public CSliderDC
{
public:
    explicit CWxSliderDC(wxDC& dc);
    ~CWxSliderDC() override;

    void FillSolidRect(const gdi::RECT& rect, gdi::COLORREF colour) override;
    void FillRect(const gdi::RECT& rect, gdi::COLORREF brushColour) override;
    gdi::COLORREF SelectPen(gdi::COLORREF colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SelectFont(const SliderFont& font) override;
    void DeselectFont() override;
    gdi::COLORREF SetTextColor(gdi::COLORREF colour) override;
    gdi::COLORREF GetTextColor() const override { return m_state.textColour; }
    int SetBkMode(int mode) override;
    int GetBkMode() const override { return m_state.bkMode; }
    void DrawText(const wxString& text, const gdi::RECT& box, UINT format) override;
    int SaveDC() override;
    void RestoreDC(int saved) override;

private:
    struct State
    {
        gdi::COLORREF pen = 0;
        gdi::COLORREF textColour = 0;
        int bkMode = kOpaque;
        bool hasFont = false;
        SliderFont font;
    };

    wxDC& m_dc;
    State m_state;
    std::vector<State> m_saved;
    int m_x = 0;
    int m_y = 0;
};
