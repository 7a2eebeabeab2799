#pragma once

#include "geometry/CLine3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{

class IBezier3dDraw;

// One cubic Bezier segment from p0 (parameter 0) to p3 (parameter 1), evaluated by de
// Casteljau's construction.
class CBezier3d
{
public:
    // Halving depth at which Draw treats a piece as flat: 2^16 pieces flatten a curve whose
    // bulge is up to about 4e9 times the tolerance, and the depth keeps the recursion and
    // the number of points bounded whatever the control points are.
    static constexpr int kMaxDrawDepth = 16;

    CPoint3d p0;
    CPoint3d p1;
    CPoint3d p2;
    CPoint3d p3;

    CBezier3d() = default;
    CBezier3d(const CPoint3d& q0, const CPoint3d& q1, const CPoint3d& q2, const CPoint3d& q3)
        : p0(q0), p1(q1), p2(q2), p3(q3)
    {
    }
    // From a start point and unit direction to an end point and unit direction; the inner
    // control points lie a third of the chord along the directions.
    CBezier3d(const CPoint3d& start, const CVector3d& startDirection, const CPoint3d& end,
              const CVector3d& endDirection);

    CPoint3d PointAt(double t) const;
    // The curve's direction at t; (0, 0, 0) where the construction's last two points meet.
    CUnitVector3d TangentAt(double t) const;
    CLine3d PointAndTangentAt(double t) const;
    // The two halves at t = 0.5.
    void Split(CBezier3d& first, CBezier3d& second) const;
    bool IsFlat(double tolerance) const;
    bool IsValid() const { return p0.IsValid() && p1.IsValid() && p2.IsValid() && p3.IsValid(); }
    // Hands the end point of every flat piece to the sink, in order, ending with p3; p0 is
    // never sent. Control points that are not finite give p3 alone.
    void Draw(IBezier3dDraw* sink, double tolerance) const;

private:
    void DrawPiece(IBezier3dDraw& sink, double tolerance, int depth) const;
};

} // namespace orlend::geometry
