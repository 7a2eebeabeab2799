// The view's commands reached through wx's events on the running viewer, and Play: the
// slideshow of the scenes runs under the modal animation player, kept going by the view's
// animation timer while the dialog's modal loop runs, until the player stops it.

#include "dialogs/CPlayAnimation.h"
#include "model/CTarvioModel.h"
#include "render/ViewAnimations.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "scenes/IAnimation.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"
#include "viewer/CViewerView.h"
#include "viewer/ViewCommands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <wx/frame.h>
#include <wx/timer.h>

using namespace orlend::commands;

namespace viewertest
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Kept apart from the slideshow, which deletes itself, so the counts can be read after it has
// gone.
struct SlideLog
{
    int steps = 0;
    int destroyed = 0;
};

// The slideshow factory is a plain function with no argument for test data, so the log reaches the
// slideshow through this pointer. It is set from SetUp to TearDown, and Step and Destroy use it
// without a check.
SlideLog* g_log = nullptr;

// A slideshow that asks for its next slide after 0.2 s and never ends by itself.
class TimedSlideshow : public orlend::scenes::IAnimation
{
public:
    // Returning true keeps the slideshow running, and the interval asks the view's timer for the
    // next call. Steps beyond the first therefore depend on that timer working.
    bool Step(orlend::render::IModelView* view) override
    {
        ++g_log->steps;
        view->SetTimerInterval(0.2);
        return true;
    }
    void Finish() override {}
    void Pause(bool) override {}
    // The object ends its own life here, so the caller must not touch it afterwards.
    int Destroy() override
    {
        ++g_log->destroyed;
        delete this;
        return 0;
    }
};

orlend::scenes::IAnimation* MakeSlideshow(orlend::render::IMorrelView*, orlend::model::CTarvioPage*)
{
    return new TimedSlideshow();
}

// The player is made inside the play command, which gives the test no pointer to it. It is looked
// up among wx's top-level windows, and the answer is null until it exists.
CPlayAnimation* FindPlayer()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* player = dynamic_cast<CPlayAnimation*>(window))
        {
            return player;
        }
    }
    return nullptr;
}

class PlayScenesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        g_log = &log;
        ASSERT_TRUE(harness.Start({}));
        m_previousFactory = orlend::render::SetSlideshowFactory(&MakeSlideshow);
        frame = harness.App().GetMainFrame();
        view = harness.App().GetActiveView();
        ASSERT_NE(view, nullptr);
        frame->Raise();
        // Showing a window may take several events. The player's place is compared in screen
        // coordinates, so the frame has to be on screen first.
        ASSERT_TRUE(PumpUntil([this] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        orlend::render::SetSlideshowFactory(m_previousFactory);
        g_log = nullptr;
    }
    void AddScenes(int count)
    {
        orlend::model::CTarvioModel* model = view->GetModel();
        for (int i = 0; i < count; ++i)
        {
            auto* scene =
                new orlend::model::CViewPage(u"scene", u"", orlend::model::CViewPage::kStoreCamera);
            scene->SetModel(model);
            // The eyes differ per scene so that the views do: the first looks from (10, -100, 50)
            // to (10, 0, 0), the second from (20, -100, 50) to (20, 0, 0).
            scene->GetCamera() =
                orlend::scenes::CCamera(CPoint3d(10.0 * (i + 1), -100, 50),
                                        CPoint3d(10.0 * (i + 1), 0, 0), CVector3d(0, 0, 1));
            scene->SetTransitionTime(0.0);
            // Inserting at the current count appends, which keeps the scenes in the order they
            // were made.
            model->GetPageList()->InsertPage(scene, model->GetPageList()->GetCount());
        }
    }

    // Members are destroyed in reverse order, so the harness goes before the log it was run with.
    SlideLog log;
    ViewerAppHarness harness;
    wxFrame* frame = nullptr;
    CViewerView* view = nullptr;

private:
    orlend::render::SlideshowFactory m_previousFactory = nullptr;
};

} // namespace

TEST_F(PlayScenesTest, MenuAndUpdateEventsReachTheViewsCommands)
{
    AddScenes(2);
    wxUpdateUIEvent update(kPlayCommand);
    EXPECT_TRUE(view->ProcessEvent(update));
    // GetSetEnabled tells that a handler gave an answer at all, and GetEnabled what the answer
    // was. Both are needed to show that the view's own handler enabled the command.
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_TRUE(update.GetEnabled());

    wxCommandEvent top(wxEVT_MENU, kViewTopCommand);
    EXPECT_TRUE(view->ProcessEvent(top));
    // The top view looks straight down, so the direction's z is -1.
    EXPECT_NEAR(CVector3d(view->GetCamera()->GetDirection()).z, -1.0, 1e-9);

    // An id that is none of the view's goes on to whoever handles it next.
    wxCommandEvent other(wxEVT_MENU, 57607);
    EXPECT_FALSE(view->ProcessEvent(other));
}

// The play command returns only when the modal player closes, so nothing after it can stop the
// player. A timer started beforehand does that from inside the modal loop, and also notes the
// player's place and parent while it still exists.
TEST_F(PlayScenesTest, TheSlideshowAdvancesWhileThePlayerIsOpen)
{
    AddScenes(2);
    wxPoint playerAt(-1, -1);
    wxWindow* playerParent = nullptr;
    // Stops the player once the slideshow has gone on by itself, or after a long while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   CPlayAnimation* player = FindPlayer();
                   // The dialog can already be listed while its modal loop has not begun; it is
                   // left alone until the loop runs and can be ended.
                   if (player == nullptr || !player->IsModal())
                   {
                       return;
                   }
                   playerAt = player->GetPosition();
                   playerParent = player->GetParent();
                   // Four steps need at least three waits of 0.2 s, more than one call at the
                   // start could give. The deadline turns a stuck slideshow into a failed check
                   // instead of a loop without end.
                   if (log.steps >= 4 || std::chrono::steady_clock::now() > deadline)
                   {
                       // The timer stops first, so no later tick can call OnStop a second time.
                       watch.Stop();
                       player->OnStop();
                   }
               });
    watch.Start(50);
    EXPECT_TRUE(view->ProcessViewCommand(kPlayCommand));
    // Needed for the case where the command returned without the handler having stopped the timer.
    watch.Stop();

    EXPECT_GE(log.steps, 4);
    // Exactly one: the slideshow deletes itself in Destroy, so a second call would reach freed
    // memory.
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(view->GetAnimation(), nullptr);
    EXPECT_EQ(playerParent, view->GetCanvas());
    EXPECT_EQ(playerAt, view->GetCanvas()->GetScreenPosition());
}

} // namespace viewertest
