#pragma once

// The list steps the model's element shaders share: appending what the pool gave (null is
// left out), pushing the entries appended since a mark, and popping them again in reverse with
// the list cut back to the mark, so that a step inside a shade call leaves the entries of an
// outer step alone.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlTraversal.h"

#include <cstdint>

namespace tarvio::graphics::detail
{

inline void Append(Vor::Attrs::vlNonRefCountedAttrList* list, Vor::Attrs::vlAttr* attr)
{
    if (list != nullptr && attr != nullptr)
    {
        list->append(attr);
    }
}

inline uint32_t CountOf(const Vor::Attrs::vlNonRefCountedAttrList* list)
{
    return list != nullptr ? list->getCount() : 0;
}

// Pushes the entries from `mark` on.
inline void PushFrom(Vor::Sg::vlCommonTraversal* traversal,
                     Vor::Attrs::vlNonRefCountedAttrList* list, uint32_t mark)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    for (uint32_t i = mark; i < CountOf(list); ++i)
    {
        stacks->fastPushAttr(list->get(i));
    }
}

// Pops the entries from `mark` on, last first, and cuts the list back to `mark`.
inline void PopFrom(Vor::Sg::vlCommonTraversal* traversal,
                    Vor::Attrs::vlNonRefCountedAttrList* list, uint32_t mark)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    for (uint32_t i = CountOf(list); i > mark; --i)
    {
        stacks->fastPopAttr(list->get(i - 1));
    }
    if (list != nullptr)
    {
        list->setCount(mark);
    }
}

} // namespace tarvio::graphics::detail
