/*
 * Supplies the run-time type descriptions of the context extensions. The class macros receive a
 * registration callback where a class has something to add: its fields, the OpenGL class that
 * stands in for it, or both. The enum getters build their descriptions from the same lists that
 * declare the enums in the header.
 */
#include "gfx/vlContextExtensions.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

// No callback is passed here or for vlDisableExt, as neither has fields or a platform class to
// register.
VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlUserUCodeExt, Core::vlContextExt, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlDisableExt, Core::vlContextExt, nullptr, nullptr, nullptr)

Core::vlMetaEnum* vlDisableExt::getVL_GFX_DISABLE_STATEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DISABLE_STATE, vlDisableExt_VL_GFX_DISABLE_STATE_LIST);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlDecalExt, Core::vlContextExt, &vlDecalExt::arkRegisterInitialize,
                                nullptr, nullptr)

void vlDecalExt::arkRegisterInitialize()
{
    // Registers fields only; no platform class is named for this extension.
    VL_GFX_REGISTER_CLASS_FIELDS(vlDecalExt);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlScissorExt, Core::vlContextExt,
                                &vlScissorExt::arkRegisterInitialize, nullptr, nullptr)

void vlScissorExt::arkRegisterInitialize()
{
    // The abstract class cannot be created itself, so its description points to the OpenGL class.
    // The getter is passed as a function and not called here. _Meta must already exist when this
    // callback runs.
    _Meta->setPlatformClassGetter(&vlOglScissorExt::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlMultiTextureExt, Core::vlContextExt,
                                &vlMultiTextureExt::arkRegisterInitialize, nullptr, nullptr)

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_ARGUMENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_ARGUMENT, vlMultiTextureExt_TEXTURE_ARGUMENT_LIST);
}

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_FUNCTIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_FUNCTION, vlMultiTextureExt_TEXTURE_FUNCTION_LIST);
}

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_STAGE_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_STAGE_TYPE, vlMultiTextureExt_TEXTURE_STAGE_TYPE_LIST);
}

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_FUNCTION_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_FUNCTION_TYPE, vlMultiTextureExt_TEXTURE_FUNCTION_TYPE_LIST);
}

void vlMultiTextureExt::arkRegisterInitialize()
{
    _Meta->setPlatformClassGetter(&vlOglMultiTextureExt::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlLineWidthExt, Core::vlContextExt,
                                &vlLineWidthExt::arkRegisterInitialize, nullptr, nullptr)

void vlLineWidthExt::arkRegisterInitialize()
{
    // Unlike the scissor and multitexture extensions, this one has a stored field, which is
    // registered along with the platform class.
    VL_GFX_REGISTER_CLASS_FIELDS(vlLineWidthExt);
    _Meta->setPlatformClassGetter(&vlOglLineWidthExt::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlBlendEquationExt, Core::vlContextExt,
                                &vlBlendEquationExt::arkRegisterInitialize, nullptr, nullptr)

Core::vlMetaEnum* vlBlendEquationExt::getBLEND_EQUATIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(BLEND_EQUATION, vlBlendEquationExt_BLEND_EQUATION_LIST);
}

void vlBlendEquationExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlBlendEquationExt);
    _Meta->setPlatformClassGetter(&vlOglBlendEquationExt::getClassMetaSafe);
}

} // namespace Vor::Gfx
