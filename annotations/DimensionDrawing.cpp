/*
 * Draws segments and arrowheads, and works out the text offset and the edge-on test for
 * dimensions. DrawArrow sets up a frame at the tip and leaves the shape itself to DrawArrowHead,
 * which emits vertices between Begin and End of the drawing helper. Transforms and polygon offsets
 * pushed on the view are popped before each function returns, and changed line widths are put
 * back, so callers can draw on with their own state.
 */
#include "annotations/DimensionDrawing.h"

#include "annotations/CDimension.h"
#include "annotations/CTvFont.h"
#include "foundation/SystemQueries.h"
#include "geometry/CTransformation.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{

// The primitive modes passed to Begin have the same values as OpenGL's GL_LINES, GL_LINE_LOOP,
// GL_LINE_STRIP and GL_POLYGON.
constexpr int kModeLines = 1;
constexpr int kModeLineLoop = 2;
constexpr int kModeLineStrip = 3;
constexpr int kModePolygon = 9;
// A tenth of a full turn between the dot's corners.
constexpr double kDotStep = 0.6283185307179586;

// Only emits two vertices in the frame's z = 0 plane, so it must be called between Begin with
// kModeLines and End.
void DrawLine(render::IDrawingHelper* helper, double x0, double y0, double x1, double y1)
{
    helper->Vertex3d(x0, y0, 0.0);
    helper->Vertex3d(x1, y1, 0.0);
}

// A closed outline, filled and pulled towards the viewer, or as a loop.
template <typename Corners>
void DrawClosed(render::IDrawingHelper* helper, render::IModelView* view, bool filled,
                Corners&& corners)
{
    // The offset must be pushed before Begin and popped after End, under the same condition, to
    // keep the view's stack balanced.
    if (filled)
    {
        view->PushPolygonOffset(true, -2.5, -2.5);
    }
    helper->Begin(filled ? kModePolygon : kModeLineLoop);
    corners();
    helper->End();
    if (filled)
    {
        view->PopPolygonOffset();
    }
}

} // namespace

void DrawSegment(render::IDrawingHelper* helper, const CPoint3d& from, const CPoint3d& to)
{
    helper->Begin(kModeLines);
    helper->Vertex(from);
    helper->Vertex(to);
    helper->End();
}

void DrawArrowHead(render::IDrawingHelper* helper, render::IModelView* view, double lineWidth,
                   double size, bool filled, int32_t type, bool mirrored)
{
    const double half = size / 2.0;
    switch (type)
    {
    // For size 12 the slash runs from (-6, -6) through the tip to (6, 6), or from (-6, 6) to (6,
    // -6) when mirrored, at twice the line width.
    case kArrowSlash:
        helper->SetLineWidth(2.0 * lineWidth);
        helper->Begin(kModeLines);
        if (mirrored)
        {
            DrawLine(helper, -half, half, 0.0, 0.0);
            DrawLine(helper, 0.0, 0.0, half, -half);
        }
        else
        {
            DrawLine(helper, -half, -half, 0.0, 0.0);
            DrawLine(helper, 0.0, 0.0, half, half);
        }
        helper->End();
        // The width goes back before the next Begin, so the stub beyond the tip matches the
        // dimension line.
        helper->SetLineWidth(lineWidth);
        // The dimension line goes on past the tip.
        helper->Begin(kModeLines);
        DrawLine(helper, 0.0, 0.0, -half, 0.0);
        helper->End();
        break;
    case kArrowDot:
        DrawClosed(helper, view, filled,
                   [&]
                   {
                       // Ten corners on a circle of radius size / 3. The first is not repeated,
                       // because both the polygon and the loop close themselves.
                       for (int k = 0; k < 10; ++k)
                       {
                           helper->Vertex3d(std::cos(k * kDotStep) * size / 3.0,
                                            std::sin(k * kDotStep) * size / 3.0, 0.0);
                       }
                   });
        break;
    case kArrowClosed:
        DrawClosed(helper, view, filled,
                   [&]
                   {
                       // For size 12 the corners are (0, 0), (12, -4) and (12, 4): the tip at the
                       // origin and the base back along the line.
                       helper->Vertex3d(0.0, 0.0, 0.0);
                       helper->Vertex3d(size, -size / 3.0, 0.0);
                       helper->Vertex3d(size, size / 3.0, 0.0);
                   });
        break;
    case kArrowOpen:
        helper->SetLineWidth(2.0 * lineWidth);
        helper->Begin(kModeLineStrip);
        // Both arms leave the tip at 45 degrees; for size 12 they end at (9, -9) and (9, 9).
        helper->Vertex3d(0.75 * size, -0.75 * size, 0.0);
        helper->Vertex3d(0.0, 0.0, 0.0);
        helper->Vertex3d(0.75 * size, 0.75 * size, 0.0);
        helper->End();
        helper->SetLineWidth(lineWidth);
        break;
    default:
        break;
    }
}

void DrawArrow(render::IDrawingHelper* helper, render::IModelView* view,
               const geometry::CPlane3d& plane, const CPoint3d& tip, const CVector3d& direction,
               int32_t type, double size, int32_t lineWidth)
{
    // The range test relies on the slash having the lowest type value and the open arrow the
    // highest. A zero direction would give no x axis.
    if (type < kArrowSlash || type > kArrowOpen || !direction.IsNonZero())
    {
        return;
    }
    // Built in world coordinates.
    const CTransformation current = view->GetTransform();
    // The inverse cancels the transform in force, so the frame pushed next can be given in world
    // coordinates. The transform was copied beforehand, as it is still needed after the push.
    view->PushTransform(current.Inverse(), true);
    const CVector3d xAxis = current.TransformUnitVector(CUnitVector3d(direction));
    geometry::CPlane3d worldPlane = plane;
    current.TransformPlane(worldPlane);
    const CVector3d zAxis = worldPlane.GetNormal();
    // The cross product is normalised because it falls short of unit length when the direction is
    // not perpendicular to the normal.
    const CVector3d yAxis = CUnitVector3d(zAxis.Cross(xAxis));
    view->PushTransform(CTransformation(xAxis, yAxis, zAxis, current * tip), true);
    bool mirrored = false;
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (type == kArrowSlash && definition != nullptr)
    {
        // Compares the frame's axes with the camera's right and up axes. One reversed axis flips
        // the slant on screen, so the slash is mirrored; two reversed axes amount to a half turn,
        // which leaves a slash looking the same.
        const CTransformation& frame = view->GetTransform();
        const CVector3d x = frame * CVector3d(1.0, 0.0, 0.0);
        const CVector3d y = frame * CVector3d(0.0, 1.0, 0.0);
        mirrored =
            (x.Dot(definition->GetRightAxis()) < 0.0) != (y.Dot(definition->GetUpAxis()) < 0.0);
    }
    DrawArrowHead(helper, view, lineWidth, size, true, type, mirrored);
    // Two pops for the two pushes: the tip's frame, then the inverse.
    view->PopTransform(true);
    view->PopTransform(true);
}

CVector3d GetTextHeightOffset(render::IModelView* view, const CTvFont* font, const CPoint3d& point,
                              int32_t code)
{
    const CVector3d zero(0.0, 0.0, 0.0);
    if (font == nullptr || view == nullptr)
    {
        return zero;
    }
    // Converts points at 72 to the inch into screen pixels: a height of 12 at scale 1 and 96 dpi
    // gives 16. A zero scale yields 0 and so the zero offset below.
    const double scale = view->GetPixelSizeScale();
    const double pixels =
        scale != 0.0 ? font->GetPixelHeight(view, point) / scale * utils::GetScreenDpi() / 72.0
                     : 0.0;
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    // Written as a negated comparison so that a NaN height is turned away too.
    if (!(pixels > 0.0) || definition == nullptr)
    {
        return zero;
    }
    // Stays 0 for the remaining anchor codes, which makes the whole offset zero.
    double sign = 0.0;
    if (code == 3 || code == 9)
    {
        sign = 1.0;
    }
    else if (code == 5 || code == 10)
    {
        sign = -1.0;
    }
    const CTransformation current = view->GetTransform();
    const CPoint3d world = current * point;
    // With the transform cancelled, the pixel size is measured at the world point and the offset
    // comes out in world units.
    view->PushTransform(current.Inverse(), false);
    const CVector3d offset =
        CVector3d(definition->GetRightAxis()) * (sign * view->PixelsToModel(1.0, world) * pixels);
    view->PopTransform(false);
    return offset;
}

// Uses the line from the eye to the projected point, not the camera's direction. The dot product
// of the two unit vectors is the sine of the angle between sight line and plane. Without a view
// definition the plane counts as not edge-on.
bool IsSeenEdgeOn(const geometry::CPlane3d& plane, const CPoint3d& point, render::IModelView* view,
                  double tolerance)
{
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (definition == nullptr)
    {
        return false;
    }
    const CTransformation& current = view->GetTransform();
    geometry::CPlane3d worldPlane = plane;
    current.TransformPlane(worldPlane);
    const CPoint3d world = current * plane.ProjectPoint(point);
    const CUnitVector3d sight(definition->GetCamera().GetEye(), world);
    return std::fabs(worldPlane.GetNormal().Dot(sight)) <= tolerance;
}

} // namespace orlend::annotations
