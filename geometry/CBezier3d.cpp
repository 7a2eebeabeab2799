/*
 * Evaluates, halves and flattens a cubic curve. One helper carries out the repeated blending of
 * control points, and the point, tangent and split methods each pick what they need from its
 * intermediate points. Drawing halves the curve recursively until a piece is flat or the depth
 * limit is reached, and sends one point per piece.
 */
#include "geometry/CBezier3d.h"

#include "geometry/IBezier3dDraw.h"

namespace orlend::geometry
{

namespace
{

// The intermediate points of de Casteljau's construction at t.
struct Construction
{
    CPoint3d p01, p12, p23, p012, p123, point;
};

Construction Construct(const CBezier3d& b, double t)
{
    const double a = 1.0 - t;
    Construction c;
    c.p01.Blend(a, b.p0, t, b.p1);
    c.p12.Blend(a, b.p1, t, b.p2);
    c.p23.Blend(a, b.p2, t, b.p3);
    c.p012.Blend(a, c.p01, t, c.p12);
    c.p123.Blend(a, c.p12, t, c.p23);
    c.point.Blend(a, c.p012, t, c.p123);
    return c;
}

} // namespace

CBezier3d::CBezier3d(const CPoint3d& start, const CVector3d& startDirection, const CPoint3d& end,
                     const CVector3d& endDirection)
    : p0(start), p3(end)
{
    const double third = start.Distance(end) / 3.0;
    p1 = start.Offset(third, startDirection);
    // The negative distance puts p2 before the end, so that the curve arrives along endDirection.
    // With a chord of 9, both inner points lie 3 from their ends.
    p2 = end.Offset(-third, endDirection);
}

CPoint3d CBezier3d::PointAt(double t) const
{
    return Construct(*this, t).point;
}

CUnitVector3d CBezier3d::TangentAt(double t) const
{
    const Construction c = Construct(*this, t);
    // This difference is a third of the derivative at t; making it a unit vector drops the factor.
    return CUnitVector3d(c.p123 - c.p012);
}

CLine3d CBezier3d::PointAndTangentAt(double t) const
{
    const Construction c = Construct(*this, t);
    return CLine3d(c.point, CUnitVector3d(c.p123 - c.p012));
}

void CBezier3d::Split(CBezier3d& first, CBezier3d& second) const
{
    const Construction c = Construct(*this, 0.5);
    // The object must not be passed as first, because p3 is still read after this assignment.
    first = CBezier3d(p0, c.p01, c.p012, c.point);
    second = CBezier3d(c.point, c.p123, c.p23, p3);
}

bool CBezier3d::IsFlat(double tolerance) const
{
    const double tolerance2 = tolerance * tolerance;
    if (p0.Distance(p3) < tolerance)
    {
        return true;
    }
    const CUnitVector3d direction(p0, p3);
    // The curve stays within the hull of its control points, so inner points close to the chord's
    // line keep the whole curve close to it.
    return p1.DistanceSquaredToLine(p0, direction) < tolerance2 &&
           p2.DistanceSquaredToLine(p0, direction) < tolerance2;
}

void CBezier3d::Draw(IBezier3dDraw* sink, double tolerance) const
{
    if (sink == nullptr)
    {
        return;
    }
    // A segment with NaN or infinite points is never flat; halving it cannot help.
    if (!IsValid())
    {
        sink->AddPoint(p3);
        return;
    }
    DrawPiece(*sink, tolerance, 0);
}

void CBezier3d::DrawPiece(IBezier3dDraw& sink, double tolerance, int depth) const
{
    if (depth >= kMaxDrawDepth || IsFlat(tolerance))
    {
        sink.AddPoint(p3);
        return;
    }
    CBezier3d first;
    CBezier3d second;
    Split(first, second);
    // The first half goes first to keep the points in order; its p3 is the shared midpoint, which
    // is therefore sent once.
    first.DrawPiece(sink, tolerance, depth + 1);
    second.DrawPiece(sink, tolerance, depth + 1);
}

} // namespace orlend::geometry
