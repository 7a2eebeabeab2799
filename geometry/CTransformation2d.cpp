/*
 * Builds, combines, inverts and compares projective maps of the plane on top of three free 3x3
 * routines. Composition and inversion write into a new result, then rescale it when it is affine,
 * so affine chains keep m8 near 1 while projective results keep whatever scale the arithmetic
 * gave. Comparisons work on raw entries, so two matrices that differ only by a common factor count
 * as different.
 */
#include "geometry/CTransformation2d.h"

#include "geometry/CMatrix4d.h"

#include <algorithm>

namespace orlend::geometry
{

// The cofactors of the first row land in out[0], out[3] and out[6], so the determinant costs only
// three more products. out must not overlap a, whose entries are still read after the first
// writes.
double Matrix3x3Adjugate(const double a[9], double out[9])
{
    out[0] = a[4] * a[8] - a[5] * a[7];
    out[1] = a[2] * a[7] - a[1] * a[8];
    out[2] = a[1] * a[5] - a[2] * a[4];
    out[3] = a[5] * a[6] - a[3] * a[8];
    out[4] = a[0] * a[8] - a[2] * a[6];
    out[5] = a[2] * a[3] - a[0] * a[5];
    out[6] = a[3] * a[7] - a[4] * a[6];
    out[7] = a[1] * a[6] - a[0] * a[7];
    out[8] = a[0] * a[4] - a[1] * a[3];
    return a[0] * out[0] + a[1] * out[3] + a[2] * out[6];
}

void Matrix3x3Multiply(const double a[9], const double b[9], double out[9])
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
        }
    }
}

// out must not overlap v, since each component of v is read again for every column.
void Matrix3x3TransformVector(const double v[3], const double matrix[9], double out[3])
{
    for (int j = 0; j < 3; ++j)
    {
        out[j] = v[0] * matrix[j] + v[1] * matrix[3 + j] + v[2] * matrix[6 + j];
    }
}

CTransformation2d::CTransformation2d(const double values[9])
{
    std::copy(values, values + 9, m);
}

CTransformation2d CTransformation2d::Rotation(double angle)
{
    CTransformation2d r;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Row vectors put +s in the first row: a quarter turn takes (1, 0) to (0, 1).
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

CTransformation2d CTransformation2d::Scaling(double sx, double sy)
{
    CTransformation2d r;
    r.m[0] = sx;
    r.m[4] = sy;
    return r;
}

CTransformation2d CTransformation2d::Translation(double tx, double ty)
{
    CTransformation2d r;
    r.m[6] = tx;
    r.m[7] = ty;
    return r;
}

CTransformation2d CTransformation2d::Shear(double a, double b)
{
    CTransformation2d r;
    r.m[1] = b;
    r.m[3] = a;
    return r;
}

bool CTransformation2d::IsIdentity() const
{
    const double t = kLengthToleranceSquared;
    return std::fabs(m[0] - 1.0) <= t && std::fabs(m[4] - 1.0) <= t && std::fabs(m[8] - 1.0) <= t &&
           std::fabs(m[1]) < t && std::fabs(m[2]) < t && std::fabs(m[3]) < t &&
           std::fabs(m[5]) < t && std::fabs(m[6]) < t && std::fabs(m[7]) < t;
}

bool CTransformation2d::IsAffine() const
{
    const double t = kLengthToleranceSquared;
    // The m8 limit matches the one in Normalize, so callers that test IsAffine first can ignore
    // its result.
    return std::fabs(m[2]) < t && std::fabs(m[5]) < t && !(std::fabs(m[8]) < t);
}

bool CTransformation2d::Normalize()
{
    if (std::fabs(m[8]) < kLengthToleranceSquared)
    {
        return false;
    }
    if (std::fabs(m[8] - 1.0) <= kLengthToleranceSquared)
    {
        return true;
    }
    const double f = 1.0 / m[8];
    for (double& v : m)
    {
        v *= f;
    }
    return true;
}

bool CTransformation2d::IsEqual(const CTransformation2d& other, double tolerance) const
{
    for (int i = 0; i < 9; ++i)
    {
        // The negated comparison makes a NaN entry count as unequal.
        if (!(std::fabs(m[i] - other.m[i]) <= tolerance))
        {
            return false;
        }
    }
    return true;
}

bool CTransformation2d::IsValid() const
{
    return std::all_of(m, m + 9, IsValidDouble);
}

void CTransformation2d::TransformPoint(CPoint3d& point) const
{
    const double v[3] = {point.x, point.y, point.z};
    double out[3];
    Matrix3x3TransformVector(v, m, out);
    point.Set(out[0], out[1], out[2]);
}

CTransformation2d CTransformation2d::operator*(const CTransformation2d& other) const
{
    CTransformation2d result;
    Matrix3x3Multiply(m, other.m, result.m);
    if (result.IsAffine())
    {
        result.Normalize();
    }
    return result;
}

CTransformation2d CTransformation2d::Inverse() const
{
    CTransformation2d result;
    const double det = Matrix3x3Adjugate(m, result.m);
    // Scaling(2, 4) has adjugate diagonal (4, 2, 8) and determinant 8, giving (0.5, 0.25, 1).
    if (std::fabs(det) >= kLengthToleranceSquared)
    {
        for (double& v : result.m)
        {
            v /= det;
        }
    }
    if (result.IsAffine())
    {
        result.Normalize();
    }
    return result;
}

CMatrix4d CTransformation2d::ToMatrix4d() const
{
    return CMatrix4d(*this);
}

void CTransformation2d::SetFromMatrix4d(const CMatrix4d& a)
{
    // Row and column 2 are skipped, so anything the 4x4 matrix does with the third coordinate is
    // dropped.
    m[0] = a.Get(0, 0);
    m[1] = a.Get(0, 1);
    m[2] = a.Get(0, 3);
    m[3] = a.Get(1, 0);
    m[4] = a.Get(1, 1);
    m[5] = a.Get(1, 3);
    m[6] = a.Get(3, 0);
    m[7] = a.Get(3, 1);
    m[8] = a.Get(3, 3);
    if (IsAffine())
    {
        Normalize();
    }
}

} // namespace orlend::geometry
