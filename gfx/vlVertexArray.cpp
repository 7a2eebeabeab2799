#include "gfx/vlVertexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVertexArray, Core::vlObject,
                                &vlVertexArray::arkRegisterInitialize, nullptr, nullptr)

void vlVertexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexArray);
    _Meta->setPlatformClassGetter(&vlOglVertexArray1_1::getClassMetaSafe);
}

Core::vlMemoryRef* vlVertexArray::getRawVertexData() const
{
    return static_cast<Core::vlMemoryRef*>(_vdata.data);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexArrayListDependencies[] = {&vlVertexArray::arkRegister,
                                                                  nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArrayList, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexArrayListDependencies)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVertexArray1_1, vlVertexArray,
                                &vlVertexArray1_1::arkRegisterInitialize,
                                &vlVertexArray1_1::arkRegisterUser, nullptr)

void vlVertexArray1_1::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexArray1_1);
    _Meta->setPlatformClassGetter(&vlOglVertexArray1_1::getClassMetaSafe);
}

void vlVertexArray1_1::arkRegisterUser()
{
    userRegister();
}

void vlVertexArray1_1::userRegister()
{
    // Blend weights live in blocks of the "VertexArrayData" alignment.
    Core::vlGetVLBResource()->addAlignmentPair("VertexArrayData", 0);
    if (k_blendWeights != nullptr)
        k_blendWeights->setAlignmentType("VertexArrayData");
}

} // namespace Vor::Gfx
