// The component's cached bounds and the two content flags computed with them.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::model
{

namespace
{

// The definition an instance, group or image places; null for other entities.
const CComponent* PlacedDefinitionOf(const CDrawingElement* element)
{
    const int32_t type = element->GetEntityType();
    if (type != etComponentInstance && type != etGroup && type != etImage)
    {
        return nullptr;
    }
    return static_cast<const CComponentInstance*>(element)->GetDefinition();
}

// A component on the work list of ComputePlacedBoundsFirst and the next slot of its entities
// to look at.
struct BoundsStep
{
    const CComponent* component;
    uint32_t slot;
};

} // namespace

void CComponent::NoteContentFlags(const CDrawingElement* element) const
{
    const int32_t type = element->GetEntityType();
    if (type == etConstructionLine || type == etText)
    {
        m_hasViewDependentContent = true;
    }
    if (const CComponent* definition = PlacedDefinitionOf(element))
    {
        m_hasViewDependentContent =
            m_hasViewDependentContent || definition->HasViewDependentContent();
        m_hasSectionPlanes = m_hasSectionPlanes || definition->HasSectionPlanes();
    }
}

void CComponent::ComputeBounds() const
{
    auto& entities = const_cast<ElementSet&>(m_entities);
    ElementSet::ScopedWalk walk(entities);
    struct ComputingScope
    {
        bool& flag;
        const bool previous;
        explicit ComputingScope(bool& computing) : flag(computing), previous(computing)
        {
            flag = true;
        }
        ~ComputingScope() { flag = previous; }
    } computing(m_computingBounds);
    ComputePlacedBoundsFirst();
    m_bounds.SetEmpty();
    m_secondaryBounds.SetEmpty();
    m_secondaryStale = false;
    m_hasViewDependentContent = false;
    m_hasSectionPlanes = false;
    m_sectionPlanes.clear();
    auto* self = const_cast<CComponent*>(this);
    entities.ForEach(
        [&](CDrawingElement* element)
        {
            const int32_t type = element->GetEntityType();
            if (type == etSectionPlane)
            {
                m_sectionPlanes.push_back(element);
                m_hasSectionPlanes = true;
                return;
            }
            self->ReportBounds(element);
            NoteContentFlags(element);
        });
    if (!m_sectionPlanes.empty())
    {
        if (m_bounds.IsEmpty())
        {
            m_bounds.Add(geometry::CPoint3d(0.0, 0.0, 0.0));
        }
        // Section planes size themselves from the box they are given, so they come last.
        for (CDrawingElement* plane : m_sectionPlanes)
        {
            self->ReportBounds(plane);
        }
    }
    m_boundsValid = true;
}

void CComponent::ComputePlacedBoundsFirst() const
{
    // The definitions to compute first, each marked as computing so that a definition placed
    // twice goes on the list once; a component leaves it, and is computed, once the
    // definitions it places are known. Its own ComputeBounds then finds nothing to do here.
    std::vector<BoundsStep> steps;
    struct Unmark
    {
        std::vector<BoundsStep>& steps;
        ~Unmark()
        {
            for (const BoundsStep& step : steps)
            {
                step.component->m_computingBounds = false;
            }
        }
    } unmark{steps};
    const auto pending = [](const ElementSet& entities, uint32_t slot) -> const CComponent*
    {
        const CDrawingElement* element = entities.SlotAt(slot);
        const CComponent* placed = element != nullptr ? PlacedDefinitionOf(element) : nullptr;
        return placed != nullptr && !placed->m_boundsValid && !placed->m_computingBounds ? placed
                                                                                         : nullptr;
    };
    for (uint32_t slot = 0; slot < m_entities.GetSlotCount(); ++slot)
    {
        const CComponent* first = pending(m_entities, slot);
        if (first == nullptr)
        {
            continue;
        }
        first->m_computingBounds = true;
        steps.push_back({first, 0});
        while (!steps.empty())
        {
            BoundsStep& step = steps.back();
            if (step.slot < step.component->m_entities.GetSlotCount())
            {
                if (const CComponent* placed = pending(step.component->m_entities, step.slot++))
                {
                    placed->m_computingBounds = true;
                    steps.push_back({placed, 0});
                }
                continue;
            }
            const CComponent* known = step.component;
            steps.pop_back();
            known->m_computingBounds = false;
            known->ComputeBounds();
        }
    }
}

geometry::CBoundingBox3d CComponent::GetBounds() const
{
    if (!m_boundsValid)
    {
        ComputeBounds();
    }
    return m_bounds;
}

geometry::CPoint3d CComponent::GetBoundsCenter() const
{
    return GetBounds().GetCenter();
}

geometry::CBoundingBox3d CComponent::GetSecondaryBounds() const
{
    if (!m_boundsValid)
    {
        ComputeBounds();
    }
    if (m_secondaryStale)
    {
        m_secondaryStale = false;
        m_secondaryBounds.SetEmpty();
        const geometry::CTransformation inverse = GetEditTransformation().Inverse();
        auto& entities = const_cast<ElementSet&>(m_entities);
        ElementSet::ScopedWalk walk(entities);
        // Section planes last, as the bounds take them.
        entities.ForEach(
            [&](CDrawingElement* element)
            {
                if (element->GetEntityType() != etSectionPlane)
                {
                    element->GetTransformedBounds(inverse, m_secondaryBounds);
                }
            });
        for (CDrawingElement* plane : m_sectionPlanes)
        {
            plane->GetTransformedBounds(inverse, m_secondaryBounds);
        }
    }
    return m_secondaryBounds;
}

bool CComponent::HasViewDependentContent() const
{
    if (!m_boundsValid)
    {
        ComputeBounds();
    }
    return m_hasViewDependentContent;
}

bool CComponent::HasSectionPlanes() const
{
    if (!m_boundsValid)
    {
        ComputeBounds();
    }
    return m_hasSectionPlanes;
}

void CComponent::InvalidateBoundsUnlessInside(const geometry::CPoint3d& point)
{
    const double t = geometry::kLengthTolerance;
    const bool inside = !m_bounds.IsEmpty() && point.x > m_bounds.x.GetMin() + t &&
                        point.x < m_bounds.x.GetMax() - t && point.y > m_bounds.y.GetMin() + t &&
                        point.y < m_bounds.y.GetMax() - t && point.z > m_bounds.z.GetMin() + t &&
                        point.z < m_bounds.z.GetMax() - t;
    if (!inside)
    {
        InvalidateBounds();
    }
}

bool CComponent::HasOnlySectionPlanes() const
{
    // Every addition asks: the walk stops at the first other entity, so that adding to a
    // large component does not look at all it holds.
    std::unique_ptr<IEntityIterator> entities(const_cast<ElementSet&>(m_entities).CreateIterator());
    CEntity* entity = nullptr;
    while (entities->Next(entity))
    {
        if (entity->GetEntityType() != etSectionPlane)
        {
            return false;
        }
    }
    return true;
}

} // namespace orlend::model
