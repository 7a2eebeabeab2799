/*
 * Inline arithmetic on three floats, plus two matrix transforms whose bodies are compiled
 * separately because they need the full matrix type. The named operations overwrite the object and
 * the operators build on them or return new vectors. Lengths and distances reduce to dot, and
 * cross is right-handed: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
 */
#pragma once

// vlVec3f: three floats, a point or a direction. transformPoint and transformVector apply a
// row-vector matrix (p' = p M): a point takes the translation (row 3), a vector does not.

#include "platform/engine/VLMath/vlScalar.h"

namespace Vor::Math
{

// A declaration is enough for the reference parameters below. Including the matrix header here
// would be circular, since it reaches this header through vlVec4f.h and returns vlVec3f by value.
class vlMatrix44f;

class VL_MATH_API vlVec3f
{
public:
    vlVec3f() = default;
    vlVec3f(float x, float y, float z) : _v{x, y, z} {}
    explicit vlVec3f(const float* values) : _v{values[0], values[1], values[2]} {}

    float& operator[](int i) { return _v[i]; }
    float operator[](int i) const { return _v[i]; }
    float* getValue() { return _v; }
    const float* getValue() const { return _v; }

    void set(float x, float y, float z)
    {
        _v[0] = x;
        _v[1] = y;
        _v[2] = z;
    }
    float dot(const vlVec3f& o) const { return _v[0] * o[0] + _v[1] * o[1] + _v[2] * o[2]; }
    // this = a x b
    void cross(const vlVec3f& a, const vlVec3f& b)
    {
        set(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    }
    float length2() const { return dot(*this); }
    float length() const { return vlSqrtf(length2()); }
    float distance2(const vlVec3f& o) const { return (*this - o).length2(); }
    float distance(const vlVec3f& o) const { return vlSqrtf(distance2(o)); }
    // Makes the vector unit length and returns the old length (a zero vector stays zero).
    float normalize()
    {
        // (2, 3, 6) has length 7, so each component is multiplied by 1/7 and 7 is returned. A
        // return of 0 tells the caller that there was no direction to normalise.
        const float l = length();
        if (l > 0.0f)
            scale(1.0f / l);
        return l;
    }
    void negate() { set(-_v[0], -_v[1], -_v[2]); }
    void negate(const vlVec3f& v) { set(-v[0], -v[1], -v[2]); }
    void scale(float s) { set(_v[0] * s, _v[1] * s, _v[2] * s); }
    void scale(float s, const vlVec3f& v) { set(s * v[0], s * v[1], s * v[2]); }
    void add(const vlVec3f& v) { set(_v[0] + v[0], _v[1] + v[1], _v[2] + v[2]); }
    void add(const vlVec3f& a, const vlVec3f& b) { set(a[0] + b[0], a[1] + b[1], a[2] + b[2]); }
    void subtract(const vlVec3f& v) { set(_v[0] - v[0], _v[1] - v[1], _v[2] - v[2]); }
    void subtract(const vlVec3f& a, const vlVec3f& b)
    {
        set(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
    // The step of a weighted sum: blendVectors calls it once for each usable matrix influence. The
    // scaled copy is not stored, so v stays unchanged unless it is this vector.
    void addScaled(float s, const vlVec3f& v)
    {
        set(_v[0] + s * v[0], _v[1] + s * v[1], _v[2] + s * v[2]);
    }
    // Component by component, as for a scale per axis; the result is neither a dot nor a cross
    // product.
    void multiply(const vlVec3f& v) { set(_v[0] * v[0], _v[1] * v[1], _v[2] * v[2]); }
    // Folding a set of points through this gives the lower corner of their bounding box. Start
    // from one of the points: starting from the default zero vector would keep each component at 0
    // or below.
    void makeMin(const vlVec3f& v)
    {
        for (int i = 0; i < 3; ++i)
            _v[i] = v[i] < _v[i] ? v[i] : _v[i];
    }
    void makeMax(const vlVec3f& v)
    {
        // A NaN in v fails the comparison, so the current component is kept.
        for (int i = 0; i < 3; ++i)
            _v[i] = v[i] > _v[i] ? v[i] : _v[i];
    }
    // this = a + t (b - a)
    void lerp(float t, const vlVec3f& a, const vlVec3f& b)
    {
        set(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]));
    }
    // this = p M with p = (x, y, z, 1), the fourth component dropped.
    void transformPoint(const vlVec3f& p, const vlMatrix44f& m);
    // this = v M with v = (x, y, z, 0).
    void transformVector(const vlVec3f& v, const vlMatrix44f& m);
    // Each axis is tested on its own and the limit itself counts as equal, so the accepted region
    // is a cube around this vector rather than a sphere.
    bool almostEqual(const vlVec3f& o, float tolerance) const
    {
        return vlAlmostEqualf(_v[0], o[0], tolerance) && vlAlmostEqualf(_v[1], o[1], tolerance) &&
               vlAlmostEqualf(_v[2], o[2], tolerance);
    }

    vlVec3f operator+(const vlVec3f& o) const { return {_v[0] + o[0], _v[1] + o[1], _v[2] + o[2]}; }
    vlVec3f operator-(const vlVec3f& o) const { return {_v[0] - o[0], _v[1] - o[1], _v[2] - o[2]}; }
    vlVec3f operator-() const { return {-_v[0], -_v[1], -_v[2]}; }
    vlVec3f operator*(float s) const { return {_v[0] * s, _v[1] * s, _v[2] * s}; }
    vlVec3f& operator+=(const vlVec3f& o)
    {
        add(o);
        return *this;
    }
    vlVec3f& operator-=(const vlVec3f& o)
    {
        subtract(o);
        return *this;
    }
    vlVec3f& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    bool operator==(const vlVec3f& o) const
    {
        return _v[0] == o[0] && _v[1] == o[1] && _v[2] == o[2];
    }
    bool operator!=(const vlVec3f& o) const { return !(*this == o); }

private:
    // Zero by default, which sums rely on when they start from a fresh vector.
    float _v[3] = {0.0f, 0.0f, 0.0f};
};

// Lets the scalar stand on the left, with the same result as v * s.
inline vlVec3f operator*(float s, const vlVec3f& v)
{
    return v * s;
}

} // namespace Vor::Math
