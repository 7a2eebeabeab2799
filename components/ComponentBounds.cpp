// The component's cached bounds and the two content flags computed with them.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"

#include <memory>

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
