// The view's shadow draws on the recording drawing helper: the ground-shadow colour rule, the
// stencil reference and mask of the lit pass, no snapshot without stencil bits, and which
// light the z-pass-plus set-up leaves for the volumes when it tweaks the direction.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/IGLContext.h"
#include "scenes/ViewRecord.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace render_view_tests
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;
using tarvio::testing::RecordingDrawingHelper;

// One case of the ground-shadow colour rule: dark is a percentage, 0 to 100 in the rows below, and
// expected is the colour worked out by hand from dark and base.
struct ColourRow
{
    int dark;
    CColor base;
    CColor expected;
};

class GroundShadowColourTest : public ::testing::TestWithParam<ColourRow>
{
};

TEST_P(GroundShadowColourTest, BlendsTheBaseTowardsBlackOrFallsBackToGrey)
{
    const ColourRow& row = GetParam();
    const CColor colour = orlend::render::ComputeGroundShadowColor(row.dark, row.base);
    // The tolerance of one step per channel absorbs rounding: dark 20 gives c = 0.36, so a base of
    // 40 blends to 14.4 while the row says 14.
    EXPECT_NEAR(colour.GetRed(), row.expected.GetRed(), 1);
    EXPECT_NEAR(colour.GetGreen(), row.expected.GetGreen(), 1);
    EXPECT_NEAR(colour.GetBlue(), row.expected.GetBlue(), 1);
    EXPECT_NEAR(colour.GetAlpha(), row.expected.GetAlpha(), 1);
}

// c = (dark x 0.8 + 20) / 100 of the base, the rest black; alpha blends towards opaque.
INSTANTIATE_TEST_SUITE_P(
    Rows, GroundShadowColourTest,
    ::testing::Values(ColourRow{20, CColor(250, 250, 250, 255), CColor(90, 90, 90, 255)},
                      ColourRow{100, CColor(100, 150, 200, 255), CColor(100, 150, 200, 255)},
                      ColourRow{0, CColor(200, 100, 50, 0), CColor(40, 20, 10, 204)},
                      // A dark base whose blend is darker still: the grey c.
                      ColourRow{50, CColor(0, 0, 0, 255), CColor(153, 153, 153, 255)},
                      ColourRow{20, CColor(20, 20, 20, 255), CColor(92, 92, 92, 255)},
                      // A base just light enough keeps its (dark) blend.
                      ColourRow{20, CColor(40, 40, 40, 255), CColor(14, 14, 14, 255)}));

// A context that reports a chosen number of stencil bits, so the tests can take the paths with and
// without a stencil buffer whatever the real display offers. HasStencilBuffer is derived from the
// count, so the two answers cannot disagree.
class StencilContext : public orlend::render::IGLContext
{
public:
    explicit StencilContext(int bits) : m_bits(bits) {}
    int GetStencilBits() override { return m_bits; }
    bool HasStencilBuffer() override { return m_bits > 0; }

private:
    int m_bits;
};

// Puts one cube in the model, switches shadows on for all faces and sends the view's drawing to a
// recording helper, so a test can check calls and final state without reading pixels.
class ViewShadowDrawTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                                 false);
        orlend::shadows::ShadowDebug::ResetSettings();
        // The view draws on the helper it was given last, and m_helper is the test's way to its
        // record. A test that installs another helper must reassign m_helper too, or it would
        // check the wrong record.
        m_helper = new RecordingDrawingHelper();
        m_view->SetDrawingHelper(m_helper);
        // The suspender lives to the end of SetUp, so the cube and all the settings after it are
        // made while it is in force.
        const orlend::model::UndoRecordingSuspender suspender;
        orlend::model::CComponent& root = *m_model->GetRootComponent();
        kerneltest::MoveInto(root, kerneltest::BuildCube());
        m_model->GetRenderingOptions()->SetRenderMode(2);
        orlend::appearance::CShadowInfo* info = m_model->GetShadowInfo();
        info->SetDisplayShadows(true);
        info->SetDisplayOnAllFaces(true);
        // A fixed date and hour keep the shadow set-up independent of the clock of the machine.
        orlend::appearance::CLocalTime noon;
        noon.Set(2024, 6, 21, 12, 0, 0);
        info->SetShadowTime(noon);
    }
    void TearDown() override
    {
        // The debug settings are static and outlive the fixture, so they are reset here as well as
        // in SetUp. Otherwise a z-pass-plus mode or snapshot request set by one test could reach
        // tests of other fixtures.
        orlend::shadows::ShadowDebug::ResetSettings();
        ViewFixture::TearDown();
    }

    RecordingDrawingHelper* m_helper = nullptr;
};

TEST_F(ViewShadowDrawTest, TheLitPassComparesWithTheMiddleValueOfEightBits)
{
    m_view->SetGLContext(new StencilContext(8));
    m_view->SetDrawingHelper(m_helper = new RecordingDrawingHelper());
    m_view->DrawFaceShadowsStencil(false);
    // With 8 bits the mask 0x00FF covers the values 0 to 255, and 255 / 2 in whole numbers gives
    // the reference 127.
    EXPECT_TRUE(m_helper->Called("SetStencilFunc(514, 127, 0x00FF)"));
    EXPECT_TRUE(m_helper->Called("SetStencilFunc(519, 0, 0x0000)"));
    // The passes leave the stencil test off and depth writes on.
    EXPECT_FALSE(m_helper->State().stencilTest);
    EXPECT_TRUE(m_helper->State().depthMask);
    EXPECT_EQ(m_helper->State().depthFunc, 513);
    EXPECT_EQ(m_model->GetRenderingOptions()->GetViewStateValue2(), 0);
}

TEST_F(ViewShadowDrawTest, NoSnapshotIsTakenWithoutStencilBits)
{
    m_view->SetGLContext(new StencilContext(0));
    m_view->SetDrawingHelper(m_helper = new RecordingDrawingHelper());
    // A viewport with a real area means that a missing ReadPixels call cannot be put down to there
    // being nothing to read.
    m_helper->SetViewport(0, 0, 8, 8);
    orlend::shadows::ShadowDebug::SetStencilSnapshot(true);
    orlend::shadows::ShadowDebug::SetZpassPlusMode(1);
    m_view->DrawFaceShadowsStencil(false);
    // The request is used up by the draw even though no picture was taken, so it does not linger
    // until a later draw.
    EXPECT_FALSE(orlend::shadows::ShadowDebug::GetStencilSnapshot());
    EXPECT_FALSE(m_helper->Called("ReadPixels"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_home.Home()) / "Stencil1.bmp"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_home.Home()) / "StencilZP+1.bmp"));
}

struct TweakRow
{
    const char* name;
    CVector3d light;
    // Whether the volumes and the caps go along the tweaked direction.
    bool tweakUsed;
};

// The fixture is already a gtest Test through its base, so it adds only WithParamInterface;
// TestWithParam would bring in a second Test base.
class ZpassPlusTweakTest : public ViewShadowDrawTest, public ::testing::WithParamInterface<TweakRow>
{
};

// The eye inside the unit box looks along +y, so a light with no y component runs along the
// near plane and is tweaked towards the eye's back axis (world -y).
TEST_P(ZpassPlusTweakTest, ATweakedLightIsUsedOnlyWhileItStillGoesDown)
{
    const TweakRow& row = GetParam();
    orlend::scenes::CCamera camera(CPoint3d(0.5, 0.5, 0.5), CPoint3d(0.5, 10.0, 0.5),
                                   CVector3d(0.0, 0.0, 1.0));
    m_view->SetCamera(camera, 0.0);
    m_view->ApplyProjection();
    orlend::shadows::ShadowDebug::SetZpassPlusMode(1);
    orlend::shadows::ShadowDebug::SetZpassPlusTweak(true);
    orlend::shadows::ShadowDrawContext context;
    orlend::model::BuildShadowViewRecord(context, m_view.get(), m_model->GetShadowInfo(), true,
                                         false, false);
    // The row's light replaces the one in the record, so this must come after
    // BuildShadowViewRecord. Both direction fields are set, because the checks below compare each
    // with the light the draw used. Normalised, the steep row is about (0.707, 0, -0.707), and the
    // level row keeps a z of about -0.0005.
    CVector3d light = row.light;
    light.Normalize();
    context.lightDirection = orlend::geometry::CUnitVector3d(light);
    context.lightDirectionCopy = light;
    m_view->DrawShadowVolumes(context);

    // The handle belongs to the view's shadow master and is read after the draw, which fills in
    // the light and projection checked here.
    const orlend::shadows::ShadowZpassPlusDrawHandle& handle =
        m_view->GetShadowMaster()->GetZpassPlusHandle();
    EXPECT_TRUE(handle.m_useZpassPlus);
    const CVector3d used(handle.m_zpassPlusLight[0], handle.m_zpassPlusLight[1],
                         handle.m_zpassPlusLight[2]);
    // Both rows start with y = 0, so a clearly negative y can only come from the tweak. The draw
    // must also write the tweaked direction back into the context, so that volumes and caps agree.
    // In the other case light and context must both still hold the row's direction.
    if (row.tweakUsed)
    {
        EXPECT_LT(used.y, -0.005) << row.name;
        EXPECT_LT(used.z, -0.001) << row.name;
        EXPECT_NEAR(context.lightDirection.y, used.y, 1e-12) << row.name;
        EXPECT_NEAR(context.lightDirectionCopy.y, used.y, 1e-12) << row.name;
    }
    else
    {
        EXPECT_NEAR((used - light).Length(), 0.0, 1e-12) << row.name;
        EXPECT_NEAR((CVector3d(context.lightDirection) - light).Length(), 0.0, 1e-12) << row.name;
    }
    // The seeding projection was computed: not the identity.
    EXPECT_NE(handle.m_zpassPlusProjection[8], 0.0) << row.name;
}

// The row's name becomes the end of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ZpassPlusTweakTest,
                         ::testing::Values(TweakRow{"steep", CVector3d(1, 0, -1), true},
                                           TweakRow{"level", CVector3d(1, 0, -0.0005), false}),
                         [](const ::testing::TestParamInfo<TweakRow>& param)
                         { return std::string(param.param.name); });

TEST_F(ViewShadowDrawTest, ModeNeverDrawsPlainVolumesWithTheIdentity)
{
    orlend::shadows::ShadowDebug::SetZpassPlusMode(0);
    orlend::shadows::ShadowZpassPlusDrawHandle& handle =
        m_view->GetShadowMaster()->GetZpassPlusHandle();
    // The handle is filled with leftovers of an earlier z-pass-plus draw, so the test passes only
    // if the draw itself clears the flag and resets the matrix.
    handle.m_useZpassPlus = true;
    handle.m_zpassPlusProjection[0] = 5.0;
    orlend::shadows::ShadowDrawContext context;
    orlend::model::BuildShadowViewRecord(context, m_view.get(), m_model->GetShadowInfo(), true,
                                         false, false);
    m_view->DrawShadowVolumes(context);
    EXPECT_FALSE(handle.m_useZpassPlus);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The comparison is exact, without a tolerance, and covers all 16 elements, including the 5.0
    // planted in element 0.
    EXPECT_TRUE(std::equal(identity, identity + 16, handle.m_zpassPlusProjection));
}

} // namespace

} // namespace render_view_tests
