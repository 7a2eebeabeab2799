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
const Core::vlArkRegisterCall kvlTgaLoaderDependencies[] = {&Core::vlFile::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlTgaLoader, vlImageLoader, &vlTgaLoader::arkRegisterInitialize, nullptr,
                       kvlTgaLoaderDependencies)

Core::vlObjectRefMetaField* vlTgaLoader::k_file = nullptr;
Core::vlMemoryRefMetaField* vlTgaLoader::k_palette = nullptr;
Core::vlMemoryRefMetaField* vlTgaLoader::k_tempMap = nullptr;
Core::vlMemoryRefMetaField* vlTgaLoader::k_tempRow = nullptr;
Core::vlIntMetaField* vlTgaLoader::k_bCount = nullptr;
Core::vlIntMetaField* vlTgaLoader::k_bType = nullptr;
Core::vlIntMetaField* vlTgaLoader::k_psize = nullptr;
Core::vlIntMetaField* vlTgaLoader::k_nextChar = nullptr;
Core::vlIntMetaField* vlTgaLoader::k_limitChar = nullptr;
Core::vlIntMetaField* vlTgaLoader::k_sbpr = nullptr;

void vlTgaLoader::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlTgaLoader, file, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlFile::getClassTypeLazy())),
        VL_FIELD_SET(vlTgaLoader, palette, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD_SET(vlTgaLoader, tempMap, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD_SET(vlTgaLoader, tempRow, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD(vlTgaLoader, bCount, Core::vlIntMetaField),
        VL_FIELD(vlTgaLoader, bType, Core::vlIntMetaField),
        VL_FIELD(vlTgaLoader, psize, Core::vlIntMetaField),
        VL_FIELD(vlTgaLoader, nextChar, Core::vlIntMetaField),
        VL_FIELD(vlTgaLoader, limitChar, Core::vlIntMetaField),
        VL_FIELD(vlTgaLoader, sbpr, Core::vlIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
