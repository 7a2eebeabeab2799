#pragma once

#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{

class CBoundingBox3d;
class CCircle3d;
class CPlane3d;
class CTransformation;

// An infinite straight line: a point and a unit direction. The parameter t of point +
// t * direction is the signed distance from the line's point. The direction is (0, 0, 0)
// for a line built from two equal points; IsValid rejects such a line.
class CLine3d
{
public:
    CLine3d() = default;
    CLine3d(const CPoint3d& point, const CUnitVector3d& direction)
        : m_point(point), m_direction(direction)
    {
    }
    CLine3d(const CPoint3d& point, const CVector3d& direction)
        : m_point(point), m_direction(direction)
    {
    }
    CLine3d(const CPoint3d& p, const CPoint3d& q) : m_point(p), m_direction(p, q) {}

    const CPoint3d& GetPoint() const { return m_point; }
    const CUnitVector3d& GetDirection() const { return m_direction; }
    void SetPoint(const CPoint3d& point) { m_point = point; }
    void SetDirection(const CUnitVector3d& direction) { m_direction = direction; }

    CPoint3d PointAt(double t) const { return m_point.Offset(t, m_direction); }
    double ParameterOf(const CPoint3d& q) const { return (q - m_point).Dot(m_direction); }
    CPoint3d ProjectPoint(const CPoint3d& q) const { return PointAt(ParameterOf(q)); }
    bool IsValid() const { return m_point.IsValid() && m_direction.IsValid(); }
    // The two lines coincide: this point on the other line, directions equal or opposite.
    bool operator==(const CLine3d& other) const;
    bool operator!=(const CLine3d& other) const { return !(*this == other); }
    // False when the line is nearly horizontal (abs(direction.z) below 1e-10).
    bool ParameterAtZ(double z, double& t) const;
    bool PointAtZ(double z, CPoint3d& point) const;

    bool ClosestPoints(const CLine3d& other, CPoint3d& q1, CPoint3d& q2) const;
    // Writes the midpoint of the closest points in every case; non-zero when the lines
    // meet within kLengthTolerance (parallel lines, coincident ones included, give 0).
    int Intersect(const CLine3d& other, CPoint3d& point) const;

    bool PlaneIntersectionParameter(const CPlane3d& plane, double& t) const;
    bool PlaneIntersectionParameter(const CPlane3d& plane, double& t, double tolerance) const;
    bool IntersectPlane(const CPlane3d& plane, CPoint3d& point) const;
    bool IntersectPlane(const CPlane3d& plane, CPoint3d& point, double tolerance) const;
    bool IsInPlane(const CPlane3d& plane) const;
    // The line where two planes meet; false for parallel planes.
    bool SetToPlaneIntersection(const CPlane3d& plane1, const CPlane3d& plane2);

    // The first point where the half line from the line's point enters the box, and the
    // face code it enters through (1..6 as CBoundingBox3d::GetFace, 0 when the point is
    // inside). False for an empty box, a box behind the point, or a miss.
    bool IntersectBox(const CBoundingBox3d& box, CPoint3d& point, int& face) const;
    // Whether the line meets the segment [a, b], meant for a line and a segment in one
    // plane; t is the line parameter of the meeting point.
    bool IntersectSegment(const CPoint3d& a, const CPoint3d& b, double& t) const;

    // Points where the line meets the circle: 0, 1 (touching, or piercing the circle's
    // plane on the circle) or 2. A point counts as on the circle when its distance from the
    // centre is within kLengthTolerance of the radius.
    int IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const;
    // The same with each point's angle on the circle (atan2, in (-pi, pi]), ordered so that
    // angle1 is not larger than angle2 (the points swapped with them). With one point both
    // angles are its angle. p1 and p2 may be null.
    int IntersectCircleWithAngles(const CCircle3d& circle, double& angle1, double& angle2,
                                  CPoint3d* p1, CPoint3d* p2) const;

    // Maps the point and the direction (renormalised).
    void Transform(const CTransformation& transformation);

private:
    CPoint3d m_point;
    CUnitVector3d m_direction;
};

// Parameters of the closest points of two lines with unit directions; false for parallel
// lines (then t1 = 0 and t2 is the projection parameter of p1 on the second line).
bool ClosestParametersOfLines(const CPoint3d& p1, const CVector3d& d1, const CPoint3d& p2,
                              const CVector3d& d2, double& t1, double& t2);
bool ClosestPointsOfLines(const CPoint3d& p1, const CVector3d& d1, const CPoint3d& p2,
                          const CVector3d& d2, CPoint3d& q1, CPoint3d& q2);
double DistanceBetweenLines(const CPoint3d& p1, const CVector3d& d1, const CPoint3d& p2,
                            const CVector3d& d2);

} // namespace orlend::geometry
