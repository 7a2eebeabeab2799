// The definition's instance list and the questions asked through it: placements, containers,
// use and enclosure.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "components/CGroup.h"
#include "components/CImage.h"

#include <algorithm>

namespace orlend::model
{

// Keeps the link between a definition and its instances, which runs both ways, and answers
// questions by following it. Linking and unlinking change the list and the instance's definition
// pointer together, except in ForgetInstance, which touches the list alone. Upward searches go
// from an instance to its parent and, if that is a definition, on to that one's instances; a stack
// of active definitions or a set of visited ones keeps cycles from running forever.
// CollectComponents goes downward through the held entities instead. For an unknown kind
// NewInstance returns null before it changes anything.
CComponentInstance* CComponentDefinition::NewInstance()
{
    CComponentInstance* instance = nullptr;
    switch (m_kind)
    {
    case kDefinitionComponent:
        instance = new CComponentInstance;
        break;
    case kDefinitionGroup:
        instance = new CGroup;
        break;
    case kDefinitionImage:
        instance = new CImage;
        break;
    default:
        // A kind that no validity repair has mended yet places nothing.
        return nullptr;
    }
    MarkChanged(true);
    m_instances.push_back(instance);
    instance->SetDefinition(this);
    // Sent last, when the list and the instance's pointer already agree.
    PostComponentNotification(kInstanceAdded, this, instance);
    return instance;
}

// The instance must not be listed yet: nothing checks for it, and RemoveInstance would erase only
// one of two entries.
void CComponentDefinition::AddInstance(CComponentInstance* instance)
{
    MarkChanged(true);
    m_instances.push_back(instance);
    instance->SetDefinition(this);
    PostComponentNotification(kInstanceAdded, this, instance);
}

void CComponentDefinition::RemoveInstance(CComponentInstance* instance)
{
    MarkChanged(true);
    const auto found = std::find(m_instances.begin(), m_instances.end(), instance);
    if (found == m_instances.end())
    {
        // An instance that is not listed here keeps its definition pointer, and no notification
        // goes out.
        return;
    }
    m_instances.erase(found);
    instance->SetDefinition(nullptr);
    PostComponentNotification(kInstanceRemoved, this, instance);
}

// Drops the entry without marking a change, notifying or touching the instance, whose pointer
// still names this definition afterwards.
void CComponentDefinition::ForgetInstance(const CComponentInstance* instance)
{
    const auto found = std::find(m_instances.begin(), m_instances.end(), instance);
    if (found != m_instances.end())
    {
        m_instances.erase(found);
    }
}

// The instances are unlinked, not deleted, and no kInstanceRemoved is posted. The loop relies on
// SetDefinition leaving m_instances alone.
void CComponentDefinition::RemoveAllInstances()
{
    MarkChanged(true);
    for (CComponentInstance* instance : m_instances)
    {
        instance->SetDefinition(nullptr);
    }
    m_instances.clear();
}

// Must be given another, non-null definition: with this one, push_back would grow the list under
// the loop. MergeFrom calls it to empty an incoming duplicate before erasing it. Listeners get
// kInstanceAdded for the new definition but no kInstanceRemoved for the old.
void CComponentDefinition::MoveInstancesTo(CComponentDefinition* other)
{
    MarkChanged(true);
    for (CComponentInstance* instance : m_instances)
    {
        instance->SetDefinition(nullptr);
        other->MarkChanged(true);
        other->m_instances.push_back(instance);
        instance->SetDefinition(other);
        PostComponentNotification(kInstanceAdded, other, instance);
    }
    m_instances.clear();
    other->InvalidateDependents();
}

bool CComponentDefinition::HasInstance(const CComponentInstance* instance) const
{
    return std::find(m_instances.begin(), m_instances.end(), instance) != m_instances.end();
}

// Counts direct placements only, not those inside nested definitions. A null component counts the
// instances that have no parent.
int32_t CComponentDefinition::CountInstancesIn(const CComponent* component) const
{
    return static_cast<int32_t>(std::count_if(m_instances.begin(), m_instances.end(),
                                              [&](const CComponentInstance* instance)
                                              { return instance->GetParent() == component; }));
}

// Counts how often the definition appears once all nesting is multiplied out. A door placed twice
// in a house that is placed three times in the root gives 6: each of the two door instances adds
// the house's own count of 3.
int32_t CComponentDefinition::CountPlacements() const
{
    std::vector<const CComponentDefinition*> active;
    return CountPlacementsGuarded(active);
}

// A definition already being counted (a cycle in a damaged model) adds nothing.
int32_t
CComponentDefinition::CountPlacementsGuarded(std::vector<const CComponentDefinition*>& active) const
{
    if (std::find(active.begin(), active.end(), this) != active.end())
    {
        return 0;
    }
    active.push_back(this);
    int32_t count = 0;
    for (const CComponentInstance* instance : m_instances)
    {
        CEntity* parent = instance->GetParent();
        if (parent == nullptr)
        {
            // Without a parent the instance is placed nowhere and adds nothing.
            continue;
        }
        if (parent->GetEntityType() == etComponentDefinition)
        {
            count +=
                static_cast<const CComponentDefinition*>(parent)->CountPlacementsGuarded(active);
        }
        else if (parent->GetEntityType() == etComponent)
        {
            ++count;
        }
    }
    // Taken off again so that only the current path is guarded. In the door example the second
    // instance must count the house afresh; were the house still listed, it would add 0 and the
    // total would be 3.
    active.pop_back();
    return count;
}

void CComponentDefinition::CollectContainers(CEntitySet& set, bool recursive) const
{
    // A work list instead of recursion; each container is expanded once.
    std::vector<const CComponentDefinition*> pending{this};
    // Kept apart from the result, since the caller's set may already hold a container whose own
    // containers are still to be found.
    CEntitySet expanded;
    while (!pending.empty())
    {
        const CComponentDefinition* definition = pending.back();
        pending.pop_back();
        for (const CComponentInstance* instance : definition->m_instances)
        {
            auto* parent = dynamic_cast<CComponent*>(instance->GetParent());
            set.Insert(parent);
            // A parent of another type is collected too, but the climb ends there.
            if (recursive && parent != nullptr &&
                parent->GetEntityType() == etComponentDefinition && expanded.Insert(parent))
            {
                pending.push_back(static_cast<const CComponentDefinition*>(parent));
            }
        }
    }
}

void CComponentDefinition::CollectComponents(CEntitySet& set, bool recursive) const
{
    // A work list instead of recursion; each definition is expanded once.
    std::vector<const CComponentDefinition*> pending{this};
    while (!pending.empty())
    {
        const CComponentDefinition* definition = pending.back();
        pending.pop_back();
        const_cast<ElementSet&>(definition->m_entities)
            .ForEach(
                [&](CDrawingElement* element)
                {
                    auto* instance = dynamic_cast<CComponentInstance*>(element);
                    CComponentDefinition* placed =
                        instance != nullptr ? instance->GetDefinition() : nullptr;
                    // Here the result set is also the guard against cycles: a definition the
                    // caller had put in beforehand counts as done and is not expanded.
                    if (placed != nullptr && set.Insert(placed) && recursive)
                    {
                        pending.push_back(placed);
                    }
                });
    }
}

// Without recursive only the direct parents of this definition's instances are tested; with it the
// search climbs through the definitions that contain them.
bool CComponentDefinition::IsUsedIn(const CComponent* component, bool recursive) const
{
    CEntitySet visited;
    std::vector<const CComponentDefinition*> pending{this};
    while (!pending.empty())
    {
        const CComponentDefinition* definition = pending.back();
        pending.pop_back();
        // A container that holds several instances is kept once here, so it is considered once for
        // the climb.
        CEntitySet parents;
        for (const CComponentInstance* instance : definition->m_instances)
        {
            if (instance->GetParent() == component)
            {
                return true;
            }
            parents.Insert(instance->GetParent());
        }
        if (!recursive)
        {
            continue;
        }
        // Asked in the set's address order: the last pushed is asked first.
        std::vector<const CComponentDefinition*> next;
        for (CEntity* parent : parents)
        {
            if (parent != nullptr && parent->GetEntityType() == etComponentDefinition &&
                visited.Insert(parent))
            {
                next.push_back(static_cast<const CComponentDefinition*>(parent));
            }
        }
        // For containers A and B in address order the list gets B, then A, and A is popped first.
        // A's own containers then land on top, so they are asked before B.
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    return false;
}

// True when every way up from this definition's instances meets a container with extra text. Its
// own extra text plays no part.
bool CComponentDefinition::IsEnclosedByExtraText() const
{
    std::vector<const CComponentDefinition*> active;
    return IsEnclosedGuarded(active);
}

bool CComponentDefinition::IsEnclosedGuarded(std::vector<const CComponentDefinition*>& active) const
{
    // A definition without instances is not enclosed, and neither is one met again on its own
    // path, so a cycle ends in false.
    if (m_instances.empty() || std::find(active.begin(), active.end(), this) != active.end())
    {
        return false;
    }
    active.push_back(this);
    bool enclosed = true;
    for (const CComponentInstance* instance : m_instances)
    {
        CEntity* parent = instance->GetParent();
        // An instance with no parent, or outside any definition, has reached the top without
        // meeting extra text, and one such instance settles the answer.
        if (parent == nullptr || parent->GetEntityType() != etComponentDefinition)
        {
            enclosed = false;
            break;
        }
        const auto* container = static_cast<const CComponentDefinition*>(parent);
        // A container without text may be enclosed itself. If this definition sits in B, which has
        // text, and in C, which has none, the answer is true while C is placed only in B, and
        // false once C also stands in the root.
        if (container->m_extraText.empty() && !container->IsEnclosedGuarded(active))
        {
            enclosed = false;
            break;
        }
    }
    // The failures above leave the loop with break rather than return, so the stack is popped on
    // that path too.
    active.pop_back();
    return enclosed;
}

} // namespace orlend::model
