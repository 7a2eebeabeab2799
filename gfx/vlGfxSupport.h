#pragma once

// Helpers of the library's class registrations (not installed for callers).

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlFile.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlMetaEnum.h"
#include "platform/engine/VLCore/vlSemaphore.h"
#include "platform/engine/VLCore/vlString.h"
#include "platform/engine/VLCore/vlTimer.h"
#include "platform/engine/VLCore/vlVLBResource.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"

#define VL_GFX_IMPLEMENT_CLASS(Class, Base, Init, User, Deps)                                      \
    VL_IMPLEMENT_ENGINE_CLASS(Class, Base, ::Vor::_libVLGfx_Init, Init, User, Deps)
#define VL_GFX_IMPLEMENT_ABSTRACT_CLASS(Class, Base, Init, User, Deps)                             \
    VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Class, Base, ::Vor::_libVLGfx_Init, Init, User, Deps)

namespace Vor::Gfx
{

// The element type of a memory field: the prototype of a meta-field class, registered first
// when it is still missing.
template <class FieldClass>
Core::vlMetaField* vlGfxElementType()
{
    if (FieldClass::_MetaField == nullptr)
        FieldClass::arkRegister();
    return FieldClass::_MetaField;
}

// A run-time enumeration from its parallel tables of names and values.
template <size_t N>
Core::vlMetaEnum* vlGfxCreateMetaEnum(const char* name, const char* const (&names)[N],
                                      const int32_t (&values)[N])
{
    return Core::vlMetaEnum::createMetaEnum(name, names, values, static_cast<uint32_t>(N));
}

} // namespace Vor::Gfx

// The run-time enumeration of a list (see vlGfxTables.h), made on the first call; the
// function-local static makes concurrent first calls safe.
#define VL_GFX_ENUM_NAME_(Name, Value) #Name,
#define VL_GFX_ENUM_VALUE_(Name, Value) Name,
#define VL_GFX_RETURN_META_ENUM(Name, List)                                                        \
    static ::Vor::Core::vlMetaEnum* const metaEnum_ = ::Vor::Gfx::vlGfxCreateMetaEnum(             \
        #Name, {List(VL_GFX_ENUM_NAME_)}, {List(VL_GFX_ENUM_VALUE_)});                             \
    return metaEnum_

// One registration row of a field list; a row without settings has no configure call.
#define VL_GFX_FIELD_CONFIGURE_(FieldClass, ...)                                                   \
    (__VA_OPT__(true ? +[](::Vor::Core::vlMetaField* field_)                                       \
                {                                                                                  \
                    auto* f = static_cast<FieldClass*>(field_);                                    \
                    __VA_ARGS__;                                                                   \
                } :) static_cast<void (*)(::Vor::Core::vlMetaField*)>(nullptr))
#define VL_GFX_FIELD_ROW_(Name, Type, FieldClass, ...)                                             \
    {"_" #Name,                                                                                    \
     ::Vor::Core::vlFieldKey<FieldClass>(&Self_::k_##Name),                                        \
     static_cast<uint32_t>(offsetof(Self_, _##Name)),                                              \
     static_cast<uint32_t>(sizeof(Self_::_##Name)),                                                \
     &::Vor::Core::vlFieldFactory<FieldClass>,                                                     \
     VL_GFX_FIELD_CONFIGURE_(FieldClass __VA_OPT__(, __VA_ARGS__))},

// Registers the fields of Class##_FIELDS, in their order, after the inherited ones.
#define VL_GFX_REGISTER_CLASS_FIELDS(Class)                                                        \
    do                                                                                             \
    {                                                                                              \
        using Self_ = Class;                                                                       \
        static const ::Vor::Core::vlFieldRegistration fields_[] = {                                \
            Class##_FIELDS(VL_GFX_FIELD_ROW_)};                                                    \
        VL_REGISTER_FIELDS(fields_);                                                               \
    } while (0)
