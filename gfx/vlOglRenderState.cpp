// The fixed-function render state of the OpenGL context: every setter stores its value and
// calls OpenGL at once (no filtering of repeated values), every getter answers the stored
// value; the engine's enumerations map to GL values by table. initModes gives the values of a
// new context, makeModesCurrent re-issues them all after a change of GL context or framebuffer,
// and resetToDefault adds the OpenGL context's own defaults to the base reset.

#include "gfx/vlColorPacking.h"
#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglContextExtensions.h"
#include "gfx/vlOglVisualContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>
#include <iterator>

namespace Vor::Gfx
{

namespace
{
// The engine's comparison values index this table directly for the alpha, depth and stencil tests
// alike, so its order must follow those enumerations: index 3 gives GL_LEQUAL. Moving one entry
// changes all three tests at once.
const GLenum kCompareFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kBlendFunctions[] = {GL_ZERO,
                                  GL_ONE,
                                  GL_SRC_COLOR,
                                  GL_ONE_MINUS_SRC_COLOR,
                                  GL_SRC_ALPHA,
                                  GL_ONE_MINUS_SRC_ALPHA,
                                  GL_DST_COLOR,
                                  GL_ONE_MINUS_DST_COLOR,
                                  GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA,
                                  GL_SRC_ALPHA_SATURATE};
const GLenum kBlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                  GL_MAX};
// Indexed by the engine's stencil operation. Each wrapping entry stands right after its saturating
// partner, so swapping two neighbours would still compile and draw, just with other stencil
// counts.
const GLenum kStencilOperations[] = {GL_KEEP,      GL_ZERO, GL_REPLACE,   GL_INCR,
                                     GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};
const GLenum kCullFaces[] = {GL_BACK, GL_FRONT};
const GLenum kWindingOrders[] = {GL_CW, GL_CCW};
const GLenum kShadingModes[] = {GL_FLAT, GL_SMOOTH};
const GLenum kRenderModes[] = {GL_FILL, GL_LINE, GL_POINT};
const GLenum kRenderSides[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
const GLenum kFogModes[] = {GL_LINEAR, GL_EXP, GL_EXP2};

// The GL value of an engine value; false for a value outside the table (no GL call then).
template <size_t N>
bool mapped(const GLenum (&table)[N], int value, GLenum& result)
{
    // The table size itself is already out of range: with the five blend equations 4 gives GL_MAX
    // and 5 fails. On failure the result keeps whatever the caller put in it.
    if (value < 0 || static_cast<size_t>(value) >= N)
        return false;
    result = table[value];
    return true;
}

void enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// A GL stipple pattern is a mask of 32 by 32 bits: 32 rows of 4 bytes make 128.
constexpr size_t kStipplePatternBytes = 128;
} // namespace

// Writes fields and makes no GL call, so the values reach the driver through makeModesCurrent or
// the single setters. Fields not assigned here, such as the winding order, blend equation, point
// size and line width, keep what they held.
void vlOglVisualContext::initModes()
{
    _alphaEnable = false;
    // With a reference of 0, GEQUAL passes any alpha from 0 up, so turning the test on without
    // further settings drops no fragment.
    _alphaFunc = VL_GFX_ALPHA_FUNCTION_GEQUAL;
    _alphaVal = 0.0f;
    _clippingEnable = true;
    _colorMaskR = _colorMaskG = _colorMaskB = _colorMaskA = true;
    _shadingMode = VL_GFX_SHADING_MODE_SMOOTH;
    _cullFaceEnable = true;
    _cullFaceMode = VL_GFX_CULL_FACE_MODE_BACK;
    _depthTestEnable = true;
    // LEQUAL lets a fragment at the depth already stored pass, so a second pass over the same
    // geometry can draw on top of the first; LESS would reject it.
    _depthTestFunc = VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL;
    _depthWriteEnable = true;
    _renderMode = VL_GFX_RENDER_MODE_FILL;
    _renderSides = VL_GFX_RENDER_SIDE_FRONT_AND_BACK;
    _fogEnable = false;
    _fogMode = VL_GFX_FOG_MODE_LINEAR;
    _fogDensity = 0.01f;
    _fogColor = Math::vlVec4f(1, 1, 1, 1);
    _fogNear = 0.0f;
    _fogFar = 10000.0f;
    _blendEnable = false;
    // The usual transparency pair: a source alpha of 0.25 gives 0.25 times the source plus 0.75
    // times the destination. It waits in the fields while blending is off.
    _srcBlend = VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA;
    _dstBlend = VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA;
    _stencilState = false;
    _stencilFunc = VL_GFX_STENCIL_FUNCTION_ALWAYS;
    _stencilRefVal = 0;
    _stencilRMask = 0xFFFFFFFFu;
    _stencilWMask = 0xFFFFFFFFu;
    _stencilOpSF = _stencilOpZP = _stencilOpZF = VL_GFX_STENCIL_OPERATION_KEEP;
    _polygonStippleState = false;
    // With all bits set no pixel is masked out, so switching stippling on before a pattern is
    // given leaves the picture unchanged.
    std::memset(_polygonStipplePattern, 0xFF, sizeof(_polygonStipplePattern));
}

// Feeds stored fields back through their own setters, which store the same value again and send
// it. The GL context must be current. The stencil and polygon mode setters send grouped values, so
// some GL calls repeat with the same arguments.
void vlOglVisualContext::makeModesCurrent()
{
    setNormalizeNormalsState(_bNormalizeNormalsState);
    // The switch already sends the stored function and reference when the test is on. The two
    // calls after it reach GL under the same condition, because they too look at the stored
    // switch.
    setAlphaTestState(_alphaEnable);
    setAlphaFunc(static_cast<VL_GFX_ALPHA_FUNCTION>(_alphaFunc));
    setAlphaRefValue(_alphaVal);
    setViewportClippingState(_clippingEnable);
    // The scissor state lives in the extension object, which may be absent.
    if (_scissoringExt != nullptr)
        _scissoringExt->applyAll_Ogl();
    setColorMask(_colorMaskR, _colorMaskG, _colorMaskB, _colorMaskA);
    setShadingMode(static_cast<VL_GFX_SHADING_MODE>(_shadingMode));
    setCullFaceState(_cullFaceEnable);
    setCullFaceMode(static_cast<VL_GFX_CULL_FACE_MODE>(_cullFaceMode));
    setFrontFaceWindingOrder(_frontFaceWindingOrder);
    setDepthTestState(_depthTestEnable);
    setDepthTestFunction(static_cast<VL_GFX_DEPTH_TEST_FUNCTION>(_depthTestFunc));
    setDepthWriteState(_depthWriteEnable);
    setRenderMode(static_cast<VL_GFX_RENDER_MODE>(_renderMode));
    setRenderSide_OGL(static_cast<VL_GFX_RENDER_SIDE>(_renderSides));
    setFogState(_fogEnable);
    setFogDensity(_fogDensity);
    setFogMode(static_cast<VL_GFX_FOG_MODE>(_fogMode));
    setFogColor(_fogColor);
    setFogNear(_fogNear);
    setFogFar(_fogFar);
    setSwapInterval(_iSwapInterval);
    setBlendingState(_blendEnable);
    setBlendingSourceDestination(static_cast<VL_GFX_BLENDING_FUNCTION>(_srcBlend),
                                 static_cast<VL_GFX_BLENDING_FUNCTION>(_dstBlend));
    setBlendingEquation_OGL(static_cast<VL_GFX_BLENDING_EQUATION>(_blendEquation));
    setStencilState(_stencilState);
    // On a context without stencil wrapping this can also change the stored operations, since
    // setStencilOps replaces the wrapping ones before it stores them.
    setStencilOps(static_cast<VL_GFX_STENCIL_OPERATION>(_stencilOpSF),
                  static_cast<VL_GFX_STENCIL_OPERATION>(_stencilOpZP),
                  static_cast<VL_GFX_STENCIL_OPERATION>(_stencilOpZF));
    setStencilFunc(static_cast<VL_GFX_STENCIL_FUNCTION>(_stencilFunc));
    setStencilRefVal(_stencilRefVal);
    setStencilReadMask(_stencilRMask);
    setStencilWriteMask(_stencilWMask);
    setPolygonOffsetState(_polygonOffsetState);
    setPolygonOffset(_polygonOffsetSlopeFactor, _polygonOffsetConstantFactor);
    setPointSize(_pointSize);
    setLineWidth(_lineWidth);
    setPolygonStippleState(_polygonStippleState);
    // Hands the setter its own buffer; the pointer test there turns this into an upload without a
    // copy.
    setPolygonStipplePattern(_polygonStipplePattern);
}

// The flags are a bit set, so several groups can be reset in one call. The base reset runs first,
// and the GL settings below then win wherever both touch the same state.
void vlOglVisualContext::resetToDefault(VL_GFX_DEFAULT_STATE flags)
{
    vlVisualContext::resetToDefault(flags);
    if (flags & VL_GFX_DEFAULT_STATE_MATERIAL)
        setMaterialSide_OGL(VL_GFX_MATERIAL_SIDE_FRONT);
    if (flags & VL_GFX_DEFAULT_STATE_TEXTURE)
    {
        // These entry points are fetched at run time and either may be null. Unit 0 is selected
        // both for texture state and for texture coordinate arrays, so later calls don't land on a
        // unit left active by earlier drawing.
        const GL_Proc* procs = glProc();
        if (procs != nullptr)
        {
            using Unit = void(APIENTRY*)(GLenum);
            if (auto active = reinterpret_cast<Unit>(procs->entries[GL_Proc::kActiveTexture]))
                active(GL_TEXTURE0);
            if (auto client = reinterpret_cast<Unit>(procs->entries[GL_Proc::kClientActiveTexture]))
                client(GL_TEXTURE0);
        }
    }
    if (flags & VL_GFX_DEFAULT_STATE_RENDER_MODE)
    {
        setRenderSide_OGL(VL_GFX_RENDER_SIDE_FRONT_AND_BACK);
        // Sent straight to GL with no field stored here, unlike the setters around it. From now on
        // drawing is cut to the GL scissor box.
        glEnable(GL_SCISSOR_TEST);
        setLineStippleState(false);
        // Factor 1 with all 16 bits set is a solid line.
        setLineStipple(1, 0xFFFF);
    }
    if (flags & VL_GFX_DEFAULT_STATE_MODES)
    {
        setPolygonOffsetState(false);
        setPolygonOffset(0, 0);
    }
}

// Red sits in the low byte and alpha in the high one: 0x80FF4020 sends red 0x20, green 0x40, blue
// 0xFF and alpha 0x80. The last shift needs no mask because it leaves just the top eight bits.
void vlOglVisualContext::setColor(unsigned int color)
{
    _currentColor = color;
    glColor4ub(static_cast<GLubyte>(color & 0xFF), static_cast<GLubyte>((color >> 8) & 0xFF),
               static_cast<GLubyte>((color >> 16) & 0xFF), static_cast<GLubyte>(color >> 24));
}

void vlOglVisualContext::setColor(const Math::vlVec4f& color)
{
    // The colour is kept in packed form, so the float getter answers an unpacked value that may
    // differ slightly from the one set here.
    setColor(vlPackColor(color));
}

unsigned int vlOglVisualContext::getColor() const
{
    return _currentColor;
}

void vlOglVisualContext::getColor(Math::vlVec4f& color) const
{
    color = vlUnpackColor(_currentColor);
}

// The width must be above zero: GL answers anything else with GL_INVALID_VALUE and keeps its
// former width.
void vlOglVisualContext::setLineWidth(float width)
{
    _lineWidth = width;
    glLineWidth(width);
}

float vlOglVisualContext::getLineWidth() const
{
    return _lineWidth;
}

void vlOglVisualContext::setLineWidth_OGL(float width)
{
    setLineWidth(width);
}

float vlOglVisualContext::getLineWidth_OGL() const
{
    return getLineWidth();
}

void vlOglVisualContext::setPointSize(float size)
{
    // For points the _OGL method holds the code and this one forwards, the other way round from
    // the line width. A change to point size handling belongs there.
    setPointSize_OGL(size);
}

float vlOglVisualContext::getPointSize() const
{
    return getPointSize_OGL();
}

void vlOglVisualContext::setPointSize_OGL(float size)
{
    _pointSize = size;
    glPointSize(size);
}

float vlOglVisualContext::getPointSize_OGL() const
{
    return _pointSize;
}

void vlOglVisualContext::setPointSmoothEnable(bool on)
{
    enable(GL_POINT_SMOOTH, on);
}

// No field mirrors this switch. The getter asks the driver, so it needs a current context, and
// makeModesCurrent does not restore the setting.
bool vlOglVisualContext::getPointSmoothEnable() const
{
    return glIsEnabled(GL_POINT_SMOOTH) == GL_TRUE;
}

void vlOglVisualContext::setLineSmoothEnable(bool on)
{
    enable(GL_LINE_SMOOTH, on);
}

// Answered by the driver as for points, so the result belongs to whichever context is current at
// the call.
bool vlOglVisualContext::getLineSmoothEnable() const
{
    return glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
}

void vlOglVisualContext::setLineStippleState(bool on)
{
    _lineStippleState = on;
    enable(GL_LINE_STIPPLE, on);
}

// GL reads the pattern from its lowest bit up and repeats each bit factor times: 0x00FF with
// factor 2 draws 16 pixels and skips 16. GL clamps the factor to 1 through 256, while the field
// keeps the number passed.
void vlOglVisualContext::setLineStipple(int factor, unsigned short pattern)
{
    _lineStippleFactor = factor;
    _lineStipplePattern = pattern;
    glLineStipple(factor, pattern);
}

void vlOglVisualContext::setPolygonStippleState(bool on)
{
    _polygonStippleState = on;
    enable(GL_POLYGON_STIPPLE, on);
}

bool vlOglVisualContext::getPolygonStippleState()
{
    return _polygonStippleState;
}

void vlOglVisualContext::setPolygonStipplePattern(const unsigned char* pattern)
{
    // Null leaves both the stored pattern and the one in GL as they were. Any other pointer must
    // lead to 128 readable bytes.
    if (pattern == nullptr)
        return;
    // makeModesCurrent passes the stored buffer itself, and memcpy onto the same memory is
    // undefined, so the copy is skipped and just the upload runs.
    if (pattern != _polygonStipplePattern)
        std::memcpy(_polygonStipplePattern, pattern, kStipplePatternBytes);
    // GL reads the pattern under the current pixel unpack settings, so a changed row length or bit
    // order there changes the result.
    glPolygonStipple(_polygonStipplePattern);
}

const unsigned char* vlOglVisualContext::getPolygonStipplePattern()
{
    return _polygonStipplePattern;
}

void vlOglVisualContext::setDitherState(bool on)
{
    // The value itself is handed to the base class; this override adds the GL call.
    vlVisualContext::setDitherState(on);
    enable(GL_DITHER, on);
}

void vlOglVisualContext::setBlendingState(bool on)
{
    _blendEnable = on;
    enable(GL_BLEND, on);
}

bool vlOglVisualContext::getBlendingState() const
{
    return _blendEnable;
}

void vlOglVisualContext::setBlendingSource(VL_GFX_BLENDING_FUNCTION function)
{
    // glBlendFunc takes both factors at once, so one is changed by sending it together with the
    // stored other one.
    setBlendingSourceDestination(function, static_cast<VL_GFX_BLENDING_FUNCTION>(_dstBlend));
}

VL_GFX_BLENDING_FUNCTION vlOglVisualContext::getBlendingSource()
{
    return static_cast<VL_GFX_BLENDING_FUNCTION>(_srcBlend);
}

void vlOglVisualContext::setBlendingDestination(VL_GFX_BLENDING_FUNCTION function)
{
    setBlendingSourceDestination(static_cast<VL_GFX_BLENDING_FUNCTION>(_srcBlend), function);
}

VL_GFX_BLENDING_FUNCTION vlOglVisualContext::getBlendingDestination()
{
    return static_cast<VL_GFX_BLENDING_FUNCTION>(_dstBlend);
}

void vlOglVisualContext::setBlendingSourceDestination(VL_GFX_BLENDING_FUNCTION source,
                                                      VL_GFX_BLENDING_FUNCTION destination)
{
    _srcBlend = static_cast<uint32_t>(source);
    _dstBlend = static_cast<uint32_t>(destination);
    GLenum s = GL_ONE;
    GLenum d = GL_ZERO;
    // Both factors must be in the table. One bad value leaves GL's earlier pair whole, although
    // the fields already hold the new values.
    if (mapped(kBlendFunctions, source, s) && mapped(kBlendFunctions, destination, d))
        glBlendFunc(s, d);
}

void vlOglVisualContext::setBlendingEquation_OGL(VL_GFX_BLENDING_EQUATION equation)
{
    _blendEquation = equation;
    using Equation = void(APIENTRY*)(GLenum);
    const GL_Proc* procs = glProc();
    // The function comes from the fetched table and may be missing; the equation is then stored
    // and nothing is sent. GL_MIN and GL_MAX ignore the blend factors.
    auto call = procs != nullptr
                    ? reinterpret_cast<Equation>(procs->entries[GL_Proc::kBlendEquation])
                    : nullptr;
    GLenum value = GL_FUNC_ADD;
    if (call != nullptr && mapped(kBlendEquations, equation, value))
        call(value);
}

vlOglVisualContext::VL_GFX_BLENDING_EQUATION vlOglVisualContext::getBlendingEquation_OGL() const
{
    return static_cast<VL_GFX_BLENDING_EQUATION>(_blendEquation);
}

void vlOglVisualContext::setStencilState(bool on)
{
    _stencilState = on;
    enable(GL_STENCIL_TEST, on);
}

bool vlOglVisualContext::getStencilState() const
{
    return _stencilState;
}

namespace
{
// glStencilFunc takes function, reference and mask together, so the setter of any one of them
// resends all three. GL puts the masked reference on the left: reference 0x12, mask 0x0F and
// stencil value 0x35 under LEQUAL compare 2 <= 5 and pass.
void applyStencilFunc(uint32_t function, uint32_t reference, uint32_t mask)
{
    GLenum f = GL_ALWAYS;
    if (mapped(kCompareFunctions, static_cast<int>(function), f))
        glStencilFunc(f, static_cast<GLint>(reference), mask);
}
} // namespace

void vlOglVisualContext::setStencilRefVal(unsigned value)
{
    _stencilRefVal = value;
    applyStencilFunc(_stencilFunc, _stencilRefVal, _stencilRMask);
}

unsigned vlOglVisualContext::getStencilRefVal() const
{
    return _stencilRefVal;
}

void vlOglVisualContext::setStencilFunc(VL_GFX_STENCIL_FUNCTION function)
{
    _stencilFunc = static_cast<uint32_t>(function);
    applyStencilFunc(_stencilFunc, _stencilRefVal, _stencilRMask);
}

VL_GFX_STENCIL_FUNCTION vlOglVisualContext::getStencilFunc()
{
    return static_cast<VL_GFX_STENCIL_FUNCTION>(_stencilFunc);
}

void vlOglVisualContext::setStencilReadMask(unsigned mask)
{
    _stencilRMask = mask;
    applyStencilFunc(_stencilFunc, _stencilRefVal, _stencilRMask);
}

unsigned vlOglVisualContext::getStencilReadMask()
{
    return _stencilRMask;
}

void vlOglVisualContext::setStencilWriteMask(unsigned mask)
{
    _stencilWMask = mask;
    // Independent of the read mask. It also limits glClear on the stencil buffer: with a mask of 0
    // a clear changes nothing.
    glStencilMask(mask);
}

unsigned vlOglVisualContext::getStencilWriteMask()
{
    return _stencilWMask;
}

void vlOglVisualContext::setStencilOps(VL_GFX_STENCIL_OPERATION stencilFail,
                                       VL_GFX_STENCIL_OPERATION depthPass,
                                       VL_GFX_STENCIL_OPERATION depthFail)
{
    // Without wrap support the wrapping operations fall back to the saturating ones: an 8-bit
    // count of 255 then stays 255 on increment instead of going to 0.
    if (!getCapability(VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED))
    {
        const auto unwrap = [](VL_GFX_STENCIL_OPERATION& op)
        {
            if (op == VL_GFX_STENCIL_OPERATION_INCR_WRAP)
                op = VL_GFX_STENCIL_OPERATION_INCR;
            else if (op == VL_GFX_STENCIL_OPERATION_DECR_WRAP)
                op = VL_GFX_STENCIL_OPERATION_DECR;
        };
        unwrap(stencilFail);
        unwrap(depthPass);
        unwrap(depthFail);
    }
    // Stored after the fallback, so getStencilOps reports the replaced operation and not the one
    // asked for.
    _stencilOpSF = static_cast<uint32_t>(stencilFail);
    _stencilOpZP = static_cast<uint32_t>(depthPass);
    _stencilOpZF = static_cast<uint32_t>(depthFail);
    GLenum sf = GL_KEEP;
    GLenum zp = GL_KEEP;
    GLenum zf = GL_KEEP;
    // glStencilOp wants depth fail before depth pass, so the last two arguments change places
    // against this method's own order. If one operation is outside the table, none of the three is
    // sent.
    if (mapped(kStencilOperations, stencilFail, sf) && mapped(kStencilOperations, depthPass, zp) &&
        mapped(kStencilOperations, depthFail, zf))
        glStencilOp(sf, zf, zp);
}

void vlOglVisualContext::getStencilOps(VL_GFX_STENCIL_OPERATION* stencilFail,
                                       VL_GFX_STENCIL_OPERATION* depthPass,
                                       VL_GFX_STENCIL_OPERATION* depthFail) const
{
    // A caller interested in one operation may pass null for the others.
    if (stencilFail != nullptr)
        *stencilFail = static_cast<VL_GFX_STENCIL_OPERATION>(_stencilOpSF);
    if (depthPass != nullptr)
        *depthPass = static_cast<VL_GFX_STENCIL_OPERATION>(_stencilOpZP);
    if (depthFail != nullptr)
        *depthFail = static_cast<VL_GFX_STENCIL_OPERATION>(_stencilOpZF);
}

void vlOglVisualContext::setAlphaTestState(bool on)
{
    _alphaEnable = on;
    enable(GL_ALPHA_TEST, on);
    GLenum f = GL_ALWAYS;
    // The other alpha setters hold their values back while the test is off. Switching it on must
    // therefore send function and reference from the fields, or changes made meanwhile would not
    // take effect.
    if (on && mapped(kCompareFunctions, _alphaFunc, f))
        glAlphaFunc(f, _alphaVal);
}

bool vlOglVisualContext::getAlphaTestState() const
{
    return _alphaEnable;
}

void vlOglVisualContext::setAlphaFunc(VL_GFX_ALPHA_FUNCTION function)
{
    _alphaFunc = function;
    GLenum f = GL_ALWAYS;
    // With the test off the function is just stored, and setAlphaTestState sends it later.
    if (_alphaEnable && mapped(kCompareFunctions, _alphaFunc, f))
        glAlphaFunc(f, _alphaVal);
}

VL_GFX_ALPHA_FUNCTION vlOglVisualContext::getAlphaFunc()
{
    return static_cast<VL_GFX_ALPHA_FUNCTION>(_alphaFunc);
}

void vlOglVisualContext::setAlphaRefValue(float value)
{
    _alphaVal = value;
    GLenum f = GL_ALWAYS;
    // Function and reference travel in one GL call. GL clamps the reference to 0 through 1, while
    // the field keeps the number as passed.
    if (_alphaEnable && mapped(kCompareFunctions, _alphaFunc, f))
        glAlphaFunc(f, _alphaVal);
}

float vlOglVisualContext::getAlphaRefValue() const
{
    return _alphaVal;
}

void vlOglVisualContext::setViewportClippingState(bool on)
{
    // Recorded for the getter; no GL call follows.
    _clippingEnable = on;
}

bool vlOglVisualContext::getViewportClippingState() const
{
    return _clippingEnable;
}

void vlOglVisualContext::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    _colorMaskR = red;
    _colorMaskG = green;
    _colorMaskB = blue;
    _colorMaskA = alpha;
    // The mask also holds for glClear, so a channel switched off here survives a colour clear.
    glColorMask(red, green, blue, alpha);
}

void vlOglVisualContext::getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const
{
    red = _colorMaskR;
    green = _colorMaskG;
    blue = _colorMaskB;
    alpha = _colorMaskA;
}

void vlOglVisualContext::setShadingMode(VL_GFX_SHADING_MODE mode)
{
    _shadingMode = mode;
    GLenum m = GL_SMOOTH;
    if (mapped(kShadingModes, mode, m))
        glShadeModel(m);
}

VL_GFX_SHADING_MODE vlOglVisualContext::getShadingMode()
{
    return static_cast<VL_GFX_SHADING_MODE>(_shadingMode);
}

void vlOglVisualContext::setCullFaceState(bool on)
{
    _cullFaceEnable = on;
    enable(GL_CULL_FACE, on);
}

bool vlOglVisualContext::getCullFaceState() const
{
    return _cullFaceEnable;
}

void vlOglVisualContext::setCullFaceMode(VL_GFX_CULL_FACE_MODE mode)
{
    _cullFaceMode = mode;
    GLenum m = GL_BACK;
    // Names the faces to drop. Which faces count as back depends on setFrontFaceWindingOrder, and
    // nothing is culled until the cull state is on.
    if (mapped(kCullFaces, mode, m))
        glCullFace(m);
}

VL_GFX_CULL_FACE_MODE vlOglVisualContext::getCullFaceMode()
{
    return static_cast<VL_GFX_CULL_FACE_MODE>(_cullFaceMode);
}

void vlOglVisualContext::setFrontFaceWindingOrder(VL_GFX_WINDING_ORDER order)
{
    _frontFaceWindingOrder = order;
    GLenum m = GL_CCW;
    // Reversing the order swaps front and back, and with them the effect of the cull mode and the
    // render side.
    if (mapped(kWindingOrders, order, m))
        glFrontFace(m);
}

void vlOglVisualContext::setDepthTestState(bool on)
{
    _depthTestEnable = on;
    enable(GL_DEPTH_TEST, on);
    GLenum f = GL_LEQUAL;
    // As with the alpha test, the function is held back while the test is off and has to be sent
    // on switching it on.
    if (on && mapped(kCompareFunctions, _depthTestFunc, f))
        glDepthFunc(f);
}

bool vlOglVisualContext::getDepthTestState() const
{
    return _depthTestEnable;
}

void vlOglVisualContext::setDepthTestFunction(VL_GFX_DEPTH_TEST_FUNCTION function)
{
    _depthTestFunc = function;
    GLenum f = GL_LEQUAL;
    if (_depthTestEnable && mapped(kCompareFunctions, _depthTestFunc, f))
        glDepthFunc(f);
}

VL_GFX_DEPTH_TEST_FUNCTION vlOglVisualContext::getDepthTestFunction()
{
    return static_cast<VL_GFX_DEPTH_TEST_FUNCTION>(_depthTestFunc);
}

void vlOglVisualContext::setDepthWriteState(bool on)
{
    _depthWriteEnable = on;
    // GL writes no depth while the depth test is off, whatever this mask says. To write depth for
    // each fragment, keep the test on with the ALWAYS function.
    glDepthMask(on);
}

bool vlOglVisualContext::getDepthWriteState() const
{
    return _depthWriteEnable;
}

namespace
{
// A side not named in the call keeps its earlier mode in GL: lines set for the front, followed by
// a change of side to the back, leave both sides drawn as lines.
void applyPolygonMode(int side, int mode)
{
    GLenum s = GL_FRONT_AND_BACK;
    GLenum m = GL_FILL;
    if (mapped(kRenderSides, side, s) && mapped(kRenderModes, mode, m))
        glPolygonMode(s, m);
}
} // namespace

void vlOglVisualContext::setRenderMode(VL_GFX_RENDER_MODE mode)
{
    _renderMode = mode;
    applyPolygonMode(_renderSides, _renderMode);
}

VL_GFX_RENDER_MODE vlOglVisualContext::getRenderMode()
{
    return static_cast<VL_GFX_RENDER_MODE>(_renderMode);
}

void vlOglVisualContext::setRenderSide_OGL(VL_GFX_RENDER_SIDE side)
{
    _renderSides = side;
    applyPolygonMode(_renderSides, _renderMode);
}

VL_GFX_RENDER_SIDE vlOglVisualContext::getRenderSide_OGL() const
{
    return static_cast<VL_GFX_RENDER_SIDE>(_renderSides);
}

void vlOglVisualContext::setPolygonOffsetState(bool on)
{
    _polygonOffsetState = on;
    // GL has a separate switch for each polygon mode. Setting the three together keeps the offset
    // in force when the render mode changes.
    enable(GL_POLYGON_OFFSET_FILL, on);
    enable(GL_POLYGON_OFFSET_LINE, on);
    enable(GL_POLYGON_OFFSET_POINT, on);
}

void vlOglVisualContext::setPolygonOffset(float slope, float constant)
{
    _polygonOffsetSlopeFactor = slope;
    _polygonOffsetConstantFactor = constant;
    // GL adds slope times the polygon's depth slope plus constant times the smallest depth step
    // the buffer resolves.
    glPolygonOffset(slope, constant);
}

void vlOglVisualContext::setFogState(bool on)
{
    _fogEnable = on;
    enable(GL_FOG, on);
}

bool vlOglVisualContext::getFogState() const
{
    return _fogEnable;
}

void vlOglVisualContext::setFogDensity(float density)
{
    _fogDensity = density;
    // Used by the two exponential modes; linear fog ignores it. GL rejects a negative density.
    glFogf(GL_FOG_DENSITY, density);
}

float vlOglVisualContext::getFogDensity() const
{
    return _fogDensity;
}

void vlOglVisualContext::setFogMode(VL_GFX_FOG_MODE mode)
{
    _fogMode = mode;
    GLenum m = GL_LINEAR;
    if (mapped(kFogModes, mode, m))
        glFogi(GL_FOG_MODE, static_cast<GLint>(m));
}

VL_GFX_FOG_MODE vlOglVisualContext::getFogMode()
{
    return static_cast<VL_GFX_FOG_MODE>(_fogMode);
}

void vlOglVisualContext::setFogColor(const Math::vlVec4f& color)
{
    _fogColor = color;
    glFogfv(GL_FOG_COLOR, _fogColor.getValue());
}

void vlOglVisualContext::getFogColor(Math::vlVec4f& color) const
{
    color = _fogColor;
}

void vlOglVisualContext::setFogNear(float distance)
{
    _fogNear = distance;
    // In linear mode GL computes (far - z) / (far - near): with 0 and 10000 a fragment at distance
    // 2500 keeps 0.75 of its own colour and takes 0.25 of the fog colour. Near and far must
    // differ.
    glFogf(GL_FOG_START, distance);
}

float vlOglVisualContext::getFogNear() const
{
    return _fogNear;
}

void vlOglVisualContext::setFogFar(float distance)
{
    _fogFar = distance;
    glFogf(GL_FOG_END, distance);
}

float vlOglVisualContext::getFogFar() const
{
    return _fogFar;
}

void vlOglVisualContext::setNormalizeNormalsState(bool on)
{
    _bNormalizeNormalsState = on;
    // GL then brings normals to unit length after the model-view transform; without it a scaled
    // model would be lit too brightly or too darkly.
    enable(GL_NORMALIZE, on);
}

bool vlOglVisualContext::getNormalizeNormalsState() const
{
    return _bNormalizeNormalsState;
}

void vlOglVisualContext::setVertexBlendingState(bool on)
{
    // Stored alone; nothing is sent to GL from here.
    _vtxBlendEnable = on;
}

bool vlOglVisualContext::getVertexBlendingState() const
{
    return _vtxBlendEnable;
}

void vlOglVisualContext::initScissorExtension()
{
    Core::vlObject* ext = getExt("vlOglScissorExt");
    // The same object coming back leaves its reference count untouched.
    if (ext == _scissoringExt)
        return;
    // The context holds a reference to its scissor extension. The new one is taken before the old
    // one is given up.
    Core::vlObject::ref(ext);
    Core::vlObject::release(_scissoringExt);
    _scissoringExt = vlOglScissorExt::dynamicCast(ext);
}

} // namespace Vor::Gfx
