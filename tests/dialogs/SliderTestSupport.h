/*
 * Stands in for a real device context so that tests can read back what a slider drew. Drawing
 * calls append to public lists in call order, so index 0 is the first item of its kind. State
 * setters return the previous value, as GDI's do, so a caller can put it back.
 */
#pragma once

// A recording drawing surface for the slider tests: every fill and line the sliders draw,
// with the colour and pen in force, and the texts with their boxes.

#include "dialogs/SliderDC.h"

#include <string>
#include <vector>

namespace dialogstest
{

class RecordingSliderDC : public CSliderDC
{
public:
    struct Fill
    {
        gdi::RECT rect;
        gdi::COLORREF colour;
        bool solid; // FillSolidRect rather than a brush fill
    };
    struct Line
    {
        int x0, y0, x1, y1;
        gdi::COLORREF pen;
    };
    struct Text
    {
        std::string text;
        gdi::RECT box;
        UINT format;
    };

    void FillSolidRect(const gdi::RECT& rect, gdi::COLORREF colour) override
    {
        fills.push_back({rect, colour, true});
    }
    // Shares one list with FillSolidRect, so the order between both kinds of fill is kept.
    void FillRect(const gdi::RECT& rect, gdi::COLORREF colour) override
    {
        fills.push_back({rect, colour, false});
    }
    gdi::COLORREF SelectPen(gdi::COLORREF colour) override
    {
        const gdi::COLORREF previous = m_pen;
        m_pen = colour;
        return previous;
    }
    void MoveTo(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    void LineTo(int x, int y) override
    {
        lines.push_back({m_x, m_y, x, y, m_pen});
        // The end becomes the next start, as in GDI: MoveTo(0, 0), LineTo(5, 0), LineTo(5, 3)
        // records 0,0 to 5,0 and then 5,0 to 5,3.
        m_x = x;
        m_y = y;
    }
    void SelectFont(const SliderFont& font) override { fonts.push_back(font); }
    void DeselectFont() override {}
    gdi::COLORREF SetTextColor(gdi::COLORREF colour) override
    {
        const gdi::COLORREF previous = m_text;
        m_text = colour;
        return previous;
    }
    gdi::COLORREF GetTextColor() const override { return m_text; }
    int SetBkMode(int mode) override
    {
        const int previous = m_mode;
        m_mode = mode;
        return previous;
    }
    int GetBkMode() const override { return m_mode; }
    void DrawText(const wxString& text, const gdi::RECT& box, UINT format) override
    {
        texts.push_back({text.ToStdString(), box, format});
    }
    // Returns 1, 2 and so on, never GDI's failure value 0. RestoreDC rolls nothing back, so state
    // set after a save stays in force.
    int SaveDC() override { return ++m_saved; }
    void RestoreDC(int /*saved*/) override {}

    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<SliderFont> fonts;

private:
    gdi::COLORREF m_pen = 0;
    gdi::COLORREF m_text = 0;
    int m_mode = kOpaque;
    int m_x = 0;
    int m_y = 0;
    int m_saved = 0;
};

inline bool SameRect(const gdi::RECT& a, const gdi::RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace dialogstest
