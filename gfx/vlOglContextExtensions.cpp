#include "gfx/vlOglContextExtensions.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlOglScissorExtDependencies[] = {&vlOglVisualContext::arkRegister,
                                                                nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglScissorExt, vlScissorExt, &vlOglScissorExt::arkRegisterInitialize,
                       nullptr, kvlOglScissorExtDependencies)

void vlOglScissorExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglScissorExt);
}

namespace
{
const Core::vlArkRegisterCall kvlOglMultiTextureExtDependencies[] = {
    &vlOglVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglMultiTextureExt, vlMultiTextureExt,
                       &vlOglMultiTextureExt::arkRegisterInitialize, nullptr,
                       kvlOglMultiTextureExtDependencies)

Core::vlMetaEnum* vlOglMultiTextureExt::getTEXTURE_FUNCTION_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_FUNCTION_OGL, vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST);
}

void vlOglMultiTextureExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglMultiTextureExt);
}

namespace
{
const Core::vlArkRegisterCall kvlOglLineWidthExtDependencies[] = {&vlOglVisualContext::arkRegister,
                                                                  nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglLineWidthExt, vlLineWidthExt, &vlOglLineWidthExt::arkRegisterInitialize,
                       nullptr, kvlOglLineWidthExtDependencies)

void vlOglLineWidthExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglLineWidthExt);
}

namespace
{
const Core::vlArkRegisterCall kvlOglBlendEquationExtDependencies[] = {
    &vlOglVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglBlendEquationExt, vlBlendEquationExt,
                       &vlOglBlendEquationExt::arkRegisterInitialize, nullptr,
                       kvlOglBlendEquationExtDependencies)

Core::vlMetaEnum* vlOglBlendEquationExt::getBLEND_EQUATIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(BLEND_EQUATION, vlOglBlendEquationExt_BLEND_EQUATION_LIST);
}

void vlOglBlendEquationExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglBlendEquationExt);
}

} // namespace Vor::Gfx
