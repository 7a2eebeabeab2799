#pragma once

// The setter rule of the annotation entities: a value that differs is announced with
// MarkChanged (so the open undo operation keeps the state before it) and then assigned.

#include "kernel/CEntity.h"

namespace orlend::annotations::detail
{

template <typename T>
void AssignChanged(model::CEntity& entity, T& field, const T& value)
{
    if (field != value)
    {
        entity.MarkChanged(true);
        field = value;
    }
}

} // namespace orlend::annotations::detail
