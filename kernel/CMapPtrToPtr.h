#pragma once

// A map from an untyped pointer key to an untyped pointer value, iterated in the order of
// the key's numeric value. It owns neither keys nor values. Iteration hands out positions:
// reference-counted iterator objects, where a null position means that no entry is left.
//
// Lookups are hashed (the archive looks up every object it writes); a position walks a sorted
// copy of the keys taken when it was handed out, so changing the map while iterating is safe:
// keys added later are not visited, keys removed since are skipped.

#include <cstdint>
#include <memory>
#include <unordered_map>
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

    // Accepted and ignored: the map is ordered, not hashed.
    void InitHashTable(uint32_t hashSize);

    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    // The value slot of the key, inserted with a null value when the key is missing.
    void*& operator[](void* key) { return m_entries[key]; }
    void SetAt(void* key, void* value) { m_entries[key] = value; }
    // True with the value when the key is present; otherwise false, value unchanged.
    bool Lookup(void* key, void*& value) const
    {
        auto found = m_entries.find(key);
        if (found == m_entries.end())
        {
            return false;
        }
        value = found->second;
        return true;
    }
    void RemoveAll();

    // A new position at the first entry (count 1), or null for an empty map.
    CPositionIterator* GetStartPosition() const;
    // The key and value at the position; moves it on, and after the last entry releases it
    // and sets it to null. A caller that stops early releases the position itself.
    void GetNextAssoc(CPositionIterator*& position, void*& key, void*& value) const;

private:
    // Nodes and bucket arrays come from the ordinary heap: a bucket array that a rehash
    // replaces is freed at once, and the memory of a finished map serves the next one, where
    // an arena would hold every old bucket array until the map ends and take fresh pages
    // (slow at their first touch) for every new map.
    std::unordered_map<void*, void*> m_entries;
};

} // namespace orlend::mfc
