// Scene transitions on a clock the test steps and a fake view: when a scene makes one, the
// frame pacing and notifications of a run, the camera and options at the end, a transition
// shorter than a frame, pauses and a forced finish.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "foundation/CColor.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "scenes/AnimationClock.h"
#include "scenes/CCamera.h"
#include "scenes/CPageTransition.h"
#include "scenes/CViewPage.h"
#include "scenes/PageNotification.h"
#include "scenes/SceneOptions.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace scenestest
{
namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CViewPage;
using orlend::model::PageFrameNotificationData;
using orlend::scenes::AnimationClock;
using orlend::scenes::CCamera;
using orlend::scenes::CPageTransition;
using orlend::scenes::IAnimation;
using orlend::utils::CColor;

// A millisecond counter the test moves by hand.
struct SteppedTime
{
    // Static because the time source is made of plain function pointers, which carry no object.
    // All tests share the value, so the fixture sets it anew for each one.
    static inline int64_t milliseconds = 0;
    static bool Frequency(int64_t& countsPerSecond)
    {
        // A thousand counts a second makes one count a millisecond.
        countsPerSecond = 1000;
        return true;
    }
    static int64_t Now() { return milliseconds; }
    static double Wall() { return static_cast<double>(milliseconds) / 1000.0; }
};

// Lives as long as the program, so the clock may keep a pointer to it while a test runs.
const AnimationClock::TimeSource kSteppedTime{&SteppedTime::Frequency, &SteppedTime::Now,
                                              &SteppedTime::Wall};

// The fraction of every "PageFrameNotification" and the scenes it names.
class FrameRecorder : public orlend::IObserver
{
public:
    FrameRecorder()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kPageFrameNotification, this);
    }
    ~FrameRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        const auto* record = static_cast<const PageFrameNotificationData*>(data);
        fractions.push_back(record->fraction);
        // Overwritten by each notification, so the tests see the scenes named by the last one.
        from = record->fromScene;
        to = record->toScene;
    }
    std::vector<double> fractions;
    CViewPage* from = nullptr;
    CViewPage* to = nullptr;
};

class PageTransitionTest : public ::testing::Test
{
protected:
    PageTransitionTest()
        : startCamera(CPoint3d(0, -10, 0), CPoint3d(0, 0, 0), CVector3d(0, 0, 1)),
          scene(u"Scene", u"", CViewPage::kStoreCamera)
    {
        SteppedTime::milliseconds = 100000;
        // The time source is set for the whole clock, so the earlier one is kept and the
        // destructor puts it back.
        m_saved = AnimationClock::SetTimeSource(&kSteppedTime);
        // This eye and the starting one at (0, -10, 0) are both 10 away from the shared target at
        // the origin.
        scene.GetCamera().SetEyeTargetUp(CPoint3d(10, 0, 0), CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
        // The view holds pointers to fixture members, so a test can read viewOptions directly to
        // see what a transition changed.
        view.answers.camera = &startCamera;
        view.answers.renderingOptions = &viewOptions;
    }
    ~PageTransitionTest() override { AnimationClock::SetTimeSource(m_saved); }

    // Steps until the transition answers false, the clock moving frameMs after each step.
    int RunToEnd(CPageTransition& transition, int64_t frameMs)
    {
        int steps = 0;
        // The limit keeps a transition that never ends from hanging the test. The count covers
        // only the steps that answered true; the last, false one is left out and does not move the
        // clock.
        while (transition.Step(&view) && steps < 1000)
        {
            ++steps;
            SteppedTime::milliseconds += frameMs;
        }
        return steps;
    }

    CCamera startCamera;
    CViewPage scene;
    CRenderingOptions viewOptions;
    tarvio::testing::FakeModelView view;
    FrameRecorder frames;

private:
    const AnimationClock::TimeSource* m_saved = nullptr;
};

TEST_F(PageTransitionTest, SceneMakesATransitionOnlyWhenItHasOne)
{
    scene.SetTransitionTime(2.0);
    std::unique_ptr<IAnimation> made(scene.CreateTransition(&view, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CPageTransition*>(made.get())->GetDuration(), 2.0);

    // A negative time stands for the default transition time, while zero, further down, means no
    // transition at all.
    scene.SetTransitionTime(-1.0);
    made.reset(scene.CreateTransition(&view, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<CPageTransition*>(made.get())->GetDuration(),
                     orlend::scenes::GetDefaultTransitionTime());

    scene.SetTransitionTime(0.0);
    EXPECT_EQ(scene.CreateTransition(&view, nullptr), nullptr);
    scene.SetTransitionTime(1.0);
    CViewPage layersOnly(u"Layers", u"", CViewPage::kStoreLayers);
    // This scene stores only layers and gets no transition, even though the scene before it stores
    // a camera.
    EXPECT_EQ(layersOnly.CreateTransition(&view, &scene), nullptr);
    // Making a transition posts nothing; notifications begin with its first step.
    EXPECT_TRUE(frames.fractions.empty());
}

TEST_F(PageTransitionTest, SteadyFramesRunEvenlyAndEndAtTheScenesCamera)
{
    CViewPage previous(u"Before", u"", CViewPage::kStoreCamera);
    CPageTransition transition(&view, &previous, &scene, 1.0);

    // One second in frames of 40 ms makes 25 steps. The first step posts both 0.0 and 0.04, so
    // there are 26 fractions. The 25th reaches 1.0 and still answers true; the next one answers
    // false.
    EXPECT_EQ(RunToEnd(transition, 40), 25);
    ASSERT_EQ(frames.fractions.size(), 26u);
    EXPECT_DOUBLE_EQ(frames.fractions.front(), 0.0);
    for (size_t i = 1; i <= 24; ++i)
        EXPECT_NEAR(frames.fractions[i], 0.04 * static_cast<double>(i), 1e-9) << i;
    EXPECT_DOUBLE_EQ(frames.fractions.back(), 1.0);
    EXPECT_EQ(frames.from, &previous);
    EXPECT_EQ(frames.to, &scene);

    EXPECT_TRUE(transition.IsFinished());
    EXPECT_EQ(transition.GetFrameCount(), 25);
    // One call for each step: the opening notification at 0.0 sets no camera.
    EXPECT_EQ(view.CountCalls("SetCamera"), 25);
    ASSERT_NE(view.answers.camera, nullptr);
    EXPECT_NEAR(view.answers.camera->GetEye().x, 10.0, 1e-9);
    EXPECT_NEAR(view.answers.camera->GetEye().y, 0.0, 1e-9);
    EXPECT_FALSE(transition.Step(&view));
}

TEST_F(PageTransitionTest, ShorterThanAFrameEndsOnTheFirstStep)
{
    // The first frame counts as 40 ms although no time has passed. That is more than the 30 ms
    // here, so the fraction goes from 0.0 straight to 1.0.
    CPageTransition transition(&view, nullptr, &scene, 0.03);
    // The step that finishes the run still answers true because it drew a frame. Only the
    // following step answers false.
    EXPECT_TRUE(transition.Step(&view));
    EXPECT_TRUE(transition.IsFinished());
    EXPECT_EQ(frames.fractions, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(frames.from, nullptr);
    EXPECT_FALSE(transition.Step(&view));
}

TEST_F(PageTransitionTest, RenderingOptionsReachTheScenes)
{
    // Has to come first, since the scene's options are fetched and changed right after it.
    scene.SetStoresRenderingOptions(true);
    ASSERT_NE(scene.GetRenderingOptions(), nullptr);
    scene.GetRenderingOptions()->SetBackgroundColor(CColor(0, 0, 200, 255));
    viewOptions.SetBackgroundColor(CColor(200, 0, 0, 255));
    CPageTransition transition(&view, nullptr, &scene, 1.0);

    transition.Step(&view);
    const CColor first = viewOptions.GetBackgroundColor();
    // At fraction 0.04 the red value falls from 200 towards 0 and is about 192. The bounds leave
    // room for rounding.
    EXPECT_GT(first.GetRed(), 180);
    EXPECT_LT(first.GetRed(), 200);
    // The single step above did not move the clock, so this supplies the time for the next frame.
    SteppedTime::milliseconds += 40;
    RunToEnd(transition, 40);
    EXPECT_EQ(viewOptions.GetBackgroundColor(), CColor(0, 0, 200, 255));
}

TEST_F(PageTransitionTest, TheSunTimeWalksToTheScenesAtTheModelsPlace)
{
    orlend::model::CTarvioModel model;
    view.answers.model = &model;
    orlend::appearance::CShadowInfo& current = *model.GetShadowInfo();
    current.SetNorthAngle(30.0);
    // The expected times are offsets from the model's own time, so the test does not depend on
    // what that time is.
    const int64_t start = current.GetShadowTime().GetTime();
    scene.SetStoresShadowInfo(true);
    orlend::appearance::CShadowInfo& target = *scene.GetShadowInfo();
    target.SetShadowTime(orlend::appearance::CLocalTime(start + 2 * 3600));
    target.SetNorthAngle(0.0);

    CPageTransition transition(&view, nullptr, &scene, 1.0);
    // The constructor alone does this, before any step, replacing the 0.0 set on the scene.
    EXPECT_DOUBLE_EQ(target.GetNorthAngle(), 30.0) << "the scene takes the model's place";
    transition.Step(&view);
    SteppedTime::milliseconds += 40;
    // Two frames of 40 ms out of one second give 0.08, and 0.08 of 7200 s is 576 s.
    transition.Step(&view);
    // The second frame: fraction 0.08 of two hours.
    EXPECT_EQ(current.GetShadowTime().GetTime(), start + 576);
    RunToEnd(transition, 40);
    EXPECT_EQ(current.GetShadowTime().GetTime(), start + 2 * 3600);
    // The view is a fixture member and outlives the local model, so it must not keep the pointer.
    view.answers.model = nullptr;
}

TEST_F(PageTransitionTest, PausedTimeDoesNotCount)
{
    CPageTransition transition(&view, nullptr, &scene, 1.0);
    transition.Step(&view);
    SteppedTime::milliseconds += 40;

    transition.Pause(false); // no pause running: nothing changes
    EXPECT_FALSE(transition.IsPaused());
    transition.Pause(true);
    SteppedTime::milliseconds += 300;
    transition.Pause(true); // restarts the one pause
    SteppedTime::milliseconds += 500;
    transition.Pause(false);
    EXPECT_FALSE(transition.IsPaused());
    // The restart dropped the first 300 ms, so the paused time is 0.5 s and not 0.8 s.
    EXPECT_NEAR(transition.GetPausedTime(), 0.5, 1e-9);

    // The paused 0.5 s still count, so the next frame measures 0.3 s of the first pause.
    transition.Step(&view);
    // The 0.04 s frame and the 0.3 s of the dropped pause make 0.34 s, which leaves 0.66 s of the
    // second. The frame covers 0.34 / 0.66 of the remaining 0.96, so the fraction comes to about
    // 0.535.
    EXPECT_NEAR(transition.GetFraction(), 0.04 + 0.34 / 0.66 * 0.96, 1e-9);
}

TEST_F(PageTransitionTest, FinishKeepsTheLastFrame)
{
    {
        CPageTransition unstarted(&view, nullptr, &scene, 1.0);
        // Finishing before the first step posts nothing, not even the opening 0.0, and later steps
        // answer false.
        unstarted.Finish();
        EXPECT_TRUE(unstarted.IsFinished());
        EXPECT_FALSE(unstarted.Step(&view));
    }
    EXPECT_TRUE(frames.fractions.empty());

    CPageTransition transition(&view, nullptr, &scene, 1.0);
    transition.Step(&view);
    // Forgets the camera set by the first step, so the count below covers Finish alone.
    view.ClearCalls();
    transition.Finish();
    EXPECT_EQ(view.CountCalls("SetCamera"), 0);
    // There is no closing 1.0: a forced finish stays at the last fraction, unlike a run that
    // reaches its end.
    EXPECT_EQ(frames.fractions, (std::vector<double>{0.0, 0.04}));
    EXPECT_FALSE(transition.DrawWatermarkTransition(&view, true));
}

} // namespace
} // namespace scenestest
