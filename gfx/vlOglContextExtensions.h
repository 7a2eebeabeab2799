#pragma once

// The OpenGL classes of the context extensions.

#include "gfx/vlContextExtensions.h"
#include "gfx/vlGfxClassBase.h"

namespace Vor::Gfx
{

#define vlOglScissorExt_FIELDS(X)                                                                  \
    X(scissorEnable, bool, Core::vlBoolMetaField)                                                  \
    X(scissorOrgX, int32_t, Core::vlIntMetaField)                                                  \
    X(scissorOrgY, int32_t, Core::vlIntMetaField)                                                  \
    X(scissorWidth, int32_t, Core::vlIntMetaField, f->setDefault(640))                             \
    X(scissorHeight, int32_t, Core::vlIntMetaField, f->setDefault(480))                            \
    X(context, vlOglVisualContext*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());                               \
      f->setWeak(true))

class VL_GFX_API vlOglScissorExt : public vlScissorExt
{
    VL_ENGINE_CLASS(vlOglScissorExt)
    VL_ENGINE_CLASS_FIELDS

    // Keeps the first OpenGL context given; later calls change nothing.
    void setContext(Core::vlContext* context) override;
    // On: the context's scissor becomes independent, with this window; off: it follows the
    // viewport again (the scissor test itself stays on).
    void setState(bool enable) override;
    bool getState() const override;
    // Stores the window; while enabled the context's scissor takes it at once.
    void setWindow(int x, int y, int width, int height) override;
    void getWindow(int& x, int& y, int& width, int& height) const override;
    // Re-issues the stored window and state.
    void applyAll_Ogl();

    VL_GFX_FIELD_KEYS(vlOglScissorExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlOglScissorExt)
};

#define vlOglMultiTextureExt_FIELDS(X)                                                             \
    X(context, vlOglVisualContext*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());                               \
      f->setWeak(true))

class VL_GFX_API vlOglMultiTextureExt : public vlMultiTextureExt
{
    VL_ENGINE_CLASS(vlOglMultiTextureExt)
    VL_ENGINE_CLASS_FIELDS

#define vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST(X)                                          \
    X(VL_MULTITEXTURE_FUNCTION_REPLACE, 0)                                                         \
    X(VL_MULTITEXTURE_FUNCTION_MODULATE, 1)                                                        \
    X(VL_MULTITEXTURE_FUNCTION_ADD, 2)                                                             \
    X(VL_MULTITEXTURE_FUNCTION_SUBTRACT, 3)                                                        \
    X(VL_MULTITEXTURE_FUNCTION_ADD_SIGNED, 4)                                                      \
    X(VL_MULTITEXTURE_FUNCTION_INTERPOLATE, 5)                                                     \
    X(VL_MULTITEXTURE_FUNCTION_DOTPRODUCT3_RGB, 6)                                                 \
    X(VL_MULTITEXTURE_FUNCTION_DOTPRODUCT3_RGBA, 7)
    enum TEXTURE_FUNCTION_OGL : int32_t
    {
        vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getTEXTURE_FUNCTION_OGLMetaEnum();

    // Keeps the first OpenGL context given.
    void setContext(Core::vlContext* context) override;
    // Stage types need nothing on OpenGL.
    virtual void setTextureStageType(int stage, TEXTURE_STAGE_TYPE type);
    // A combiner function (TEXTURE_FUNCTION_OGL) for the colour, the alpha or both parts.
    virtual void setTextureStageFunction(int stage, TEXTURE_FUNCTION_TYPE type, int function);
    // A combiner argument (TEXTURE_ARGUMENT; SPECULAR takes the constant colour) of the
    // colour, the alpha or both parts.
    virtual void setTextureStageArgument(int stage, TEXTURE_FUNCTION_TYPE type, int argument,
                                         TEXTURE_ARGUMENT source, bool complement);

    VL_GFX_FIELD_KEYS(vlOglMultiTextureExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlOglMultiTextureExt)
};

#define vlOglLineWidthExt_FIELDS(X)                                                                \
    X(context, vlOglVisualContext*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());                               \
      f->setWeak(true))

class VL_GFX_API vlOglLineWidthExt : public vlLineWidthExt
{
    VL_ENGINE_CLASS(vlOglLineWidthExt)
    VL_ENGINE_CLASS_FIELDS

    void setContext(Core::vlContext* context) override;
    // Without a context nothing happens, and the stored width stays.
    void setLineWidth(float width) override;
    float getLineWidth() override;

    VL_GFX_FIELD_KEYS(vlOglLineWidthExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlOglLineWidthExt)
};

#define vlOglBlendEquationExt_FIELDS(X)                                                            \
    X(context, vlOglVisualContext*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());                               \
      f->setWeak(true))

class VL_GFX_API vlOglBlendEquationExt : public vlBlendEquationExt
{
    VL_ENGINE_CLASS(vlOglBlendEquationExt)
    VL_ENGINE_CLASS_FIELDS

#define vlOglBlendEquationExt_BLEND_EQUATION_LIST(X)                                               \
    X(MIN, 3)                                                                                      \
    X(MAX, 4)
    enum BLEND_EQUATION : int32_t
    {
        vlOglBlendEquationExt_BLEND_EQUATION_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getBLEND_EQUATIONMetaEnum();

    // True for an opened OpenGL context with a blend-equation entry point.
    bool checkContextRequirements(Core::vlContext* context) override;
    void setContext(Core::vlContext* context) override;
    void applyEquation() override;

    VL_GFX_FIELD_KEYS(vlOglBlendEquationExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlOglBlendEquationExt)
};

} // namespace Vor::Gfx
