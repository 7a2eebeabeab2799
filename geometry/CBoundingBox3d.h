#pragma once

#include "geometry/CInterval.h"
#include "geometry/CPoint3d.h"

namespace orlend::geometry
{

// An axis-aligned box: x, y and z intervals (xmin, xmax, ymin, ymax, zmin, zmax). Empty on
// every axis by default; emptiness is per axis, and the containment tests look at the x
// axis alone to decide that a box is empty.
class CBoundingBox3d
{
public:
    CInterval x;
    CInterval y;
    CInterval z;

    constexpr CBoundingBox3d() = default;
    CBoundingBox3d(const CPoint3d& min, const CPoint3d& max)
        : x(min.x, max.x), y(min.y, max.y), z(min.z, max.z)
    {
    }

    bool IsEmpty() const { return x.IsEmpty(); }
    void SetEmpty() { *this = CBoundingBox3d(); }

    void Add(const CPoint3d& p)
    {
        x.Add(p.x);
        y.Add(p.y);
        z.Add(p.z);
    }
    // Empty axes of the other box are skipped.
    void Union(const CBoundingBox3d& box)
    {
        x.Union(box.x);
        y.Union(box.y);
        z.Union(box.z);
    }
    CBoundingBox3d& operator|=(const CPoint3d& p)
    {
        Add(p);
        return *this;
    }
    CBoundingBox3d& operator|=(const CBoundingBox3d& box)
    {
        Union(box);
        return *this;
    }
    CBoundingBox3d operator|(const CBoundingBox3d& box) const
    {
        CBoundingBox3d r(*this);
        r.Union(box);
        return r;
    }
    CBoundingBox3d operator|(const CPoint3d& p) const
    {
        CBoundingBox3d r(*this);
        r.Add(p);
        return r;
    }

    CPoint3d GetMin() const { return {x.GetMin(), y.GetMin(), z.GetMin()}; }
    CPoint3d GetMax() const { return {x.GetMax(), y.GetMax(), z.GetMax()}; }
    CPoint3d GetCenter() const { return {x.Center(), y.Center(), z.Center()}; }
    // Index 0 to 7: bit 0 picks xmax, bit 1 ymax, bit 2 zmax.
    CPoint3d GetCorner(int index) const
    {
        return {(index & 1) ? x.GetMax() : x.GetMin(), (index & 2) ? y.GetMax() : y.GetMin(),
                (index & 4) ? z.GetMax() : z.GetMin()};
    }
    // Axis 0 is x, 1 is y, any other value z.
    void SetMin(int axis, double value) { Axis(axis).SetMin(value); }
    void SetMax(int axis, double value) { Axis(axis).SetMax(value); }
    const CInterval& GetAxis(int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

    // Empty axes count 0.
    double DiagonalSquared() const
    {
        return x.Length() * x.Length() + y.Length() * y.Length() + z.Length() * z.Length();
    }
    double Diagonal() const { return SafeSquareRoot(DiagonalSquared()); }
    // The squared distance from p to the farthest corner.
    double MaxDistanceSquared(const CPoint3d& p) const;

    void Grow(double amount)
    {
        x.Grow(amount);
        y.Grow(amount);
        z.Grow(amount);
    }
    void Grow(const CVector3d& amounts)
    {
        x.Grow(amounts.x);
        y.Grow(amounts.y);
        z.Grow(amounts.z);
    }
    // Widens every non-empty axis shorter than kLengthTolerance by factor times the longest
    // axis length on both sides, so flat boxes get a thickness.
    void ThickenFlatAxes(double factor);
    // Centre and outward unit normal of face code 1 (x = xmin) to 6 (z = zmax). For any
    // other code the centre is the box centre and the normal is not written.
    void GetFace(int code, CPoint3d& center, CVector3d& normal) const;

    bool Contains(const CPoint3d& p) const
    {
        return x.Contains(p.x) && y.Contains(p.y) && z.Contains(p.z);
    }
    bool ContainsHalfOpen(const CPoint3d& p) const
    {
        return x.ContainsHalfOpen(p.x) && y.ContainsHalfOpen(p.y) && z.ContainsHalfOpen(p.z);
    }
    bool ContainsStrictly(const CPoint3d& p) const
    {
        return x.ContainsStrictly(p.x) && y.ContainsStrictly(p.y) && z.ContainsStrictly(p.z);
    }
    bool ContainsBox(const CBoundingBox3d& box) const
    {
        return !box.x.IsEmpty() && x.ContainsInterval(box.x) && y.ContainsInterval(box.y) &&
               z.ContainsInterval(box.z);
    }
    bool ContainsBoxStrictly(const CBoundingBox3d& box) const
    {
        return !box.x.IsEmpty() && x.ContainsIntervalStrictly(box.x) &&
               y.ContainsIntervalStrictly(box.y) && z.ContainsIntervalStrictly(box.z);
    }
    bool Intersects(const CBoundingBox3d& box) const
    {
        return x.Overlaps(box.x) && y.Overlaps(box.y) && z.Overlaps(box.z);
    }
    bool IntersectsWithTolerance(const CBoundingBox3d& box, double tolerance) const
    {
        return x.OverlapsWithTolerance(box.x, tolerance) &&
               y.OverlapsWithTolerance(box.y, tolerance) &&
               z.OverlapsWithTolerance(box.z, tolerance);
    }
    // Outcode bits of p for the axes in axisMask (1 x, 2 y, 4 z), strict comparisons: 1
    // below xmin, 8 above xmax, 2 below ymin, 16 above ymax, 4 below zmin, 32 above zmax.
    int Outcode(const CPoint3d& p, int axisMask = 7) const;
    // Whether the segment from p to q touches the box (region-code clipping).
    bool IntersectsSegment(const CPoint3d& p, const CPoint3d& q) const;

    CBoundingBox3d Intersection(const CBoundingBox3d& box) const
    {
        CBoundingBox3d r;
        r.x = x.Intersection(box.x);
        r.y = y.Intersection(box.y);
        r.z = z.Intersection(box.z);
        return r;
    }
    // out starts empty; stops at the first axis that fails.
    bool IntersectionWithTolerance(const CBoundingBox3d& box, CBoundingBox3d& out) const
    {
        out = CBoundingBox3d();
        return x.IntersectionWithTolerance(box.x, out.x) &&
               y.IntersectionWithTolerance(box.y, out.y) &&
               z.IntersectionWithTolerance(box.z, out.z);
    }
    bool IsValid() const { return x.IsValid() && y.IsValid() && z.IsValid(); }

private:
    CInterval& Axis(int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
};

} // namespace orlend::geometry
