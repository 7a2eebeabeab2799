#pragma once

// The per-class record of the object layer: the name a class is stored under in model files,
// its schema, how to create an empty instance and its base class. The records of all
// persistent classes form one process-wide list, which the archive searches by name when it
// loads objects.

#include <atomic>
#include <cstdint>

namespace orlend::mfc
{

class CObject;

// Schema value of a class that cannot be written or read.
inline constexpr uint32_t kSchemaNotSerializable = 0xFFFF;
// Bit of the schema that marks a versionable class; the other 31 bits are the class version.
inline constexpr uint32_t kSchemaVersionable = 0x80000000u;

class CRuntimeClass
{
public:
    using CreateFunction = CObject* (*)();

    // Records are constant-initialised, so they are valid before any dynamic initialiser runs,
    // whatever the order of translation units.
    constexpr CRuntimeClass(const char* className, int32_t objectSize, uint32_t schema,
                            CreateFunction create, const CRuntimeClass* baseClass)
        : m_className(className), m_objectSize(objectSize), m_schema(schema),
          m_createObject(create), m_baseClass(baseClass)
    {
    }
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    // A new default-constructed object, or null when the class has no create function or
    // creation threw an exception of the CException family.
    CObject* CreateObject() const;

    // True when base is this record or is reached through the base-class links.
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // The class version without the versionable bit.
    uint32_t GetVersion() const { return m_schema & ~kSchemaVersionable; }
    bool IsVersionable() const { return (m_schema & kSchemaVersionable) != 0; }
    bool IsSerializable() const { return m_schema != kSchemaNotSerializable; }

    // The first registered record whose name equals the text byte for byte; null when none.
    static const CRuntimeClass* FromName(const char* className);
    // The head of the process-wide list (the record registered last).
    static const CRuntimeClass* GetFirstClass();

    const char* m_className;
    int32_t m_objectSize;
    uint32_t m_schema;
    CreateFunction m_createObject;
    const CRuntimeClass* m_baseClass;
    // Set once by registration; records are otherwise constant.
    mutable const CRuntimeClass* m_nextClass = nullptr;
    // A slot in which a layer above keeps one answer about the class that it asks for on
    // every object read (the version the file being read stores), tagged with the generation
    // of what it was answered from; zero is empty.
    mutable std::atomic<uint64_t> m_readCache{0};
};

// Links a record at the front of the process-wide list. A record that is already linked
// stays where it is, so a second registration cannot turn the list into a ring.
void RegisterRuntimeClass(const CRuntimeClass* record);

// A static object of this type registers its record while the program starts.
struct RuntimeClassRegistration
{
    explicit RuntimeClassRegistration(const CRuntimeClass* record) { RegisterRuntimeClass(record); }
};

} // namespace orlend::mfc

// Declares the record of a class derived from CObject: its static record, GetThisClass and
// the GetRuntimeClass override. RuntimeClassOwner lets DynamicDownCast<T> check that T
// declares a record of its own rather than inheriting its base's.
#define ORLEND_DECLARE_DYNAMIC(Class)                                                              \
public:                                                                                            \
    using RuntimeClassOwner = Class;                                                               \
    static const ::orlend::mfc::CRuntimeClass s_runtimeClass;                                      \
    static const ::orlend::mfc::CRuntimeClass* GetThisClass()                                      \
    {                                                                                              \
        return &s_runtimeClass;                                                                    \
    }                                                                                              \
    const ::orlend::mfc::CRuntimeClass* GetRuntimeClass() const override                           \
    {                                                                                              \
        return &s_runtimeClass;                                                                    \
    }

// The same for a persistent class, which also gets a create function.
#define ORLEND_DECLARE_SERIAL(Class)                                                               \
    ORLEND_DECLARE_DYNAMIC(Class)                                                                  \
    static ::orlend::mfc::CObject* CreateObject();

// Defines the record of a class that is never written (schema 0xFFFF, no create function);
// such records are not registered.
#define ORLEND_IMPLEMENT_DYNAMIC(Class, BaseClass)                                                 \
    constinit const ::orlend::mfc::CRuntimeClass Class::s_runtimeClass{                            \
        #Class, static_cast<int32_t>(sizeof(Class)), ::orlend::mfc::kSchemaNotSerializable,        \
        nullptr, &BaseClass::s_runtimeClass};

// Defines and registers the record of a persistent class. schema is the class version, with
// kSchemaVersionable added for a versionable class. The record is linked into the list by a
// static initialiser in the same translation unit; the kernel library is linked whole, so the
// linker keeps every one of them.
#define ORLEND_IMPLEMENT_SERIAL(Class, BaseClass, schema)                                          \
    ::orlend::mfc::CObject* Class::CreateObject()                                                  \
    {                                                                                              \
        return new Class;                                                                          \
    }                                                                                              \
    constinit const ::orlend::mfc::CRuntimeClass Class::s_runtimeClass{                            \
        #Class, static_cast<int32_t>(sizeof(Class)), (schema), &Class::CreateObject,               \
        &BaseClass::s_runtimeClass};                                                               \
    static const ::orlend::mfc::RuntimeClassRegistration s_registration_##Class{                   \
        &Class::s_runtimeClass};
