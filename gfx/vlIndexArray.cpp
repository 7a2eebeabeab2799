#include "gfx/vlIndexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlIndexArray, Core::vlObject, &vlIndexArray::arkRegisterInitialize,
                                nullptr, nullptr)

Core::vlMemoryRefMetaField* vlIndexArray::k_indexData = nullptr;
Core::vlUnsignedIntMetaField* vlIndexArray::k_numIndices = nullptr;
Core::vlEnumMetaField* vlIndexArray::k_dataSize = nullptr;
Core::vlUnsignedIntMetaField* vlIndexArray::k_usageFlags = nullptr;
Core::vlObjectRefMetaField* vlIndexArray::k_memPool = nullptr;

void vlIndexArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlIndexArray, indexData, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD(vlIndexArray, numIndices, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlIndexArray, dataSize, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_INDEX_DATA_SIZEMetaEnum);
                     f->setDefault(VL_GFX_INDEX_SIZE_16_BIT)),
        VL_FIELD(vlIndexArray, usageFlags, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlIndexArray, memPool, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlMemoryPool::getClassTypeLazy());
                     f->setPersistent(false); f->setWeak(true)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlOglIndexArray::getClassMetaSafe);
}

namespace
{
const Core::vlArkRegisterCall kvlIndexArrayListDependencies[] = {&vlIndexArray::arkRegister,
                                                                 nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlIndexArrayList, Core::vlObjectList, nullptr, nullptr,
                       kvlIndexArrayListDependencies)

VL_GFX_IMPLEMENT_CLASS(vlOglIndexArray, vlIndexArray, &vlOglIndexArray::arkRegisterInitialize,
                       nullptr, nullptr)

Core::vlUnsignedCharMetaField* vlOglIndexArray::k_editCount = nullptr;
Core::vlUnsignedIntMetaField* vlOglIndexArray::k_vboDataSize = nullptr;
Core::vlIntMetaField* vlOglIndexArray::k_vbo = nullptr;
Core::vlBoolMetaField* vlOglIndexArray::k_vboNeedsUpdate = nullptr;
Core::vlUnsignedIntMetaField* vlOglIndexArray::k_indexMin = nullptr;
Core::vlUnsignedIntMetaField* vlOglIndexArray::k_indexMax = nullptr;

void vlOglIndexArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlOglIndexArray, editCount, Core::vlUnsignedCharMetaField, f->setDefault(0);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlOglIndexArray, vboDataSize, Core::vlUnsignedIntMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlOglIndexArray, vbo, Core::vlIntMetaField, f->setDefault(-1);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlOglIndexArray, vboNeedsUpdate, Core::vlBoolMetaField, f->setDefault(true);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlOglIndexArray, indexMin, Core::vlUnsignedIntMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlOglIndexArray, indexMax, Core::vlUnsignedIntMetaField,
                     f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setAbstractBaseGetter(&vlIndexArray::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlPrimLengthArray, Core::vlObject,
                                &vlPrimLengthArray::arkRegisterInitialize, nullptr, nullptr)

Core::vlMemoryRefMetaField* vlPrimLengthArray::k_lengthData = nullptr;
Core::vlUnsignedIntMetaField* vlPrimLengthArray::k_numStrips = nullptr;
Core::vlUnsignedIntMetaField* vlPrimLengthArray::k_dataSize = nullptr;

void vlPrimLengthArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlPrimLengthArray, lengthData, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD(vlPrimLengthArray, numStrips, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlPrimLengthArray, dataSize, Core::vlUnsignedIntMetaField, f->setDefault(32)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlPrimLengthArray1_1::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_CLASS(vlPrimLengthArray1_1, vlPrimLengthArray,
                       &vlPrimLengthArray1_1::arkRegisterInitialize, nullptr, nullptr)

Core::vlMemoryRefMetaField* vlPrimLengthArray1_1::k_lengthData = nullptr;

void vlPrimLengthArray1_1::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(
        _Meta, "_lengthData", vlGfxElementType<Core::vlUnsignedIntMetaField>(),
        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_lengthData));
}

} // namespace Vor::Gfx
