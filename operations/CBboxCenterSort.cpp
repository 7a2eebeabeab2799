/*
 * Add turns each face or element into an item keyed by the DistanceKey of its box centre, and
 * GetEntities sorts the items in place and returns their entities in drawing order. The face wins
 * when both are given. A call with neither, or one past the capacity, is dropped silently.
 */
#include "operations/CBboxCenterSort.h"

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox3d.h"
#include "kernel/CFace.h"

#include <algorithm>

namespace orlend::model
{

// A negative capacity becomes 0, since its cast to size_t would ask reserve for a huge size.
CBboxCenterSort::CBboxCenterSort(int32_t capacity, const SortViewFrame& frame)
    : CTransSortImpl(frame), m_capacity(std::max(capacity, 0))
{
    m_items.reserve(static_cast<size_t>(m_capacity));
}

void CBboxCenterSort::Add(CFace* face, CDrawingElement* element)
{
    CDrawingElement* entity = face != nullptr ? face : element;
    if (entity == nullptr || static_cast<int32_t>(m_items.size()) >= m_capacity)
    {
        return;
    }
    geometry::CBoundingBox3d box;
    // Something passed as a face is never flagged as an image; the type is looked at for elements
    // alone.
    m_items.push_back({entity, face == nullptr && entity->GetEntityType() == etImage,
                       DistanceKey(entity->GetBoundingBox(box).GetCenter())});
}

std::vector<CDrawingElement*> CBboxCenterSort::GetEntities()
{
    // Drawn from the last to the first of the sorted order: images, then the rest, each
    // farthest first.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& a, const Item& b)
                     {
                         if (a.isImage != b.isImage)
                         {
                             return a.isImage;
                         }
                         return a.key > b.key;
                     });
    std::vector<CDrawingElement*> entities;
    entities.reserve(m_items.size());
    for (const Item& item : m_items)
    {
        entities.push_back(item.entity);
    }
    return entities;
}

} // namespace orlend::model
