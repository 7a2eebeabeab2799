/*
 * Applies, multiplies and inverts 4x4 matrices for row vectors, so a product reads from right to
 * left: B * A maps by A first, then by B. Each operation collects its values in local storage
 * before writing them, because every output element depends on several inputs; a matrix can
 * therefore be inverted into itself.
 */
#include "geometry/CMatrix4d.h"

#include "geometry/CTransformation2d.h"

#include <cmath>
#include <utility>

namespace orlend::geometry
{

// The third row and column of the 3x3 matrix become the fourth, and the new third ones are those
// of the identity, so z passes through unchanged.
CMatrix4d::CMatrix4d(const CTransformation2d& t)
    : m{t.m[0], t.m[1], 0.0, t.m[2], t.m[3], t.m[4], 0.0, t.m[5],
        0.0,    0.0,    1.0, 0.0,    t.m[6], t.m[7], 0.0, t.m[8]}
{
}

void CMatrix4d::TransformRow(double v[4]) const
{
    double out[4];
    for (int j = 0; j < 4; ++j)
    {
        out[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j] + v[3] * m[12 + j];
    }
    for (int j = 0; j < 4; ++j)
    {
        v[j] = out[j];
    }
}

CMatrix4d CMatrix4d::operator*(const CMatrix4d& other) const
{
    CMatrix4d r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                sum += other.Get(i, k) * Get(k, j);
            }
            r.Set(i, j, sum);
        }
    }
    return r;
}

bool CMatrix4d::Invert(CMatrix4d& out) const
{
    double a[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = Get(i, j);
            a[i][4 + j] = i == j ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col)
    {
        // The upper row wins ties.
        int pivot = col;
        // Dividing by the largest remaining entry limits rounding error and avoids a zero pivot
        // where a lower row has a usable one.
        for (int row = col + 1; row < 4; ++row)
        {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
            {
                pivot = row;
            }
        }
        if (a[pivot][col] == 0.0)
        {
            out = CMatrix4d();
            return false;
        }
        if (pivot != col)
        {
            std::swap(a[pivot], a[col]);
        }
        const double inverse = 1.0 / a[col][col];
        for (double& v : a[col])
        {
            v *= inverse;
        }
        for (int row = 0; row < 4; ++row)
        {
            if (row == col)
            {
                continue;
            }
            // Saved first because the loop overwrites a[row][col] before it reaches the right
            // half.
            const double f = a[row][col];
            for (int j = 0; j < 8; ++j)
            {
                a[row][j] -= f * a[col][j];
            }
        }
    }
    // The left half is now the identity, and the right half holds the inverse.
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out.Set(i, j, a[i][4 + j]);
        }
    }
    return true;
}

} // namespace orlend::geometry
