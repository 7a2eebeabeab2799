#pragma once

// PolylineBuilder: turns the polylines of one component into engine nodes. Polylines that
// draw alike (material, layer, hidden and selected flags) share one PolylineGroup holding one
// geometry node of all their points, one line strip per polyline. Polylines are held without
// ownership, in the order added; the builder is fed once, built once and destroyed. Nodes are
// handed out with one reference owned by the caller; allocation failure throws
// std::bad_alloc.

#include "scenegraph/NodeBuilder.h"
#include "velmoraext/GroupingKeys.h"

#include <cstdint>
#include <map>
#include <vector>

namespace orlend::model
{
class CDrawingElement;
class CPolyline3d;
} // namespace orlend::model

namespace Vor::Sg
{
class vlGroup;
}

namespace tarvio::graphics
{

// The display property of a drawing element: its material, its own layer (null on the
// default layer), the hidden and selected flags.
Vor::tarvio::PolylineProperty MakeDisplayProperty(const orlend::model::CDrawingElement* element);

class PolylineBuilder : public NodeBuilder
{
public:
    PolylineBuilder() = default;
    ~PolylineBuilder() override;

    // Records one polyline (null is ignored).
    void Add(const orlend::model::CPolyline3d* polyline);
    // A group of one PolylineGroup per distinct property in property order; a new reference.
    Vor::Sg::vlGroup* Build() const;

    // Polylines added so far; the caller builds only when it is above 0.
    int32_t m_count = 0;

private:
    std::map<Vor::tarvio::PolylineProperty, std::vector<const orlend::model::CPolyline3d*>,
             Vor::tarvio::ComparePolylineProperty>
        m_groups;
};

} // namespace tarvio::graphics
