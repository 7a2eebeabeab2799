#pragma once

// Straight lines that run to infinity or cross the camera's near and far planes. The ends are
// taken into clip coordinates and clipped there against the view's sides; whatever lies
// beyond the depth range is flattened onto a plane just inside it rather than cut away, and
// the result is drawn as one line strip with both matrices set to identity. So a ray reaches
// the horizon and a long construction line stays visible behind the far plane.

#include "foundation/CColor.h"

#include <cstdint>

namespace orlend::geometry
{
class CLine3d;
class CPoint3d;
} // namespace orlend::geometry

namespace orlend::shadows
{
struct HPoint;
}

namespace orlend::render
{

class IDrawingHelper;
class IModelView;

// The depth limit, in normalised device depth, onto which depths beyond the range are laid.
inline constexpr double kClippedLineDepthLimit = 0.9999;

// The segment between two homogeneous points (w = 1 for a point, 0 for a direction) with the
// helper's current matrices, line width, stipple and colour. Nothing is drawn when nothing of
// it lies within the view's sides.
void DrawHomogeneousLine(IDrawingHelper& helper, const shadows::HPoint& first,
                         const shadows::HPoint& second);

// The model segment a-b, first clipped by the view's section planes. Nothing for a segment
// shorter than 0.001 or one the planes cut away entirely.
void DrawClippedSegment(IModelView* view, const geometry::CPoint3d& a, const geometry::CPoint3d& b);

// The half-line from the line's point along its direction to infinity, and with bothWays the
// opposite half-line too, with lighting off and the given stipple, colour and width. Section
// planes do not cut rays. The stipple is off afterwards.
void DrawClippedRay(IModelView* view, const geometry::CLine3d& line, uint16_t stipple,
                    bool bothWays, utils::CColor color, double width);

} // namespace orlend::render
