/*
 * Keeps vertex indices and primitive lengths in memory blocks of the array objects, and links the
 * abstract classes to their platform classes at registration. An index array gets its block from
 * configure, which works only while there is none; reconfigure sets the old block aside, calls
 * configure again and copies the common indices across. That inner call is virtual, so a derived
 * class's override runs inside it. Edits go straight into the block, which leaves the commit
 * methods empty here.
 */
#include "gfx/vlIndexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "platform/engine/VLCore/vlMemory.h"

#include <algorithm>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlIndexArray, Core::vlObject, &vlIndexArray::arkRegisterInitialize,
                                nullptr, nullptr)

void vlIndexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlIndexArray);
    _Meta->setPlatformClassGetter(&vlOglIndexArray::getClassMetaSafe);
}

Core::vlMemoryPool* vlIndexArray::pool()
{
    if (_memPool == nullptr)
        _memPool = getMemoryPool();
    return _memPool;
}

unsigned vlIndexArray::configure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                                 vlVisualContext*)
{
    if (_indexData.data != nullptr)
        return 0;
    const size_t bytes = static_cast<size_t>(bytesPerIndex(size)) * count;
    // Zero indices need no block, yet width and flags are still recorded and 0 is returned, the
    // same answer as on failure. Six 16-bit indices take 12 bytes, six 32-bit ones 24.
    void* block = bytes > 0 ? Core::vlMemory::vlMallocFromPool(bytes, pool()) : nullptr;
    if (bytes > 0 && block == nullptr)
        return 0;
    // Fields are written only once the allocation has succeeded, so a failed call changes none of
    // them.
    _numIndices = count;
    _dataSize = size;
    _usageFlags = usageFlags;
    _indexData.data = block;
    _indexData.count = static_cast<uint32_t>(bytes);
    return static_cast<unsigned>(bytes);
}

unsigned vlIndexArray::reconfigure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                                   vlVisualContext* context)
{
    const unsigned keep = std::min(_numIndices, count);
    const VL_GFX_INDEX_DATA_SIZE oldSize = _dataSize;
    const bool wasWide = oldSize != VL_GFX_INDEX_SIZE_16_BIT;
    const bool narrow = size == VL_GFX_INDEX_SIZE_16_BIT;
    // Narrowing would cut an index above 65535 to its low bits and draw another vertex.
    if (wasWide && narrow && _indexData.data != nullptr)
    {
        const auto* wide = static_cast<const uint32_t*>(_indexData.data);
        // Only the indices that survive are checked: going from 6 to 4 entries, a value of 70000
        // in entry 5 does not stop the narrowing.
        for (unsigned i = 0; i < keep; ++i)
            if (wide[i] > 0xFFFFu)
                return 0;
    }
    // reset runs while the old block and count are still in place, and cache follows on both ways
    // out below; the early return above calls neither.
    reset();
    // configure refuses an array that has a block, so the field is emptied first. The old block
    // must then be either freed or put back through this copy.
    Core::vlMemoryRef old = _indexData;
    _indexData = Core::vlMemoryRef();
    const unsigned oldCount = _numIndices;
    _numIndices = 0;
    const unsigned result = configure(count, usageFlags, size, context);
    // The block is tested instead of result, because 0 is also the proper answer for a count of 0,
    // where the old block is freed.
    if (_indexData.data == nullptr && count > 0)
    {
        // Out of memory: the old indices stay.
        _indexData = old;
        _numIndices = oldCount;
        _dataSize = oldSize;
        cache();
        return result;
    }
    unsigned char* target = static_cast<unsigned char*>(_indexData.data);
    const unsigned char* source = static_cast<const unsigned char*>(old.data);
    for (unsigned i = 0; source != nullptr && target != nullptr && i < keep; ++i)
    {
        // Each index is read at the old width and stored at the new one, so 40000 kept in two
        // bytes is still 40000 in four. Growing from 4 to 6 entries leaves the last two unset.
        const unsigned value = wasWide ? reinterpret_cast<const uint32_t*>(source)[i]
                                       : reinterpret_cast<const uint16_t*>(source)[i];
        if (narrow)
            reinterpret_cast<uint16_t*>(target)[i] = static_cast<uint16_t>(value);
        else
            reinterpret_cast<uint32_t*>(target)[i] = value;
    }
    Core::vlMemory::vlFree(old.data);
    cache();
    return result;
}

// Points at entry first inside the array's own block, so 3 means 6 bytes in. Width and range are
// not checked: the caller picks the method that fits getDataSize() and stays below getCount().
unsigned short* vlIndexArray::getEditableIndices16(unsigned, unsigned first, unsigned)
{
    auto* indices = static_cast<unsigned short*>(_indexData.data);
    return indices != nullptr ? indices + first : nullptr;
}

unsigned* vlIndexArray::getEditableIndices32(unsigned, unsigned first, unsigned)
{
    auto* indices = static_cast<unsigned*>(_indexData.data);
    return indices != nullptr ? indices + first : nullptr;
}

void vlIndexArray::commitIndexEdits(unsigned int*, unsigned, unsigned, unsigned) {}

void vlIndexArray::commitIndexEdits(unsigned short*, unsigned, unsigned, unsigned) {}

void vlIndexArray::setIndex16(unsigned i, unsigned short value)
{
    if (auto* indices = static_cast<unsigned short*>(_indexData.data))
        indices[i] = value;
}

void vlIndexArray::setIndex32(unsigned i, unsigned value)
{
    if (auto* indices = static_cast<unsigned*>(_indexData.data))
        indices[i] = value;
}

void vlIndexArray::setIndex(unsigned i, unsigned value)
{
    if (_dataSize == VL_GFX_INDEX_SIZE_16_BIT)
    {
        if (value <= 0xFFFFu)
            setIndex16(i, static_cast<unsigned short>(value));
    }
    else if (_dataSize == VL_GFX_INDEX_SIZE_32_BIT)
        setIndex32(i, value);
}

unsigned short vlIndexArray::getIndex16(unsigned i)
{
    const auto* indices = static_cast<const unsigned short*>(_indexData.data);
    return indices != nullptr ? indices[i] : 0;
}

unsigned vlIndexArray::getIndex32(unsigned i)
{
    const auto* indices = static_cast<const unsigned*>(_indexData.data);
    return indices != nullptr ? indices[i] : 0;
}

unsigned vlIndexArray::getIndex(unsigned i)
{
    if (_dataSize == VL_GFX_INDEX_SIZE_16_BIT)
        return getIndex16(i);
    if (_dataSize == VL_GFX_INDEX_SIZE_32_BIT)
        return getIndex32(i);
    return 0;
}

namespace
{
const Core::vlArkRegisterCall kvlIndexArrayListDependencies[] = {&vlIndexArray::arkRegister,
                                                                 nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlIndexArrayList, Core::vlObjectList, nullptr, nullptr,
                       kvlIndexArrayListDependencies)

VL_GFX_IMPLEMENT_CLASS(vlOglIndexArray, vlIndexArray, &vlOglIndexArray::arkRegisterInitialize,
                       nullptr, nullptr)

void vlOglIndexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglIndexArray);
    _Meta->setAbstractBaseGetter(&vlIndexArray::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlPrimLengthArray, Core::vlObject,
                                &vlPrimLengthArray::arkRegisterInitialize, nullptr, nullptr)

void vlPrimLengthArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPrimLengthArray);
    _Meta->setPlatformClassGetter(&vlPrimLengthArray1_1::getClassMetaSafe);
}

unsigned vlPrimLengthArray::configure(unsigned count, int dataSize, vlVisualContext*)
{
    // A length takes four bytes whatever dataSize says; that argument is only recorded. Three
    // strips give 12 bytes.
    const size_t bytes = 4 * static_cast<size_t>(count);
    _dataSize = static_cast<uint32_t>(dataSize);
    if (bytes == 0)
    {
        Core::vlMemory::vlFree(_lengthData.data);
        _lengthData = Core::vlMemoryRef();
        _numStrips = 0;
        return 0;
    }
    // Unlike an index array, this one can be configured again: an existing block is resized, and a
    // first one comes from the object's pool. Added lengths are not initialised.
    void* block = _lengthData.data != nullptr
                      ? Core::vlMemory::vlRealloc(_lengthData.data, bytes)
                      : Core::vlMemory::vlMallocFromPool(bytes, getMemoryPool());
    if (block == nullptr)
        return 0;
    _lengthData.data = block;
    // Counts lengths here, whereas vlIndexArray stores bytes in the same member; three strips give
    // 3, not 12.
    _lengthData.count = count;
    _numStrips = count;
    return static_cast<unsigned>(bytes);
}

unsigned* vlPrimLengthArray::getEditablePrimLength(unsigned, unsigned first, unsigned)
{
    auto* lengths = static_cast<unsigned*>(_lengthData.data);
    return lengths != nullptr ? lengths + first : nullptr;
}

void vlPrimLengthArray::commitPrimLengthEdits(unsigned*, unsigned, unsigned, unsigned) {}

void vlPrimLengthArray::setPrimLength(unsigned i, unsigned length)
{
    // An entry beyond the count is ignored here and read as 0 in getPrimLength.
    if (auto* lengths = static_cast<unsigned*>(_lengthData.data);
        lengths != nullptr && i < _numStrips)
        lengths[i] = length;
}

unsigned vlPrimLengthArray::getPrimLength(unsigned i) const
{
    const auto* lengths = static_cast<const unsigned*>(_lengthData.data);
    return lengths != nullptr && i < _numStrips ? lengths[i] : 0;
}

VL_GFX_IMPLEMENT_CLASS(vlPrimLengthArray1_1, vlPrimLengthArray,
                       &vlPrimLengthArray1_1::arkRegisterInitialize, nullptr, nullptr)

void vlPrimLengthArray1_1::arkRegisterInitialize()
{
    // The inherited field describes the block as unsigned chars; this class describes it as
    // unsigned ints, which agrees with the count that configure stores.
    Core::vlReplaceInheritedMemoryField(
        _Meta, "_lengthData", vlGfxElementType<Core::vlUnsignedIntMetaField>(),
        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_lengthData));
}

} // namespace Vor::Gfx
