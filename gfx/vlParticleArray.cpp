#include "gfx/vlParticleArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlParticleFormat, Core::vlObject, &vlParticleFormat::arkRegisterInitialize,
                       nullptr, nullptr)

Core::vlMetaEnum* vlParticleFormat::getVL_GFX_PARTICLE_COORDMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_COORD, vlParticleFormat_VL_GFX_PARTICLE_COORD_LIST);
}

void vlParticleFormat::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlParticleFormat);
}

namespace
{
const Core::vlArkRegisterCall kvlParticleArrayDependencies[] = {
    &vlParticleFormat::arkRegister, &vlVertexArray::arkRegister,     &vlVisualContext::arkRegister,
    &vlPointSpriteExt::arkRegister, &vlPrimLengthArray::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlParticleArray, Core::vlObject, &vlParticleArray::arkRegisterInitialize,
                       nullptr, kvlParticleArrayDependencies)

Core::vlMetaEnum* vlParticleArray::getVL_GFX_PARTICLE_ARRAY_LIFEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_ARRAY_LIFE,
                            vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE_LIST);
}

void vlParticleArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlParticleArray);
}

namespace
{
const Core::vlArkRegisterCall kvlParticleArrayHelperDependencies[] = {&vlParticleArray::arkRegister,
                                                                      nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlParticleArrayHelper, Core::vlObject,
                       &vlParticleArrayHelper::arkRegisterInitialize, nullptr,
                       kvlParticleArrayHelperDependencies)

Core::vlMetaEnum* vlParticleArrayHelper::getVL_GFX_PARTICLE_ARRAY_HELPER_COMPONENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT,
                            vlParticleArrayHelper_VL_GFX_PARTICLE_ARRAY_HELPER_COMPONENT_LIST);
}

void vlParticleArrayHelper::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlParticleArrayHelper);
}

} // namespace Vor::Gfx
