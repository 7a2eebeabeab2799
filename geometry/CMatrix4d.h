#pragma once

namespace orlend::geometry
{

class CTransformation2d;

// A 4x4 matrix of doubles, row by row: element (i, j) is number 4i + j. A 4-vector is a
// row vector and maps to v * M.
class CMatrix4d
{
public:
    double m[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};

    constexpr CMatrix4d() = default;
    explicit CMatrix4d(const CTransformation2d& transformation);

    void Set(int i, int j, double value) { m[4 * i + j] = value; }
    double Get(int i, int j) const { return m[4 * i + j]; }
    // v = v * M.
    void TransformRow(double v[4]) const;
    // The matrix product other * this: a row vector is mapped by other first, then by this.
    CMatrix4d operator*(const CMatrix4d& other) const;
    // Gauss-Jordan with partial pivoting; false and out the identity for an exactly zero
    // pivot. No tolerance.
    bool Invert(CMatrix4d& out) const;
};

} // namespace orlend::geometry
