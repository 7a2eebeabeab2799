/*
 * Converts rotations between matrix, axis-angle and quaternion form and blends two placements.
 * Interpolation reads a quaternion from each matrix, blends the pair with Slerp and writes the
 * result back through SetMatrix, which also refreshes the target's flags. The formulas for leaving
 * quaternion form rely on unit length, which FromAxisAngle and FromRotation establish by
 * normalising.
 */
#include "geometry/CQuaternion.h"

#include "geometry/CTransformation.h"

namespace orlend::geometry
{

CQuaternion CQuaternion::FromAxisAngle(double angle, const CVector3d& axis)
{
    const double s = std::sin(angle / 2.0);
    CQuaternion q(s * axis.x, s * axis.y, s * axis.z, std::cos(angle / 2.0));
    q.Normalize();
    return q;
}

CQuaternion CQuaternion::FromRotation(const CTransformation& transformation)
{
    const double* m = transformation.GetMatrix();
    const double trace = m[0] + m[4] + m[8] + 1.0;
    CQuaternion q;
    // Divide by the largest of the four candidates to keep the square root well away
    // from zero.
    if (trace > 1e-9)
    {
        // For a rotation matrix trace equals 4w², so s is 4w and each difference of mirrored
        // entries is 4w times one component. A quarter turn about +Z has m[3] = 1, m[1] = -1 and
        // trace 2, so z = 2 / 2.828 = 0.707, the same as w.
        const double s = 2.0 * std::sqrt(trace);
        q = {(m[7] - m[5]) / s, (m[2] - m[6]) / s, (m[3] - m[1]) / s, s / 4.0};
    }
    else if (m[0] > m[4] && m[0] > m[8])
    {
        // Reached only near a half turn, where w is close to 0 and cannot serve as the divisor.
        // The matrix diag(1, -1, -1), a half turn about X, gives s = 4 and x = 1.
        const double s = 2.0 * std::sqrt(1.0 + m[0] - m[4] - m[8]);
        q = {s / 4.0, (m[3] + m[1]) / s, (m[6] + m[2]) / s, (m[7] - m[5]) / s};
    }
    else if (m[4] > m[8])
    {
        const double s = 2.0 * std::sqrt(1.0 + m[4] - m[0] - m[8]);
        q = {(m[3] + m[1]) / s, s / 4.0, (m[7] + m[5]) / s, (m[2] - m[6]) / s};
    }
    else
    {
        const double s = 2.0 * std::sqrt(1.0 + m[8] - m[0] - m[4]);
        q = {(m[6] + m[2]) / s, (m[7] + m[5]) / s, s / 4.0, (m[3] - m[1]) / s};
    }
    q.Normalize();
    return q;
}

void CQuaternion::ToRotation(CTransformation& transformation) const
{
    const double m[9] = {
        1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z),       2.0 * (x * z + w * y),
        2.0 * (x * y + w * z),       1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x),
        2.0 * (x * z - w * y),       2.0 * (y * z + w * x),       1.0 - 2.0 * (x * x + y * y),
    };
    transformation.SetMatrix(m);
}

void CQuaternion::ToAxisAngle(CUnitVector3d& axis, double& angle) const
{
    // Rounding can push w just past 1, where acos would return NaN.
    const double c = w > 1.0 ? 1.0 : (w < -1.0 ? -1.0 : w);
    angle = 2.0 * std::acos(c);
    const double s = std::sin(angle / 2.0);
    // No rotation: any axis will do, +Z like the default direction.
    if (std::fabs(s) < 1e-9)
    {
        axis = CUnitVector3d();
        angle = 0.0;
        return;
    }
    axis = CVector3d(x / s, y / s, z / s);
}

CQuaternion CQuaternion::Slerp(const CQuaternion& q1, const CQuaternion& q2, double t)
{
    CQuaternion from = q1;
    double c = from.Dot(q2);
    // Flipping the sign keeps the rotation but brings theta down to a quarter turn at most, so
    // sin(theta) can vanish only for nearly equal inputs.
    if (c < 0.0)
    {
        c = -c;
        from.Negate();
    }
    double k1 = 1.0 - t;
    double k2 = t;
    // Nearly equal rotations blend linearly: sin(theta) would vanish.
    if (1.0 - c > 1e-6)
    {
        const double theta = std::acos(c);
        const double s = std::sin(theta);
        k1 = std::sin((1.0 - t) * theta) / s;
        k2 = std::sin(t * theta) / s;
    }
    return {k1 * from.x + k2 * q2.x, k1 * from.y + k2 * q2.y, k1 * from.z + k2 * q2.z,
            k1 * from.w + k2 * q2.w};
}

CTransformation InterpolateTransformations(const CTransformation& a, const CTransformation& b,
                                           double t)
{
    // Close to either end the input comes back whole, with its own w and any scaling in its
    // matrix, not as a rotation rebuilt from a quaternion.
    if (std::fabs(t) < kLengthTolerance)
    {
        return a;
    }
    if (std::fabs(t - 1.0) < kLengthTolerance)
    {
        return b;
    }
    // The result keeps b's factor w; its translation blends linearly and its matrix is
    // the blended rotation.
    CTransformation result(b);
    const double* ta = a.GetTranslation();
    const double* tb = b.GetTranslation();
    result.SetTranslation(CPoint3d((1.0 - t) * ta[0] + t * tb[0], (1.0 - t) * ta[1] + t * tb[1],
                                   (1.0 - t) * ta[2] + t * tb[2]));
    CQuaternion::Slerp(CQuaternion::FromRotation(a), CQuaternion::FromRotation(b), t)
        .ToRotation(result);
    return result;
}

} // namespace orlend::geometry
