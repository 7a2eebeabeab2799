#pragma once

#include "geometry/CPoint3d.h"

namespace orlend::geometry
{

class CMatrix4d;

// A projective transformation of the plane, nine doubles m[0..8] read as the 3x3 matrix
// M[i][j] = m[3i + j]. A homogeneous point (x, y, w) is a row vector and maps to
// (x, y, w) * M, so (m0, m1, m2) is the image of the x axis, (m3, m4, m5) that of the y
// axis and (m6, m7, m8) that of the origin; A * B applies A first. m2 and m5 are the
// projective terms. Points travel as CPoint3d holding (x, y, w); nothing divides by w.
class CTransformation2d
{
public:
    double m[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

    constexpr CTransformation2d() = default;
    explicit CTransformation2d(const double values[9]);

    // Counter-clockwise for x to the right and y up.
    static CTransformation2d Rotation(double angle);
    static CTransformation2d Scaling(double sx, double sy);
    static CTransformation2d Translation(double tx, double ty);
    // x' = x + a*y, y' = b*x + y.
    static CTransformation2d Shear(double a, double b);

    bool IsIdentity() const;
    bool IsAffine() const;
    bool IsProjective() const { return !IsAffine(); }
    // Scales so that m8 = 1; false and unchanged when m8 is nearly 0.
    bool Normalize();
    bool IsEqual(const CTransformation2d& other, double tolerance) const;
    bool IsValid() const;

    // (x, y, w) in place, without division.
    void TransformPoint(CPoint3d& point) const;
    // This first, then other; normalised when the product is affine.
    CTransformation2d operator*(const CTransformation2d& other) const;
    // Adjugate over determinant, normalised when affine. For a determinant below
    // kLengthToleranceSquared the adjugate is kept undivided: it is the inverse up to a
    // scale factor, which a homogeneous mapping ignores.
    CTransformation2d Inverse() const;
    void Invert() { *this = Inverse(); }

    // Rows (m0, m1, 0, m2), (m3, m4, 0, m5), (0, 0, 1, 0), (m6, m7, 0, m8): read as sixteen
    // doubles, the column-major texture matrix of OpenGL acting on (s, t, r, q).
    CMatrix4d ToMatrix4d() const;
    void SetFromMatrix4d(const CMatrix4d& matrix);
};

// 3x3 matrices as nine doubles, M[i][j] = m[3i + j].
// out = the adjugate of M (M * out = det(M) * identity); returns det(M).
double Matrix3x3Adjugate(const double matrix[9], double out[9]);
// out = a * b; out may not alias a or b.
void Matrix3x3Multiply(const double a[9], const double b[9], double out[9]);
// out = v * M for the row vector v.
void Matrix3x3TransformVector(const double v[3], const double matrix[9], double out[3]);

} // namespace orlend::geometry
