#include "gfx/vlOglVertexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlOglVertexArray1_1, vlVertexArray1_1,
                       &vlOglVertexArray1_1::arkRegisterInitialize, nullptr, nullptr)

void vlOglVertexArray1_1::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglVertexArray1_1);
    _Meta->setAbstractBaseGetter(&vlVertexArray1_1::getClassMetaSafe);
}

namespace
{
const Core::vlArkRegisterCall kvlNonRefCountedOglVertexArray1_1ListDependencies[] = {
    &vlOglVertexArray1_1::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlNonRefCountedOglVertexArray1_1List, Core::vlNonRefCountedObjectList,
                       nullptr, nullptr, kvlNonRefCountedOglVertexArray1_1ListDependencies)

} // namespace Vor::Gfx
