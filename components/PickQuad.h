#pragma once

// The pick test of a quadrilateral for a drawing element: by its corners when everything is
// being selected (the sides clipped by the section planes), else as a face with the
// element's hidden flag and layer, which the face pick tests against the pick volume and
// the section clip planes.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <array>
#include <cstdint>

namespace orlend::shadows
{
class IPickHelper;
}

namespace orlend::model
{

class CDrawingElement;

using QuadCorners = std::array<geometry::CPoint3d, 4>;

// The corners in order around the quadrilateral, in the pick's current coordinates; the
// plane through them is fitted, oriented like the given plane.
int32_t PickQuad(shadows::IPickHelper& helper, CDrawingElement& element, const QuadCorners& corners,
                 const geometry::CPlane3d& plane);
int32_t PickQuad(shadows::IPickHelper& helper, CDrawingElement& element,
                 const QuadCorners& corners);

} // namespace orlend::model
