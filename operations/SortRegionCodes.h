#pragma once

// Where a point lies relative to an axis-aligned box, two bits per axis (bits 0-1 x, 2-3 y,
// 4-5 z): 0 strictly inside the interval, 1 below it, 2 above it. A point on a face, or
// within the tolerance of it, counts as outside. On a flat axis a point in its plane takes
// that axis's value from the defaults code.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>

namespace orlend::model
{

int32_t AxisRegion(double lo, double hi, double value, int32_t defaultValue);
int32_t RegionCode(const geometry::CBoundingBox3d& box, const geometry::CPoint3d& point,
                   int32_t defaults = 0);
// Swaps below and above on every axis.
int32_t MirrorRegion(int32_t code);
// Whether a point with region code point lies on the side of the box the eye (code eye)
// sees it from.
bool IsOnEyeSide(int32_t eye, int32_t point);

} // namespace orlend::model
