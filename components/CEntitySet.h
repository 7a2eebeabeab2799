#pragma once

// A set of entity pointers ordered by address, with its count: each entity once, walked in
// address order.

#include <cstdint>
#include <set>

namespace orlend::model
{

class CEntity;

class CEntitySet
{
public:
    using Entities = std::set<CEntity*>;

    virtual ~CEntitySet() = default;

    // True when the entity was not present.
    bool Insert(CEntity* entity) { return m_entities.insert(entity).second; }
    // True when the entity was present.
    bool Remove(CEntity* entity) { return m_entities.erase(entity) != 0; }
    bool Contains(const CEntity* entity) const
    {
        return m_entities.count(const_cast<CEntity*>(entity)) != 0;
    }
    int32_t GetCount() const { return static_cast<int32_t>(m_entities.size()); }
    void Clear() { m_entities.clear(); }

    Entities::const_iterator begin() const { return m_entities.begin(); }
    Entities::const_iterator end() const { return m_entities.end(); }

private:
    Entities m_entities;
};

} // namespace orlend::model
