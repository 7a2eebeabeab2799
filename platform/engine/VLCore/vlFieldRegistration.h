#pragma once

// Field registration of an engine class (its arkRegisterInitialize), from one table of rows:
//
//   void vlFoo::arkRegisterInitialize()
//   {
//       static const vlFieldRegistration fields[] = {
//           VL_FIELD(vlFoo, count, vlIntMetaField),
//           VL_FIELD_SET(vlFoo, size, vlIntMetaField, f->setDefault(-1)),
//       };
//       VL_REGISTER_FIELDS(fields);
//   }
//
// A row names the field "_<name>", stores it in the key vlFoo::k_<name> and places it at the
// member vlFoo::_<name>; VL_FIELD_SET applies settings to the new field f. The registration
// then follows the core's order: fill the factory table once, create the new fields after the
// inherited ones, apply the settings, and give the fields names, keys and offsets, validating
// the whole list. A row whose field does not fit its member (size) is reported on standard
// error and fails the registration's result.

#include "platform/engine/VLCore/vlMetaObject.h"

#include <cstddef>
#include <iterator>

// Field offsets are taken with offsetof. Engine classes are not standard-layout (they have a
// dispatch table), which makes g++ warn; with single, non-virtual inheritance g++ computes the
// offsets exactly, so the warning is off in the files that register fields.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Vor::Core
{

struct vlFieldRegistration
{
    const char* name;
    vlMetaField** key;
    uint32_t offset;
    uint32_t memberSize;
    vlMetaFieldFactory factory;
    void (*configure)(vlMetaField* field);
};

template <class FieldClass>
vlMetaField* vlFieldFactory(vlMemoryPool* pool)
{
    return FieldClass::_instantiateFromPool(pool);
}

// The key of a row; the explicit argument makes a key of another field class a compile error.
template <class FieldClass>
vlMetaField** vlFieldKey(FieldClass** key)
{
    return reinterpret_cast<vlMetaField**>(key);
}

// Bit 0 of factoryFlags: the factory table is filled.
VL_CORE_API bool vlRegisterFields(vlMetaObject* meta, const vlFieldRegistration* rows,
                                  uint32_t count, vlMetaFieldFactory* factoryTable,
                                  uint32_t& factoryFlags);

// Replaces an inherited memory field (found by name) by a copy with another element type
// and the class's own key; the element type gets a reference. False when the field is absent.
VL_CORE_API bool vlReplaceInheritedMemoryField(vlMetaObject* meta, const char* name,
                                               vlMetaField* elementType, vlMetaField** key);

} // namespace Vor::Core

#define VL_FIELD_EX(Class, NameText, Key, Member, FieldClass, Configure)                           \
    {                                                                                              \
        NameText, ::Vor::Core::vlFieldKey<FieldClass>(&Class::Key),                                \
            static_cast<uint32_t>(offsetof(Class, Member)),                                        \
            static_cast<uint32_t>(sizeof(Class::Member)),                                          \
            &::Vor::Core::vlFieldFactory<FieldClass>, Configure                                    \
    }

#define VL_FIELD(Class, Name, FieldClass)                                                          \
    VL_FIELD_EX(Class, "_" #Name, k_##Name, _##Name, FieldClass, nullptr)

#define VL_FIELD_SET(Class, Name, FieldClass, ...)                                                 \
    VL_FIELD_EX(Class, "_" #Name, k_##Name, _##Name, FieldClass,                                   \
                [](::Vor::Core::vlMetaField* field_)                                               \
                {                                                                                  \
                    auto* f = static_cast<FieldClass*>(field_);                                    \
                    __VA_ARGS__;                                                                   \
                })

#define VL_REGISTER_FIELDS(table)                                                                  \
    do                                                                                             \
    {                                                                                              \
        static ::Vor::Core::vlMetaFieldFactory factories_[std::size(table)];                       \
        static uint32_t factoryFlags_ = 0;                                                         \
        ::Vor::Core::vlRegisterFields(_Meta, table, static_cast<uint32_t>(std::size(table)),       \
                                      factories_, factoryFlags_);                                  \
    } while (0)
