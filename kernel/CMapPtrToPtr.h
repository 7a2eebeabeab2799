#pragma once

// A hashed map from an untyped pointer key to an untyped pointer value. It owns neither keys
// nor values. Iteration hands out positions: reference-counted iterator objects, where a null
// position means that no entry is left; they visit the keys in the order of their numeric
// value.
//
// The entries are stored by open addressing: one array of key and value pairs, probed
// linearly, with no node per entry (the archive looks up every object it writes, millions on
// a large model). The array is sized once from the hash size hint and doubled when three
// quarters full. A position walks a sorted copy of the keys taken when it was handed out, so
// changing the map while iterating is safe: keys added later are not visited, keys removed
// since are skipped.

#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::mfc
{

// Base of iteration positions. Whoever hands a position out raises its count to 1; Release
// lowers it and deletes the position at 0 or below.
class CPositionIterator
{
public:
    virtual ~CPositionIterator() = default;
    void AddRef() { ++m_refCount; }
    void Release();

    int32_t m_refCount = 0;
};

class CMapPtrToPtr;

// A position of a CMapPtrToPtr: the sorted keys and the one it stands at.
class CMapPtrToPtrIterator : public CPositionIterator
{
public:
    CMapPtrToPtrIterator(const CMapPtrToPtr* map, std::vector<void*> keys)
        : m_map(map), m_keys(std::move(keys))
    {
    }

    const CMapPtrToPtr* m_map;
    std::vector<void*> m_keys;
    size_t m_next = 0;
};

class CMapPtrToPtr
{
public:
    // The block size of a hashed implementation; accepted and ignored.
    explicit CMapPtrToPtr(int32_t blockSize = 10);
    CMapPtrToPtr(const CMapPtrToPtr&) = delete;
    CMapPtrToPtr& operator=(const CMapPtrToPtr&) = delete;

    // Makes room for about hashSize entries at once (the expected count, as the archive
    // gives it), so that filling the map does not grow it step by step.
    void InitHashTable(uint32_t hashSize);

    int32_t GetCount() const { return static_cast<int32_t>(m_count); }
    bool IsEmpty() const { return m_count == 0; }

    // The value slot of the key, inserted with a null value when the key is missing. The
    // reference holds until the next key is added.
    void*& operator[](void* key);
    void SetAt(void* key, void* value) { (*this)[key] = value; }
    // True with the value when the key is present; otherwise false, value unchanged.
    bool Lookup(void* key, void*& value) const;
    void RemoveAll();

    // A new position at the first entry (count 1), or null for an empty map.
    CPositionIterator* GetStartPosition() const;
    // The key and value at the position; moves it on, and after the last entry releases it
    // and sets it to null. A caller that stops early releases the position itself.
    void GetNextAssoc(CPositionIterator*& position, void*& key, void*& value) const;

private:
    struct Slot
    {
        void* key;
        void* value;
    };

    // The slot of the key, or the free slot where it belongs; m_slots is not empty. A null
    // key marks a free slot, so the null key itself is kept beside the array.
    size_t Find(const void* key) const;
    void Rehash(size_t slotCount);

    std::vector<Slot> m_slots; // empty or a power of two long
    size_t m_count = 0;        // entries, the null key's included
    bool m_hasNullKey = false;
    void* m_nullKeyValue = nullptr;
};

} // namespace orlend::mfc
