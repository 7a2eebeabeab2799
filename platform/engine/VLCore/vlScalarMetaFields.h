#pragma once

// The scalar meta-field classes: numbers, bool, enumerations, strings, untyped pointers,
// embedded structures and compound structures described by member fields.

#include "platform/engine/VLCore/vlMetaField.h"

namespace Vor::Core
{

#define VL_SCALAR_META_FIELD_(Class, Type)                                                         \
    class VL_CORE_API Class : public vlTScalarMetaField<Type>                                      \
    {                                                                                              \
        VL_ENGINE_CLASS(Class)                                                                     \
        VL_ENGINE_CLASS_USER_HOOK                                                                  \
        VL_META_FIELD_PROTOTYPE(Class)                                                             \
    };

VL_SCALAR_META_FIELD_(vlBoolMetaField, bool)
VL_SCALAR_META_FIELD_(vlCharMetaField, char)
VL_SCALAR_META_FIELD_(vlUnsignedCharMetaField, uint8_t)
VL_SCALAR_META_FIELD_(vlShortMetaField, int16_t)
VL_SCALAR_META_FIELD_(vlUnsignedShortMetaField, uint16_t)
VL_SCALAR_META_FIELD_(vlIntMetaField, int32_t)
VL_SCALAR_META_FIELD_(vlUnsignedIntMetaField, uint32_t)
VL_SCALAR_META_FIELD_(vlLongMetaField, int64_t)
VL_SCALAR_META_FIELD_(vlFloatMetaField, float)
VL_SCALAR_META_FIELD_(vlDoubleMetaField, double)

#undef VL_SCALAR_META_FIELD_

// The enumeration getter of an enum field (a getter of the library, or getvlEnumMetaEnum).
using vlMetaEnumGetter = vlMetaEnum* (*)();

// A 32-bit signed enumeration value; its text is the value's name in the field's
// enumeration (the first name when several share the value), else the number.
class VL_CORE_API vlEnumMetaField : public vlTScalarMetaField<int32_t>
{
    VL_ENGINE_CLASS(vlEnumMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlEnumMetaField)

    void setMetaEnumGetter(vlMetaEnumGetter getter) { _enumGetter = getter; }
    vlMetaEnumGetter getMetaEnumGetter() const { return _enumGetter; }
    vlMetaEnum* getMetaEnum() const { return _enumGetter ? _enumGetter() : nullptr; }

    std::string valueToString(const void* value) const override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

private:
    vlMetaEnumGetter _enumGetter = nullptr;
};

// A text: the value is a pointer to a string of the default string pool (null or pooled).
class VL_CORE_API vlStringMetaField : public vlMetaField
{
    VL_ENGINE_CLASS(vlStringMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlStringMetaField)

    void setDefault(const char* text);
    const char* getDefault() const { return _default; }
    const char* getValue(const vlObject* object) const;
    void setValue(vlObject* object, const char* text) const;

    uint32_t getSize() const override { return sizeof(const char*); }
    uint32_t getAlignment() const override { return alignof(const char*); }
    void initializeValue(vlObject* owner, void* value) const override;
    std::string valueToString(const void* value) const override;
    bool isAlikeValue(const void* a, const void* b, bool deep) const override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

private:
    const char* _default = nullptr;
};

// An untyped pointer the core does not own.
class VL_CORE_API vlRawRefMetaField : public vlTScalarMetaField<void*>
{
    VL_ENGINE_CLASS(vlRawRefMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlRawRefMetaField)

    std::string valueToString(const void* value) const override;
};

// An embedded plain structure of a given byte size, zeroed by default.
class VL_CORE_API vlStructMetaField : public vlMetaField
{
    VL_ENGINE_CLASS(vlStructMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlStructMetaField)

    void setStructSize(uint32_t size) { _structSize = size; }
    uint32_t getStructSize() const { return _structSize; }

    uint32_t getSize() const override { return _structSize; }
    uint32_t getAlignment() const override { return _structSize >= 4 ? 4 : 1; }
    std::string valueToString(const void* value) const override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

private:
    uint32_t _structSize = 0;
};

// A plain structure described by member fields (offsets inside the structure). A derived
// class appends its members in arkRegisterCompoundFields, which the construction calls.
class VL_CORE_API vlCompoundMetaField : public vlMetaField
{
    VL_ENGINE_CLASS(vlCompoundMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlCompoundMetaField)

    virtual void arkRegisterCompoundFields(vlMetaFieldList* members);

    const vlMetaFieldList& getMembers() const { return _members; }
    void setCompoundSize(uint32_t size) { _compoundSize = size; }

    uint32_t getSize() const override { return _compoundSize; }
    uint32_t getAlignment() const override { return 4; }
    void initializeValue(vlObject* owner, void* value) const override;
    std::string valueToString(const void* value) const override;
    void userConstruct() override;
    void userDeallocateFields() override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

private:
    vlMetaFieldList _members;
    uint32_t _compoundSize = 0;
};

} // namespace Vor::Core
