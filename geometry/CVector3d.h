#pragma once

#include "geometry/Tolerance.h"

#include <iosfwd>

namespace orlend::geometry
{

class CPoint3d;

// A displacement or direction of any length, three doubles in model units. A plain value:
// no invariant, copied bitwise.
class CVector3d
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr CVector3d() = default;
    constexpr CVector3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    // q - p.
    inline CVector3d(const CPoint3d& p, const CPoint3d& q);

    void Set(double vx, double vy, double vz)
    {
        x = vx;
        y = vy;
        z = vz;
    }

    double LengthSquared() const { return x * x + y * y + z * z; }
    // Exactly 0 when the squared length is not above kZeroLengthSquared.
    double Length() const { return SafeSquareRoot(LengthSquared()); }
    double Dot(const CVector3d& w) const { return x * w.x + y * w.y + z * w.z; }
    // The right-handed cross product this x w.
    CVector3d Cross(const CVector3d& w) const
    {
        return {y * w.z - z * w.y, z * w.x - x * w.z, x * w.y - y * w.x};
    }
    // Any component different from exactly 0; no tolerance.
    bool IsNonZero() const { return x != 0.0 || y != 0.0 || z != 0.0; }

    void Reverse()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    CVector3d operator-() const { return {-x, -y, -z}; }
    CVector3d operator+(const CVector3d& w) const { return {x + w.x, y + w.y, z + w.z}; }
    CVector3d operator-(const CVector3d& w) const { return {x - w.x, y - w.y, z - w.z}; }
    CVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    // Not guarded against s = 0 (gives infinities).
    CVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    CVector3d& operator+=(const CVector3d& w)
    {
        x += w.x;
        y += w.y;
        z += w.z;
        return *this;
    }
    CVector3d& operator-=(const CVector3d& w)
    {
        x -= w.x;
        y -= w.y;
        z -= w.z;
        return *this;
    }
    CVector3d& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    CVector3d& operator/=(double s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    void SetScaled(double s, const CVector3d& w)
    {
        x = s * w.x;
        y = s * w.y;
        z = s * w.z;
    }
    void Blend(double a, const CVector3d& w1, double b, const CVector3d& w2)
    {
        x = a * w1.x + b * w2.x;
        y = a * w1.y + b * w2.y;
        z = a * w1.z + b * w2.z;
    }

    // Componentwise, each difference at most the tolerance; no distance test (unlike points).
    bool IsEqual(const CVector3d& w, double tolerance) const
    {
        return std::fabs(x - w.x) <= tolerance && std::fabs(y - w.y) <= tolerance &&
               std::fabs(z - w.z) <= tolerance;
    }
    bool operator==(const CVector3d& w) const { return IsEqual(w, kLengthTolerance); }
    bool operator!=(const CVector3d& w) const { return !IsEqual(w, kLengthTolerance); }

    // Equal or opposite by component; meant for unit vectors, there is no angle tolerance.
    bool IsParallelTo(const CVector3d& w) const
    {
        return IsEqual(w, kLengthTolerance) || IsEqual(-w, kLengthTolerance);
    }
    bool IsPerpendicularTo(const CVector3d& w) const
    {
        return std::fabs(Dot(w)) < kLengthTolerance;
    }

    // False and (0, 0, 0) when the squared length is below kZeroLengthSquared.
    bool Normalize()
    {
        const double s = LengthSquared();
        if (s < kZeroLengthSquared)
        {
            Set(0.0, 0.0, 0.0);
            return false;
        }
        *this *= 1.0 / std::sqrt(s);
        return true;
    }
    // Writes the length before normalising (0 when its square is not above 1e-20); false
    // and (0, 0, 0) when it is below 1e-10.
    bool NormalizeAndGetLength(double& length)
    {
        length = Length();
        if (length < 1e-10)
        {
            Set(0.0, 0.0, 0.0);
            return false;
        }
        *this *= 1.0 / length;
        return true;
    }
    // False and unchanged when the vector is shorter than 1e-10.
    bool SetLength(double length)
    {
        const double old = Length();
        if (old < 1e-10)
        {
            return false;
        }
        *this *= length / old;
        return true;
    }
    // Angle in radians between vectors of any length; pi/2 when the dot product is within
    // the tolerance of 0 (so a zero vector against anything gives pi/2).
    double AngleTo(const CVector3d& w) const;
};

inline CVector3d operator*(double s, const CVector3d& v)
{
    return v * s;
}

// Writes "(x, y, z)" with the stream's number format.
std::ostream& operator<<(std::ostream& stream, const CVector3d& v);

} // namespace orlend::geometry

// The constructor from two points is defined with CPoint3d.
#include "geometry/CPoint3d.h"
