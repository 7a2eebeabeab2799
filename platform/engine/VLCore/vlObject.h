#pragma once

// vlObject: the reference-counted base of every engine object.
//
// The reference word is one 32-bit word: its low 23 bits are the reference count, the high
// 9 bits belong to the core. A new object holds one reference, owned by its creator. When a
// release brings the count to zero the object is destroyed and its memory goes back to the
// pool it was created in. Objects are created by the core from their class's meta object
// (T::_instantiate, T::_instantiateFromPool): it constructs the object, gives every
// registered field its default and then calls the construction hooks below.

#include "platform/engine/VLCore/vlClassMacros.h"
#include "platform/engine/VLCore/vlCoreTypes.h"

namespace Vor::Core
{

class VL_CORE_API vlObject
{
    VL_ENGINE_CLASS(vlObject)

    static constexpr uint32_t kRefCountMask = 0x007FFFFFu;
    // Core bit: set while the object is being destroyed, so a release from inside its own
    // destruction (a reference cycle) does not destroy it twice.
    static constexpr uint32_t kDestroyingBit = 0x00800000u;

    vlObject();
    virtual ~vlObject();

    vlObject(const vlObject&) = delete;
    vlObject& operator=(const vlObject&) = delete;

    // Adds one reference (null-safe).
    static void ref(vlObject* object);
    // Drops one reference; at zero destroys the object (null-safe).
    static void release(vlObject* object);
    void ref() { ref(this); }
    void release() { release(this); }
    // Destroys the object and frees its memory to its pool, whatever its count.
    void internalRelease();

    uint32_t getRefCount() const { return _refWord & kRefCountMask; }
    uint32_t getRefWord() const { return _refWord; }

    // True when the object is of the class or of a subclass; false for a null class.
    bool isOfType(const vlMetaObject* meta) const;
    // The meta object of the object's class (null for objects the core did not create).
    vlMetaObject* getMeta() const { return _objMeta; }
    // The pool the object was created in (companions are created in the same pool); the
    // default pool when it was created without one.
    vlMemoryPool* getMemoryPool() const;

    // A new object of the same class in the given pool (null: this object's pool) with the
    // fields copied: method 0 shallow, 1 deep. Null when the object has no meta object.
    vlObject* createCopy(int method = 0, vlMemoryPool* pool = nullptr) const;
    // Copies the registered fields of an object of the same class (or a subclass) into this
    // one; method 0 shallow, 1 deep. Returns false when the classes do not fit.
    bool copy(const vlObject* source, int method = 0);
    // Whether the registered fields equal those of another object of the same class.
    bool isAlike(const vlObject* other, bool deep) const;

    // Hooks of the core, in dispatch order; overrides call the base.
    virtual void userAllocateFields(bool fromFile);
    virtual void userDeallocateFields();
    virtual void userCopyDeep(const vlObject* source);
    virtual void userCopyShallow(const vlObject* source);
    virtual bool userIsAlikeDeep(const vlObject* other) const;
    virtual bool userIsAlikeShallow(const vlObject* other) const;
    virtual void userInstantiate(bool fromFile);
    virtual void userRelease();
    virtual void userConstruct();
    virtual void userDestruct();
    virtual void userResetFields(bool fromFile);
    virtual void preWrite();
    virtual void postRead();
    virtual void postFileRead();
    virtual void clean();
    virtual void makeAbstract(vlMetaObject* abstractMeta);
    virtual void makeConcrete(vlMetaObject* concreteMeta);

    // Resets every registered field to its default (releasing what it held) and calls
    // userResetFields.
    void resetFields();

    // Blocks for an object's companions: from the given pool (null: the default pool), null
    // on failure; free returns a block to whichever pool it came from.
    static void* malloc(size_t size, vlMemoryPool* pool = nullptr);
    static void free(void* block);

    // Allocation through the engine allocator: the plain object allocation (the second
    // argument is a flags word, unused), the pool form, and placement.
    static void* operator new(size_t size);
    static void* operator new(size_t size, unsigned flags) noexcept;
    static void* operator new(size_t size, vlMemoryPool* pool);
    static void* operator new(size_t, void* place) { return place; }
    static void operator delete(void* block);
    static void operator delete(void* block, unsigned flags);
    static void operator delete(void* block, vlMemoryPool* pool);
    static void operator delete(void*, void*) {}

private:
    friend class vlMetaObject;
    friend struct vlArkRegistry;

    uint32_t _refWord = 1;
    vlMetaObject* _objMeta = nullptr;
    vlMemoryPool* _objPool = nullptr;
};

} // namespace Vor::Core
