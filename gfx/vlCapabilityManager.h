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

    // The value of one capability (VL_GFX_CAPABILITY).
    virtual int getCapability(VL_GFX_CAPABILITY capability) const = 0;
    // Stores every capability but CURRENT_TEXTURE_SETUP_SUPPORTED in the database, as
    // sub-properties of type 9 named after the capability.
    virtual void detectDriverDatabaseProperties(Core::vlDriverDatabase* database);

    // The sub-property type of the capabilities in the driver database.
    static constexpr int kDriverDatabaseType = 9;
    // The full name of a capability ("VL_GFX_CAPABILITY_MAX_SIZE_X"), null for an unknown id.
    static const char* getCapabilityName(VL_GFX_CAPABILITY capability);
    // Publishes the capabilities answered by a function (shared by every manager).
    static void publishCapabilities(Core::vlDriverDatabase* database,
                                    int (*answer)(const void* manager, VL_GFX_CAPABILITY),
                                    const void* manager);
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

    // The bound context's answer; 0 without a context.
    int getCapability(VL_GFX_CAPABILITY capability) const override;
    // Binds a context (a counted reference, the previous one released).
    void setVisualContext(vlVisualContext* context);
    vlVisualContext* getVisualContext() const { return _visualContext; }
    void userDestruct() override;

protected:
    VL_GFX_FIELD_MEMBERS(vlVisualContextCapabilityManager)
};

class VL_GFX_API vlCapabilityCache : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlCapabilityCache)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlIntArrayMetaField* kCapibility_cache_;

    // The cached value; 0 for an id outside the table.
    int getCapability(VL_GFX_CAPABILITY capability) const override;
    // Asks the context every capability, except CURRENT_TEXTURE_SETUP_SUPPORTED, kept as 0.
    void cacheCapabilities(vlVisualContext* context);

protected:
    int32_t capibility_cache_[35];
};

class VL_GFX_API vlGenericCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlGenericCapabilityManager)

    // 1 for every capability.
    int getCapability(VL_GFX_CAPABILITY capability) const override;
};

class VL_GFX_API vlFileCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlFileCapabilityManager)

    // 0 for every capability.
    int getCapability(VL_GFX_CAPABILITY capability) const override;
};

class VL_GFX_API vlXboxCapabilityManager : public Core::vlObject
{
    VL_ENGINE_CLASS(vlXboxCapabilityManager)
    VL_ENGINE_CLASS_USER_HOOK

    // The target's fixed table; 0 beyond it.
    virtual int getCapability(VL_GFX_CAPABILITY capability) const;
    virtual void detectDriverDatabaseProperties(Core::vlDriverDatabase* database);

    // The registration hook of this target; it has nothing to do.
    static void userArkRegister();
};

class VL_GFX_API vlPsx2CapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlPsx2CapabilityManager)
    VL_ENGINE_CLASS_USER_HOOK

    // The target's fixed table; 0 beyond it.
    int getCapability(VL_GFX_CAPABILITY capability) const override;

    // The registration hook of this target; it has nothing to do.
    static void userArkRegister();
};

class VL_GFX_API vlGamecubeCapabilityManager : public vlCapabilityManager
{
    VL_ENGINE_CLASS(vlGamecubeCapabilityManager)
    VL_ENGINE_CLASS_USER_HOOK

    // The target's fixed table; 0 beyond it.
    int getCapability(VL_GFX_CAPABILITY capability) const override;

    // The registration hook of this target; it has nothing to do.
    static void userArkRegister();
};

} // namespace Vor::Gfx
