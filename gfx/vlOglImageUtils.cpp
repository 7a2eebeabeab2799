/*
 * Registers the image utility classes with the engine's class system, giving each its base class
 * and, where needed, a static setup callback and a list of classes it depends on. The callbacks
 * finish the class description: one sets the abstract base getter, the other registers the
 * loader's fields.
 */
#include "gfx/vlOglImageUtils.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlOglImageConvert, vlImageConvert, &vlOglImageConvert::arkRegisterInitialize,
                       nullptr, nullptr)

void vlOglImageConvert::arkRegisterInitialize()
{
    _Meta->setAbstractBaseGetter(&vlImageConvert::getClassMetaSafe);
}

void vlOglImageConvert::makeAbstract(Core::vlMetaObject*) {}

void vlOglImageConvert::makeConcrete(Core::vlMetaObject*) {}

VL_GFX_IMPLEMENT_CLASS(vlOglImageUtils, Core::vlObject, nullptr, nullptr, nullptr)

namespace
{
// The loader's file field refers to the vlFile class, so that class is named as a dependency; null
// ends the list.
const Core::vlArkRegisterCall kvlTgaLoaderDependencies[] = {&Core::vlFile::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlTgaLoader, vlImageLoader, &vlTgaLoader::arkRegisterInitialize, nullptr,
                       kvlTgaLoaderDependencies)

void vlTgaLoader::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlTgaLoader);
}

} // namespace Vor::Gfx
