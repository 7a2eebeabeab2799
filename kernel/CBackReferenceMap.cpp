/*
 * Keeps, for each referenced entity, the entities to be told of its events, and delivers those
 * events. The free functions at the end look up the current model's map and forward to it. A
 * referrer called by Notify may call back into the same map, so busyEvent marks the entry for the
 * length of a dispatch and the add and remove paths test it before they change the list. The
 * iterators point straight into the map and depend on its entries staying in place.
 */
#include "kernel/CBackReferenceMap.h"

#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"

#include <algorithm>

namespace orlend::model
{

void CBackReferenceMap::AddReference(CEntity* entity, CEntity* referrer)
{
    if (entity == nullptr || referrer == nullptr)
    {
        return;
    }
    // Creates an idle entry on the first reference to this entity.
    Entry& entry = m_entries[entity];
    if (entry.busyEvent != 0)
    {
        return;
    }
    entry.referrers.push_back(referrer);
}

void CBackReferenceMap::RemoveReference(CEntity* entity, CEntity* referrer)
{
    if (entity == nullptr || referrer == nullptr)
    {
        return;
    }
    const auto found = m_entries.find(entity);
    if (found == m_entries.end())
    {
        return;
    }
    Entry& entry = found->second;
    // Only the first match goes: a referrer registered twice needs two removals.
    const auto slot = std::find(entry.referrers.begin(), entry.referrers.end(), referrer);
    if (slot == entry.referrers.end())
    {
        return;
    }
    // Erasing here would shift the later referrers down under the index in Notify, and one would
    // be skipped. A null slot keeps the positions until Notify compacts the list.
    if (entry.busyEvent != 0)
    {
        *slot = nullptr;
        return;
    }
    entry.referrers.erase(slot);
    if (entry.referrers.empty())
    {
        m_entries.erase(found);
    }
}

void CBackReferenceMap::Notify(CEntity* entity, int32_t event, void* data)
{
    if (entity == nullptr)
    {
        return;
    }
    const auto found = m_entries.find(entity);
    if (found == m_entries.end() || found->second.busyEvent != 0)
    {
        return;
    }
    // std::map keeps the entry's address while other entries come and go.
    Entry& entry = found->second;
    const size_t count = entry.referrers.size();
    if (count != 0)
    {
        // Zero means idle, so the event passed in must not be zero, or the entry would stay open
        // to changes while it is walked.
        entry.busyEvent = event;
        for (size_t i = 0; i < count && i < entry.referrers.size(); ++i)
        {
            // Read afresh for each slot, since the handler of an earlier referrer may have emptied
            // it.
            if (CEntity* referrer = entry.referrers[i])
            {
                referrer->OnBackReferenceEvent(event, entity, data);
            }
        }
        entry.busyEvent = 0;
        entry.referrers.erase(std::remove(entry.referrers.begin(), entry.referrers.end(), nullptr),
                              entry.referrers.end());
    }
    if (entry.referrers.empty())
    {
        m_entries.erase(entity);
    }
}

void CBackReferenceMap::RemoveEntity(CEntity* entity)
{
    // A busy entry is being walked by Notify; it goes when that dispatch ends empty.
    const auto found = m_entries.find(entity);
    if (found != m_entries.end() && found->second.busyEvent == 0)
    {
        m_entries.erase(found);
    }
}

bool CBackReferenceMap::HasReference(CEntity* entity, CEntity* referrer) const
{
    if (entity == nullptr || referrer == nullptr)
    {
        return false;
    }
    const auto found = m_entries.find(entity);
    if (found == m_entries.end())
    {
        return false;
    }
    const std::vector<CEntity*>& referrers = found->second.referrers;
    return std::find(referrers.begin(), referrers.end(), referrer) != referrers.end();
}

// The iterator points at the entry itself and must not be used once that entry is erased, as
// happens when its last referrer is removed. With referrers a, b, c and b just returned, removing
// a from an idle entry moves c into slot 1, and the next call ends without returning it.
CBackReferenceIterator* CBackReferenceMap::NewIterator(CEntity* entity)
{
    const auto found = m_entries.find(entity);
    return found == m_entries.end() ? nullptr : new CBackReferenceIterator(&found->second);
}

CBackReferenceMatchIterator* CBackReferenceMap::NewMatchIterator(IEntityMatch* match)
{
    return new CBackReferenceMatchIterator(this, match);
}

bool CBackReferenceIterator::Next(CEntity*& entity)
{
    if (m_index >= m_entry->referrers.size())
    {
        return false;
    }
    entity = m_entry->referrers[m_index++];
    return true;
}

CBackReferenceMatchIterator::CBackReferenceMatchIterator(const CBackReferenceMap* map,
                                                         IEntityMatch* match)
    : m_map(map), m_match(match)
{
    Reset();
}

void CBackReferenceMatchIterator::Reset()
{
    if (m_map != nullptr)
    {
        m_cursor = m_map->GetEntries().begin();
    }
}

bool CBackReferenceMatchIterator::Next(CEntity*& entity)
{
    // Without a map the cursor was never set and must not be compared.
    if (m_map == nullptr)
    {
        return false;
    }
    while (m_cursor != m_map->GetEntries().end())
    {
        CEntity* key = m_cursor->first;
        // The cursor moves on before the key is handed out, so the entry of that key may be erased
        // without harm to the iterator; the entry the cursor now stands on may not.
        ++m_cursor;
        if (m_match == nullptr || m_match->Matches(key))
        {
            entity = key;
            return true;
        }
    }
    return false;
}

namespace
{

CBackReferenceMap* CurrentMap()
{
    CTarvioModel* model = GetCurrentModel();
    return model != nullptr ? &model->GetBackReferences() : nullptr;
}

CBackReferenceMap* ExistingMap()
{
    CTarvioModel* model = GetCurrentModel();
    return model != nullptr ? model->FindBackReferences() : nullptr;
}

} // namespace

void AddBackReference(CEntity* entity, CEntity* referrer)
{
    if (CBackReferenceMap* map = CurrentMap())
    {
        map->AddReference(entity, referrer);
    }
}

void RemoveBackReference(CEntity* entity, CEntity* referrer)
{
    if (CBackReferenceMap* map = ExistingMap())
    {
        map->RemoveReference(entity, referrer);
    }
}

void NotifyBackReferences(CEntity* entity, int32_t event, void* data)
{
    // Removal and notification do not create the map: without one nobody refers to anything.
    if (CBackReferenceMap* map = ExistingMap())
    {
        map->Notify(entity, event, data);
    }
}

} // namespace orlend::model
