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
    std::vector<CComponentDefinition*> placed;
    for (CDrawingElement* element : component.GetEntitySet().Items())
    {
        if (element != nullptr && CInstancePath::IsInstanceType(element->GetEntityType()))
        {
            auto* instance = static_cast<CComponentInstance*>(element);
            if (CComponentDefinition* definition = instance->GetDefinition())
            {
                placed.push_back(definition);
            }
        }
    }
    return placed;
}
} // namespace

int32_t CountComponentNesting(CComponent& component)
{
    // A depth-first walk with an explicit stack. A definition on the current chain has the
    // level -1; a finished one, the levels below it plus its own.
    std::unordered_map<CComponentDefinition*, int32_t> levels;
    struct Frame
    {
        CComponent* component;
        std::vector<CComponentDefinition*> placed;
        size_t next = 0;
        int32_t deepest = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({&component, PlacedDefinitions(component)});
    int32_t result = 0;
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next == frame.placed.size())
        {
            const int32_t below = frame.deepest;
            CComponent* finished = frame.component;
            stack.pop_back();
            if (stack.empty())
            {
                result = below;
                break;
            }
            const int32_t own = below + 1;
            levels[static_cast<CComponentDefinition*>(finished)] = own;
            stack.back().deepest = std::max(stack.back().deepest, own);
            continue;
        }
        CComponentDefinition* definition = frame.placed[frame.next++];
        const auto known = levels.find(definition);
        if (known != levels.end())
        {
            // Finished: its levels count; on the chain (a cycle): nothing.
            frame.deepest = std::max(frame.deepest, known->second);
            continue;
        }
        if (definition == static_cast<CComponent*>(&component))
        {
            continue;
        }
        levels[definition] = -1;
        stack.push_back({definition, PlacedDefinitions(*definition)});
    }
    return result;
}

} // namespace orlend::model
