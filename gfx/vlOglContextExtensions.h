#pragma once

// The OpenGL classes of the context extensions.

#include "gfx/vlContextExtensions.h"
#include "gfx/vlGfxClassBase.h"

namespace Vor::Gfx
{

class VL_GFX_API vlOglScissorExt : public vlScissorExt
{
    VL_ENGINE_CLASS(vlOglScissorExt)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlBoolMetaField* k_scissorEnable;
    static Core::vlIntMetaField* k_scissorOrgX;
    static Core::vlIntMetaField* k_scissorOrgY;
    static Core::vlIntMetaField* k_scissorWidth;
    static Core::vlIntMetaField* k_scissorHeight;
    static Core::vlObjectRefMetaField* k_context;

protected:
    bool _scissorEnable;
    int32_t _scissorOrgX;
    int32_t _scissorOrgY;
    int32_t _scissorWidth;
    int32_t _scissorHeight;
    vlOglVisualContext* _context;
};

class VL_GFX_API vlOglMultiTextureExt : public vlMultiTextureExt
{
    VL_ENGINE_CLASS(vlOglMultiTextureExt)
    VL_ENGINE_CLASS_FIELDS

    #define vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST(X) \
        X(VL_MULTITEXTURE_FUNCTION_REPLACE, 0) \
        X(VL_MULTITEXTURE_FUNCTION_MODULATE, 1) \
        X(VL_MULTITEXTURE_FUNCTION_ADD, 2) \
        X(VL_MULTITEXTURE_FUNCTION_SUBTRACT, 3) \
        X(VL_MULTITEXTURE_FUNCTION_ADD_SIGNED, 4) \
        X(VL_MULTITEXTURE_FUNCTION_INTERPOLATE, 5) \
        X(VL_MULTITEXTURE_FUNCTION_DOTPRODUCT3_RGB, 6) \
        X(VL_MULTITEXTURE_FUNCTION_DOTPRODUCT3_RGBA, 7)
    enum TEXTURE_FUNCTION_OGL : int32_t
    {
        vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getTEXTURE_FUNCTION_OGLMetaEnum();

    static Core::vlObjectRefMetaField* k_context;

protected:
    vlOglVisualContext* _context;
};

class VL_GFX_API vlOglLineWidthExt : public vlLineWidthExt
{
    VL_ENGINE_CLASS(vlOglLineWidthExt)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_context;

protected:
    vlOglVisualContext* _context;
};

class VL_GFX_API vlOglBlendEquationExt : public vlBlendEquationExt
{
    VL_ENGINE_CLASS(vlOglBlendEquationExt)
    VL_ENGINE_CLASS_FIELDS

    #define vlOglBlendEquationExt_BLEND_EQUATION_LIST(X) \
        X(MIN, 3) \
        X(MAX, 4)
    enum BLEND_EQUATION : int32_t
    {
        vlOglBlendEquationExt_BLEND_EQUATION_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getBLEND_EQUATIONMetaEnum();

    static Core::vlObjectRefMetaField* k_context;

protected:
    vlOglVisualContext* _context;
};

} // namespace Vor::Gfx
