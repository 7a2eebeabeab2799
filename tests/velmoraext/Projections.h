#pragma once

// Projection and camera matrices of the tests in the engine's row-vector convention (the 16
// floats in OpenGL's element order, so they equal what glFrustum and glOrtho build).

#include "platform/engine/VLMath/vlMatrix44f.h"

#include <cmath>

namespace velmoraext_test
{

inline Vor::Math::vlMatrix44f frustum(float l, float r, float b, float t, float n, float f)
{
    Vor::Math::vlMatrix44f m;
    m.set(2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
          -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0);
    return m;
}

inline Vor::Math::vlMatrix44f ortho(float l, float r, float b, float t, float n, float f)
{
    Vor::Math::vlMatrix44f m;
    m.makeOrthographicProjection(l, r, b, t, n, f);
    return m;
}

// The view of a camera at `distance` from the origin on the +z axis turned by `yaw` radians
// about the y axis (an orbit around the origin): world to eye.
inline Vor::Math::vlMatrix44f orbitView(float yaw, float distance)
{
    Vor::Math::vlMatrix44f turn;
    turn.makeRotationRadians(-yaw, 0, 1, 0);
    Vor::Math::vlMatrix44f back;
    back.makeTranslation(0, 0, -distance);
    return turn * back;
}

} // namespace velmoraext_test
