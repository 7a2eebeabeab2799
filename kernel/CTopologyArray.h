#pragma once

// The small counted pointer arrays of the topology (a vertex's edges, a face's loops): a
// count and a capacity of the given width (16 bits unless said otherwise) and a heap array
// of pointers that are not owned. Growth
// adds count / 8 entries, at least 4 and at most 1024, so small arrays stay small and large
// ones do not reallocate per entry. The count never wraps: an append to a full array is
// refused.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace orlend::model
{

template <class T, class Count = uint16_t>
class CTopologyArray
{
public:
    static constexpr uint32_t kMaxCount =
        std::min<uint64_t>(std::numeric_limits<Count>::max(), std::numeric_limits<int32_t>::max());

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
    ~CTopologyArray() { delete[] m_items; }

    int32_t GetCount() const { return static_cast<int32_t>(m_count); }
    int32_t GetCapacity() const { return static_cast<int32_t>(m_capacity); }
    bool IsEmpty() const { return m_count == 0; }
    bool IsFull() const { return m_count == kMaxCount; }
    // The index is not range-tested; callers stay below GetCount.
    T* GetAt(int32_t index) const { return m_items[index]; }
    void SetAt(int32_t index, T* item) { m_items[index] = item; }
    T* const* begin() const { return m_items; }
    T* const* end() const { return m_items + m_count; }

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
        m_items[m_count++] = item;
        return true;
    }

    // Capacity 0 frees the array; a capacity below the count keeps the count's entries.
    void SetCapacity(uint32_t capacity)
    {
        capacity = std::min<uint32_t>(std::max<uint32_t>(capacity, m_count), kMaxCount);
        if (capacity == 0)
        {
            delete[] m_items;
            m_items = nullptr;
            m_capacity = 0;
            return;
        }
        T** items = new T*[capacity];
        if (m_count != 0)
        {
            std::memcpy(items, m_items, sizeof(T*) * m_count);
        }
        delete[] m_items;
        m_items = items;
        m_capacity = static_cast<Count>(capacity);
    }

    int32_t Find(const T* item) const
    {
        for (int32_t i = 0; i < GetCount(); ++i)
        {
            if (m_items[i] == item)
            {
                return i;
            }
        }
        return -1;
    }

    // Removes the entry; the later ones move down one place.
    void RemoveAt(int32_t index)
    {
        std::memmove(m_items + index, m_items + index + 1, sizeof(T*) * (m_count - index - 1));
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

    void Swap(CTopologyArray& other)
    {
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_items, other.m_items);
    }

private:
    void CopyFrom(const CTopologyArray& other)
    {
        RemoveAll();
        SetCapacity(other.m_count);
        if (other.m_count != 0)
        {
            std::memcpy(m_items, other.m_items, sizeof(T*) * other.m_count);
        }
        m_count = other.m_count;
    }

    Count m_count = 0;
    Count m_capacity = 0;
    T** m_items = nullptr;
};

class CLoop;
// A face's loops: a 32-bit count, since a file may hold up to 99999 loops.
using CLoopArray = CTopologyArray<CLoop, uint32_t>;

} // namespace orlend::model
