#include "kernel/CMapPtrToPtr.h"

#include "kernel/PresentPages.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace orlend::mfc
{

void CPositionIterator::Release()
{
    if (--m_refCount <= 0)
    {
        delete this;
    }
}

namespace
{

constexpr size_t kFirstSlotCount = 16;

// The hint is capped so that a wild one cannot take more than 32 MiB at once; a larger map
// still grows past it as entries come.
constexpr size_t kLargestHintedSlotCount = size_t(1) << 21;

// Slot arrays from this size on are made present before they are cleared.
constexpr size_t kPresentArrayBytes = size_t{64} << 10;

// The number of slots that holds the entries at most three quarters full.
size_t SlotCountFor(size_t entries)
{
    size_t slots = kFirstSlotCount;
    while (slots - slots / 4 < entries)
    {
        slots *= 2;
    }
    return slots;
}

// Objects are aligned, so the low bits say little: the Fibonacci multiplier spreads the
// rest over the whole word, whose top bits select the slot.
inline size_t HashOf(const void* key, size_t mask)
{
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return size_t(mixed ^ (mixed >> 32)) & mask;
}

} // namespace

CMapPtrToPtr::CMapPtrToPtr(int32_t) {}

void CMapPtrToPtr::InitHashTable(uint32_t hashSize)
{
    const size_t wanted = std::min(SlotCountFor(hashSize), kLargestHintedSlotCount);
    if (wanted > m_slots.size())
    {
        Rehash(wanted);
    }
}

size_t CMapPtrToPtr::Find(const void* key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t index = HashOf(key, mask);
    while (m_slots[index].key != nullptr && m_slots[index].key != key)
    {
        index = (index + 1) & mask;
    }
    return index;
}

void CMapPtrToPtr::Rehash(size_t slotCount)
{
    std::vector<Slot> old;
    old.reserve(slotCount);
    // A large array is fresh memory: its pages are made present before they are cleared.
    if (slotCount * sizeof(Slot) >= kPresentArrayBytes)
    {
        MakePagesPresent(old.data(), slotCount * sizeof(Slot));
    }
    old.assign(slotCount, Slot{nullptr, nullptr});
    old.swap(m_slots);
    for (const Slot& slot : old)
    {
        if (slot.key != nullptr)
        {
            m_slots[Find(slot.key)] = slot;
        }
    }
}

void*& CMapPtrToPtr::operator[](void* key)
{
    if (key == nullptr)
    {
        if (!m_hasNullKey)
        {
            m_hasNullKey = true;
            m_nullKeyValue = nullptr;
            ++m_count;
        }
        return m_nullKeyValue;
    }
    if (m_slots.empty())
    {
        Rehash(kFirstSlotCount);
    }
    size_t index = Find(key);
    if (m_slots[index].key == nullptr)
    {
        // Entries in the array, the one to add included.
        const size_t stored = m_count - (m_hasNullKey ? 1 : 0) + 1;
        if (stored > m_slots.size() - m_slots.size() / 4)
        {
            Rehash(m_slots.size() * 2);
            index = Find(key);
        }
        m_slots[index] = Slot{key, nullptr};
        ++m_count;
    }
    return m_slots[index].value;
}

bool CMapPtrToPtr::Lookup(void* key, void*& value) const
{
    if (key == nullptr)
    {
        if (m_hasNullKey)
        {
            value = m_nullKeyValue;
        }
        return m_hasNullKey;
    }
    if (m_slots.empty())
    {
        return false;
    }
    const Slot& slot = m_slots[Find(key)];
    if (slot.key == nullptr)
    {
        return false;
    }
    value = slot.value;
    return true;
}

void CMapPtrToPtr::RemoveAll()
{
    std::vector<Slot> empty;
    m_slots.swap(empty);
    m_count = 0;
    m_hasNullKey = false;
    m_nullKeyValue = nullptr;
}

CPositionIterator* CMapPtrToPtr::GetStartPosition() const
{
    if (m_count == 0)
    {
        return nullptr;
    }
    std::vector<void*> keys;
    keys.reserve(m_count);
    if (m_hasNullKey)
    {
        keys.push_back(nullptr);
    }
    for (const Slot& slot : m_slots)
    {
        if (slot.key != nullptr)
        {
            keys.push_back(slot.key);
        }
    }
    std::sort(keys.begin(), keys.end(), std::less<void*>());
    auto* position = new CMapPtrToPtrIterator(this, std::move(keys));
    position->AddRef();
    return position;
}

void CMapPtrToPtr::GetNextAssoc(CPositionIterator*& position, void*& key, void*& value) const
{
    auto* iterator = static_cast<CMapPtrToPtrIterator*>(position);
    assert(iterator != nullptr && iterator->m_map == this);
    // Keys removed since the position was handed out are skipped.
    bool found = false;
    while (iterator->m_next < iterator->m_keys.size() && !found)
    {
        key = iterator->m_keys[iterator->m_next++];
        found = Lookup(key, value);
    }
    if (!found)
    {
        key = nullptr;
        value = nullptr;
    }
    if (iterator->m_next >= iterator->m_keys.size())
    {
        iterator->Release();
        position = nullptr;
    }
}

} // namespace orlend::mfc
