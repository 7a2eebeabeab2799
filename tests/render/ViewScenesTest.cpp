// The model view's animations, scenes, camera-history moves and viewport setters, with the
// notifications they post.

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "render/ViewAnimations.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"
#include "scenes/CViewPage.h"
#include "scenes/IAnimation.h"
#include "scenes/PageNotification.h"
#include "tests/render/ViewFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace render_view_tests
{
namespace
{

using orlend::model::CPageList;
using orlend::model::CTarvioPage;
using orlend::model::CViewPage;

// Every notification of the names, in order, as "name code".
class EventLog : public orlend::IObserver
{
public:
    // Notifications posted before construction are not recorded, so a test creates its log after
    // the setup steps it wants to keep out of the expected list.
    EventLog()
    {
        for (const char* name : {orlend::notifications::kAnimationNotification,
                                 orlend::notifications::kPageNotification,
                                 orlend::notifications::kShowPageTabsNotification})
        {
            GetNotificationCenter().AddObserver(name, this);
        }
    }
    // The log is a local of the test and was registered by address; the center must forget it
    // before its storage goes.
    ~EventLog() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* data) override
    {
        // The name decides what the untyped pointer points to, so each cast has to match its
        // sender. The last branch takes any other name's data as a plain int; a name added to the
        // constructor with another payload needs its own branch.
        int code = -1;
        if (std::strcmp(name, orlend::notifications::kAnimationNotification) == 0)
        {
            code = static_cast<orlend::render::AnimationEvent*>(data)->event;
        }
        else if (std::strcmp(name, orlend::notifications::kPageNotification) == 0)
        {
            code = static_cast<orlend::model::PageNotificationData*>(data)->code;
        }
        else
        {
            code = *static_cast<int*>(data);
        }
        events.push_back(std::string(name) + " " + std::to_string(code));
    }
    int Count(const std::string& event) const
    {
        int count = 0;
        for (const std::string& e : events)
        {
            // Whole strings are compared, so the name and the code must both match.
            count += e == event ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> events;
};

// Records its calls in a shared log; steps answer the scripted result.
class ScriptedAnimation : public orlend::scenes::IAnimation
{
public:
    // The log is borrowed: the vector has to outlive the animation, which writes to it up to its
    // destruction.
    ScriptedAnimation(std::vector<std::string>* log, const char* name, bool stepResult = true)
        : m_log(log), m_name(name), m_stepResult(stepResult)
    {
    }
    bool Step(orlend::render::IModelView*) override
    {
        m_log->push_back(m_name + " step");
        return m_stepResult;
    }
    void Finish() override { m_log->push_back(m_name + " finish"); }
    void Pause(bool paused) override { m_log->push_back(m_name + (paused ? " pause" : " go")); }
    // Deletes the object, so an animation must be made with new and not be touched afterwards. The
    // log entry is written first, while the members still exist.
    int Destroy() override
    {
        m_log->push_back(m_name + " destroy");
        delete this;
        return 0;
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_stepResult;
};

// A page whose change animates.
class TransitionPage : public CTarvioPage
{
public:
    TransitionPage(std::vector<std::string>* log) : CTarvioPage(u"moving", u""), m_log(log) {}
    // Hands out a new animation on each call; it deletes itself when its Destroy is called.
    orlend::scenes::IAnimation* CreateTransition(orlend::render::IModelView*, CTarvioPage*) override
    {
        return new ScriptedAnimation(m_log, "transition");
    }

private:
    std::vector<std::string>* m_log;
};

class ViewScenesTest : public ViewFixture
{
protected:
    CPageList& Pages() { return *m_model->GetPageList(); }
    // Appends a scene that stores a camera at the given x. The index equals the order of adding,
    // so the first scene is at 0, and the returned pointer lets a test adjust the scene further.
    CViewPage* AddScene(const char* name, double cameraX)
    {
        auto* scene =
            new CViewPage(orlend::utils::orlend_ustring(name), u"", CViewPage::kStoreCamera);
        scene->SetModel(m_model);
        // GetCamera gives a reference here, so the assignment changes the scene's own camera.
        scene->GetCamera() = CameraAt(cameraX);
        scene->SetTransitionTime(0.0); // no transition: the camera is set at once
        Pages().InsertPage(scene, Pages().GetCount());
        return scene;
    }
    void AddThreeScenes()
    {
        AddScene("one", 1.0);
        AddScene("two", 2.0);
        AddScene("three", 3.0);
    }
    // Gives -1 when no page is selected, which the row without pages relies on.
    int SelectedIndex() { return Pages().IndexOf(Pages().GetSelectedPage()); }
};

// --- Animations

TEST_F(ViewScenesTest, ReplacingPostsTheStopOfTheOldBeforeTheStartOfTheNew)
{
    std::vector<std::string> calls;
    EventLog log;
    m_view->SetAnimation(new ScriptedAnimation(&calls, "first"));
    m_view->SetAnimation(new ScriptedAnimation(&calls, "second"));
    // Code 0 is the start and 2 the stop: the first animation starts, stops when it is replaced,
    // and only then does the second start.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"Animation Notification 0", "Animation Notification 2",
                                        "Animation Notification 0"}));
    // The old one finishes and then goes.
    EXPECT_EQ(calls, (std::vector<std::string>{"first finish", "first destroy"}));
    // The view outlives this test body but the calls vector does not, so the second animation has
    // to be ended while its log still exists.
    m_view->SetAnimation(nullptr);
}

TEST_F(ViewScenesTest, StepsPostAStepAndAFalseStepEndsTheAnimation)
{
    std::vector<std::string> calls;
    m_view->SetAnimation(new ScriptedAnimation(&calls, "walk", false));
    // Created after the animation was set, so the start is not among the expected events.
    EventLog log;
    m_view->PauseAnimation(true);
    m_view->StepAnimation();
    EXPECT_TRUE(log.events.empty()); // nothing while paused
    m_view->PauseAnimation(false);
    m_view->StepAnimation();
    // The step is announced with code 1 even though it answers false; the stop with code 2 follows
    // from that answer. The single "walk step" entry below also shows that the paused call never
    // reached the animation.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"Animation Notification 1", "Animation Notification 2"}));
    EXPECT_EQ(m_view->GetAnimation(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"walk pause", "walk go", "walk step", "walk finish",
                                               "walk destroy"}));
    m_view->StepAnimation(); // no animation: nothing
    EXPECT_EQ(log.events.size(), 2u);
}

// --- Scenes

struct PageMoveRow
{
    const char* name;
    int pages;
    int selected; // -1 none
    bool next;
    int expected;
};

// The parameter interface is added to the existing fixture because TestWithParam would bring in a
// second testing::Test base.
class PageMoveTest : public ViewScenesTest, public ::testing::WithParamInterface<PageMoveRow>
{
};

TEST_P(PageMoveTest, WrapsAtBothEnds)
{
    const PageMoveRow& row = GetParam();
    for (int i = 0; i < row.pages; ++i)
    {
        // All scenes share one name and differ by index and camera: index 0 has its camera at x
        // 10, index 2 at x 30.
        AddScene("scene", 10.0 * (i + 1));
    }
    // A row's -1 becomes a null page, which clears the selection.
    Pages().SetSelectedPage(row.selected >= 0 ? Pages().GetPage(row.selected) : nullptr);
    row.next ? m_view->NextPage() : m_view->PreviousPage();
    EXPECT_EQ(SelectedIndex(), row.expected);
    if (row.expected >= 0)
    {
        // For an expected index of 2 the camera must be at 30 right after the call, as the scenes
        // have a transition time of 0.
        EXPECT_DOUBLE_EQ(ViewCameraX(), 10.0 * (row.expected + 1)); // its camera, at once
    }
}

// With three pages, next from index 2 wraps to 0 and previous from 0 wraps to 2. Without a
// selection next goes to the first page and previous to the last. The row names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PageMoveTest,
                         ::testing::Values(PageMoveRow{"NextInTheMiddle", 3, 1, true, 2},
                                           PageMoveRow{"NextOnTheLast", 3, 2, true, 0},
                                           PageMoveRow{"NextWithoutSelection", 3, -1, true, 0},
                                           PageMoveRow{"PreviousInTheMiddle", 3, 1, false, 0},
                                           PageMoveRow{"PreviousOnTheFirst", 3, 0, false, 2},
                                           PageMoveRow{"PreviousWithoutSelection", 3, -1, false, 2},
                                           PageMoveRow{"OnePageNext", 1, 0, true, 0},
                                           PageMoveRow{"OnePagePrevious", 1, 0, false, 0},
                                           PageMoveRow{"NoPages", 0, -1, true, -1}),
                         [](const ::testing::TestParamInfo<PageMoveRow>& row)
                         { return std::string(row.param.name); });

TEST_F(ViewScenesTest, SelectingAPageIsAnnouncedBeforeAndAfter)
{
    AddThreeScenes();
    // Starts after the scenes are in place, so that front() below is the first event of the
    // selection itself.
    EventLog log;
    m_view->SelectPage(Pages().GetPage(1));
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_GE(log.events.size(), 2u);
    // Code 7 is the announcement before the change, code 6 the one after it. Other events may come
    // in between, so the second is counted rather than looked up by position.
    EXPECT_EQ(log.events.front(), "Page Notification 7");
    EXPECT_EQ(log.Count("Page Notification 6"), 1);
    EXPECT_EQ(SelectedIndex(), 1);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 2.0);
}

TEST_F(ViewScenesTest, APageWithATransitionAnimatesInsteadOfJumping)
{
    std::vector<std::string> calls;
    AddScene("still", 1.0);
    // A camera at 5 matches no scene, so a jump would show in the check below.
    PutCamera(5.0);
    auto* moving = new TransitionPage(&calls);
    moving->SetModel(m_model);
    Pages().InsertPage(moving, 1);
    m_view->SelectPage(moving);
    EXPECT_NE(m_view->GetAnimation(), nullptr);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 5.0);
    // The selection changes at once, although the animation has not made a step yet.
    EXPECT_EQ(Pages().GetSelectedPage(), moving);
    // Ends the transition while the vector it writes to is still alive.
    m_view->SetAnimation(nullptr);
}

TEST_F(ViewScenesTest, AddingTheFirstPageShowsTheTabsOnce)
{
    EventLog log;
    PutCamera(7.0);
    // An empty name asks for a generated one, checked below by its beginning: rfind with position
    // 0 matches only at the start.
    CTarvioPage* first = m_view->AddPage(-1, u"", 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Pages().GetSelectedPage(), first);
    EXPECT_EQ(first->GetName().ToUtf8().rfind("Scene", 0), 0u);
    // The new page stores the camera the view has at that moment. The static cast relies on
    // AddPage making a CViewPage.
    EXPECT_DOUBLE_EQ(static_cast<CViewPage*>(first)->GetCamera().GetEye().x, 7.0);
    // The index names the page to insert after, so 0 puts the new page at 1.
    CTarvioPage* second = m_view->AddPage(0, u"Front", 1, 0);
    EXPECT_EQ(Pages().IndexOf(second), 1);
    // A taken name is made unique.
    CTarvioPage* third = m_view->AddPage(0, u"Front", 1, 0);
    // The third page also goes after index 0: it takes index 1 and moves the second one to 2.
    EXPECT_NE(third->GetName(), second->GetName());
    EXPECT_EQ(Pages().IndexOf(third), 1);
    // Three pages were added but the tabs were announced only for the first.
    EXPECT_EQ(log.Count("ShowPageTabs Notification 1"), 1);
    // After an index past the end the page goes last.
    CTarvioPage* last = m_view->AddPage(7, u"Back", 1, 0);
    // Three pages exist, so index 7 is past the end and the new page lands at 3.
    EXPECT_EQ(Pages().IndexOf(last), 3);
}

TEST_F(ViewScenesTest, NoTabsWhenTheSettingIsOff)
{
    EventLog log;
    m_view->SetSceneTabsEnabled(false);
    // The same call that shows the tabs in the test above, now without the notification.
    m_view->AddPage(-1, u"", 1, 0);
    EXPECT_EQ(log.Count("ShowPageTabs Notification 1"), 0);
}

TEST_F(ViewScenesTest, ActivePagesAreCountedUpToTwo)
{
    EXPECT_EQ(m_view->CountActivePages(), 0);
    EXPECT_FALSE(m_view->HasSeveralPages());
    AddScene("one", 1.0)->SetIncludedInAnimation(false);
    AddScene("two", 2.0);
    // Only the page included in the animation counts as active, while HasSeveralPages looks at all
    // pages, so one active page out of two still gives true.
    EXPECT_EQ(m_view->CountActivePages(), 1);
    EXPECT_TRUE(m_view->HasSeveralPages());
    AddScene("three", 3.0);
    AddScene("four", 4.0);
    // Three of the four pages are active, but the count stops at two.
    EXPECT_EQ(m_view->CountActivePages(), 2);
}

// --- Camera history, render mode, viewport

TEST_F(ViewScenesTest, HistoryMovesOnlyWhenAvailable)
{
    EXPECT_FALSE(m_view->CanGoPreviousCamera());
    EXPECT_FALSE(m_view->CanGoNextCamera());
    PutCamera(1.0);
    // Nothing has been recorded yet, so the call leaves the camera where it is.
    m_view->GoPreviousCamera();
    EXPECT_DOUBLE_EQ(ViewCameraX(), 1.0);
    // The changes lead from 1 to 2 to 3, and the oldest record holds the 1 from before them.
    Change(2.0, 0);
    Change(3.0, 0);
    ASSERT_EQ(History().GetCount(), 2);
    // At the newest record the walk forward wraps to the oldest one: the camera from before
    // the first change.
    EXPECT_TRUE(m_view->CanGoNextCamera());
    m_view->GoNextCamera();
    EXPECT_DOUBLE_EQ(ViewCameraX(), 1.0);
    EXPECT_EQ(History().GetIndex(), 0);
    // Back again: the camera the walk left.
    EXPECT_TRUE(m_view->CanGoPreviousCamera());
    m_view->GoPreviousCamera();
    // No change ever started from 3, so this camera can come back only because the walk kept it
    // when leaving.
    EXPECT_DOUBLE_EQ(ViewCameraX(), 3.0);
}

TEST_F(ViewScenesTest, RenderModeAndViewportSetters)
{
    m_view->SetRenderMode(1);
    EXPECT_EQ(m_view->GetRenderingOptions()->GetRenderMode(), 1);
    m_view->SetViewportSize(0, 0, 300, 200);
    int width = 0;
    int height = 0;
    m_view->GetViewportSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    // One zero side rejects the whole call, so the valid height of 50 is not taken over either.
    m_view->SetViewportSize(0, 0, 0, 50); // ignored
    m_view->GetViewportSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
}

TEST_F(ViewScenesTest, CentringMovesEyeAndTargetTogether)
{
    m_view->SetViewportSize(0, 0, 200, 100);
    PutCamera(0.0);
    // A copy, so that moving the view's camera cannot change the values to compare with.
    const orlend::scenes::CCamera before = *m_view->GetCamera();
    // The centre of the 200 by 100 viewport is (100, 50), so this point lies 50 pixels to the
    // right of it at the same height.
    m_view->CenterOnScreenPoint(orlend::geometry::CPoint2d(150.0, 50.0));
    const orlend::scenes::CCamera& after = *m_view->GetCamera();
    const orlend::geometry::CVector3d eyeShift = after.GetEye() - before.GetEye();
    const orlend::geometry::CVector3d targetShift = after.GetTarget() - before.GetTarget();
    // Equal shifts of eye and target mean the camera slides without turning or changing its
    // distance.
    EXPECT_NEAR(eyeShift.x, targetShift.x, 1e-9);
    EXPECT_NEAR(eyeShift.y, targetShift.y, 1e-9);
    EXPECT_NEAR(eyeShift.z, targetShift.z, 1e-9);
    // The shift lies across the view direction, and a point right of the centre moves the
    // camera to the right.
    EXPECT_NEAR(eyeShift.Dot(orlend::geometry::CVector3d(before.GetDirection())), 0.0, 1e-9);
    // The camera looks along positive y with z up, which makes positive x its right side.
    EXPECT_GT(eyeShift.x, 0.0);
    EXPECT_NEAR(after.GetDirection().x, before.GetDirection().x, 1e-12);
}

} // namespace
} // namespace render_view_tests
