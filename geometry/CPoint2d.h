#pragma once

#include "geometry/CVector2d.h"

#include <concepts>

namespace orlend::geometry
{

// A 2D position (plane coordinates, texture coordinates, screen points).
class CPoint2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr CPoint2d() = default;
    constexpr CPoint2d(double px, double py) : x(px), y(py) {}
    // From two floats exactly (a template, so integer literals still pick the doubles).
    template <std::same_as<float> F>
    constexpr CPoint2d(F px, F py) : x(px), y(py)
    {
    }
    explicit constexpr CPoint2d(const double xy[2]) : x(xy[0]), y(xy[1]) {}

    CPoint2d operator+(const CVector2d& v) const { return {x + v.x, y + v.y}; }
    CVector2d operator-(const CPoint2d& q) const { return {x - q.x, y - q.y}; }

    // Both differences strictly below the tolerance and the squared distance strictly
    // below its square, as for 3D points.
    bool operator==(const CPoint2d& q) const
    {
        const double dx = x - q.x;
        const double dy = y - q.y;
        return std::fabs(dx) < kLengthTolerance && std::fabs(dy) < kLengthTolerance &&
               dx * dx + dy * dy < kLengthToleranceSquared;
    }
    bool operator!=(const CPoint2d& q) const { return !(*this == q); }

    // Both coordinate differences at most the tolerance; no distance test.
    bool IsEqual(const CPoint2d& q, double tolerance) const
    {
        return std::fabs(x - q.x) <= tolerance && std::fabs(y - q.y) <= tolerance;
    }
    bool IsValid() const { return IsValidDouble(x) && IsValidDouble(y); }
};

inline CVector2d::CVector2d(const CPoint2d& p, const CPoint2d& q) : x(q.x - p.x), y(q.y - p.y) {}

} // namespace orlend::geometry
