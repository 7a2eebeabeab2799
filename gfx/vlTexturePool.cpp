#include "gfx/vlTexturePool.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlCachedTextureList, Core::vlDataList,
                       &vlCachedTextureList::arkRegisterInitialize, nullptr, nullptr)

Core::vlMemoryRefMetaField* vlCachedTextureList::k_data = nullptr;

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

Core::vlObjectRefMetaField* vlTexturePool::k_availableTextures = nullptr;
Core::vlIntMetaField* vlTexturePool::k_poolCapacity = nullptr;
Core::vlIntMetaField* vlTexturePool::k_minDimensionSize = nullptr;
Core::vlIntMetaField* vlTexturePool::k_maxDimensionSize = nullptr;
Core::vlObjectRefMetaField* vlTexturePool::k_visualContext = nullptr;
Core::vlObjectRefMetaField* vlTexturePool::k_imageSizeCalculator = nullptr;

void vlTexturePool::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlTexturePool, availableTextures, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlCachedTextureList::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
        VL_FIELD_SET(vlTexturePool, poolCapacity, Core::vlIntMetaField, f->setDefault(128)),
        VL_FIELD_SET(vlTexturePool, minDimensionSize, Core::vlIntMetaField, f->setDefault(32)),
        VL_FIELD_SET(vlTexturePool, maxDimensionSize, Core::vlIntMetaField, f->setDefault(32)),
        VL_FIELD_SET(vlTexturePool, visualContext, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVisualContext::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD_SET(vlTexturePool, imageSizeCalculator, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlImage::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
