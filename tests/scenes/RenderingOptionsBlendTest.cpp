// The blend of rendering options a scene transition runs: colours and numbers part way, the
// sky, ground, fog and pictures only when both ends show them, and the copies being its own.

#include "scenes/RenderingOptionsBlend.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"
#include "model/UndoRecording.h"

#include <gtest/gtest.h>

#include <memory>

namespace scenestest
{
namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::scenes::RenderingOptionsBlend;
using orlend::utils::CColor;

// Two ends that show each optional part and differ in most values, plus a target at its defaults
// for Apply to write to. A test switches off or changes what it needs before it builds the blend,
// because the blend copies the ends when it is constructed.
struct BlendFixture : ::testing::Test
{
    BlendFixture()
    {
        start.SetBackgroundColor(CColor(0, 0, 0, 255));
        end.SetBackgroundColor(CColor(200, 100, 50, 255));
        start.SetForegroundColor(CColor(10, 10, 10, 255));
        end.SetForegroundColor(CColor(110, 210, 10, 255));
        start.SetConstructionColor(CColor(0, 0, 0, 0));
        end.SetConstructionColor(CColor(100, 100, 100, 100));
        // The flags must be on at both ends, or the blend leaves the matching values of the target
        // alone and the numbers set below would never reach it.
        for (CRenderingOptions* options : {&start, &end})
        {
            options->SetDrawHorizon(true);
            options->SetDrawGround(true);
            options->SetDisplayFog(true);
            options->SetPictureBehindShown(true);
            options->SetPictureInFrontShown(true);
        }
        start.SetSkyColor(CColor(0, 0, 0, 255));
        end.SetSkyColor(CColor(0, 0, 200, 255));
        start.SetGroundTransparency(0);
        // An odd difference on purpose of the midpoint check: halfway from 0 to 51 is 25.5, which
        // tells truncation from rounding up.
        end.SetGroundTransparency(51);
        start.SetFogStartDist(10.0);
        end.SetFogStartDist(30.0);
        start.SetFogEndDist(100.0);
        end.SetFogEndDist(300.0);
        start.SetPictureBehindOpacity(0.0);
        end.SetPictureBehindOpacity(1.0);
        // This opacity falls while the others rise, so swapped ends cannot go unnoticed.
        start.SetPictureInFrontOpacity(1.0);
        end.SetPictureInFrontOpacity(0.5);
    }

    CRenderingOptions start;
    CRenderingOptions end;
    CRenderingOptions target;
};

// One target serves all three factors, so each Apply must overwrite what the one before it wrote.
// The run goes 0, 1, 0.5, which also shows that Apply may step backwards.
TEST_F(BlendFixture, ReachesBothEndsAndRunsBetween)
{
    const RenderingOptionsBlend blend(start, end);

    blend.Apply(0.0, target);
    EXPECT_EQ(target.GetBackgroundColor(), start.GetBackgroundColor());
    EXPECT_DOUBLE_EQ(target.GetFogStartDist(), 10.0);

    blend.Apply(1.0, target);
    EXPECT_EQ(target.GetBackgroundColor(), end.GetBackgroundColor());
    EXPECT_EQ(target.GetForegroundColor(), end.GetForegroundColor());
    EXPECT_EQ(target.GetConstructionColor(), end.GetConstructionColor());
    EXPECT_EQ(target.GetSkyColor(), end.GetSkyColor());
    EXPECT_EQ(target.GetGroundTransparency(), 51);
    EXPECT_DOUBLE_EQ(target.GetFogEndDist(), 300.0);
    EXPECT_DOUBLE_EQ(target.GetPictureBehindOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(target.GetPictureInFrontOpacity(), 0.5);

    blend.Apply(0.5, target);
    // The expected colour comes from CColor::Interpolate with the end colour first, so both sides
    // round the channels alike.
    EXPECT_EQ(target.GetBackgroundColor(),
              CColor::Interpolate(end.GetBackgroundColor(), start.GetBackgroundColor(), 0.5));
    EXPECT_EQ(target.GetGroundTransparency(), 25); // 25.5 truncated
    EXPECT_DOUBLE_EQ(target.GetFogStartDist(), 20.0);
    EXPECT_DOUBLE_EQ(target.GetFogEndDist(), 200.0);
    EXPECT_DOUBLE_EQ(target.GetPictureBehindOpacity(), 0.5);
    // Falling from 1.0 to 0.5, the midpoint is 0.75.
    EXPECT_DOUBLE_EQ(target.GetPictureInFrontOpacity(), 0.75);
    // The fixture sets no fog colour, so the effective colours of both ends are what gets blended.
    EXPECT_EQ(target.GetFogColor(),
              CColor::Interpolate(end.GetEffectiveFogColor(), start.GetEffectiveFogColor(), 0.5));
}

// Each part is switched off at one end only, sometimes the start and sometimes the end, which
// shows that a single end is enough to leave the part out.
TEST_F(BlendFixture, SkyGroundFogAndPicturesOnlyWhenBothShowThem)
{
    start.SetDrawHorizon(false);
    end.SetDrawGround(false);
    start.SetDisplayFog(false);
    end.SetPictureBehindShown(false);
    start.SetPictureInFrontShown(false);
    const RenderingOptionsBlend blend(start, end);
    // A second set of defaults, equal to what target held before Apply, so a match means the part
    // was left alone.
    const CRenderingOptions untouched;

    // At factor 1.0 a part blended by mistake would arrive with its full end value, such as a
    // ground transparency of 51.
    blend.Apply(1.0, target);
    EXPECT_EQ(target.GetSkyColor(), untouched.GetSkyColor());
    EXPECT_EQ(target.GetGroundTransparency(), untouched.GetGroundTransparency());
    EXPECT_EQ(target.GetGroundColor(), untouched.GetGroundColor());
    EXPECT_DOUBLE_EQ(target.GetFogStartDist(), untouched.GetFogStartDist());
    EXPECT_EQ(target.GetStoredFogColor(), untouched.GetStoredFogColor());
    EXPECT_DOUBLE_EQ(target.GetPictureBehindOpacity(), untouched.GetPictureBehindOpacity());
    EXPECT_DOUBLE_EQ(target.GetPictureInFrontOpacity(), untouched.GetPictureInFrontOpacity());
    // The colours blend whatever is shown.
    EXPECT_EQ(target.GetBackgroundColor(), end.GetBackgroundColor());
}

// With no horizon colour set at either end the target keeps a packed value of 0. Once one end sets
// its own, the effective colours of both are blended, so the other end still contributes.
TEST_F(BlendFixture, HorizonColourOnlyWhenOneEndSetsIt)
{
    {
        // This blend copied the ends before the red was set, so a new one is needed after the
        // change below.
        const RenderingOptionsBlend blend(start, end);
        blend.Apply(1.0, target);
        EXPECT_EQ(target.GetHorizonColor().GetPacked(), 0u);
    }
    end.SetHorizonColor(CColor(255, 0, 0, 255));
    const RenderingOptionsBlend blend(start, end);
    blend.Apply(0.5, target);
    EXPECT_EQ(target.GetHorizonColor(), CColor::Interpolate(end.GetEffectiveHorizonColor(),
                                                            start.GetEffectiveHorizonColor(), 0.5));
}

TEST_F(BlendFixture, KeepsItsOwnCopiesAndRestoresUndoRecording)
{
    // The checks below compare against recording being on, so they would mean nothing if it were
    // off from the start.
    ASSERT_TRUE(orlend::model::IsUndoRecordingOn());
    // Held by pointer so that the test can destroy the blend at a chosen moment and look at the
    // recording state afterwards.
    auto blend = std::make_unique<RenderingOptionsBlend>(start, end);
    EXPECT_TRUE(orlend::model::IsUndoRecordingOn());
    end.SetBackgroundColor(CColor(1, 2, 3, 255));
    blend->Apply(1.0, target);
    // The colour from before the change, not (1, 2, 3): the blend reads its own copy.
    EXPECT_EQ(target.GetBackgroundColor(), CColor(200, 100, 50, 255));
    blend.reset();
    EXPECT_TRUE(orlend::model::IsUndoRecordingOn());
}

} // namespace
} // namespace scenestest
