#pragma once

#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{

class CBoundingBox3d;
class CCircle3d;
class CLine3d;

// An oriented infinite plane a*x + b*y + c*z + d = 0, positive on the side the normal
// (a, b, c) points to. The coefficient and three-point constructors make the normal a unit
// vector ((0, 0, 0) for degenerate input, which callers detect with IsNonZero on the
// normal); the point-and-normal constructor takes the normal as given. The default is the
// plane z = 0 facing +Z.
class CPlane3d
{
public:
    constexpr CPlane3d() = default;
    CPlane3d(const CPoint3d& point, const CVector3d& normal) { Set(point, normal); }
    CPlane3d(double a, double b, double c, double d);
    CPlane3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3);

    void Set(const CPoint3d& point, const CVector3d& normal)
    {
        m_a = normal.x;
        m_b = normal.y;
        m_c = normal.z;
        m_d = -(normal.x * point.x + normal.y * point.y + normal.z * point.z);
    }

    // The four coefficients as given, not normalised.
    void SetCoefficients(double a, double b, double c, double d)
    {
        m_a = a;
        m_b = b;
        m_c = c;
        m_d = d;
    }

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }
    double d() const { return m_d; }

    CVector3d GetNormal() const { return {m_a, m_b, m_c}; }
    // The normal reversed when Canonicalize would reverse the plane; the plane is unchanged.
    CUnitVector3d GetCanonicalNormal() const;
    // -d * n, or the origin when the plane passes within the tolerance of it.
    CPoint3d GetPointOnPlane() const;
    bool IsValid() const
    {
        return IsValidDouble(m_a) && IsValidDouble(m_b) && IsValidDouble(m_c) && IsValidDouble(m_d);
    }

    double Evaluate(const CPoint3d& p) const { return m_a * p.x + m_b * p.y + m_c * p.z + m_d; }
    double DistanceTo(const CPoint3d& p) const { return std::fabs(Evaluate(p)); }
    CPoint3d ProjectPoint(const CPoint3d& p) const
    {
        const double e = Evaluate(p);
        return {p.x - e * m_a, p.y - e * m_b, p.z - e * m_c};
    }
    // The direction of v within the plane; (0, 0, 0) when v is along the normal.
    CUnitVector3d ProjectVector(const CVector3d& v) const;
    // Coordinates in the plane's own 2D frame; the same for either orientation.
    CPoint2d ToPlaneCoordinates(const CPoint3d& p) const;

    void Reverse()
    {
        m_a = -m_a;
        m_b = -m_b;
        m_c = -m_c;
        m_d = -m_d;
    }
    // Moves the plane by distance along its normal.
    void Offset(double distance) { m_d -= distance; }
    CPlane3d& operator+=(const CVector3d& v);
    CPlane3d& operator-=(const CVector3d& v);
    // d positive when the plane misses the origin, else the normal towards +Z, +Y or +X.
    void Canonicalize();

    // Coefficients within the tolerance; with sameOrientation false a plane also equals
    // its reverse.
    bool IsEqual(const CPlane3d& other, bool sameOrientation, double tolerance) const;
    // Not the same plane in either orientation within kLengthTolerance.
    bool operator!=(const CPlane3d& other) const
    {
        return !IsEqual(other, false, kLengthTolerance);
    }
    // 1 wholly on the positive side, 2 wholly on the negative side, 3 otherwise (touching
    // included).
    int ClassifyBox(const CBoundingBox3d& box) const;
    // True when the box lies wholly on the negative side.
    bool IsBoxBehind(const CBoundingBox3d& box) const;
    // Keeps the part of [a, b] on the non-positive side: 1 wholly positive, -1 wholly
    // non-positive (both unchanged), 0 crossing (the positive end moved onto the plane).
    int ClipSegment(CPoint3d& a, CPoint3d& b) const;

    // Least-squares plane oriented by the points' winding. False with the plane unchanged
    // for fewer than 3 points or a degenerate spread; false with the fitted plane stored
    // when a point lies farther than kLengthTolerance from it.
    bool FitToPoints(int count, const CPoint3d* points);
    // The plane through three well-spread vertices, facing the way the polygon winds.
    bool SetFromPolygon(const CPoint3d* points, int count);

    // A line meeting the plane; false when the line is parallel (abs(n . direction) below
    // the tolerance, kLengthToleranceSquared by default).
    bool IntersectLineParameter(const CLine3d& line, double& t) const;
    bool IntersectLineParameter(const CLine3d& line, double& t, double tolerance) const;
    bool IntersectLine(const CLine3d& line, CPoint3d& point) const;
    bool IntersectLine(const CLine3d& line, CPoint3d& point, double tolerance) const;
    bool IntersectLineThrough(const CPoint3d& linePoint, const CUnitVector3d& direction,
                              CPoint3d& point) const;
    CLine3d ProjectLine(const CLine3d& line) const;
    // The line where two planes meet; false for parallel planes.
    bool Intersect(const CPlane3d& other, CLine3d& line) const;
    // Where the plane meets a circle: 0 for a plane parallel to the circle's, else the
    // points where the line of the two planes meets the circle (CLine3d::IntersectCircle).
    int IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const;
    int IntersectCircleWithAngles(const CCircle3d& circle, double& angle1, double& angle2,
                                  CPoint3d* p1, CPoint3d* p2) const;

private:
    // The canonical orientation rule: true when the plane should be reversed.
    bool ShouldReverse() const;

    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 1.0;
    double m_d = 0.0;
};

// Twice the vector area of a polygon, along its right-hand normal.
CVector3d PolygonAreaVector(const CPoint3d* points, int count);

} // namespace orlend::geometry
