// The entity-level relationship queries: they read the relationship maps of the components
// that enclose the entity.

#include "components/CComponent.h"
#include "model/CRelationshipMap.h"

namespace orlend::model
{

namespace
{

// Climbs from the entity's parent upwards, nearest component first, and adds up what find returns
// for each map. The entity's own map is not read even if it is a component itself, and a component
// without a map is passed over.
template <class Find>
int32_t CollectFromEnclosing(const CEntity* entity, Find find)
{
    int32_t appended = 0;
    for (const CEntity* ancestor = entity->GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
    {
        const auto* component = dynamic_cast<const CComponent*>(ancestor);
        if (component == nullptr)
        {
            // The first ancestor that is not a component ends the climb, so components above it
            // are not asked.
            break;
        }
        if (const CRelationshipMap* map = component->GetRelationshipMap())
        {
            appended += find(*map);
        }
    }
    return appended;
}

} // namespace

// The vector is not cleared here; results of earlier calls stay in it.
int32_t CEntity::GetRelationshipsFrom(std::vector<CRelationship*>& found) const
{
    return CollectFromEnclosing(this, [&](const CRelationshipMap& map)
                                { return map.FindByDriving(this, found); });
}

int32_t CEntity::GetRelationshipsTo(std::vector<CRelationship*>& found) const
{
    return CollectFromEnclosing(this, [&](const CRelationshipMap& map)
                                { return map.FindByDriven(this, found); });
}

// Changes the direct parent's map only, whereas the queries above read the maps further up as
// well. Without a parent component or a map nothing happens.
void CEntity::EraseRelationships()
{
    if (auto* component = dynamic_cast<CComponent*>(GetParent()))
    {
        if (CRelationshipMap* map = component->GetRelationshipMap())
        {
            map->EraseRelationshipsOf(this);
        }
    }
}

// Reaches the same single map as EraseRelationships, and likewise does nothing when there is none.
void CEntity::ReplaceInRelationships(CEntity* other)
{
    if (auto* component = dynamic_cast<CComponent*>(GetParent()))
    {
        if (CRelationshipMap* map = component->GetRelationshipMap())
        {
            map->ReplaceEntity(this, other);
        }
    }
}

} // namespace orlend::model
