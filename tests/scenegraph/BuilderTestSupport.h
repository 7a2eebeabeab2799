#pragma once

// Fixture of the node builder tests: a started engine core and a current model whose root
// component receives the faces, edges and other entities a test builds. The model owns them
// and erases them with itself.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLSg/vlNode.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/GfxTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace scenegraph_tests
{

class BuilderTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        m_model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(m_model.get());
        m_noUndo = std::make_unique<orlend::model::UndoRecordingSuspender>();
    }
    void TearDown() override
    {
        m_topology.faces.clear();
        m_topology.edges.clear();
        m_noUndo.reset();
        m_model.reset();
        orlend::model::SetCurrentModel(nullptr);
        GfxTest::TearDown();
    }

    orlend::model::CComponent& Root() { return *m_model->GetRootComponent(); }
    // A section plane of the equation added to the component, and made its active one.
    orlend::model::CSectionPlane* AddPlane(orlend::model::CComponent& component,
                                           const orlend::geometry::CPlane3d& equation, bool active)
    {
        auto* plane = new orlend::model::CSectionPlane;
        plane->StorePlane(equation);
        component.Add(plane);
        if (active)
        {
            component.SetActiveSectionPlane(plane);
        }
        return plane;
    }
    // A new layer of the model's (which frees it, and the material a layer makes, with
    // itself).
    orlend::model::CLayer* NewLayer(const char16_t* name)
    {
        auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
        return layers != nullptr ? layers->AddLayer(name) : nullptr;
    }

    // A face with the outer polygon and holes (corners in order, either winding) in the
    // plane of the normal, added with its edges to the component.
    orlend::model::CFace*
    AddFace(orlend::model::CComponent& component,
            const std::vector<orlend::geometry::CPoint3d>& outer,
            const std::vector<std::vector<orlend::geometry::CPoint3d>>& holes = {},
            const orlend::geometry::CVector3d& normal = orlend::geometry::CVector3d(0, 0, 1))
    {
        const size_t known = m_topology.edges.size();
        orlend::model::CFace* face = kerneltest::BuildPolygonFace(m_topology, outer, holes, normal);
        component.Add(face);
        for (size_t i = known; i < m_topology.edges.size(); ++i)
        {
            component.Add(m_topology.edges[i]);
        }
        return face;
    }
    orlend::model::CFace*
    AddFace(const std::vector<orlend::geometry::CPoint3d>& outer,
            const std::vector<std::vector<orlend::geometry::CPoint3d>>& holes = {})
    {
        return AddFace(Root(), outer, holes);
    }

    // A new definition of the kind in the model's list.
    orlend::model::CComponentDefinition* Definition(int32_t kind)
    {
        orlend::model::CComponentDefinition* definition =
            orlend::model::CComponentDefinition::Create(u"Part", kind);
        Root().GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }

    // An instance of a new definition placed in the root and glued to the face.
    void GlueInstanceTo(orlend::model::CFace* face)
    {
        orlend::model::CComponentDefinition* definition =
            Definition(orlend::model::kDefinitionComponent);
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        Root().Add(instance);
        Root().GetRelationshipMap()->AddRelationship(
            new orlend::model::CRelationship(face, instance));
    }

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
    std::unique_ptr<orlend::model::UndoRecordingSuspender> m_noUndo;
    kerneltest::Topology m_topology;
};

// The position, normal or texture coordinate of a vertex of the node's first attribute.
inline Vor::Math::vlVec3f PositionOf(Vor::Sg::vlGeometry* node, unsigned vertex)
{
    Vor::Math::vlVec3f p;
    node->getGeometryAttr(0)->getVertexArray()->getPosition(vertex, p);
    return p;
}

inline unsigned VertexCountOf(Vor::Sg::vlGeometry* node)
{
    Vor::Attrs::vlGeometryAttr1_5* attr = node->getGeometryAttr(0);
    return attr != nullptr && attr->getVertexArray() != nullptr ? attr->getVertexArray()->getCount()
                                                                : 0;
}

// The same in drawing order: vertex i of the primitives, through the index array when the
// attribute has one, and the number of vertices drawn.
inline unsigned DrawnVertexOf(Vor::Sg::vlGeometry* node, unsigned vertex)
{
    Vor::Gfx::vlIndexArray* indices = node->getGeometryAttr(0)->getIndexArray();
    return indices != nullptr ? indices->getIndex(vertex) : vertex;
}

inline Vor::Math::vlVec3f DrawnPositionOf(Vor::Sg::vlGeometry* node, unsigned vertex)
{
    return PositionOf(node, DrawnVertexOf(node, vertex));
}

inline Vor::Math::vlVec3f DrawnNormalOf(Vor::Sg::vlGeometry* node, unsigned vertex)
{
    Vor::Math::vlVec3f n;
    node->getGeometryAttr(0)->getVertexArray()->getNormal(DrawnVertexOf(node, vertex), n);
    return n;
}

inline unsigned DrawnVertexCountOf(Vor::Sg::vlGeometry* node)
{
    Vor::Attrs::vlGeometryAttr1_5* attr = node->getGeometryAttr(0);
    if (attr != nullptr && attr->getIndexArray() != nullptr)
    {
        return attr->getIndexArray()->getCount();
    }
    return VertexCountOf(node);
}

// Twice the signed area of the triangle seen from +z.
inline double TwiceSignedArea(const float* a, const float* b, const float* c)
{
    return (static_cast<double>(b[0]) - a[0]) * (static_cast<double>(c[1]) - a[1]) -
           (static_cast<double>(c[0]) - a[0]) * (static_cast<double>(b[1]) - a[1]);
}

} // namespace scenegraph_tests
