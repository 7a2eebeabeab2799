/*
 * Implements a map that takes a point p to w * (M * p + t), with M stored row by row and a uniform
 * scale kept apart in w. Two cached flags steer the work: the identity flag lets operations return
 * early, and the orthonormal flag lets inversion transpose M instead of dividing by its
 * determinant. Code that changes M or t must not leave a flag true that no longer holds, while a
 * flag that is false without need merely selects the general path. Composition, inversion, the
 * plane and box mappings and the 4x4 conversions all follow from that one formula.
 */
#include "geometry/CTransformation.h"

#include <algorithm>

namespace orlend::geometry
{

namespace
{

constexpr double kUnitMatrix[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
// Smallest determinant and factor w that inversion accepts.
constexpr double kSingularTolerance = 1e-15;

} // namespace

CTransformation::CTransformation(const CVector3d& xAxis, const CVector3d& yAxis,
                                 const CVector3d& zAxis, const CPoint3d& origin)
    : m_t{origin.x, origin.y, origin.z}, m_isIdentity(false)
{
    // The columns of the matrix are the images of the unit axes, so each axis goes in as a column
    // although storage runs by rows.
    SetColumn(0, xAxis);
    SetColumn(1, yAxis);
    SetColumn(2, zAxis);
    // Computed rather than assumed: a set flag on axes that are not orthonormal would make
    // the inverse a transpose of a matrix that is no rotation.
    m_isOrthonormal = IsOrthonormal();
}

CTransformation::CTransformation(const CPoint3d& origin, const CUnitVector3d& normal)
    : m_t{origin.x, origin.y, origin.z}, m_isIdentity(false)
{
    CUnitVector3d xAxis;
    CUnitVector3d yAxis;
    normal.GetArbitraryAxes(xAxis, yAxis);
    SetColumn(0, xAxis);
    SetColumn(1, yAxis);
    SetColumn(2, normal);
    // A zero normal gives zero axes; the flag must not claim a rotation then.
    m_isOrthonormal = IsOrthonormal();
}

CTransformation::CTransformation(const CVector3d& translation)
{
    SetToTranslation(translation);
}

CTransformation::CTransformation(const CPoint3d& translation)
{
    SetToTranslation(translation);
}

CTransformation CTransformation::Rotation(const CPoint3d& point, const CUnitVector3d& axis,
                                          double angle)
{
    CTransformation result;
    result.SetToRotation(point, axis, angle);
    return result;
}

CTransformation CTransformation::UniformScaling(double factor)
{
    CTransformation result;
    result.SetToUniformScale(factor);
    return result;
}

CTransformation CTransformation::Scaling(double sx, double sy, double sz)
{
    CTransformation result;
    result.SetToScale(sx, sy, sz);
    return result;
}

CTransformation CTransformation::ScalingAbout(const CPoint3d& point, double factor)
{
    // Applied right to left: move point to the origin, scale, move back. With point (1, 0, 0) and
    // factor 2, (3, 0, 0) goes to 2, then 4, then 5 on x, twice as far from the point as before.
    return CTransformation(point) * UniformScaling(factor) *
           CTransformation(CPoint3d(-point.x, -point.y, -point.z));
}

CTransformation CTransformation::ScalingAbout(const CPoint3d& point, double sx, double sy,
                                              double sz)
{
    return CTransformation(point) * Scaling(sx, sy, sz) *
           CTransformation(CPoint3d(-point.x, -point.y, -point.z));
}

void CTransformation::SetToTranslation(const CPoint3d& point)
{
    std::copy(kUnitMatrix, kUnitMatrix + 9, m_m);
    m_w = 1.0;
    m_t[0] = point.x;
    m_t[1] = point.y;
    m_t[2] = point.z;
    // Cleared even for a zero translation; IsIdentity compares the values and does not depend on
    // this flag.
    m_isIdentity = false;
    m_isOrthonormal = true;
}

void CTransformation::SetToRotation(const CPoint3d& point, const CUnitVector3d& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = axis.x;
    const double y = axis.y;
    const double z = axis.z;
    const double k = 1.0 - c;
    // The axis-angle rotation matrix, valid only for an axis of length 1, since the orthonormal
    // flag below is set without a check. A quarter turn about +Z gives the rows (0, -1, 0), (1, 0,
    // 0), (0, 0, 1); about the point (1, 0, 0) the translation becomes (1, -1, 0), which brings
    // that point back onto itself.
    m_m[0] = x * x + (1.0 - x * x) * c;
    m_m[1] = x * y * k - z * s;
    m_m[2] = x * z * k + y * s;
    m_m[3] = x * y * k + z * s;
    m_m[4] = y * y + (1.0 - y * y) * c;
    m_m[5] = y * z * k - x * s;
    m_m[6] = x * z * k - y * s;
    m_m[7] = y * z * k + x * s;
    m_m[8] = z * z + (1.0 - z * z) * c;
    // t = point - m * point keeps the axis line fixed.
    m_t[0] = point.x - (m_m[0] * point.x + m_m[1] * point.y + m_m[2] * point.z);
    m_t[1] = point.y - (m_m[3] * point.x + m_m[4] * point.y + m_m[5] * point.z);
    m_t[2] = point.z - (m_m[6] * point.x + m_m[7] * point.y + m_m[8] * point.z);
    m_w = 1.0;
    m_isIdentity = false;
    m_isOrthonormal = true;
}

void CTransformation::SetToUniformScale(double factor)
{
    std::copy(kUnitMatrix, kUnitMatrix + 9, m_m);
    std::fill(m_t, m_t + 3, 0.0);
    // Holding the factor in w leaves the matrix a unit matrix, so the orthonormal flag stays true
    // and the inverse needs only a transpose and 1 / w.
    m_w = factor;
    m_isIdentity = false;
    m_isOrthonormal = true;
}

void CTransformation::SetToScale(double sx, double sy, double sz)
{
    std::copy(kUnitMatrix, kUnitMatrix + 9, m_m);
    std::fill(m_t, m_t + 3, 0.0);
    m_m[0] = sx;
    m_m[4] = sy;
    m_m[8] = sz;
    m_w = 1.0;
    m_isIdentity = false;
    // Not tested for factors of 1: such a matrix simply takes the determinant path when inverted.
    m_isOrthonormal = false;
}

bool CTransformation::IsNearIdentityContent() const
{
    return IsMatrixIdentity() && std::fabs(m_t[0]) < kLengthTolerance &&
           std::fabs(m_t[1]) < kLengthTolerance && std::fabs(m_t[2]) < kLengthTolerance &&
           std::fabs(m_w - 1.0) < kLengthTolerance;
}

void CTransformation::Set(const double matrix[9], const double translation[3], double w)
{
    // Must be cleared before IsOrthonormal runs, which answers true at once while this flag is set
    // and would never look at the new values.
    m_isIdentity = false;
    std::copy(matrix, matrix + 9, m_m);
    std::copy(translation, translation + 3, m_t);
    m_w = w;
    if (IsNearIdentityContent())
    {
        *this = CTransformation();
    }
    m_isOrthonormal = IsOrthonormal();
    if (m_isOrthonormal && !m_isIdentity)
    {
        // Stored rotations pick up numerical noise; make them exact again.
        OrthonormalizeAxes();
    }
}

void CTransformation::GetValues(double values[kValueCount]) const
{
    // Layout shared with SetValues: the matrix row by row in 0 to 8, the translation in 9 to 11, w
    // in 12. A round trip may still change the numbers a little, because Set snaps near-identity
    // input and cleans up rotations.
    std::copy(m_m, m_m + 9, values);
    std::copy(m_t, m_t + 3, values + 9);
    values[12] = m_w;
}

void CTransformation::SetValues(const double values[kValueCount])
{
    Set(values, values + 9, values[12]);
}

void CTransformation::SetFromMatrix4d(const double values[16])
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // The 16 values run column by column, as OpenGL lays them out, hence the swapped
            // indices. Entries 3, 7 and 11 are not read, so a perspective part is dropped.
            m_m[r * 3 + c] = values[c * 4 + r];
        }
    }
    m_t[0] = values[12];
    m_t[1] = values[13];
    m_t[2] = values[14];
    m_w = 1.0 / values[15];
    m_isIdentity = false;
    // Orthonormality is not examined here; UpdateOrthonormalFlag does that for a caller who wants
    // the quick inverse.
    m_isOrthonormal = false;
}

void CTransformation::SetFromMatrix4f(const float values[16])
{
    double converted[16];
    std::copy(values, values + 16, converted);
    SetFromMatrix4d(converted);
}

void CTransformation::SetFromRows(const double row0[4], const double row1[4], const double row2[4],
                                  const double row3[4])
{
    double values[16];
    // Each row is stored where SetFromMatrix4d expects a column, so the input follows the
    // row-vector convention: row0 to row2 hold the images of the axes and row3 holds the
    // translation.
    std::copy(row0, row0 + 4, values);
    std::copy(row1, row1 + 4, values + 4);
    std::copy(row2, row2 + 4, values + 8);
    std::copy(row3, row3 + 4, values + 12);
    SetFromMatrix4d(values);
}

void CTransformation::SetMatrix(const double matrix[9])
{
    std::copy(matrix, matrix + 9, m_m);
    m_isIdentity = false;
    m_isOrthonormal = IsOrthonormal();
}

void CTransformation::SetMatrixToIdentity()
{
    // The flags can stay as they are: a unit matrix contradicts neither of them when true, and a
    // false one remains valid, if cautious.
    std::copy(kUnitMatrix, kUnitMatrix + 9, m_m);
}

void CTransformation::SetTranslation(const CPoint3d& translation)
{
    m_t[0] = translation.x;
    m_t[1] = translation.y;
    m_t[2] = translation.z;
    // The orthonormal flag concerns only the matrix and keeps its value.
    m_isIdentity = false;
}

void CTransformation::ClearTranslation()
{
    std::fill(m_t, m_t + 3, 0.0);
}

double CTransformation::RotationAboutZ() const
{
    const CUnitVector3d zAxis = ZAxis();
    // The reference frame is built from the Z direction alone, so the angle tells how far the
    // actual X axis is turned from the arbitrary X axis that belongs to this Z.
    const CTransformation frame(GetOrigin(), zAxis);
    return zAxis.AngleAboutAxis(frame.XAxis(), XAxis());
}

void CTransformation::ToMatrix4d(double out[16]) const
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            out[c * 4 + r] = m_m[r * 3 + c];
        }
        out[c * 4 + 3] = 0.0;
    }
    out[12] = m_t[0];
    out[13] = m_t[1];
    out[14] = m_t[2];
    // The homogeneous divide by this entry performs the multiplication by w: for w = 2 it is 0.5,
    // and dividing by 0.5 doubles the point.
    out[15] = 1.0 / m_w;
}

void CTransformation::ToMatrix4f(float out[16]) const
{
    double values[16];
    ToMatrix4d(values);
    for (int i = 0; i < 16; ++i)
    {
        out[i] = static_cast<float>(values[i]);
    }
}

bool CTransformation::operator==(const CTransformation& other) const
{
    // Compares stored values, not the effect on points: UniformScaling(2) keeps its factor in w
    // and Scaling(2, 2, 2) in the matrix, so the two differ here although they map alike. The
    // flags are not compared.
    double a[kValueCount];
    double b[kValueCount];
    GetValues(a);
    other.GetValues(b);
    for (int i = 0; i < kValueCount; ++i)
    {
        if (!(std::fabs(a[i] - b[i]) < kLengthTolerance))
        {
            return false;
        }
    }
    return true;
}

bool CTransformation::IsIdentity() const
{
    return IsNearIdentityContent();
}

bool CTransformation::IsMatrixIdentity() const
{
    for (int i = 0; i < 9; ++i)
    {
        // Written as a negated less-than so that a NaN fails the test; operator== and
        // IsOrthonormal do the same.
        if (!(std::fabs(m_m[i] - kUnitMatrix[i]) < kLengthTolerance))
        {
            return false;
        }
    }
    return true;
}

bool CTransformation::IsOrthonormal() const
{
    if (m_isIdentity)
    {
        return true;
    }
    // Testing rows is enough, since a square matrix with orthonormal rows has orthonormal columns
    // too. Mirrored matrices also pass, which is fine for inversion because their transpose is
    // their inverse as well. The factor w plays no part.
    const CVector3d rows[3] = {
        {m_m[0], m_m[1], m_m[2]}, {m_m[3], m_m[4], m_m[5]}, {m_m[6], m_m[7], m_m[8]}};
    for (const CVector3d& row : rows)
    {
        if (!(std::fabs(row.LengthSquared() - 1.0) < kLengthTolerance))
        {
            return false;
        }
    }
    return std::fabs(rows[0].Dot(rows[1])) < kLengthTolerance &&
           std::fabs(rows[0].Dot(rows[2])) < kLengthTolerance &&
           std::fabs(rows[1].Dot(rows[2])) < kLengthTolerance;
}

bool CTransformation::HasPerpendicularAxes() const
{
    // Working with unit vectors takes the lengths out of the test: Scaling(2, 3, 4) passes here
    // but fails IsOrthonormal.
    const CUnitVector3d xAxis = XAxis();
    const CUnitVector3d yAxis = YAxis();
    const CUnitVector3d zAxis = ZAxis();
    return std::fabs(xAxis.Dot(yAxis)) < kLengthTolerance &&
           std::fabs(xAxis.Dot(zAxis)) < kLengthTolerance &&
           std::fabs(yAxis.Dot(zAxis)) < kLengthTolerance;
}

bool CTransformation::IsMirrored() const
{
    // The triple product is negative for a left-handed frame, for example X and Y kept and Z
    // reversed.
    return XAxis().Cross(YAxis()).Dot(ZAxis()) < 0.0;
}

double CTransformation::Determinant() const
{
    // Expanded along the first row and without w: Scaling(2, 3, 4) gives 24, UniformScaling(2)
    // gives 1.
    return m_m[0] * (m_m[4] * m_m[8] - m_m[5] * m_m[7]) -
           m_m[1] * (m_m[3] * m_m[8] - m_m[5] * m_m[6]) +
           m_m[2] * (m_m[3] * m_m[7] - m_m[4] * m_m[6]);
}

bool CTransformation::IsSingular() const
{
    if (m_isOrthonormal)
    {
        return false;
    }
    // The limit is absolute. A scale of 1e-6 on all three axes of the matrix gives 1e-18 and
    // counts as singular, whereas the same factor held in w does not affect this test.
    return std::fabs(Determinant()) < kSingularTolerance;
}

bool CTransformation::IsInvertible() const
{
    if (m_isIdentity)
    {
        return true;
    }
    // Invert divides by w, so this mirrors the conditions under which Invert does its work.
    if (std::fabs(m_w) < kSingularTolerance)
    {
        return false;
    }
    return !IsSingular();
}

bool CTransformation::IsValid() const
{
    double values[kValueCount];
    GetValues(values);
    return std::all_of(values, values + kValueCount, IsValidDouble);
}

double CTransformation::TransformLine(CLine3d& line) const
{
    if (m_isIdentity)
    {
        return 1.0;
    }
    const CPoint3d p = TransformPoint(line.GetPoint());
    // Mapping a second point one direction vector further on lets the translation cancel in q - p.
    // The length of that difference is the stretch along the line, 2 for UniformScaling(2), which
    // a caller needs to convert distances measured along it.
    const CPoint3d q = TransformPoint(line.GetPoint() + line.GetDirection());
    CUnitVector3d direction;
    const double length = direction.SetFromVector(q - p);
    line.SetPoint(p);
    line.SetDirection(direction);
    return length;
}

CLine3d CTransformation::operator*(const CLine3d& line) const
{
    CLine3d result(line);
    TransformLine(result);
    return result;
}

void CTransformation::TransformPlaneUnnormalized(CPlane3d& plane) const
{
    if (m_isIdentity)
    {
        return;
    }
    CTransformation inverse(*this);
    inverse.Invert();
    const double* mi = inverse.m_m;
    const double* ti = inverse.m_t;
    // Plane coefficients form a row vector and are multiplied by the inverse from the right.
    // Substituting p = wi * (Mi * q + ti) into n * p + d = 0 and dividing by wi gives normal n *
    // Mi and constant n * ti + d / wi. For UniformScaling(2) the plane z = 1, stored as (0, 0, 1,
    // -1), gets d = -1 / 0.5 = -2, that is z = 2.
    const double a = plane.a() * mi[0] + plane.b() * mi[3] + plane.c() * mi[6];
    const double b = plane.a() * mi[1] + plane.b() * mi[4] + plane.c() * mi[7];
    const double c = plane.a() * mi[2] + plane.b() * mi[5] + plane.c() * mi[8];
    const double d =
        plane.a() * ti[0] + plane.b() * ti[1] + plane.c() * ti[2] + plane.d() / inverse.m_w;
    plane.SetCoefficients(a, b, c, d);
}

void CTransformation::TransformPlane(CPlane3d& plane) const
{
    if (m_isIdentity)
    {
        return;
    }
    TransformPlaneUnnormalized(plane);
    const CVector3d n = plane.GetNormal();
    const double s = n.LengthSquared();
    // Dividing all four coefficients by the same length leaves the plane where it is. A normal too
    // short to divide by keeps its unnormalised values.
    if (s > kZeroLengthSquared)
    {
        const double length = std::sqrt(s);
        plane.SetCoefficients(n.x / length, n.y / length, n.z / length, plane.d() / length);
    }
}

CPlane3d CTransformation::operator*(const CPlane3d& plane) const
{
    CPlane3d result(plane);
    TransformPlane(result);
    return result;
}

void CTransformation::TransformBox(CBoundingBox3d& box) const
{
    if (m_isIdentity || box.x.IsEmpty())
    {
        return;
    }
    const CPoint3d min = box.GetMin();
    const CPoint3d max = box.GetMax();
    const double mins[3] = {min.x, min.y, min.z};
    const double maxs[3] = {max.x, max.y, max.z};
    double lo[3];
    double hi[3];
    for (int r = 0; r < 3; ++r)
    {
        // Every output coordinate is a sum of independent terms, so taking the smaller and larger
        // product per term gives the exact bounds without mapping eight corners. A quarter turn
        // about +Z of the box (0, 0, 0) to (2, 1, 0) yields x from -1 to 0 and y from 0 to 2.
        lo[r] = m_t[r];
        hi[r] = m_t[r];
        for (int c = 0; c < 3; ++c)
        {
            const double a = m_m[r * 3 + c] * mins[c];
            const double b = m_m[r * 3 + c] * maxs[c];
            lo[r] += std::min(a, b);
            hi[r] += std::max(a, b);
        }
    }
    CBoundingBox3d result;
    // Adding both scaled corners handles a negative w.
    result.Add(CPoint3d(m_w * lo[0], m_w * lo[1], m_w * lo[2]));
    result.Add(CPoint3d(m_w * hi[0], m_w * hi[1], m_w * hi[2]));
    box = result;
}

CBoundingBox3d CTransformation::operator*(const CBoundingBox3d& box) const
{
    CBoundingBox3d result(box);
    TransformBox(result);
    return result;
}

CTransformation CTransformation::operator*(const CTransformation& b) const
{
    if (m_isIdentity)
    {
        return b;
    }
    CTransformation result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            result.m_m[r * 3 + c] = m_m[r * 3] * b.m_m[c] + m_m[r * 3 + 1] * b.m_m[3 + c] +
                                    m_m[r * 3 + 2] * b.m_m[6 + c];
        }
        // The division by b.m_w compensates for the product of both factors being applied to the
        // whole sum. Translation by 6 after UniformScaling(2) stores t = 3 and w = 2, and x = 1
        // maps to 2 * (1 + 3) = 8, the same as 2 * 1 + 6.
        result.m_t[r] = m_m[r * 3] * b.m_t[0] + m_m[r * 3 + 1] * b.m_t[1] +
                        m_m[r * 3 + 2] * b.m_t[2] + m_t[r] / b.m_w;
    }
    result.m_w = m_w * b.m_w;
    result.m_isIdentity = false;
    result.m_isOrthonormal = m_isOrthonormal && b.m_isOrthonormal;
    return result;
}

bool CTransformation::InvertMatrix()
{
    if (m_isOrthonormal)
    {
        // The inverse of an orthonormal matrix is its transpose, so swapping the three
        // off-diagonal pairs suffices.
        std::swap(m_m[1], m_m[3]);
        std::swap(m_m[2], m_m[6]);
        std::swap(m_m[5], m_m[7]);
        return true;
    }
    const double det = Determinant();
    if (std::fabs(det) < kSingularTolerance)
    {
        return false;
    }
    const double* m = m_m;
    // All nine cofactors are computed before the first write, because m points at the matrix being
    // overwritten. When the determinant is too small the matrix has not been touched.
    const double adjugate[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
    };
    for (int i = 0; i < 9; ++i)
    {
        m_m[i] = adjugate[i] / det;
    }
    return true;
}

void CTransformation::Invert()
{
    // InvertMatrix comes last because it changes the matrix; a failure at any of these tests
    // leaves the whole transformation as it was.
    if (m_isIdentity || std::fabs(m_w) < kSingularTolerance || !InvertMatrix())
    {
        return;
    }
    const double t[3] = {m_t[0], m_t[1], m_t[2]};
    for (int r = 0; r < 3; ++r)
    {
        // Solving q = w * (M * p + t) for p gives the translation -w * M⁻¹ * t and the factor 1 /
        // w. With a unit matrix, t = 3 and w = 2, the inverse has t = -6 and w = 0.5, taking 8
        // back to 1. The old w is needed here, so it is replaced only after the loop.
        m_t[r] = -m_w * (m_m[r * 3] * t[0] + m_m[r * 3 + 1] * t[1] + m_m[r * 3 + 2] * t[2]);
    }
    m_w = 1.0 / m_w;
}

CTransformation CTransformation::Inverse() const
{
    CTransformation result(*this);
    // The result equals the original when it cannot be inverted; IsInvertible tells the cases
    // apart beforehand.
    result.Invert();
    return result;
}

void CTransformation::Orthonormalize()
{
    // Only removes noise from a matrix already flagged as a rotation or reflection; scaled or
    // skewed matrices are left alone.
    if (m_isOrthonormal && !m_isIdentity)
    {
        OrthonormalizeAxes();
    }
}

bool CTransformation::UpdateOrthonormalFlag()
{
    // Measures the current values, then cleans them up if they pass, so a true result also means
    // the axes were made exact.
    m_isOrthonormal = IsOrthonormal();
    if (m_isOrthonormal && !m_isIdentity)
    {
        OrthonormalizeAxes();
    }
    return m_isOrthonormal;
}

void CTransformation::OrthonormalizeAxes()
{
    if (IsMatrixIdentity())
    {
        std::copy(kUnitMatrix, kUnitMatrix + 9, m_m);
        return;
    }
    // The axes are copied out first and written back at the end, so IsMirrored still judges the
    // original matrix.
    CUnitVector3d xAxis = XAxis();
    CUnitVector3d yAxis = YAxis();
    const CUnitVector3d zAxis = ZAxis();
    // Z keeps its direction exactly and the frame keeps its handedness.
    if (!IsMirrored())
    {
        // The first product makes Y perpendicular to Z and X, the second rebuilds X perpendicular
        // to both, so X moves only within its plane with Z.
        yAxis = zAxis.Cross(xAxis);
        xAxis = yAxis.Cross(zAxis);
    }
    else
    {
        // In a left-handed frame X is Z cross Y, not Y cross Z. The roles of X and Y are
        // exchanged, and using the other branch's products here would turn the reflection into a
        // rotation.
        xAxis = zAxis.Cross(yAxis);
        yAxis = xAxis.Cross(zAxis);
    }
    SetColumn(0, xAxis);
    SetColumn(1, yAxis);
    SetColumn(2, zAxis);
}

} // namespace orlend::geometry
