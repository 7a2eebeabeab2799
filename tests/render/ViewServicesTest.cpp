// The model view's drawing services on the recording drawing helper: colours and their
// fading while a component is edited, line widths, lights, fog, the clear colour, item ids,
// frame statistics, the frame grab and the simple primitives.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponentInstance.h"
#include "components/CGroup.h"
#include "foundation/Preferences.h"
#include "geometry/CBoundingBox3d.h"
#include "imageutils/ImageRep.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace render_view_tests
{
namespace
{

using orlend::render::CMorrelView;
using orlend::utils::CColor;
using tarvio::testing::RecordingDrawingHelper;
namespace gl = orlend::render::gl;

// Sets options, an edit mode or a pass on the view, calls one of its drawing services, and
// compares the state and the calls the helper recorded. SetUp gives the view a fresh helper before
// a test body runs. The parameterized fixtures further down derive from this class and read one
// table row per run. The other cases often walk through several states in order, so a mode, pass
// or frame time set by an earlier line still counts on later ones. ClearCalls marks the point from
// which calls are looked for or counted.
class ViewServicesTest : public ViewFixture
{
protected:
    // The base fixture runs first because the view it leaves in m_view receives the helper right
    // after.
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_helper = new RecordingDrawingHelper(); // the view deletes it
        m_view->SetDrawingHelper(m_helper);
    }
    // These are the view's live options, not a copy: a setter called here takes effect on the next
    // view call.
    orlend::appearance::CRenderingOptions& Options() { return *m_view->GetRenderingOptions(); }

    // Not owned here. Tests read results through it while the view holds it, so nothing in this
    // class may delete it.
    RecordingDrawingHelper* m_helper = nullptr;
};

// --- Colour

struct ColorRow
{
    const char* name;
    // Goes to PushEditMode. Modes 0 and 1 leave a colour alone, 2 fades it by the instance factor
    // and 3 by the inactive factor.
    int mode;
    int purpose; // 0 normal, 1 ids
    CColor given;
    CColor expected;
};

// ViewServicesTest already is a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SetColorTest : public ViewServicesTest, public ::testing::WithParamInterface<ColorRow>
{
};

TEST_P(SetColorTest, FadesTowardTheBackgroundByTheModesFactor)
{
    const ColorRow& row = GetParam();
    Options().SetBackgroundColor(CColor(255, 255, 255, 255));
    // A fade is the share of the way from the colour to the background. With 0.5 and a white
    // background, 100 becomes 100 + 155 * 0.5 = 177.5, stored as 177.
    Options().SetInactiveFade(0.5);
    Options().SetInstanceFade(0.25);
    // Set before the mode is pushed, so it is stored unfaded. The all-zero row expects exactly
    // this colour to survive.
    m_view->SetColor(CColor(10, 20, 30, 255));
    m_view->PushEditMode(row.mode);
    if (row.purpose == 1)
    {
        // An id is carried in the colour's exact bytes, so fading must stop here even though mode
        // 3 is on the stack.
        m_view->BeginItemIdPass();
    }
    m_view->SetColor(row.given);
    EXPECT_EQ(m_view->GetColor(), row.expected);
    // The view keeps its own current colour as well as passing it on; both must hold the faded
    // value.
    EXPECT_EQ(m_helper->GetColor(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SetColorTest,
    ::testing::Values(
        ColorRow{"AllZeroKeepsThePrevious", 3, 0, CColor(0, 0, 0, 0), CColor(10, 20, 30, 255)},
        ColorRow{"Mode0Unchanged", 0, 0, CColor(0, 100, 200, 255), CColor(0, 100, 200, 255)},
        ColorRow{"Mode1Unchanged", 1, 0, CColor(0, 100, 200, 255), CColor(0, 100, 200, 255)},
        ColorRow{"Mode3HalfwayToTheBackground", 3, 0, CColor(0, 100, 200, 255),
                 CColor(127, 177, 227, 255)},
        ColorRow{"Mode2ByTheInstanceFade", 2, 0, CColor(0, 100, 200, 255),
                 CColor(63, 138, 213, 255)},
        ColorRow{"IdDrawingUnfaded", 3, 1, CColor(1, 2, 3, 255), CColor(1, 2, 3, 255)}),
    [](const ::testing::TestParamInfo<ColorRow>& row) { return std::string(row.param.name); });

// Covers both conversions: fractions of 1.0 become bytes up to 255, and a byte colour becomes
// float material values. One material colour must reach ambient and diffuse alike.
TEST_F(ViewServicesTest, SetColorRGBAAndMaterialColors)
{
    m_view->SetColorRGBA(1.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(m_view->GetColor(), CColor(255, 0, 0, 255));
    EXPECT_TRUE(m_view->SetMaterialColors(gl::kBack, CColor(255, 0, 0, 255)));
    float ambient[4] = {};
    float diffuse[4] = {};
    m_helper->GetMaterialAmbient(gl::kBack, ambient);
    m_helper->GetMaterialDiffuse(gl::kBack, diffuse);
    EXPECT_FLOAT_EQ(ambient[0], 1.0f);
    EXPECT_FLOAT_EQ(ambient[1], 0.0f);
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
}

// --- Edit context

struct SuppressionRow
{
    const char* name;
    int mode;
    int entity; // 0 none (an edge or face), 1 an instance, 2 a group
    // Passed to SetInactiveHidden, which decides the answer in mode 3 only.
    bool restHidden;
    // Passed to SetInstanceHidden, which decides the answer in mode 2 only.
    bool similarHidden;
    bool suppressed;
};

class SuppressionTest : public ViewServicesTest,
                        public ::testing::WithParamInterface<SuppressionRow>
{
};

// The entity matters only by its type, so default-built ones are enough, and a null pointer stands
// for plain geometry.
TEST_P(SuppressionTest, FollowsTheModeTheTypeAndTheSwitches)
{
    const SuppressionRow& row = GetParam();
    Options().SetInactiveHidden(row.restHidden);
    Options().SetInstanceHidden(row.similarHidden);
    orlend::model::CComponentInstance instance;
    orlend::model::CGroup group;
    const orlend::model::CEntity* entity = row.entity == 1   ? &instance
                                           : row.entity == 2 ? &group
                                                             : nullptr;
    m_view->PushEditMode(row.mode);
    EXPECT_EQ(m_view->IsSuppressedByEditContext(entity), row.suppressed);
    // Being in an edit context depends on the mode alone; the hide switches and the entity play no
    // part.
    EXPECT_EQ(m_view->IsInEditContext(), row.mode == 2 || row.mode == 3);
}

// In the rows that expect false for plain geometry in modes 2 and 3, the other mode's switch is
// on, so mixing up the two switches would fail. Instances and groups stay visible even with both
// switches on.
INSTANTIATE_TEST_SUITE_P(
    Rows, SuppressionTest,
    ::testing::Values(SuppressionRow{"Mode0Never", 0, 0, true, true, false},
                      SuppressionRow{"Mode1Never", 1, 0, true, true, false},
                      SuppressionRow{"Mode3RestHidden", 3, 0, true, false, true},
                      SuppressionRow{"Mode3RestShown", 3, 0, false, true, false},
                      SuppressionRow{"Mode2SimilarHidden", 2, 0, false, true, true},
                      SuppressionRow{"Mode2SimilarShown", 2, 0, true, false, false},
                      SuppressionRow{"InstancesNever", 3, 1, true, true, false},
                      SuppressionRow{"GroupsNever", 2, 2, true, true, false}),
    [](const ::testing::TestParamInfo<SuppressionRow>& row)
    { return std::string(row.param.name); });

TEST_F(ViewServicesTest, EditContextsPushOnlyWithFadingOn)
{
    // A model open at its root draws everything as the active component.
    m_view->BeginEditContext(m_model);
    EXPECT_EQ(m_view->TopEditMode(), 0);
    // Pushes the mode directly, giving the contexts below something other than 0 to inherit.
    m_view->PushEditMode(3);
    Options().SetDisplayEditContext(false);
    orlend::model::CComponentInstance instance;
    // With the display of the edit context off, this push leaves no entry, so it needs no matching
    // pop later.
    m_view->PushEditContext(&instance);
    EXPECT_EQ(m_view->GetActivePathDepth(), 0);
    Options().SetDisplayEditContext(true);
    // An instance of another definition keeps the current mode; with the rest of the model
    // hidden it is drawn as active.
    m_view->PushEditContext(&instance);
    EXPECT_EQ(m_view->GetActivePathDepth(), 1);
    EXPECT_EQ(m_view->TopEditMode(), 3);
    // Read at the time of the push: the entry made before keeps mode 3, and only the next one gets
    // mode 0.
    Options().SetInactiveHidden(true);
    m_view->PushEditContext(&instance);
    EXPECT_EQ(m_view->TopEditMode(), 0);
    // Two pops match the two pushes that took effect. The path depth returns to 0 and the mode
    // pushed by hand shows again.
    m_view->PopEditContext();
    m_view->PopEditContext();
    EXPECT_EQ(m_view->GetActivePathDepth(), 0);
    EXPECT_EQ(m_view->TopEditMode(), 3);
    // Two calls, one for the mode pushed by hand and one for BeginEditContext at the start.
    m_view->EndEditContext();
    m_view->EndEditContext();
    EXPECT_EQ(m_view->TopEditMode(), 0);
}

// --- Lines, lights, fog, clear colour

TEST_F(ViewServicesTest, LineWidthsAreScaledAtLeastOneAndOneForIds)
{
    // The scale has not been set yet, so this shows the lower limit: 0.5 is raised to 1.
    m_view->SetLineWidth(0.5);
    EXPECT_DOUBLE_EQ(m_helper->GetLineWidth(), 1.0);
    m_view->SetLineWidthScale(2.0);
    // The scale applies to widths set after it: 3 * 2 = 6.
    m_view->SetLineWidth(3.0);
    EXPECT_DOUBLE_EQ(m_helper->GetLineWidth(), 6.0);
    m_view->BeginItemIdPass();
    // In an id pass the width is 1 whatever is asked; otherwise this would be 5 * 2 = 10.
    m_view->SetLineWidth(5.0);
    EXPECT_DOUBLE_EQ(m_helper->GetLineWidth(), 1.0);
}

// Each value is first moved away from its default, so a reset that did nothing would fail the
// checks.
TEST_F(ViewServicesTest, ResetDrawStateGoesBackToTheDefaults)
{
    m_view->SetColor(CColor(9, 9, 9, 255));
    m_helper->SetLineStipple(0x3333);
    m_helper->SetLightingEnabled(true);
    m_view->ResetDrawState();
    EXPECT_EQ(m_view->GetColor(), CColor(0, 0, 0, 255));
    EXPECT_EQ(m_helper->GetLineStipple(), 0);
    EXPECT_FALSE(m_helper->IsLightingEnabled());
}

struct LightRow
{
    const char* name;
    // In these rows 2 is lit and 1 is unlit: no diffuse light and full ambient light.
    int renderMode;
    bool sunShading;
    bool forShadows;
    float model;
    float ambient;
    float diffuse;
    // True when the light must point along (0, 0, 1), false when it must follow the sun's
    // direction.
    bool headlight;
};

class LightsTest : public ViewServicesTest, public ::testing::WithParamInterface<LightRow>
{
};

// SetLight and SetDark take percentages: with the sun in use, 60 becomes a diffuse 0.6 and 30 an
// ambient 0.3. Without it both are ignored and the fixed 0.8 and 0.2 apply.
TEST_P(LightsTest, IntensitiesAndDirectionFollowModeAndSun)
{
    const LightRow& row = GetParam();
    Options().SetRenderMode(row.renderMode);
    orlend::appearance::CShadowInfo* info = m_view->GetShadowInfo();
    ASSERT_NE(info, nullptr);
    info->SetUseSunForAllShading(row.sunShading);
    info->SetLight(60);
    info->SetDark(30);
    m_view->SetupLights(row.forShadows);
    float ambient[4] = {};
    float diffuse[4] = {};
    float model[4] = {};
    float direction[3] = {};
    m_helper->GetLightAmbient(ambient);
    m_helper->GetLightDiffuse(diffuse);
    m_helper->GetAmbientLight(model);
    m_helper->GetLightDirection(direction);
    EXPECT_FLOAT_EQ(model[0], row.model);
    EXPECT_FLOAT_EQ(ambient[1], row.ambient);
    EXPECT_FLOAT_EQ(diffuse[2], row.diffuse);
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
    if (row.headlight)
    {
        EXPECT_FLOAT_EQ(direction[0], 0.0f);
        EXPECT_FLOAT_EQ(direction[1], 0.0f);
        EXPECT_FLOAT_EQ(direction[2], 1.0f);
    }
    else
    {
        EXPECT_FLOAT_EQ(direction[2], static_cast<float>(info->GetSunDirection().z));
        EXPECT_FLOAT_EQ(direction[0], static_cast<float>(info->GetSunDirection().x));
    }
}

// Drawing for shadows gives the sun's values even with sun shading off. An unlit mode keeps its
// intensities under the sun and only the direction changes.
INSTANTIATE_TEST_SUITE_P(
    Rows, LightsTest,
    ::testing::Values(LightRow{"Headlight", 2, false, false, 0.2f, 0.2f, 0.8f, true},
                      LightRow{"UnlitHeadlight", 1, false, false, 0.0f, 1.0f, 0.0f, true},
                      LightRow{"SunShading", 2, true, false, 0.2f, 0.3f, 0.6f, false},
                      LightRow{"ForShadows", 2, false, true, 0.2f, 0.3f, 0.6f, false},
                      LightRow{"UnlitSunKeepsUnlit", 1, true, false, 0.0f, 1.0f, 0.0f, false}),
    [](const ::testing::TestParamInfo<LightRow>& row) { return std::string(row.param.name); });

TEST_F(ViewServicesTest, FogNeedsARangeThatStartsAtZeroOrMoreBeforeItsEnd)
{
    Options().SetFogColor(CColor(10, 20, 30, 255));
    Options().SetQualityMode(2);
    // The start lies behind the end, so the range is unusable and fog must stay off although it is
    // asked for.
    Options().SetFogStartDist(10.0);
    Options().SetFogEndDist(5.0);
    // Switched on by hand first, so the check shows that ApplyFog turns fog off instead of merely
    // not turning it on.
    m_helper->SetFogEnabled(true);
    m_view->ApplyFog(true);
    EXPECT_FALSE(m_helper->IsFogEnabled());
    Options().SetFogStartDist(2.0);
    Options().SetFogEndDist(50.0);
    m_view->ApplyFog(true);
    EXPECT_TRUE(m_helper->IsFogEnabled());
    EXPECT_EQ(m_helper->GetFogMode(), gl::kLinearFog);
    EXPECT_EQ(m_helper->GetFogColor(), CColor(10, 20, 30, 255));
    EXPECT_EQ(m_helper->GetFogHint(), 2); // nicest
    double start = 0.0;
    double end = 0.0;
    m_helper->GetFogRange(&start, &end);
    EXPECT_DOUBLE_EQ(start, 2.0);
    EXPECT_DOUBLE_EQ(end, 50.0);
    // The quality mode picks the hint: 2 gave the nicest, 1 gives the fastest.
    Options().SetQualityMode(1);
    m_view->ApplyFog(true);
    EXPECT_EQ(m_helper->GetFogHint(), 1); // fastest
    m_view->ApplyFog(false);
    EXPECT_FALSE(m_helper->IsFogEnabled());
}

struct ClearRow
{
    const char* name;
    bool fog;
    // Matters only while fog is shown: the background colour then replaces the fog's own.
    bool fogFromBackground;
    bool ids;
    CColor expected;
};

class ClearColorTest : public ViewServicesTest, public ::testing::WithParamInterface<ClearRow>
{
};

// Background and fog get different pure colours, so the cleared colour tells which one was used.
// The helper holds fractions, hence the division by 255.
TEST_P(ClearColorTest, IsFogBackgroundOrTheDefault)
{
    const ClearRow& row = GetParam();
    Options().SetBackgroundColor(CColor(255, 0, 0, 255));
    Options().SetFogColor(CColor(0, 255, 0, 255));
    Options().SetDisplayFog(row.fog);
    Options().SetFogUseBkColor(row.fogFromBackground);
    if (row.ids)
    {
        // Fog stays on in this row, yet the id pass must win and clear to black, away from both
        // scene colours.
        m_view->BeginItemIdPass();
    }
    m_view->SetClearColor(&Options());
    double color[4] = {};
    m_helper->GetClearColor(&color[0], &color[1], &color[2], &color[3]);
    EXPECT_DOUBLE_EQ(color[0], row.expected.GetRed() / 255.0);
    EXPECT_DOUBLE_EQ(color[1], row.expected.GetGreen() / 255.0);
    EXPECT_DOUBLE_EQ(color[2], row.expected.GetBlue() / 255.0);
    EXPECT_DOUBLE_EQ(color[3], 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClearColorTest,
    ::testing::Values(ClearRow{"Background", false, false, false, CColor(255, 0, 0, 255)},
                      ClearRow{"Fog", true, false, false, CColor(0, 255, 0, 255)},
                      ClearRow{"FogFromBackground", true, true, false, CColor(255, 0, 0, 255)},
                      ClearRow{"IdsTakeTheDefault", true, false, true, CColor(0, 0, 0, 255)}),
    [](const ::testing::TestParamInfo<ClearRow>& row) { return std::string(row.param.name); });

// --- Item ids, statistics

TEST_F(ViewServicesTest, ItemIdsCountFrom128AndEncodeAsColours)
{
    EXPECT_EQ(m_view->NextItemIdValue(), CMorrelView::kDefaultItemId); // no pass running
    m_view->BeginItemIdPass();
    EXPECT_EQ(m_view->NextItemIdValue(), 128);
    // The counter holds the next number to give out, so taking 128 leaves 129.
    EXPECT_EQ(m_view->GetItemIdCounter(), 129);
    m_view->SetItemBufferKind(1);
    // With this buffer kind the default id comes back even though a pass is running.
    EXPECT_EQ(m_view->NextItemIdValue(), CMorrelView::kDefaultItemId);
    // The lowest byte goes to red: 0x030201 gives red 1, green 2, blue 3, with full alpha.
    EXPECT_EQ(m_view->ItemIdColor(0x030201), CColor(1, 2, 3, 255));
    m_view->SetItemBufferKind(0);
    // With buffer kind 0 the same number gives plain black.
    EXPECT_EQ(m_view->ItemIdColor(0x030201), CColor(0, 0, 0, 255));
    m_view->EndItemIdPass();
    EXPECT_EQ(m_view->GetItemIdCounter(), 0);
    EXPECT_EQ(m_view->GetDrawPurpose(), orlend::render::kDrawNormal);
    // A suspended item buffer keeps its purpose after the pass.
    m_view->BeginItemIdPass();
    m_view->SetItemBufferSuspended(true);
    m_view->EndItemIdPass();
    EXPECT_EQ(m_view->GetDrawPurpose(), orlend::render::kDrawEntityIds);
}

// Fast feedback needs the preference on, at least two frames, and an average and a last frame that
// are both too slow. The steps build on each other, because each frame time joins the same
// statistics.
TEST_F(ViewServicesTest, FrameAverageAndFastFeedback)
{
    EXPECT_DOUBLE_EQ(m_view->GetAverageDrawTime(), 0.0);
    orlend::prefs::Preferences::SetUseFastFeedback(1);
    orlend::prefs::Preferences::SetMaxDrawTime(0.1);
    m_view->AddFrameTime(0.5);
    EXPECT_FALSE(m_view->NeedsFastFeedback()); // one frame is not enough
    m_view->AddFrameTime(0.3);
    // (0.5 + 0.3) / 2 = 0.4, four times the allowed 0.1.
    EXPECT_DOUBLE_EQ(m_view->GetAverageDrawTime(), 0.4);
    EXPECT_TRUE(m_view->NeedsFastFeedback());
    m_view->AddFrameTime(0.05);
    EXPECT_FALSE(m_view->NeedsFastFeedback()); // the last frame was quick
    orlend::prefs::Preferences::SetUseFastFeedback(0);
    // A slow last frame again, so only the preference can be what keeps the answer false.
    m_view->AddFrameTime(0.5);
    EXPECT_FALSE(m_view->NeedsFastFeedback());
    m_view->ResetDrawStatistics();
    EXPECT_DOUBLE_EQ(m_view->GetAverageDrawTime(), 0.0);
}

// --- Frame grab

TEST_F(ViewServicesTest, GrabReadsBGRAIntoFourChannelImagesOnly)
{
    orlend::imageutils::ImageRep rgb;
    ASSERT_TRUE(rgb.Create(4, 3, orlend::imageutils::ImageRep::kPixelRGB));
    // Drops earlier calls, so the check below speaks only of this grab: a refused image must not
    // cause a read.
    m_helper->ClearCalls();
    EXPECT_FALSE(m_view->GrabImage(rgb));
    EXPECT_FALSE(m_helper->Called("ReadPixels"));
    orlend::imageutils::ImageRep empty;
    EXPECT_FALSE(m_view->GrabImage(empty));

    orlend::imageutils::ImageRep rgba;
    ASSERT_TRUE(rgba.Create(4, 3, orlend::imageutils::ImageRep::kPixelRGBA));
    // Values a grab would not choose by itself. Finding 4 and 7 afterwards shows that the caller's
    // pack state was put back.
    m_helper->SetPackAlignment(4);
    m_helper->SetPackRowLength(7);
    EXPECT_TRUE(m_view->GrabImage(rgba));
    EXPECT_TRUE(m_helper->Called("ReadPixels"));
    EXPECT_EQ(m_helper->GetPackAlignment(), 4);
    EXPECT_EQ(m_helper->GetPackRowLength(), 7);

    // Padded rows are read at their stride; padding that splits a pixel cannot be.
    orlend::imageutils::ImageRep padded;
    ASSERT_TRUE(padded.CreateFrom(4, 3, orlend::imageutils::ImageRep::kPixelRGBA, 4, nullptr));
    m_helper->ClearCalls();
    EXPECT_TRUE(m_view->GrabImage(padded));
    // Four pixels of 4 bytes plus 4 bytes of padding make 20 bytes, which is a row length of 5
    // pixels.
    EXPECT_TRUE(m_helper->Called("SetPackRowLength(5)"));
    orlend::imageutils::ImageRep odd;
    // 16 + 2 = 18 bytes is no whole number of 4-byte pixels, so no row length can describe it.
    ASSERT_TRUE(odd.CreateFrom(4, 3, orlend::imageutils::ImageRep::kPixelRGBA, 2, nullptr));
    m_helper->ClearCalls();
    EXPECT_FALSE(m_view->GrabImage(odd));
    EXPECT_FALSE(m_helper->Called("ReadPixels"));
}

// --- Primitives

TEST_F(ViewServicesTest, StyledLineAndPointDrawThroughTheHelper)
{
    // Turned on so that the line has to turn it off; a lit line would not keep its plain colour.
    m_helper->SetLightingEnabled(true);
    m_helper->ClearCalls();
    m_view->DrawStyledLine({0, 0, 0}, {1, 2, 3}, CColor(255, 0, 0, 255), 2.0, 0x00FF);
    EXPECT_FALSE(m_helper->IsLightingEnabled());
    EXPECT_EQ(m_helper->GetLineStipple(), 0x00FF);
    EXPECT_DOUBLE_EQ(m_helper->GetLineWidth(), 2.0);
    EXPECT_EQ(m_helper->GetColor(), CColor(255, 0, 0, 255));
    EXPECT_EQ(m_helper->CountCalls("Vertex"), 2);
    m_view->DrawPoint({5, 5, 5}, 4.0);
    EXPECT_DOUBLE_EQ(m_helper->GetPointSize(), 4.0);
    // The calls were not cleared in between: two vertices from the line and one from the point.
    EXPECT_EQ(m_helper->CountCalls("Vertex"), 3);
}

// The eye's position decides per face which of the two colours its outline gets. Counting calls is
// enough because a box has 6 faces with 4 sides each.
TEST_F(ViewServicesTest, BoxFacesTowardTheEyeTakeTheFirstColour)
{
    orlend::geometry::CBoundingBox3d box;
    box.Add(orlend::geometry::CPoint3d(0, 0, 0));
    box.Add(orlend::geometry::CPoint3d(1, 1, 1));
    m_helper->ClearCalls();
    // From far along +x only the +x face is turned toward the eye.
    m_view->DrawBoxFaces(box, {10, 0.5, 0.5}, CColor(255, 0, 0, 255), CColor(0, 0, 255, 255), 1.0,
                         0);
    EXPECT_EQ(m_helper->CountCalls("SetColor(255 0 0"), 4);
    // 6 faces * 4 sides = 24, so faces turned away are drawn too, in the second colour.
    EXPECT_EQ(m_helper->CountCalls("Begin"), 24);
    m_helper->ClearCalls();
    // From a corner direction three faces are.
    m_view->DrawBoxFaces(box, {10, 10, 10}, CColor(255, 0, 0, 255), CColor(0, 0, 255, 255), 1.0, 0);
    // Three faces * 4 sides = 12.
    EXPECT_EQ(m_helper->CountCalls("SetColor(255 0 0"), 12);
}

// The place the text was translated to, from the recorded model-view translation.
bool LastTextPlace(const RecordingDrawingHelper& helper, double& x, double& y)
{
    bool found = false;
    for (const std::string& call : helper.Calls())
    {
        double z = 0.0;
        // The scan stands before "|| found" so that it runs for every call; the other way round it
        // would stop at the first match, and x and y would not hold the last place.
        found =
            std::sscanf(call.c_str(), "Translate(5888, %lf, %lf, %lf)", &x, &y, &z) == 3 || found;
    }
    return found;
}

// Alignment 0 is left, 1 centred, 2 right. The font's size is not known here, so the checks
// compare the three places with each other instead of with fixed numbers.
TEST_F(ViewServicesTest, ScreenTextAlignmentsPlaceItFromTheTopLeft)
{
    m_view->GetViewDefinition()->SetViewportSize(300, 200);
    double x[3] = {};
    double y[3] = {};
    for (int alignment = 0; alignment < 3; ++alignment)
    {
        m_helper->ClearCalls();
        m_view->DrawScreenText(u"Label", 150, 40, alignment);
        if (!LastTextPlace(*m_helper, x[alignment], y[alignment]))
        {
            GTEST_SKIP() << "no text renderer in this process";
        }
        EXPECT_TRUE(m_helper->GetDepthMask()); // depth writes back on
        // A depth of 1 on both stacks shows that the matrices pushed for the text were popped
        // again.
        EXPECT_EQ(m_helper->GetMatrixStackDepth(gl::kModelView), 1);
        EXPECT_EQ(m_helper->GetMatrixStackDepth(gl::kProjection), 1);
    }
    // Left-aligned text starts at x; its top is y pixels below the viewport's top.
    EXPECT_DOUBLE_EQ(x[0], 150.0);
    // Window y runs upward and the argument downward, so the text's lower edge is at 200 - 40 -
    // height; solving for the height must give something positive.
    const double height = 200.0 - 40.0 - y[0];
    EXPECT_GT(height, 0.0);
    // Right-aligned text ends at x, centred text halfway.
    EXPECT_LT(x[2], 150.0);
    EXPECT_DOUBLE_EQ(x[1], (x[0] + x[2]) / 2.0);
    EXPECT_DOUBLE_EQ(y[1], y[0]);
    EXPECT_DOUBLE_EQ(y[2], y[0]);
}

// Both cameras run in one test: first one that must draw no text, then one that must.
TEST_F(ViewServicesTest, TheViewNameIsDrawnAtTheTopLeftInTheForegroundColour)
{
    m_view->GetViewDefinition()->SetViewportSize(300, 200);
    Options().SetForegroundColor(CColor(0, 0, 200, 255));
    // An oblique camera has no name: nothing is drawn.
    m_view->SetCamera(orlend::scenes::CCamera(orlend::geometry::CPoint3d(5, -7, 3),
                                              orlend::geometry::CPoint3d(0, 0, 0),
                                              orlend::geometry::CVector3d(0, 0, 1)),
                      0.0);
    m_helper->ClearCalls();
    m_view->DrawCameraNameOverlay();
    EXPECT_FALSE(m_helper->Called("Translate"));
    // Looking straight down is the top view.
    m_view->SetCamera(orlend::scenes::CCamera(orlend::geometry::CPoint3d(0, 0, 50),
                                              orlend::geometry::CPoint3d(0, 0, 0),
                                              orlend::geometry::CVector3d(0, 1, 0)),
                      0.0);
    m_view->DrawCameraNameOverlay();
    double x = 0.0;
    double y = 0.0;
    // Only text drawing would leave a translation, so finding none means the text could not be
    // drawn and the position cannot be checked.
    if (!LastTextPlace(*m_helper, x, y))
    {
        GTEST_SKIP() << "no text renderer in this process";
    }
    EXPECT_EQ(m_view->GetColor(), CColor(0, 0, 200, 255));
    // x is a quarter of the text height; the text's top touches the viewport's top.
    const double height = 200.0 - y;
    EXPECT_GT(height, 0.0);
    // Integer division on purpose: a height of 18 gives x = 4, not 4.5.
    EXPECT_DOUBLE_EQ(x, static_cast<int>(height) / 4);
}

} // namespace
} // namespace render_view_tests
