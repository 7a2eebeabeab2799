// The drawing helper on a recording render context: each call of the helper reaches the
// context as the engine operation with the translated values, getters translate back, and
// the immediate-mode builds hand the context the primitives, counts and vertex formats of
// each mode. No display is needed: the helper is made on version facts given by the test.

#include "render/DrawingHelperVelmora.h"

#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLAttrs/vlAttrsLibrary.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/RecordingVisualContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace render_tests
{

namespace
{

using Recording = Vor::Gfx::test::RecordingVisualContext;
using Strings = std::vector<std::string>;
using orlend::utils::CColor;
using tarvio::graphics::DrawingHelperVelmora;
using Vor::Core::vlSmartPointer;
using Vor::Gfx::vlPrimLengthArray;
using Vor::Gfx::vlVertexArray;

// The helper on version facts of the test's choosing.
class TestHelper : public DrawingHelperVelmora
{
public:
    // The version text is the test's choice. Vendor, renderer and the two extension names are
    // fixed here, and FactsAsGivenAndMissingOnesEmpty relies on them.
    TestHelper(Vor::Gfx::vlVisualContext* context, const char* version)
        : DrawingHelperVelmora(context, version, "Test vendor", "Test renderer",
                               "GL_ARB_one GL_EXT_two")
    {
    }
};

// What one draw of a build handed the context.
struct DrawnGeometry
{
    // Text of the call as recorded, with its arguments, such as "draw(3, 2, 0)".
    std::string call;
    // Strip lengths as decimal text. They stay empty for a plain draw, which has no strips.
    Strings lengths;
    // The flags are kept as a number, so a test can build a vlVertexFormat from them after the
    // helper has moved on to the next primitive.
    uint32_t format = 0;
    // Filled for strip draws only, because the number of vertices to read is the sum of the strip
    // lengths.
    Strings positions;
    Strings colors;
};

// Gives each test a fresh recording context and a helper on version 2.1. A test either compares
// the texts of the recorded calls, through CallsOf or callTexts, or calls WatchDraws first and
// then reads draws_, which gains one entry per draw.
class HelperOnContext : public GfxTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the attribute library, then the context, because the
        // helper is built on all of them.
        GfxTest::SetUp();
        Vor::libVLAttrs_arkRegister();
        context_ = Recording::create();
        ASSERT_NE(context_.get(), nullptr);
        // Has to be answered before the helper is made: the rows for the light expect handle 3
        // with no request for it among their calls, so the helper already holds it by then.
        context_->setAnswer(89, 3); // the light handle
        helper_ = std::make_unique<TestHelper>(context_.get(), "2.1 Mesa 22.3.6");
        // Drops the calls made while the helper was constructed, so a test that reads callTexts
        // directly sees only its own.
        context_->clearCalls();
    }
    void TearDown() override
    {
        // The helper goes before the context it was given, and both go before the base fixture is
        // torn down.
        helper_.reset();
        context_ = nullptr;
        GfxTest::TearDown();
    }
    // The calls the action made, as texts.
    Strings CallsOf(const std::function<void(DrawingHelperVelmora&)>& action)
    {
        // Clearing first limits the result to the calls of this action, whatever the test did
        // before.
        context_->clearCalls();
        action(*helper_);
        return context_->callTexts();
    }
    // Records every draw of the builds with the arrays it was handed.
    void WatchDraws()
    {
        // The helper hands over the vertex array and the strip lengths in calls of their own,
        // before the draw. These two handlers keep the pointers so that Capture can read them when
        // the draw arrives.
        context_->setHandler(
            57, [this](const std::any& arguments)
            { array_ = std::get<0>(std::any_cast<std::tuple<vlVertexArray*>>(arguments)); });
        context_->setHandler(
            62, [this](const std::any& arguments)
            { lengths_ = std::get<0>(std::any_cast<std::tuple<vlPrimLengthArray*>>(arguments)); });
        // One handler serves both kinds of draw, since Capture tells them apart by the text of the
        // call.
        const auto record = [this](const std::any&) { Capture(); };
        context_->setHandler(83, record);
        context_->setHandler(86, record);
    }
    void Capture()
    {
        DrawnGeometry drawn;
        // The context has already recorded the draw when its handler runs, so the last call is the
        // draw itself.
        drawn.call = context_->calls().back().text();
        // lengths_ may still point to the array of an earlier strip draw, so a plain draw must not
        // read it. The prefix test lets only drawMultiple through.
        if (lengths_ != nullptr && drawn.call.rfind("drawMultiple", 0) == 0)
        {
            for (unsigned i = 0; i < lengths_->getCount(); ++i)
            {
                drawn.lengths.push_back(std::to_string(lengths_->getPrimLength(i)));
            }
        }
        // Total number of vertices over the strips: lengths 5 and 5 make 10. For a plain draw it
        // stays 0, so only the format is captured, and a test that needs its vertices reads array_
        // itself.
        unsigned used = 0;
        for (const std::string& length : drawn.lengths)
        {
            used += static_cast<unsigned>(std::stoul(length));
        }
        if (array_ != nullptr)
        {
            drawn.format = array_->getVertexFormat().getFlags();
            for (unsigned v = 0; v < used; ++v)
            {
                Vor::Math::vlVec3f p;
                array_->getPosition(v, p);
                drawn.positions.push_back(Vor::Gfx::test::formatArgument(p));
                // Colours are read only when the format has them, so an empty list also means a
                // draw without vertex colours.
                if (array_->getVertexFormat().hasVertexColors())
                {
                    Vor::Math::vlVec4f c;
                    array_->getColor(v, c);
                    drawn.colors.push_back(Vor::Gfx::test::formatArgument(c));
                }
            }
        }
        draws_.push_back(drawn);
    }
    // Must give the same text as formatArgument does for a vector, because the two are compared as
    // strings. Point(3) is "(3, 0, 0)", the vertex the build loops make for v = 3.
    static std::string Point(int x) { return "(" + std::to_string(x) + ", 0, 0)"; }

    vlSmartPointer<Recording> context_;
    std::unique_ptr<TestHelper> helper_;
    // The array of the latest hand-over, not owned here. Some tests still read it after End.
    vlVertexArray* array_ = nullptr;
    // The strip lengths of the latest hand-over, not owned. It keeps its old value during a plain
    // draw.
    vlPrimLengthArray* lengths_ = nullptr;
    std::vector<DrawnGeometry> draws_;
};

// --- one helper call, the context calls it makes ---

struct CallRow
{
    // Becomes part of the test's name, so it must be unique in the table and made of characters
    // the test framework accepts there.
    const char* name;
    std::function<void(DrawingHelperVelmora&)> action;
    // The complete list of calls in order. An empty list means that the action must not reach the
    // context at all.
    Strings expected;
};

// The fixture already derives from the framework's test class, so the parameter comes in through
// WithParamInterface and not through TestWithParam.
class HelperCall : public HelperOnContext, public testing::WithParamInterface<CallRow>
{
};

TEST_P(HelperCall, ReachesTheContextTranslated)
{
    // Whole lists are compared, so a call too many, one missing or two swapped all fail the row.
    EXPECT_EQ(CallsOf(GetParam().action), GetParam().expected);
}

// Only the addresses of the two patterns matter: the expected texts are built from the pointers,
// and GetPolygonStipple is compared by pointer.
const unsigned char kPatternA[128] = {0x55};
const unsigned char kPatternB[128] = {0xAA};

// Interface numbers go in and engine numbers come out. In the rows for comparison functions the
// engine value is the interface value minus 512: 519 gives 7, 516 gives 4 and 514 gives 2. Values
// the helper does not know fall back to a default, such as 1 for depth and 0 for a stencil
// operation. Rows that repeat a setter show which calls the helper leaves out because nothing
// changed.
INSTANTIATE_TEST_SUITE_P(
    Table, HelperCall,
    testing::Values(
        CallRow{"DepthAlways", [](auto& h) { h.SetDepthFunc(519); }, {"setDepthTestFunction(7)"}},
        CallRow{
            "DepthUnknownIsLess", [](auto& h) { h.SetDepthFunc(0); }, {"setDepthTestFunction(1)"}},
        CallRow{"AlphaOn",
                [](auto& h) { h.SetAlphaFunc(516, 0.5f); },
                {"setAlphaTestState(true)", "setAlphaFunc(4)", "setAlphaRefValue(0.5)"}},
        CallRow{"AlphaChangedWhileOn",
                [](auto& h)
                {
                    // The test is switched on once. The second call sends only the new function
                    // and reference; 0x207 is 519, hence 7.
                    h.SetAlphaFunc(516, 0.5f);
                    h.SetAlphaFunc(0x207, 0.25f);
                },
                {"setAlphaTestState(true)", "setAlphaFunc(4)", "setAlphaRefValue(0.5)",
                 "setAlphaFunc(7)", "setAlphaRefValue(0.25)"}},
        CallRow{"AlphaOffAfterAFunction",
                [](auto& h)
                {
                    // Function 0 switches the test off and sends neither function nor reference,
                    // so 0.25 never shows up. The second switch-off changes nothing and makes no
                    // call.
                    h.SetAlphaFunc(513, 0.5f);
                    h.SetAlphaFunc(0, 0.25f);
                    h.SetAlphaFunc(0, 0.75f);
                },
                {"setAlphaTestState(true)", "setAlphaFunc(1)", "setAlphaRefValue(0.5)",
                 "setAlphaTestState(false)"}},
        CallRow{"StencilWrap",
                [](auto& h) { h.SetStencilOp(7680, 34055, 34056); },
                {"setStencilOps(0, 4, 6)"}},
        CallRow{"StencilOperations",
                [](auto& h) { h.SetStencilOp(7681, 7682, 7683); },
                {"setStencilOps(2, 3, 5)"}},
        CallRow{"StencilUnknownIsKeep",
                [](auto& h) { h.SetStencilOp(5, 7680, 0x150A); },
                {"setStencilOps(0, 0, 0)"}},
        CallRow{"StencilFunction",
                [](auto& h) { h.SetStencilFunc(514, 1, 255); },
                {"setStencilFunc(2)", "setStencilRefVal(1)", "setStencilReadMask(255)"}},
        CallRow{"CullRepeats",
                [](auto& h)
                {
                    // Five calls give four context calls: the first sends the state and mode 0,
                    // its repeat nothing, 1028 only the new mode, the first 0 the switch-off and
                    // the last 0 nothing.
                    h.SetCullFace(1029);
                    h.SetCullFace(1029);
                    h.SetCullFace(1028);
                    h.SetCullFace(0);
                    h.SetCullFace(0);
                },
                {"setCullFaceState(true)", "setCullFaceMode(0)", "setCullFaceMode(1)",
                 "setCullFaceState(false)"}},
        CallRow{"PolygonStippleChanges",
                [](auto& h)
                {
                    // Stippling starts switched off, so the first null makes no call. Going from
                    // one pattern to another sends the new pattern without switching the state
                    // again.
                    h.SetPolygonStipple(nullptr);
                    h.SetPolygonStipple(kPatternA);
                    h.SetPolygonStipple(kPatternB);
                    h.SetPolygonStipple(nullptr);
                },
                {"setPolygonStippleState(true)",
                 "setPolygonStipplePattern(" + Recording::pointerText(kPatternA) + ")",
                 "setPolygonStipplePattern(" + Recording::pointerText(kPatternB) + ")",
                 "setPolygonStippleState(false)"}},
        CallRow{"LineStippleChanges",
                [](auto& h)
                {
                    // The same scheme as for polygons, with 0 as the off value. 0x3333 is 13107
                    // and 0x0F0F is 3855.
                    h.SetLineStipple(0);
                    h.SetLineStipple(0x3333);
                    h.SetLineStipple(0x0F0F);
                    h.SetLineStipple(0);
                },
                {"setLineStippleState(true)", "setLineStipple(1, 13107)", "setLineStipple(1, 3855)",
                 "setLineStippleState(false)"}},
        CallRow{"FogModeLinearOnly",
                [](auto& h)
                {
                    // 9729 is the one mode that gets through here; 2048 is dropped without a call
                    // and does not fall back to a default.
                    h.SetFogMode(9729);
                    h.SetFogMode(2048);
                },
                {"setFogMode(0)"}},
        CallRow{"FogRange",
                [](auto& h) { h.SetFogRange(2.5, 10); },
                {"setFogNear(2.5)", "setFogFar(10)"}},
        CallRow{"LightDirectionNegated",
                [](auto& h)
                {
                    // Every component changes its sign, the zeros too, which is why the expected
                    // text has "-0". The 3 in front is the light handle answered in SetUp.
                    const float towards[3] = {0, 0, 1};
                    h.SetLightDirection(towards);
                },
                {"setLightDirection(3, (-0, -0, -1))"}},
        CallRow{"LightSwitchOfTheOneLight",
                [](auto& h) { h.SetLightEnabled(true); },
                {"setLightState(3, true)"}},
        CallRow{"ClearBits",
                [](auto& h) { h.Clear(0x4000 | 0x100 | 0x400); },
                {"clearRenderDestination(7)"}},
        CallRow{"ClearColourOnly", [](auto& h) { h.Clear(0x4000); }, {"clearRenderDestination(1)"}},
        CallRow{"Blend",
                [](auto& h)
                {
                    // 770 becomes 4 and 771 becomes 5. The separate form ends in the same
                    // two-factor call: its alpha pair is not passed on, and 0x300 comes out as 0.
                    h.SetBlendFunc(770, 771);
                    h.SetBlendFuncSeparate(1, 0x300, 770, 1);
                },
                {"setBlendingSourceDestination(4, 5)", "setBlendingSourceDestination(1, 0)"}},
        CallRow{"Winding", [](auto& h) { h.SetFrontFace(2304); }, {"setFrontFaceWindingOrder(0)"}},
        CallRow{"ShadeModel",
                [](auto& h)
                {
                    // 7424 gives 0; the unknown 5 gives 1.
                    h.SetShadeModel(7424);
                    h.SetShadeModel(5);
                },
                {"setShadingMode(0)", "setShadingMode(1)"}},
        CallRow{"PolygonMode",
                [](auto& h)
                {
                    h.SetPolygonMode(6913);
                    h.SetPolygonMode(6912);
                },
                {"setRenderMode(1)", "setRenderMode(0)"}},
        CallRow{"TextureFunction",
                [](auto& h)
                {
                    // Replace is 0 and its opposite 1, both on stage 0.
                    h.SetTextureReplaceMode(true);
                    h.SetTextureReplaceMode(false);
                },
                {"setTextureStageFunc(0, 0)", "setTextureStageFunc(0, 1)"}},
        CallRow{"TextureNamesAreHandlesPlusOne",
                [](auto& h)
                {
                    // A name is the handle plus one, which leaves 0 free to mean no texture.
                    // Binding name 3 therefore uses handle 2, and binding 0 passes -1. Deleting 0
                    // must make no call, as there is no handle behind it.
                    h.BindTexture(3);
                    h.BindTexture(0);
                    h.DeleteTexture(3);
                    h.DeleteTexture(0);
                },
                {"setTexture(2, 0)", "setTexture(-1, 0)", "deleteTexture(2)"}},
        CallRow{"Viewport",
                [](auto& h) { h.SetViewport(1, 2, 30, 40); },
                {"setViewport(1, 2, 30, 40, 0, 1)"}},
        CallRow{"PushOfTheTranslatedStack",
                [](auto& h)
                {
                    // An unknown mode such as 0 goes to stack 1, the same one that 5888 uses in
                    // the Translate row.
                    h.PushMatrix(5889);
                    h.PushMatrix(5890);
                    h.PushMatrix(0);
                },
                {"pushMatrix(0)", "pushMatrix(2)", "pushMatrix(1)"}},
        CallRow{"PopNeverBelowTheLastMatrix", [](auto& h) { h.PopMatrix(5888); }, {}},
        CallRow{"Translate",
                [](auto& h) { h.Translate(5888, 1, 2, 3); },
                {"preMultiply(1, [1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1])"}},
        CallRow{"Ortho",
                [](auto& h)
                {
                    // The scales are 2/(4-0) = 0.5, 2/(2-0) = 1 and -2/(1+1) = -1. The offsets
                    // -(4+0)/4 and -(2+0)/2 are both -1 and stand in the last row, as in
                    // Translate. The second call has equal left and right, where the first scale
                    // would divide by zero, so it makes no call.
                    h.Ortho(5889, 0, 4, 0, 2, -1, 1);
                    h.Ortho(5889, 1, 1, 0, 2, -1, 1);
                },
                {"preMultiply(0, [0.5 0 0 0 0 1 0 0 0 0 -1 0 -1 -1 -0 1])"}},
        CallRow{"LoadIdentity",
                [](auto& h) { h.LoadIdentity(5890); },
                {"setMatrix(2, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])"}},
        CallRow{"ColourOutsideAPrimitive",
                [](auto& h) { h.SetColor(CColor(255, 0, 51, 255)); },
                {"setColor((1, 0, 0.2, 1))"}},
        CallRow{"Finish", [](auto& h) { h.Finish(); }, {"flushDraw()"}}),
    [](const testing::TestParamInfo<CallRow>& row) { return std::string(row.param.name); });

// --- getters ---

TEST_F(HelperOnContext, DepthFunctionBackFromTheEngine)
{
    context_->setAnswer(260, Vor::Gfx::VL_GFX_DEPTH_TEST_FUNCTION_ALWAYS);
    EXPECT_EQ(helper_->GetDepthFunc(), 519);
    // 8 lies outside the values the helper translates, and the getter then gives 0.
    context_->setAnswer(260, static_cast<Vor::Gfx::VL_GFX_DEPTH_TEST_FUNCTION>(8));
    EXPECT_EQ(helper_->GetDepthFunc(), 0);
}

TEST_F(HelperOnContext, OtherGettersBackFromTheEngine)
{
    context_->setAnswer(185, Vor::Gfx::VL_GFX_STENCIL_FUNCTION_NOTEQUAL);
    context_->setAnswer(183, 4u);
    context_->setAnswer(189, 0xF0u);
    int func = 0;
    int ref = 0;
    int mask = 0;
    // The three results come from three separate engine getters, each with an answer prepared
    // above.
    helper_->GetStencilFunc(&func, &ref, &mask);
    EXPECT_EQ(func, 517);
    EXPECT_EQ(ref, 4);
    EXPECT_EQ(mask, 0xF0);
    context_->setAnswer(185, Vor::Gfx::VL_GFX_STENCIL_FUNCTION_ALWAYS);
    helper_->GetStencilFunc(&func, &ref, &mask);
    EXPECT_EQ(func, 519);

    context_->setAnswer(176, Vor::Gfx::VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA);
    context_->setAnswer(178, Vor::Gfx::VL_GFX_BLENDING_FUNCTION_DESTINATION_COLOR);
    int src = 0;
    int dst = 0;
    int srcAlpha = -1;
    int dstAlpha = -1;
    // The alpha results start at -1, so the 0 and 1 expected below must have been written by the
    // getter; no answer was prepared for them.
    helper_->GetBlendFuncSeparate(&src, &dst, &srcAlpha, &dstAlpha);
    EXPECT_EQ(src, 770);
    EXPECT_EQ(dst, 0) << "a factor the interface does not know";
    EXPECT_EQ(srcAlpha, 0);
    EXPECT_EQ(dstAlpha, 1);

    context_->setAnswer(251, Vor::Gfx::VL_GFX_SHADING_MODE_FACET);
    EXPECT_EQ(helper_->GetShadeModel(), 7424);
    // ADD reads as true and MODULATE as false, so true does not mean that the engine's function is
    // literally replace.
    context_->setAnswer(170, Vor::Gfx::VL_GFX_TEXTURE_FUNCTION_ADD);
    EXPECT_TRUE(helper_->IsTextureReplaceMode());
    context_->setAnswer(170, Vor::Gfx::VL_GFX_TEXTURE_FUNCTION_MODULATE);
    EXPECT_FALSE(helper_->IsTextureReplaceMode());
    context_->setAnswer(29, Vor::Gfx::VL_GFX_CONTEXT_ERROR_NONE);
    EXPECT_EQ(helper_->GetError(), 0);
}

TEST_F(HelperOnContext, AlphaTestOffAfterAFunctionKeepsTheReference)
{
    // Switching off with function 0 is reported back as function 0, while the reference is still
    // there to be read. func starts at -1 and ref at 0, so both must be written by the getter.
    helper_->SetAlphaFunc(516, 0.5f);
    helper_->SetAlphaFunc(0, 0.5f);
    int func = -1;
    float ref = 0;
    helper_->GetAlphaFunc(&func, &ref);
    EXPECT_EQ(func, 0);
    EXPECT_EQ(ref, 0.5f);
}

TEST_F(HelperOnContext, FogModeAlwaysLinear)
{
    // The engine's answer does not change the result, but the engine is still asked, as the
    // recorded call shows. This matches the setter, which passes on linear fog only.
    context_->setAnswer(272, Vor::Gfx::VL_GFX_FOG_MODE_EXP2);
    EXPECT_EQ(helper_->GetFogMode(), 9729);
    EXPECT_EQ(context_->callTexts(), Strings{"getFogMode()"});
}

TEST_F(HelperOnContext, RememberedStateAnswersWhatWasSet)
{
    // No answers are prepared in this test: each getter has to return the interface value that was
    // set, not an engine number.
    helper_->SetCullFace(1029);
    EXPECT_EQ(helper_->GetCullFace(), 1029);
    helper_->SetPolygonMode(6913);
    EXPECT_EQ(helper_->GetPolygonMode(), 6913);
    EXPECT_EQ(helper_->GetPolygonStipple(), nullptr);
    helper_->SetPolygonStipple(kPatternA);
    // The very pointer that was set comes back, not the address of a copy.
    EXPECT_EQ(helper_->GetPolygonStipple(), kPatternA);
    helper_->SetLineStipple(0x3333);
    helper_->SetLineStipple(0);
    EXPECT_EQ(helper_->GetLineStipple(), 0);
}

TEST_F(HelperOnContext, MatrixDepthsCountedPerMode)
{
    // Every stack starts at depth 1 and is counted by itself, so the push on 5888 leaves 5889 at
    // 1, and two pushes on 5890 give 3.
    helper_->PushMatrix(5888);
    EXPECT_EQ(helper_->GetMatrixStackDepth(5888), 2);
    EXPECT_EQ(helper_->GetMatrixStackDepth(5889), 1);
    helper_->PushMatrix(5890);
    helper_->PushMatrix(5890);
    EXPECT_EQ(helper_->GetMatrixStackDepth(5890), 3);
    helper_->PopMatrix(5888);
    // The depth is already back at 1 here, so this pop has no effect.
    helper_->PopMatrix(5888);
    EXPECT_EQ(helper_->GetMatrixStackDepth(5888), 1);
    // The getter gives 0 for an unknown mode, unlike PushMatrix, which falls back to stack 1.
    EXPECT_EQ(helper_->GetMatrixStackDepth(0), 0) << "no such mode";
}

// --- version facts ---

TEST_F(HelperOnContext, StencilWrapFromTheVersion)
{
    // A second helper on the same context. The calls of its construction are cleared below before
    // anything is compared.
    TestHelper old(context_.get(), "1.3 Mesa 22.3.6");
    EXPECT_FALSE(old.SupportsStencilWrap());
    EXPECT_FALSE(old.SupportsTwoSidedStencil());
    context_->clearCalls();
    // The StencilWrap row gets 4 and 6 for these two operations on version 2.1; on 1.3 they come
    // out as 3 and 5.
    old.SetStencilOp(7680, 34055, 7680);
    old.SetStencilOp(7680, 34056, 7680);
    EXPECT_EQ(context_->callTexts(), (Strings{"setStencilOps(0, 3, 0)", "setStencilOps(0, 5, 0)"}))
        << "plain increment and decrement without wrap";
    // Without separate stencil the face forms act on both faces through the context.
    context_->clearCalls();
    old.SetStencilOpSeparate(1029, 7681, 7680, 7680);
    EXPECT_EQ(context_->callTexts(), Strings{"setStencilOps(2, 0, 0)"});

    // 1.4 is the lowest version here with wrap, so together with 1.3 above it pins both sides of
    // the limit.
    TestHelper wrap(context_.get(), "1.4");
    EXPECT_TRUE(wrap.SupportsStencilWrap());
    EXPECT_TRUE(helper_->SupportsStencilWrap());
}

struct VersionRow
{
    // May be null, which the parser has to accept.
    const char* text;
    int major;
    int minor;
};

// ParseGLVersion is static, so these rows need neither a context nor a helper.
class VersionText : public testing::TestWithParam<VersionRow>
{
};

TEST_P(VersionText, GivesItsNumbers)
{
    // -1 is a result no row expects, so a number that was not written shows up.
    int major = -1;
    int minor = -1;
    DrawingHelperVelmora::ParseGLVersion(GetParam().text, &major, &minor);
    EXPECT_EQ(major, GetParam().major);
    EXPECT_EQ(minor, GetParam().minor);
}

// Text after the two numbers is ignored. Without a dot the result is 1.0 as a whole, so "3" does
// not become 3.0, and empty or null text gives the same. "x.y" has its dot but no digits, and each
// part reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionText,
    testing::Values(VersionRow{"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5},
                    VersionRow{"2.1 Mesa 22.3.6", 2, 1}, VersionRow{"1.3", 1, 3},
                    VersionRow{"3", 1, 0}, VersionRow{"", 1, 0}, VersionRow{nullptr, 1, 0},
                    VersionRow{"x.y", 0, 0}));

TEST_F(HelperOnContext, FactsAsGivenAndMissingOnesEmpty)
{
    int major = 0;
    int minor = 0;
    helper_->GetGLVersion(&major, &minor);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(helper_->GetGLVendor().ToUtf8(), "Test vendor");
    EXPECT_TRUE(helper_->HasExtension("GL_EXT_two"));
    // The name is a prefix of "GL_EXT_two", so a plain substring search would wrongly find it.
    // Only whole names count, and the empty name is not found either.
    EXPECT_FALSE(helper_->HasExtension("GL_EXT"));
    EXPECT_FALSE(helper_->HasExtension(""));

    // A null version text counts as 1.0 and is given back as an empty string.
    TestHelper none(context_.get(), nullptr);
    none.GetGLVersion(&major, &minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(none.GetGLVersionString().ToUtf8(), "");
}

// --- immediate-mode builds ---

struct BuildRow
{
    const char* name;
    int mode;
    // Set before Begin, because quads, quad strips and polygons are built differently when they
    // are outlined.
    int polygonMode;
    int vertices;
    // The draws, each as its call and its strip lengths.
    std::vector<std::pair<std::string, Strings>> draws;
};

class Build : public HelperOnContext, public testing::WithParamInterface<BuildRow>
{
};

TEST_P(Build, DrawsWhatTheModeMakesOfTheVertices)
{
    // Has to come before the first End, or the draws would go by unseen.
    WatchDraws();
    helper_->SetPolygonMode(GetParam().polygonMode);
    helper_->Begin(GetParam().mode);
    for (int v = 0; v < GetParam().vertices; ++v)
    {
        helper_->Vertex3d(v, 0, 0);
    }
    helper_->End();
    // An assertion, not an expectation, so the loop does not index past the shorter of the two
    // lists.
    ASSERT_EQ(draws_.size(), GetParam().draws.size());
    for (size_t i = 0; i < draws_.size(); ++i)
    {
        EXPECT_EQ(draws_[i].call, GetParam().draws[i].first) << i;
        EXPECT_EQ(draws_[i].lengths, GetParam().draws[i].second) << i;
    }
}

constexpr int kFill = 6914;
constexpr int kLine = 6913;
// What Capture leaves in the lengths of a plain draw.
const Strings kNoStrips;

// A plain draw carries its primitive count, and left-over vertices are dropped: 5/2 gives 2 lines
// and 7/3 gives 2 triangles. A line loop repeats its first vertex, so 3 become 4. Filled quads are
// strips of 4; outlined ones close with a fifth vertex, and the ninth vertex of that row is
// dropped. A filled quad strip uses an even number, 6 of 7. An outlined polygon of 5 becomes a
// strip of 6. Too few vertices for one primitive make no draw.
INSTANTIATE_TEST_SUITE_P(
    Modes, Build,
    testing::Values(
        BuildRow{"Points", 0, kFill, 3, {{"draw(0, 3, 0)", kNoStrips}}},
        BuildRow{"OddLines", 1, kFill, 5, {{"draw(1, 2, 0)", kNoStrips}}},
        BuildRow{"OneLineVertex", 1, kFill, 1, {}},
        BuildRow{"LoopOfThree", 2, kFill, 3, {{"drawMultiple(0, 1, 0, 0)", {"4"}}}},
        BuildRow{"LineStrip", 3, kFill, 4, {{"drawMultiple(0, 1, 0, 0)", {"4"}}}},
        BuildRow{"SevenTriangleVertices", 4, kFill, 7, {{"draw(3, 2, 0)", kNoStrips}}},
        BuildRow{"TwoTriangleVertices", 4, kFill, 2, {}},
        BuildRow{"TriangleStrip", 5, kFill, 5, {{"drawMultiple(1, 1, 0, 0)", {"5"}}}},
        BuildRow{"TriangleFan", 6, kFill, 4, {{"drawMultiple(2, 1, 0, 0)", {"4"}}}},
        BuildRow{"EightQuadVertices", 7, kFill, 8, {{"drawMultiple(2, 2, 0, 0)", {"4", "4"}}}},
        BuildRow{
            "EightQuadVerticesOutlined", 7, kLine, 9, {{"drawMultiple(0, 2, 0, 0)", {"5", "5"}}}},
        BuildRow{"ThreeQuadVertices", 7, kFill, 3, {}},
        BuildRow{"QuadStrip", 8, kFill, 7, {{"drawMultiple(1, 1, 0, 0)", {"6"}}}},
        BuildRow{"QuadStripOutlined",
                 8,
                 kLine,
                 6,
                 {{"drawMultiple(0, 1, 0, 0)", {"5"}}, {"drawMultiple(0, 1, 0, 0)", {"4"}}}},
        BuildRow{"QuadStripOutlineTooShort", 8, kLine, 3, {}},
        BuildRow{"Polygon", 9, kFill, 5, {{"drawMultiple(2, 1, 0, 0)", {"5"}}}},
        BuildRow{"PolygonOutlined", 9, kLine, 5, {{"drawMultiple(0, 1, 0, 0)", {"6"}}}}),
    [](const testing::TestParamInfo<BuildRow>& row) { return std::string(row.param.name); });

TEST_F(HelperOnContext, OutlinesVisitTheCornersInOrder)
{
    WatchDraws();
    helper_->SetPolygonMode(kLine);
    helper_->Begin(7);
    for (int v = 0; v < 8; ++v)
    {
        helper_->Vertex3d(v, 0, 0);
    }
    helper_->End();
    // The polygon mode still holds from above, so the quad strip is outlined too.
    helper_->Begin(8);
    for (int v = 0; v < 6; ++v)
    {
        helper_->Vertex3d(v, 0, 0);
    }
    helper_->End();
    // The two quads share one draw with two strips, while the outlined quad strip makes one draw
    // for each of its quads.
    ASSERT_EQ(draws_.size(), 3u);
    EXPECT_EQ(draws_[0].positions, (Strings{Point(0), Point(1), Point(2), Point(3), Point(0),
                                            Point(4), Point(5), Point(6), Point(7), Point(4)}));
    // Quad strip corners come in pairs, so walking round the first quad takes 0, 1, 3, 2 and back
    // to 0.
    EXPECT_EQ(draws_[1].positions, (Strings{Point(0), Point(1), Point(3), Point(2), Point(0)}));
    // The second quad is left open: its edge between 2 and 3 was already drawn with the first one,
    // so 4 vertices are enough.
    EXPECT_EQ(draws_[2].positions, (Strings{Point(3), Point(5), Point(4), Point(2)}));
}

TEST_F(HelperOnContext, FormatCarriesWhatThePrimitiveGave)
{
    WatchDraws();
    // Lines carry no normals, faces do; a two-value coordinate makes an ST set.
    helper_->Begin(1);
    helper_->Vertex2d(0, 0);
    helper_->Vertex2d(1, 0);
    helper_->End();
    helper_->Begin(4);
    // Given before the first vertex, so all three vertices have the coordinate from the start.
    helper_->TexCoord2d(0.5, 0.5);
    for (int v = 0; v < 3; ++v)
    {
        helper_->Vertex2i(v, 1);
    }
    helper_->End();
    helper_->Begin(0);
    // A coordinate is given on purpose, to show that a primitive of points leaves it out of the
    // format.
    helper_->TexCoord1d(0.5);
    helper_->Vertex2d(0, 0);
    helper_->End();
    ASSERT_EQ(draws_.size(), 3u);
    const Vor::Gfx::vlVertexFormat lines(draws_[0].format);
    EXPECT_TRUE(lines.hasPositions());
    EXPECT_FALSE(lines.hasNormals());
    EXPECT_FALSE(lines.hasVertexColors());
    EXPECT_EQ(lines.getTextureCoordCount(), 0);
    const Vor::Gfx::vlVertexFormat faces(draws_[1].format);
    // No normal was given, yet a triangle build still has them in its format.
    EXPECT_TRUE(faces.hasNormals());
    EXPECT_EQ(faces.getTextureCoordCount(), 1);
    EXPECT_EQ(faces.getTextureCoordType(), Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    const Vor::Gfx::vlVertexFormat points(draws_[2].format);
    EXPECT_EQ(points.getTextureCoordCount(), 0) << "points carry no coordinates";
}

TEST_F(HelperOnContext, AColourFirstGivenLateFillsTheEarlierVertices)
{
    WatchDraws();
    helper_->Begin(4);
    helper_->Vertex2d(0, 0);
    // The first colour inside the primitive turns vertex colours on. The vertex before it has none
    // of its own and gets the colour that was current until then.
    helper_->Color(CColor(255, 0, 0, 255));
    helper_->Vertex2d(1, 0);
    helper_->Color(CColor(0, 0, 255, 255));
    helper_->Vertex2d(0, 1);
    helper_->End();
    ASSERT_EQ(draws_.size(), 1u);
    ASSERT_TRUE(Vor::Gfx::vlVertexFormat(draws_[0].format).hasVertexColors());
    // The recording context's current colour before the first Color is zero.
    const vlVertexArray* array = array_;
    // Read from the array itself, since Capture stores no colours for a plain draw. It has to
    // happen before the next Begin below, which starts another build.
    ASSERT_NE(array, nullptr);
    Vor::Math::vlVec4f c;
    array->getColor(0, c);
    EXPECT_EQ(Vor::Gfx::test::formatArgument(c), "(0, 0, 0, 0)");
    array->getColor(1, c);
    EXPECT_EQ(Vor::Gfx::test::formatArgument(c), "(1, 0, 0, 1)");
    array->getColor(2, c);
    EXPECT_EQ(Vor::Gfx::test::formatArgument(c), "(0, 0, 1, 1)");
    // The next primitive starts without vertex colours.
    helper_->Begin(4);
    for (int v = 0; v < 3; ++v)
    {
        helper_->Vertex2i(v, 0);
    }
    helper_->End();
    ASSERT_EQ(draws_.size(), 2u);
    EXPECT_FALSE(Vor::Gfx::vlVertexFormat(draws_[1].format).hasVertexColors());
}

TEST_F(HelperOnContext, ALateTextureCoordinateFillsTheEarlierVertices)
{
    WatchDraws();
    helper_->TexCoord2d(0.25, 0.75); // outside a primitive: only the current coordinate
    helper_->Begin(4);
    helper_->Vertex2d(0, 0);
    // The first coordinate inside the primitive. Vertex 0 came before it and must get 0.25, 0.75,
    // the coordinate set outside.
    helper_->TexCoord2d(1, 1);
    helper_->Vertex2d(1, 0);
    helper_->Vertex2d(0, 1);
    helper_->End();
    ASSERT_EQ(draws_.size(), 1u);
    Vor::Math::vlVec2f st;
    array_->getTextureCoord(0, 0, st);
    EXPECT_EQ(st[0], 0.25f);
    EXPECT_EQ(st[1], 0.75f);
    // Vertex 2 came after the change, so filling in the earlier vertex must not have touched it.
    array_->getTextureCoord(0, 2, st);
    EXPECT_EQ(st[0], 1.0f);
}

TEST_F(HelperOnContext, RecordedListDrawsOnlyWhenCalled)
{
    WatchDraws();
    helper_->BeginList();
    helper_->SetLineWidth(2); // state acts at once
    helper_->Begin(4);
    for (int v = 0; v < 3; ++v)
    {
        helper_->Vertex2i(v, 0);
    }
    helper_->End();
    // Ends the recording and gives a list name other than 0. The triangle has not reached the
    // context yet, while the line width has.
    const auto list = helper_->EndList();
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(context_->callsOf(67), Strings{"setLineWidth(2)"});
    EXPECT_EQ(helper_->EndList(), 0u) << "none open";
    helper_->CallList(list);
    // Called twice to show that a list can be replayed: each call makes one draw of its own.
    helper_->CallList(list);
    ASSERT_EQ(draws_.size(), 2u);
    EXPECT_EQ(draws_[0].call, "draw(3, 1, 0)");
    helper_->DeleteList(list);
    // 0 is what EndList gives when no list is open, so deleting it has to be accepted.
    helper_->DeleteList(0);
}

TEST_F(HelperOnContext, ColourOutsideAPrimitiveIsNoVertexColour)
{
    WatchDraws();
    // Outside a primitive the colour goes to the context as its current colour, so it must not add
    // colours to the vertices of the next build.
    helper_->SetColor(CColor(255, 0, 0, 255));
    helper_->Begin(0);
    helper_->Vertex2d(0, 0);
    helper_->End();
    ASSERT_EQ(draws_.size(), 1u);
    EXPECT_FALSE(Vor::Gfx::vlVertexFormat(draws_[0].format).hasVertexColors());
}

// --- textures ---

TEST_F(HelperOnContext, TextureFromAnImageAtItsStride)
{
    // The context will give handle 4, so the helper has to return name 5.
    context_->setAnswer(131, 4);
    vlSmartPointer<Vor::Gfx::vlImage> source;
    // Keeps the image that the helper makes for the context, so its pixels can be checked once
    // CreateTexture has returned.
    context_->setHandler(
        151, [&source](const std::any& arguments)
        { source = std::get<1>(std::any_cast<std::tuple<int, Vor::Gfx::vlImage*>>(arguments)); });
    orlend::imageutils::ImageRep image;
    // Three pixels of three bytes, rows padded to 12 bytes.
    std::vector<uint8_t> bytes(12 * 2);
    // Every byte holds its own index, so a row read from the wrong offset shows up at once.
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<uint8_t>(i);
    }
    ASSERT_TRUE(image.CreateFrom(3, 2, orlend::imageutils::ImageRep::kPixelRGB, 3, bytes.data()));
    EXPECT_EQ(helper_->CreateTexture(image, 0, 1, 0), 5u);
    // The order matters as well: the texture must exist before its source, filters and addressing
    // are set on handle 4.
    EXPECT_EQ(context_->callTexts(),
              (Strings{"createTexture(3, 2, 5, 0, 0)",
                       "setTextureSource(4, " + Recording::pointerText(source.get()) + ")",
                       "setTextureMinificationFilter(4, 1)", "setTextureMagnificationFilter(4, 1)",
                       "setTextureAddressingMode(4, 0, 0)"}));
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(source->getComponentOrder(), Vor::Gfx::VL_GFX_IMAGE_ORDER_DX);
    // The new image may pad its rows differently, so its own row size is used to find them.
    const int rowBytes = source->getBytesPerRow();
    for (int row = 0; row < 2; ++row)
    {
        for (int byte = 0; byte < 9; ++byte)
        {
            // Row 1 has to start with 12, the padded stride. A helper that took rows as 3 * 3
            // bytes would give 9 there. The 3 padding bytes of each row are not compared.
            EXPECT_EQ(source->getData()[row * rowBytes + byte], 12 * row + byte)
                << row << " " << byte;
        }
    }

    context_->clearCalls();
    // 0 is a valid handle and must not be mistaken for a failure. The three options are the
    // reverse of the first call's, so the filter and addressing values change with them.
    context_->setAnswer(131, 0);
    EXPECT_EQ(helper_->CreateTexture(image, 1, 0, 1), 1u) << "handle 0 is name 1";
    EXPECT_EQ(context_->callsOf(131), Strings{"createTexture(3, 2, 5, 0, 1)"});
    EXPECT_EQ(context_->callsOf(155), Strings{"setTextureMinificationFilter(0, 5)"});
    EXPECT_EQ(context_->callsOf(153), Strings{"setTextureAddressingMode(0, 1, 1)"});
    // -1 is the context's refusal; plus one it becomes name 0, no texture.
    context_->setAnswer(131, -1);
    EXPECT_EQ(helper_->CreateTexture(image, 0, 0, 0), 0u) << "refused by the context";
}

TEST_F(HelperOnContext, TextureRefusedForAShortOrEmptyBuffer)
{
    // An image over foreign memory whose rows are shorter than its pixels: reading its
    // pixels at their width would run past the buffer.
    class ShortImage : public orlend::imageutils::ImageRep
    {
    public:
        int GetWidth() const override { return 4; }
        int GetHeight() const override { return 4; }
        int GetBytesPerPixel() const override { return 4; }
        // Four pixels of 4 bytes need 16 bytes a row, so a stride of 12 contradicts the width.
        int GetRowStride() const override { return 12; }
        PixelType GetPixelType() const override { return kPixelRGBA; }
        uint8_t* GetPixels() override { return bytes; }
        const uint8_t* GetPixels() const override { return bytes; }
        // 4 rows of 16 bytes, enough even if the pixels were read at their full width.
        uint8_t bytes[64] = {};
    };
    ShortImage wrongStride;
    orlend::imageutils::ImageRep empty;
    // With this answer a created texture would be name 3, so each 0 below is the helper's own
    // refusal and not the context's.
    context_->setAnswer(131, 2);
    EXPECT_EQ(helper_->CreateTexture(empty, 0, 0, 0), 0u);
    // Despite its name this is an ordinary image with rows of its own making. It is the
    // counterpart that has to be accepted.
    orlend::imageutils::ImageRep shortRows;
    ASSERT_TRUE(shortRows.Create(4, 4, orlend::imageutils::ImageRep::kPixelRGBA));
    EXPECT_EQ(helper_->CreateTexture(wrongStride, 0, 0, 0), 0u);
    // Checked before the last call, which does create a texture: neither the empty image nor the
    // one with the short stride may get as far as the context.
    EXPECT_TRUE(context_->callsOf(131).empty());
    EXPECT_EQ(helper_->CreateTexture(shortRows, 0, 0, 0), 3u);
}

} // namespace
} // namespace render_tests
