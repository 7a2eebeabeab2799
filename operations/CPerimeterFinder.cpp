#include "operations/CPerimeterFinder.h"

#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEntity.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "model/IEntityContainer.h"

#include <memory>

namespace orlend::model
{

void CPerimeterFinder::Compute(IEntityContainer& container,
                               const geometry::CTransformation& transformation)
{
    m_perimeters.clear();
    m_nested.clear();
    m_edges.clear();
    const geometry::CUnitVector3d z = transformation.ZAxis();
    m_plane = geometry::CPlane3d(transformation.GetOrigin(), geometry::CVector3d(z.x, z.y, z.z));
    std::unique_ptr<IEntityIterator> entities(container.CreateIterator());
    CEntity* entity = nullptr;
    while (entities != nullptr && entities->Next(entity))
    {
        if (entity == nullptr || entity->GetEntityType() != etFace)
        {
            continue;
        }
        auto* face = static_cast<CFace*>(entity);
        if (!face->GetPlane().IsEqual(m_plane, false, geometry::kLengthTolerance))
        {
            continue;
        }
        m_perimeters.push_back(face);
        std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges != nullptr && edges->Next(edge))
        {
            m_edges[edge] = edge;
        }
    }
}

CFace* CPerimeterFinder::GetPerimeterAt(int32_t index) const
{
    return index >= 0 && index < GetPerimeterCount() ? m_perimeters[static_cast<size_t>(index)]
                                                     : nullptr;
}

CComponentInstance* CPerimeterFinder::GetNestedInstanceAt(int32_t index) const
{
    return index >= 0 && index < GetNestedInstanceCount() ? m_nested[static_cast<size_t>(index)]
                                                          : nullptr;
}

void CPerimeterFinder::SetPerimeters(std::vector<CFace*> faces,
                                     std::vector<CComponentInstance*> nested)
{
    m_perimeters = std::move(faces);
    m_nested = std::move(nested);
    m_edges.clear();
    for (CFace* face : m_perimeters)
    {
        std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges != nullptr && edges->Next(edge))
        {
            m_edges[edge] = edge;
        }
    }
}

CEdge* CPerimeterFinder::MapEdge(const CEdge* edge) const
{
    const auto found = m_edges.find(edge);
    return found != m_edges.end() ? found->second : nullptr;
}

} // namespace orlend::model
