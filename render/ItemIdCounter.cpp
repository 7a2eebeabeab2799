/*
 * Hands out consecutive ids, 128 then 129, while counting is on.
 */
#include "render/ItemIdCounter.h"

namespace orlend::render
{

int ItemIdCounter::Next()
{
    if (m_kind == kCountedIds && m_next != 0)
    {
        return m_next++;
    }
    return kDefaultId;
}

} // namespace orlend::render
