#pragma once

// SectionPlaneBuilder: the visible symbols of a component's section planes. Each plane
// becomes a transform placing the plane's own frame (origin at the plane's point nearest the
// world origin, z along the normal) and under it a SectionPlane node with
//   - a translucent quad in the plane covering the component's box projected onto the plane,
//     widened on each side by a tenth of the mean of its two sides;
//   - an outline group: a dashed border (a long line from each corner, three short dashes
//     around the middle of each side) and an arrow at each corner along the normal: a stem
//     and two crossed triangles drawn as outlines, and drawn filled as well on the active plane.
// The planes are held without ownership in the order added; every node is handed out with one
// reference owned by the caller; allocation failure throws std::bad_alloc.

#include "geometry/CBoundingBox2d.h"
#include "scenegraph/NodeBuilder.h"
#include "velmoraext/GroupingKeys.h"

#include <cstddef>
#include <vector>

namespace orlend::model
{
class CSectionPlane;
} // namespace orlend::model

namespace Vor::Sg
{
class vlGroup;
class vlTransform;
} // namespace Vor::Sg

namespace tarvio::graphics
{

class SectionPlaneBuilder : public NodeBuilder
{
public:
    // The margin on each side, as a share of the mean of the rectangle's width and height.
    static constexpr double kMarginShare = 0.1;
    // The arrow size, as a share of the widened rectangle's diagonal.
    static constexpr double kArrowShare = 0.05;
    // Vertices of the dashed border: ten per side.
    static constexpr unsigned kBorderVertexCount = 40;

    SectionPlaneBuilder() = default;
    ~SectionPlaneBuilder() override;

    // Records one plane (null is ignored).
    void Add(orlend::model::CSectionPlane* plane);
    size_t GetCount() const { return m_planes.size(); }
    // A group of one transform per plane, in the order added; a new reference.
    Vor::Sg::vlGroup* Build() const;

    // One plane's transform with its SectionPlane node; a new reference.
    static Vor::Sg::vlTransform* BuildSymbol(orlend::model::CSectionPlane* plane);
    // The display property, the active byte set when the plane is its component's active
    // section plane.
    static Vor::tarvio::SectionPlaneProperty
    MakeSectionPlaneProperty(const orlend::model::CSectionPlane* plane);
    // The widened rectangle in the plane's frame: the component's box (or the world origin
    // when the box is empty) projected onto the plane.
    static orlend::geometry::CBoundingBox2d
    ComputeExtent(const orlend::model::CSectionPlane* plane);

private:
    std::vector<orlend::model::CSectionPlane*> m_planes;
};

} // namespace tarvio::graphics
