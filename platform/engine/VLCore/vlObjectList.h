#pragma once

// Lists of engine objects: vlObjectList holds a reference on each element (released when the
// element is removed or the list destroyed); vlNonRefCountedObjectList holds plain pointers.
// Both are 0-based, with typed faces vlTObjectList<T> and vlTNonRefCountedObjectList<T>.

#include "platform/engine/VLCore/vlDataList.h"

namespace Vor::Core
{

class VL_CORE_API vlNonRefCountedObjectList : public vlDataList
{
    VL_ENGINE_CLASS(vlNonRefCountedObjectList)

    vlNonRefCountedObjectList() : vlDataList(sizeof(vlObject*)) {}

    vlObject* get(uint32_t index) const;
    vlObject* getLast() const { return getCount() > 0 ? get(getCount() - 1) : nullptr; }
    bool append(vlObject* object) { return appendRaw(&object); }
    bool insert(uint32_t index, vlObject* object) { return insertRaw(index, &object); }
    bool set(uint32_t index, vlObject* object) { return setRaw(index, &object); }
    bool remove(uint32_t index) { return removeRaw(index); }
    // Removes the first occurrence; false when absent.
    bool removeObject(const vlObject* object);
    void removeLast()
    {
        if (getCount() > 0)
            setCount(getCount() - 1);
    }
    int find(const vlObject* object) const;
    bool contains(const vlObject* object) const { return find(object) >= 0; }
};

class VL_CORE_API vlObjectList : public vlDataList
{
    VL_ENGINE_CLASS(vlObjectList)

    vlObjectList() : vlDataList(sizeof(vlObject*)) {}

    vlObject* get(uint32_t index) const;
    vlObject* getLast() const { return getCount() > 0 ? get(getCount() - 1) : nullptr; }
    // Appends the object, adding a reference.
    bool append(vlObject* object);
    bool insert(uint32_t index, vlObject* object);
    // Replaces an element (reference on the new one, the old one released).
    bool set(uint32_t index, vlObject* object);
    // Removes an element and releases it.
    bool remove(uint32_t index);
    bool removeObject(const vlObject* object);
    void removeLast()
    {
        if (getCount() > 0)
            remove(getCount() - 1);
    }
    // Releases every element.
    void removeAll() { setCount(0); }
    // Shrinks (releasing the dropped elements) or grows with null elements.
    bool setCount(uint32_t count);
    int find(const vlObject* object) const;
    bool contains(const vlObject* object) const { return find(object) >= 0; }

    void userDeallocateFields() override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;
};

template <class T>
class vlTObjectList : public vlObjectList
{
public:
    T* get(uint32_t index) const { return static_cast<T*>(vlObjectList::get(index)); }
    T* getLast() const { return static_cast<T*>(vlObjectList::getLast()); }
    bool append(T* object) { return vlObjectList::append(object); }
    bool insert(uint32_t index, T* object) { return vlObjectList::insert(index, object); }
    bool set(uint32_t index, T* object) { return vlObjectList::set(index, object); }
};

template <class T>
class vlTNonRefCountedObjectList : public vlNonRefCountedObjectList
{
public:
    T* get(uint32_t index) const { return static_cast<T*>(vlNonRefCountedObjectList::get(index)); }
    T* getLast() const { return static_cast<T*>(vlNonRefCountedObjectList::getLast()); }
    bool append(T* object) { return vlNonRefCountedObjectList::append(object); }
    bool insert(uint32_t index, T* object)
    {
        return vlNonRefCountedObjectList::insert(index, object);
    }
    bool set(uint32_t index, T* object) { return vlNonRefCountedObjectList::set(index, object); }
};

} // namespace Vor::Core
