#pragma once

// The context extensions of the library: abstract classes, the ones with an OpenGL
// class created as that class.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlContext.h"

namespace Vor::Gfx
{

class VL_GFX_API vlUserUCodeExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlUserUCodeExt)
};

class VL_GFX_API vlDisableExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlDisableExt)

    enum VL_GFX_DISABLE_STATE : int32_t
    {
        VL_GFX_DISABLE_TEXTURE = 0,
        VL_GFX_DISABLE_LIGHTING = 1,
        VL_GFX_DISABLE_BLENDING = 2,
        VL_GFX_DISABLE_TEXTUREMATRIX = 3,
        VL_GFX_DISABLE_FOG = 4,
        VL_GFX_DISABLE_DEPTHTEST = 5,
        VL_GFX_DISABLE_VERTEXBLENDING = 6,
        VL_GFX_DISABLE_ALPHATEST = 7,
        VL_GFX_DISABLE_CLIPPING = 8,
        VL_GFX_DISABLE_CULLFACE = 9,
        VL_GFX_DISABLE_VERTEXBLENDING_VU1 = 10,
        VL_GFX_DISABLE_MATRIX_OPTIMIZATION = 11,
        VL_GFX_DISABLE_PARTICLERENDER_VU1 = 12,
    };
    static Core::vlMetaEnum* getVL_GFX_DISABLE_STATEMetaEnum();
};

class VL_GFX_API vlDecalExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlDecalExt)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlUnsignedIntMetaField* k_decalOffset;

protected:
    uint32_t _decalOffset;
};

class VL_GFX_API vlScissorExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlScissorExt)
    VL_ENGINE_CLASS_FIELDS
};

class VL_GFX_API vlMultiTextureExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlMultiTextureExt)
    VL_ENGINE_CLASS_FIELDS

    enum TEXTURE_ARGUMENT : int32_t
    {
        VL_MULTITEXTURE_ARGUMENT_PREV_STAGE_OUTPUT = 0,
        VL_MULTITEXTURE_ARGUMENT_DIFFUSE = 1,
        VL_MULTITEXTURE_ARGUMENT_SPECULAR = 2,
        VL_MULTITEXTURE_ARGUMENT_TEXTURE = 3,
    };
    static Core::vlMetaEnum* getTEXTURE_ARGUMENTMetaEnum();

    enum TEXTURE_FUNCTION : int32_t
    {
        VL_MULTITEXTURE_FUNCTION_REPLACE = 0,
        VL_MULTITEXTURE_FUNCTION_MODULATE = 1,
        VL_MULTITEXTURE_FUNCTION_ADD = 2,
    };
    static Core::vlMetaEnum* getTEXTURE_FUNCTIONMetaEnum();

    enum TEXTURE_STAGE_TYPE : int32_t
    {
        VL_MULTITEXTURE_STAGE_DISABLE = 0,
        VL_MULTITEXTURE_STAGE_COMBINE1 = 1,
        VL_MULTITEXTURE_STAGE_COMBINE2 = 2,
    };
    static Core::vlMetaEnum* getTEXTURE_STAGE_TYPEMetaEnum();

    enum TEXTURE_FUNCTION_TYPE : int32_t
    {
        VL_MULTITEXTURE_FUNCTION_TYPE_COLOR = 0,
        VL_MULTITEXTURE_FUNCTION_TYPE_ALPHA = 1,
        VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA = 2,
    };
    static Core::vlMetaEnum* getTEXTURE_FUNCTION_TYPEMetaEnum();
};

class VL_GFX_API vlLineWidthExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlLineWidthExt)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlFloatMetaField* k_fWidth;

protected:
    float _fWidth;
};

class VL_GFX_API vlBlendEquationExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlBlendEquationExt)
    VL_ENGINE_CLASS_FIELDS

    enum BLEND_EQUATION : int32_t
    {
        ADD = 0,
        SUBTRACT = 1,
        REVERSE_SUBTRACT = 2,
        BLEND_EQUATION_COUNT = 3,
    };
    static Core::vlMetaEnum* getBLEND_EQUATIONMetaEnum();

    static Core::vlEnumMetaField* k_equation;

protected:
    int32_t _equation;
};

} // namespace Vor::Gfx
