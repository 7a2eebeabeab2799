/*
 * Measures how near the drawn geometry lies by reading depth values back from the GL viewport and
 * folding them into running statistics. Attach must come first, since it records the viewport
 * edges that the probes clip against and that the screen to GL conversion uses. ProbeAround
 * converts its point and hands over to ProbeGrowing, while ProbeBetween reads one fixed rectangle.
 * ProbeGrowing and ProbeBetween clear the statistics and then gather through ReadRows, which adds
 * to whatever is already there.
 */
#include "shadows/picking/DepthBufferProbe.h"

#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>

namespace orlend::shadows
{

void DepthBufferProbe::Attach(render::IModelView* probed)
{
    view = probed;
    helper = view != nullptr ? view->GetDrawingHelper() : nullptr;
    viewportTop = 0;
    // A null view or helper leaves this GL rectangle empty, so later probes end with cleared
    // statistics instead of reading.
    glX0 = glY0 = glX1 = glY1 = 0;
    if (view != nullptr)
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        view->GetViewDefinition()->GetViewport(x, y, width, height);
        viewportTop = y + height;
    }
    if (helper != nullptr)
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        helper->GetViewport(&x, &y, &width, &height);
        glX0 = x;
        glY0 = y;
        glX1 = x + std::max(width, 0);
        glY1 = y + std::max(height, 0);
    }
    ClearStatistics();
}

void DepthBufferProbe::ClearStatistics()
{
    minimum = 1.0;
    minimumX = minimumY = 0;
    maximum = 0.0;
    sum = 0.0;
    count = 0;
}

void DepthBufferProbe::ReadRows(int x, int firstRow, int width, int rows,
                                std::vector<float>& buffer)
{
    if (helper == nullptr || width <= 0 || rows <= 0)
    {
        return;
    }
    buffer.assign(static_cast<size_t>(width), 1.0f);
    for (int row = firstRow; row < firstRow + rows; ++row)
    {
        helper->ReadPixels(render::gl::kFront, x, row, width, 1, render::gl::kDepthComponent,
                           render::gl::kFloat, buffer.data());
        for (int i = 0; i < width; ++i)
        {
            const double depth = buffer[static_cast<size_t>(i)];
            // count tells whether geometry was found, not minimum: a depth of 0.999995 is skipped
            // here but still lowers minimum below 1.0.
            if (depth < kBackground)
            {
                ++count;
                sum += depth;
                maximum = std::max(maximum, depth);
            }
            if (depth < minimum)
            {
                minimum = depth;
                minimumX = x + i;
                minimumY = row;
            }
        }
    }
}

void DepthBufferProbe::ProbeAround(int x, int y)
{
    const int half = kAroundSize / 2;
    ProbeGrowing(x - half, ToGLY(y) - half, kAroundSize, kAroundSize);
}

void DepthBufferProbe::ProbeGrowing(int x, int y, int width, int height)
{
    ClearStatistics();
    // The block as [x0, x1) x [y0, y1), clipped to the viewport.
    int x0 = std::max(x, glX0);
    int y0 = std::max(y, glY0);
    int x1 = std::min(x + width, glX1);
    int y1 = std::min(y + height, glY1);
    // A request with a zero width or height also lands here and starts from a single pixel.
    if (x0 >= x1 || y0 >= y1)
    {
        // Wholly outside: start from the viewport point nearest the block.
        x0 = std::clamp(x, glX0, std::max(glX0, glX1 - 1));
        y0 = std::clamp(y, glY0, std::max(glY0, glY1 - 1));
        x1 = std::min(x0 + 1, glX1);
        y1 = std::min(y0 + 1, glY1);
        if (x0 >= x1 || y0 >= y1)
        {
            return; // an empty viewport
        }
    }
    std::vector<float> buffer;
    ReadRows(x0, y0, x1 - x0, y1 - y0, buffer);
    int stepX = std::max(width, 1);
    int stepY = std::max(height, 1);
    // Each round reads only the ring around the block: the side strips use the old height, then
    // the strips below and above use the widened width and so take in the corners. No pixel is
    // read twice, which would distort count and sum. A round finishes all four sides even after a
    // hit.
    while (count == 0 && (x0 > glX0 || x1 < glX1 || y0 > glY0 || y1 < glY1))
    {
        const int left = std::max(glX0, x0 - stepX);
        if (left < x0)
        {
            ReadRows(left, y0, x0 - left, y1 - y0, buffer);
            x0 = left;
        }
        const int right = std::min(glX1, x1 + stepX);
        if (right > x1)
        {
            ReadRows(x1, y0, right - x1, y1 - y0, buffer);
            x1 = right;
        }
        const int down = std::max(glY0, y0 - stepY);
        if (down < y0)
        {
            ReadRows(x0, down, x1 - x0, y0 - down, buffer);
            y0 = down;
        }
        const int up = std::min(glY1, y1 + stepY);
        if (up > y1)
        {
            ReadRows(x0, y1, x1 - x0, up - y1, buffer);
            y1 = up;
        }
        stepX *= 2;
        stepY *= 2;
    }
}

void DepthBufferProbe::ProbeBetween(int x1, int y1, int x2, int y2)
{
    ClearStatistics();
    const int gy1 = ToGLY(y1);
    const int gy2 = ToGLY(y2);
    const int left = std::max(std::min(x1, x2), glX0);
    // The + 1 makes both end points inclusive: GL rows 580 and 590 give 11 rows. A block outside
    // the viewport yields a size of zero or less, which ReadRows ignores.
    const int right = std::min(std::max(x1, x2) + 1, glX1);
    const int bottom = std::max(std::min(gy1, gy2), glY0);
    const int top = std::min(std::max(gy1, gy2) + 1, glY1);
    std::vector<float> buffer;
    ReadRows(left, bottom, right - left, top - bottom, buffer);
}

} // namespace orlend::shadows
