/*
 * Applies one transformation to chosen entities and their dependents without transforming a shared
 * dependent twice. Prepare fills the expanded set and a map of annotations with their codes; Apply
 * runs over the geometry first and the annotations after it. Vertices go through MoveVertex,
 * because an edge outside the set may still end there. Both collections stay filled between calls,
 * so Prepare has to be called again when the dependents have changed.
 */
#include "operations/CEntityTransformer.h"

#include "annotations/IAnnotationAttachment.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDrawingElement.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"

#include <set>

namespace orlend::model
{

CEntityTransformer::CEntityTransformer(const std::vector<CEntity*>& entities)
{
    for (CEntity* entity : entities)
    {
        if (entity != nullptr)
        {
            m_chosen.Insert(entity);
        }
    }
}

void CEntityTransformer::Prepare()
{
    m_expanded.Clear();
    m_annotations.clear();
    for (CEntity* entity : m_chosen)
    {
        entity->CollectDependents(m_expanded);
    }
    // Chosen annotations are entered first, and emplace in the next loop leaves existing keys
    // alone. A chosen dimension that is also in the expanded set therefore keeps 3, while 1 goes
    // to those reached but not chosen.
    for (CEntity* entity : m_chosen)
    {
        if (annotations::AsAnnotationAttachment(entity) != nullptr)
        {
            m_annotations[entity] =
                m_expanded.Contains(entity) ? kChosenAndFollowed : kChosenNotFollowed;
        }
    }
    for (CEntity* entity : m_expanded)
    {
        if (annotations::AsAnnotationAttachment(entity) != nullptr)
        {
            m_annotations.emplace(entity, kReachedAsDependent);
        }
    }
}

void CEntityTransformer::MoveVertex(CVertex& vertex,
                                    const geometry::CTransformation& transformation)
{
    const geometry::CPoint3d moved = transformation * vertex.GetPosition();
    std::set<CCurve*> refitted;
    for (int32_t index = 0; index < vertex.GetEdgeCount(); ++index)
    {
        CEdge* edge = vertex.GetEdgeAt(index);
        CCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
        // An edge in the expanded set is transformed by Apply itself and needs no refit here. A
        // curve shared by several edges at this vertex is moved once.
        if (curve == nullptr || m_expanded.Contains(edge) || refitted.count(curve) != 0)
        {
            continue;
        }
        // The curve stays: it is bent or stretched through the vertex's new position.
        geometry::CPoint3d old;
        curve->MoveEnd(&vertex, old, moved);
        refitted.insert(curve);
    }
    if (refitted.empty())
    {
        vertex.Transform(transformation);
    }
}

void CEntityTransformer::Apply(const geometry::CTransformation& transformation)
{
    if (m_expanded.IsEmpty())
    {
        Prepare();
    }
    for (CEntity* entity : m_expanded)
    {
        // Annotations wait for the second loop, when the geometry has already moved. That loop
        // also reaches chosen ones that are absent from the expanded set.
        if (m_annotations.count(entity) != 0)
        {
            continue;
        }
        if (entity->GetEntityType() == etVertex)
        {
            MoveVertex(*static_cast<CVertex*>(entity), transformation);
        }
        else
        {
            entity->Transform(transformation);
        }
        if (entity->IsDrawingElement())
        {
            static_cast<CDrawingElement*>(entity)->InvalidateDisplayCache();
        }
    }
    for (const auto& [entity, code] : m_annotations)
    {
        annotations::IAnnotationAttachment* annotation =
            annotations::AsAnnotationAttachment(entity);
        // A text without a leader keeps its place on the screen.
        const bool keepsPlace =
            entity->GetEntityType() == etText && annotation->GetLeaderType() == 0;
        annotation->TransformAttachment(keepsPlace ? geometry::CTransformation() : transformation,
                                        0, code);
    }
    CComponent* active = CTarvioModel::GetActiveComponent(GetCurrentModel());
    if (auto* definition = dynamic_cast<CComponentDefinition*>(active))
    {
        definition->InvalidateDisplayCache();
    }
}

} // namespace orlend::model
