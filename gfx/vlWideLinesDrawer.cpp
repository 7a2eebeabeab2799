#include "gfx/vlWideLinesDrawer.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlWideLinesDrawerDependencies[] = {
    &vlVisualContext::arkRegister, &vlVertexArray::arkRegister, &vlIndexArray::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlWideLinesDrawer, Core::vlObject, &vlWideLinesDrawer::arkRegisterInitialize,
                       nullptr, kvlWideLinesDrawerDependencies)

void vlWideLinesDrawer::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlWideLinesDrawer);
}

} // namespace Vor::Gfx
