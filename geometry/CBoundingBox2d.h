#pragma once

#include "geometry/CInterval.h"
#include "geometry/CPoint2d.h"

namespace orlend::geometry
{

// An axis-aligned 2D box: the x interval then the y interval. Empty on both axes by
// default; grows by points and boxes.
class CBoundingBox2d
{
public:
    CInterval x;
    CInterval y;

    constexpr CBoundingBox2d() = default;

    void Add(const CPoint2d& p)
    {
        x.Add(p.x);
        y.Add(p.y);
    }
    // Empty axes of the other box are skipped.
    void Union(const CBoundingBox2d& box)
    {
        x.Union(box.x);
        y.Union(box.y);
    }
    CBoundingBox2d operator|(const CBoundingBox2d& box) const
    {
        CBoundingBox2d r(*this);
        r.Union(box);
        return r;
    }
    CBoundingBox2d operator|(const CPoint2d& p) const
    {
        CBoundingBox2d r(*this);
        r.Add(p);
        return r;
    }

    CPoint2d GetCenter() const { return {x.Center(), y.Center()}; }
    // Bit 0 picks xmax instead of xmin, bit 1 ymax instead of ymin.
    CPoint2d GetCorner(int index) const
    {
        return {(index & 1) ? x.GetMax() : x.GetMin(), (index & 2) ? y.GetMax() : y.GetMin()};
    }
    // Empty axes count 0.
    double DiagonalSquared() const { return x.Length() * x.Length() + y.Length() * y.Length(); }
    double Diagonal() const { return SafeSquareRoot(DiagonalSquared()); }

    bool Contains(const CPoint2d& p) const { return x.Contains(p.x) && y.Contains(p.y); }
    bool ContainsStrictly(const CPoint2d& p) const
    {
        return x.ContainsStrictly(p.x) && y.ContainsStrictly(p.y);
    }
    bool ContainsBox(const CBoundingBox2d& box) const
    {
        return x.ContainsInterval(box.x) && y.ContainsInterval(box.y);
    }
    bool ContainsBoxStrictly(const CBoundingBox2d& box) const
    {
        return x.ContainsIntervalStrictly(box.x) && y.ContainsIntervalStrictly(box.y);
    }
    bool Intersects(const CBoundingBox2d& box) const
    {
        return x.Overlaps(box.x) && y.Overlaps(box.y);
    }
    CBoundingBox2d Intersection(const CBoundingBox2d& box) const
    {
        CBoundingBox2d r;
        r.x = x.Intersection(box.x);
        r.y = y.Intersection(box.y);
        return r;
    }
    // out starts empty; y is intersected only when x succeeds.
    bool IntersectionWithTolerance(const CBoundingBox2d& box, CBoundingBox2d& out) const
    {
        out = CBoundingBox2d();
        return x.IntersectionWithTolerance(box.x, out.x) &&
               y.IntersectionWithTolerance(box.y, out.y);
    }
    bool IsValid() const { return x.IsValid() && y.IsValid(); }
};

} // namespace orlend::geometry
