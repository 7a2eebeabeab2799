#pragma once

// An ordered map from an untyped pointer key to an untyped pointer value, ordered by the
// key's numeric value. It owns neither keys nor values. Iteration hands out positions:
// reference-counted iterator objects, where a null position means that no entry is left.

#include <cstdint>
#include <map>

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

// A position of a CMapPtrToPtr: the entry it stands at.
class CMapPtrToPtrIterator : public CPositionIterator
{
public:
    using Entries = std::map<void*, void*>;

    CMapPtrToPtrIterator(const CMapPtrToPtr* map, Entries::const_iterator entry)
        : m_map(map), m_entry(entry)
    {
    }

    const CMapPtrToPtr* m_map;
    Entries::const_iterator m_entry;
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
    void RemoveAll() { m_entries.clear(); }

    // A new position at the first entry (count 1), or null for an empty map.
    CPositionIterator* GetStartPosition() const;
    // The key and value at the position; moves it on, and after the last entry releases it
    // and sets it to null. A caller that stops early releases the position itself.
    void GetNextAssoc(CPositionIterator*& position, void*& key, void*& value) const;

private:
    friend class CMapPtrToPtrIterator;
    CMapPtrToPtrIterator::Entries m_entries;
};

} // namespace orlend::mfc
