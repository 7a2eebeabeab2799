#include "gfx/vlTexturePool.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlCachedTextureList, Core::vlDataList,
                       &vlCachedTextureList::arkRegisterInitialize, nullptr, nullptr)

void vlCachedTextureList::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(_Meta, "_data", vlGfxElementType<Core::vlStructMetaField>(),
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
}

namespace
{
const Core::vlArkRegisterCall kvlTexturePoolDependencies[] = {&vlCachedTextureList::arkRegister,
                                                              &vlVisualContext::arkRegister,
                                                              &vlImage::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlTexturePool, Core::vlObject, &vlTexturePool::arkRegisterInitialize,
                       nullptr, kvlTexturePoolDependencies)

void vlTexturePool::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlTexturePool);
}

} // namespace Vor::Gfx
