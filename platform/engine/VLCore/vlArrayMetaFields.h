/*
 * Describes fields that hold a fixed number of equal elements side by side in an object. The
 * template keeps the element count and default and does size, access, initialisation and text
 * output by copying bytes; derived classes supply the registration and, where needed, their own
 * elementToString. The count drives nearly everything, so it has to be set before the field is
 * used. Object references are the exception to plain byte copying: that class overrides the value
 * operations to keep reference counts right.
 */
#pragma once

// Fixed arrays of values inside the instance; every element starts at the field's default.

#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

namespace Vor::Core
{

// T must be trivially copyable, because elements are moved with memcpy and no constructor or
// assignment of T runs on the stored values.
template <class T>
class vlTArrayMetaField : public vlMetaField
{
public:
    // Set this before anything relies on getSize(): going from 4 to 8 floats grows the field from
    // 16 to 32 bytes. It does not move or initialise values in existing objects.
    void setElementCount(uint32_t count) { _count = count; }
    uint32_t getElementCount() const { return _count; }
    // Used when values are initialised later; objects that already exist keep what they hold.
    void setDefault(const T& value) { _default = value; }
    const T& getDefault() const { return _default; }
    T getValue(const vlObject* object, uint32_t index) const
    {
        // An index at or past the count yields this value-initialised T (0, false or null), not
        // the field's default.
        T value{};
        if (index < _count)
            std::memcpy(&value, static_cast<const T*>(getValuePointer(object)) + index, sizeof(T));
        return value;
    }
    // Ignores an index out of range. It copies bytes without counting references, so counted
    // object slots are changed through vlObjectRefArrayMetaField::assign.
    void setValue(vlObject* object, uint32_t index, const T& value) const
    {
        if (index < _count)
            std::memcpy(static_cast<T*>(getValuePointer(object)) + index, &value, sizeof(T));
    }

    // Zero until a count is set. Elements lie without gaps, so 3 int32_t values take 12 bytes at
    // an alignment of 4.
    uint32_t getSize() const override { return static_cast<uint32_t>(sizeof(T)) * _count; }
    uint32_t getAlignment() const override { return alignof(T); }
    void initializeValue(vlObject*, void* value) const override
    {
        for (uint32_t i = 0; i < _count; ++i)
            std::memcpy(static_cast<T*>(value) + i, &_default, sizeof(T));
    }
    // Joins the elements with single spaces and none at either end; a count of 0 gives an empty
    // string. A raw pointer array holding a pointer, null and a pointer reads "set null set".
    std::string valueToString(const void* value) const override
    {
        std::string text;
        for (uint32_t i = 0; i < _count; ++i)
        {
            T v;
            std::memcpy(&v, static_cast<const T*>(value) + i, sizeof(T));
            if (i > 0)
                text += ' ';
            text += elementToString(v);
        }
        return text;
    }
    // Copies the field's description, not the values stored in objects. A derived class with
    // further settings must call this and then copy its own.
    void userCopyShallow(const vlObject* source) override
    {
        vlMetaField::userCopyShallow(source);
        copyProperties(source);
    }
    void userCopyDeep(const vlObject* source) override
    {
        vlMetaField::userCopyDeep(source);
        copyProperties(source);
    }

protected:
    // The hook through which a derived class changes the text of one element while valueToString
    // keeps the loop and the separators.
    virtual std::string elementToString(const T& v) const { return vlValueToString(v); }

    T _default{};
    uint32_t _count = 0;

private:
    void copyProperties(const vlObject* source)
    {
        // The cast is unchecked: source must be an array field with the same element type.
        auto* other = static_cast<const vlTArrayMetaField*>(source);
        _default = other->_default;
        _count = other->_count;
    }
};

// The classes made here add only registration and prototype declarations; their behaviour comes
// from the template. Each also needs its matching implementation line in the source file.
#define VL_ARRAY_META_FIELD_(Class, Type)                                                          \
    class VL_CORE_API Class : public vlTArrayMetaField<Type>                                       \
    {                                                                                              \
        VL_ENGINE_CLASS(Class)                                                                     \
        VL_ENGINE_CLASS_USER_HOOK                                                                  \
        VL_META_FIELD_PROTOTYPE(Class)                                                             \
    };

VL_ARRAY_META_FIELD_(vlBoolArrayMetaField, bool)
VL_ARRAY_META_FIELD_(vlIntArrayMetaField, int32_t)
VL_ARRAY_META_FIELD_(vlUnsignedIntArrayMetaField, uint32_t)
VL_ARRAY_META_FIELD_(vlUnsignedCharArrayMetaField, uint8_t)
VL_ARRAY_META_FIELD_(vlFloatArrayMetaField, float)

#undef VL_ARRAY_META_FIELD_

// An array of enumeration values.
class VL_CORE_API vlEnumArrayMetaField : public vlTArrayMetaField<int32_t>
{
    VL_ENGINE_CLASS(vlEnumArrayMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlEnumArrayMetaField)

    void setMetaEnumGetter(vlMetaEnumGetter getter) { _enumGetter = getter; }
    // Null until set, in which case values are written as plain numbers.
    vlMetaEnumGetter getMetaEnumGetter() const { return _enumGetter; }
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

protected:
    std::string elementToString(const int32_t& v) const override;

private:
    vlMetaEnumGetter _enumGetter = nullptr;
};

// An array of untyped pointers the core does not own.
class VL_CORE_API vlRawRefArrayMetaField : public vlTArrayMetaField<void*>
{
    VL_ENGINE_CLASS(vlRawRefArrayMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlRawRefArrayMetaField)

protected:
    // Prints only whether a pointer is set, so the text does not depend on addresses that change
    // from run to run.
    std::string elementToString(void* const& v) const override;
};

// An array of object references with the settings of vlObjectRefMetaField.
class VL_CORE_API vlObjectRefArrayMetaField : public vlTArrayMetaField<vlObject*>
{
    VL_ENGINE_CLASS(vlObjectRefArrayMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlObjectRefArrayMetaField)

    void setReferencedClass(vlMetaObject* meta) { _referencedClass = meta; }
    vlMetaObject* getReferencedClass() const { return _referencedClass; }
    // Stores an object in one element of an owner: counted unless weak.
    void assign(vlObject* owner, uint32_t index, vlObject* object) const;

    // True for weak arrays too; whether references are counted is decided slot by slot through
    // isWeak() in assign, releaseValue and copyValue.
    bool hasOwnership() const override { return true; }
    void initializeValue(vlObject* owner, void* value) const override;
    void releaseValue(vlObject* owner, void* value) const override;
    void copyValue(vlObject* owner, void* target, const void* source, bool deep) const override;
    bool isAlikeValue(const void* a, const void* b, bool deep) const override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

protected:
    std::string elementToString(vlObject* const& v) const override;

private:
    // The class handed to the slot initialiser. The pointer is not counted here, and copies of the
    // field share it.
    vlMetaObject* _referencedClass = nullptr;
};

} // namespace Vor::Core
