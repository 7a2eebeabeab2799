#include "components/ComponentNesting.h"

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace orlend::model
{

namespace
{
// The definitions that the component's own instances place, in entity order.
std::vector<CComponentDefinition*> PlacedDefinitions(CComponent& component)
{
    // A walk of the set itself: a copy of a large model's list would cost more than the walk.
    std::vector<CComponentDefinition*> placed;
    component.GetEntitySet().ForEach(
        [&](CDrawingElement* element)
        {
            if (CInstancePath::IsInstanceType(element->GetEntityType()))
            {
                auto* instance = static_cast<CComponentInstance*>(element);
                if (CComponentDefinition* definition = instance->GetDefinition())
                {
                    placed.push_back(definition);
                }
            }
        });
    return placed;
}

// A value of the component folded from its instances: a depth-first walk with an explicit
// stack, so it costs time in proportion to the entities whatever the nesting. Each instance
// adds the value of the definition it places to its component's value with `add`
// (starting from a value-initialised Value); a finished definition's value is `finish` of
// that. Each definition is folded once; an instance that closes a cycle (its definition is
// on the current chain, or is the component itself) adds nothing. The component's own value
// is the fold of its instances without `finish`.
template <typename Value, typename Add, typename Finish>
Value FoldPlacements(CComponent& component, Add add, Finish finish)
{
    struct Known
    {
        bool finished = false;
        Value value{};
    };
    std::unordered_map<CComponentDefinition*, Known> known;
    struct Frame
    {
        CComponent* component;
        std::vector<CComponentDefinition*> placed;
        size_t next = 0;
        Value value{};
    };
    std::vector<Frame> stack;
    stack.push_back({&component, PlacedDefinitions(component)});
    while (true)
    {
        Frame& frame = stack.back();
        if (frame.next == frame.placed.size())
        {
            if (stack.size() == 1)
            {
                return frame.value;
            }
            const Value own = finish(frame.value);
            auto* finished = static_cast<CComponentDefinition*>(frame.component);
            stack.pop_back();
            known[finished] = {true, own};
            stack.back().value = add(stack.back().value, own);
            continue;
        }
        CComponentDefinition* definition = frame.placed[frame.next++];
        const auto found = known.find(definition);
        if (found != known.end())
        {
            if (found->second.finished)
            {
                frame.value = add(frame.value, found->second.value);
            }
            continue;
        }
        if (definition == static_cast<CComponent*>(&component))
        {
            continue;
        }
        known[definition] = {};
        stack.push_back({definition, PlacedDefinitions(*definition)});
    }
}
} // namespace

namespace
{
// Both counts of a component, or of a definition as its instances see it.
struct PlacementCounts
{
    int32_t nesting = 0;
    uint64_t instances = 0;
};

PlacementCounts AddPlacement(PlacementCounts sum, PlacementCounts inside)
{
    // A definition's levels are one more than the deepest of those it places.
    sum.nesting = std::max(sum.nesting, inside.nesting);
    // Each instance counts itself and, once more for each time it is placed, the instances
    // inside its definition; the sums stop at kMaxCountedInstances.
    const uint64_t placed = std::min(inside.instances, kMaxCountedInstances - 1) + 1;
    sum.instances = sum.instances >= kMaxCountedInstances - placed ? kMaxCountedInstances
                                                                   : sum.instances + placed;
    return sum;
}

PlacementCounts FinishDefinition(PlacementCounts below)
{
    below.nesting += 1;
    return below;
}

// One walk for both counts: the walk visits every entity of every placed definition, which
// for a large model is the cost, whatever the counts.
PlacementCounts CountPlacements(CComponent& component)
{
    return FoldPlacements<PlacementCounts>(component, AddPlacement, FinishDefinition);
}
} // namespace

int32_t CountComponentNesting(CComponent& component)
{
    return CountPlacements(component).nesting;
}

uint64_t CountComponentInstances(CComponent& component)
{
    return CountPlacements(component).instances;
}

ComponentPlacementLimit CheckComponentPlacements(CComponent& component)
{
    const PlacementCounts counts = CountPlacements(component);
    if (counts.nesting > kMaxComponentNesting)
    {
        return ComponentPlacementLimit::kNestedTooDeep;
    }
    if (counts.instances > kMaxComponentInstances)
    {
        return ComponentPlacementLimit::kTooManyInstances;
    }
    return ComponentPlacementLimit::kWithinLimits;
}

} // namespace orlend::model
