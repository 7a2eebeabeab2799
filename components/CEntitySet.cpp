/*
 * Bulk arithmetic and a restartable walk over a std::set of entity pointers. Removing drops
 * pointers and never deletes an entity. An iterator keeps a bare pointer to its set, so the set
 * must outlive it.
 */
#include "components/CEntitySet.h"

namespace orlend::model
{

IEntityIterator* CEntitySet::CreateIterator()
{
    return new CEntityIterator(this);
}

void CEntitySet::InsertAll(const CEntitySet& other)
{
    if (&other != this)
    {
        m_entities.insert(other.m_entities.begin(), other.m_entities.end());
    }
}

void CEntitySet::Assign(const CEntitySet& other)
{
    if (&other != this)
    {
        m_entities = other.m_entities;
    }
}

void CEntitySet::InsertVector(const std::vector<CEntity*>& entities)
{
    m_entities.insert(entities.begin(), entities.end());
}

void CEntitySet::RemoveAll(const CEntitySet& other)
{
    // Erasing from the set being looped over would invalidate the loop's own iterator, so
    // subtracting a set from itself becomes a clear.
    if (&other == this)
    {
        m_entities.clear();
        return;
    }
    for (CEntity* entity : other.m_entities)
    {
        m_entities.erase(entity);
    }
}

void CEntitySet::RemoveVector(const std::vector<CEntity*>& entities)
{
    for (CEntity* entity : entities)
    {
        m_entities.erase(entity);
    }
}

int32_t CEntitySet::CopyToVector(std::vector<CEntity*>& entities) const
{
    if (m_entities.empty())
    {
        return 0;
    }
    entities.reserve(entities.size() + m_entities.size());
    entities.insert(entities.end(), m_entities.begin(), m_entities.end());
    return GetCount();
}

CEntity* CEntitySet::GetFirst() const
{
    return m_entities.empty() ? nullptr : *m_entities.begin();
}

CEntity* CEntitySet::GetAt(int32_t position) const
{
    if (position < 0 || position >= GetCount())
    {
        return nullptr;
    }
    auto it = m_entities.begin();
    // Tree iterators can't jump, so this takes position steps; use an iterator for a full pass.
    std::advance(it, position);
    return *it;
}

CEntityIterator::CEntityIterator(const CEntitySet* set) : m_set(set)
{
    Reset();
}

void CEntityIterator::Reset()
{
    m_sizeSnapshot = m_set != nullptr ? m_set->GetCount() : 0;
    m_last = nullptr;
    m_atEnd = m_set == nullptr;
}

bool CEntityIterator::Next(CEntity*& entity)
{
    entity = nullptr;
    // m_atEnd comes first because Reset sets it for a null set, which must not be dereferenced.
    if (m_atEnd || m_set->GetCount() != m_sizeSnapshot)
    {
        return false;
    }
    const CEntitySet::Entities& members = m_set->m_entities;
    // Searches by address, so the last member need not exist any more: after 20 is replaced by 25
    // in 10, 20, 30, the next is 25.
    const auto it = m_last == nullptr ? members.begin() : members.upper_bound(m_last);
    if (it == members.end())
    {
        m_atEnd = true;
        return false;
    }
    m_last = *it;
    entity = m_last;
    return true;
}

} // namespace orlend::model
