/*
 * Sorts polylines by how they draw and turns each group into one engine geometry node. Add files a
 * polyline under the key from MakeDisplayProperty; Build then walks the map, sizes one vertex
 * array per group, copies the points and describes the strips by their lengths. Only pointers are
 * stored, so the polylines must stay alive and unchanged until Build has returned.
 */
#include "scenegraph/PolylineBuilder.h"

#include "components/CPolyline3d.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/LineNodes.h"

#include <new>

namespace tarvio::graphics
{

using orlend::model::CDrawingElement;
using orlend::model::CPolyline3d;
using Vor::Core::vlSmartPointer;

Vor::tarvio::PolylineProperty MakeDisplayProperty(const CDrawingElement* element)
{
    Vor::tarvio::PolylineProperty property;
    if (element == nullptr)
    {
        return property;
    }
    property.material = element->GetMaterial();
    property.layer = element->IsOnDefaultLayer() ? nullptr : element->GetLayer();
    const uint32_t flags = element->GetFlags();
    property.hidden = (flags & CDrawingElement::kFlagHidden) != 0 ? 1 : 0;
    property.selected = (flags & CDrawingElement::kFlagSelected) != 0 ? 1 : 0;
    return property;
}

PolylineBuilder::~PolylineBuilder() = default;

void PolylineBuilder::Add(const CPolyline3d* polyline)
{
    if (polyline == nullptr)
    {
        return;
    }
    // The first use of a key creates its list.
    m_groups[MakeDisplayProperty(polyline)].push_back(polyline);
    ++m_count;
}

Vor::Sg::vlGroup* PolylineBuilder::Build() const
{
    vlSmartPointer<Vor::Sg::vlGroup> root = detail::MakeNode<Vor::Sg::vlGroup>();
    for (const auto& [property, polylines] : m_groups)
    {
        vlSmartPointer<Vor::tarvio::PolylineGroup> group =
            detail::MakeNode<Vor::tarvio::PolylineGroup>();
        group->setPolylineProperty(property);
        vlSmartPointer<Vor::tarvio::GeometryShader> node =
            detail::MakeNode<Vor::tarvio::GeometryShader>();
        vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
        bound->empty();

        size_t total = 0;
        for (const CPolyline3d* polyline : polylines)
        {
            // The vertex array is sized once, so the points are counted first: polylines of 3 and
            // 2 points need 5 vertices.
            total += polyline->GetPoints().size();
        }
        vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
            detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
        Vor::Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        const unsigned count = static_cast<unsigned>(total);
        // No points at all leave the attribute without vertices: its strips draw nothing.
        if (count > 0 && attr->configureVertexArray(format, count, 1, nullptr) != count)
        {
            throw std::bad_alloc();
        }
        unsigned next = 0;
        for (const CPolyline3d* polyline : polylines)
        {
            for (const orlend::geometry::CPoint3d& point : polyline->GetPoints())
            {
                const Vor::Math::vlVec3f position = PointToVec3f(point);
                // next runs on across polylines, so the strips lie back to back: with 3 and 2
                // points the first takes vertices 0 to 2, the second 3 and 4.
                attr->setPosition(next++, position);
                bound->extendBy(position);
            }
        }
        const unsigned strips = static_cast<unsigned>(polylines.size());
        if (!attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINE_STRIP, strips, 0, 0))
        {
            throw std::bad_alloc();
        }
        for (unsigned i = 0; i < strips; ++i)
        {
            // Must follow the list order of the vertex loop, since only the lengths tell where one
            // strip ends and the next begins.
            attr->setPrimitiveLength(i, static_cast<unsigned>(polylines[i]->GetPoints().size()));
        }
        node->addGeometryAttr(attr);
        node->setBound(bound);
        group->appendChild(node);
        root->appendChild(group);
    }
    // Until here the smart pointer would release the half-built tree on an exception; detach
    // passes its reference to the caller.
    return root.detach();
}

} // namespace tarvio::graphics
