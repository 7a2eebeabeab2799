#pragma once

// The interface of the model's entity containers (layer manager, material manager,
// relationship map, schema manager, components, definition list, page list), and of the
// iterators they hand out.

#include <cstdint>

namespace orlend::model
{

class CEntity;

// A walk over entities; the caller deletes it.
class IEntityIterator
{
public:
    virtual ~IEntityIterator() = default;
    virtual void Reset() = 0;
    // The next entity, or null and false at the end.
    virtual bool Next(CEntity*& entity) = 0;
};

class IEntityContainer
{
public:
    virtual ~IEntityContainer() = default;
    virtual int32_t GetCount() const = 0;
    virtual bool IsEmpty() const { return GetCount() == 0; }
    virtual bool Contains(const CEntity* entity) const = 0;
    virtual bool Add(CEntity* entity) = 0;
    virtual bool Remove(CEntity* entity) = 0;
    virtual void RemoveAll() = 0;
    // Null out of range.
    virtual CEntity* GetAt(int32_t index) const = 0;
    // A new iterator that the caller deletes.
    virtual IEntityIterator* CreateIterator() = 0;
};

} // namespace orlend::model
