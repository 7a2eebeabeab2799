#include "gfx/vlIndexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlIndexArray, Core::vlObject, &vlIndexArray::arkRegisterInitialize,
                                nullptr, nullptr)

void vlIndexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlIndexArray);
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

void vlOglIndexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglIndexArray);
    _Meta->setAbstractBaseGetter(&vlIndexArray::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlPrimLengthArray, Core::vlObject,
                                &vlPrimLengthArray::arkRegisterInitialize, nullptr, nullptr)

void vlPrimLengthArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPrimLengthArray);
    _Meta->setPlatformClassGetter(&vlPrimLengthArray1_1::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_CLASS(vlPrimLengthArray1_1, vlPrimLengthArray,
                       &vlPrimLengthArray1_1::arkRegisterInitialize, nullptr, nullptr)

void vlPrimLengthArray1_1::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(
        _Meta, "_lengthData", vlGfxElementType<Core::vlUnsignedIntMetaField>(),
        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_lengthData));
}

} // namespace Vor::Gfx
