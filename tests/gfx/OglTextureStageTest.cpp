// Texture stages, the texture pool and texture render destinations of the OpenGL context on
// the test display, read back from GL.

#include "gfx/vlGfxShaderConstant.h"
#include "gfx/vlOglContextExtensions.h"
#include "gfx/vlTexturePool.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"
#include "tests/gfx/OglTextureTestSupport.h"

using namespace Vor::Gfx;
using namespace texture_test;
using Vor::Core::kSuccess;
using Vor::Math::vlMatrix44f;

namespace
{

// Reads a texture environment value of whichever unit is active in GL, so the tests call
// activeUnit first. A query that GL refuses leaves the result at 0.
GLint envInteger(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

// Selects the unit in GL directly, without going through the engine's context. The tests repeat it
// after context calls, so that a read-back does not depend on the unit the context happened to
// leave active.
void activeUnit(int unit)
{
    // Unit selection is newer than the GL 1.1 functions opengl32 exports, so the pointer has to be
    // asked for at run time, and that needs a current GL context.
    auto active = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(wglGetProcAddress("glActiveTextureARB"));
    active(GL_TEXTURE0 + unit);
}

class OglStages : public OglContextTest
{
protected:
    // Opening is a step of its own and not part of the fixture's set-up, so a test can first
    // change the registry or refuse entry points. It returns void because ASSERT_EQ needs that.
    void open()
    {
        ASSERT_EQ(openOnWindow(), kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
    }
    using FunctionType = vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE;
    static constexpr FunctionType kColor = vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR;
    static constexpr FunctionType kAlpha = vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA;
};

// Addition is expressed through GL's combiner, with the previous stage as argument 0 and the
// texture as argument 1. Modulate goes back to the plain environment mode, which must replace
// GL_COMBINE or the old addition would stay in force.
TEST_F(OglStages, AddOnStageOneIsACombinerUntilModulate)
{
    open();
    context().setTextureStageFunc(1, VL_GFX_TEXTURE_FUNCTION_ADD);
    activeUnit(1);
    EXPECT_EQ(envInteger(GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(envInteger(GL_COMBINE_RGB), GL_ADD);
    EXPECT_EQ(envInteger(GL_COMBINE_ALPHA), GL_ADD);
    EXPECT_EQ(envInteger(GL_SOURCE0_RGB), GL_PREVIOUS);
    EXPECT_EQ(envInteger(GL_SOURCE1_RGB), GL_TEXTURE);
    EXPECT_EQ(envInteger(GL_OPERAND0_RGB), GL_SRC_COLOR);
    EXPECT_EQ(envInteger(GL_OPERAND1_RGB), GL_SRC_COLOR);
    EXPECT_EQ(envInteger(GL_SOURCE0_ALPHA), GL_PREVIOUS);
    EXPECT_EQ(envInteger(GL_SOURCE1_ALPHA), GL_TEXTURE);
    // The alpha combiner takes alpha operands only, so the colour operands checked above cannot
    // simply be reused here.
    EXPECT_EQ(envInteger(GL_OPERAND0_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(envInteger(GL_OPERAND1_ALPHA), GL_SRC_ALPHA);
    context().setTextureStageFunc(1, VL_GFX_TEXTURE_FUNCTION_MODULATE);
    activeUnit(1);
    EXPECT_EQ(envInteger(GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(context().getTextureStageFunc(1), VL_GFX_TEXTURE_FUNCTION_MODULATE);
}

// Stage 0 has no stage before it, so its previous output is expected to be written as
// GL_PRIMARY_COLOR, in contrast to the GL_PREVIOUS that stage 1 gets.
TEST_F(OglStages, PreviousOutputOnStageZeroIsThePrimaryColour)
{
    open();
    context().setTextureStageFunc(0, VL_GFX_TEXTURE_FUNCTION_ADD);
    activeUnit(0);
    EXPECT_EQ(envInteger(GL_SOURCE0_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(envInteger(GL_SOURCE0_ALPHA), GL_PRIMARY_COLOR);
}

// Checks how many arguments a function sends to GL. Markers are written straight into GL, and a
// marker that survives shows that the context left that argument alone.
TEST_F(OglStages, InterpolateAppliesThreeArgumentsReplaceOne)
{
    open();
    activeUnit(2);
    // GL_PRIMARY_COLOR is GL's default for neither source 1 nor source 2, so both a reset and a
    // write would be noticed.
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PRIMARY_COLOR);
    context().setTextureStageFunc_Ogl(2, kColor,
                                      vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_REPLACE);
    activeUnit(2);
    EXPECT_EQ(envInteger(GL_COMBINE_RGB), GL_REPLACE);
    EXPECT_EQ(envInteger(GL_SOURCE0_RGB), GL_TEXTURE);
    // The marker is still there: replace uses argument 0 and must not touch the second.
    EXPECT_EQ(envInteger(GL_SOURCE1_RGB), GL_PRIMARY_COLOR);
    // The final true asks for the complement of the argument, which shows up below as
    // GL_ONE_MINUS_SRC_COLOR.
    context().setTextureStageArgument_Ogl(2, kColor, 2,
                                          vlOglVisualContext::VL_TEX_ARG_CONSTANT_COLOR, true);
    // The marker is planted again after the argument was set, so the GL_CONSTANT read below can
    // only have been sent by the switch to interpolate. The context therefore has to remember
    // arguments and apply them when the function changes.
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PRIMARY_COLOR);
    context().setTextureStageFunc_Ogl(2, kColor,
                                      vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_INTERPOLATE);
    activeUnit(2);
    EXPECT_EQ(envInteger(GL_COMBINE_RGB), GL_INTERPOLATE);
    // Argument 1 was not set in this test, so this is the stage's own default replacing the
    // marker.
    EXPECT_EQ(envInteger(GL_SOURCE1_RGB), GL_PREVIOUS);
    EXPECT_EQ(envInteger(GL_SOURCE2_RGB), GL_CONSTANT);
    EXPECT_EQ(envInteger(GL_OPERAND2_RGB), GL_ONE_MINUS_SRC_COLOR);
}

// One call for colour and alpha together must reach both combiners. The specular argument is
// expected as GL_CONSTANT, since the combiner has no source for the secondary colour.
TEST_F(OglStages, ExtensionSetsBothPartsAndSpecularIsTheConstant)
{
    open();
    Vor::Core::vlSmartPointer<vlOglMultiTextureExt> ext(vlOglMultiTextureExt::_instantiateRef());
    ext->setContext(context_.get());
    ext->setTextureStageFunction(1,
                                 vlMultiTextureExt::VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA,
                                 vlOglMultiTextureExt::VL_MULTITEXTURE_FUNCTION_SUBTRACT);
    ext->setTextureStageArgument(1,
                                 vlMultiTextureExt::VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA,
                                 0, vlMultiTextureExt::VL_MULTITEXTURE_ARGUMENT_SPECULAR, false);
    activeUnit(1);
    EXPECT_EQ(envInteger(GL_COMBINE_RGB), GL_SUBTRACT);
    EXPECT_EQ(envInteger(GL_COMBINE_ALPHA), GL_SUBTRACT);
    EXPECT_EQ(envInteger(GL_SOURCE0_RGB), GL_CONSTANT);
    EXPECT_EQ(envInteger(GL_SOURCE0_ALPHA), GL_CONSTANT);
}

// One coordinate source with the generation it must switch on for S, T, R and Q. The mode is
// compared only where S is generated, so the 0 in the Vertex row is not looked at.
struct TexGenRow
{
    const char* name;
    VL_GFX_TEXTURE_COORD_SOURCE source;
    GLint mode; // of S
    bool s, t, r, q;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class OglTexGen : public OglStages, public ::testing::WithParamInterface<TexGenRow>
{
};

TEST_P(OglTexGen, GenerationModesAndSwitches)
{
    open();
    const TexGenRow& row = GetParam();
    context().setTextureStageCoordSource(1, row.source, 0);
    activeUnit(1);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S) != 0, row.s);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T) != 0, row.t);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_R) != 0, row.r);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_Q) != 0, row.q);
    // Without generation on S the mode is whatever GL holds and says nothing about the source.
    if (row.s)
    {
        GLint mode = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, row.mode);
    }
    // Sphere, normal and reflection maps are computed from the vertex normal, and the context must
    // report that so normals are supplied. Eye-linear generation needs the position alone.
    const bool normals = row.source == VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP ||
                         row.source == VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL ||
                         row.source == VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC;
    EXPECT_EQ(context().isNormalNeededByTexGen(), normals);
}

// GL allows sphere mapping for S and T only, and normal and reflection mapping for S, T and R.
// Eye-linear is the one mode here that can also fill Q.
const TexGenRow kTexGenRows[] = {
    {"Vertex", VL_GFX_TEXTURE_COORD_SOURCE_VERTEX, 0, false, false, false, false},
    {"EyePosition", VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_POSITION, GL_EYE_LINEAR, true, true,
     true, true},
    {"SphereMap", VL_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP, GL_SPHERE_MAP, true, true, false, false},
    {"Normal", VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_NORMAL, GL_NORMAL_MAP, true, true, true,
     false},
    {"Reflection", VL_GFX_TEXTURE_COORD_SOURCE_CAMERA_SPACE_REFLECTION_VEC, GL_REFLECTION_MAP, true,
     true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, OglTexGen, ::testing::ValuesIn(kTexGenRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Walks one stored matrix through the stage's two switches. GL must hold identity while the stage
// matrix is off, the affine part once it is on, and the whole matrix when the stage is also
// projective.
TEST_F(OglStages, TextureMatrixOnlyWhenEnabled)
{
    open();
    vlMatrix44f m;
    m.makeTranslation(1, 2, 3);
    // GL stores matrices by column, so element 3 is the bottom of the first column and makes w =
    // 0.5 x + 1.
    m.getValue()[3] = 0.5f; // a projective term, dropped unless the stage is projective
    context().setMatrix(VL_GFX_MATRIX_STACK_TEXTURE_0, m);
    GLfloat held[16] = {};
    activeUnit(0);
    glGetFloatv(GL_TEXTURE_MATRIX, held);
    // Setting the matrix stores it in the context, but GL must still hold identity while the
    // stage's matrix is off.
    EXPECT_TRUE(vlMatrix44f(held).almostEqual(vlMatrix44f(), 1e-6f));
    context().setTextureMatrixState(0, true);
    activeUnit(0);
    glGetFloatv(GL_TEXTURE_MATRIX, held);
    // The expected matrix keeps the translation 1, 2, 3 and loses the w term alone.
    vlMatrix44f affine = m;
    affine.getValue()[3] = 0;
    EXPECT_TRUE(vlMatrix44f(held).almostEqual(affine, 1e-6f));
    context().setTextureMatrixProjectiveState_OGL(0, true);
    activeUnit(0);
    glGetFloatv(GL_TEXTURE_MATRIX, held);
    EXPECT_TRUE(vlMatrix44f(held).almostEqual(m, 1e-6f));
    // The projective switch is still on here, so this also shows that the main switch wins over
    // it.
    context().setTextureMatrixState(0, false);
    activeUnit(0);
    glGetFloatv(GL_TEXTURE_MATRIX, held);
    EXPECT_TRUE(vlMatrix44f(held).almostEqual(vlMatrix44f(), 1e-6f));
}

TEST_F(OglStages, WithoutUnitSelectionOnlyStageZeroHasAMatrix)
{
    // Refused before open(), so the context finds no way to select a unit. Stage 1 must then
    // ignore the request, while stage 0 needs no selection and still works.
    refuseEntryPoints({"glActiveTextureARB"});
    open();
    context().setTextureMatrixState(1, true);
    EXPECT_FALSE(context().getTextureMatrixState(1));
    context().setTextureMatrixState(0, true);
    EXPECT_TRUE(context().getTextureMatrixState(0));
}

TEST_F(OglStages, SamplerTableFillsTheFreeUnitsInOrder)
{
    open();
    // The test draws through unit 2, which exists only from three units up.
    ASSERT_GE(context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES), 3);
    Vor::Core::vlSmartPointer<vlTextureSamplerSourceList> list(
        vlTextureSamplerSourceList::_instantiateRef());
    Vor::Core::vlSmartPointer<vlTextureSamplerSource> source(
        vlTextureSamplerSource::_instantiateRef());
    // Unit 0 is given sampler 2. The samplers left over, 0 and 1, go to the next units in rising
    // order, so the table begins 2 0 1.
    source->setTextureUnit(0);
    source->setSamplerNumber(2);
    list->append(source.get());
    context().changeTextureSamplerTable(list.get());
    const std::string table = fieldText(context_.get(), "_textureSamplerTable");
    // Five characters cover the first three entries; the rest of the table is left out of this
    // comparison.
    EXPECT_EQ(table.substr(0, 5), "2 0 1");
    // Stage 0 now draws through unit 2.
    auto image = makeImage(4, 4);
    const int handle = context().createTexture(4, 4, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    context().setTextureSource(handle, image.get());
    context().setTexture(handle, 0);
    context().setTextureStageState(0, true);
    activeUnit(2);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // A refresh must apply the changed table again and not fall back to unit 0.
    context().refreshTextureSamplers();
    activeUnit(2);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Without a list the table returns to one entry per stage, each naming its own number.
    context().changeTextureSamplerTable(nullptr);
    EXPECT_EQ(fieldText(context_.get(), "_textureSamplerTable"), "0 1 2 3 4 5 6 7");
}

// --- the texture pool ---

class OglPool : public OglStages
{
protected:
    // The pool settings go into the registry before a new context is made, because the fixture's
    // first context already exists by then. A capacity of 0 leaves the setting out, so the default
    // applies.
    void openWithPool(int capacity = 0)
    {
        registry()->setValue(4, "enableTexturePooling", true);
        if (capacity > 0)
            registry()->setValue(4, "texturePoolCapacity", capacity);
        context_ = Context::_instantiateRef();
        open();
    }
    // A defined texture of the size, deleted again; true when the pool kept it.
    bool retireOne(int side, int& handle)
    {
        auto image = makeImage(side, side);
        handle = context().createTexture(side, side, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                         VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
        context().setTextureSource(handle, image.get());
        // Binding defines the texture in GL, so a real texture is retired and not just a record.
        // The next call frees the stage before the deletion.
        context().setTexture(handle, 0);
        context().setTexture(-1, 0);
        context().deleteTexture(handle);
        // A record that can still be found after deletion means the pool holds the texture;
        // without pooling the handle would be gone.
        return context().getTextureRecord(handle) != nullptr;
    }
};

TEST_F(OglPool, SidesOutsideTheLimitsAreNotPooled)
{
    openWithPool();
    int handle = -1;
    // The default limits are 32 and 256, as the last pool test reads back, so 16 is too small, 512
    // too large and 64 fits.
    EXPECT_FALSE(retireOne(16, handle));
    EXPECT_FALSE(retireOne(512, handle));
    EXPECT_TRUE(retireOne(64, handle));
    EXPECT_GT(context().computeEstimatedTexturePoolSizeInBytes(), 0u);
    context().clearTexturePool();
    EXPECT_EQ(context().getTextureRecord(handle), nullptr);
    EXPECT_EQ(context().computeEstimatedTexturePoolSizeInBytes(), 0u);
}

// With room for two, retiring 128 must push out 32, the first one in. The three sizes differ so
// that createTexture cannot hand a pooled texture out again in between.
TEST_F(OglPool, AFullPoolAnnihilatesItsOldest)
{
    openWithPool(2);
    int first = -1, second = -1, third = -1;
    ASSERT_TRUE(retireOne(32, first));
    ASSERT_TRUE(retireOne(64, second));
    retireOne(128, third);
    EXPECT_EQ(context().getTextureRecord(first), nullptr);
    EXPECT_NE(context().getTextureRecord(second), nullptr);
    EXPECT_NE(context().getTextureRecord(third), nullptr);
}

TEST_F(OglPool, EqualParametersHandTheOlderOutFirst)
{
    openWithPool();
    auto image = makeImage(32, 32);
    // Creates and defines a texture with the same parameters at each call, which makes the pooled
    // ones interchangeable and leaves age as the only thing to choose by.
    const auto create = [this, &image]
    {
        const int handle = context().createTexture(32, 32, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                                   VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
        context().setTextureSource(handle, image.get());
        context().setTexture(handle, 0);
        return handle;
    };
    const int older = create();
    const int newer = create();
    ASSERT_NE(older, newer);
    // The newer texture is still bound at stage 0; the older one lost its place when the newer was
    // bound.
    context().setTexture(-1, 0);
    // The order of these deletions sets the order in the pool, and the handles must come back
    // first in, first out.
    context().deleteTexture(older);
    context().deleteTexture(newer);
    EXPECT_EQ(create(), older);
    EXPECT_EQ(create(), newer);
}

TEST_F(OglPool, ConfigureTakesDefaultsForMissingLimits)
{
    Vor::Core::vlSmartPointer<vlTexturePool> pool(vlTexturePool::_instantiateRef());
    EXPECT_EQ(pool->getMaxDimensionSize(), 32);
    // Zero and negative limits count as missing, so the three values read back below are the
    // defaults.
    pool->configure(context_.get(), 0, -1, -5);
    EXPECT_EQ(pool->getPoolCapacity(), 128);
    EXPECT_EQ(pool->getMinDimensionSize(), 32);
    EXPECT_EQ(pool->getMaxDimensionSize(), 256);
    EXPECT_EQ(pool->getVisualContext(), context_.get());
    pool->configure(nullptr, 0, 0, 0);
}

// --- texture render destinations ---

class OglTextureDestination : public OglStages
{
protected:
    int createTextureDestination(int colour, int alpha, int depth, int stencil)
    {
        vlRenderDestinationFormat format;
        format.type = VL_GFX_RENDERDESTINATION_TEXTURE;
        format.width = 32;
        format.height = 32;
        format.colorBits = colour;
        format.alphaBits = alpha;
        format.depthBits = depth;
        format.stencilBits = stencil;
        return context().createRenderDestination(&format);
    }
    // Clears the destination red, goes back to the window and reads the destination's
    // texture there.
    std::vector<unsigned char> drawRedAndRead(int destination, int texture)
    {
        // The texture handle goes in as well as out: a valid one must be the texture already
        // attached to the destination.
        context().setRenderDestination(destination, &texture, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
        context().setClearColor(Vor::Math::vlVec4f(1, 0, 0, 1));
        context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
        // The window becomes the target again before the texture is bound, since reading from a
        // texture that is still being drawn into is undefined in GL.
        context().setRenderDestination(window_, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
        context().setTexture(texture, 0);
        int width = 0, height = 0;
        return levelPixels(GL_TEXTURE_2D, 0, width, height);
    }
    // Handle of the window's render destination, to be set after open() and before drawRedAndRead.
    // It hides the window object of the same name in the base fixture, which open() goes on using
    // because it belongs to OglStages.
    int window_ = -1;
};

TEST_F(OglTextureDestination, FramebufferTextureIsDrawnIntoAndRead)
{
    open();
    window_ = context().getCurrentRenderDestination();
    const int destination = createTextureDestination(24, 8, 24, 8);
    ASSERT_GE(destination, 0);
    EXPECT_EQ(context().getColorBitsPerPixel(destination), 24);
    EXPECT_EQ(context().getAlphaBitsPerPixel(destination), 8);
    EXPECT_EQ(context().getDepthBitsPerPixel(destination), 24);
    EXPECT_EQ(context().getStencilBitsPerPixel(destination), 8);
    // A negative handle asks for the destination's texture, and the call writes the handle back.
    // Asking again, with -1 or -2, must give the same texture and not create another.
    int first = -1;
    context().setRenderDestination(destination, &first, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    ASSERT_GE(first, 0);
    EXPECT_EQ(context().getTextureRecord(first)->format, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    int second = -1;
    context().setRenderDestination(destination, &second, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    EXPECT_EQ(second, first);
    int attached = -2;
    context().setRenderDestination(destination, &attached, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    EXPECT_EQ(attached, first);
    // Its buffers keep their size.
    EXPECT_FALSE(context().setRenderDestinationSize(destination, 64, 64));
    context().setRenderDestinationSize(destination, 32, 32);
    const auto pixels = drawRedAndRead(destination, first);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    // Pixels are read as three bytes, so size - 3 is the red of the last one; together with the
    // first it shows that the clear reached both ends.
    EXPECT_EQ(pixels[pixels.size() - 3], 255);
    // The texture belongs to the destination and must go with it.
    context().deleteRenderDestination(destination);
    EXPECT_EQ(context().getTextureRecord(first), nullptr);
}

// Asking for 32 depth bits and 16 stencil bits does not make the creation fail. The destination
// comes back without either buffer and reports 0 for both, so callers have to ask what they got.
TEST_F(OglTextureDestination, TooDeepDepthAndStencilGiveNone)
{
    open();
    const int destination = createTextureDestination(24, 8, 32, 16);
    ASSERT_GE(destination, 0);
    EXPECT_EQ(context().getDepthBitsPerPixel(destination), 0);
    EXPECT_EQ(context().getStencilBitsPerPixel(destination), 0);
}

TEST_F(OglTextureDestination, PbufferWithoutFramebufferObjects)
{
    // Set before open(); the capability check below confirms that it took hold before the pbuffer
    // path is tried.
    registry()->setValue(4, "disable_GL_EXT_framebuffer_object", true);
    open();
    window_ = context().getCurrentRenderDestination();
    ASSERT_EQ(context().getCapability(VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED), 0);
    const int destination = createTextureDestination(24, 8, 16, 0);
    ASSERT_GE(destination, 0);
    int texture = -1;
    context().setRenderDestination(destination, &texture, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    ASSERT_GE(texture, 0);
    // A handle that is not the attached one changes nothing.
    int other = texture + 1000;
    context().setRenderDestination(destination, &other, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    // The attached texture must still be the one drawn into after the wrong handle was passed.
    const auto pixels = drawRedAndRead(destination, texture);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    // A pbuffer is a drawable of its own, so going back to the window must also leave the window's
    // rendering context current.
    EXPECT_EQ(wglGetCurrentContext(), context().getNativeRenderContextHandle());
    context().deleteRenderDestination(destination);
}

} // namespace
