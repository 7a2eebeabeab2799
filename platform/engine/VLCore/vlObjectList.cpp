/*
 * Implements two lists of object pointers on top of the raw element storage of vlDataList. Both
 * read and search through the same two helpers; they differ in ownership. vlObjectList pairs each
 * successful change of its storage with the matching ref or release, and does so after the storage
 * has changed.
 */
#include "platform/engine/VLCore/vlObjectList.h"

#include "platform/engine/VLCore/vlArkRegister.h"

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlNonRefCountedObjectList, vlDataList, vlNoLibraryInit, nullptr, nullptr,
                          nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlObjectList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)

namespace
{

vlObject* elementAt(const vlDataList* list, uint32_t index)
{
    // The storage hands out the address of the slot, hence the second dereference. A null result
    // can mean a missing slot or a stored null.
    const void* element = list->getElement(index);
    return element != nullptr ? *static_cast<vlObject* const*>(element) : nullptr;
}

int findElement(const vlDataList* list, const vlObject* object)
{
    // Compares pointers and returns the first match, so a search for null finds the first null
    // element.
    for (uint32_t i = 0; i < list->getCount(); ++i)
        if (elementAt(list, i) == object)
            return static_cast<int>(i);
    return -1;
}

} // namespace

vlObject* vlNonRefCountedObjectList::get(uint32_t index) const
{
    return elementAt(this, index);
}

bool vlNonRefCountedObjectList::removeObject(const vlObject* object)
{
    const int index = find(object);
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return index >= 0 && remove(static_cast<uint32_t>(index));
}

int vlNonRefCountedObjectList::find(const vlObject* object) const
{
    return findElement(this, object);
}

vlObject* vlObjectList::get(uint32_t index) const
{
    return elementAt(this, index);
}

bool vlObjectList::append(vlObject* object)
{
    return insert(getCount(), object);
}

bool vlObjectList::insert(uint32_t index, vlObject* object)
{
    // A failed insertion returns before the reference is taken, leaving the object's count
    // unchanged.
    if (!insertRaw(index, &object))
        return false;
    vlObject::ref(object);
    return true;
}

bool vlObjectList::set(uint32_t index, vlObject* object)
{
    vlObject* old = elementAt(this, index);
    if (!setRaw(index, &object))
        return false;
    // The new object gains its reference before the old one loses its own. If both are the same
    // object with a count of 1, it goes to 2 and back to 1; the other order would destroy it.
    vlObject::ref(object);
    vlObject::release(old);
    return true;
}

bool vlObjectList::remove(uint32_t index)
{
    // Read before the removal, after which the slot no longer holds this element.
    vlObject* old = elementAt(this, index);
    if (!removeRaw(index))
        return false;
    vlObject::release(old);
    return true;
}

bool vlObjectList::removeObject(const vlObject* object)
{
    const int index = find(object);
    return index >= 0 && remove(static_cast<uint32_t>(index));
}

bool vlObjectList::setCount(uint32_t count)
{
    // Release from the end, one at a time, so a release that reaches back into the list
    // sees it consistent.
    while (getCount() > count)
    {
        vlObject* last = elementAt(this, getCount() - 1);
        // Qualified, because a plain call would recurse into this method. Going from 5 elements to
        // 3 takes two passes.
        vlDataList::setCount(getCount() - 1);
        vlObject::release(last);
    }
    return vlDataList::setCount(count);
}

int vlObjectList::find(const vlObject* object) const
{
    return findElement(this, object);
}

void vlObjectList::userDeallocateFields()
{
    // The elements are released first, while the list can still read their pointers.
    removeAll();
    vlDataList::userDeallocateFields();
}

void vlObjectList::userCopyShallow(const vlObject* source)
{
    vlDataList::userCopyShallow(source);
    // The block was copied with the pointers; the copy holds its own references.
    for (uint32_t i = 0; i < getCount(); ++i)
        vlObject::ref(elementAt(this, i));
}

void vlObjectList::userCopyDeep(const vlObject* source)
{
    // A deep copy shares the element objects too, with one added reference for each slot, instead
    // of duplicating them.
    vlObjectList::userCopyShallow(source);
}

} // namespace Vor::Core
