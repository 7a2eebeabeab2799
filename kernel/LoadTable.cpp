#include "kernel/LoadTable.h"

#include "kernel/BlockPool.h"

#include <cstddef>

namespace orlend::mfc
{

namespace
{
constexpr size_t kSegmentBytes = size_t{LoadTable::kSegmentEntries} * sizeof(uintptr_t);

model::BlockPool& SegmentPool()
{
    static model::BlockPool& pool = *new model::BlockPool(kSegmentBytes);
    return pool;
}
} // namespace

void LoadTable::AddSegment()
{
    m_segments.reserve(m_segments.size() + 1);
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
