#pragma once

// The rectangle the zoom-window tool drags: drawn with XOR into the view's front buffer, so
// that drawing it a second time erases it and no redraw of the model is needed. A view that
// cannot show its front buffer reliably gets the rectangle drawn into the back buffer during
// its tool pass, and each change asks for a new frame instead.

#include <cstdint>

namespace orlend::render
{

class IMorrelView;

class RubberBand
{
public:
    // Draws the rectangle once. A dash pattern of 0 draws solid lines.
    RubberBand(IMorrelView* view, int x1, int y1, int x2, int y2, uint16_t dashPattern);
    // Draws nothing: the rectangle stays until the view redraws.
    ~RubberBand() = default;
    RubberBand(const RubberBand&) = delete;
    RubberBand& operator=(const RubberBand&) = delete;

    // Each erases the rectangle, moves the corner and draws it again.
    void SetFirstCorner(int x, int y);
    void SetSecondCorner(int x, int y);
    // One pass: shows the rectangle, or erases it when it is shown.
    void Redraw();
    // The pass of the view's tool drawing when the front buffer is not used.
    void DrawInFrame();
    bool DrawsInFrontBuffer() const { return m_frontBuffer; }

    int GetFirstX() const { return m_x1; }
    int GetFirstY() const { return m_y1; }
    int GetSecondX() const { return m_x2; }
    int GetSecondY() const { return m_y2; }

private:
    void DrawPass(bool frontBuffer);

    IMorrelView* m_view;
    int m_x1;
    int m_y1;
    int m_x2;
    int m_y2;
    uint16_t m_dashPattern;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    bool m_frontBuffer = true;
};

} // namespace orlend::render
