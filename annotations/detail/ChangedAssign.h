#pragma once

// The setter rule of the annotation entities: a value that differs is announced with
// MarkChanged (so the open undo operation keeps the state before it) and then assigned.

#include "annotations/CTvFont.h"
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

// The same for a font slot, which holds a reference on its font: the announcement only when
// asked for; false for the font already there.
inline bool AssignFont(model::CEntity& entity, CTvFont*& slot, CTvFont* font, bool mark)
{
    if (font == slot)
    {
        return false;
    }
    if (mark)
    {
        entity.MarkChanged(true);
    }
    ReplaceFontReference(slot, font);
    return true;
}

} // namespace orlend::annotations::detail
