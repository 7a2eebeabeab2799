#pragma once

// The relationships of one component, owned, in list order. Every component holds one and
// writes it inline; the entity-level relationship queries read it.
//
// File form (no entity part): int32 count, then that many object references to
// relationships. Loading drops null entries, relationships whose driving entity is their
// driven entity, and a relationship named a second time; the dropped objects go to the
// archive's deletion set, since later references in the file may still name them.

#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <vector>

namespace orlend::model
{

class CRelationship;
class CRelationshipMap;

// A walk over a map's relationships in list order.
class CRelationshipIterator : public IEntityIterator
{
public:
    explicit CRelationshipIterator(const CRelationshipMap* map) : m_map(map) {}
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override;

private:
    const CRelationshipMap* m_map;
    int32_t m_index = 0;
};

class CRelationshipMap : public CEntity, public IEntityContainer
{
    ORLEND_DECLARE_SERIAL(CRelationshipMap)

public:
    CRelationshipMap() = default;
    CRelationshipMap(const CRelationshipMap&) = delete;
    // A map deleted without being erased erases the relationships it still holds; one that
    // was erased keeps its pointers for undo and releases nothing.
    ~CRelationshipMap() override;

    void Serialize(mfc::CArchive& archive) override;
    // Erases every relationship, then the map as an entity; the list keeps its pointers so
    // that undoing the erase brings the map back whole.
    void Erase() override;
    // Every relationship of the map, when the map's owner failed to read.
    void FreeOwnedParts() override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etRelationshipMap; }

    int32_t GetCount() const override { return static_cast<int32_t>(m_relationships.size()); }
    // True for a relationship in the list.
    bool Contains(const CEntity* entity) const override;
    // Appends a relationship (no duplicate test) and becomes its parent; false for an
    // entity that is no relationship.
    bool Add(CEntity* entity) override;
    // Takes the relationship out and clears its parent; false when it is not in the list.
    bool Remove(CEntity* entity) override;
    // Empties the list without erasing anything.
    void RemoveAll() override { m_relationships.clear(); }
    CEntity* GetAt(int32_t index) const override;
    IEntityIterator* CreateIterator() override { return new CRelationshipIterator(this); }

    // Nothing when a relationship with the same driving and driven entity is in the list;
    // otherwise records the addition in the open undo operation and adds it.
    void AddRelationship(CRelationship* relationship);
    // Remove, recorded for undo when it succeeds.
    bool RemoveRecorded(CRelationship* relationship);
    // Append the relationships whose driving (driven) entity is the entity, in list order;
    // answer how many were appended.
    int32_t FindByDriving(const CEntity* entity, std::vector<CRelationship*>& found) const;
    int32_t FindByDriven(const CEntity* entity, std::vector<CRelationship*>& found) const;
    // Removes (recorded for undo) and erases every relationship that the entity drives or
    // is driven by.
    void EraseRelationshipsOf(const CEntity* entity);
    // Puts the new entity in the old one's place at either end of every relationship.
    void ReplaceEntity(const CEntity* oldEntity, CEntity* newEntity);
    // Erases every relationship; with emptyList the list is emptied too.
    void EraseAll(bool emptyList);

    CRelationship* GetRelationship(int32_t index) const;

private:
    std::vector<CRelationship*> m_relationships;
    bool m_erased = false;
};

} // namespace orlend::model
