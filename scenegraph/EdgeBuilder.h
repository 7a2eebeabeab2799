#pragma once

// EdgeBuilder: turns the edges of one component into engine nodes. Edges that share
// material, layer and the hidden, selected and soft flags go into one EdgeGroup listing its
// model edges, whose only child is a geometry node of one line segment per edge (start then
// end). The segments are built at once.
//
// The builder lives for one component build; edge lists are held by its map and then by the
// groups, which point at the model edges without owning them. Nodes are handed out with one
// reference owned by the caller. Allocation failure throws std::bad_alloc.

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "scenegraph/NodeBuilder.h"
#include "velmoraext/GroupingKeys.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"

#include <cstdint>
#include <map>

namespace orlend::model
{
class CComponent;
class CEdge;
} // namespace orlend::model

namespace Vor::Sg
{
class vlGroup;
}

namespace tarvio::graphics
{

class EdgeBuilder : public NodeBuilder
{
public:
    explicit EdgeBuilder(orlend::model::CComponent* component);
    ~EdgeBuilder() override;

    // Adds one edge to the group of its property; null edges and edges missing a vertex
    // are ignored and not counted.
    void AddEdge(const orlend::model::CEdge* edge);
    int32_t GetEdgeCount() const { return m_count; }
    // A group of one EdgeGroup per distinct property in property order; a new reference.
    Vor::Sg::vlGroup* Build();
    // One edge group with its line geometry; a new reference.
    Vor::tarvio::EdgeGroup* BuildEdgeGroup(const Vor::tarvio::EdgeProperty& property,
                                           Vor::tarvio::EdgeList* list) const;

    static void MakeEdgeProperty(Vor::tarvio::EdgeProperty* property,
                                 const orlend::model::CEdge* edge);

private:
    using GroupMap =
        std::map<Vor::tarvio::EdgeProperty, Vor::Core::vlSmartPointer<Vor::tarvio::EdgeList>,
                 Vor::tarvio::CompareEdgeProperty>;

    orlend::model::CComponent* m_component;
    GroupMap m_groups;
    int32_t m_count = 0;
};

} // namespace tarvio::graphics
