/*
 * Implements the value operations of two fields whose slots can own something: a reference to
 * another engine object, and a block of memory from the engine allocator. The object field
 * forwards to static helpers that work on one slot and are told whether it is weak and whether its
 * object is created with the owner. The memory field works on a vlMemoryRef and recurses through
 * its element field when the elements are blocks themselves. A slot must be initialized before it
 * is assigned, copied into or released, because those operations read what it held.
 */
#include "platform/engine/VLCore/vlRefMetaFields.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLCore/vlString.h"
#include "platform/engine/VLCore/vlVLBResource.h"

#include <limits>

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlObjectRefMetaField, vlMetaField, vlNoLibraryInit, nullptr,
                          &vlObjectRefMetaField::arkRegisterUser, nullptr)
VL_IMPLEMENT_META_FIELD_PROTOTYPE(vlObjectRefMetaField)
VL_IMPLEMENT_ENGINE_CLASS(vlMemoryRefMetaField, vlMetaField, vlNoLibraryInit, nullptr,
                          &vlMemoryRefMetaField::arkRegisterUser, nullptr)
VL_IMPLEMENT_META_FIELD_PROTOTYPE(vlMemoryRefMetaField)

void vlObjectRefMetaField::initializeOne(vlObject* owner, vlObject** slot, vlMetaObject* meta,
                                         bool create)
{
    *slot = nullptr;
    // Without an owner the instance is requested with a null pool.
    if (create && meta != nullptr)
        *slot = meta->createInstance(owner != nullptr ? owner->getMemoryPool() : nullptr);
}

// The slot is cleared before the reference is dropped, so code that runs during the release cannot
// reach the object through this slot. A weak slot is only cleared, since it never took a
// reference.
void vlObjectRefMetaField::releaseOne(vlObject** slot, bool weak)
{
    vlObject* object = *slot;
    *slot = nullptr;
    if (!weak)
        vlObject::release(object);
}

void vlObjectRefMetaField::copyOne(vlObject* owner, vlObject** target, vlObject* source, bool weak,
                                   bool deepCopy)
{
    // Three cases: an owned deep copy stores a new object from createCopy, a counted shallow copy
    // shares the source and adds a reference, and a weak copy shares it without counting.
    vlObject* value = source;
    if (deepCopy && source != nullptr && !weak)
        value = source->createCopy(1, owner != nullptr ? owner->getMemoryPool() : nullptr);
    else if (!weak)
        vlObject::ref(value);
    // The old object goes last, after the new value is referenced and stored. If source is already
    // in the slot, releasing first could destroy it before it is counted again.
    vlObject* old = *target;
    *target = value;
    if (!weak)
        vlObject::release(old);
}

std::string vlObjectRefMetaField::describe(const vlObject* object)
{
    if (object == nullptr)
        return "null";
    const vlMetaObject* meta = object->getMeta();
    return meta != nullptr && meta->getName() != nullptr ? meta->getName() : "object";
}

void vlObjectRefMetaField::assign(vlObject* owner, vlObject* object) const
{
    // Same order as copyOne: reference the new object, store it, then release the old one, so
    // assigning the object already held is harmless.
    auto* slot = static_cast<vlObject**>(getValuePointer(owner));
    if (!isWeak())
        vlObject::ref(object);
    vlObject* old = *slot;
    *slot = object;
    if (!isWeak())
        vlObject::release(old);
}

// Treats the slot as raw storage: the former content is overwritten, not released, so a slot that
// still holds a counted object needs releaseValue first.
void vlObjectRefMetaField::initializeValue(vlObject* owner, void* value) const
{
    initializeOne(owner, static_cast<vlObject**>(value), _referencedClass, isCreatedWithObject());
}

void vlObjectRefMetaField::releaseValue(vlObject*, void* value) const
{
    releaseOne(static_cast<vlObject**>(value), isWeak());
}

void vlObjectRefMetaField::copyValue(vlObject* owner, void* target, const void* source,
                                     bool deep) const
{
    copyOne(owner, static_cast<vlObject**>(target), *static_cast<vlObject* const*>(source),
            isWeak(), deep && isCreatedWithObject());
}

// Identical pointers, two nulls included, are alike at once. Different objects can only be alike
// in a deep comparison, which hands over to the object's own isAlike.
bool vlObjectRefMetaField::isAlikeValue(const void* a, const void* b, bool deep) const
{
    vlObject* x = *static_cast<vlObject* const*>(a);
    vlObject* y = *static_cast<vlObject* const*>(b);
    if (x == y)
        return true;
    return deep && x != nullptr && x->isAlike(y, true);
}

std::string vlObjectRefMetaField::valueToString(const void* value) const
{
    return describe(*static_cast<vlObject* const*>(value));
}

void vlObjectRefMetaField::userCopyShallow(const vlObject* source)
{
    vlTScalarMetaField<vlObject*>::userCopyShallow(source);
    // The scalar base deals in a plain uncounted pointer, so the copied field keeps no default
    // object; new slots start from initializeOne, which does not read it.
    _default = nullptr;
    _referencedClass = static_cast<const vlObjectRefMetaField*>(source)->_referencedClass;
}

void vlObjectRefMetaField::userCopyDeep(const vlObject* source)
{
    vlObjectRefMetaField::userCopyShallow(source);
}

void vlMemoryRefMetaField::setMemTypeRef(vlMetaField* elementType)
{
    // Referencing before releasing keeps the element field alive when the same one is set again.
    vlObject::ref(elementType);
    vlMetaField* old = _elementType;
    _elementType = elementType;
    vlObject::release(old);
}

// Never returns 0, because allocate divides by the result.
uint32_t vlMemoryRefMetaField::getElementSize() const
{
    const uint32_t size = _elementType != nullptr ? _elementType->getSize() : 0;
    return size > 0 ? size : 1;
}

void vlMemoryRefMetaField::setAlignmentType(const char* name)
{
    // Keeps the pool's string rather than the caller's pointer, so the caller's buffer need not
    // outlive the call.
    _alignmentType = vlInternalStringPool::getDefault()->setString(name);
}

unsigned short vlMemoryRefMetaField::getBlockAlignment() const
{
    // The named alignment can only raise the result: with no name, or a smaller value, the
    // allocator's default applies.
    const unsigned alignment =
        _alignmentType != nullptr ? vlGetVLBResource()->getAlignment(_alignmentType) : 0;
    return static_cast<unsigned short>(
        alignment > vlMemory::kDefaultAlignment ? alignment : vlMemory::kDefaultAlignment);
}

vlMemoryRef& vlMemoryRefMetaField::getValue(vlObject* object) const
{
    return *static_cast<vlMemoryRef*>(getValuePointer(object));
}

const vlMemoryRef& vlMemoryRefMetaField::getValue(const vlObject* object) const
{
    return *static_cast<const vlMemoryRef*>(getValuePointer(object));
}

bool vlMemoryRefMetaField::allocate(vlObject* owner, uint32_t count) const
{
    const size_t elementSize = getElementSize();
    // Guards the multiplication below. With a 32-bit size_t and 16-byte elements the largest
    // accepted count is 4294967295 / 16 = 268435455; with a 64-bit size_t two 32-bit factors
    // cannot overflow.
    if (count > std::numeric_limits<size_t>::max() / elementSize)
        return false;
    const size_t bytes = elementSize * count;
    void* block = nullptr;
    if (bytes > 0)
    {
        block =
            vlMemory::vlMallocAlignedFromPool(bytes, getBlockAlignment(), owner->getMemoryPool());
        if (block == nullptr)
            return false;
        // For blocks of blocks the zeroing is required: releaseValue and copyValue walk every
        // inner vlMemoryRef, and a zeroed one counts as empty.
        std::memset(block, 0, bytes);
    }
    // The old block is released only now that nothing can fail. A count of 0 also ends here,
    // leaving a null block, so it acts like free.
    vlMemoryRef& value = getValue(owner);
    releaseValue(owner, &value);
    value.data = block;
    value.count = count;
    return true;
}

void vlMemoryRefMetaField::free(vlObject* owner) const
{
    releaseValue(owner, &getValue(owner));
}

bool vlMemoryRefMetaField::elementsAreBlocks() const
{
    return _elementType != nullptr && _elementType->isOfType(vlMemoryRefMetaField::getClassMeta());
}

void vlMemoryRefMetaField::initializeValue(vlObject*, void* value) const
{
    *static_cast<vlMemoryRef*>(value) = vlMemoryRef();
}

void vlMemoryRefMetaField::releaseValue(vlObject*, void* value) const
{
    auto* ref = static_cast<vlMemoryRef*>(value);
    if (ref->data != nullptr && elementsAreBlocks())
    {
        // Blocks of blocks (one block per vertex component): free the inner ones too. The
        // whole block is walked, so elements beyond the count must be empty or valid.
        auto* inner = static_cast<vlMemoryRef*>(ref->data);
        // The count of inner entries comes from the block's size, not from ref->count. With 64-bit
        // pointers a vlMemoryRef takes 16 bytes, so a block size of 48 gives 3 entries.
        const size_t n = vlMemory::getBlockSize(ref->data) / sizeof(vlMemoryRef);
        for (size_t i = 0; i < n; ++i)
            _elementType->releaseValue(nullptr, &inner[i]);
    }
    vlMemory::vlFree(ref->data);
    *ref = vlMemoryRef();
}

void vlMemoryRefMetaField::copyValue(vlObject* owner, void* target, const void* source, bool) const
{
    auto* to = static_cast<vlMemoryRef*>(target);
    const auto* from = static_cast<const vlMemoryRef*>(source);
    // Copying onto itself must stop here, since the release below would free the source.
    if (to == from)
        return;
    releaseValue(owner, to);
    vlMemoryPool* pool = owner != nullptr ? owner->getMemoryPool() : nullptr;
    to->data = vlMemory::duplicate(from->data, pool);
    // A null duplicate gets count 0, so the count never promises elements that have no storage.
    to->count = to->data != nullptr ? from->count : 0;
    to->reserved = from->reserved;
    if (to->data != nullptr && elementsAreBlocks())
    {
        auto* inner = static_cast<vlMemoryRef*>(to->data);
        const size_t n = vlMemory::getBlockSize(to->data) / sizeof(vlMemoryRef);
        for (size_t i = 0; i < n; ++i)
        {
            // The duplicated bytes still point at the source's inner blocks. Each entry is set
            // aside and emptied first, because the nested copyValue releases its target and would
            // otherwise free the source's block.
            vlMemoryRef original = inner[i];
            inner[i] = vlMemoryRef();
            _elementType->copyValue(owner, &inner[i], &original, true);
        }
    }
}

// Compares the count, the block size and then the bytes of the whole block, including those beyond
// the count. Two blocks of size 0 are alike without their pointers being read.
bool vlMemoryRefMetaField::isAlikeValue(const void* a, const void* b, bool) const
{
    const auto* x = static_cast<const vlMemoryRef*>(a);
    const auto* y = static_cast<const vlMemoryRef*>(b);
    if (x->count != y->count)
        return false;
    const size_t sizeX = vlMemory::getBlockSize(x->data);
    const size_t sizeY = vlMemory::getBlockSize(y->data);
    if (sizeX != sizeY)
        return false;
    return sizeX == 0 || std::memcmp(x->data, y->data, sizeX) == 0;
}

std::string vlMemoryRefMetaField::valueToString(const void* value) const
{
    const auto* ref = static_cast<const vlMemoryRef*>(value);
    if (ref->data == nullptr)
        return "null";
    return vlNumberToString(static_cast<unsigned long long>(ref->count)) + " elements";
}

void vlMemoryRefMetaField::userDeallocateFields()
{
    setMemTypeRef(nullptr);
    vlMetaField::userDeallocateFields();
}

void vlMemoryRefMetaField::userCopyShallow(const vlObject* source)
{
    vlMetaField::userCopyShallow(source);
    auto* other = static_cast<const vlMemoryRefMetaField*>(source);
    // Goes through the setter so that this field takes its own reference, which
    // userDeallocateFields later drops. The alignment name is a pooled string and can be shared as
    // a pointer.
    setMemTypeRef(other->_elementType);
    _alignmentType = other->_alignmentType;
}

// The element field is a shared description, so a deep copy does not clone it.
void vlMemoryRefMetaField::userCopyDeep(const vlObject* source)
{
    vlMemoryRefMetaField::userCopyShallow(source);
}

} // namespace Vor::Core
