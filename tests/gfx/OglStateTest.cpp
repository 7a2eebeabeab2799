// The OpenGL context's fixed-function state, lights, materials, matrix stacks, clip planes,
// queries, statistics and context extensions, each read back from GL after the engine call.

#include "gfx/vlOglContextExtensions.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <functional>

using namespace Vor::Gfx;
using Vor::Core::kSuccess;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;

namespace
{

// Compares the engine's record of render state with what the driver reports, so a setter that
// updates one and not the other shows up. Simple setters run through a table, where a row pairs a
// call on the context with a GL read and the value expected. Behaviour that takes several calls
// gets its own test: deferred state, fallbacks, slot reuse, restores. Tests that read GL open the
// context on a window first, because GL queries need a current context. Raw GL calls are used in
// places to change the driver's state behind the engine's back.
GLint glInteger(GLenum name)
{
    // GL leaves the variable untouched when it rejects a name, so such a query reads as 0. The
    // name must have a single value, since GL writes as many as the state holds.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// As with glInteger, the name must stand for one value; a four-component state such as the current
// colour needs its own array.
GLfloat glFloat(GLenum name)
{
    GLfloat value = 0;
    glGetFloatv(name, &value);
    return value;
}

// One case of the table. The reader returns GLint for enums, flags and floats alike, so a single
// comparison serves the whole table.
struct SetterRow
{
    const char* name;
    std::function<void(vlOglVisualContext&)> set;
    std::function<GLint()> read;
    GLint expected;
};

// gtest builds a new fixture object for each row, so a row's setter runs after its own
// openOnWindow.
class OglSetters : public OglContextTest, public ::testing::WithParamInterface<SetterRow>
{
};

TEST_P(OglSetters, GlHoldsTheMappedValue)
{
    // A fatal check, because the GL reads below mean nothing without a current context.
    ASSERT_EQ(openOnWindow(), kSuccess);
    GetParam().set(context());
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

// Returns a closure instead of a value: the table is built during static initialisation, before a
// context exists, so glIsEnabled must wait until read() runs. The capability is captured by value
// and so outlives this call.
const auto enabled = [](GLenum capability)
{ return [capability] { return GLint(glIsEnabled(capability)); }; };
const auto integer = [](GLenum name) { return [name] { return glInteger(name); }; };

// Expected values are GL's own constants, which checks the engine's mapping and not just its
// storage. Many rows choose something other than GL's initial value, such as GL_FLAT against
// GL_SMOOTH, so a setter that did nothing would fail. Names become test names, so they must be
// unique and hold only letters, digits or underscores.
const SetterRow kSetterRows[] = {
    {"ShadingFlat", [](auto& c) { c.setShadingMode(VL_GFX_SHADING_MODE_FACET); },
     integer(GL_SHADE_MODEL), GL_FLAT},
    {"CullFront", [](auto& c) { c.setCullFaceMode(VL_GFX_CULL_FACE_MODE_FRONT); },
     integer(GL_CULL_FACE_MODE), GL_FRONT},
    {"CullOff", [](auto& c) { c.setCullFaceState(false); }, enabled(GL_CULL_FACE), GL_FALSE},
    {"WindingCw", [](auto& c) { c.setFrontFaceWindingOrder(VL_GFX_WINDING_ORDER_CLOCKWISE); },
     integer(GL_FRONT_FACE), GL_CW},
    {"DepthGreater", [](auto& c) { c.setDepthTestFunction(VL_GFX_DEPTH_TEST_FUNCTION_GREATER); },
     integer(GL_DEPTH_FUNC), GL_GREATER},
    {"DepthWritesOff", [](auto& c) { c.setDepthWriteState(false); }, integer(GL_DEPTH_WRITEMASK),
     GL_FALSE},
    {"BlendOn", [](auto& c) { c.setBlendingState(true); }, enabled(GL_BLEND), GL_TRUE},
    {"BlendSourceSaturate",
     [](auto& c) { c.setBlendingSource(VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA_SATURATE); },
     integer(GL_BLEND_SRC), GL_SRC_ALPHA_SATURATE},
    {"BlendDestinationDstColor",
     [](auto& c) { c.setBlendingDestination(VL_GFX_BLENDING_FUNCTION_DESTINATION_COLOR); },
     integer(GL_BLEND_DST), GL_DST_COLOR},
    {"StencilOn", [](auto& c) { c.setStencilState(true); }, enabled(GL_STENCIL_TEST), GL_TRUE},
    {"StencilFuncNotEqual", [](auto& c) { c.setStencilFunc(VL_GFX_STENCIL_FUNCTION_NOTEQUAL); },
     integer(GL_STENCIL_FUNC), GL_NOTEQUAL},
    {"StencilReadMask", [](auto& c) { c.setStencilReadMask(0x0F); }, integer(GL_STENCIL_VALUE_MASK),
     0x0F},
    {"StencilWriteMask", [](auto& c) { c.setStencilWriteMask(0x3); }, integer(GL_STENCIL_WRITEMASK),
     0x3},
    {"FogOn", [](auto& c) { c.setFogState(true); }, enabled(GL_FOG), GL_TRUE},
    {"FogExp2", [](auto& c) { c.setFogMode(VL_GFX_FOG_MODE_EXP2); }, integer(GL_FOG_MODE), GL_EXP2},
    {"FogEnd", [](auto& c) { c.setFogFar(250); }, [] { return GLint(glFloat(GL_FOG_END)); }, 250},
    {"NormalizeOn", [](auto& c) { c.setNormalizeNormalsState(true); }, enabled(GL_NORMALIZE),
     GL_TRUE},
    {"LinesMode", [](auto& c) { c.setRenderMode(VL_GFX_RENDER_MODE_LINES); },
     []
     {
         // GL writes two values for this name, front then back, so a single GLint would be
         // overrun. The back mode is the one compared.
         GLint modes[2] = {};
         glGetIntegerv(GL_POLYGON_MODE, modes);
         return modes[1];
     },
     GL_LINE},
    {"PointSize", [](auto& c) { c.setPointSize(3); }, [] { return GLint(glFloat(GL_POINT_SIZE)); },
     3},
    {"LineWidth", [](auto& c) { c.setLineWidth(2); }, [] { return GLint(glFloat(GL_LINE_WIDTH)); },
     2},
    {"ColorPacked", [](auto& c) { c.setColor(0xFF0000FFu); },
     []
     {
         // Adding 0.5 rounds to the nearest byte where the cast alone would truncate. One of red
         // and blue is full and the other zero, giving 255; both full would give 510 and neither
         // 0.
         GLfloat colour[4] = {};
         glGetFloatv(GL_CURRENT_COLOR, colour);
         return GLint(colour[0] * 255 + 0.5f) + GLint(colour[2] * 255 + 0.5f);
     },
     255},
    {"ColorMaskGreenOff", [](auto& c) { c.setColorMask(true, false, true, true); },
     []
     {
         // The write mask comes back as four booleans in red, green, blue, alpha order, so index 1
         // is the green that the row switches off.
         GLboolean mask[4] = {};
         glGetBooleanv(GL_COLOR_WRITEMASK, mask);
         return GLint(mask[1]);
     },
     GL_FALSE},
    {"PolygonOffsetOn", [](auto& c) { c.setPolygonOffsetState(true); },
     enabled(GL_POLYGON_OFFSET_LINE), GL_TRUE},
    {"DitherOff", [](auto& c) { c.setDitherState(false); }, enabled(GL_DITHER), GL_FALSE},
    {"LineStippleOn", [](auto& c) { c.setLineStippleState(true); }, enabled(GL_LINE_STIPPLE),
     GL_TRUE},
    {"LineStipplePattern", [](auto& c) { c.setLineStipple(2, 0x00FF); },
     integer(GL_LINE_STIPPLE_PATTERN), 0x00FF},
    {"LightingOn", [](auto& c) { c.setLightingState(true); }, enabled(GL_LIGHTING), GL_TRUE},
    {"ColorMaterialDiffuse",
     [](auto& c) { c.setMaterialColorMode(VL_GFX_MATERIAL_COMPONENT_DIFFUSE); },
     integer(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE},
};

// The row's name becomes the suffix of the test name, so a failure reads as
// GlHoldsTheMappedValue/ShadingFlat instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Rows, OglSetters, ::testing::ValuesIn(kSetterRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

using OglState = OglContextTest;

// The engine remembers the alpha function while the test is off and passes it to GL when the test
// is switched on. Switching it off first makes the starting state explicit.
TEST_F(OglState, AlphaFunctionGoesToGlOnceTheTestIsOn)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    context().setAlphaTestState(false);
    context().setAlphaFunc(VL_GFX_ALPHA_FUNCTION_LESS);
    EXPECT_NE(glInteger(GL_ALPHA_TEST_FUNC), GL_LESS) << "the test is off: no call";
    // The reference value is also set while the test is off, so the checks after enabling cover
    // both the function and the reference.
    context().setAlphaRefValue(0.5f);
    context().setAlphaTestState(true);
    EXPECT_EQ(glInteger(GL_ALPHA_TEST_FUNC), GL_LESS);
    EXPECT_FLOAT_EQ(glFloat(GL_ALPHA_TEST_REF), 0.5f);
}

// With the wrap extension disabled, the wrapping operations fall back to the clamping ones, both
// in what the getter returns and in what GL holds.
TEST_F(OglState, StencilOperationsInGlOrderAndWithoutWrap)
{
    // Set before openOnWindow, so the value is already in place when the context comes up.
    registry()->setValue(4, "disable_GL_EXT_stencil_wrap", true);
    ASSERT_EQ(openOnWindow(), kSuccess);
    // The order is stencil fail, both pass, depth fail, whereas glStencilOp takes depth fail
    // second. Three different operations are used so that swapped arguments show: INCR, KEEP and
    // DECR must land in fail, depth pass and depth fail.
    context().setStencilOps(VL_GFX_STENCIL_OPERATION_INCR_WRAP, VL_GFX_STENCIL_OPERATION_KEEP,
                            VL_GFX_STENCIL_OPERATION_DECR_WRAP);
    VL_GFX_STENCIL_OPERATION sf, zp, zf;
    context().getStencilOps(&sf, &zp, &zf);
    EXPECT_EQ(sf, VL_GFX_STENCIL_OPERATION_INCR);
    EXPECT_EQ(zp, VL_GFX_STENCIL_OPERATION_KEEP);
    EXPECT_EQ(zf, VL_GFX_STENCIL_OPERATION_DECR);
    EXPECT_EQ(glInteger(GL_STENCIL_FAIL), GL_INCR);
    EXPECT_EQ(glInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_DECR);
    EXPECT_EQ(glInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_KEEP);
}

// Without the GL function the setter still records the equation, so the getter answers MIN while
// GL stays at its initial GL_FUNC_ADD.
TEST_F(OglState, BlendEquationStoredWithoutItsEntryPoint)
{
    // Both names are refused, because either one could supply the function, and this happens
    // before the context opens.
    refuseEntryPoints({"glBlendEquation", "glBlendEquationEXT"});
    ASSERT_EQ(openOnWindow(), kSuccess);
    context().setBlendingEquation_OGL(vlOglVisualContext::VL_GFX_BLENDING_EQUATION_MIN);
    EXPECT_EQ(context().getBlendingEquation_OGL(),
              vlOglVisualContext::VL_GFX_BLENDING_EQUATION_MIN);
    EXPECT_EQ(glInteger(GL_BLEND_EQUATION), GL_FUNC_ADD);
    EXPECT_EQ(context().getExt("vlOglBlendEquationExt"), nullptr)
        << "the extension needs the entry point";
}

// Handing the setter the pointer its own getter returned must still send the pattern to GL, not be
// taken as nothing to do.
TEST_F(OglState, StipplePatternGivenItsOwnPointerIsApplied)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    // A stipple is 32 by 32 bits, hence 128 bytes. Byte i holds i, so a shifted or reordered copy
    // would show at index 7.
    unsigned char pattern[128];
    for (int i = 0; i < 128; ++i)
        pattern[i] = static_cast<unsigned char>(i);
    context().setPolygonStipplePattern(pattern);
    const unsigned char* own = context().getPolygonStipplePattern();
    // The engine keeps its own copy, so the caller's buffer need not outlive the call.
    EXPECT_NE(own, pattern);
    EXPECT_EQ(own[7], 7);
    // Clears the driver's pattern without telling the engine, so a 7 read back below can come only
    // from the second setter call. GL copies the bytes before returning, so the temporary vector
    // lives long enough.
    glPolygonStipple(std::vector<unsigned char>(128, 0).data());
    context().setPolygonStipplePattern(own);
    unsigned char read[128] = {};
    glGetPolygonStipple(read);
    EXPECT_EQ(read[7], 7);
}

// The scissor test stays on from the moment the context opens, and its box is kept equal to the
// viewport.
TEST_F(OglState, ResetTurnsTheScissorTestOnFollowingTheViewport)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // Four different numbers, so an exchanged position and size, or width and height, would be
    // noticed.
    context().setViewport(4, 6, 20, 30, 0, 1);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{4, 6, 20, 30}));
}

// Switching back to the window must load the engine's recorded state into GL again, even though
// the engine saw no change. The test alters GL directly while the offscreen target is current.
TEST_F(OglState, ReturningToTheWindowRestoresScrambledState)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    if (!context().getCapability(VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED))
        GTEST_SKIP() << "the driver has no framebuffer objects";
    const int window = context().getCurrentRenderDestination();
    context().setFogState(true);
    context().setShadingMode(VL_GFX_SHADING_MODE_FACET);
    vlMatrix44f projection;
    // A different scale on each axis lets one element identify the matrix: m[5], the second
    // diagonal element, must be 3.
    projection.makeScale(2, 3, 4);
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection);
    vlRenderDestinationFormat format;
    format.type = VL_GFX_RENDERDESTINATION_OFFSCREEN;
    format.width = format.height = 16;
    const int offscreen = context().createRenderDestination(&format);
    ASSERT_GE(offscreen, 0);
    context().setRenderDestination(offscreen, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    // These raw calls leave the engine's record at fog on, flat shading and the scaled projection,
    // so a restore that trusted the record to match GL would leave the scrambled values.
    glDisable(GL_FOG);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    context().setRenderDestination(window, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(glInteger(GL_SHADE_MODEL), GL_FLAT);
    GLfloat m[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[5], 3);
    // Deleted once the window is current again, so the target is not in use at that point.
    context().deleteRenderDestination(offscreen);
}

// --- lights and materials ---

TEST_F(OglState, NineLightsOnEightSlotsAndAFreedSlotReused)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    // The loop runs to slots inclusive and so makes one light more than can be lit: with 8 slots,
    // indices 0 to 8. Creating a light takes no slot; switching it on does.
    const int slots = vlOglVisualContext::getMaxLightCount();
    std::vector<int> lights;
    for (int i = 0; i <= slots; ++i)
        lights.push_back(context().createLight(VL_GFX_LIGHT_TYPE_POINT));
    for (int i = 0; i < slots; ++i)
        EXPECT_TRUE(context().setLightState(lights[i], true));
    EXPECT_FALSE(context().setLightState(lights[slots], true)) << "every slot is taken";
    EXPECT_FALSE(context().getLightState(lights[slots]));
    // The lights were switched on in order, so lights[2] sits on GL_LIGHT2. Freeing it leaves that
    // as the one open slot, which the extra light must then take.
    EXPECT_TRUE(context().setLightState(lights[2], false));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_TRUE(context().setLightState(lights[slots], true));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    // Ids outside the range of existing lights are refused with false, at both ends.
    EXPECT_FALSE(context().setLightState(-1, true));
    EXPECT_FALSE(context().setLightState(10000, true));
}

// GL transforms a light by the model-view current when it is specified. The engine must keep the
// matrix of the setLightDirection call, even when the light is switched on later under another
// matrix.
TEST_F(OglState, DirectionalLightInTheEyeSpaceOfItsSetting)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    const int light = context().createLight(VL_GFX_LIGHT_TYPE_DIRECTIONAL);
    vlMatrix44f rotation;
    rotation.makeRotation(90, 0, 1, 0);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, rotation);
    // GL stores a vector towards the light, with w = 0 for a directional one. A direction of (0,
    // 0, -1) therefore becomes (0, 0, 1, 0) before the rotation.
    context().setLightDirection(light, vlVec3f(0, 0, -1));
    vlVec3f direction;
    context().getLightDirection(light, direction);
    EXPECT_FLOAT_EQ(direction[2], -1);
    // The identity replaces the rotation before the light goes on. If the direction were
    // transformed only then, GL would report (0, 0, 1, 0).
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, vlMatrix44f());
    ASSERT_TRUE(context().setLightState(light, true));
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // (0, 0, 1, 0) as a row vector times the rotation that was current.
    const vlVec4f expected(rotation(2, 0), rotation(2, 1), rotation(2, 2), 0);
    // The tolerance absorbs rounding, since the sine and cosine behind the matrix are not exact in
    // float.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(position[i], expected[i], 1e-5) << i;
}

// The falloff rate is scaled to GL's exponent range of 0 to 128, so 0.5 becomes 0.5 * 128 = 64,
// while the getter returns the unscaled rate.
TEST_F(OglState, SpotFalloffAndBackMaterial)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    const int spot = context().createLight(VL_GFX_LIGHT_TYPE_SPOT);
    context().setLightFalloffRate(spot, 0.5f);
    context().setLightCutoffAngle(spot, 30);
    ASSERT_TRUE(context().setLightState(spot, true));
    GLfloat exponent = 0;
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &exponent);
    EXPECT_FLOAT_EQ(exponent, 64);
    EXPECT_FLOAT_EQ(context().getLightFalloffRate(spot), 0.5f);

    // From here material setters address the back side. The getter still answers from the front
    // record, so the two sides are checked separately, the back one through GL.
    context().setMaterialSide_OGL(VL_GFX_MATERIAL_SIDE_BACK);
    context().setMaterialDiffuse(vlVec4f(1, 0, 0, 1));
    vlVec4f front;
    context().getMaterialDiffuse(front);
    EXPECT_FLOAT_EQ(front[1], 1) << "the front record keeps the default white";
    GLfloat back[4] = {};
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, back);
    EXPECT_FLOAT_EQ(back[1], 0);
}

// The local viewer is switched on when specular light can actually be seen: a lit light with a
// specular colour and a material that reflects it. The test adds these conditions one at a time.
TEST_F(OglState, LightModelFromSpecularLight)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    const bool separateControl = context().glExt()->has("GL_EXT_separate_specular_color");
    context().setMaterialSpecularState(true);
    context().setMaterialSpecular(vlVec4f(0, 0, 0, 1));
    EXPECT_EQ(glInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 0);
    const int light = context().createLight(VL_GFX_LIGHT_TYPE_POINT);
    context().setLightSpecular(light, vlVec4f(1, 1, 1, 1));
    ASSERT_TRUE(context().setLightState(light, true));
    EXPECT_EQ(glInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 0) << "the material reflects none";
    context().setMaterialSpecular(vlVec4f(1, 1, 1, 1));
    EXPECT_EQ(glInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    // The colour control query is valid only where the extension exists; elsewhere GL would raise
    // an error for the name.
    if (separateControl)
    {
        EXPECT_EQ(glInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    }
}

// --- matrices, clip planes, queries, statistics ---

TEST_F(OglState, MatricesLoadedAndReadBack)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    // A translation and a scale do not commute, so the order of the product is tested. With row
    // vectors a * b moves by (2, 4, 6), while b * a would move by (1, 2, 3).
    vlMatrix44f a;
    a.makeTranslation(1, 2, 3);
    vlMatrix44f b;
    b.makeScale(2, 2, 2);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, a);
    context().postMultiply(VL_GFX_MATRIX_STACK_MODELVIEW, b);
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, b);
    // Each load selects its stack in GL and leaves it selected, so the mode is that of the last
    // matrix set.
    EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_PROJECTION);
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const vlMatrix44f product = a * b;
    EXPECT_TRUE(vlMatrix44f(m).almostEqual(product, 1e-6f));
    vlMatrix44f read;
    context().getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, read);
    EXPECT_TRUE(read.almostEqual(product, 1e-6f));
    // The push keeps a copy of the product, the identity overwrites the top, and the pop must both
    // drop that top and load the product into GL.
    context().pushMatrix(VL_GFX_MATRIX_STACK_MODELVIEW);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, vlMatrix44f());
    context().popMatrix(VL_GFX_MATRIX_STACK_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_TRUE(vlMatrix44f(m).almostEqual(product, 1e-6f)) << "the pop loads the old top";
    // The matrix still holds the product from the earlier read, so the identity here shows that
    // the getter wrote to it.
    context().getMatrix(static_cast<VL_GFX_MATRIX_STACK>(14), read);
    EXPECT_TRUE(read == vlMatrix44f()) << "an invalid stack reads as the identity";
}

// While vertex blending is off, its stacks are empty and calls to set or push them are ignored.
// The matrix must be set again after enabling. Only the engine's record is read, so no window is
// opened.
TEST_F(OglState, VertexBlendStacksOnlyWhileBlending)
{
    vlMatrix44f m;
    m.makeScale(5, 5, 5);
    context().setMatrix(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0, m);
    context().pushMatrix(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0);
    EXPECT_EQ(context().getStackSize(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0), 0);
    vlMatrix44f read;
    context().getMatrix(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0, read);
    EXPECT_TRUE(read == vlMatrix44f());
    context().setVertexBlendingState(true);
    context().setMatrix(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0, m);
    context().getMatrix(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0, read);
    EXPECT_TRUE(read == m);
    EXPECT_GT(context().getStackSize(VL_GFX_MATRIX_STACK_VERTEX_BLEND_0), 0);
}

// A clip plane is fixed in eye space by the model-view current when it is set. Under a shift of +2
// along z, the object-space plane z = 0 lies at z = 2 in eye space, which is (0, 0, 1, -2).
TEST_F(OglState, ClipPlanesInTheModelViewOfTheirSetting)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    vlMatrix44f shift;
    shift.makeTranslation(0, 0, 2);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, shift);
    context().setClipPlane(1, vlVec4f(0, 0, 1, 0));
    context().setClipPlaneState(1, true);
    // Changing the model-view afterwards must not move the plane; glGetClipPlane returns the
    // eye-space coefficients.
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, vlMatrix44f());
    GLdouble plane[4] = {};
    glGetClipPlane(GL_CLIP_PLANE1, plane);
    EXPECT_DOUBLE_EQ(plane[2], 1);
    EXPECT_DOUBLE_EQ(plane[3], -2) << "the plane moved with the model-view of its setting";
    EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE1));
    EXPECT_TRUE(context().getClipPlaneState(1));
    // Indices outside the plane range are ignored by the setters, and the getter reports such a
    // plane as off.
    context().setClipPlane(-1, vlVec4f(1, 0, 0, 0));
    context().setClipPlaneState(99, true);
    EXPECT_FALSE(context().getClipPlaneState(99));
}

// Queries answer -1 or false here. Counters are totals divided by the frames in the interval, so
// 1000 triangles over 10 frames read as 100 and 50 particles as 5; the frame count itself is not
// divided.
TEST_F(OglState, QueriesReportNoSupportAndStatisticsPerFrame)
{
    EXPECT_EQ(context().createQuery(), -1);
    EXPECT_EQ(context().getQueryResult(0), -1);
    EXPECT_FALSE(context().isQuery(0));
    vlOglVisualContext::resetStatistics();
    // Closes the current interval, so the amounts added next are the whole content of the
    // following one.
    context().getStatistic();
    vlOglVisualContext::addStatistic(vlOglVisualContext::kCounterFrames, 10);
    vlOglVisualContext::addStatistic(vlOglVisualContext::kCounterTriangles, 1000);
    vlOglVisualContext::addStatistic(vlOglVisualContext::kCounterParticles, 50);
    context().getStatistic();
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_FRAME_COUNT), 10);
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_TRIANGLE_COUNT), 100);
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_PARTICLE_COUNT), 5);
    // Reading the particle count uses it up, so a second read in the same interval gives 0. A
    // counter without support reads as -1 instead.
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_PARTICLE_COUNT), 0);
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_VSYNC_COUNT), -1);
    EXPECT_FALSE(context().getStatisticCapability(VL_GFX_STATISTIC_VSYNC_COUNT));
    // An interval without frames must give 0 instead of dividing by zero.
    context().getStatistic();
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_TRIANGLE_COUNT), 0)
        << "no frame in the interval";
    // The counters are static and shared between contexts, so they are cleared again for whatever
    // runs next.
    vlOglVisualContext::resetStatistics();
}

// --- context extensions ---

TEST_F(OglState, ScissorExtensionWindowAndState)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    auto* scissor = vlOglScissorExt::dynamicCast(context().getExt("vlScissorExt"));
    ASSERT_NE(scissor, nullptr);
    // Sets a box width of 40, which the scissor window's width of 10 can be told from in the
    // checks below.
    context().setViewport(0, 0, 40, 40, 0, 1);
    scissor->setWindow(2, 3, 10, 11);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 40) << "stored while disabled";
    scissor->setState(true);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{2, 3, 10, 11}));
    // Switching the extension off does not disable GL's scissor test; it hands the box back to the
    // viewport.
    scissor->setState(false);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 40) << "the scissor follows the viewport again";
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    // The extension is already attached, so the attempt to attach another context must have no
    // effect. Had it taken effect, the state change would not reach this context's box and its
    // left edge would stay at 0.
    Vor::Core::vlSmartPointer<Context> other(Context::_instantiateRef());
    scissor->setContext(other.get());
    scissor->setState(true);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 2) << "a second context is ignored";
}

// The extension keeps no width of its own without a context. Attached, it passes the width on, so
// GL and the context's getter agree.
TEST_F(OglState, LineWidthExtensionNeedsAContext)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    Vor::Core::vlSmartPointer<vlOglLineWidthExt> loose(vlOglLineWidthExt::_instantiateRef());
    loose->setLineWidth(4);
    EXPECT_FLOAT_EQ(loose->getLineWidth(), 1) << "no context: nothing changes";
    auto* attached = vlOglLineWidthExt::dynamicCast(context().getExt("vlLineWidthExt"));
    ASSERT_NE(attached, nullptr);
    attached->setLineWidth(3);
    EXPECT_FLOAT_EQ(glFloat(GL_LINE_WIDTH), 3);
    EXPECT_FLOAT_EQ(context().getLineWidth(), 3);
}

} // namespace
