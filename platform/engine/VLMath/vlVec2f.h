/*
 * Inline arithmetic on a pair of floats. Named operations such as add, scale and lerp overwrite
 * the object, while the plain operators return a new vector and the compound assignments forward
 * to the named ones. Lengths and distances all reduce to dot, so the squared forms avoid the
 * square root and suit comparisons against a squared limit.
 */
#pragma once

// vlVec2f: two floats.

#include "platform/engine/VLMath/vlScalar.h"

namespace Vor::Math
{

class VL_MATH_API vlVec2f
{
public:
    vlVec2f() = default;
    vlVec2f(float x, float y) : _v{x, y} {}
    // Reads two consecutive floats and copies them; the pointer is not kept.
    explicit vlVec2f(const float* values) : _v{values[0], values[1]} {}

    // The index is not range checked: i must be 0 or 1.
    float& operator[](int i) { return _v[i]; }
    float operator[](int i) const { return _v[i]; }
    float* getValue() { return _v; }
    const float* getValue() const { return _v; }

    void set(float x, float y)
    {
        _v[0] = x;
        _v[1] = y;
    }
    float dot(const vlVec2f& o) const { return _v[0] * o._v[0] + _v[1] * o._v[1]; }
    float length2() const { return dot(*this); }
    float length() const { return vlSqrtf(length2()); }
    float distance2(const vlVec2f& o) const { return (*this - o).length2(); }
    float distance(const vlVec2f& o) const { return vlSqrtf(distance2(o)); }
    // Makes the vector unit length and returns the old length (a zero vector stays zero).
    float normalize()
    {
        // (3, 4) has length 5, becomes about (0.6, 0.8), and 5 is returned. The test below avoids
        // dividing by zero.
        const float l = length();
        if (l > 0.0f)
            scale(1.0f / l);
        return l;
    }
    void negate()
    {
        _v[0] = -_v[0];
        _v[1] = -_v[1];
    }
    void negate(const vlVec2f& v) { set(-v[0], -v[1]); }
    void scale(float s)
    {
        _v[0] *= s;
        _v[1] *= s;
    }
    void scale(float s, const vlVec2f& v) { set(s * v[0], s * v[1]); }
    void add(const vlVec2f& v) { set(_v[0] + v[0], _v[1] + v[1]); }
    // Both sums are evaluated before set stores either, so a or b may be this vector.
    void add(const vlVec2f& a, const vlVec2f& b) { set(a[0] + b[0], a[1] + b[1]); }
    void subtract(const vlVec2f& v) { set(_v[0] - v[0], _v[1] - v[1]); }
    void subtract(const vlVec2f& a, const vlVec2f& b) { set(a[0] - b[0], a[1] - b[1]); }
    void addScaled(float s, const vlVec2f& v) { set(_v[0] + s * v[0], _v[1] + s * v[1]); }
    void multiply(const vlVec2f& v) { set(_v[0] * v[0], _v[1] * v[1]); }
    void makeMin(const vlVec2f& v)
    {
        set(_v[0] < v[0] ? _v[0] : v[0], _v[1] < v[1] ? _v[1] : v[1]);
    }
    void makeMax(const vlVec2f& v)
    {
        set(_v[0] > v[0] ? _v[0] : v[0], _v[1] > v[1] ? _v[1] : v[1]);
    }
    // this = a + t (b - a)
    void lerp(float t, const vlVec2f& a, const vlVec2f& b)
    {
        set(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]));
    }
    // The tolerance applies to each axis, not to the distance: (0, 0) and (1, 1) match with
    // tolerance 1 although they lie about 1.41 apart.
    bool almostEqual(const vlVec2f& o, float tolerance) const
    {
        return vlAlmostEqualf(_v[0], o[0], tolerance) && vlAlmostEqualf(_v[1], o[1], tolerance);
    }

    vlVec2f operator+(const vlVec2f& o) const { return {_v[0] + o[0], _v[1] + o[1]}; }
    vlVec2f operator-(const vlVec2f& o) const { return {_v[0] - o[0], _v[1] - o[1]}; }
    vlVec2f operator-() const { return {-_v[0], -_v[1]}; }
    vlVec2f operator*(float s) const { return {_v[0] * s, _v[1] * s}; }
    vlVec2f& operator+=(const vlVec2f& o)
    {
        add(o);
        return *this;
    }
    vlVec2f& operator-=(const vlVec2f& o)
    {
        subtract(o);
        return *this;
    }
    vlVec2f& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    // Exact comparison: 0 equals -0, and a vector holding NaN is unequal even to itself.
    bool operator==(const vlVec2f& o) const { return _v[0] == o[0] && _v[1] == o[1]; }
    bool operator!=(const vlVec2f& o) const { return !(*this == o); }

private:
    // These initialisers are what make the defaulted constructor yield a zero vector.
    float _v[2] = {0.0f, 0.0f};
};

inline vlVec2f operator*(float s, const vlVec2f& v)
{
    return v * s;
}

} // namespace Vor::Math
