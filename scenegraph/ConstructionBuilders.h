#pragma once

// The builders of a component's guides: ConstructionLineBuilder makes one ConstructionLine
// node per guide line, ConstructionPointBuilder one ConstructionPoint node per guide point.
// Guides are not grouped: each node keeps its entity (not owned) and a small display
// property for its shader. A guide line is a segment, a ray for each open end, or two
// opposite rays when both ends are open; a guide point is a cross 3 pixels wide with an
// optional line from the point it was measured from. Entities are kept in the order added;
// nodes are handed out with one reference owned by the caller; allocation failure throws
// std::bad_alloc.

#include "scenegraph/NodeBuilder.h"

#include <cstddef>
#include <vector>

namespace orlend::model
{
class CConstructionLine;
class CConstructionPoint;
} // namespace orlend::model

namespace Vor::Sg
{
class vlGroup;
}

namespace Vor::tarvio
{
class ConstructionLine;
class ConstructionPoint;
} // namespace Vor::tarvio

namespace tarvio::graphics
{

class ConstructionLineBuilder : public NodeBuilder
{
public:
    ConstructionLineBuilder() = default;
    ~ConstructionLineBuilder() override;

    // Null is ignored.
    void Add(const orlend::model::CConstructionLine* line);
    size_t GetCount() const { return m_lines.size(); }
    // A group of one node per guide line in the order added; a new reference.
    Vor::Sg::vlGroup* Build() const;
    // The node of one guide line; a new reference.
    static Vor::tarvio::ConstructionLine* BuildLine(const orlend::model::CConstructionLine* line);

private:
    std::vector<const orlend::model::CConstructionLine*> m_lines;
};

class ConstructionPointBuilder : public NodeBuilder
{
public:
    ConstructionPointBuilder() = default;
    ~ConstructionPointBuilder() override;

    // Null is ignored.
    void Add(const orlend::model::CConstructionPoint* point);
    size_t GetCount() const { return m_points.size(); }
    // A group of one node per guide point in the order added; a new reference.
    Vor::Sg::vlGroup* Build() const;
    // The node of one guide point; a new reference.
    static Vor::tarvio::ConstructionPoint*
    BuildPoint(const orlend::model::CConstructionPoint* point);

private:
    std::vector<const orlend::model::CConstructionPoint*> m_points;
};

} // namespace tarvio::graphics
