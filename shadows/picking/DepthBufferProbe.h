#pragma once

// Reads the depth buffer of the last frame shown (the front buffer) around a screen point or
// over a screen rectangle, one row at a time through the view's drawing helper. Values
// below 0.99999 are geometry (1.0 is the background): their count, sum, maximum and the
// minimum with its pixel are kept.

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::shadows
{

struct DepthBufferProbe
{
    // Depth values at or above this are the background.
    static constexpr double kBackground = 0.99999;
    static constexpr int kAroundSize = 100;

    // Takes the view, its drawing helper, the view's viewport top and the GL viewport, and
    // clears the statistics.
    void Attach(render::IModelView* view);
    void ClearStatistics();
    // Reads rows first to first + rows - 1 (GL rows) of width pixels from x.
    void ReadRows(int x, int firstRow, int width, int rows, std::vector<float>& buffer);
    // A growing probe of the 100 x 100 block centred on the screen point.
    void ProbeAround(int x, int y);
    // Reads the block (GL coordinates) clipped to the viewport; while nothing is found and
    // the viewport is not covered it grows on every side by doubling steps.
    void ProbeGrowing(int x, int y, int width, int height);
    // Reads once the block spanned by the two screen points, clipped to the viewport.
    void ProbeBetween(int x1, int y1, int x2, int y2);
    // The mean of the depths found; 0.5 when none was.
    double AverageDepth() const { return count > 0 ? sum / count : 0.5; }
    // Screen y (down) to GL y (up).
    int ToGLY(int screenY) const { return viewportTop + glY0 - screenY; }

    render::IModelView* view = nullptr;
    render::IDrawingHelper* helper = nullptr;
    double minimum = 1.0;
    int minimumX = 0;
    int minimumY = 0;
    double maximum = 0.0;
    double sum = 0.0;
    int32_t count = 0;
    int glX0 = 0;
    int glY0 = 0;
    int glX1 = 0;
    int glY1 = 0;
    int viewportTop = 0;
};

} // namespace orlend::shadows
