#pragma once

#include "geometry/CPlane3d.h"

#include <cstdint>

namespace orlend::geometry
{

// Collects points until three of them define a plane: state 0 empty, 1 the first point
// known, 2 a second distinct point (and the direction to it), 3 a third point off their
// line (and the direction from the second point to it).
class CPlaneBuilder
{
public:
    // Advances the state; points that add nothing (a repeat of the first, a point on the
    // line of the first two) are skipped. False once three points are known.
    bool AddPoint(const CPoint3d& p);
    // The plane through the first point with normal first x second direction; false before
    // state 3 or when that cross product vanishes.
    bool GetPlane(CPlane3d& plane) const;
    int32_t GetState() const { return m_state; }

private:
    CPoint3d m_firstPoint;
    CPoint3d m_secondPoint;
    CUnitVector3d m_firstDirection;
    CUnitVector3d m_secondDirection;
    int32_t m_state = 0;
};

} // namespace orlend::geometry
