/*
 * Gives an engine class its static metadata slot, registration entry points, checked casts and
 * creation functions through paired macros, one declaring them in the class body and one defining
 * them in a .cpp file. arkRegister hands arkRegisterInternal to the core; that function describes
 * the class (slot, base, hooks, size, constructor) and passes the description to vlArkRegister.
 * The functions that create an object register the class first and then build from _Meta, so that
 * slot is the state registration, casts and creation share. The tag functions create nothing and
 * only carry the type, with or without a pool, to the code that will.
 */
#pragma once

// The generated class functions of every engine class.
//
// In the class body (after the opening brace):
//   VL_ENGINE_CLASS(Class)            a concrete class (the core can create it)
//   VL_ENGINE_ABSTRACT_CLASS(Class)   an abstract class (created as its platform class, or never)
//   VL_ENGINE_CLASS_FIELDS            the class registers fields of its own (arkRegisterInitialize)
//   VL_ENGINE_CLASS_USER_HOOK         the class has a registration hook (arkRegisterUser)
// Each macro leaves the class body in "public:".
//
// In one .cpp file:
//   VL_IMPLEMENT_ENGINE_CLASS(Class, Base, LibInit, Init, User, Deps)
//   VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Class, Base, LibInit, Init, User, Deps)
// Base is the registered base class, LibInit the library's init function (called first by
// every arkRegisterInternal; vlNoLibraryInit when there is none), Init and User the addresses
// of arkRegisterInitialize and arkRegisterUser or nullptr, Deps a null-terminated array of
// arkRegister functions or nullptr.

#include "platform/engine/VLCore/vlCoreTypes.h"

#include <new>

namespace Vor::Core
{

// The creation tags: an empty tag creates with T::_instantiate(), a tag holding a pool with
// T::_instantiateFromPool(pool) (see vlSmartPointer).
template <class T>
struct vlTypeWrapper
{
};

// Keeps the pool for a creation that happens later. The generated _instantiateRef(pool) and
// _instantiateRefFromPool build it as vlTypeWrapperWithMemoryPool<Class>{pool}, so a member added
// before the pool would receive the pool argument instead.
template <class T>
struct vlTypeWrapperWithMemoryPool
{
    // A plain borrowed pointer: the tag neither counts nor frees the pool, so the pool must still
    // exist when the tag is used. A default-made tag holds null, the same value _instantiate()
    // passes on to _instantiateFromPool.
    vlMemoryPool* pool = nullptr;
};

// The library init of classes that belong to no library with one.
inline void vlNoLibraryInit() {}

} // namespace Vor::Core

// Declarations shared by concrete and abstract classes. getClassMeta and getClassType return the
// slot as it stands, which is null at program start; the Safe getters register the class first if
// needed; the Lazy one gives the core the slot's address rather than its value, which suits
// references made while the slot may still be null. A derived class that leaves the macro out
// still compiles, because it inherits the static members of its base: its getClassMeta() would
// then return the base's metadata and its _instantiate() would make a base object.
#define VL_ENGINE_CLASS_COMMON_(Class)                                                             \
public:                                                                                            \
    static ::Vor::Core::vlMetaObject* _Meta;                                                       \
    static ::Vor::Core::vlMetaObject* getClassMeta()                                               \
    {                                                                                              \
        return _Meta;                                                                              \
    }                                                                                              \
    static ::Vor::Core::vlMetaObject* getClassType()                                               \
    {                                                                                              \
        return _Meta;                                                                              \
    }                                                                                              \
    static ::Vor::Core::vlMetaObject* getClassTypeLazy();                                          \
    static ::Vor::Core::vlMetaObject* getClassTypeSafe();                                          \
    static ::Vor::Core::vlMetaObject* getClassMetaSafe();                                          \
    static Class* dynamicCast(::Vor::Core::vlObject* object);                                      \
    static const Class* dynamicCast(const ::Vor::Core::vlObject* object);                          \
    static void arkRegister();                                                                     \
    static ::Vor::Core::vlSmartPointer<::Vor::Core::__internalObjectList> arkRegisterInternal();   \
    static Class* _instantiateFromPool(::Vor::Core::vlMemoryPool* pool);                           \
    static Class* _instantiate();                                                                  \
    static Class* _instantiate(::Vor::Core::vlMemoryPool* pool);                                   \
    static ::Vor::Core::vlTypeWrapper<Class> _instantiateRef();                                    \
    static ::Vor::Core::vlTypeWrapperWithMemoryPool<Class> _instantiateRef(                        \
        ::Vor::Core::vlMemoryPool* pool);                                                          \
    static ::Vor::Core::vlTypeWrapperWithMemoryPool<Class> _instantiateRefFromPool(                \
        ::Vor::Core::vlMemoryPool* pool);

// Adds the two functions that only a class with a constructible type can have. _vlConstructAt
// builds the object in memory supplied by the caller, which must be at least sizeof(Class) bytes
// and aligned to alignof(Class); both numbers go into the registration description for that
// purpose. The class needs a default constructor, so one that declares another constructor must
// bring the default one back, as vlDataList does with "= default".
#define VL_ENGINE_CLASS(Class)                                                                     \
    VL_ENGINE_CLASS_COMMON_(Class)                                                                 \
    static void* retrieveVTablePointer();                                                          \
    static ::Vor::Core::vlObject* _vlConstructAt(void* memory);

// Leaves out retrieveVTablePointer and _vlConstructAt, since an abstract type cannot be built with
// new. It has to be paired with the abstract implement macro: the concrete one would define two
// members that the class never declared, which does not compile.
#define VL_ENGINE_ABSTRACT_CLASS(Class) VL_ENGINE_CLASS_COMMON_(Class)

// Only declares the function. Its body is written by hand in the .cpp file, and its address must
// also be given as the Init argument of the implement macro, because nothing else connects it to
// registration. The closing "public:" keeps the private section from spreading to the members that
// follow.
#define VL_ENGINE_CLASS_FIELDS                                                                     \
private:                                                                                           \
    static void arkRegisterInitialize();                                                           \
                                                                                                   \
public:

// Works like VL_ENGINE_CLASS_FIELDS, but the address goes into the User argument. Declaring the
// hook and passing nullptr there compiles without complaint and the hook is simply not registered.
// A class may use both macros, in either order, since each ends in "public:".
#define VL_ENGINE_CLASS_USER_HOOK                                                                  \
private:                                                                                           \
    static void arkRegisterUser();                                                                 \
                                                                                                   \
public:

// Expands to member definitions, so it belongs in the namespace of the class and in one .cpp file;
// a second expansion would define _Meta twice. The description is filled by position, so its
// values must keep the order of the members of vlArkRegistrationDescription. Init and User can
// name private functions because they are expanded inside a member function. The casts test
// against _Meta without registering the class, and give null for a null object. The pool overloads
// of _instantiate and _instantiateRef report deprecated use first and then do the same as their
// FromPool counterparts.
#define VL_IMPLEMENT_ENGINE_CLASS_COMMON_(Class, Base, LibInit, Abstract, VTable, Construct, Init, \
                                          User, Deps)                                              \
    ::Vor::Core::vlMetaObject* Class::_Meta = nullptr;                                             \
    ::Vor::Core::vlMetaObject* Class::getClassTypeLazy()                                           \
    {                                                                                              \
        return ::Vor::Core::vlArkLazyMeta(&_Meta);                                                 \
    }                                                                                              \
    ::Vor::Core::vlMetaObject* Class::getClassTypeSafe()                                           \
    {                                                                                              \
        if (_Meta == nullptr || !::Vor::Core::vlArkIsRegistered(_Meta))                            \
            ::Vor::Core::vlArkRegister(&Class::arkRegisterInternal);                               \
        return _Meta;                                                                              \
    }                                                                                              \
    ::Vor::Core::vlMetaObject* Class::getClassMetaSafe()                                           \
    {                                                                                              \
        return getClassTypeSafe();                                                                 \
    }                                                                                              \
    Class* Class::dynamicCast(::Vor::Core::vlObject* object)                                       \
    {                                                                                              \
        return object != nullptr && object->isOfType(_Meta) ? static_cast<Class*>(object)          \
                                                            : nullptr;                             \
    }                                                                                              \
    const Class* Class::dynamicCast(const ::Vor::Core::vlObject* object)                           \
    {                                                                                              \
        return object != nullptr && object->isOfType(_Meta) ? static_cast<const Class*>(object)    \
                                                            : nullptr;                             \
    }                                                                                              \
    void Class::arkRegister()                                                                      \
    {                                                                                              \
        ::Vor::Core::vlArkRegister(&Class::arkRegisterInternal);                                   \
    }                                                                                              \
    ::Vor::Core::vlSmartPointer<::Vor::Core::__internalObjectList> Class::arkRegisterInternal()    \
    {                                                                                              \
        LibInit();                                                                                 \
        ::Vor::Core::vlSmartPointer<::Vor::Core::__internalObjectList> result;                     \
        ::Vor::Core::vlArkRegistrationDescription description = {                                  \
            &result,                                                                               \
            Abstract,                                                                              \
            &_Meta,                                                                                \
            &Base::arkRegisterInternal,                                                            \
            &Base::getClassMeta,                                                                   \
            &Class::getClassMetaSafe,                                                              \
            #Class,                                                                                \
            static_cast<uint32_t>(sizeof(Class)),                                                  \
            VTable,                                                                                \
            nullptr,                                                                               \
            Init,                                                                                  \
            User,                                                                                  \
            Deps,                                                                                  \
            Construct,                                                                             \
            static_cast<uint32_t>(alignof(Class)),                                                 \
            &Class::arkRegisterInternal};                                                          \
        ::Vor::Core::vlArkRegister(description);                                                   \
        return result;                                                                             \
    }                                                                                              \
    Class* Class::_instantiateFromPool(::Vor::Core::vlMemoryPool* pool)                            \
    {                                                                                              \
        arkRegister();                                                                             \
        return static_cast<Class*>(::Vor::Core::vlArkCreateInstance(_Meta, pool));                 \
    }                                                                                              \
    Class* Class::_instantiate()                                                                   \
    {                                                                                              \
        return _instantiateFromPool(nullptr);                                                      \
    }                                                                                              \
    Class* Class::_instantiate(::Vor::Core::vlMemoryPool* pool)                                    \
    {                                                                                              \
        ::Vor::Core::vlInstantiateRefDeprecated();                                                 \
        return _instantiateFromPool(pool);                                                         \
    }                                                                                              \
    ::Vor::Core::vlTypeWrapper<Class> Class::_instantiateRef()                                     \
    {                                                                                              \
        return ::Vor::Core::vlTypeWrapper<Class>();                                                \
    }                                                                                              \
    ::Vor::Core::vlTypeWrapperWithMemoryPool<Class> Class::_instantiateRef(                        \
        ::Vor::Core::vlMemoryPool* pool)                                                           \
    {                                                                                              \
        ::Vor::Core::vlInstantiateRefDeprecated();                                                 \
        return ::Vor::Core::vlTypeWrapperWithMemoryPool<Class>{pool};                              \
    }                                                                                              \
    ::Vor::Core::vlTypeWrapperWithMemoryPool<Class> Class::_instantiateRefFromPool(                \
        ::Vor::Core::vlMemoryPool* pool)                                                           \
    {                                                                                              \
        return ::Vor::Core::vlTypeWrapperWithMemoryPool<Class>{pool};                              \
    }

// Registers the class as not abstract and supplies the construct and vtable functions the common
// part asks for. The parentheses in "new (memory) Class()" matter: when the class has no default
// constructor of its own making, they zero the object before its member initializers run, whereas
// "Class" alone would leave plain members undefined. For example,
// VL_IMPLEMENT_ENGINE_CLASS(vlContextList, vlObjectList, vlNoLibraryInit, nullptr, nullptr,
// nullptr) registers a class with the name "vlContextList", no hooks and no dependencies.
#define VL_IMPLEMENT_ENGINE_CLASS(Class, Base, LibInit, Init, User, Deps)                          \
    VL_IMPLEMENT_ENGINE_CLASS_COMMON_(Class, Base, LibInit, false, &Class::retrieveVTablePointer,  \
                                      &Class::_vlConstructAt, Init, User, Deps)                    \
    ::Vor::Core::vlObject* Class::_vlConstructAt(void* memory)                                     \
    {                                                                                              \
        return new (memory) Class();                                                               \
    }                                                                                              \
    void* Class::retrieveVTablePointer()                                                           \
    {                                                                                              \
        return ::Vor::Core::vlArkRetrieveVTablePointer(sizeof(Class), &Class::_vlConstructAt);     \
    }

// Registers the class as abstract, with null in place of the vtable and construct functions. The
// creation functions are still generated, and they go through vlArkCreateInstance like those of a
// concrete class, so the result is typed as Class* whatever derived type was made. Nothing here
// needs Class to have a usable constructor.
#define VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Class, Base, LibInit, Init, User, Deps)                 \
    VL_IMPLEMENT_ENGINE_CLASS_COMMON_(Class, Base, LibInit, true, nullptr, nullptr, Init, User,    \
                                      Deps)
