/*
 * Sorts a component's edges by shared properties and turns each set into a group node with one
 * line list. AddEdge files edges into an ordered map keyed by EdgeProperty, and Build then walks
 * that map and calls BuildEdgeGroup for each entry, so the edges have to be added before Build.
 * Build leaves the map as it is, and the groups refer to the same edge lists that the map holds.
 */
#include "scenegraph/EdgeBuilder.h"

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/detail/EngineNodes.h"
#include "scenegraph/detail/PositionWriter.h"
#include "velmoraext/GeometryShader.h"

#include <new>

namespace tarvio::graphics
{

using orlend::model::CDrawingElement;
using orlend::model::CEdge;
using Vor::Core::vlSmartPointer;
using Vor::tarvio::EdgeGroup;
using Vor::tarvio::EdgeList;
using Vor::tarvio::EdgeProperty;

EdgeBuilder::EdgeBuilder(orlend::model::CComponent* component) : m_component(component) {}

EdgeBuilder::~EdgeBuilder() = default;

void EdgeBuilder::MakeEdgeProperty(EdgeProperty* property, const CEdge* edge)
{
    // With either argument null the property is left exactly as it was, not reset.
    if (property == nullptr || edge == nullptr)
    {
        return;
    }
    *property = EdgeProperty();
    property->material = edge->GetMaterial();
    // Edges on the default layer get a null layer in the key, so they fall into the same group and
    // later readers must expect a null layer.
    property->layer = edge->IsOnDefaultLayer() ? nullptr : edge->GetLayer();
    const uint32_t flags = edge->GetFlags();
    property->hidden = (flags & CDrawingElement::kFlagHidden) != 0 ? 1 : 0;
    property->selected = (flags & CDrawingElement::kFlagSelected) != 0 ? 1 : 0;
    property->soft = edge->IsSoft(nullptr) ? 1 : 0;
}

void EdgeBuilder::AddEdge(const CEdge* edge)
{
    if (edge == nullptr || edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr)
    {
        return;
    }
    EdgeProperty property;
    MakeEdgeProperty(&property, edge);
    // lower_bound gives the first key not less than the property. If the property is in turn less
    // than that key, the two differ and the group is new; the position found then serves as the
    // insertion hint, which saves a second search.
    GroupMap::iterator found = m_groups.lower_bound(property);
    if (found == m_groups.end() || m_groups.key_comp()(property, found->first))
    {
        found = m_groups.emplace_hint(found, property, detail::MakeNode<EdgeList>());
    }
    if (!found->second->append(edge))
    {
        throw std::bad_alloc();
    }
    // Reached only after a successful append, so the count matches the edges actually listed.
    ++m_count;
}

Vor::Sg::vlGroup* EdgeBuilder::Build()
{
    vlSmartPointer<Vor::Sg::vlGroup> root = detail::MakeNode<Vor::Sg::vlGroup>();
    for (const GroupMap::value_type& entry : m_groups)
    {
        vlSmartPointer<EdgeGroup> group;
        group.adopt(BuildEdgeGroup(entry.first, entry.second));
        root->appendChild(group);
    }
    return root.detach();
}

namespace
{

// Both ends of every edge of the list, in order, into the array of twice their number, and
// the bound of the ends.
void WriteEdgeEnds(const EdgeList& list, Vor::Gfx::vlVertexArray* array, Vor::Math::vlAABox& bound)
{
    detail::PositionWriter positions(array, 2 * list.getCount());
    detail::PointBounds bounds(bound);
    for (unsigned i = 0; i < list.getCount(); ++i)
    {
        const CEdge* edge = list.get(i);
        const orlend::model::CVertex* ends[2] = {edge != nullptr ? edge->GetStartVertex() : nullptr,
                                                 edge != nullptr ? edge->GetEndVertex() : nullptr};
        for (unsigned k = 0; k < 2; ++k)
        {
            // The list holds only edges with both vertices; a null entry is drawn as a
            // point at the origin rather than shifting the segments after it.
            const Vor::Math::vlVec3f position = ends[k] != nullptr
                                                    ? PointToVec3f(ends[k]->GetPosition())
                                                    : Vor::Math::vlVec3f(0.0f, 0.0f, 0.0f);
            if (ends[k] != nullptr)
            {
                // Only real vertices widen the bound; the origin put in for a missing one would
                // stretch it without cause.
                bounds.Add(position);
            }
            // Each edge owns a fixed pair of slots: edge 3 fills slots 6 and 7, whatever the edges
            // before it held.
            positions.Set(2 * i + k, position);
        }
    }
    bounds.StoreIn(bound);
}

} // namespace

EdgeGroup* EdgeBuilder::BuildEdgeGroup(const EdgeProperty& property, EdgeList* list) const
{
    vlSmartPointer<EdgeGroup> group = detail::MakeNode<EdgeGroup>();
    group->setEdgeProperty(property);
    group->setEdgeList(list);

    vlSmartPointer<Vor::tarvio::GeometryShader> node =
        detail::MakeNode<Vor::tarvio::GeometryShader>();
    if (UseDisplayList(m_component))
    {
        node->setFlag(Vor::Sg::vlGeometry::kUseDisplayList, true);
    }
    vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
    bound->empty();
    // A null or empty list still yields a group with a geometry node, but one without vertices and
    // with an empty bound.
    const unsigned edges = list != nullptr ? list->getCount() : 0;
    if (edges > 0)
    {
        vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
            detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
        Vor::Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        // Two vertices per edge, so 3 edges ask for 6. WriteEdgeEnds fills every one of them, null
        // entries included, and a different count in the answer means the allocation failed.
        if (attr->configureVertexArray(format, 2 * edges,
                                       1 | Vor::Attrs::vlGeometryAttr1_5::kFilledInFull,
                                       nullptr) != 2 * edges)
        {
            throw std::bad_alloc();
        }
        WriteEdgeEnds(*list, attr->getVertexArray(), *bound);
        // The primitive count is in lines, not vertices, hence edges and not twice that number.
        attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, edges, 0, 0);
        node->addGeometryAttr(attr);
    }
    node->setBound(bound);
    group->appendChild(node);
    return group.detach();
}

} // namespace tarvio::graphics
