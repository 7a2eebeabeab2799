#pragma once

// vlMatrix44f: a 4 by 4 float matrix of the row-vector convention. A point is transformed as
// the row vector times the matrix (p' = p M); row 3 holds the translation; applying A first
// and B second is the product A x B. The 16 floats lie row by row, which is exactly the
// element order OpenGL takes for its column-vector matrices, so the matrix goes to
// glLoadMatrixf unchanged. A new matrix is the identity.

#include "platform/engine/VLCore/vlCoreTypes.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Math
{

class VL_MATH_API vlMatrix44f
{
public:
    vlMatrix44f() { makeIdentity(); }
    explicit vlMatrix44f(const float* values) { copyMatrix(values); }

    float& operator()(int row, int column) { return _m[row][column]; }
    float operator()(int row, int column) const { return _m[row][column]; }
    float* operator[](int row) { return _m[row]; }
    const float* operator[](int row) const { return _m[row]; }
    // The 16 floats, row by row (OpenGL's element order).
    float* getValue() { return &_m[0][0]; }
    const float* getValue() const { return &_m[0][0]; }

    void makeIdentity();
    void makeZero();
    // Sets the 16 floats in OpenGL element order.
    void set(const float* values) { copyMatrix(values); }
    void set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32,
             float m33);
    void copyMatrix(const float* values);
    // From 16 doubles in the same order, each converted to float.
    void copyMatrix(const double* values);

    vlVec4f getRow(int row) const;
    void getRow(int row, vlVec4f& value) const { value = getRow(row); }
    void setRow(int row, const vlVec4f& value);
    vlVec4f getColumn(int column) const;
    void setColumn(int column, const vlVec4f& value);

    // Translation (row 3) and the diagonal scale.
    void setTranslation(float x, float y, float z);
    void setTranslation(const vlVec3f& t) { setTranslation(t[0], t[1], t[2]); }
    vlVec3f getTranslation() const { return {_m[3][0], _m[3][1], _m[3][2]}; }
    void setScale(float x, float y, float z);
    // this = this x scale(x, y, z): scales after this matrix.
    void postScale(float x, float y, float z);
    // this = scale(x, y, z) x this: scales before this matrix.
    void preScale(float x, float y, float z);

    void makeTranslation(float x, float y, float z);
    void makeTranslation(const vlVec3f& t) { makeTranslation(t[0], t[1], t[2]); }
    void makeScale(float x, float y, float z);
    // Rotation by an angle about an axis (normalised here), turning counter-clockwise when
    // the axis points at the viewer: the matrix glRotatef(degrees, x, y, z) builds.
    void makeRotationRadians(float radians, const vlVec3f& axis);
    void makeRotationRadians(float radians, float x, float y, float z)
    {
        makeRotationRadians(radians, vlVec3f(x, y, z));
    }
    void makeRotation(float degrees, const vlVec3f& axis);
    void makeRotation(float degrees, float x, float y, float z)
    {
        makeRotation(degrees, vlVec3f(x, y, z));
    }
    // The rotation turning direction `from` onto direction `to` about their common normal;
    // identity when they point the same way, a half turn about a normal of `from` when they
    // are opposite, identity when either is zero.
    void makeRotation(const vlVec3f& from, const vlVec3f& to);
    // The projection glOrtho(left, right, bottom, top, near, far) builds.
    void makeOrthographicProjection(float left, float right, float bottom, float top,
                                    float nearPlane, float farPlane);
    // Reads the planes of a perspective projection (as glFrustum builds it) or of an
    // orthographic one (as glOrtho builds it); kFailure when the matrix is neither.
    Core::vlResult getFrustumParameters(float& left, float& right, float& bottom, float& top,
                                        float& nearPlane, float& farPlane) const;

    // this = a x b (apply a, then b); a and b may be this matrix.
    void multiply(const vlMatrix44f& a, const vlMatrix44f& b);
    // this = m x this (m applies first).
    void preMultiply(const vlMatrix44f& m);
    // this = this x m (m applies after).
    void postMultiply(const vlMatrix44f& m);
    static void matrixMultiply(const vlMatrix44f& a, const vlMatrix44f& b, vlMatrix44f& result);

    // Inverts in place; a singular matrix gives kFailure and stays as it was.
    Core::vlResult invert();
    // this = inverse of m; kFailure (and this unchanged) when m is singular.
    Core::vlResult invert(const vlMatrix44f& m);
    void transpose();
    void transpose(const vlMatrix44f& m);
    // The classical adjoint (the transposed cofactor matrix).
    void adjoint(const vlMatrix44f& m);
    float determinant() const;
    // The rotation part: the upper 3 by 3 with each row normalised, no translation.
    void getRotation(vlMatrix44f& rotation) const;

    // Transforms `count` points (w = 1, fourth component dropped).
    void transformPoints(const vlVec3f* in, vlVec3f* out, unsigned count) const;

    bool almostEqual(const vlMatrix44f& o, float tolerance) const;
    bool operator==(const vlMatrix44f& o) const;
    bool operator!=(const vlMatrix44f& o) const { return !(*this == o); }
    vlMatrix44f operator*(const vlMatrix44f& o) const
    {
        vlMatrix44f r;
        matrixMultiply(*this, o, r);
        return r;
    }

private:
    float _m[4][4];
};

} // namespace Vor::Math
