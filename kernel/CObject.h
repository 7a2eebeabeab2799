#pragma once

// The root of every persistent object of the model kernel. It has no data; it answers its
// class record, can be tested for kind, and reads or writes its fields through an archive.

#include "kernel/CRuntimeClass.h"

#include <cstddef>
#include <type_traits>

namespace orlend::mfc
{

class CArchive;
class CObject;
class CObjectDestroyWatch;

namespace detail
{
// The destroy watch installed on the calling thread, null when none. Every CObject's
// destructor asks for it, so it is a plain thread-local pointer: no initialisation.
extern constinit thread_local CObjectDestroyWatch* t_objectDestroyWatch;
// Tells the installed watch of the object.
[[gnu::cold]] void TellObjectDestroyed(const CObject* object);
} // namespace detail

class CObject
{
public:
    // The record of the object's class. A class without a record of its own answers its
    // base's record and is stored under that name.
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();
    // Reads or writes the object's fields; the root has none.
    virtual void Serialize(CArchive& archive);
    // Called by DeletePartlyRead before the object goes: an object owning parts that no
    // archive entry holds (made by its constructor or read in place) frees them here, each
    // through DeletePartlyRead. Erase frees them on the normal path, so destructors do not.
    virtual void FreeOwnedParts() {}

    bool IsSerializable() const;
    bool IsKindOf(const CRuntimeClass* record) const;

    // Objects up to kPooledObjectBytes come from block pools of a few sizes (the kernel's
    // BlockPool), which take neither a heap header nor the heap's bookkeeping per object: an
    // archive's read makes a great many small ones. Larger objects, and every object when
    // pooling is off, come from the global operator new. Classes with pools of their own
    // declare their own operators.
    static constexpr size_t kPooledObjectBytes = 128;
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    using RuntimeClassOwner = CObject;
    static const CRuntimeClass s_runtimeClass;
    static const CRuntimeClass* GetThisClass() { return &s_runtimeClass; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Told of every CObject destroyed on its thread while it is installed. The archive uses one to
// learn which objects of a failed read their owners have already freed.
class CObjectDestroyWatch
{
public:
    virtual ~CObjectDestroyWatch() = default;
    virtual void ObjectDestroyed(const CObject* object) = 0;
    // False for an object that the failed read must not free: one the archive held before
    // the read began, or one it deletes itself.
    virtual bool MayDelete(const CObject* /*object*/) { return true; }
};

// Inline, as every object's destruction ends here: while no watch is installed, one test.
inline CObject::~CObject()
{
    if (detail::t_objectDestroyWatch != nullptr) [[unlikely]]
    {
        detail::TellObjectDestroyed(this);
    }
}

// Installs the watch for the calling thread (null: none) and returns the one it replaces.
CObjectDestroyWatch* SetObjectDestroyWatch(CObjectDestroyWatch* watch);

// How a failed read frees what it made: the object's owned parts, then the object. Nothing for
// null, nor for an object the installed watch does not let go.
void DeletePartlyRead(CObject* object);

// The object when it is of the given class or a subclass, else null; null gives null.
CObject* DynamicDownCast(const CRuntimeClass* record, CObject* object);
const CObject* DynamicDownCast(const CRuntimeClass* record, const CObject* object);

// The typed form: T must declare its own record (ORLEND_DECLARE_DYNAMIC or _SERIAL), so that
// the kind test and the static cast agree.
template <class T>
T* DynamicDownCast(CObject* object)
{
    static_assert(std::is_same_v<typename T::RuntimeClassOwner, T>,
                  "DynamicDownCast<T> needs a class that declares its own run-time record");
    return static_cast<T*>(DynamicDownCast(T::GetThisClass(), object));
}

template <class T>
const T* DynamicDownCast(const CObject* object)
{
    static_assert(std::is_same_v<typename T::RuntimeClassOwner, T>,
                  "DynamicDownCast<T> needs a class that declares its own run-time record");
    return static_cast<const T*>(DynamicDownCast(T::GetThisClass(), object));
}

} // namespace orlend::mfc
