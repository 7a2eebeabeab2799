#include "gfx/vlContextExtensions.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlUserUCodeExt, Core::vlContextExt, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlDisableExt, Core::vlContextExt, nullptr, nullptr, nullptr)

Core::vlMetaEnum* vlDisableExt::getVL_GFX_DISABLE_STATEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_DISABLE_TEXTURE",
                                            "VL_GFX_DISABLE_LIGHTING",
                                            "VL_GFX_DISABLE_BLENDING",
                                            "VL_GFX_DISABLE_TEXTUREMATRIX",
                                            "VL_GFX_DISABLE_FOG",
                                            "VL_GFX_DISABLE_DEPTHTEST",
                                            "VL_GFX_DISABLE_VERTEXBLENDING",
                                            "VL_GFX_DISABLE_ALPHATEST",
                                            "VL_GFX_DISABLE_CLIPPING",
                                            "VL_GFX_DISABLE_CULLFACE",
                                            "VL_GFX_DISABLE_VERTEXBLENDING_VU1",
                                            "VL_GFX_DISABLE_MATRIX_OPTIMIZATION",
                                            "VL_GFX_DISABLE_PARTICLERENDER_VU1"};
        static const int32_t values[] = {VL_GFX_DISABLE_TEXTURE,
                                         VL_GFX_DISABLE_LIGHTING,
                                         VL_GFX_DISABLE_BLENDING,
                                         VL_GFX_DISABLE_TEXTUREMATRIX,
                                         VL_GFX_DISABLE_FOG,
                                         VL_GFX_DISABLE_DEPTHTEST,
                                         VL_GFX_DISABLE_VERTEXBLENDING,
                                         VL_GFX_DISABLE_ALPHATEST,
                                         VL_GFX_DISABLE_CLIPPING,
                                         VL_GFX_DISABLE_CULLFACE,
                                         VL_GFX_DISABLE_VERTEXBLENDING_VU1,
                                         VL_GFX_DISABLE_MATRIX_OPTIMIZATION,
                                         VL_GFX_DISABLE_PARTICLERENDER_VU1};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_DISABLE_STATE", names, values);
    }
    return metaEnum;
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlDecalExt, Core::vlContextExt, &vlDecalExt::arkRegisterInitialize,
                                nullptr, nullptr)

Core::vlUnsignedIntMetaField* vlDecalExt::k_decalOffset = nullptr;

void vlDecalExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlDecalExt, decalOffset, Core::vlUnsignedIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlScissorExt, Core::vlContextExt,
                                &vlScissorExt::arkRegisterInitialize, nullptr, nullptr)

void vlScissorExt::arkRegisterInitialize()
{
    _Meta->setPlatformClassGetter(&vlOglScissorExt::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlMultiTextureExt, Core::vlContextExt,
                                &vlMultiTextureExt::arkRegisterInitialize, nullptr, nullptr)

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_ARGUMENTMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {
            "VL_MULTITEXTURE_ARGUMENT_PREV_STAGE_OUTPUT", "VL_MULTITEXTURE_ARGUMENT_DIFFUSE",
            "VL_MULTITEXTURE_ARGUMENT_SPECULAR", "VL_MULTITEXTURE_ARGUMENT_TEXTURE"};
        static const int32_t values[] = {
            VL_MULTITEXTURE_ARGUMENT_PREV_STAGE_OUTPUT, VL_MULTITEXTURE_ARGUMENT_DIFFUSE,
            VL_MULTITEXTURE_ARGUMENT_SPECULAR, VL_MULTITEXTURE_ARGUMENT_TEXTURE};
        metaEnum = vlGfxCreateMetaEnum("TEXTURE_ARGUMENT", names, values);
    }
    return metaEnum;
}

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_FUNCTIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_MULTITEXTURE_FUNCTION_REPLACE",
                                            "VL_MULTITEXTURE_FUNCTION_MODULATE",
                                            "VL_MULTITEXTURE_FUNCTION_ADD"};
        static const int32_t values[] = {VL_MULTITEXTURE_FUNCTION_REPLACE,
                                         VL_MULTITEXTURE_FUNCTION_MODULATE,
                                         VL_MULTITEXTURE_FUNCTION_ADD};
        metaEnum = vlGfxCreateMetaEnum("TEXTURE_FUNCTION", names, values);
    }
    return metaEnum;
}

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_STAGE_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_MULTITEXTURE_STAGE_DISABLE",
                                            "VL_MULTITEXTURE_STAGE_COMBINE1",
                                            "VL_MULTITEXTURE_STAGE_COMBINE2"};
        static const int32_t values[] = {VL_MULTITEXTURE_STAGE_DISABLE,
                                         VL_MULTITEXTURE_STAGE_COMBINE1,
                                         VL_MULTITEXTURE_STAGE_COMBINE2};
        metaEnum = vlGfxCreateMetaEnum("TEXTURE_STAGE_TYPE", names, values);
    }
    return metaEnum;
}

Core::vlMetaEnum* vlMultiTextureExt::getTEXTURE_FUNCTION_TYPEMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_MULTITEXTURE_FUNCTION_TYPE_COLOR",
                                            "VL_MULTITEXTURE_FUNCTION_TYPE_ALPHA",
                                            "VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA"};
        static const int32_t values[] = {VL_MULTITEXTURE_FUNCTION_TYPE_COLOR,
                                         VL_MULTITEXTURE_FUNCTION_TYPE_ALPHA,
                                         VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA};
        metaEnum = vlGfxCreateMetaEnum("TEXTURE_FUNCTION_TYPE", names, values);
    }
    return metaEnum;
}

void vlMultiTextureExt::arkRegisterInitialize()
{
    _Meta->setPlatformClassGetter(&vlOglMultiTextureExt::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlLineWidthExt, Core::vlContextExt,
                                &vlLineWidthExt::arkRegisterInitialize, nullptr, nullptr)

Core::vlFloatMetaField* vlLineWidthExt::k_fWidth = nullptr;

void vlLineWidthExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlLineWidthExt, fWidth, Core::vlFloatMetaField, f->setDefault(1.0f)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlOglLineWidthExt::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlBlendEquationExt, Core::vlContextExt,
                                &vlBlendEquationExt::arkRegisterInitialize, nullptr, nullptr)

Core::vlEnumMetaField* vlBlendEquationExt::k_equation = nullptr;

Core::vlMetaEnum* vlBlendEquationExt::getBLEND_EQUATIONMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"ADD", "SUBTRACT", "REVERSE_SUBTRACT",
                                            "BLEND_EQUATION_COUNT"};
        static const int32_t values[] = {ADD, SUBTRACT, REVERSE_SUBTRACT, BLEND_EQUATION_COUNT};
        metaEnum = vlGfxCreateMetaEnum("BLEND_EQUATION", names, values);
    }
    return metaEnum;
}

void vlBlendEquationExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlBlendEquationExt, equation, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                     f->setDefault(0)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlOglBlendEquationExt::getClassMetaSafe);
}

} // namespace Vor::Gfx
