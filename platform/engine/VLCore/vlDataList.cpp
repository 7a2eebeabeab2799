/*
 * Stores elements of one byte size in a single pool block and moves them as raw bytes. Inserting
 * and removing both go through setCount, which grows the block through reserve and clears whatever
 * it drops. Together they keep the bytes past the last element zero, so growing within the
 * capacity needs no clearing. The typed lists add only their registration here, with vlDataList as
 * base because the template between them is not an engine class.
 */
#include "platform/engine/VLCore/vlDataList.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

#include <cstring>
#include <limits>

namespace Vor::Core
{

namespace
{
// Registers the element type of the list's memory field before the field uses it.
void registerByteElement()
{
    vlUnsignedCharMetaField::arkRegister();
}
const vlArkRegisterCall kNoDependencies[] = {nullptr};
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(vlDataList, vlObject, vlNoLibraryInit, &vlDataList::arkRegisterInitialize,
                          nullptr, kNoDependencies)
VL_IMPLEMENT_ENGINE_CLASS(vlIntList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlUnsignedIntList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlUnsignedShortList, vlDataList, vlNoLibraryInit, nullptr, nullptr,
                          nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlUnsignedCharList, vlDataList, vlNoLibraryInit, nullptr, nullptr,
                          nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlFloatList, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)

vlMemoryRefMetaField* vlDataList::k_data = nullptr;

void vlDataList::arkRegisterInitialize()
{
    registerByteElement();
    static const vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlDataList, data, vlMemoryRefMetaField,
                     f->setMemTypeRef(vlUnsignedCharMetaField::_MetaField)),
    };
    VL_REGISTER_FIELDS(fields);
}

uint32_t vlDataList::getCapacity() const
{
    // Derived from the block's bytes, so it follows a change of element size: a 32-byte block
    // holds 32 elements of size 1 or 8 of size 4.
    return static_cast<uint32_t>(vlMemory::getBlockSize(_data.data) / _elementSize);
}

bool vlDataList::setElementSize(uint32_t size)
{
    // Zero is refused because getCapacity and reserve divide by the element size.
    if (_data.count != 0 || size == 0)
        return false;
    _elementSize = size;
    return true;
}

bool vlDataList::reserve(uint32_t capacity)
{
    if (capacity <= getCapacity())
        return true;
    // Matters where size_t has 32 bits: with 4-byte elements, more than 1073741823 of them would
    // wrap the byte count.
    if (capacity > std::numeric_limits<size_t>::max() / _elementSize)
        return false;
    const size_t oldBytes = vlMemory::getBlockSize(_data.data);
    const size_t bytes = static_cast<size_t>(capacity) * _elementSize;
    void* block = _data.data != nullptr ? vlMemory::vlRealloc(_data.data, bytes)
                                        : vlMemory::vlMallocFromPool(bytes, getMemoryPool());
    if (block == nullptr)
        return false;
    // Clears only the added part. The capacity check above ensures bytes exceeds oldBytes, so the
    // difference cannot wrap.
    std::memset(static_cast<char*>(block) + oldBytes, 0, bytes - oldBytes);
    _data.data = block;
    return true;
}

bool vlDataList::setCount(uint32_t count)
{
    if (count > _data.count)
    {
        if (count > getCapacity())
        {
            // Grow geometrically so repeated appends stay linear overall.
            uint64_t capacity = std::max<uint64_t>(8, static_cast<uint64_t>(getCapacity()) * 2);
            if (capacity < count)
                capacity = count;
            // Doubling is done in 64 bits and capped here: 3000000000 would become 6000000000,
            // which does not fit the count type.
            if (capacity > std::numeric_limits<uint32_t>::max())
                capacity = std::numeric_limits<uint32_t>::max();
            // When the doubled size cannot be had, the exact size may still fit. From capacity 8,
            // a count of 9 asks for 16 and then for 9.
            if (!reserve(static_cast<uint32_t>(capacity)) && !reserve(count))
                return false;
        }
    }
    else if (count < _data.count)
    {
        // Dropped elements read as zero when the list grows again.
        std::memset(static_cast<char*>(_data.data) + static_cast<size_t>(count) * _elementSize, 0,
                    static_cast<size_t>(_data.count - count) * _elementSize);
    }
    _data.count = count;
    return true;
}

void* vlDataList::getElement(uint32_t index)
{
    return index < _data.count
               ? static_cast<char*>(_data.data) + static_cast<size_t>(index) * _elementSize
               : nullptr;
}

const void* vlDataList::getElement(uint32_t index) const
{
    return index < _data.count
               ? static_cast<const char*>(_data.data) + static_cast<size_t>(index) * _elementSize
               : nullptr;
}

bool vlDataList::appendRaw(const void* element)
{
    return insertRaw(_data.count, element);
}

bool vlDataList::insertRaw(uint32_t index, const void* element)
{
    if (index > _data.count || _data.count == std::numeric_limits<uint32_t>::max())
        return false;
    const uint32_t oldCount = _data.count;
    if (!setCount(oldCount + 1))
        return false;
    // Read after setCount, which may have moved the block.
    char* base = static_cast<char*>(_data.data);
    // The ranges overlap, hence memmove. Inserting at 1 into three elements moves two of them up;
    // appending moves none.
    std::memmove(base + static_cast<size_t>(index + 1) * _elementSize,
                 base + static_cast<size_t>(index) * _elementSize,
                 static_cast<size_t>(oldCount - index) * _elementSize);
    std::memcpy(base + static_cast<size_t>(index) * _elementSize, element, _elementSize);
    return true;
}

bool vlDataList::setRaw(uint32_t index, const void* element)
{
    void* target = getElement(index);
    if (target == nullptr)
        return false;
    std::memcpy(target, element, _elementSize);
    return true;
}

bool vlDataList::removeRaw(uint32_t index)
{
    if (index >= _data.count)
        return false;
    char* base = static_cast<char*>(_data.data);
    // Removing index 1 of four moves two elements down, and setCount then clears the leftover copy
    // in the last place.
    std::memmove(base + static_cast<size_t>(index) * _elementSize,
                 base + static_cast<size_t>(index + 1) * _elementSize,
                 static_cast<size_t>(_data.count - index - 1) * _elementSize);
    return setCount(_data.count - 1);
}

void vlDataList::userCopyShallow(const vlObject* source)
{
    vlObject::userCopyShallow(source);
    // The element size is not a registered field, so it is copied by hand; without it the copy
    // would misread its data.
    _elementSize = static_cast<const vlDataList*>(source)->_elementSize;
}

void vlDataList::userCopyDeep(const vlObject* source)
{
    vlObject::userCopyDeep(source);
    _elementSize = static_cast<const vlDataList*>(source)->_elementSize;
}

} // namespace Vor::Core
