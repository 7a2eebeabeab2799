/*
 * Checks the fakes for drawing and picking, along with the slot that holds the current drawing
 * helper. The balance tests share one path: mark the present state as balanced, plant a change,
 * then search the balance report for its wording. Their tables hold one row per kind of change, so
 * a new kind needs a row and no new test body. The other tests check that getters answer what was
 * set, that calls are recorded as text in order, and that scripted answers come back as planned.
 */
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "imageutils/ImageRep.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace render_api_tests
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::render::IDrawingHelper;
using orlend::utils::CColor;
using tarvio::testing::FakeModelView;
using tarvio::testing::FakePickHelper;
using tarvio::testing::RecordingDrawingHelper;

// Stand-ins for kernel objects: the fakes only compare and store their addresses.
orlend::model::CEntity* Entity(int n)
{
    // Static storage gives the same address for the same n on each call, so two Entity(1) results
    // compare equal. The index must stay within 0 to 7, and the pointer must not be dereferenced,
    // since no entity lives there.
    static char storage[8];
    return reinterpret_cast<orlend::model::CEntity*>(&storage[n]);
}

// One row of the helper table: plant makes the change, and reported is a piece of the text that
// BalanceReport must then contain.
struct HelperImbalance
{
    const char* name;
    std::function<void(IDrawingHelper&)> plant;
    const char* reported;
};

class HelperBalance : public testing::TestWithParam<HelperImbalance>
{
};

// Each change a drawing could forget to undo shows in the report.
TEST_P(HelperBalance, ReportsThePlantedImbalance)
{
    RecordingDrawingHelper helper;
    // The baseline has to be taken before the plant runs; taken afterwards, it would include the
    // change and the report would have nothing to say.
    helper.MarkBalanced();
    GetParam().plant(helper);
    // A substring search lets a row name one part of a longer report. The BlendFunction row
    // changes both factors, for instance, but looks only for the source, 770.
    EXPECT_NE(helper.BalanceReport().find(GetParam().reported), std::string::npos)
        << helper.BalanceReport();
}

// Matrix stacks start one deep, as in GL, so a push reports depth 2 and a pop reports depth 0. The
// name field becomes the test's suffix, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Plants, HelperBalance,
    testing::Values(
        HelperImbalance{"TextureMatrixPush", [](IDrawingHelper& h) { h.PushMatrix(5890); },
                        "texture matrix stack depth 2, was 1"},
        HelperImbalance{"ModelViewPop", [](IDrawingHelper& h) { h.PopMatrix(5888); },
                        "model-view matrix stack depth 0"},
        HelperImbalance{"Lighting", [](IDrawingHelper& h) { h.SetLightingEnabled(true); },
                        "lighting left on"},
        HelperImbalance{"LineStipple", [](IDrawingHelper& h) { h.SetLineStipple(0x3333); },
                        "line stipple left 0x3333"},
        HelperImbalance{"PolygonStipple",
                        [](IDrawingHelper& h)
                        {
                            // The row depends on the pattern pointer being non-null, which counts
                            // as a stipple being set; a null pointer would mean none.
                            static const unsigned char pattern[128] = {};
                            h.SetPolygonStipple(pattern);
                        },
                        "polygon stipple left set"},
        HelperImbalance{"DepthWrites", [](IDrawingHelper& h) { h.SetDepthMask(false); },
                        "depth writes left off"},
        HelperImbalance{"DepthFunction", [](IDrawingHelper& h) { h.SetDepthFunc(515); },
                        "depth function left 515"},
        HelperImbalance{"Blend", [](IDrawingHelper& h) { h.SetBlendEnabled(true); },
                        "blending left on"},
        HelperImbalance{"BlendFunction", [](IDrawingHelper& h) { h.SetBlendFunc(770, 771); },
                        "blend source left 770"},
        HelperImbalance{"StencilOperation",
                        [](IDrawingHelper& h) { h.SetStencilOpSeparate(1029, 7680, 34056, 7680); },
                        "back stencil operation left 34056"},
        HelperImbalance{"AlphaTest", [](IDrawingHelper& h) { h.SetAlphaFunc(516, 0.0f); },
                        "alpha test function left 516"},
        HelperImbalance{"Cull", [](IDrawingHelper& h) { h.SetCullFace(1029); },
                        "cull face left 1029"},
        HelperImbalance{"OpenPrimitive", [](IDrawingHelper& h) { h.Begin(4); },
                        "a primitive is still open"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(RecordingDrawingHelper, RestoredStateIsBalancedAndGettersAnswerWhatWasSet)
{
    RecordingDrawingHelper helper;
    helper.MarkBalanced();
    helper.PushMatrix(5890);
    helper.Translate(5890, 1, 2, 3);
    // The matrix is column-major as in GL, so a translation of (1, 2, 3) on an identity matrix
    // lands in elements 12, 13 and 14.
    double m[16];
    helper.GetMatrix(5890, m);
    EXPECT_EQ(m[12], 1.0);
    EXPECT_EQ(m[13], 2.0);
    EXPECT_EQ(m[14], 3.0);
    helper.SetLineStipple(0x0F0F);
    EXPECT_EQ(helper.GetLineStipple(), 0x0F0F);
    int function = 0;
    float reference = 0;
    helper.SetAlphaFunc(516, 0.5f);
    helper.GetAlphaFunc(&function, &reference);
    EXPECT_EQ(function, 516);
    EXPECT_EQ(reference, 0.5f);
    // Function 0 switches the alpha test off. The reference stays at 0.5, and the empty report
    // below shows that this still counts as restored.
    helper.SetAlphaFunc(0, 0.5f);
    helper.SetLineStipple(0);
    helper.PopMatrix(5890);
    EXPECT_EQ(helper.BalanceReport(), "");
    // The text up to the bracket matches a call whatever its arguments, so both the 0x0F0F call
    // and the resetting 0 are counted. Called is given the full text with its arguments.
    EXPECT_EQ(helper.CountCalls("SetLineStipple("), 2);
    EXPECT_TRUE(helper.Called("SetLineStipple(0x0F0F)"));
}

TEST(RecordingDrawingHelper, TexturesAreNamedAndTrackedUntilDeleted)
{
    RecordingDrawingHelper helper;
    orlend::imageutils::ImageRep image;
    ASSERT_TRUE(image.Create(4, 2, orlend::imageutils::ImageRep::kPixelRGBA));
    // Byte 3 is the alpha of the first RGBA pixel, and it shows up as "alpha 100" in the recorded
    // call.
    image.GetPixels()[3] = 100;
    helper.failCreate = true;
    // A failed creation answers 0 and is still recorded, but uses up no name: the next success
    // gets name 1, as the DeleteTexture(1) text shows.
    EXPECT_EQ(helper.CreateTexture(image, 0, 1, 0), 0u);
    helper.failCreate = false;
    const uint32_t name = helper.CreateTexture(image, 1, 1, 0);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(helper.LiveTextures().size(), 1u);
    helper.DeleteTexture(name);
    EXPECT_TRUE(helper.LiveTextures().empty());
    // Take hands over the recorded calls and empties the record, which is why Calls is empty right
    // after it.
    EXPECT_EQ(helper.Take(), (std::vector<std::string>{"CreateTexture(4x2 alpha 100, 0, 1, 0)",
                                                       "CreateTexture(4x2 alpha 100, 1, 1, 0)",
                                                       "DeleteTexture(1)"}));
    EXPECT_TRUE(helper.Calls().empty());
}

// The same kind of row as HelperImbalance, but the change is made on the view, whose report covers
// its own stacks and also its helper's state.
struct ViewImbalance
{
    const char* name;
    std::function<void(FakeModelView&)> plant;
    const char* reported;
};

class ViewBalance : public testing::TestWithParam<ViewImbalance>
{
};

TEST_P(ViewBalance, ReportsThePlantedImbalance)
{
    FakeModelView view;
    view.MarkBalanced();
    GetParam().plant(view);
    EXPECT_NE(view.BalanceReport().find(GetParam().reported), std::string::npos)
        << view.BalanceReport();
}

// View stacks start empty, unlike the helper's matrix stacks, so one push reports depth 1. The
// last row changes only drawing state, and its text comes through with the "helper: " prefix.
INSTANTIATE_TEST_SUITE_P(
    Plants, ViewBalance,
    testing::Values(
        ViewImbalance{"EditContext", [](FakeModelView& v) { v.PushEditContext(Entity(1)); },
                      "edit context: depth 1, was 0"},
        ViewImbalance{"Layer",
                      [](FakeModelView& v)
                      { v.PushLayer(reinterpret_cast<orlend::model::CLayer*>(Entity(2))); },
                      "inherited layers: depth 1"},
        ViewImbalance{"DrawObject", [](FakeModelView& v) { v.PushDrawObject(Entity(3)); },
                      "draw objects: depth 1"},
        ViewImbalance{"EditMode", [](FakeModelView& v) { v.PushEditMode(3); },
                      "edit modes: depth 1"},
        ViewImbalance{"Transform",
                      [](FakeModelView& v) { v.PushTransform(CTransformation(), true); },
                      "transforms: depth 1"},
        ViewImbalance{"Detail", [](FakeModelView& v) { v.PushDetailFlags(3); },
                      "detail flags: depth 1"},
        ViewImbalance{"PolygonOffset",
                      [](FakeModelView& v) { v.PushPolygonOffset(true, 1.0, 0.0); },
                      "polygon offsets: depth 1"},
        ViewImbalance{"SectionPlane", [](FakeModelView& v) { v.AddClipPlane(nullptr); },
                      "section planes: depth 1"},
        ViewImbalance{"Filter", [](FakeModelView& v) { v.PushGeometryFilter(nullptr); },
                      "geometry filters: depth 1"},
        ViewImbalance{"PopWithoutPush", [](FakeModelView& v) { v.PopDrawObject(); },
                      "1 view pops without their push"},
        ViewImbalance{"TransformPoppedWithoutGL",
                      [](FakeModelView& v)
                      {
                          // The flag given to the pop must match the one given to the push. Pushed
                          // with true and popped with false, the depth is back where it began, yet
                          // the pair is still reported.
                          v.PushTransform(CTransformation(), true);
                          v.PopTransform(false);
                      },
                      "pops without their push"},
        ViewImbalance{"HelperState", [](FakeModelView& v) { v.SetLightingEnabled(true); },
                      "helper: lighting left on"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(FakeModelView, StacksAnswerTheirTopAndDrawingReachesTheHelper)
{
    FakeModelView view;
    auto* layer = reinterpret_cast<orlend::model::CLayer*>(Entity(2));
    // An empty layer stack answers null, so asking for the top needs no check beforehand.
    EXPECT_EQ(view.TopLayer(), nullptr);
    view.PushLayer(layer);
    EXPECT_EQ(view.TopLayer(), layer);
    view.PopLayer();
    view.PushEditMode(3);
    view.PushEditContext(Entity(1));
    view.PushEditContext(Entity(4));
    ASSERT_EQ(view.GetActivePath().size(), 2u);
    // The active path runs from the outermost context inwards, so the first one pushed stays at
    // the front after Entity(4) is added.
    EXPECT_EQ(view.GetActivePath().front(), Entity(1));
    EXPECT_EQ(view.TopEditMode(), 3);
    EXPECT_TRUE(view.IsInEditContext());
    view.PopEditContext();
    view.PopEditContext();
    view.PopEditMode();
    EXPECT_FALSE(view.IsInEditContext());
    view.answers.suppressed.insert(Entity(5));
    EXPECT_TRUE(view.IsSuppressedByEditContext(Entity(5)));
    EXPECT_FALSE(view.IsSuppressedByEditContext(Entity(1)));

    // The stacks are unwound by now, so whatever the report says from here on comes from the line
    // drawing.
    view.MarkBalanced();
    // Drawing a styled line leaves its stipple, width and colour set. The checks below count on
    // that, and ResetDrawState is what brings the view back to the baseline.
    view.DrawStyledLine(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CColor(255, 0, 0, 255), 2.0, 0x3333);
    EXPECT_EQ(view.CountCalls("DrawLine(0 0 0, 1 0 0)"), 1);
    EXPECT_EQ(view.Helper().GetLineStipple(), 0x3333);
    EXPECT_EQ(view.Helper().GetLineWidth(), 2.0);
    EXPECT_EQ(view.GetColor(), CColor(255, 0, 0, 255));
    EXPECT_NE(view.BalanceReport().find("line stipple"), std::string::npos);
    // The unset colour sets nothing.
    view.SetColor(CColor());
    EXPECT_EQ(view.GetColor(), CColor(255, 0, 0, 255));
    view.ResetDrawState();
    EXPECT_EQ(view.BalanceReport(), "");
}

TEST(FakeModelView, TransformsCarryTheEyeAndScreenMapping)
{
    FakeModelView view;
    view.ResetOriginAndNormal(CPoint3d(0, 0, 10), CVector3d(0, 0, -1));
    view.PushTransform(CTransformation(CVector3d(5, 0, 0)), false);
    // The eye is answered in the pushed local space: moving the model by +5 in x puts the eye at 0
    // - 5 = -5.
    EXPECT_EQ(view.GetOrigin().x, -5.0);
    CPoint3d screen;
    ASSERT_TRUE(view.ModelToScreen(CPoint3d(1, 0, 0), screen));
    // Local x 1 becomes 1 + 5 = 6 under the pushed transform, and dividing by the pixel size turns
    // that into pixels.
    EXPECT_DOUBLE_EQ(screen.x, 6.0 / view.answers.pixelSize);
    view.PopTransform(false);
    EXPECT_FALSE(view.HasTransform());
}

TEST(FakePickHelper, ScriptedAnswersThenStandingAnswer)
{
    FakePickHelper pick;
    // Queued answers are used up first, in order. Once the queue is empty, the standing answer is
    // given.
    pick.answers.segment.queued = {1, 2};
    pick.answers.segment.standing = 0;
    EXPECT_EQ(pick.TestSegment(CPoint3d(), CPoint3d(1, 0, 0)), 1);
    EXPECT_EQ(pick.TestSegment(CPoint3d(), CPoint3d(1, 0, 0)), 2);
    EXPECT_EQ(pick.TestSegment(CPoint3d(), CPoint3d(1, 0, 0)), 0);
    EXPECT_TRUE(pick.TestBox(orlend::geometry::CBoundingBox3d()));
    // Three segment tests and one box test make four entries; tests of both kinds go into the same
    // list.
    EXPECT_EQ(pick.Tests().size(), 4u);
    EXPECT_EQ(pick.Tests().front(), "TestSegment(0 0 0, 1 0 0)");
}

TEST(FakePickHelper, HitsKeepTheirPathFlagsAndKind)
{
    FakePickHelper pick;
    pick.PushInstance(Entity(1));
    // The kind holds for the next hit only: the first hit below is a border hit and the second is
    // ordinary again.
    pick.SetHitKind(orlend::shadows::kHitBorder);
    pick.AddHit(Entity(2), false, true);
    pick.AddHit(Entity(3), true, false);
    pick.PopInstance();
    // A nonzero test answer makes PickSegment add the hit itself. The instance has been popped by
    // then, so the path of that third hit holds Entity(4) alone.
    pick.answers.segment.standing = 1;
    EXPECT_EQ(pick.PickSegment(Entity(4), CPoint3d(), CPoint3d(0, 1, 0)), 1);
    ASSERT_EQ(pick.Hits().size(), 3u);
    EXPECT_EQ(pick.Hits()[0].kind, orlend::shadows::kHitBorder);
    EXPECT_EQ(pick.Hits()[0].path, (std::vector<orlend::model::CEntity*>{Entity(1), Entity(2)}));
    EXPECT_EQ(pick.Hits()[1].kind, orlend::shadows::kHitOrdinary);
    EXPECT_TRUE(pick.Hits()[1].ignoreDepthRange);
    EXPECT_EQ(pick.Hits()[2].path, (std::vector<orlend::model::CEntity*>{Entity(4)}));
}

TEST(FakePickHelper, ReportsAPlantedImbalanceAndCarriesTheRay)
{
    FakePickHelper pick;
    pick.MarkBalanced();
    pick.PushTransform(CTransformation(CVector3d(0, 0, 4)), false);
    // The ray is carried into local space, so a move of +4 in z takes 4 off its point: 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(pick.GetPickRay().GetPoint().z, 6.0);
    pick.PushInstance(Entity(1));
    const std::string report = pick.BalanceReport();
    EXPECT_NE(report.find("instances: depth 1"), std::string::npos) << report;
    EXPECT_NE(report.find("transforms: depth 1"), std::string::npos) << report;
    pick.PopInstance();
    pick.PopTransform(false);
    EXPECT_EQ(pick.BalanceReport(), "");
    // This pop finds an empty stack. The depth cannot show the mistake, so the report has to
    // mention the unmatched pop itself.
    pick.PopInstance();
    EXPECT_NE(pick.BalanceReport().find("instance pops without their push"), std::string::npos);
}

// A helper that goes away while it is the current one leaves no dangling current helper;
// one that is not current leaves the current one alone.
TEST(CurrentDrawingHelper, ClearedWhenTheCurrentHelperIsDestroyed)
{
    // Declared outside both blocks so that it outlives the other two helpers and is still alive at
    // the last check.
    RecordingDrawingHelper kept;
    {
        RecordingDrawingHelper other;
        orlend::render::SetCurrentDrawingHelper(&kept);
    }
    EXPECT_EQ(orlend::render::GetCurrentDrawingHelper(), &kept);
    {
        RecordingDrawingHelper current;
        orlend::render::SetCurrentDrawingHelper(&current);
    }
    // The slot goes to null and not back to kept, although kept is still alive: earlier current
    // helpers are not remembered.
    EXPECT_EQ(orlend::render::GetCurrentDrawingHelper(), nullptr);
}

} // namespace

} // namespace render_api_tests
