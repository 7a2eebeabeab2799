#pragma once

// vlMetaObject: the run-time description of one engine class: its name, instance size,
// base class, abstract flag, registered fields (the inherited ones first) and the links
// between an abstract class and the platform class that stands for it. The core creates
// instances from it.

#include "platform/engine/VLCore/vlObject.h"

#include <atomic>
#include <vector>

namespace Vor::Core
{

class VL_CORE_API vlMetaObject : public vlObject
{
public:
    // Bits of the flags word.
    static constexpr uint32_t kAbstract = 1u << 0;
    static constexpr uint32_t kRegistering = 1u << 1;
    static constexpr uint32_t kRegistered = 1u << 2;

    // A new, empty and unregistered meta object in the given pool (null: the core's pool of
    // meta objects).
    static vlMetaObject* _instantiateFromPool(vlMemoryPool* pool);

    vlMetaObject();
    ~vlMetaObject() override;

    const char* getName() const { return _className; }
    uint32_t getInstanceSize() const { return _instanceSize; }
    vlMetaObject* getBase() const { return _base; }
    uint32_t getFlags() const { return _flags; }
    bool isAbstract() const { return (_flags & kAbstract) != 0; }
    bool isRegistered() const { return (_flags & kRegistered) != 0; }
    // True when this class is the given class or derives from it.
    bool isOfType(const vlMetaObject* meta) const;
    // The dispatch-table pointer of a concrete class (null for an abstract one).
    void* getVTablePointer() const { return _vtable; }

    // A new instance holding one reference, fields at their defaults, in the pool (null:
    // the default pool). An abstract class with a platform class creates that class; one
    // without creates nothing (null). Null also when the allocation fails.
    vlObject* createInstance(vlMemoryPool* pool = nullptr);

    // Fields.
    uint32_t getMetaFieldCount() const { return static_cast<uint32_t>(_fields.size()); }
    vlMetaField* getIndexedMetaField(uint32_t index) const;
    vlMetaField* getMetaField(const char* name) const;
    // Position of the field in this class's own list (searched by pointer), -1 when absent.
    int findMetaField(const vlMetaField* field) const;
    // Creates `count` new fields with the factories and appends them after the current ones.
    void instantiateAndAppendFields(const vlMetaFieldFactory* factories, uint32_t count);
    // Gives the fields from firstIndex on their names, keys and byte offsets (the tables
    // hold one entry per new field), stores each field into its key, and validates the whole
    // list: every field lies inside the instance, and no two fields overlap.
    bool setMetaFieldBasicPropertiesAndValidateAll(const char* const* names,
                                                   vlMetaField** const* keys,
                                                   const uint32_t* offsets, uint32_t firstIndex);
    // Replaces the field at a position (an inherited one) by another, validated.
    bool validateAndSetMetaField(int position, vlMetaField* field);
    // Appends a field that is not part of the instance layout: its value lives beside each
    // object. The field also appears on every registered subclass.
    bool appendRunTimeFieldAndValidate(vlMetaField* field);
    bool validateFields() const;
    // False once a field registration of the class failed (a field that does not fit its
    // member, an overlap, a field outside the instance); the reason went to standard error.
    bool hasValidFields() const { return _fieldsValid; }
    void markFieldsInvalid() { _fieldsValid = false; }

    // Platform and abstract-base links (the getClassMetaSafe of the other class).
    void setPlatformClassGetter(vlClassMetaGetter getter) { _platformClassGetter = getter; }
    vlClassMetaGetter getPlatformClassGetter() const { return _platformClassGetter; }
    void setAbstractBaseGetter(vlClassMetaGetter getter) { _abstractBaseGetter = getter; }
    vlClassMetaGetter getAbstractBaseGetter() const { return _abstractBaseGetter; }

    // A function the core calls once when it shuts down.
    void registerClassDestructor(void (*destructor)());

    // Live instances of exactly this class.
    uint32_t getInstanceCount() const { return _instanceCount.load(); }

    // Field services used by vlObject.
    void initializeFields(vlObject* object) const;
    void releaseFields(vlObject* object) const;
    void copyFields(vlObject* target, const vlObject* source, bool deep) const;
    bool fieldsAlike(const vlObject* a, const vlObject* b, bool deep) const;

private:
    friend struct vlArkRegistry;
    friend class vlObject;

    const char* _className = nullptr;
    uint32_t _instanceSize = 0;
    uint32_t _instanceAlignment = 0;
    vlMetaObject* _base = nullptr;
    uint32_t _flags = 0;
    vlMetaObject** _slot = nullptr;
    void* _vtable = nullptr;
    vlObject* (*_constructAt)(void*) = nullptr;
    vlArkRegisterFunction _registerInternal = nullptr;
    vlClassMetaGetter _platformClassGetter = nullptr;
    vlClassMetaGetter _abstractBaseGetter = nullptr;
    std::vector<vlMetaField*> _fields;
    std::vector<vlMetaField**> _ownKeys;
    std::vector<void (*)()> _classDestructors;
    std::atomic<uint32_t> _instanceCount{0};
    bool _fieldsValid = true;
};

} // namespace Vor::Core
