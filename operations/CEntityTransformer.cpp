#include "operations/CEntityTransformer.h"

#include "kernel/CEdge.h"
#include "kernel/CEntity.h"
#include "kernel/CVertex.h"

#include <set>

namespace orlend::model
{

CEntityTransformer::CEntityTransformer(const std::vector<CEntity*>& entities)
{
    std::set<const CEntity*> seen;
    for (CEntity* entity : entities)
    {
        if (entity == nullptr || !seen.insert(entity).second)
        {
            continue;
        }
        m_entities.push_back(entity);
        if (entity->GetEntityType() != etEdge)
        {
            continue;
        }
        const auto* edge = static_cast<const CEdge*>(entity);
        for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            if (vertex != nullptr && seen.insert(vertex).second)
            {
                m_vertices.push_back(vertex);
            }
        }
    }
}

void CEntityTransformer::Apply(const geometry::CTransformation& first,
                               const geometry::CTransformation& second)
{
    const geometry::CTransformation transformation = first * second;
    for (CVertex* vertex : m_vertices)
    {
        vertex->Transform(transformation);
    }
    for (CEntity* entity : m_entities)
    {
        entity->Transform(transformation);
    }
}

} // namespace orlend::model
