#pragma once

// Window, tray and control places read back from the settings file. Those values are outside
// input and may hold any int; every coordinate and size is brought into the range of the
// window system's 16-bit coordinates before any sum or difference is taken, so that no
// arithmetic on them overflows.

#include "platform/win32/Gdi.h"

#include <algorithm>
#include <cstdint>

// X11 window coordinates and sizes are 16-bit.
inline constexpr int32_t kMaxStoredCoordinate = 32767;

constexpr int32_t ClampStoredCoordinate(int32_t value)
{
    return std::clamp(value, -kMaxStoredCoordinate, kMaxStoredCoordinate);
}

constexpr gdi::POINT ClampStoredPoint(const gdi::POINT& point)
{
    return {ClampStoredCoordinate(point.x), ClampStoredCoordinate(point.y)};
}

constexpr gdi::RECT ClampStoredRect(const gdi::RECT& rect)
{
    return {ClampStoredCoordinate(rect.left), ClampStoredCoordinate(rect.top),
            ClampStoredCoordinate(rect.right), ClampStoredCoordinate(rect.bottom)};
}
