#pragma once

#include "geometry/CPoint3d.h"

namespace orlend::geometry
{

// Receives the points of a flattened Bezier curve, in order along the curve. Implemented by
// the glyph-outline code.
class IBezier3dDraw
{
public:
    virtual void AddPoint(const CPoint3d& point) = 0;
    virtual ~IBezier3dDraw() = default;
};

} // namespace orlend::geometry
