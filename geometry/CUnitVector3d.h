#pragma once

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

namespace orlend::geometry
{

// A direction: a vector of length 1, or (0, 0, 0) when it was built from an input too
// short to normalise (callers test that with IsNonZero). Every construction from
// components, from a vector or from two points, and every assignment of a CVector3d,
// normalises; copying another CUnitVector3d does not. The default is +Z. It can be passed
// wherever a CVector3d is read.
class CUnitVector3d : public CVector3d
{
public:
    constexpr CUnitVector3d() : CVector3d(0.0, 0.0, 1.0) {}
    CUnitVector3d(double ux, double uy, double uz) : CVector3d(ux, uy, uz) { Normalize(); }
    CUnitVector3d(const CVector3d& v) : CVector3d(v) { Normalize(); }
    CUnitVector3d(const CPoint3d& p, const CPoint3d& q) { SetFromPoints(p, q); }
    CUnitVector3d(const CUnitVector3d&) = default;
    CUnitVector3d& operator=(const CUnitVector3d&) = default;
    CUnitVector3d& operator=(const CVector3d& v)
    {
        CVector3d::operator=(v);
        Normalize();
        return *this;
    }

    // Like CVector3d::Normalize, but a vector already of unit length (within 1e-20 on its
    // squared length) is left exactly as it is, so repeated normalising does not drift.
    bool Normalize()
    {
        const double s = LengthSquared();
        if (s < kZeroLengthSquared)
        {
            Set(0.0, 0.0, 0.0);
            return false;
        }
        if (std::fabs(s - 1.0) <= kZeroLengthSquared)
        {
            return true;
        }
        *this *= 1.0 / std::sqrt(s);
        return true;
    }

    // Returns the length before normalisation (0 when its square is not above 1e-20).
    double SetFromVector(const CVector3d& v)
    {
        CVector3d::operator=(v);
        double length = 0.0;
        NormalizeAndGetLength(length);
        return length;
    }
    // The direction from p to q; returns the distance.
    double SetFromPoints(const CPoint3d& p, const CPoint3d& q) { return SetFromVector(q - p); }

    using CVector3d::operator+;
    using CVector3d::operator-;
    CUnitVector3d operator-() const
    {
        CUnitVector3d r(*this);
        r.Reverse();
        return r;
    }
    // The normalised sum and difference.
    CUnitVector3d operator+(const CUnitVector3d& w) const
    {
        return CUnitVector3d(CVector3d::operator+(w));
    }
    CUnitVector3d operator-(const CUnitVector3d& w) const
    {
        return CUnitVector3d(CVector3d::operator-(w));
    }

    bool IsValid() const
    {
        return IsValidDouble(x) && IsValidDouble(y) && IsValidDouble(z) &&
               std::fabs(LengthSquared() - 1.0) < kLengthToleranceSquared;
    }

    // acos of the dot product, 0 at or above 1 and pi at or below -1; no tolerance.
    double AngleBetween(const CVector3d& w) const
    {
        const double c = Dot(w);
        if (c >= 1.0)
        {
            return 0.0;
        }
        if (c <= -1.0)
        {
            return kPi;
        }
        return std::acos(c);
    }
    // The angle in [0, 2 pi) that turns a into b counter-clockwise about this axis (right
    // hand rule); 0 when either has no part perpendicular to the axis.
    double AngleAboutAxis(const CVector3d& a, const CVector3d& b) const;
    // Two unit vectors completing the right-handed frame (xAxis, yAxis, this); returns the
    // result of normalising the y axis.
    bool GetArbitraryAxes(CUnitVector3d& xAxis, CUnitVector3d& yAxis) const;
};

} // namespace orlend::geometry
