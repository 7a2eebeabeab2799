/*
 * Draws segments and rays in homogeneous clip coordinates, so an end may lie at infinity or far
 * outside the depth range. Segments meet the section planes in model space first, rays skip them,
 * and both finish in DrawHomogeneousLine. There one pass trims the line at the view's sides, a
 * second finds where it leaves the depth range, and two to four vertices go out as one strip. The
 * helper must already hold the view's matrices, since they are read back from it.
 */
#include "tools/ClippedLines.h"

#include "components/CSectionClipPlanes.h"
#include "geometry/CLine3d.h"
#include "geometry/CMatrix4d.h"
#include "geometry/CPoint3d.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "shadows/picking/HomogeneousClip.h"

#include <cmath>

namespace orlend::render
{

namespace
{

using shadows::ClipWindow;
using shadows::HPoint;

// Below this |w| a clip-space end has no place on the screen.
constexpr double kMinimumW = 1e-6;

HPoint Mapped(const geometry::CMatrix4d& transform, const HPoint& point)
{
    double v[4] = {point.x, point.y, point.z, point.w};
    transform.TransformRow(v);
    return {v[0], v[1], v[2], v[3]};
}

HPoint Along(const HPoint& origin, double t, const HPoint& difference)
{
    HPoint point;
    point.SetAlong(origin, t, difference);
    return point;
}

void SendVertex(IDrawingHelper& helper, HPoint point)
{
    point.Normalize();
    helper.Vertex(geometry::CPoint3d(point.x, point.y, point.z));
}

} // namespace

void DrawHomogeneousLine(IDrawingHelper& helper, const HPoint& first, const HPoint& second)
{
    // GL's column-major matrices read row by row are the row-vector forms: p maps to p MV P.
    geometry::CMatrix4d modelView;
    geometry::CMatrix4d projection;
    helper.GetMatrix(gl::kModelView, modelView.m);
    helper.GetMatrix(gl::kProjection, projection.m);
    const geometry::CMatrix4d combined = projection * modelView;

    HPoint q0 = Mapped(combined, first);
    HPoint q1 = Mapped(combined, second);
    HPoint d = q1.Subtract(q0);

    ClipWindow clipper(kClippedLineDepthLimit);
    const int sides = clipper.ClipSegment(true, q0, q1);
    if (sides == ClipWindow::kOutside)
    {
        return;
    }
    if (sides == ClipWindow::kClipped)
    {
        // Both parameters count from the end as it was before clipping, so it is kept here. With x
        // from 0 to 10, T0 = 0.2 and T1 = 0.6, the line becomes 2 to 6.
        const HPoint start = q0;
        if (clipper.GetT1() < 1.0)
        {
            q1 = Along(start, clipper.GetT1(), d);
        }
        if (clipper.GetT0() > 0.0)
        {
            q0 = Along(start, clipper.GetT0(), d);
        }
        // The depth pass measures its parameters along the shortened line, so the difference is
        // taken again.
        d = q1.Subtract(q0);
    }
    // Both ends are tested: an end on the eye's plane (a direction straight along the view
    // in a parallel view, say) cannot be divided by its w, nor have its depth clamped.
    if (std::fabs(q0.w) < kMinimumW || std::fabs(q1.w) < kMinimumW)
    {
        return;
    }

    const int depth = clipper.ClipSegment(false, q0, q1);
    HPoint vertices[4];
    int count = 0;
    vertices[count] = q0;
    if (depth != ClipWindow::kInside)
    {
        clipper.ClampDepth(vertices[count]);
    }
    ++count;
    // Crossing points become vertices of their own, in order along the line. Without them the
    // strip would slope from a flattened end straight to the other end and give the part within
    // range wrong depths.
    if (depth == ClipWindow::kClipped && clipper.GetT0() > 0.0)
    {
        vertices[count++] = Along(q0, clipper.GetT0(), d);
    }
    if (depth == ClipWindow::kClipped && clipper.GetT1() < 1.0)
    {
        vertices[count++] = Along(q0, clipper.GetT1(), d);
    }
    vertices[count] = q1;
    if (depth != ClipWindow::kInside)
    {
        clipper.ClampDepth(vertices[count]);
    }
    ++count;

    // The vertices are already in device coordinates; any other matrix would transform them a
    // second time.
    helper.PushMatrix(gl::kModelView);
    helper.PushMatrix(gl::kProjection);
    helper.LoadIdentity(gl::kModelView);
    helper.LoadIdentity(gl::kProjection);
    helper.Begin(gl::kLineStrip);
    for (int i = 0; i < count; ++i)
    {
        SendVertex(helper, vertices[i]);
    }
    helper.End();
    helper.PopMatrix(gl::kProjection);
    helper.PopMatrix(gl::kModelView);
}

void DrawClippedSegment(IModelView* view, const geometry::CPoint3d& a, const geometry::CPoint3d& b)
{
    IDrawingHelper* helper = view != nullptr ? view->GetDrawingHelper() : nullptr;
    if (helper == nullptr || a.IsEqual(b, geometry::kLengthTolerance))
    {
        return;
    }
    // Working copies, because section clipping moves the ends in place.
    geometry::CPoint3d start = a;
    geometry::CPoint3d end = b;
    const model::CSectionClipPlanes* clipSet = view->GetClipSet();
    if (clipSet != nullptr && !clipSet->IsEmpty() && !clipSet->ClipSegment(start, end))
    {
        return;
    }
    DrawHomogeneousLine(*helper, HPoint(start), HPoint(end));
}

void DrawClippedRay(IModelView* view, const geometry::CLine3d& line, uint16_t stipple,
                    bool bothWays, utils::CColor color, double width)
{
    IDrawingHelper* helper = view != nullptr ? view->GetDrawingHelper() : nullptr;
    if (helper == nullptr)
    {
        return;
    }
    helper->SetLightingEnabled(false);
    helper->SetLineStipple(stipple);
    view->SetLineWidth(width);
    view->SetColor(color);
    const geometry::CVector3d direction(line.GetDirection());
    const HPoint origin(line.GetPoint());
    // With w = 1 at the origin and 0 at the direction, the point at t is the origin plus t / (1 -
    // t) times the direction: t = 0.5 lies one direction length away, t = 0.9 nine.
    DrawHomogeneousLine(*helper, origin, HPoint(direction));
    if (bothWays)
    {
        // A single line between two opposite directions would hold no trace of the origin, so each
        // half starts there.
        DrawHomogeneousLine(*helper, origin, HPoint(direction * -1.0));
    }
    helper->SetLineStipple(0);
}

} // namespace orlend::render
