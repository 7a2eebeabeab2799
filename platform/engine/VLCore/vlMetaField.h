#pragma once

// vlMetaField: the description of one registered field of an engine class: its name, key,
// byte offset in the instance, type (the meta-field class), default and settings. The core
// gives every new object each field's default, releases what the fields hold when the
// object is destroyed, and copies and compares objects field by field.
//
// Each meta-field class has a prototype instance (Class::_MetaField, made when the class
// registers) that describes one element of its type, for memory and list fields; the
// prototypes are numbered in vlMetaField::_MetaFieldList.

#include "platform/engine/VLCore/vlObject.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace Vor::Core
{

// The list of meta-field types: one prototype per meta-field class, in registration order.
class VL_CORE_API vlMetaFieldTypeList
{
public:
    uint32_t getCount() const { return static_cast<uint32_t>(_prototypes.size()); }
    vlMetaField* get(uint32_t index) const
    {
        return index < _prototypes.size() ? _prototypes[index] : nullptr;
    }
    // Appends a prototype (holding a reference); the slot is cleared when the core shuts down.
    void append(vlMetaField* prototype, vlMetaField** slot);
    void clear();

private:
    std::vector<vlMetaField*> _prototypes;
    std::vector<vlMetaField**> _slots;
};

// A plain list of meta fields holding a reference on each (compound members).
class VL_CORE_API vlMetaFieldList
{
public:
    vlMetaFieldList() = default;
    vlMetaFieldList(const vlMetaFieldList&) = delete;
    vlMetaFieldList& operator=(const vlMetaFieldList&) = delete;
    ~vlMetaFieldList();
    void append(vlMetaField* field);
    uint32_t getCount() const { return static_cast<uint32_t>(_fields.size()); }
    vlMetaField* get(uint32_t index) const
    {
        return index < _fields.size() ? _fields[index] : nullptr;
    }
    void removeAll();

private:
    std::vector<vlMetaField*> _fields;
};

class VL_CORE_API vlMetaField : public vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlMetaField)

    static vlMetaFieldTypeList _MetaFieldList;

    // Appends a prototype made with meta->createInstance() to _MetaFieldList, numbers it and
    // stores it in *slot; does nothing when *slot is already set.
    static void registerPrototype(vlMetaObject* meta, vlMetaField** slot);

    const char* getFieldName() const { return _fieldName; }
    // Names the field; the text is pooled in the default string pool.
    void setFieldName(const char* name);
    uint32_t getOffset() const { return _offset; }
    void setOffset(uint32_t offset) { _offset = offset; }
    vlMetaField** getKey() const { return _key; }
    void setKey(vlMetaField** key) { _key = key; }
    uint16_t getTypeIndex() const { return _typeIndex; }
    void setTypeIndex(uint16_t index) { _typeIndex = index; }
    uint32_t getIndex() const { return _index; }
    void setIndex(uint32_t index) { _index = index; }

    bool isPersistent() const { return !(_flags & kNotPersistent); }
    void setPersistent(bool persistent) { setFlag(kNotPersistent, !persistent); }
    bool isCreatedWithObject() const { return (_flags & kCreatedWithObject) != 0; }
    void setCreatedWithObject(bool created) { setFlag(kCreatedWithObject, created); }
    bool isWeak() const { return (_flags & kWeak) != 0; }
    void setWeak(bool weak) { setFlag(kWeak, weak); }
    bool isRunTime() const { return (_flags & kRunTime) != 0; }
    void setRunTime(bool runTime) { setFlag(kRunTime, runTime); }
    bool isValid() const { return (_flags & kValid) != 0; }
    // Checks the field's own description (a name and a non-zero size) and marks it valid.
    bool validate();

    // Storage of the value inside an instance.
    virtual uint32_t getSize() const = 0;
    virtual uint32_t getAlignment() const { return 1; }
    // Whether copying the value is more than copying its bytes (references, memory).
    virtual bool hasOwnership() const { return false; }
    // Gives a value its default (the storage holds no valid value before).
    virtual void initializeValue(vlObject* owner, void* value) const;
    // Releases what a value holds; the storage holds no valid value afterwards.
    virtual void releaseValue(vlObject* owner, void* value) const;
    // Replaces a valid value by a copy of another.
    virtual void copyValue(vlObject* owner, void* target, const void* source, bool deep) const;
    virtual bool isAlikeValue(const void* a, const void* b, bool deep) const;
    // The value as text (numbers in the "C" form, enumerations by name).
    virtual std::string valueToString(const void* value) const;

    // Where the value of this field lies in an object (run-time fields: beside it).
    void* getValuePointer(vlObject* object) const;
    const void* getValuePointer(const vlObject* object) const;
    std::string getValueAsString(const vlObject* object) const;

    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

protected:
    static constexpr uint32_t kNotPersistent = 1u << 0;
    static constexpr uint32_t kCreatedWithObject = 1u << 1;
    static constexpr uint32_t kWeak = 1u << 2;
    static constexpr uint32_t kRunTime = 1u << 3;
    static constexpr uint32_t kValid = 1u << 4;

    void setFlag(uint32_t flag, bool on) { _flags = on ? (_flags | flag) : (_flags & ~flag); }

private:
    const char* _fieldName = nullptr;
    vlMetaField** _key = nullptr;
    uint32_t _offset = 0;
    uint32_t _index = 0;
    uint32_t _flags = 0;
    uint16_t _typeIndex = 0;
};

// Locale-independent number texts of the field conversions.
VL_CORE_API std::string vlNumberToString(double value);
VL_CORE_API std::string vlNumberToString(long long value);
VL_CORE_API std::string vlNumberToString(unsigned long long value);

// The value types of scalar fields as text.
inline std::string vlValueToString(bool v)
{
    return v ? "true" : "false";
}
inline std::string vlValueToString(float v)
{
    return vlNumberToString(static_cast<double>(v));
}
inline std::string vlValueToString(double v)
{
    return vlNumberToString(v);
}
template <class T>
std::string vlValueToString(T v)
{
    if constexpr (std::is_pointer_v<T>)
        return v != nullptr ? "set" : "null";
    else if constexpr (std::is_signed_v<T>)
        return vlNumberToString(static_cast<long long>(v));
    else
        return vlNumberToString(static_cast<unsigned long long>(v));
}

// A field holding one trivially copyable value of type T with a default.
template <class T>
class vlTScalarMetaField : public vlMetaField
{
public:
    void setDefault(const T& value) { _default = value; }
    const T& getDefault() const { return _default; }
    T getValue(const vlObject* object) const
    {
        T value;
        std::memcpy(&value, getValuePointer(object), sizeof(T));
        return value;
    }
    void setValue(vlObject* object, const T& value) const
    {
        std::memcpy(getValuePointer(object), &value, sizeof(T));
    }

    uint32_t getSize() const override { return sizeof(T); }
    uint32_t getAlignment() const override { return alignof(T); }
    void initializeValue(vlObject*, void* value) const override
    {
        std::memcpy(value, &_default, sizeof(T));
    }
    std::string valueToString(const void* value) const override
    {
        T v;
        std::memcpy(&v, value, sizeof(T));
        return vlValueToString(v);
    }
    void userCopyShallow(const vlObject* source) override
    {
        vlMetaField::userCopyShallow(source);
        _default = static_cast<const vlTScalarMetaField*>(source)->_default;
    }
    void userCopyDeep(const vlObject* source) override
    {
        vlMetaField::userCopyDeep(source);
        _default = static_cast<const vlTScalarMetaField*>(source)->_default;
    }

protected:
    T _default{};
};

} // namespace Vor::Core

// The prototype of a meta-field class: in the class body...
#define VL_META_FIELD_PROTOTYPE(Class)                                                             \
    static Class* _MetaField;                                                                      \
    static Class* getGenericMetaField()                                                            \
    {                                                                                              \
        return _MetaField;                                                                         \
    }

// ...and in its .cpp file, with the class's user hook registering the prototype.
#define VL_IMPLEMENT_META_FIELD_PROTOTYPE(Class)                                                   \
    Class* Class::_MetaField = nullptr;                                                            \
    void Class::arkRegisterUser()                                                                  \
    {                                                                                              \
        ::Vor::Core::vlMetaField::registerPrototype(                                               \
            _Meta, reinterpret_cast<::Vor::Core::vlMetaField**>(&_MetaField));                     \
    }
