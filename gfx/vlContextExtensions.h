/*
 * Declares the interfaces through which optional render features are reached from a context,
 * together with the enums and stored fields they use. Scissor, line width and blend equation
 * declare pure virtual operations that a platform class has to supply, while the others offer only
 * a type, a field or enums. Each enum is written once as an X list, which yields both the
 * enumerators and the run-time description, and field lists likewise feed the member and key
 * macros. A new value or field therefore belongs in the list and nowhere else.
 */
#pragma once

// The context extensions of the library: abstract classes, the ones with an OpenGL
// class created as that class.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlContext.h"

namespace Vor::Gfx
{

// Adds no operations or fields of its own, so it serves only as a distinct extension type.
class VL_GFX_API vlUserUCodeExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlUserUCodeExt)
};

// Names the render states that can be disabled; the class itself declares no operation that
// disables them.
class VL_GFX_API vlDisableExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlDisableExt)

#define vlDisableExt_VL_GFX_DISABLE_STATE_LIST(X)                                                  \
    X(VL_GFX_DISABLE_TEXTURE, 0)                                                                   \
    X(VL_GFX_DISABLE_LIGHTING, 1)                                                                  \
    X(VL_GFX_DISABLE_BLENDING, 2)                                                                  \
    X(VL_GFX_DISABLE_TEXTUREMATRIX, 3)                                                             \
    X(VL_GFX_DISABLE_FOG, 4)                                                                       \
    X(VL_GFX_DISABLE_DEPTHTEST, 5)                                                                 \
    X(VL_GFX_DISABLE_VERTEXBLENDING, 6)                                                            \
    X(VL_GFX_DISABLE_ALPHATEST, 7)                                                                 \
    X(VL_GFX_DISABLE_CLIPPING, 8)                                                                  \
    X(VL_GFX_DISABLE_CULLFACE, 9)                                                                  \
    X(VL_GFX_DISABLE_VERTEXBLENDING_VU1, 10)                                                       \
    X(VL_GFX_DISABLE_MATRIX_OPTIMIZATION, 11)                                                      \
    X(VL_GFX_DISABLE_PARTICLERENDER_VU1, 12)
    enum VL_GFX_DISABLE_STATE : int32_t
    {
        // The values are consecutive numbers and not bits, so they must not be combined with |:
        // LIGHTING | BLENDING is 1 | 2 = 3, which is TEXTUREMATRIX.
        vlDisableExt_VL_GFX_DISABLE_STATE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_DISABLE_STATEMetaEnum();
};

// No default is set in this list, unlike those of line width and blend equation.
#define vlDecalExt_FIELDS(X) X(decalOffset, uint32_t, Core::vlUnsignedIntMetaField)

// Carries one stored number and declares no virtual operation of its own, so whatever uses the
// offset has to read the field.
class VL_GFX_API vlDecalExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlDecalExt)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlDecalExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlDecalExt)
};

// Declares no stored fields, so the implementing class has to keep or query the enable state and
// the window itself. The switch and the rectangle are set by separate calls.
class VL_GFX_API vlScissorExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlScissorExt)
    VL_ENGINE_CLASS_FIELDS

    virtual void setState(bool enable) = 0;
    virtual bool getState() const = 0;
    virtual void setWindow(int x, int y, int width, int height) = 0;
    // Returns the rectangle through its four references, in the same order as setWindow takes
    // them.
    virtual void getWindow(int& x, int& y, int& width, int& height) const = 0;
};

// Holds only the vocabulary for describing texture stages; the operations that take these values
// are left to the derived class.
class VL_GFX_API vlMultiTextureExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlMultiTextureExt)
    VL_ENGINE_CLASS_FIELDS

#define vlMultiTextureExt_TEXTURE_ARGUMENT_LIST(X)                                                 \
    X(VL_MULTITEXTURE_ARGUMENT_PREV_STAGE_OUTPUT, 0)                                               \
    X(VL_MULTITEXTURE_ARGUMENT_DIFFUSE, 1)                                                         \
    X(VL_MULTITEXTURE_ARGUMENT_SPECULAR, 2)                                                        \
    X(VL_MULTITEXTURE_ARGUMENT_TEXTURE, 3)
    enum TEXTURE_ARGUMENT : int32_t
    {
        vlMultiTextureExt_TEXTURE_ARGUMENT_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getTEXTURE_ARGUMENTMetaEnum();

#define vlMultiTextureExt_TEXTURE_FUNCTION_LIST(X)                                                 \
    X(VL_MULTITEXTURE_FUNCTION_REPLACE, 0)                                                         \
    X(VL_MULTITEXTURE_FUNCTION_MODULATE, 1)                                                        \
    X(VL_MULTITEXTURE_FUNCTION_ADD, 2)
    // Says how a stage combines its inputs, while TEXTURE_ARGUMENT says where an input comes from.
    enum TEXTURE_FUNCTION : int32_t
    {
        vlMultiTextureExt_TEXTURE_FUNCTION_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getTEXTURE_FUNCTIONMetaEnum();

#define vlMultiTextureExt_TEXTURE_STAGE_TYPE_LIST(X)                                               \
    X(VL_MULTITEXTURE_STAGE_DISABLE, 0)                                                            \
    X(VL_MULTITEXTURE_STAGE_COMBINE1, 1)                                                           \
    X(VL_MULTITEXTURE_STAGE_COMBINE2, 2)
    // Zero is the disabled stage, so a zeroed setting means that the stage is off.
    enum TEXTURE_STAGE_TYPE : int32_t
    {
        vlMultiTextureExt_TEXTURE_STAGE_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getTEXTURE_STAGE_TYPEMetaEnum();

#define vlMultiTextureExt_TEXTURE_FUNCTION_TYPE_LIST(X)                                            \
    X(VL_MULTITEXTURE_FUNCTION_TYPE_COLOR, 0)                                                      \
    X(VL_MULTITEXTURE_FUNCTION_TYPE_ALPHA, 1)                                                      \
    X(VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA, 2)
    // These are not bits either: COLOR | ALPHA is 0 | 1 = 1, which is ALPHA alone, so both
    // together need their own value 2.
    enum TEXTURE_FUNCTION_TYPE : int32_t
    {
        vlMultiTextureExt_TEXTURE_FUNCTION_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getTEXTURE_FUNCTION_TYPEMetaEnum();
};

#define vlLineWidthExt_FIELDS(X) X(fWidth, float, Core::vlFloatMetaField, f->setDefault(1.0f))

// setContext is declared pure again, which forces a concrete class to write its own override even
// where the base class has one.
class VL_GFX_API vlLineWidthExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlLineWidthExt)
    VL_ENGINE_CLASS_FIELDS

    void setContext(Core::vlContext* context) override = 0;
    virtual void setLineWidth(float width) = 0;
    // Not const, so it cannot be called through a const reference or pointer.
    virtual float getLineWidth() = 0;

    VL_GFX_FIELD_KEYS(vlLineWidthExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlLineWidthExt)
};

// The default 0 is ADD. The field is described by the general enum getter and not by
// getBLEND_EQUATIONMetaEnum.
#define vlBlendEquationExt_FIELDS(X)                                                               \
    X(equation, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);    \
      f->setDefault(0))

// Setting and applying are separate steps: setEquation may be called repeatedly, and the context
// sees only the value stored when applyEquation runs.
class VL_GFX_API vlBlendEquationExt : public Core::vlContextExt
{
    VL_ENGINE_ABSTRACT_CLASS(vlBlendEquationExt)
    VL_ENGINE_CLASS_FIELDS

#define vlBlendEquationExt_BLEND_EQUATION_LIST(X)                                                  \
    X(ADD, 0)                                                                                      \
    X(SUBTRACT, 1)                                                                                 \
    X(REVERSE_SUBTRACT, 2)                                                                         \
    X(BLEND_EQUATION_COUNT, 3)
    enum BLEND_EQUATION : int32_t
    {
        // BLEND_EQUATION_COUNT is the number of equations and not one of them. A new equation goes
        // before it, and the count moves up by one.
        vlBlendEquationExt_BLEND_EQUATION_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getBLEND_EQUATIONMetaEnum();

    // Applies the stored equation to the context.
    virtual void applyEquation() = 0;
    // Stores only; applyEquation makes it take effect.
    void setEquation(int equation)
    {
        // The number is kept as given with no range check, so the caller has to pass 0 to 2.
        _equation = equation;
    }
    int getEquation() const
    {
        // This is the last stored value, which may not have been applied yet.
        return _equation;
    }

    VL_GFX_FIELD_KEYS(vlBlendEquationExt)

protected:
    // Declares _equation from the field list above, so the member's name and type are changed
    // there.
    VL_GFX_FIELD_MEMBERS(vlBlendEquationExt)
};

} // namespace Vor::Gfx
