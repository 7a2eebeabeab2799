#pragma once

// The kernel's entity set and copy map in the forms that point references take.

#include "annotations/CPointReference.h"
#include "components/CEntitySet.h"
#include "kernel/CMapPtrToPtr.h"

#include <optional>

namespace orlend::annotations::detail
{

inline CPointReference::EntitySet ToReferenceSet(const model::CEntitySet& set)
{
    return {set.begin(), set.end()};
}

inline void InsertAll(model::CEntitySet& set, const CPointReference::EntitySet& entities)
{
    for (model::CEntity* entity : entities)
    {
        set.Insert(entity);
    }
}

// Nothing for a null map (the exploded entities were moved, not copied).
inline std::optional<CPointReference::EntityRemapping> ToRemapping(const mfc::CMapPtrToPtr* copies)
{
    if (copies == nullptr)
    {
        return std::nullopt;
    }
    CPointReference::EntityRemapping remapping;
    mfc::CPositionIterator* position = copies->GetStartPosition();
    while (position != nullptr)
    {
        void* key = nullptr;
        void* value = nullptr;
        copies->GetNextAssoc(position, key, value);
        remapping[static_cast<model::CEntity*>(key)] = static_cast<model::CEntity*>(value);
    }
    return remapping;
}

} // namespace orlend::annotations::detail
