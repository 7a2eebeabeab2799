#pragma once

// The render-state attributes that carry values: colour, material, masks, lines and
// polygons, faces, the alpha, depth and stencil functions, clearing, the viewport and clip
// planes. apply puts the values on the context; synchronizeDefault puts the defaults of a
// freshly reset context there (nothing for clearing and the viewport, which have no state
// to restore). A new attribute holds those defaults.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec4f.h"

#include <cstdint>

namespace Vor::Attrs
{

// The current colour (RGBA in [0, 1]); white by default.
class VL_ATTRS_API vlColorAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlColorAttr)

    // Sets the colour (the class's first operation of its own).
    virtual void set(const Math::vlVec4f& color);
    void get(Math::vlVec4f& color) const { color = _color; }
    const Math::vlVec4f& get() const { return _color; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Math::vlVec4f _color{1, 1, 1, 1};
};

// The lighting material: diffuse white, ambient, specular and emissive opaque black,
// shininess 0.
class VL_ATTRS_API vlMaterialAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlMaterialAttr)

    void setDiffuse(const Math::vlVec4f& color) { _diffuse = color; }
    void setAmbient(const Math::vlVec4f& color) { _ambient = color; }
    void setSpecular(const Math::vlVec4f& color) { _specular = color; }
    void setEmissive(const Math::vlVec4f& color) { _emissive = color; }
    void setShininess(float shininess) { _shininess = shininess; }
    const Math::vlVec4f& getDiffuse() const { return _diffuse; }
    void getDiffuse(Math::vlVec4f& color) const { color = _diffuse; }
    const Math::vlVec4f& getAmbient() const { return _ambient; }
    const Math::vlVec4f& getSpecular() const { return _specular; }
    const Math::vlVec4f& getEmissive() const { return _emissive; }
    float getShininess() const { return _shininess; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Math::vlVec4f _diffuse{1, 1, 1, 1};
    Math::vlVec4f _ambient{0, 0, 0, 1};
    Math::vlVec4f _specular{0, 0, 0, 1};
    Math::vlVec4f _emissive{0, 0, 0, 1};
    float _shininess = 0;
};

// Which colour channels are written; all by default.
class VL_ATTRS_API vlColorMaskAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlColorMaskAttr)

    void setMask(bool red, bool green, bool blue, bool alpha)
    {
        _red = red;
        _green = green;
        _blue = blue;
        _alpha = alpha;
    }
    bool getRed() const { return _red; }
    bool getGreen() const { return _green; }
    bool getBlue() const { return _blue; }
    bool getAlpha() const { return _alpha; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    bool _red = true;
    bool _green = true;
    bool _blue = true;
    bool _alpha = true;
};

// The line width in pixels; 1 by default.
class VL_ATTRS_API vlLineWidthAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlLineWidthAttr)

    void setWidth(float width) { _width = width; }
    float getWidth() const { return _width; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    float _width = 1;
};

// The line stipple: a 16-bit pattern repeated factor times per bit; solid (0xFFFF, 1) by
// default.
class VL_ATTRS_API vlLineStippleAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlLineStippleAttr)

    void setPattern(uint16_t pattern) { _pattern = pattern; }
    uint16_t getPattern() const { return _pattern; }
    void setFactor(int factor) { _factor = factor; }
    int getFactor() const { return _factor; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    uint16_t _pattern = 0xFFFF;
    int _factor = 1;
};

// The polygon stipple: 32 x 32 bits (128 bytes) that the caller keeps valid while the
// attribute holds them; the attribute keeps only the pointer. A null pattern (the default)
// applies as solid.
class VL_ATTRS_API vlPolygonStippleAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlPolygonStippleAttr)

    static constexpr int kPatternBytes = 128;

    void setPattern(const unsigned char* pattern) { _pattern = pattern; }
    const unsigned char* getPattern() const { return _pattern; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;
    // The solid pattern (every bit set).
    static const unsigned char* solidPattern();

protected:
    const unsigned char* _pattern = nullptr;
};

// The polygon offset factors; 0 and 0 by default.
class VL_ATTRS_API vlPolygonOffsetAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlPolygonOffsetAttr)

    void setSlopeFactor(float factor) { _slope = factor; }
    void setConstantFactor(float factor) { _constant = factor; }
    float getSlopeFactor() const { return _slope; }
    float getConstantFactor() const { return _constant; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    float _slope = 0;
    float _constant = 0;
};

// How polygons are drawn: 0 filled (the default), 1 as outlines, 2 as points.
class VL_ATTRS_API vlPolygonModeAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlPolygonModeAttr)

    static constexpr int kFill = 0;
    static constexpr int kOutline = 1;
    static constexpr int kPoints = 2;

    // Modes outside 0 to 2 apply as filled.
    void setMode(int mode) { _mode = mode; }
    int getMode() const { return _mode; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    int _mode = kFill;
};

// Face culling on or off and the side culled: 0 back (the default), 1 front. Off by default.
class VL_ATTRS_API vlCullFaceAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlCullFaceAttr)

    static constexpr int kBack = 0;
    static constexpr int kFront = 1;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool getEnabled() const { return _enabled; }
    // Sides other than 1 apply as back.
    void setSide(int side) { _side = side; }
    int getSide() const { return _side; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    bool _enabled = false;
    int _side = kBack;
};

// The winding of front faces: 0 clockwise, 1 counter-clockwise (the default).
class VL_ATTRS_API vlFrontFaceWindingOrderAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlFrontFaceWindingOrderAttr)

    void setFrontFaceWindingOrder(Gfx::VL_GFX_WINDING_ORDER order) { _order = order; }
    Gfx::VL_GFX_WINDING_ORDER getFrontFaceWindingOrder() const { return _order; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Gfx::VL_GFX_WINDING_ORDER _order = Gfx::VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE;
};

// The alpha test's function and reference value; greater-or-equal 0 by default.
class VL_ATTRS_API vlAlphaFunctionAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlAlphaFunctionAttr)

    void setFunction(Gfx::VL_GFX_ALPHA_FUNCTION function) { _function = function; }
    Gfx::VL_GFX_ALPHA_FUNCTION getFunction() const { return _function; }
    void setReferenceValue(float value) { _reference = value; }
    float getReferenceValue() const { return _reference; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Gfx::VL_GFX_ALPHA_FUNCTION _function = Gfx::VL_GFX_ALPHA_FUNCTION_GEQUAL;
    float _reference = 0;
};

// The depth test's function; less-or-equal by default.
class VL_ATTRS_API vlDepthFunctionAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlDepthFunctionAttr)

    void setFunction(Gfx::VL_GFX_DEPTH_TEST_FUNCTION function) { _function = function; }
    Gfx::VL_GFX_DEPTH_TEST_FUNCTION getFunction() const { return _function; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Gfx::VL_GFX_DEPTH_TEST_FUNCTION _function = Gfx::VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL;
};

// The stencil test: function, reference, read and write masks, and the operations when the
// stencil test fails, when it passes and the depth test fails, and when both pass. By
// default always, 0, all bits, all bits, keep, keep, keep.
class VL_ATTRS_API vlStencilFunctionAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlStencilFunctionAttr)

    void setFunction(Gfx::VL_GFX_STENCIL_FUNCTION function) { _function = function; }
    Gfx::VL_GFX_STENCIL_FUNCTION getFunction() const { return _function; }
    void setReference(unsigned reference) { _reference = reference; }
    unsigned getReference() const { return _reference; }
    void setReadMask(unsigned mask) { _readMask = mask; }
    unsigned getReadMask() const { return _readMask; }
    void setWriteMask(unsigned mask) { _writeMask = mask; }
    unsigned getWriteMask() const { return _writeMask; }
    // The three operations in the order stencil fails, depth fails, both pass.
    void setOperations(Gfx::VL_GFX_STENCIL_OPERATION stencilFail,
                       Gfx::VL_GFX_STENCIL_OPERATION depthFail,
                       Gfx::VL_GFX_STENCIL_OPERATION depthPass)
    {
        _stencilFail = stencilFail;
        _depthFail = depthFail;
        _depthPass = depthPass;
    }
    void setStencilFailOperation(Gfx::VL_GFX_STENCIL_OPERATION operation)
    {
        _stencilFail = operation;
    }
    void setDepthFailOperation(Gfx::VL_GFX_STENCIL_OPERATION operation) { _depthFail = operation; }
    void setDepthPassOperation(Gfx::VL_GFX_STENCIL_OPERATION operation) { _depthPass = operation; }
    Gfx::VL_GFX_STENCIL_OPERATION getStencilFailOperation() const { return _stencilFail; }
    Gfx::VL_GFX_STENCIL_OPERATION getDepthFailOperation() const { return _depthFail; }
    Gfx::VL_GFX_STENCIL_OPERATION getDepthPassOperation() const { return _depthPass; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Gfx::VL_GFX_STENCIL_FUNCTION _function = Gfx::VL_GFX_STENCIL_FUNCTION_ALWAYS;
    unsigned _reference = 0;
    unsigned _readMask = 0xFFFFFFFFu;
    unsigned _writeMask = 0xFFFFFFFFu;
    Gfx::VL_GFX_STENCIL_OPERATION _stencilFail = Gfx::VL_GFX_STENCIL_OPERATION_KEEP;
    Gfx::VL_GFX_STENCIL_OPERATION _depthFail = Gfx::VL_GFX_STENCIL_OPERATION_KEEP;
    Gfx::VL_GFX_STENCIL_OPERATION _depthPass = Gfx::VL_GFX_STENCIL_OPERATION_KEEP;
};

// Clears buffers of the render destination when it comes into force: the buffer bits
// (VL_GFX_RENDER_BUFFER_BITS, none by default) with the stencil clear value (0).
class VL_ATTRS_API vlClearAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlClearAttr)

    void setMode(unsigned bits) { _bits = bits; }
    unsigned getMode() const { return _bits; }
    void setStencil(unsigned value) { _stencil = value; }
    unsigned getStencil() const { return _stencil; }
    void apply(Gfx::vlVisualContext* context) override;

protected:
    unsigned _bits = 0;
    unsigned _stencil = 0;
};

// The viewport in pixels (depth range 0 to 1); an attribute with no size (w or h 0, the
// default) changes nothing.
class VL_ATTRS_API vlViewportAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlViewportAttr)

    void set(int left, int bottom, int width, int height)
    {
        x = left;
        y = bottom;
        w = width;
        h = height;
    }
    void apply(Gfx::vlVisualContext* context) override;

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// One clip plane: its number (0 to 5, a stack each), its equation in eye space, and the
// model-view matrix under which the equation is given (identity by default: eye space).
// By default the plane is the zero plane.
class VL_ATTRS_API vlClipPlaneAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlClipPlaneAttr)

    void setPlaneNumber(int plane) { _planeNumber = plane; }
    int getPlaneNumber() const { return _planeNumber; }
    void setPlane(const Math::vlVec4f& equation) { _plane = equation; }
    const Math::vlVec4f& getPlane() const { return _plane; }
    void setModelViewMatrix(const Math::vlMatrix44f& matrix) { _modelView = matrix; }
    const Math::vlMatrix44f& getModelViewMatrix() const { return _modelView; }
    int getStackIndex() const override { return _planeNumber; }
    // Loads the matrix, sets the plane, and restores the model-view matrix in force.
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    int _planeNumber = 0;
    Math::vlVec4f _plane{0, 0, 0, 0};
    Math::vlMatrix44f _modelView;
};

} // namespace Vor::Attrs
