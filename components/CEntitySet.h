#pragma once

// The program's general set of entities: each entity at most once, ordered by address,
// not owned. Operations collect, test and subtract entities with it; the selection and the
// set of edges erased together derive from it. Address order is stable while the entities
// live but differs from run to run, so callers rely only on meeting each member once.

#include "model/IEntityContainer.h"

#include <cstdint>
#include <set>
#include <vector>

namespace orlend::model
{

class CEntity;

class CEntitySet
{
public:
    using Entities = std::set<CEntity*>;

    CEntitySet() = default;
    CEntitySet(const CEntitySet& other) = default;
    CEntitySet& operator=(const CEntitySet& other) = default;
    virtual ~CEntitySet() = default;

    // A new iterator positioned at the first member; the caller deletes it.
    virtual IEntityIterator* CreateIterator();

    // True when the entity was not a member.
    bool Insert(CEntity* entity) { return m_entities.insert(entity).second; }
    // True when the entity was a member.
    bool Remove(CEntity* entity) { return m_entities.erase(entity) != 0; }
    bool Contains(const CEntity* entity) const
    {
        return m_entities.count(const_cast<CEntity*>(entity)) != 0;
    }
    int32_t GetCount() const { return static_cast<int32_t>(m_entities.size()); }
    bool IsEmpty() const { return m_entities.empty(); }
    void Clear() { m_entities.clear(); }

    void InsertAll(const CEntitySet& other);
    // Empties the set, then inserts every member of the other.
    void Assign(const CEntitySet& other);
    // Each in vector order; duplicates fold.
    void InsertVector(const std::vector<CEntity*>& entities);
    void RemoveAll(const CEntitySet& other);
    void RemoveVector(const std::vector<CEntity*>& entities);
    // Appends every member in address order after the vector's content and answers the
    // count; an empty set answers 0 and leaves the vector alone.
    int32_t CopyToVector(std::vector<CEntity*>& entities) const;
    // The member with the lowest address; null when empty.
    CEntity* GetFirst() const;
    // The member at that position of the address order; null when it is not below the count.
    CEntity* GetAt(int32_t position) const;

    Entities::const_iterator begin() const { return m_entities.begin(); }
    Entities::const_iterator end() const { return m_entities.end(); }

private:
    friend class CEntityIterator;

    Entities m_entities;
};

// A walk over an entity set that ends as soon as the set's count changes. The position is
// kept as the last member given, not as a tree position, so a removal of that member with
// an insertion elsewhere (count unchanged) continues the walk after it instead of reading a
// freed tree node.
class CEntityIterator : public IEntityIterator
{
public:
    explicit CEntityIterator(const CEntitySet* set);

    void Reset() override;
    bool Next(CEntity*& entity) override;

private:
    int32_t m_sizeSnapshot = 0;
    const CEntitySet* m_set = nullptr;
    // The last member given; null before the first.
    CEntity* m_last = nullptr;
    bool m_atEnd = false;
};

} // namespace orlend::model
