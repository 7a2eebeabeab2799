#pragma once

// Helpers of the edge drawing that stand on their own: the segment's length on screen and
// the depth-cued line widths.

namespace orlend::geometry
{
class CPoint3d;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

// The segment's length in pixels: the screen distance of the projected ends divided by the
// view's pixel-size scale, or, when an end does not project, the model distance divided by
// the model length of one pixel at the midpoint. -1 when the view's scales give no finite,
// positive length to divide by.
double GetScreenLength(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                       render::IModelView* view);

// The width of a depth-cued line of at most maxWidth pixels (at least 2) whose midpoint lies
// at the fraction depth of the camera's depth range (0 near, 1 far); 1 when it lies beyond
// the last row of widths or depth is not finite.
int DepthCueWidth(int maxWidth, double depth);

} // namespace orlend::model
