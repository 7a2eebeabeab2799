#pragma once

#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"

namespace orlend::geometry
{

// The affine transformation of the program: a 3x3 matrix m (row by row; its columns are
// the images of the axes), a translation t and a uniform factor w applied after both, so a
// point p maps to w * (m * p + t) and a vector v to w * (m * v).
//
// Two flags let common cases skip work: a set identity flag makes every mapping a no-op,
// and a set orthonormal flag makes inversion a transpose. Every operation keeps them true
// to the content; only Set, UpdateOrthonormalFlag and the axes constructors evaluate it.
//
// In the model file a transformation is 13 doubles (m[0..8], t[0..2], w); GetValues and
// SetValues give them in that order, and SetValues rebuilds the flags.
class CTransformation
{
public:
    static constexpr int kValueCount = 13;

    CTransformation() = default;
    // Columns = the three axes as given (not normalised), t = origin, w = 1.
    CTransformation(const CVector3d& xAxis, const CVector3d& yAxis, const CVector3d& zAxis,
                    const CPoint3d& origin);
    // A frame at origin whose z axis is the normal, x and y from GetArbitraryAxes.
    CTransformation(const CPoint3d& origin, const CUnitVector3d& normal);
    // Pure translations.
    explicit CTransformation(const CVector3d& translation);
    explicit CTransformation(const CPoint3d& translation);

    static CTransformation Rotation(const CPoint3d& point, const CUnitVector3d& axis, double angle);
    static CTransformation UniformScaling(double factor);
    static CTransformation Scaling(double sx, double sy, double sz);
    static CTransformation ScalingAbout(const CPoint3d& point, double factor);
    static CTransformation ScalingAbout(const CPoint3d& point, double sx, double sy, double sz);

    void SetToTranslation(const CPoint3d& point);
    void SetToTranslation(const CVector3d& v) { SetToTranslation(CPoint3d(v.x, v.y, v.z)); }
    // Rotation by angle (radians, counter-clockwise seen from the axis tip) about the line
    // through point along the unit axis.
    void SetToRotation(const CPoint3d& point, const CUnitVector3d& axis, double angle);
    void SetToUniformScale(double factor);
    void SetToScale(double sx, double sy, double sz);
    // Stored data: snaps a near-identity to the exact identity and computes the flags.
    void Set(const double matrix[9], const double translation[3], double w);
    // The 13 values in file order, and the reverse (through Set, so flags are rebuilt).
    void GetValues(double values[kValueCount]) const;
    void SetValues(const double values[kValueCount]);
    // 16 values in column order (OpenGL's): m[r*3 + c] = element c*4 + r, t = elements 12
    // to 14, w = 1 / element 15; elements 3, 7, 11 are ignored.
    void SetFromMatrix4d(const double values[16]);
    void SetFromMatrix4f(const float values[16]);
    void SetFromRows(const double row0[4], const double row1[4], const double row2[4],
                     const double row3[4]);
    // Replaces the nine matrix values; t and w stay. The identity flag is cleared and the
    // orthonormal flag computed, so neither can claim more than the new matrix is.
    void SetMatrix(const double matrix[9]);
    void SetMatrixToIdentity();
    // Replaces the translation fields; m and w stay, the identity flag is cleared.
    void SetTranslation(const CPoint3d& translation);
    void ClearTranslation();
    void ResetScaleFactor() { m_w = 1.0; }

    const double* GetMatrix() const { return m_m; }
    const double* GetTranslation() const { return m_t; }
    double GetScaleFactor() const { return m_w; }
    bool HasIdentityFlag() const { return m_isIdentity; }
    bool HasOrthonormalFlag() const { return m_isOrthonormal; }

    CUnitVector3d XAxis() const { return CUnitVector3d(Column(0)); }
    CUnitVector3d YAxis() const { return CUnitVector3d(Column(1)); }
    CUnitVector3d ZAxis() const { return CUnitVector3d(Column(2)); }
    CPoint3d GetOrigin() const { return {m_w * m_t[0], m_w * m_t[1], m_w * m_t[2]}; }
    double XScale() const { return TransformVector(CVector3d(1.0, 0.0, 0.0)).Length(); }
    double YScale() const { return TransformVector(CVector3d(0.0, 1.0, 0.0)).Length(); }
    double ZScale() const { return TransformVector(CVector3d(0.0, 0.0, 1.0)).Length(); }
    CVector3d GetScales() const { return {XScale(), YScale(), ZScale()}; }
    // The turn of the image frame about its own z axis, in [0, 2 pi).
    double RotationAboutZ() const;
    void ToMatrix4d(double out[16]) const;
    void ToMatrix4f(float out[16]) const;

    // All 13 values strictly within kLengthTolerance; the flags are not compared.
    bool operator==(const CTransformation& other) const;
    bool operator!=(const CTransformation& other) const { return !(*this == other); }
    // Computed from the content; the flag is not read.
    bool IsIdentity() const;
    bool IsMatrixIdentity() const;
    bool IsOrthonormal() const;
    bool HasPerpendicularAxes() const;
    bool IsMirrored() const;
    double Determinant() const;
    bool IsSingular() const;
    bool IsInvertible() const;
    bool IsValid() const;

    CPoint3d TransformPoint(const CPoint3d& p) const
    {
        if (m_isIdentity)
        {
            return p;
        }
        return {m_w * (m_m[0] * p.x + m_m[1] * p.y + m_m[2] * p.z + m_t[0]),
                m_w * (m_m[3] * p.x + m_m[4] * p.y + m_m[5] * p.z + m_t[1]),
                m_w * (m_m[6] * p.x + m_m[7] * p.y + m_m[8] * p.z + m_t[2])};
    }
    CVector3d TransformVector(const CVector3d& v) const
    {
        if (m_isIdentity)
        {
            return v;
        }
        return {m_w * (m_m[0] * v.x + m_m[1] * v.y + m_m[2] * v.z),
                m_w * (m_m[3] * v.x + m_m[4] * v.y + m_m[5] * v.z),
                m_w * (m_m[6] * v.x + m_m[7] * v.y + m_m[8] * v.z)};
    }
    CUnitVector3d TransformUnitVector(const CUnitVector3d& u) const
    {
        if (m_isIdentity)
        {
            return u;
        }
        return CUnitVector3d(TransformVector(u));
    }
    CPoint3d operator*(const CPoint3d& p) const { return TransformPoint(p); }
    CVector3d operator*(const CVector3d& v) const { return TransformVector(v); }
    // In place; returns the length one unit of the direction has after the mapping.
    double TransformLine(CLine3d& line) const;
    CLine3d operator*(const CLine3d& line) const;
    void TransformPlane(CPlane3d& plane) const;
    // Without the final normalisation: the equation keeps the scale of the mapping.
    void TransformPlaneUnnormalized(CPlane3d& plane) const;
    CPlane3d operator*(const CPlane3d& plane) const;
    // The axis-aligned box around the image of the box.
    void TransformBox(CBoundingBox3d& box) const;
    CBoundingBox3d operator*(const CBoundingBox3d& box) const;
    // The product: b applied first, then this.
    CTransformation operator*(const CTransformation& b) const;

    // Leaves a singular transformation unchanged; test IsInvertible first to know.
    void Invert();
    CTransformation Inverse() const;
    bool InvertMatrix();
    void Orthonormalize();
    bool UpdateOrthonormalFlag();
    void OrthonormalizeAxes();

private:
    CVector3d Column(int c) const { return {m_m[c], m_m[3 + c], m_m[6 + c]}; }
    void SetColumn(int c, const CVector3d& v)
    {
        m_m[c] = v.x;
        m_m[3 + c] = v.y;
        m_m[6 + c] = v.z;
    }
    bool IsNearIdentityContent() const;

    double m_m[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double m_t[3] = {0.0, 0.0, 0.0};
    double m_w = 1.0;
    bool m_isIdentity = true;
    bool m_isOrthonormal = true;
};

} // namespace orlend::geometry
