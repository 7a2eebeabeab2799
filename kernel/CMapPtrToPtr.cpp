#include "kernel/CMapPtrToPtr.h"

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

CMapPtrToPtr::CMapPtrToPtr(int32_t) {}

void CMapPtrToPtr::InitHashTable(uint32_t) {}

void CMapPtrToPtr::RemoveAll()
{
    std::unordered_map<void*, void*> empty;
    m_entries.swap(empty);
}

CPositionIterator* CMapPtrToPtr::GetStartPosition() const
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    std::vector<void*> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries)
    {
        keys.push_back(entry.first);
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
    auto found = m_entries.end();
    while (iterator->m_next < iterator->m_keys.size() && found == m_entries.end())
    {
        found = m_entries.find(iterator->m_keys[iterator->m_next++]);
    }
    if (found != m_entries.end())
    {
        key = found->first;
        value = found->second;
    }
    else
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
