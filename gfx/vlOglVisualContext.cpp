#include "gfx/vlOglVisualContext.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlOglVisualContextDependencies[] = {
    &vlTexturePool::arkRegister,
    &Core::vlUnsignedIntList::arkRegister,
    &Core::vlSemaphore::arkRegister,
    &vlVertexArray::arkRegister,
    &vlIndexArray::arkRegister,
    &vlPrimLengthArray::arkRegister,
    &Utils::vlMatrixStack::arkRegister,
    &vlOglScissorExt::arkRegister,
    &Core::vlIntList::arkRegister,
    &Math::vlVec4fList::arkRegister,
    &Math::vlMatrix44fList::arkRegister,
    &vlWideLinesDrawer::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglVisualContext, vlVisualContext,
                       &vlOglVisualContext::arkRegisterInitialize, nullptr,
                       kvlOglVisualContextDependencies)

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_BLENDING_EQUATIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_BLENDING_EQUATION,
                            vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_DRIVER_CAPABILITYMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DRIVER_CAPABILITY,
                            vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_OGL_ERROR_CODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_OGL_ERROR_CODE, vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_STAGE_FUNCMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_STAGE_FUNC,
                            vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGSMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS,
                            vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_ARGUMENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_ARGUMENT,
                            vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_TEX_ARG_NUMBERMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_TEX_ARG_NUMBER, vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_FUNCTION_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_FUNCTION_TYPE,
                            vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_FORMAT_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_FORMAT_OGL,
                            vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_DRAW_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DRAW_OGL, vlOglVisualContext_VL_GFX_DRAW_OGL_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_OGL_TEXTURE_STAGESMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_OGL_TEXTURE_STAGES,
                            vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST);
}

void vlOglVisualContext::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglVisualContext);
    _Meta->setAbstractBaseGetter(&vlVisualContext::getClassMetaSafe);
}

} // namespace Vor::Gfx
