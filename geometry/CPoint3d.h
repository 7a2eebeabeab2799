#pragma once

#include "geometry/CVector3d.h"

#include <iosfwd>
#include <vector>

namespace orlend::geometry
{

class CLine3d;
class CPlane3d;

// A position in model units. Points compare with the length tolerance: equal when every
// coordinate differs by less than the tolerance and the distance is below it as well.
class CPoint3d
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr CPoint3d() = default;
    constexpr CPoint3d(double px, double py, double pz) : x(px), y(py), z(pz) {}

    void Set(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }

    bool IsEqual(const CPoint3d& q, double tolerance) const
    {
        // Per-axis tests first: they reject most pairs without the squared distance.
        const double dx = x - q.x;
        if (!(std::fabs(dx) < tolerance))
        {
            return false;
        }
        const double dy = y - q.y;
        if (!(std::fabs(dy) < tolerance))
        {
            return false;
        }
        const double dz = z - q.z;
        if (!(std::fabs(dz) < tolerance))
        {
            return false;
        }
        return dx * dx + dy * dy + dz * dz < tolerance * tolerance;
    }
    bool operator==(const CPoint3d& q) const { return IsEqual(q, kLengthTolerance); }
    bool operator!=(const CPoint3d& q) const { return !IsEqual(q, kLengthTolerance); }

    double DistanceSquared(const CPoint3d& q) const
    {
        const double dx = x - q.x;
        const double dy = y - q.y;
        const double dz = z - q.z;
        return dx * dx + dy * dy + dz * dz;
    }
    // Exactly 0 when the squared distance is not above kZeroLengthSquared.
    double Distance(const CPoint3d& q) const { return SafeSquareRoot(DistanceSquared(q)); }

    CVector3d operator-(const CPoint3d& q) const { return {x - q.x, y - q.y, z - q.z}; }
    CPoint3d operator+(const CVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    CPoint3d operator-(const CVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    CPoint3d& operator+=(const CVector3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    CPoint3d& operator-=(const CVector3d& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }

    void SetSum(const CPoint3d& q, const CVector3d& v) { *this = q + v; }
    void SetToOffset(const CPoint3d& q, double t, const CVector3d& v)
    {
        Set(q.x + t * v.x, q.y + t * v.y, q.z + t * v.z);
    }
    CPoint3d Offset(double t, const CVector3d& v) const
    {
        return {x + t * v.x, y + t * v.y, z + t * v.z};
    }
    // this = a*q1 + b*q2; with a = 1 - t and b = t it interpolates from q1 to q2.
    void Blend(double a, const CPoint3d& q1, double b, const CPoint3d& q2)
    {
        Set(a * q1.x + b * q2.x, a * q1.y + b * q2.y, a * q1.z + b * q2.z);
    }
    void Blend3(double a, const CPoint3d& q1, double b, const CPoint3d& q2, double c,
                const CPoint3d& q3)
    {
        Set(a * q1.x + b * q2.x + c * q3.x, a * q1.y + b * q2.y + c * q3.y,
            a * q1.z + b * q2.z + c * q3.z);
    }
    // q1 unless this point is strictly nearer to q2.
    const CPoint3d& Nearer(const CPoint3d& q1, const CPoint3d& q2) const
    {
        return DistanceSquared(q2) < DistanceSquared(q1) ? q2 : q1;
    }

    // Distances to the line through point along the unit direction.
    double DistanceSquaredToLine(const CPoint3d& point, const CVector3d& direction) const
    {
        return (*this - point).Cross(direction).LengthSquared();
    }
    double DistanceToLine(const CPoint3d& point, const CVector3d& direction) const
    {
        return (*this - point).Cross(direction).Length();
    }
    bool IsOnLine(const CPoint3d& point, const CVector3d& direction) const
    {
        return DistanceToLine(point, direction) < kLengthTolerance;
    }
    double DistanceToLine(const CLine3d& line) const;
    double DistanceSquaredToLine(const CLine3d& line) const;
    bool IsOnLine(const CLine3d& line) const;
    double DistanceToPlane(const CPlane3d& plane) const;
    bool IsOnPlane(const CPlane3d& plane) const;
    CPoint3d ProjectToLine(const CLine3d& line) const;
    CPoint3d ProjectToPlane(const CPlane3d& plane) const;

    // Lexicographic order with the tolerance: the first axis whose difference reaches the
    // tolerance decides; points equal within it on every axis are neither less nor greater.
    bool operator<(const CPoint3d& q) const
    {
        const double d[3] = {x - q.x, y - q.y, z - q.z};
        for (double v : d)
        {
            if (v <= -kLengthTolerance)
            {
                return true;
            }
            if (v >= kLengthTolerance)
            {
                return false;
            }
        }
        return false;
    }
    bool operator>(const CPoint3d& q) const { return q < *this; }

    bool IsValid() const { return IsValidDouble(x) && IsValidDouble(y) && IsValidDouble(z); }
    // x for 0, y for 1, z for any other axis.
    double Component(int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

    // False when abs(z) is below 1e-10; else scales all three by depth / (depth - z).
    bool PerspectiveScale(double depth)
    {
        if (std::fabs(z) < 1e-10)
        {
            return false;
        }
        const double f = depth / (depth - z);
        x *= f;
        y *= f;
        z *= f;
        return true;
    }
    // False when abs(z) is below 1e-10; else moves the point along the ray from the
    // origin onto the plane z = -depth.
    bool ProjectThroughOriginToDepth(double depth)
    {
        if (std::fabs(z) < 1e-10)
        {
            return false;
        }
        const double f = -depth / z;
        x *= f;
        y *= f;
        z = -depth;
        return true;
    }

    // The point nearest to all planes in the least-squares sense; true when it lies within
    // kLengthTolerance of every plane. False for fewer than three planes.
    bool SetToPlanesIntersection(int count, const CPlane3d* planes);
    bool SetToPlanesIntersection(const std::vector<CPlane3d>& planes);
    // Solves the symmetric 3x3 system [saa sab sac; sab sbb sbc; sac sbc scc] * p = -(sad,
    // sbd, scd) by elimination with the first pivot; false when a pivot is below 1e-10.
    bool SolveNormalEquations(double saa, double sab, double sac, double sad, double sbb,
                              double sbc, double sbd, double scc, double scd);
};

inline CPoint3d OffsetPoint(const CPoint3d& q, double t, const CVector3d& v)
{
    return q.Offset(t, v);
}

inline CVector3d::CVector3d(const CPoint3d& p, const CPoint3d& q)
    : x(q.x - p.x), y(q.y - p.y), z(q.z - p.z)
{
}

// Writes "(x, y, z)" with the stream's number format.
std::ostream& operator<<(std::ostream& stream, const CPoint3d& p);

} // namespace orlend::geometry
