#pragma once

// vlVec4f: four floats: a homogeneous point, a plane, or a colour (red, green, blue, alpha
// in [0, 1]).

#include "platform/engine/VLMath/vlVec3f.h"

#include <cstdint>

namespace Vor::Math
{

// Packed 32-bit colour layouts.
enum VL_MATH_COLORSPACE_FORMAT
{
    // Blue in bits 0 to 7, green 8 to 15, red 16 to 23, alpha 24 to 31.
    VL_MATH_COLORSPACE_FORMAT_ARGB8888 = 0,
    // Red in bits 0 to 7, green 8 to 15, blue 16 to 23, alpha 24 to 31 (the byte order
    // glColor4ub takes).
    VL_MATH_COLORSPACE_FORMAT_ABGR8888 = 1
};

class VL_MATH_API vlVec4f
{
public:
    // A constant colour of the library: opaque white.
    static const vlVec4f TVector;

    vlVec4f() = default;
    vlVec4f(float x, float y, float z, float w) : _v{x, y, z, w} {}
    explicit vlVec4f(const float* values) : _v{values[0], values[1], values[2], values[3]} {}
    vlVec4f(const vlVec3f& v, float w) : _v{v[0], v[1], v[2], w} {}

    float& operator[](int i) { return _v[i]; }
    float operator[](int i) const { return _v[i]; }
    float* getValue() { return _v; }
    const float* getValue() const { return _v; }
    vlVec3f getVec3() const { return {_v[0], _v[1], _v[2]}; }

    void set(float x, float y, float z, float w)
    {
        _v[0] = x;
        _v[1] = y;
        _v[2] = z;
        _v[3] = w;
    }
    float dot(const vlVec4f& o) const
    {
        return _v[0] * o[0] + _v[1] * o[1] + _v[2] * o[2] + _v[3] * o[3];
    }
    float length2() const { return dot(*this); }
    float length() const { return vlSqrtf(length2()); }
    float distance2(const vlVec4f& o) const { return (*this - o).length2(); }
    float distance(const vlVec4f& o) const { return vlSqrtf(distance2(o)); }
    float normalize()
    {
        const float l = length();
        if (l > 0.0f)
            scale(1.0f / l);
        return l;
    }
    void negate() { set(-_v[0], -_v[1], -_v[2], -_v[3]); }
    void negate(const vlVec4f& v) { set(-v[0], -v[1], -v[2], -v[3]); }
    void scale(float s) { set(_v[0] * s, _v[1] * s, _v[2] * s, _v[3] * s); }
    void scale(float s, const vlVec4f& v) { set(s * v[0], s * v[1], s * v[2], s * v[3]); }
    void add(const vlVec4f& v) { *this = *this + v; }
    void add(const vlVec4f& a, const vlVec4f& b) { *this = a + b; }
    void subtract(const vlVec4f& v) { *this = *this - v; }
    void subtract(const vlVec4f& a, const vlVec4f& b) { *this = a - b; }
    void addScaled(float s, const vlVec4f& v)
    {
        set(_v[0] + s * v[0], _v[1] + s * v[1], _v[2] + s * v[2], _v[3] + s * v[3]);
    }
    void multiply(const vlVec4f& v) { set(_v[0] * v[0], _v[1] * v[1], _v[2] * v[2], _v[3] * v[3]); }
    void makeMin(const vlVec4f& v)
    {
        for (int i = 0; i < 4; ++i)
            _v[i] = v[i] < _v[i] ? v[i] : _v[i];
    }
    void makeMax(const vlVec4f& v)
    {
        for (int i = 0; i < 4; ++i)
            _v[i] = v[i] > _v[i] ? v[i] : _v[i];
    }
    void lerp(float t, const vlVec4f& a, const vlVec4f& b)
    {
        set(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]),
            a[3] + t * (b[3] - a[3]));
    }
    // this = v M, all four components.
    void transform(const vlVec4f& v, const vlMatrix44f& m);
    // this = (x, y, z, 1) M.
    void transformPoint(const vlVec4f& p, const vlMatrix44f& m);
    // this = (x, y, z, 0) M.
    void transformVector(const vlVec4f& v, const vlMatrix44f& m);

    // The packed colour: each component clamped to [0, 1] and rounded onto 0 to 255.
    uint32_t packColor(VL_MATH_COLORSPACE_FORMAT format) const;
    void unpackColor(VL_MATH_COLORSPACE_FORMAT format, uint32_t packed);

    // This vector as a pixel-to-model scale (a, b, c, d): the model-space length that
    // `pixels` screen pixels cover at a point p is pixels * |a px + b py + c pz + d| (the
    // size grows linearly with eye depth under a perspective projection; a, b, c are 0
    // under an orthographic one).
    float computeModelSpaceDiameter(const vlVec3f& point, float pixels) const;

    bool almostEqual(const vlVec4f& o, float tolerance) const
    {
        for (int i = 0; i < 4; ++i)
            if (!vlAlmostEqualf(_v[i], o[i], tolerance))
                return false;
        return true;
    }

    vlVec4f operator+(const vlVec4f& o) const
    {
        return {_v[0] + o[0], _v[1] + o[1], _v[2] + o[2], _v[3] + o[3]};
    }
    vlVec4f operator-(const vlVec4f& o) const
    {
        return {_v[0] - o[0], _v[1] - o[1], _v[2] - o[2], _v[3] - o[3]};
    }
    vlVec4f operator-() const { return {-_v[0], -_v[1], -_v[2], -_v[3]}; }
    vlVec4f operator*(float s) const { return {_v[0] * s, _v[1] * s, _v[2] * s, _v[3] * s}; }
    vlVec4f& operator+=(const vlVec4f& o)
    {
        add(o);
        return *this;
    }
    vlVec4f& operator-=(const vlVec4f& o)
    {
        subtract(o);
        return *this;
    }
    vlVec4f& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    bool operator==(const vlVec4f& o) const
    {
        return _v[0] == o[0] && _v[1] == o[1] && _v[2] == o[2] && _v[3] == o[3];
    }
    bool operator!=(const vlVec4f& o) const { return !(*this == o); }

private:
    float _v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

inline vlVec4f operator*(float s, const vlVec4f& v)
{
    return v * s;
}

// Bytes of a packed colour or of a vertex component.
struct vlVec4uc
{
    uint8_t v[4] = {0, 0, 0, 0};
    uint8_t& operator[](int i) { return v[i]; }
    uint8_t operator[](int i) const { return v[i]; }
    bool operator==(const vlVec4uc& o) const
    {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
    }
};

struct vlVec3uc
{
    uint8_t v[3] = {0, 0, 0};
    uint8_t& operator[](int i) { return v[i]; }
    uint8_t operator[](int i) const { return v[i]; }
    bool operator==(const vlVec3uc& o) const
    {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
};

} // namespace Vor::Math
