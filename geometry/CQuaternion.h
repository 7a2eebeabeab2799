#pragma once

#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{

class CTransformation;

// A rotation as a unit quaternion: the vector part x, y, z, then the scalar part w. The
// rotation by angle a about the unit axis u is (sin(a/2) * u, cos(a/2)); q and -q are the
// same rotation. The default is the identity rotation.
class CQuaternion
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    constexpr CQuaternion() = default;
    constexpr CQuaternion(double qx, double qy, double qz, double qw) : x(qx), y(qy), z(qz), w(qw)
    {
    }

    // Divided by its norm, so a non-unit axis still gives a unit quaternion.
    static CQuaternion FromAxisAngle(double angle, const CVector3d& axis);
    // The rotation of the 3x3 part; translation and w are ignored.
    static CQuaternion FromRotation(const CTransformation& transformation);
    // Writes the rotation matrix into the nine matrix values; nothing else is touched.
    void ToRotation(CTransformation& transformation) const;
    // For a quaternion without rotation (w = +-1) the angle is 0 and the axis +Z.
    void ToAxisAngle(CUnitVector3d& axis, double& angle) const;
    // From q1 (t = 0) to q2 (t = 1) along the shorter arc; not normalised again.
    static CQuaternion Slerp(const CQuaternion& q1, const CQuaternion& q2, double t);

    double NormSquared() const { return x * x + y * y + z * z + w * w; }
    double Norm() const { return std::sqrt(NormSquared()); }
    void Normalize() { *this /= Norm(); }
    void Negate()
    {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    CQuaternion& operator/=(double s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    double Dot(const CQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
};

// The placement part way from a (t = 0) to b (t = 1): the rotation by spherical
// interpolation, the translation linearly; scaling in the matrices is not interpolated.
CTransformation InterpolateTransformations(const CTransformation& a, const CTransformation& b,
                                           double t);

} // namespace orlend::geometry
