/*
 * Implements a 4 by 4 float matrix stored row by row, for vectors written as rows: the translation
 * is in the last row, and in a product a x b, a acts first. The make methods start from the
 * identity and fill in what differs. The multiply methods all go through matrixMultiply, which
 * allows its result to be one of its inputs. Inversion divides the adjoint by the determinant and
 * checks the product before it changes the matrix.
 */
#include "platform/engine/VLMath/vlMatrix44f.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Vor::Math
{

using Core::kFailure;
using Core::kSuccess;
using Core::vlResult;

void vlMatrix44f::makeIdentity()
{
    // Clears the whole matrix first, since the next line writes only the diagonal.
    makeZero();
    _m[0][0] = _m[1][1] = _m[2][2] = _m[3][3] = 1.0f;
}

void vlMatrix44f::makeZero()
{
    std::memset(_m, 0, sizeof(_m));
}

void vlMatrix44f::set(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                      float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                      float m32, float m33)
{
    const float values[16] = {m00, m01, m02, m03, m10, m11, m12, m13,
                              m20, m21, m22, m23, m30, m31, m32, m33};
    copyMatrix(values);
}

void vlMatrix44f::copyMatrix(const float* values)
{
    // Expects sixteen floats in row order: the first four are row 0, and elements 12 to 14 are the
    // translation.
    std::memcpy(_m, values, sizeof(_m));
}

void vlMatrix44f::copyMatrix(const double* values)
{
    // Doubles have another size, so each element is converted by itself and rounded to float.
    for (int i = 0; i < 16; ++i)
        (&_m[0][0])[i] = static_cast<float>(values[i]);
}

vlVec4f vlMatrix44f::getRow(int row) const
{
    // The row must be 0 to 3, as it indexes the array directly; the same holds for the other row
    // and column methods.
    return {_m[row][0], _m[row][1], _m[row][2], _m[row][3]};
}

void vlMatrix44f::setRow(int row, const vlVec4f& value)
{
    for (int c = 0; c < 4; ++c)
        _m[row][c] = value[c];
}

vlVec4f vlMatrix44f::getColumn(int column) const
{
    // Takes one element from each row, because storage is by row.
    return {_m[0][column], _m[1][column], _m[2][column], _m[3][column]};
}

void vlMatrix44f::setColumn(int column, const vlVec4f& value)
{
    for (int r = 0; r < 4; ++r)
        _m[r][column] = value[r];
}

void vlMatrix44f::setTranslation(float x, float y, float z)
{
    // Only these three cells change, so a rotation or scale already in the matrix stays.
    _m[3][0] = x;
    _m[3][1] = y;
    _m[3][2] = z;
}

void vlMatrix44f::setScale(float x, float y, float z)
{
    // Replaces the diagonal where preScale and postScale multiply. The other elements stay, so the
    // result is a pure scale only if they were those of the identity.
    _m[0][0] = x;
    _m[1][1] = y;
    _m[2][2] = z;
}

void vlMatrix44f::postScale(float x, float y, float z)
{
    // Scaling after the matrix scales its columns.
    for (int r = 0; r < 4; ++r)
    {
        // The translation row is scaled too: (1, 2, 3, 1) scaled by 2 becomes (2, 4, 6, 1). The
        // fourth column stays, as the scale matrix has a 1 there.
        _m[r][0] *= x;
        _m[r][1] *= y;
        _m[r][2] *= z;
    }
}

void vlMatrix44f::preScale(float x, float y, float z)
{
    // Scaling before the matrix scales its first three rows.
    const float s[3] = {x, y, z};
    // This is S x M with S the diagonal (x, y, z, 1), so row 3, the translation, keeps its values.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            _m[r][c] *= s[r];
}

void vlMatrix44f::makeTranslation(float x, float y, float z)
{
    makeIdentity();
    setTranslation(x, y, z);
}

void vlMatrix44f::makeScale(float x, float y, float z)
{
    makeIdentity();
    setScale(x, y, z);
}

void vlMatrix44f::makeRotationRadians(float radians, const vlVec3f& axis)
{
    // Set before the axis is looked at, so a zero-length axis, which gives no direction to turn
    // about, leaves the identity. Other axes may have any length, since a normalized copy is used.
    makeIdentity();
    vlVec3f a = axis;
    if (a.normalize() == 0.0f)
        return;
    const float c = vlCosf(radians);
    const float s = vlSinf(radians);
    const float t = 1.0f - c;
    const float x = a[0], y = a[1], z = a[2];
    // Rows of the row-vector form: the transpose of the column-vector rotation, so the
    // floats match glRotate's element order.
    _m[0][0] = t * x * x + c;
    // For 90 degrees about z, c is 0 and s and t are 1: row 0 becomes (0, 1, 0) and row 1 (-1, 0,
    // 0), so the row vector (1, 0, 0) turns into (0, 1, 0).
    _m[0][1] = t * x * y + s * z;
    _m[0][2] = t * x * z - s * y;
    _m[1][0] = t * x * y - s * z;
    _m[1][1] = t * y * y + c;
    _m[1][2] = t * y * z + s * x;
    _m[2][0] = t * x * z + s * y;
    _m[2][1] = t * y * z - s * x;
    _m[2][2] = t * z * z + c;
}

void vlMatrix44f::makeRotation(float degrees, const vlVec3f& axis)
{
    makeRotationRadians(vlDegreesToRadiansf(degrees), axis);
}

// Turns the direction of `from` onto that of `to` about their cross product. Lengths do not
// matter, but a zero vector on either side leaves the identity.
void vlMatrix44f::makeRotation(const vlVec3f& from, const vlVec3f& to)
{
    makeIdentity();
    vlVec3f f = from;
    vlVec3f t = to;
    if (f.normalize() == 0.0f || t.normalize() == 0.0f)
        return;
    vlVec3f axis;
    axis.cross(f, t);
    // For unit vectors the length of the cross product is the sine of the angle between them, and
    // the dot product is its cosine.
    const float sine = axis.length();
    const float cosine = f.dot(t);
    // Parallel within float precision (about 1e-6 of a unit vector).
    if (sine < 1e-6f)
    {
        // Same direction: the identity set at the start is already the answer.
        if (cosine > 0.0f)
            return;
        // Opposite: a half turn about any normal of `from`.
        vlVec3f helper = vlAbsf(f[0]) < 0.9f ? vlVec3f(1, 0, 0) : vlVec3f(0, 1, 0);
        // The helper is the x axis unless `from` lies close to it, so the cross product cannot
        // come near zero. For (1, 0, 0) the helper is (0, 1, 0) and the axis (0, 0, 1).
        axis.cross(f, helper);
        makeRotationRadians(kPif, axis);
        return;
    }
    // Using sine and cosine together keeps the angle accurate near 0 and 180 degrees, where an arc
    // cosine alone loses digits.
    const float angle = std::atan2(sine, cosine);
    makeRotationRadians(angle, axis);
}

void vlMatrix44f::makeOrthographicProjection(float left, float right, float bottom, float top,
                                             float nearPlane, float farPlane)
{
    // Maps each pair of planes to -1 and 1, so the two of a pair must differ. With left 0 and
    // right 800, m00 is 0.0025 and m30 is -1, which takes x = 800 to 1. In depth, z = -nearPlane
    // goes to -1 and z = -farPlane to 1.
    makeIdentity();
    _m[0][0] = 2.0f / (right - left);
    _m[1][1] = 2.0f / (top - bottom);
    _m[2][2] = -2.0f / (farPlane - nearPlane);
    _m[3][0] = -(right + left) / (right - left);
    _m[3][1] = -(top + bottom) / (top - bottom);
    _m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
}

vlResult vlMatrix44f::getFrustumParameters(float& left, float& right, float& bottom, float& top,
                                           float& nearPlane, float& farPlane) const
{
    // The outputs are written only on success. m00 and m11 are divisors in both cases below, m22
    // in the orthographic one.
    if (_m[0][0] == 0.0f || _m[1][1] == 0.0f || _m[2][2] == 0.0f)
        return kFailure;
    if (_m[2][3] == -1.0f && _m[3][3] == 0.0f)
    {
        // Perspective: m22 = -(f+n)/(f-n), m32 = -2fn/(f-n), m20 = (r+l)/(r-l), ...
        if (_m[2][2] == 1.0f || _m[2][2] == -1.0f)
            return kFailure;
        // Near 1 and far 3 give m22 = -2 and m32 = -3, so n = -3 / -3 = 1 and f = -3 / -1 = 3. The
        // test above keeps both divisors from being zero; m22 = -1 would be a far plane at
        // infinity.
        const float n = _m[3][2] / (_m[2][2] - 1.0f);
        const float f = _m[3][2] / (_m[2][2] + 1.0f);
        // m20 - 1 is 2l/(r-l) and m00 is 2n/(r-l), so their quotient times n is l; the other three
        // sides follow the same way.
        left = n * (_m[2][0] - 1.0f) / _m[0][0];
        right = n * (_m[2][0] + 1.0f) / _m[0][0];
        bottom = n * (_m[2][1] - 1.0f) / _m[1][1];
        top = n * (_m[2][1] + 1.0f) / _m[1][1];
        nearPlane = n;
        farPlane = f;
        return kSuccess;
    }
    // A last column of (0, 0, 0, 1) leaves w at 1, so there is no perspective divide.
    if (_m[0][3] == 0.0f && _m[1][3] == 0.0f && _m[2][3] == 0.0f && _m[3][3] == 1.0f)
    {
        // Orthographic: m00 = 2/(r-l), m30 = -(r+l)/(r-l), ...
        left = (-1.0f - _m[3][0]) / _m[0][0];
        right = (1.0f - _m[3][0]) / _m[0][0];
        bottom = (-1.0f - _m[3][1]) / _m[1][1];
        top = (1.0f - _m[3][1]) / _m[1][1];
        // Near 1 and far 3 give m22 = -1 and m32 = -2, so these lines yield (1 - 2) / -1 = 1 and
        // (-2 - 1) / -1 = 3.
        nearPlane = (1.0f + _m[3][2]) / _m[2][2];
        farPlane = (_m[3][2] - 1.0f) / _m[2][2];
        return kSuccess;
    }
    return kFailure;
}

void vlMatrix44f::matrixMultiply(const vlMatrix44f& a, const vlMatrix44f& b, vlMatrix44f& result)
{
    // The product is built in a local array so that result may be a or b, which preMultiply and
    // postMultiply rely on.
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a._m[i][0] * b._m[0][j] + a._m[i][1] * b._m[1][j] + a._m[i][2] * b._m[2][j] +
                      a._m[i][3] * b._m[3][j];
    std::memcpy(result._m, r, sizeof(r));
}

void vlMatrix44f::multiply(const vlMatrix44f& a, const vlMatrix44f& b)
{
    matrixMultiply(a, b, *this);
}

void vlMatrix44f::preMultiply(const vlMatrix44f& m)
{
    // With row vectors, m now acts before the transform this matrix held.
    matrixMultiply(m, *this, *this);
}

void vlMatrix44f::postMultiply(const vlMatrix44f& m)
{
    // Here m acts after the transform this matrix held.
    matrixMultiply(*this, m, *this);
}

void vlMatrix44f::adjoint(const vlMatrix44f& source)
{
    // Cofactors by 2 by 2 sub-determinants of the lower and upper row pairs.
    const float* m = &source._m[0][0];
    // Each element is a signed 3 by 3 determinant written out as six products. The flat index is
    // row * 4 + column, and the cofactors are stored already transposed: inv[4], at row 1 and
    // column 0, leaves out row 0 and column 1 of the source. The source times this matrix is
    // therefore its determinant times the identity.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Stored only after the last read, so the source may be this matrix.
    copyMatrix(inv);
}

float vlMatrix44f::determinant() const
{
    // The full adjoint is computed although four of its elements are used; invert() works out the
    // determinant itself and needs no call here first.
    vlMatrix44f adj;
    adj.adjoint(*this);
    // Expansion along the first row: sum of m0j times the cofactor, which the adjoint holds
    // transposed in its first column.
    return _m[0][0] * adj._m[0][0] + _m[0][1] * adj._m[1][0] + _m[0][2] * adj._m[2][0] +
           _m[0][3] * adj._m[3][0];
}

// Writes to this matrix only after every check has passed, so a failure leaves it as it was, and m
// may be this matrix.
vlResult vlMatrix44f::invert(const vlMatrix44f& m)
{
    vlMatrix44f adj;
    adj.adjoint(m);
    const float det = m._m[0][0] * adj._m[0][0] + m._m[0][1] * adj._m[1][0] +
                      m._m[0][2] * adj._m[2][0] + m._m[0][3] * adj._m[3][0];
    // Besides zero, this refuses a determinant that overflowed to infinity or became NaN.
    if (det == 0.0f || !std::isfinite(det))
        return kFailure;
    // For the diagonal (2, 3, 4, 1) the determinant is 24 and the first adjoint element 12, so the
    // first inverse element is 0.5.
    const float reciprocal = 1.0f / det;
    vlMatrix44f inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse._m[i][j] = adj._m[i][j] * reciprocal;
    // A nearly singular matrix leaves a determinant of rounding noise rather than zero; its
    // "inverse" then fails to invert. Accept the result only when m x inverse is the
    // identity within 1e-3 (float rounding of well-conditioned matrices stays far below).
    vlMatrix44f check;
    matrixMultiply(m, inverse, check);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            const float residual = vlAbsf(check._m[i][j] - (i == j ? 1.0f : 0.0f));
            // Negated so that a NaN residual, for which the comparison is false, is refused as
            // well.
            if (!(residual <= 1e-3f))
                return kFailure;
        }
    *this = inverse;
    return kSuccess;
}

vlResult vlMatrix44f::invert()
{
    return invert(*this);
}

void vlMatrix44f::transpose()
{
    // j starts past the diagonal so that each pair is swapped once; a second swap would undo the
    // first.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
        {
            const float t = _m[i][j];
            _m[i][j] = _m[j][i];
            _m[j][i] = t;
        }
}

void vlMatrix44f::transpose(const vlMatrix44f& m)
{
    if (&m != this)
        *this = m;
    transpose();
}

void vlMatrix44f::getRotation(vlMatrix44f& rotation) const
{
    // The output is reset before the rows are read, so it must not be this matrix.
    rotation.makeIdentity();
    for (int r = 0; r < 3; ++r)
    {
        vlVec3f row(_m[r][0], _m[r][1], _m[r][2]);
        // Unit length removes the scale of a scale followed by a rotation, whose rows are the
        // rotation's rows times a factor. Shear stays, and a negative factor leaves its row
        // flipped.
        row.normalize();
        for (int c = 0; c < 3; ++c)
            rotation._m[r][c] = row[c];
    }
}

void vlMatrix44f::transformPoints(const vlVec3f* in, vlVec3f* out, unsigned count) const
{
    // Both arrays need count elements; a count of 0 touches neither.
    for (unsigned i = 0; i < count; ++i)
        out[i].transformPoint(in[i], *this);
}

bool vlMatrix44f::almostEqual(const vlMatrix44f& o, float tolerance) const
{
    // The tolerance applies to each element by itself, not to the sum of the differences.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!vlAlmostEqualf(_m[i][j], o._m[i][j], tolerance))
                return false;
    return true;
}

bool vlMatrix44f::operator==(const vlMatrix44f& o) const
{
    // Compares as floats, not bytes: 0 equals -0, and a matrix that holds a NaN is not equal even
    // to itself.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (_m[i][j] != o._m[i][j])
                return false;
    return true;
}

} // namespace Vor::Math
