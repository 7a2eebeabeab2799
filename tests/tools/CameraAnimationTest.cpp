// The camera animations as the view runs them: camera changes over more than a tenth of a
// second become transitions of at most 16 frames per second that end exactly on the target;
// the slideshow shows the scenes included in animations, holds each for its slide time and
// loops or ends after the last; autopan moves the camera by 1/rate of the viewport per step
// at the depth found under the viewport centre.

#include "render/ViewAnimations.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "scenes/SceneOptions.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/tools/CameraToolTestSupport.h"
#include "tools/CameraAnimations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tools_tests
{
namespace
{

using namespace orlend::render;
using orlend::model::CViewPage;
using orlend::scenes::CCamera;

void ExpectSameCamera(const CCamera& actual, const CCamera& expected)
{
    EXPECT_EQ(actual.GetEye(), expected.GetEye());
    EXPECT_EQ(actual.GetTarget(), expected.GetTarget());
    EXPECT_EQ(actual.GetUp().x, expected.GetUp().x);
    EXPECT_EQ(actual.GetUp().y, expected.GetUp().y);
    EXPECT_EQ(actual.GetUp().z, expected.GetUp().z);
}

// The animation fixture: the hooks installed for the test only.
class AnimationFixture : public CameraToolFixture
{
protected:
    AnimationFixture() { InstallToolHooks(); }
    ~AnimationFixture() override
    {
        view.SetAnimation(nullptr);
        RemoveToolHooks();
    }

    CCamera CameraAt(const CPoint3d& eye, const CPoint3d& target)
    {
        CCamera camera = Camera();
        camera.SetEyeTargetUp(eye, target, CVector3d(0, 0, 1));
        return camera;
    }

    // Runs the view's animation the way its timer does until it ends (at most limit steps):
    // answers the moments at which each step ran, with the camera each step left.
    std::vector<double> RunAnimation(std::vector<CCamera>* cameras = nullptr, int limit = 1000)
    {
        std::vector<double> times;
        double now = 0.0;
        while (view.GetAnimation() != nullptr && limit-- > 0)
        {
            const size_t intervals = view.timerIntervals.size();
            view.StepAnimation();
            times.push_back(now);
            if (cameras != nullptr)
            {
                cameras->push_back(Camera());
            }
            const double delay =
                view.timerIntervals.size() > intervals ? view.timerIntervals.back() : 0.0;
            // The frame the step asked for is drawn, then the timer waits the delay.
            now += view.drawTime.value_or(0.0) + std::max(delay, 0.001);
        }
        return times;
    }
};

using CameraTransitionTest = AnimationFixture;

TEST_F(CameraTransitionTest, OnlyChangesOverMoreThanATenthOfASecondAnimate)
{
    const CCamera start = Camera();
    const CCamera target = CameraAt(CPoint3d(-30, 40, 25), CPoint3d(0, 0, 0));
    view.SetCamera(target, 0.1);
    EXPECT_EQ(view.GetAnimation(), nullptr);
    ExpectSameCamera(Camera(), target);

    view.SetCamera(start, 0.11);
    auto* transition = dynamic_cast<CCameraTransition*>(view.GetAnimation());
    ASSERT_NE(transition, nullptr);
    EXPECT_DOUBLE_EQ(transition->GetDuration(), 0.11);
    ExpectSameCamera(Camera(), target); // nothing moved before the first step
}

TEST_F(CameraTransitionTest, ShowsAtMostSixteenFramesASecondAndEndsExactlyOnTheTarget)
{
    view.drawTime = 0.01;
    const CCamera start = Camera();
    const CCamera target = CameraAt(CPoint3d(-20, -60, 40), CPoint3d(5, 5, 0));
    view.SetCamera(target, 1.5);
    ASSERT_NE(view.GetAnimation(), nullptr);
    std::vector<CCamera> cameras;
    const std::vector<double> times = RunAnimation(&cameras);
    // 24 steps that show a camera, then the one that ends the transition.
    ASSERT_EQ(times.size(), 25u);
    EXPECT_EQ(view.GetAnimation(), nullptr);
    ASSERT_EQ(view.timerIntervals.size(), 24u);
    EXPECT_EQ(view.timerIntervals[0], 0.0); // the first frame follows at once
    for (size_t i = 2; i < 24; ++i)
    {
        EXPECT_NEAR(times[i] - times[i - 1], 0.0625, 1e-12) << "frame " << i + 1;
    }
    // The frames move away from the start and end exactly on the target.
    EXPECT_GT(cameras[0].GetEye().Distance(start.GetEye()), 0.0);
    EXPECT_GT(cameras[22].GetEye().Distance(target.GetEye()), 0.0);
    ExpectSameCamera(cameras[23], target);
    ExpectSameCamera(Camera(), target);
}

TEST_F(CameraTransitionTest, ATransitionShorterThanAFrameShowsTheTargetOnce)
{
    const CCamera target = CameraAt(CPoint3d(0, -80, 10), CPoint3d(0, 0, 10));
    CCameraTransition transition(Camera(), target, 0.03);
    EXPECT_TRUE(transition.Step(&view));
    EXPECT_EQ(transition.GetFrameCount(), 1);
    ExpectSameCamera(Camera(), target);
    EXPECT_FALSE(transition.Step(&view));
}

TEST_F(CameraTransitionTest, AnEndedTransitionSetsNoFurtherCamera)
{
    const CCamera start = Camera();
    CCameraTransition transition(start, CameraAt(CPoint3d(0, -80, 10), CPoint3d(0, 0, 10)), 1.0);
    ASSERT_TRUE(transition.Step(&view));
    const CCamera first = Camera();
    transition.Finish();
    EXPECT_FALSE(transition.Step(&view));
    ExpectSameCamera(Camera(), first);
}

// Three scenes; the second is left out of animations.
struct SlideshowRow
{
    const char* name;
    bool loop;
    // The scene (1-based) each step shows; 0 for the step that ends the slideshow.
    std::vector<int> shown;
    // The delays the steps ask for before the next one.
    std::vector<double> delays;
};

void PrintTo(const SlideshowRow& row, std::ostream* out)
{
    *out << row.name;
}

class SlideshowTest : public AnimationFixture, public ::testing::WithParamInterface<SlideshowRow>
{
protected:
    SlideshowTest()
    {
        orlend::scenes::SetDefaultShowTransition(false);
        orlend::scenes::SetDefaultSlideTime(1.0);
        const CPoint3d eyes[3] = {{50, 0, 10}, {0, 50, 10}, {-50, 0, 10}};
        for (int i = 0; i < 3; ++i)
        {
            auto* scene = new CViewPage(u"Scene", u"", CViewPage::kStoreCamera);
            scene->GetCamera() = CameraAt(eyes[i], CPoint3d(0, 0, 0));
            model->GetPageList()->InsertPage(scene, -1);
            scenes.push_back(scene);
        }
        scenes[0]->SetDelayTime(3.0);
        scenes[1]->SetIncludedInAnimation(false);
    }

    // The 1-based number of the scene whose camera the view shows; 0 for none.
    int ShownScene()
    {
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            if (Camera().GetEye().Distance(scenes[i]->GetCamera().GetEye()) < 1e-9)
            {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }

    std::vector<CViewPage*> scenes;
};

TEST_P(SlideshowTest, ShowsTheIncludedScenesEachForItsSlideTime)
{
    const SlideshowRow& row = GetParam();
    orlend::scenes::SetDefaultLoopSlideshow(row.loop);
    model->GetPageList()->SetSelectedPage(scenes[0]);
    ASSERT_NE(view.PlaySlideshow(true), nullptr);
    std::vector<int> shown;
    for (size_t i = 0; i < row.shown.size() && view.GetAnimation() != nullptr; ++i)
    {
        view.StepAnimation();
        shown.push_back(view.GetAnimation() != nullptr ? ShownScene() : 0);
    }
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(view.timerIntervals, row.delays);
    if (!row.loop)
    {
        EXPECT_EQ(view.GetAnimation(), nullptr);
        EXPECT_EQ(ShownScene(), 3); // the last scene stays
    }
    EXPECT_EQ(model->GetPageList()->GetSelectedPage(), scenes[2]);
}

const SlideshowRow kSlideshowRows[] = {
    {"Looping", true, {1, 3, 1, 3}, {3.0, 1.0, 3.0, 1.0}},
    {"EndingAfterTheLast", false, {1, 0}, {3.0}},
};

INSTANTIATE_TEST_SUITE_P(Rows, SlideshowTest, ::testing::ValuesIn(kSlideshowRows),
                         [](const auto& row) { return std::string(row.param.name); });

class SlideshowEndTest : public SlideshowTest
{
};

TEST_F(SlideshowEndTest, EndsAtTheNextStepWithoutScenesOrWhenTheSceneLeftTheModel)
{
    CSlideshow none(nullptr, &view);
    EXPECT_FALSE(none.Step(&view));

    CSlideshow slideshow(scenes[0], &view);
    ASSERT_EQ(slideshow.GetCurrentScene(), scenes[0]);
    ASSERT_TRUE(slideshow.Step(&view));
    ASSERT_EQ(slideshow.GetCurrentScene(), scenes[2]);
    model->GetPageList()->RemovePage(scenes[2]);
    EXPECT_FALSE(slideshow.Step(&view));
    delete scenes[2];
}

TEST_F(SlideshowEndTest, StartsAtTheFirstIncludedSceneFromTheGivenOne)
{
    EXPECT_EQ(CSlideshow::NextShownScene(scenes[1], &view), scenes[2]);
    scenes[2]->SetIncludedInAnimation(false);
    EXPECT_EQ(CSlideshow::NextShownScene(scenes[1], &view), scenes[0]);
    scenes[0]->SetIncludedInAnimation(false);
    EXPECT_EQ(CSlideshow::NextShownScene(scenes[1], &view), scenes[1]);
}

// A drawing helper whose depth buffer holds one value (1.0 is the background).
class DepthHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    explicit DepthHelper(float value) : m_value(value)
    {
        SetViewport(0, 0, kViewWidth, kViewHeight);
    }
    void ReadPixels(int, int, int, int width, int height, int, int, void* data) override
    {
        std::fill_n(static_cast<float*>(data), static_cast<size_t>(width) * height, m_value);
    }

private:
    float m_value;
};

struct AutopanRow
{
    const char* name;
    int dx;
    int dy;
};

class AutopanTest : public AnimationFixture, public ::testing::WithParamInterface<AutopanRow>
{
};

TEST_P(AutopanTest, MovesTheCameraTowardsTheEdgeByAQuarterOfTheViewportPerStep)
{
    const AutopanRow& row = GetParam();
    SetCamera(CPoint3d(0, -40, 0), CPoint3d(0, 0, 0), true);
    view.drawTime = 0.01;
    // Depth found under the centre: the anchor is the model point there.
    view.SetDrawingHelper(new DepthHelper(0.5f));
    CPoint3d anchor;
    ASSERT_TRUE(view.GetViewDefinition()->ScreenToModel(
        CPoint3d(kViewWidth / 2, kViewHeight / 2, 0.5), anchor));
    CAutopanAnimation autopan(&view, row.dx, row.dy);
    EXPECT_LT(autopan.GetAnchorPoint().Distance(anchor), 1e-9);
    const std::array<double, 2> before = Project(anchor);
    ASSERT_TRUE(autopan.Step(&view));
    const std::array<double, 2> after = Project(anchor);
    // The rate is 2 / max(draw time, 1/16) = 32 steps, at least 4: 1/32 of the viewport.
    EXPECT_NEAR(after[0] - before[0], -row.dx * kViewWidth / 32.0, 0.01);
    EXPECT_NEAR(after[1] - before[1], row.dy * kViewHeight / 32.0, 0.01);
    ASSERT_FALSE(view.timerIntervals.empty());
    EXPECT_NEAR(view.timerIntervals.back(), 0.0525, 1e-12);
    view.SetDrawingHelper(nullptr);
}

const AutopanRow kAutopanRows[] = {
    {"Left", -1, 0},   {"Right", 1, 0},          {"TopMovesTheModelDown", 0, 1},
    {"Bottom", 0, -1}, {"TopRightCorner", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Edges, AutopanTest, ::testing::ValuesIn(kAutopanRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Where the anchor falls back to the camera target.
struct AnchorRow
{
    const char* name;
    bool helper;
    float depth;
    // The depth found maps to a point behind the eye.
    bool behind;
};

class AutopanAnchorTest : public AnimationFixture, public ::testing::WithParamInterface<AnchorRow>
{
};

TEST_P(AutopanAnchorTest, FallsBackToTheTarget)
{
    const AnchorRow& row = GetParam();
    SetCamera(CPoint3d(0, -40, 0), CPoint3d(0, 0, 0), true);
    if (row.helper)
    {
        view.SetDrawingHelper(new DepthHelper(row.depth));
    }
    if (row.behind)
    {
        view.mappedPoint = CPoint3d(0, -45, 0);
    }
    CAutopanAnimation autopan(&view, 1, 0);
    EXPECT_EQ(autopan.GetAnchorPoint(), Camera().GetTarget());
    EXPECT_NEAR(autopan.GetPixelSize(), view.PixelsToModel(1.0, Camera().GetTarget()), 1e-12);
    view.SetDrawingHelper(nullptr);
}

const AnchorRow kAnchorRows[] = {
    {"NoDepthBuffer", false, 1.0f, false},
    {"OnlyBackground", true, 1.0f, false},
    {"BehindTheEye", true, 0.5f, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, AutopanAnchorTest, ::testing::ValuesIn(kAnchorRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AnimationFixture, TheHooksAreInstalledOnlyWhenAsked)
{
    RemoveToolHooks();
    EXPECT_EQ(GetCameraTransitionFactory(), nullptr);
    EXPECT_EQ(GetSlideshowFactory(), nullptr);
    EXPECT_EQ(GetAutopanFactory(), nullptr);
    InstallToolHooks();
    EXPECT_NE(GetCameraTransitionFactory(), nullptr);
    EXPECT_NE(GetSlideshowFactory(), nullptr);
    EXPECT_NE(GetAutopanFactory(), nullptr);
}

} // namespace
} // namespace tools_tests
