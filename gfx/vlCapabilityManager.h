#pragma once

// Capability managers: answer what a device can do, for a live context, from a cache or
// for a fixed target.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Gfx
{

class VL_GFX_API vlCapabilityManager : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlCapabilityManager)
};

#define vlVisualContextCapabilityManager_FIELDS(X)                                                 \
    X(visualContext, vlVisualContext*, Core::vlObjectRefMetaField,                                 \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setPersistent(false))

class VL_GFX_API vlVisualContextCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlVisualContextCapabilityManager)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlVisualContextCapabilityManager)

protected:
    VL_GFX_FIELD_MEMBERS(vlVisualContextCapabilityManager)
};

class VL_GFX_API vlCapabilityCache : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlCapabilityCache)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlIntArrayMetaField* kCapibility_cache_;

protected:
    int32_t capibility_cache_[35];
};

class VL_GFX_API vlGenericCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlGenericCapabilityManager)
};

class VL_GFX_API vlFileCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlFileCapabilityManager)
};

class VL_GFX_API vlXboxCapabilityManager : public Core::vlObject
{
    VL_ENGINE_CLASS(vlXboxCapabilityManager)
    VL_ENGINE_CLASS_USER_HOOK

    // The registration hook of this target; it has nothing to do.
    static void userArkRegister();
};

class VL_GFX_API vlPsx2CapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlPsx2CapabilityManager)
    VL_ENGINE_CLASS_USER_HOOK

    // The registration hook of this target; it has nothing to do.
    static void userArkRegister();
};

class VL_GFX_API vlGamecubeCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlGamecubeCapabilityManager)
    VL_ENGINE_CLASS_USER_HOOK

    // The registration hook of this target; it has nothing to do.
    static void userArkRegister();
};

} // namespace Vor::Gfx
