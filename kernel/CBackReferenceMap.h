#pragma once

// The model's map of back references: for every referenced entity the entities that refer
// to it (dimensions and texts attached to edges, vertices and faces). Referrers register
// and unregister themselves; topology operations post events here, and the map passes each
// on to the referrers through CEntity::OnBackReferenceEvent. The map owns no entity.
//
// While an entity's event is being passed on, its entry is busy: registrations with it are
// dropped, removals only empty their slot (compacted afterwards), and nested events for it
// are dropped.

#include "kernel/IEntityMatch.h"
#include "model/IEntityContainer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace orlend::model
{

class CEntity;

// The events and their data.
enum BackReferenceEvent : int32_t
{
    kBackReferenceErased = 2,       // none
    kBackReferenceMerged = 3,       // the surviving entity
    kBackReferenceSplit = 4,        // the new face
    kBackReferenceCurveChanged = 5, // the new curve, or none
    kBackReferenceReplaced = 6,     // the collection of new faces
    kBackReferenceReversed = 7,     // the face
};

class CBackReferenceIterator;
class CBackReferenceMatchIterator;

class CBackReferenceMap
{
public:
    struct Entry
    {
        int32_t busyEvent = 0;
        std::vector<CEntity*> referrers;
    };
    using Entries = std::map<CEntity*, Entry>;

    // Appends the referrer (duplicates allowed); nothing while the entry is busy.
    void AddReference(CEntity* entity, CEntity* referrer);
    void RemoveReference(CEntity* entity, CEntity* referrer);
    void Notify(CEntity* entity, int32_t event, void* data);
    void RemoveEntity(CEntity* entity);
    bool HasReference(CEntity* entity, CEntity* referrer) const;
    // Null when the entity has no entry; the caller deletes the iterator.
    CBackReferenceIterator* NewIterator(CEntity* entity);
    CBackReferenceMatchIterator* NewMatchIterator(IEntityMatch* match);
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
    const Entries& GetEntries() const { return m_entries; }

private:
    Entries m_entries;
};

// The referrers of one entity by index; slots emptied during a dispatch yield null.
class CBackReferenceIterator : public IEntityIterator
{
public:
    explicit CBackReferenceIterator(const CBackReferenceMap::Entry* entry) : m_entry(entry) {}
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override;

private:
    const CBackReferenceMap::Entry* m_entry;
    size_t m_index = 0;
};

// The referenced entities in key order that the predicate accepts (all without one).
class CBackReferenceMatchIterator : public IEntityIterator
{
public:
    CBackReferenceMatchIterator(const CBackReferenceMap* map, IEntityMatch* match);
    void Reset() override;
    bool Next(CEntity*& entity) override;

private:
    const CBackReferenceMap* m_map;
    IEntityMatch* m_match;
    CBackReferenceMap::Entries::const_iterator m_cursor;
};

// Through the current model's map; nothing without a current model.
void AddBackReference(CEntity* entity, CEntity* referrer);
void RemoveBackReference(CEntity* entity, CEntity* referrer);
void NotifyBackReferences(CEntity* entity, int32_t event, void* data);

} // namespace orlend::model
