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
