/*
 * Carries an engine object from class registration and creation to the return of its memory.
 * Creation registers the class first and then lets its meta object build the instance; release()
 * counts down and passes to internalRelease() at zero. Copying, comparing and resetting share one
 * split: the meta object handles the registered fields, and the virtual user hooks handle what a
 * subclass keeps beside them. An object whose _objMeta is null has no field list, so it cannot be
 * copied, compared with another object or reset, and its destruction skips the hooks.
 */
#include "platform/engine/VLCore/vlObject.h"

#include "platform/engine/VLCore/detail/vlArkInternal.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMetaField.h"
#include "platform/engine/VLCore/vlMetaObject.h"

#include <cstring>

namespace Vor::Core
{

// vlObject is the root: its registration has no base, so its class functions are written
// out here rather than generated.
vlMetaObject* vlObject::_Meta = nullptr;

vlMetaObject* vlObject::getClassTypeLazy()
{
    return vlArkLazyMeta(&_Meta);
}

vlMetaObject* vlObject::getClassTypeSafe()
{
    // A meta object can exist before its registered flag is set, so a non-null pointer alone is
    // not enough to skip registration.
    if (_Meta == nullptr || !_Meta->isRegistered())
        vlArkRegister(&vlObject::arkRegisterInternal);
    return _Meta;
}

vlMetaObject* vlObject::getClassMetaSafe()
{
    return getClassTypeSafe();
}

vlObject* vlObject::dynamicCast(vlObject* object)
{
    return object != nullptr && object->isOfType(_Meta) ? object : nullptr;
}

const vlObject* vlObject::dynamicCast(const vlObject* object)
{
    return object != nullptr && object->isOfType(_Meta) ? object : nullptr;
}

void vlObject::arkRegister()
{
    vlArkRegister(&vlObject::arkRegisterInternal);
}

vlSmartPointer<__internalObjectList> vlObject::arkRegisterInternal()
{
    vlSmartPointer<__internalObjectList> result;
    // The entries are positional and must keep the order of the structure's members. The
    // description carries the address of the local result, which is therefore declared first and
    // returned only after the registration call.
    vlArkRegistrationDescription description = {&result,
                                                false,
                                                &_Meta,
                                                nullptr,
                                                nullptr,
                                                &vlObject::getClassMetaSafe,
                                                "vlObject",
                                                static_cast<uint32_t>(sizeof(vlObject)),
                                                &vlObject::retrieveVTablePointer,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                &vlObject::_vlConstructAt,
                                                static_cast<uint32_t>(alignof(vlObject)),
                                                &vlObject::arkRegisterInternal};
    vlArkRegister(description);
    return result;
}

void* vlObject::retrieveVTablePointer()
{
    return vlArkRetrieveVTablePointer(sizeof(vlObject), &vlObject::_vlConstructAt);
}

vlObject* vlObject::_vlConstructAt(void* memory)
{
    return new (memory) vlObject();
}

vlObject* vlObject::_instantiateFromPool(vlMemoryPool* pool)
{
    // Must come before _Meta is read, since the pointer starts out null.
    arkRegister();
    return vlArkCreateInstance(_Meta, pool);
}

vlObject* vlObject::_instantiate()
{
    return _instantiateFromPool(nullptr);
}

vlObject* vlObject::_instantiate(vlMemoryPool* pool)
{
    vlInstantiateRefDeprecated();
    return _instantiateFromPool(pool);
}

vlTypeWrapper<vlObject> vlObject::_instantiateRef()
{
    return {};
}

vlTypeWrapperWithMemoryPool<vlObject> vlObject::_instantiateRef(vlMemoryPool* pool)
{
    vlInstantiateRefDeprecated();
    return {pool};
}

vlTypeWrapperWithMemoryPool<vlObject> vlObject::_instantiateRefFromPool(vlMemoryPool* pool)
{
    return {pool};
}

vlObject::vlObject() = default;

vlObject::~vlObject() = default;

void vlObject::ref(vlObject* object)
{
    // Relaxed order is enough here: whoever adds a reference already has a usable object, and
    // nothing is published by the increment.
    if (object != nullptr)
        __atomic_add_fetch(&object->_refWord, 1u, __ATOMIC_RELAXED);
}

void vlObject::release(vlObject* object)
{
    if (object == nullptr)
        return;
    // Acquire-release order makes what other threads wrote before dropping their references
    // visible to the thread that destroys the object. The mask leaves the core's high bits out of
    // the test: with the destroying bit set and one reference left, 0x00800001 becomes 0x00800000,
    // which counts as zero, and internalRelease() then returns at once.
    const uint32_t word = __atomic_sub_fetch(&object->_refWord, 1u, __ATOMIC_ACQ_REL);
    if ((word & kRefCountMask) == 0)
        object->internalRelease();
}

void vlObject::internalRelease()
{
    if (_refWord & kDestroyingBit)
        return;
    // Set before any hook or field release runs, because those can drop a reference to this same
    // object.
    __atomic_or_fetch(&_refWord, kDestroyingBit, __ATOMIC_ACQ_REL);
    // Kept in a local because the counters below need it after the destructor has ended the
    // object's lifetime.
    vlMetaObject* meta = _objMeta;
    if (meta != nullptr)
    {
        // The hooks run before the destructor, while virtual calls still reach the subclass
        // overrides, and before releaseFields(), while the registered fields still hold their
        // values.
        userRelease();
        userDestruct();
        userDeallocateFields();
        meta->releaseFields(this);
    }
    // The destructor is called directly, not through delete, so that the memory is given back as a
    // separate last step after the counters are updated.
    this->~vlObject();
    if (meta != nullptr)
    {
        --meta->_instanceCount;
        // Instances of vlMetaField and its subclasses are left out of the live-object total,
        // though their own class still counts them.
        if (!meta->isOfType(vlMetaField::getClassMeta()))
            --vlArkLiveObjects;
    }
    vlMemory::vlFree(this);
}

bool vlObject::isOfType(const vlMetaObject* meta) const
{
    return _objMeta != nullptr && _objMeta->isOfType(meta);
}

vlMemoryPool* vlObject::getMemoryPool() const
{
    return _objPool != nullptr ? _objPool : vlArkCore::getDefaultMemoryPool();
}

vlObject* vlObject::createCopy(int method, vlMemoryPool* pool) const
{
    if (_objMeta == nullptr)
        return nullptr;
    // The new instance comes with one reference, which passes to the caller.
    vlObject* copyObject = _objMeta->createInstance(pool != nullptr ? pool : getMemoryPool());
    if (copyObject != nullptr)
        copyObject->copy(this, method);
    return copyObject;
}

bool vlObject::copy(const vlObject* source, int method)
{
    if (source == nullptr || _objMeta == nullptr || source->_objMeta == nullptr)
        return false;
    if (source == this)
        return true;
    // The fields of the class both objects share.
    const vlMetaObject* common = source->isOfType(_objMeta)   ? _objMeta
                                 : isOfType(source->_objMeta) ? source->_objMeta
                                                              : nullptr;
    // With B as base of D, copying a D into a B or a B into a D transfers just the fields of B.
    // Two siblings derived from B give null here, since neither is of the other's class.
    if (common == nullptr)
        return false;
    // Every method value other than 1 means shallow.
    const bool deep = method == 1;
    common->copyFields(this, source, deep);
    // The hook is chosen by this object's class, while the source may be of a base class, so an
    // override must check the source's type before casting it.
    if (deep)
        userCopyDeep(source);
    else
        userCopyShallow(source);
    return true;
}

bool vlObject::isAlike(const vlObject* other, bool deep) const
{
    if (other == this)
        return true;
    // Stricter than copy(): the classes must be identical, and a subclass does not match its base.
    if (other == nullptr || _objMeta == nullptr || other->_objMeta != _objMeta)
        return false;
    if (!_objMeta->fieldsAlike(this, other, deep))
        return false;
    return deep ? userIsAlikeDeep(other) : userIsAlikeShallow(other);
}

void vlObject::resetFields()
{
    if (_objMeta == nullptr)
        return;
    // What the fields hold is released before the defaults overwrite it. The allocation hook
    // follows, so that userResetFields() finds the object set up again; false tells both hooks
    // that no file is being read.
    userDeallocateFields();
    _objMeta->releaseFields(this);
    _objMeta->initializeFields(this);
    userAllocateFields(false);
    userResetFields(false);
}

void vlObject::userAllocateFields(bool) {}

void vlObject::userDeallocateFields() {}

void vlObject::userCopyDeep(const vlObject*) {}

void vlObject::userCopyShallow(const vlObject*) {}

// True by default, so a class without an override is judged by its registered fields alone.
bool vlObject::userIsAlikeDeep(const vlObject*) const
{
    return true;
}

bool vlObject::userIsAlikeShallow(const vlObject*) const
{
    return true;
}

void vlObject::userInstantiate(bool) {}

void vlObject::userRelease() {}

void vlObject::userConstruct() {}

void vlObject::userDestruct() {}

void vlObject::userResetFields(bool) {}

void vlObject::preWrite() {}

void vlObject::postRead() {}

void vlObject::postFileRead() {}

void vlObject::clean() {}

void vlObject::makeAbstract(vlMetaObject*) {}

void vlObject::makeConcrete(vlMetaObject*) {}

void* vlObject::malloc(size_t size, vlMemoryPool* pool)
{
    return vlMemory::vlMallocFromPool(size, pool);
}

void vlObject::free(void* block)
{
    vlMemory::vlFree(block);
}

void* vlObject::operator new(size_t size)
{
    void* block = vlMemory::vlMalloc(size);
    // A form of operator new that may throw must not return null, because the constructor would
    // then run on a null address.
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* vlObject::operator new(size_t size, unsigned) noexcept
{
    // Being noexcept, this form may return null; the new expression then skips the constructor and
    // yields null.
    return vlMemory::vlMalloc(size);
}

void* vlObject::operator new(size_t size, vlMemoryPool* pool)
{
    void* block = vlMemory::vlMallocFromPool(size, pool);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void vlObject::operator delete(void* block)
{
    vlMemory::vlFree(block);
}

// This form and the pool form below are called by the language when a constructor throws after the
// matching operator new. The extra argument is not needed to free the block.
void vlObject::operator delete(void* block, unsigned)
{
    vlMemory::vlFree(block);
}

void vlObject::operator delete(void* block, vlMemoryPool*)
{
    vlMemory::vlFree(block);
}

} // namespace Vor::Core
