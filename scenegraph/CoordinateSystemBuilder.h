#pragma once

// CoordinateSystemBuilder: the small engine subgraph that shows a component definition's own
// axes: three lines of width 3 from the origin along x, y and z, coloured dark red, green and
// blue, under an auto-scaling transform so that they are 25 pixels long at any zoom. The
// scene builds it once and shares it among all definition nodes. The node is handed out with
// one reference owned by the caller; allocation failure throws std::bad_alloc.

#include "foundation/CColor.h"
#include "geometry/CPoint3d.h"
#include "scenegraph/NodeBuilder.h"

namespace Vor::Sg
{
class vlAttrSet;
}

namespace tarvio::graphics
{

class CoordinateSystemBuilder : public NodeBuilder
{
public:
    CoordinateSystemBuilder() = default;
    ~CoordinateSystemBuilder() override;

    // (178, 0, 0, 255), (0, 178, 0, 255), (0, 0, 178, 255): 0.7 of full intensity.
    static const orlend::utils::CColor kXAxisColor;
    static const orlend::utils::CColor kYAxisColor;
    static const orlend::utils::CColor kZAxisColor;
    // In the auto-scaled frame, where one unit is one pixel.
    static constexpr float kAxisLength = 25.0f;

    // A new reference.
    Vor::Sg::vlAttrSet* BuildAxes() const;
    // One line from start to end under its colour attribute; a new reference.
    static Vor::Sg::vlAttrSet* AxisLine(const orlend::geometry::CPoint3d& start,
                                        const orlend::geometry::CPoint3d& end,
                                        const orlend::utils::CColor& color);
};

} // namespace tarvio::graphics
