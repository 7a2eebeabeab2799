/*
 * Counts the drawing elements of a component by kind, keeping those directly in it apart from
 * those reached through groups and instances. Count walks a component and calls itself on the
 * definitions behind them, while Meet keeps a list of component definitions sorted by name. A
 * caller starts with Count(component, true), and the nested calls pass false. The totals only
 * grow, so a separate measurement needs a new object.
 */
#pragma once

// The straightforward statistics walk, which expands every instance's definition again for
// each instance: the reference the statistics are checked and measured against. It knows
// nothing of cycles, so it is only run on acyclic models.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "model/IEntityContainer.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace operationstest
{

struct PlainStatistics
{
    struct Entry
    {
        orlend::utils::orlend_ustring name;
        int64_t topLevel = 0;
        int64_t nested = 0;
    };

    // Slots: 0 edges, 1 faces, 2 component instances, 3 construction lines, 4 construction points,
    // 5 groups, 6 images, 7 polylines, 8 section planes, 9 dimensions of three types, 10 texts.
    std::array<int64_t, 11> topLevel{};
    std::array<int64_t, 11> nested{};
    std::vector<Entry> entries;
    std::map<const orlend::model::CComponentDefinition*, size_t> entryOf;

    // Two top instances of a definition with 4 edges give topLevel[2] = 2 and nested[0] = 8, since
    // the definition is walked once per instance.
    void Count(orlend::model::CComponent& component, bool top)
    {
        using namespace orlend::model;
        std::unique_ptr<IEntityIterator> iterator(component.CreateIterator());
        CEntity* entity = nullptr;
        while (iterator->Next(entity))
        {
            if (entity == nullptr || !entity->IsDrawingElement())
            {
                continue;
            }
            auto& counts = top ? topLevel : nested;
            const int32_t type = entity->GetEntityType();
            // Null for anything that is not an instance; only the group and component instance
            // cases read it.
            auto* instance = dynamic_cast<CComponentInstance*>(entity);
            switch (type)
            {
            case etEdge:
                ++counts[0];
                break;
            case etFace:
                ++counts[1];
                break;
            case etConstructionLine:
                ++counts[3];
                break;
            case etConstructionPoint:
                ++counts[4];
                break;
            case etImage:
                ++counts[6];
                break;
            case etPolyline3d:
                ++counts[7];
                break;
            case etSectionPlane:
                ++counts[8];
                break;
            case etDimension:
            case etDimensionLinear:
            case etDimensionRadial:
                ++counts[9];
                break;
            case etText:
                ++counts[10];
                break;
            case etGroup:
                ++counts[5];
                if (instance->GetDefinition() != nullptr)
                {
                    // A group's contents count as nested even when the group itself is at the top,
                    // and its definition gets no entry.
                    Count(*instance->GetDefinition(), false);
                }
                break;
            case etComponentInstance:
                ++counts[2];
                if (CComponentDefinition* definition = instance->GetDefinition())
                {
                    Meet(*definition, top);
                    Count(*definition, false);
                }
                break;
            default:
                break;
            }
        }
    }

    void Meet(const orlend::model::CComponentDefinition& definition, bool top)
    {
        auto known = entryOf.find(&definition);
        if (known != entryOf.end())
        {
            ++(top ? entries[known->second].topLevel : entries[known->second].nested);
            return;
        }
        size_t place = 0;
        // Stops at the first entry with a greater name, which keeps the list ascending.
        while (place < entries.size() && !(definition.GetName() < entries[place].name))
        {
            if (entries[place].name == definition.GetName())
            {
                return;
            }
            ++place;
        }
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place),
                       Entry{definition.GetName(), top ? 1 : 0, top ? 0 : 1});
        // Entries from the new place on have moved up by one: with A at 0 and C at 1, inserting B
        // at 1 makes C 2. The new definition is recorded afterwards, so its own position is not
        // shifted.
        for (auto& [other, position] : entryOf)
        {
            if (position >= place)
            {
                ++position;
            }
        }
        entryOf[&definition] = place;
    }
};

} // namespace operationstest
