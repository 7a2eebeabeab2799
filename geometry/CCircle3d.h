#pragma once

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{

class CTransformation;

// A circle in space: centre, x axis (centre to the point at angle 0, its length the
// radius), y axis (centre to the point at angle pi/2) and the plane through the centre.
// For a true circle y axis = normal x x axis, counter-clockwise seen from the normal's tip.
// After a non-uniform transformation the axes may lose equal length or perpendicularity:
// the object then carries an ellipse, and points, angles and closest points are computed
// through the affine frame of its axes. Angles are radians.
class CCircle3d
{
public:
    // Centre at the origin, zero axes, radius 0, plane z = 0.
    CCircle3d() = default;
    CCircle3d(const CPoint3d& center, const CVector3d& xAxis, const CUnitVector3d& normal);
    // The circle through three points; for coincident or collinear points a circle of
    // radius about 1e9 that is nearly straight along the longest chord.
    CCircle3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3);
    CCircle3d(const CCircle3d&) = default;
    CCircle3d& operator=(const CCircle3d&) = default;
    virtual ~CCircle3d() = default;

    void Set(const CPoint3d& center, const CVector3d& xAxis, const CUnitVector3d& normal);

    const CPoint3d& GetCenter() const { return m_center; }
    const CVector3d& GetXAxis() const { return m_xAxis; }
    const CVector3d& GetYAxis() const { return m_yAxis; }
    const CPlane3d& GetPlane() const { return m_plane; }
    CVector3d GetNormal() const { return m_plane.GetNormal(); }
    double GetRadius() const { return m_radius; }
    double RadiusSquared() const { return m_radius * m_radius; }

    // radius = |x axis|, the plane re-anchored through the centre; with the flag the y axis
    // becomes normal x x axis.
    void UpdateFromAxes(bool recomputeYAxis);
    // Stores the centre and both axes as given (a stored circle being rebuilt); follow with
    // SetNormal and UpdateFromAxes.
    void SetCenterAndAxes(const CPoint3d& center, const CVector3d& xAxis, const CVector3d& yAxis)
    {
        m_center = center;
        m_xAxis = xAxis;
        m_yAxis = yAxis;
    }
    // Replaces the plane's normal (normalised, d kept); follow with UpdateFromAxes.
    void SetNormal(const CVector3d& normal);
    // Scales both axes; false and unchanged for a radius within the tolerance of 0 (or a
    // circle without radius to scale).
    bool SetRadius(double radius);

    CPoint3d PointAt(double angle) const;
    CUnitVector3d RadialDirection(double angle) const;
    // In [-kLengthToleranceSquared, 2 pi + kLengthToleranceSquared]; the point is projected
    // onto the plane first. 0 for the centre itself.
    double AngleOf(const CPoint3d& point) const;
    // The nearest point of the circle to a point in its plane.
    CPoint3d ClosestPoint(const CPoint3d& point) const;
    void Transform(const CTransformation& transformation);

    // Same centre, the same plane in either orientation and the same radius; the start
    // direction is not compared.
    bool operator==(const CCircle3d& other) const;
    bool operator!=(const CCircle3d& other) const { return !(*this == other); }
    bool IsCircular() const;
    bool IsValid() const;

protected:
    // The affine frame (u, v, w) -> centre + u x + v y + w normal, or false when the axes
    // are degenerate.
    bool HasDegenerateAxes() const;
    CTransformation Frame() const;

    CPoint3d m_center;
    CVector3d m_xAxis{0.0, 0.0, 0.0};
    CPlane3d m_plane;
    double m_radius = 0.0;
    CVector3d m_yAxis{0.0, 0.0, 0.0};
};

} // namespace orlend::geometry
