#pragma once

// The index of an ordered set: finds the slot that holds a pointer in the set's slot array.
// An open-addressing table with linear probing, kept at most three quarters full, whose
// entries are 8 bytes (the slot and 32 bits of the pointer's hash), so that no entry is
// allocated on its own and a large set costs a few bytes per pointer. The pointers themselves
// are read from the slot array the caller passes in, which must hold the pointer of every
// slot the index names.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlend::model
{

template <class T>
class SlotIndex
{
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

    uint32_t GetCount() const { return m_count; }

    // The slot of the pointer, or kNotFound.
    uint32_t Find(T item, const std::vector<T>& slots) const
    {
        if (m_count == 0)
        {
            return kNotFound;
        }
        const Entry& entry = m_entries[Probe(Hash(item), item, slots)];
        return entry.slotPlusOne == 0 ? kNotFound : entry.slotPlusOne - 1;
    }

    // Enters the pointer with the slot unless the index holds it already (false then).
    bool AddIfAbsent(T item, uint32_t slot, const std::vector<T>& slots)
    {
        Reserve(static_cast<size_t>(m_count) + 1);
        const uint32_t hash = Hash(item);
        const size_t position = Probe(hash, item, slots);
        if (m_entries[position].slotPlusOne != 0)
        {
            return false;
        }
        m_entries[position] = Entry{slot + 1, hash};
        ++m_count;
        return true;
    }

    // Enters a pointer that the index does not hold.
    void AddNew(T item, uint32_t slot)
    {
        Reserve(static_cast<size_t>(m_count) + 1);
        Place(Hash(item), slot);
        ++m_count;
    }

    // Finds and removes the pointer; its slot, or kNotFound when it was not entered.
    uint32_t Remove(T item, const std::vector<T>& slots)
    {
        if (m_count == 0)
        {
            return kNotFound;
        }
        const size_t position = Probe(Hash(item), item, slots);
        if (m_entries[position].slotPlusOne == 0)
        {
            return kNotFound;
        }
        const uint32_t slot = m_entries[position].slotPlusOne - 1;
        // Backward-shift deletion: later entries of the run move into the gap when their home
        // lies at or before it, so that no probe sequence is broken and no marker is left.
        size_t gap = position;
        for (size_t next = Next(gap);; next = Next(next))
        {
            const Entry entry = m_entries[next];
            if (entry.slotPlusOne == 0)
            {
                break;
            }
            const size_t home = Home(entry.hash);
            const bool homeInGapToNext =
                gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
            if (!homeInGapToNext)
            {
                m_entries[gap] = entry;
                gap = next;
            }
        }
        m_entries[gap] = Entry{};
        --m_count;
        return slot;
    }

    // Room for count pointers without growing.
    void Reserve(size_t count)
    {
        if (count * 4 > m_entries.size() * 3)
        {
            Grow(count);
        }
    }

    void Clear()
    {
        m_entries.clear();
        m_entries.shrink_to_fit();
        m_count = 0;
        m_shift = 64;
    }

    // Enters again every non-null slot of the array (after the slots were renumbered).
    void Rebuild(const std::vector<T>& slots)
    {
        size_t count = 0;
        for (T item : slots)
        {
            count += item != nullptr ? 1 : 0;
        }
        m_entries.clear();
        m_count = 0;
        Grow(count);
        for (uint32_t slot = 0; slot < slots.size(); ++slot)
        {
            if (slots[slot] != nullptr)
            {
                Place(Hash(slots[slot]), slot);
                ++m_count;
            }
        }
    }

private:
    struct Entry
    {
        uint32_t slotPlusOne = 0;
        uint32_t hash = 0;
    };

    // The high 32 bits of the Fibonacci product: well spread for aligned pointers.
    static uint32_t Hash(T item)
    {
        return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(item) * 0x9E3779B97F4A7C15ull) >>
                                     32);
    }
    size_t Home(uint32_t hash) const
    {
        return static_cast<size_t>((static_cast<uint64_t>(hash) << 32) >> m_shift);
    }
    size_t Next(size_t position) const { return (position + 1) & (m_entries.size() - 1); }

    // The position of the pointer's entry, or of the empty entry that ends its probe run.
    size_t Probe(uint32_t hash, T item, const std::vector<T>& slots) const
    {
        size_t position = Home(hash);
        for (;; position = Next(position))
        {
            const Entry& entry = m_entries[position];
            if (entry.slotPlusOne == 0 ||
                (entry.hash == hash && slots[entry.slotPlusOne - 1] == item))
            {
                return position;
            }
        }
    }

    void Place(uint32_t hash, uint32_t slot)
    {
        size_t position = Home(hash);
        while (m_entries[position].slotPlusOne != 0)
        {
            position = Next(position);
        }
        m_entries[position] = Entry{slot + 1, hash};
    }

    void Grow(size_t count)
    {
        size_t capacity = 4;
        while (count * 4 > capacity * 3)
        {
            capacity *= 2;
        }
        std::vector<Entry> old;
        old.swap(m_entries);
        m_entries.assign(capacity, Entry{});
        m_shift = 64 - std::countr_zero(capacity);
        for (const Entry& entry : old)
        {
            if (entry.slotPlusOne != 0)
            {
                Place(entry.hash, entry.slotPlusOne - 1);
            }
        }
    }

    std::vector<Entry> m_entries;
    uint32_t m_count = 0;
    // 64 minus the table's size in bits: a hash's home is its top bits.
    int m_shift = 64;
};

} // namespace orlend::model
