/*
 * Solves meeting and nearness problems for infinite lines. Line against line rests on
 * ClosestParametersOfLines, whose parameters become points, then a distance or an intersection;
 * line against plane is handed to CPlane3d, while boxes and segments are solved here. Parameters
 * are signed distances only because directions have unit length, which the formulas also rely on.
 */
#include "geometry/CLine3d.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"

namespace orlend::geometry
{

bool ClosestParametersOfLines(const CPoint3d& p1, const CVector3d& d1, const CPoint3d& p2,
                              const CVector3d& d2, double& t1, double& t2)
{
    const double c = d1.Dot(d2);
    // With unit directions this is the squared sine of the angle between the lines, so it nears
    // zero as they become parallel and could not be divided by.
    const double g = 1.0 - c * c;
    const CVector3d w = p1 - p2;
    if (g < 1e-10)
    {
        t1 = 0.0;
        t2 = w.Dot(d2);
        return false;
    }
    const double a = w.Dot(d1);
    const double b = w.Dot(d2);
    // These make the connecting vector perpendicular to both lines. For the x axis and a line
    // through (3, 4, 5) along y, c = 0, a = -3 and b = -4, so t1 = 3 and t2 = -4, giving points
    // (3, 0, 0) and (3, 0, 5).
    t1 = (c * b - a) / g;
    t2 = (b - c * a) / g;
    return true;
}

bool ClosestPointsOfLines(const CPoint3d& p1, const CVector3d& d1, const CPoint3d& p2,
                          const CVector3d& d2, CPoint3d& q1, CPoint3d& q2)
{
    double t1 = 0.0;
    double t2 = 0.0;
    const bool result = ClosestParametersOfLines(p1, d1, p2, d2, t1, t2);
    q1 = p1.Offset(t1, d1);
    q2 = p2.Offset(t2, d2);
    return result;
}

double DistanceBetweenLines(const CPoint3d& p1, const CVector3d& d1, const CPoint3d& p2,
                            const CVector3d& d2)
{
    CPoint3d q1;
    CPoint3d q2;
    ClosestPointsOfLines(p1, d1, p2, d2, q1, q2);
    return q1.Distance(q2);
}

bool CLine3d::operator==(const CLine3d& other) const
{
    return m_point.IsOnLine(other.m_point, other.m_direction) &&
           m_direction.IsParallelTo(other.m_direction);
}

bool CLine3d::ParameterAtZ(double z, double& t) const
{
    if (std::fabs(m_direction.z) < 1e-10)
    {
        // t keeps its old value on this exit.
        return false;
    }
    t = (z - m_point.z) / m_direction.z;
    return true;
}

bool CLine3d::PointAtZ(double z, CPoint3d& point) const
{
    double t = 0.0;
    if (!ParameterAtZ(z, t))
    {
        return false;
    }
    point = PointAt(t);
    return true;
}

bool CLine3d::ClosestPoints(const CLine3d& other, CPoint3d& q1, CPoint3d& q2) const
{
    return ClosestPointsOfLines(m_point, m_direction, other.m_point, other.m_direction, q1, q2);
}

int CLine3d::Intersect(const CLine3d& other, CPoint3d& point) const
{
    CPoint3d q1;
    CPoint3d q2;
    const bool result = ClosestPoints(other, q1, q2);
    point.Blend(0.5, q1, 0.5, q2);
    return (result && q1 == q2) ? 1 : 0;
}

bool CLine3d::PlaneIntersectionParameter(const CPlane3d& plane, double& t) const
{
    return plane.IntersectLineParameter(*this, t);
}

bool CLine3d::PlaneIntersectionParameter(const CPlane3d& plane, double& t, double tolerance) const
{
    return plane.IntersectLineParameter(*this, t, tolerance);
}

bool CLine3d::IntersectPlane(const CPlane3d& plane, CPoint3d& point) const
{
    return plane.IntersectLine(*this, point);
}

bool CLine3d::IntersectPlane(const CPlane3d& plane, CPoint3d& point, double tolerance) const
{
    return plane.IntersectLine(*this, point, tolerance);
}

bool CLine3d::IsInPlane(const CPlane3d& plane) const
{
    // Both tests are needed: the first alone would accept a line piercing the plane, the second
    // alone a line parallel to it at a distance.
    return m_point.IsOnPlane(plane) && m_direction.IsPerpendicularTo(plane.GetNormal());
}

bool CLine3d::SetToPlaneIntersection(const CPlane3d& plane1, const CPlane3d& plane2)
{
    const double a1 = plane1.a(), b1 = plane1.b(), c1 = plane1.c(), d1 = plane1.d();
    const double a2 = plane2.a(), b2 = plane2.b(), c2 = plane2.c(), d2 = plane2.d();
    const CVector3d r = plane1.GetNormal().Cross(plane2.GetNormal());
    const double length = r.Length();
    if (length < 1e-10)
    {
        return false;
    }
    const CVector3d dir = r / length;
    m_direction = CUnitVector3d(dir);
    // Zero the coordinate along which the line runs most steeply; the other two solve both
    // plane equations by Cramer's rule.
    const double ax = std::fabs(dir.x), ay = std::fabs(dir.y), az = std::fabs(dir.z);
    // The divisor is the largest component of r, so it stays well away from zero. It must come
    // from r, not dir, because it is the determinant of the two remaining equations. Planes x = 2
    // and y = 3 have r = (0, 0, 1) and reach the last branch, which gives (2, 3, 0).
    if (ay <= ax && ax >= az)
    {
        m_point.Set(0.0, (c1 * d2 - c2 * d1) / r.x, (b2 * d1 - b1 * d2) / r.x);
    }
    else if (ay >= az)
    {
        m_point.Set((d1 * c2 - d2 * c1) / r.y, 0.0, (a1 * d2 - d1 * a2) / r.y);
    }
    else
    {
        m_point.Set((b1 * d2 - b2 * d1) / r.z, (d1 * a2 - a1 * d2) / r.z, 0.0);
    }
    return true;
}

bool CLine3d::IntersectBox(const CBoundingBox3d& box, CPoint3d& point, int& face) const
{
    face = 0;
    // Only the x axis is asked, so an empty box has to have an empty x interval.
    if (box.x.IsEmpty())
    {
        return false;
    }
    const double p[3] = {m_point.x, m_point.y, m_point.z};
    const double u[3] = {m_direction.x, m_direction.y, m_direction.z};
    double candidate[3] = {0.0, 0.0, 0.0};
    bool hasCandidate[3] = {false, false, false};
    int candidateFace[3] = {0, 0, 0};
    // On each axis where the point lies outside, the nearer box plane is the only one through
    // which the half line could enter. A point on the boundary counts as inside.
    for (int k = 0; k < 3; ++k)
    {
        const CInterval& axis = box.GetAxis(k);
        if (p[k] < axis.GetMin())
        {
            candidate[k] = axis.GetMin();
            candidateFace[k] = 2 * k + 1;
            hasCandidate[k] = true;
        }
        else if (p[k] > axis.GetMax())
        {
            candidate[k] = axis.GetMax();
            candidateFace[k] = 2 * k + 2;
            hasCandidate[k] = true;
        }
    }
    if (!hasCandidate[0] && !hasCandidate[1] && !hasCandidate[2])
    {
        point = m_point;
        return true;
    }
    double t[3];
    for (int k = 0; k < 3; ++k)
    {
        // The value -1 marks an axis that offers no entry; a box plane behind the point also gives
        // a negative value.
        t[k] = (hasCandidate[k] && u[k] != 0.0) ? (candidate[k] - p[k]) / u[k] : -1.0;
    }
    // The half line is in the box only after passing every candidate plane, so the largest t is
    // the entry. For a box from 0 to 1 on each axis, point (-1, -2, 0.5) and direction (0.6, 0.8,
    // 0), t is about 1.67 for x and 2.5 for y; y wins, the hit is (0.5, 0, 0.5) and the face is 3.
    int winner = t[0] < t[1] ? 1 : 0;
    if (t[2] > t[winner])
    {
        winner = 2;
    }
    if (t[winner] < 0.0)
    {
        return false;
    }
    double hit[3];
    for (int k = 0; k < 3; ++k)
    {
        if (k == winner)
        {
            // Copied rather than computed, so rounding cannot move the hit off the face.
            hit[k] = candidate[k];
            continue;
        }
        hit[k] = p[k] + t[winner] * u[k];
        const CInterval& axis = box.GetAxis(k);
        // This also rejects a losing axis on which the line moves away from the box, since that
        // coordinate is still outside.
        if (hit[k] < axis.GetMin() || hit[k] > axis.GetMax())
        {
            return false;
        }
    }
    point.Set(hit[0], hit[1], hit[2]);
    face = candidateFace[winner];
    return true;
}

bool CLine3d::IntersectSegment(const CPoint3d& a, const CPoint3d& b, double& t) const
{
    const CVector3d s = b - a;
    // A segment this short has no dependable direction, so its middle stands in for it.
    if (s.LengthSquared() < kLengthToleranceSquared)
    {
        CPoint3d middle;
        middle.Blend(0.5, a, 0.5, b);
        t = ParameterOf(middle);
        return PointAt(t).IsEqual(middle, kLengthTolerance);
    }
    const CVector3d k = s.Cross(m_direction);
    const double k2 = k.LengthSquared();
    // Line and segment are parallel: they meet only if a lies on the line, and t is then the
    // parameter of a, not of the whole overlap.
    if (k2 < 1e-10)
    {
        t = ParameterOf(a);
        return PointAt(t).IsEqual(a, kLengthTolerance);
    }
    // Crossing a + f * s = point + t * direction with the direction removes t. For the x axis and
    // a segment from (2, -1, 0) to (2, 3, 0), f = 4 / 16 = 0.25, so q = (2, 0, 0) and t = 2.
    const double f = (m_point - a).Cross(m_direction).Dot(k) / k2;
    const CPoint3d q = a.Offset(f, s);
    // A crossing just past an end still counts when it is within the tolerance of that end. The
    // distance from q to the line is not tested, which is why both must lie in one plane.
    if ((f < 0.0 || f > 1.0) && !q.IsEqual(a, kLengthTolerance) && !q.IsEqual(b, kLengthTolerance))
    {
        return false;
    }
    t = ParameterOf(q);
    return true;
}

void CLine3d::Transform(const CTransformation& transformation)
{
    m_point = transformation * m_point;
    // The direction is unit length again afterwards, so under a scaling transformation an old t no
    // longer names the mapped point.
    m_direction = transformation * static_cast<const CVector3d&>(m_direction);
}

} // namespace orlend::geometry
