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

#include <cstddef>
#include <functional>

namespace Vor::Gfx
{

// Unscaling of an alpha halved for a 0 to 128 range: below 128 doubled, from 128 on
// 2 × (255 − a) in 8 bits (128 gives 254).
inline uint8_t vlGfxUnscaleAlpha(uint8_t alpha)
{
    return static_cast<uint8_t>(alpha < 128 ? 2 * alpha : 2 * (255 - alpha));
}

// Little-endian words of file headers.
inline uint32_t vlGfxGetLE32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}
inline void vlGfxPutLE32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads count little-endian words (false unless all were read); the bytes left after the
// file's position (-1 when unknown).
bool vlGfxReadWords(Core::vlFile& file, uint32_t* words, size_t count);
int64_t vlGfxRemainingBytes(Core::vlFile& file);

// Flips DDS data vertically (see the DDS reader); fourCC as a little-endian word.
void vlGfxFlipDdsImage(uint8_t* data, size_t size, int width, int height, uint32_t fourCC,
                       int bytesPerRow);

// Start and stop of FreeImage, counted: the library is initialised by the first start and
// released by the matching last stop.
void vlGfxStartFreeImage();
void vlGfxStopFreeImage();

// Saves a file so that a failure never loses the old one: writer fills a temporary file
// beside the target (opened "wb" as a vlFile), which replaces the target only when writer
// succeeded and the data reached the device.
bool vlGfxSaveThroughTemp(const char* path, Core::vlMemoryPool* pool,
                          const std::function<bool(Core::vlFile& file)>& writer);
bool vlGfxSaveFile(const char* path, const void* data, size_t size);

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
