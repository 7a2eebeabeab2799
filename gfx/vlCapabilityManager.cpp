/*
 * Ties the capability manager classes to their base classes and registration functions in the
 * engine's class system. Two of them publish fields, the manager bound to a visual context and the
 * cache, while the three target classes forward to a user hook with an empty body. The Xbox class
 * is registered directly under Core::vlObject, so it cannot stand where a vlCapabilityManager is
 * expected, unlike the PSX2 and GameCube classes.
 */
#include "gfx/vlCapabilityManager.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlCapabilityManager, Core::vlObject, nullptr, nullptr, nullptr)

namespace
{
// vlVisualContext is named here because the manager's visualContext field refers to that class;
// the null entry ends the list.
const Core::vlArkRegisterCall kvlVisualContextCapabilityManagerDependencies[] = {
    &vlVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVisualContextCapabilityManager, vlCapabilityManager,
                       &vlVisualContextCapabilityManager::arkRegisterInitialize, nullptr,
                       kvlVisualContextCapabilityManagerDependencies)

void vlVisualContextCapabilityManager::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVisualContextCapabilityManager);
}

VL_GFX_IMPLEMENT_CLASS(vlCapabilityCache, vlCapabilityManager,
                       &vlCapabilityCache::arkRegisterInitialize, nullptr, nullptr)

Core::vlIntArrayMetaField* vlCapabilityCache::kCapibility_cache_ = nullptr;

void vlCapabilityCache::arkRegisterInitialize()
{
    // The element count given to the field has to equal the length of capibility_cache_, 35 in the
    // class declaration; a larger one would describe memory past the array.
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_EX(vlCapabilityCache, "capibility_cache_", kCapibility_cache_, capibility_cache_,
                    Core::vlIntArrayMetaField,
                    [](Core::vlMetaField* field_)
                    { static_cast<Core::vlIntArrayMetaField*>(field_)->setElementCount(35); }),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_CLASS(vlGenericCapabilityManager, vlCapabilityManager, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_CLASS(vlFileCapabilityManager, vlCapabilityManager, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_CLASS(vlXboxCapabilityManager, Core::vlObject, nullptr,
                       &vlXboxCapabilityManager::arkRegisterUser, nullptr)

void vlXboxCapabilityManager::arkRegisterUser()
{
    // Resolves to the userArkRegister declared in this same class, as in the two target classes
    // below.
    userArkRegister();
}

void vlXboxCapabilityManager::userArkRegister() {}

VL_GFX_IMPLEMENT_CLASS(vlPsx2CapabilityManager, vlCapabilityManager, nullptr,
                       &vlPsx2CapabilityManager::arkRegisterUser, nullptr)

void vlPsx2CapabilityManager::arkRegisterUser()
{
    userArkRegister();
}

void vlPsx2CapabilityManager::userArkRegister() {}

VL_GFX_IMPLEMENT_CLASS(vlGamecubeCapabilityManager, vlCapabilityManager, nullptr,
                       &vlGamecubeCapabilityManager::arkRegisterUser, nullptr)

void vlGamecubeCapabilityManager::arkRegisterUser()
{
    userArkRegister();
}

void vlGamecubeCapabilityManager::userArkRegister() {}

} // namespace Vor::Gfx
