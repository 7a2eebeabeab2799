// Where lines and planes meet circles: members of CLine3d and CPlane3d that read the circle
// through its accessors.

#include "geometry/CCircle3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"

#include <algorithm>
#include <utility>

namespace orlend::geometry
{

namespace
{

// Radial distance test. Comparing distances rather than squared distances keeps the
// allowed radial error at kLengthTolerance for every radius: a squared test would let
// large circles miss points that lie on them and tiny circles accept points far off.
bool IsAtRadius(double distance, double radius)
{
    return std::fabs(distance - radius) < kLengthTolerance;
}

double AngleOnCircle(const CCircle3d& circle, const CPoint3d& point)
{
    const CVector3d& x = circle.GetXAxis();
    const CUnitVector3d v(point - circle.GetCenter());
    return std::atan2(x.Cross(v).Dot(circle.GetNormal()), x.Dot(v));
}

} // namespace

int CLine3d::IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const
{
    const CPoint3d& center = circle.GetCenter();
    const CPlane3d& plane = circle.GetPlane();
    const double radius = std::sqrt(circle.RadiusSquared());
    if (IsInPlane(plane))
    {
        const CPoint3d foot = ProjectPoint(center);
        p1 = foot;
        const double l = center.DistanceSquared(foot);
        const double distance = std::sqrt(l);
        if (IsAtRadius(distance, radius))
        {
            return 1;
        }
        if (distance > radius)
        {
            return 0;
        }
        // The chord runs along the line: u itself when the line passes through the
        // centre, else N x (unit vector from the foot to the centre), which is u or -u.
        CVector3d chord = m_direction;
        if (l >= kLengthToleranceSquared)
        {
            chord = CUnitVector3d(circle.GetNormal().Cross(CUnitVector3d(center - foot)));
        }
        const double h = std::sqrt(std::max(0.0, circle.RadiusSquared() - l));
        p2 = foot.Offset(h, chord);
        p1 = foot.Offset(-h, chord);
        return 2;
    }
    if (!plane.IntersectLine(*this, p1))
    {
        return 0;
    }
    return IsAtRadius(center.Distance(p1), radius) ? 1 : 0;
}

int CLine3d::IntersectCircleWithAngles(const CCircle3d& circle, double& angle1, double& angle2,
                                       CPoint3d* p1, CPoint3d* p2) const
{
    CPoint3d local1;
    CPoint3d local2;
    CPoint3d& first = p1 != nullptr ? *p1 : local1;
    CPoint3d& second = p2 != nullptr ? *p2 : local2;
    const int count = IntersectCircle(circle, first, second);
    if (count >= 1)
    {
        angle1 = AngleOnCircle(circle, first);
        angle2 = angle1;
    }
    if (count == 2)
    {
        angle2 = AngleOnCircle(circle, second);
        if (angle2 < angle1)
        {
            std::swap(angle1, angle2);
            std::swap(first, second);
        }
    }
    return count;
}

int CPlane3d::IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const
{
    CLine3d line;
    if (!Intersect(circle.GetPlane(), line))
    {
        return 0;
    }
    return line.IntersectCircle(circle, p1, p2);
}

int CPlane3d::IntersectCircleWithAngles(const CCircle3d& circle, double& angle1, double& angle2,
                                        CPoint3d* p1, CPoint3d* p2) const
{
    CLine3d line;
    if (!Intersect(circle.GetPlane(), line))
    {
        return 0;
    }
    return line.IntersectCircleWithAngles(circle, angle1, angle2, p1, p2);
}

} // namespace orlend::geometry
