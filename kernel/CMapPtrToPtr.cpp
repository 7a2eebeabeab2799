#include "kernel/CMapPtrToPtr.h"

#include <cassert>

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

CPositionIterator* CMapPtrToPtr::GetStartPosition() const
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    auto* position = new CMapPtrToPtrIterator(this, m_entries.begin());
    position->AddRef();
    return position;
}

void CMapPtrToPtr::GetNextAssoc(CPositionIterator*& position, void*& key, void*& value) const
{
    auto* iterator = static_cast<CMapPtrToPtrIterator*>(position);
    assert(iterator != nullptr && iterator->m_map == this);
    key = iterator->m_entry->first;
    value = iterator->m_entry->second;
    if (++iterator->m_entry == m_entries.end())
    {
        iterator->Release();
        position = nullptr;
    }
}

} // namespace orlend::mfc
