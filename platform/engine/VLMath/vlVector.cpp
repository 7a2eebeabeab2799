/*
 * Holds the vector code that needs the complete matrix type, together with colour packing and the
 * pixel-size calculation. Transforms multiply a row vector by the matrix, so each result component
 * is a dot product with one matrix column. The four-component point and vector versions only fix w
 * and hand over to transform.
 */
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Math
{

const vlVec4f vlVec4f::TVector(1.0f, 1.0f, 1.0f, 1.0f);

void vlVec3f::transformPoint(const vlVec3f& p, const vlMatrix44f& m)
{
    // With an identity upper part and row 3 starting (10, 0, 0), the point (1, 2, 3) becomes (11,
    // 2, 3). Column 3 is not read, so no perspective divide takes place.
    const float x = p[0], y = p[1], z = p[2];
    set(x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0),
        x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1),
        x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2));
}

void vlVec3f::transformVector(const vlVec3f& v, const vlMatrix44f& m)
{
    // Row 3 is left out, so translation has no effect. Any scale in the matrix changes the length,
    // and the result is not normalised again.
    const float x = v[0], y = v[1], z = v[2];
    set(x * m(0, 0) + y * m(1, 0) + z * m(2, 0), x * m(0, 1) + y * m(1, 1) + z * m(2, 1),
        x * m(0, 2) + y * m(1, 2) + z * m(2, 2));
}

void vlVec4f::transform(const vlVec4f& v, const vlMatrix44f& m)
{
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    // Results collect here because v may be this vector.
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = x * m(0, c) + y * m(1, c) + z * m(2, c) + w * m(3, c);
    set(r[0], r[1], r[2], r[3]);
}

void vlVec4f::transformPoint(const vlVec4f& p, const vlMatrix44f& m)
{
    transform(vlVec4f(p[0], p[1], p[2], 1.0f), m);
}

void vlVec4f::transformVector(const vlVec4f& v, const vlMatrix44f& m)
{
    transform(vlVec4f(v[0], v[1], v[2], 0.0f), m);
}

namespace
{

uint32_t toByte(float c)
{
    // NaN counts as 0.
    if (!(c > 0.0f))
        return 0;
    // Returning early also keeps infinity and huge values away from the integer cast, where they
    // would be out of range.
    if (c >= 1.0f)
        return 255;
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

} // namespace

uint32_t vlVec4f::packColor(VL_MATH_COLORSPACE_FORMAT format) const
{
    const uint32_t r = toByte(_v[0]), g = toByte(_v[1]), b = toByte(_v[2]), a = toByte(_v[3]);
    // Opaque red packs to 0xFFFF0000 here and to 0xFF0000FF below, which serves any other format
    // value.
    if (format == VL_MATH_COLORSPACE_FORMAT_ARGB8888)
        return b | (g << 8) | (r << 16) | (a << 24);
    return r | (g << 8) | (b << 16) | (a << 24);
}

void vlVec4f::unpackColor(VL_MATH_COLORSPACE_FORMAT format, uint32_t packed)
{
    const float scale = 1.0f / 255.0f;
    // The low and high bytes are red or blue depending on the format; green and alpha keep their
    // places in both.
    const float low = static_cast<float>(packed & 0xFF) * scale;
    const float g = static_cast<float>((packed >> 8) & 0xFF) * scale;
    const float high = static_cast<float>((packed >> 16) & 0xFF) * scale;
    const float a = static_cast<float>((packed >> 24) & 0xFF) * scale;
    if (format == VL_MATH_COLORSPACE_FORMAT_ARGB8888)
        set(high, g, low, a);
    else
        set(low, g, high, a);
}

float vlVec4f::computeModelSpaceDiameter(const vlVec3f& point, float pixels) const
{
    // With (0, 0, -0.01, 0), a point at z = -50 and 10 pixels, this gives 10 * 0.5 = 5.
    return pixels * vlAbsf(_v[0] * point[0] + _v[1] * point[1] + _v[2] * point[2] + _v[3]);
}

} // namespace Vor::Math
