#pragma once

// An insertion-ordered set of entity pointers that stays safe to change while it is walked.
// Erasing leaves an empty slot; the slots are compacted only when many are empty and no walk
// is in progress (iterators alive or internal loops), so a walker's positions never move.
// Entities appended with AppendNew (a reader's, which knows them to be new) reach the index
// only when a lookup first needs it, in one pass.

#include "kernel/BlockPool.h"
#include "model/IEntityContainer.h"
#include "model/SlotIndex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlend::model
{

template <class T>
class OrderedSet;

template <class T>
class COrderedEntitySetIterator : public IEntityIterator
{
public:
    explicit COrderedEntitySetIterator(OrderedSet<T>& set) : m_set(set) { ++m_set.m_depth; }
    COrderedEntitySetIterator(const COrderedEntitySetIterator&) = delete;
    COrderedEntitySetIterator& operator=(const COrderedEntitySetIterator&) = delete;
    ~COrderedEntitySetIterator() override { m_set.EndWalk(); }

    void Reset() override { m_next = 0; }
    bool Next(CEntity*& entity) override
    {
        T item = nullptr;
        const bool found = NextItem(item);
        entity = item;
        return found;
    }
    // The typed form of Next.
    bool NextItem(T& item)
    {
        while (m_next < m_set.m_slots.size())
        {
            T candidate = m_set.m_slots[m_next++];
            if (candidate != nullptr)
            {
                item = candidate;
                return true;
            }
        }
        item = nullptr;
        return false;
    }

private:
    OrderedSet<T>& m_set;
    uint32_t m_next = 0;
};

template <class T>
class OrderedSet
{
public:
    OrderedSet() = default;
    OrderedSet(const OrderedSet&) = delete;
    OrderedSet& operator=(const OrderedSet&) = delete;
    virtual ~OrderedSet() = default;

    // A new iterator before the first slot; the walk lasts until the caller deletes it.
    virtual COrderedEntitySetIterator<T>* CreateIterator()
    {
        return new COrderedEntitySetIterator<T>(*this);
    }

    // False when the entity is already in the set.
    bool Insert(T entity)
    {
        IndexAll();
        if (!m_index.AddIfAbsent(entity, static_cast<uint32_t>(m_slots.size()), m_slots))
        {
            return false;
        }
        m_slots.push_back(entity);
        m_indexedSlots = m_slots.size();
        return true;
    }

    // Appends an entity that the caller knows the set does not hold.
    void AppendNew(T entity) { m_slots.push_back(entity); }

    // False when the set does not hold the entity.
    bool Remove(T entity) { return Erase(entity); }

    bool Erase(T entity)
    {
        IndexAll();
        const uint32_t slot = m_index.Remove(entity, m_slots);
        if (slot == SlotIndex<T>::kNotFound)
        {
            return false;
        }
        if (slot + 1 == m_slots.size())
        {
            m_slots.pop_back();
            m_indexedSlots = m_slots.size();
            return true;
        }
        m_slots[slot] = nullptr;
        if (m_index.GetCount() > 100 && 2 * m_index.GetCount() < m_slots.size())
        {
            if (m_depth == 0)
            {
                Compact();
            }
            else
            {
                m_compactionPending = true;
            }
        }
        return true;
    }

    bool Contains(T entity) const
    {
        IndexAll();
        return m_index.Find(entity, m_slots) != SlotIndex<T>::kNotFound;
    }
    // The slots the index does not cover yet are never empty.
    uint32_t GetCount() const
    {
        return m_index.GetCount() + static_cast<uint32_t>(m_slots.size() - m_indexedSlots);
    }
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_slots.size()); }
    bool IsWalking() const { return m_depth > 0; }
    // Room for count entities in the slots; the index makes its room when it grows. A large
    // reader's slots are filled at once, so their memory is asked for in huge pages.
    void Reserve(size_t count)
    {
        const size_t before = m_slots.capacity();
        m_slots.reserve(count);
        if (m_slots.capacity() != before)
        {
            AdviseHugePagesWithin(m_slots.data(), m_slots.capacity() * sizeof(T));
        }
    }
    // The entity in that slot (null for a hole); the slot must be below GetSlotCount.
    T SlotAt(uint32_t slot) const { return m_slots[slot]; }
    // Compacts first, so indices are dense; null when the index is not below the count.
    T At(uint32_t index)
    {
        if (index >= GetCount())
        {
            return nullptr;
        }
        Compact();
        return m_slots[index];
    }

    // Holds compaction off for its scope, as a walk does; a compaction that became due
    // meanwhile runs when the last walk ends.
    class ScopedWalk
    {
    public:
        explicit ScopedWalk(OrderedSet& set) : m_set(set) { ++m_set.m_depth; }
        ScopedWalk(const ScopedWalk&) = delete;
        ScopedWalk& operator=(const ScopedWalk&) = delete;
        ~ScopedWalk() { m_set.EndWalk(); }

    private:
        OrderedSet& m_set;
    };

    void Compact()
    {
        if (m_slots.size() == GetCount())
        {
            return;
        }
        size_t target = 0;
        for (T entity : m_slots)
        {
            if (entity != nullptr)
            {
                m_slots[target++] = entity;
            }
        }
        m_slots.resize(target);
        m_index.Rebuild(m_slots);
        m_indexedSlots = m_slots.size();
    }

    // Visits the live entities in order as one walk: entities appended meanwhile are visited
    // too, erased ones are skipped, and no slot moves until the walk ends.
    template <class Visit>
    void ForEach(Visit visit)
    {
        ++m_depth;
        struct End
        {
            OrderedSet& set;
            ~End() { set.EndWalk(); }
        } end{*this};
        for (size_t position = 0; position < m_slots.size(); ++position)
        {
            if (T entity = m_slots[position])
            {
                visit(entity);
            }
        }
    }

    // ForEach from the last slot to the first; entities appended meanwhile are not visited.
    template <class Visit>
    void ForEachReverse(Visit visit)
    {
        ScopedWalk walk(*this);
        for (size_t position = m_slots.size(); position-- > 0;)
        {
            if (position < m_slots.size())
            {
                if (T entity = m_slots[position])
                {
                    visit(entity);
                }
            }
        }
    }

    // The live entities in order.
    std::vector<T> Items() const
    {
        std::vector<T> items;
        items.reserve(GetCount());
        for (T entity : m_slots)
        {
            if (entity != nullptr)
            {
                items.push_back(entity);
            }
        }
        return items;
    }

    void Clear()
    {
        m_index.Clear();
        m_slots.clear();
        m_indexedSlots = 0;
        m_compactionPending = false;
    }

    // Exchanges the entities of the two sets, each keeping the other's order.
    void SwapContents(OrderedSet& other)
    {
        const std::vector<T> mine = Items();
        Clear();
        other.ForEach([this](T entity) { Insert(entity); });
        other.Clear();
        for (T entity : mine)
        {
            other.Insert(entity);
        }
    }

private:
    friend class COrderedEntitySetIterator<T>;

    // Enters the slots appended since the index was last complete.
    void IndexAll() const
    {
        if (m_indexedSlots == m_slots.size())
        {
            return;
        }
        m_index.Reserve(m_index.GetCount() + (m_slots.size() - m_indexedSlots));
        for (size_t slot = m_indexedSlots; slot < m_slots.size(); ++slot)
        {
            m_index.AddNew(m_slots[slot], static_cast<uint32_t>(slot));
        }
        m_indexedSlots = m_slots.size();
    }

    void EndWalk()
    {
        if (--m_depth == 0 && m_compactionPending)
        {
            m_compactionPending = false;
            Compact();
        }
    }

    int32_t m_depth = 0;
    bool m_compactionPending = false;
    // Entity to slot; unordered, as nothing walks it in order. It covers the slots below
    // m_indexedSlots; the later ones were appended by AppendNew.
    mutable SlotIndex<T> m_index;
    mutable size_t m_indexedSlots = 0;
    std::vector<T> m_slots;
};

} // namespace orlend::model
