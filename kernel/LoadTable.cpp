#include "kernel/LoadTable.h"

#include "kernel/BlockPool.h"

#include <algorithm>
#include <cstddef>

namespace orlend::mfc
{

namespace
{
constexpr size_t kSegmentBytes = size_t{LoadTable::kSegmentEntries} * sizeof(uintptr_t);
// Room for the segments of a read of up to a million entries before the list grows.
constexpr size_t kInitialSegmentSlots = 64;

model::BlockPool& SegmentPool()
{
    static model::BlockPool& pool = *new model::BlockPool(kSegmentBytes);
    return pool;
}
} // namespace

void LoadTable::AddSegment()
{
    // Room first, so that a failed growth leaks no segment; grown geometrically, not by one.
    if (m_segments.size() == m_segments.capacity())
    {
        m_segments.reserve(std::max<size_t>(kInitialSegmentSlots, 2 * m_segments.capacity()));
    }
    m_segments.push_back(
        static_cast<uintptr_t*>(model::AllocateFromPool(SegmentPool(), kSegmentBytes)));
}

void LoadTable::Clear()
{
    for (uintptr_t* segment : m_segments)
    {
        model::FreeToPool(SegmentPool(), segment, kSegmentBytes);
    }
    m_segments.clear();
    m_segments.shrink_to_fit();
    m_size = 0;
}

} // namespace orlend::mfc
