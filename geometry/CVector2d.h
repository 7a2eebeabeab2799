#pragma once

#include "geometry/Tolerance.h"

namespace orlend::geometry
{

class CPoint2d;

// A 2D displacement: plane coordinates, texture coordinates, screen offsets.
class CVector2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr CVector2d() = default;
    constexpr CVector2d(double vx, double vy) : x(vx), y(vy) {}
    explicit constexpr CVector2d(const double xy[2]) : x(xy[0]), y(xy[1]) {}
    // q - p.
    inline CVector2d(const CPoint2d& p, const CPoint2d& q);

    CVector2d operator+(const CVector2d& w) const { return {x + w.x, y + w.y}; }
    CVector2d operator*(double s) const { return {x * s, y * s}; }
    // Not guarded against s = 0 (gives infinities).
    CVector2d operator/(double s) const { return {x / s, y / s}; }
    double Dot(const CVector2d& w) const { return x * w.x + y * w.y; }
    // The z component of the 3D cross product.
    double Cross(const CVector2d& w) const { return x * w.y - y * w.x; }
    double LengthSquared() const { return x * x + y * y; }
    CVector2d Negated() const { return {-x, -y}; }
    // False and unchanged when the squared length is below kZeroLengthSquared.
    bool Normalize()
    {
        const double s = LengthSquared();
        if (s < kZeroLengthSquared)
        {
            return false;
        }
        const double length = std::sqrt(s);
        x /= length;
        y /= length;
        return true;
    }
};

} // namespace orlend::geometry

// The constructor from two points is defined with CPoint2d.
#include "geometry/CPoint2d.h"
