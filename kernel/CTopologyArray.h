#pragma once

// The small counted pointer arrays of the topology (a vertex's edges, a face's loops): a
// count and a capacity of the given width (16 bits unless said otherwise) and an array of
// pointers that are not owned. Up to InlineCount entries are held in the array object itself
// (most vertices have few edges, most faces one loop), more in a heap array. Growth adds
// count / 8 entries, at least 4 and at most 1024, so small arrays stay small and large ones
// do not reallocate per entry. The count never wraps: an append to a full array is refused.
// Growing past the inline entries, or shrinking back to them, moves the entries: pointers
// into the array hold only while it neither grows nor shrinks.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace orlend::model
{

template <class T, class Count = uint16_t, uint32_t InlineCount = 0>
class CTopologyArray
{
public:
    static constexpr uint32_t kMaxCount =
        std::min<uint64_t>(std::numeric_limits<Count>::max(), std::numeric_limits<int32_t>::max());
    static constexpr uint32_t kInlineCount = InlineCount;
    static_assert(InlineCount < kMaxCount);

    CTopologyArray() = default;
    CTopologyArray(const CTopologyArray& other) { CopyFrom(other); }
    CTopologyArray& operator=(const CTopologyArray& other)
    {
        if (this != &other)
        {
            CopyFrom(other);
        }
        return *this;
    }
    ~CTopologyArray()
    {
        if (!IsInline())
        {
            delete[] m_storage.heap;
        }
    }

    int32_t GetCount() const { return static_cast<int32_t>(m_count); }
    int32_t GetCapacity() const { return static_cast<int32_t>(m_capacity); }
    bool IsEmpty() const { return m_count == 0; }
    bool IsFull() const { return m_count == kMaxCount; }
    // Whether the entries are held in the array object (no heap array).
    bool IsInline() const { return m_capacity <= InlineCount; }
    // The index is not range-tested; callers stay below GetCount.
    T* GetAt(int32_t index) const { return Items()[index]; }
    void SetAt(int32_t index, T* item) { Items()[index] = item; }
    T* const* begin() const { return Items(); }
    T* const* end() const { return Items() + m_count; }

    // The capacity the growth rule gives when one more entry is needed.
    static uint32_t GrownCapacity(uint32_t capacity, uint32_t count)
    {
        const uint32_t step = std::clamp<uint32_t>(count / 8, 4, 1024);
        return std::min<uint32_t>(std::max(capacity + step, count + 1), kMaxCount);
    }

    // False (nothing changed) when the array already holds kMaxCount entries.
    bool Append(T* item)
    {
        if (IsFull())
        {
            return false;
        }
        if (m_count == m_capacity)
        {
            SetCapacity(GrownCapacity(m_capacity, m_count));
        }
        Items()[m_count++] = item;
        return true;
    }

    // Capacity 0 frees the heap array; a capacity below the count keeps the count's entries,
    // one of at most InlineCount holds them inline.
    void SetCapacity(uint32_t capacity)
    {
        capacity = std::min<uint32_t>(std::max<uint32_t>(capacity, m_count), kMaxCount);
        if (capacity <= InlineCount)
        {
            if (!IsInline())
            {
                T** heap = m_storage.heap;
                std::copy_n(heap, std::min<uint32_t>(m_count, kInlineSlots), m_storage.items);
                delete[] heap;
            }
            m_capacity = static_cast<Count>(InlineCount);
            return;
        }
        T** items = new T*[capacity];
        if (IsInline())
        {
            std::copy_n(m_storage.items, std::min<uint32_t>(m_count, kInlineSlots), items);
        }
        else
        {
            std::copy_n(m_storage.heap, m_count, items);
            delete[] m_storage.heap;
        }
        m_storage.heap = items;
        m_capacity = static_cast<Count>(capacity);
    }

    int32_t Find(const T* item) const
    {
        T* const* items = Items();
        for (int32_t i = 0; i < GetCount(); ++i)
        {
            if (items[i] == item)
            {
                return i;
            }
        }
        return -1;
    }

    // Removes the entry; the later ones move down one place.
    void RemoveAt(int32_t index)
    {
        T** items = Items();
        std::memmove(items + index, items + index + 1, sizeof(T*) * (m_count - index - 1));
        --m_count;
    }
    // Removes the first occurrence; false when the item is not listed.
    bool Remove(const T* item)
    {
        const int32_t index = Find(item);
        if (index < 0)
        {
            return false;
        }
        RemoveAt(index);
        return true;
    }
    void RemoveAll()
    {
        m_count = 0;
        SetCapacity(0);
    }

    // Inline entries move with the storage.
    void Swap(CTopologyArray& other)
    {
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_storage, other.m_storage);
    }

private:
    T** Items() { return IsInline() ? m_storage.items : m_storage.heap; }
    T* const* Items() const { return IsInline() ? m_storage.items : m_storage.heap; }

    void CopyFrom(const CTopologyArray& other)
    {
        RemoveAll();
        SetCapacity(other.m_count);
        // Inline entries are copied within the inline bounds, which the count respects then.
        const uint32_t count = other.m_count;
        T* const* source = other.Items();
        if (IsInline())
        {
            std::copy_n(source, std::min(count, kInlineSlots), m_storage.items);
        }
        else if (other.IsInline())
        {
            std::copy_n(other.m_storage.items, std::min(count, kInlineSlots), m_storage.heap);
        }
        else
        {
            std::copy_n(source, count, m_storage.heap);
        }
        m_count = other.m_count;
    }

    // The inline entries, or the heap array once the capacity is above InlineCount. Without
    // inline entries the one-entry form shares the pointer's place and is never used.
    static constexpr uint32_t kInlineSlots = InlineCount > 0 ? InlineCount : 1;
    union Storage
    {
        T* items[kInlineSlots];
        T** heap;
    };

    Count m_count = 0;
    Count m_capacity = static_cast<Count>(InlineCount);
    Storage m_storage{};
};

class CLoop;
// A face's loops: a 32-bit count, since a file may hold up to 99999 loops; the first loop is
// held inline, as most faces have no hole.
using CLoopArray = CTopologyArray<CLoop, uint32_t, 1>;

} // namespace orlend::model
