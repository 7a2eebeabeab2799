// The animation player over a model view without a window and a scripted slideshow: where it
// opens, what showing it does, pause and resume, and the three ways of ending it.

#include "dialogs/CPlayAnimation.h"
#include "render/CMorrelView.h"
#include "scenes/IAnimation.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "viewer/SVGButton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>

namespace dialogstest
{

namespace
{

// What the scripted slideshow was asked; it outlives the slideshow.
struct AnimationLog
{
    // Counts rather than flags, so that a second Step or Destroy on the same slideshow shows up in
    // the expectations.
    int steps = 0;
    int finishes = 0;
    int destroyed = 0;
    // The argument of each Pause call in call order; a pause followed by a resume leaves {true,
    // false}.
    std::vector<bool> pauses;
};

// Has to be created with new, because Destroy deletes the object itself. The log is borrowed and
// must outlive it. goesOn is the answer of every Step, so false plays a slideshow whose first step
// is also its last.
class ScriptedSlideshow : public orlend::scenes::IAnimation
{
public:
    ScriptedSlideshow(AnimationLog* log, bool goesOn) : m_log(log), m_goesOn(goesOn) {}
    bool Step(orlend::render::IModelView*) override
    {
        ++m_log->steps;
        return m_goesOn;
    }
    void Finish() override { ++m_log->finishes; }
    void Pause(bool paused) override { m_log->pauses.push_back(paused); }
    int Destroy() override
    {
        // Counted before the delete, since m_log must not be read once the object is gone.
        ++m_log->destroyed;
        delete this;
        return 0;
    }

private:
    AnimationLog* m_log;
    bool m_goesOn;
};

// Handles events by hand until the condition holds, for window changes that take effect only once
// events are processed. The condition is tested before the clock, so one that already holds
// returns true without pumping; after five seconds the answer is false instead of a hang.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    return true;
}

class PlayAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override { DIALOGS_REQUIRE_WX(); }
    void TearDown() override
    {
        // log is declared after view and so destroyed before it; clearing the animation here
        // leaves the view no slideshow that could still write to a dead log.
        view.SetAnimation(nullptr);
        if (frame != nullptr)
        {
            // Destroy on a top-level window only schedules its deletion, and the yield lets the
            // event loop get on with it before the next test.
            frame->Destroy();
            wxYield();
        }
    }
    // A dialog over a slideshow, shown without its modal loop.
    std::unique_ptr<CPlayAnimation> ShowPlayer(wxWindow* parent, bool goesOn = true)
    {
        // Kept only for comparison with view.GetAnimation(). The object deletes itself, so once
        // the slideshow has ended this pointer must not be followed.
        slideshow = new ScriptedSlideshow(&log, goesOn);
        auto dialog = std::make_unique<CPlayAnimation>(&view, slideshow, parent);
        // Showing already steps the slideshow: one step is on the log when this returns, and with
        // goesOn false the slideshow has been destroyed by then.
        dialog->Show(true);
        return dialog;
    }

    FreshPreferences preferences;
    orlend::render::CMorrelView view;
    AnimationLog log;
    ScriptedSlideshow* slideshow = nullptr;
    wxFrame* frame = nullptr;
};

struct CornerRow
{
    const char* name;
    bool parent;
};

class PlayerCornerTest : public PlayAnimationTest, public ::testing::WithParamInterface<CornerRow>
{
};

} // namespace

TEST_P(PlayerCornerTest, OpensAtTheParentsTopLeftAndStepsTheSlideshowOnce)
{
    const CornerRow& row = GetParam();
    wxPoint corner(0, 0);
    if (row.parent)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(140, 90), wxSize(500, 400));
        frame->Show();
        ASSERT_TRUE(PumpUntil([this] { return frame->IsShownOnScreen(); }));
        // Read back from the frame rather than taken as 140, 90, because a window manager may
        // place it elsewhere. Without a parent the expected corner stays the screen origin.
        corner = frame->GetScreenPosition();
    }
    std::unique_ptr<CPlayAnimation> dialog = ShowPlayer(frame);
    EXPECT_EQ(dialog->GetTitle(), "Animation");
    EXPECT_EQ(view.GetAnimation(), slideshow);
    EXPECT_EQ(log.steps, 1);
    EXPECT_TRUE(PumpUntil([&] { return dialog->GetPosition() == corner; }))
        << dialog->GetPosition().x << "," << dialog->GetPosition().y;
    // Two side by side square buttons, the pause button first.
    const wxRect pause = dialog->GetPauseButton()->GetRect();
    const wxRect stop = dialog->GetStopButton()->GetRect();
    EXPECT_LT(pause.GetRight(), stop.GetLeft());
    EXPECT_EQ(pause.GetTop(), stop.GetTop());
    EXPECT_TRUE(dialog->GetPauseButton()->IsSquare());
    EXPECT_EQ(dialog->GetStopButton()->GetToolTipText(), "Stop");
    dialog->OnStop();
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayerCornerTest,
                         ::testing::Values(CornerRow{"UnderAParent", true},
                                           CornerRow{"WithoutAParent", false}),
                         [](const ::testing::TestParamInfo<CornerRow>& row)
                         { return std::string(row.param.name); });

TEST_F(PlayAnimationTest, PausingTwiceResumesAndStepsOnce)
{
    std::unique_ptr<CPlayAnimation> dialog = ShowPlayer(nullptr);
    CSVGFlatButton* button = dialog->GetPauseButton();
    EXPECT_EQ(button->GetToolTipText(), "Pause");

    // The first press pauses without stepping, so the count stays at the 1 left by showing; the
    // second resumes and steps at once, which makes it 2.
    dialog->OnPause();
    EXPECT_TRUE(view.IsAnimationPaused());
    EXPECT_EQ(log.steps, 1);
    // Label and tooltip name what the next press will do, not the current state.
    EXPECT_EQ(button->GetLabel(), "Play");
    EXPECT_EQ(button->GetToolTipText(), "Play");

    dialog->OnPause();
    EXPECT_FALSE(view.IsAnimationPaused());
    EXPECT_EQ(log.steps, 2);
    EXPECT_EQ(button->GetLabel(), "Pause");
    EXPECT_EQ(button->GetToolTipText(), "Pause");
    EXPECT_EQ(log.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.GetAnimation(), slideshow);
    dialog->OnStop();
}

struct EndRow
{
    const char* name;
    void (*end)(CPlayAnimation& dialog);
    int returnCode;
};

class PlayerEndTest : public PlayAnimationTest, public ::testing::WithParamInterface<EndRow>
{
};

namespace
{

// Sends the click through the button's event handling instead of calling OnStop, so the connection
// from the button to the dialog is tested as well.
void PressStop(CPlayAnimation& dialog)
{
    wxCommandEvent click(wxEVT_BUTTON, CPlayAnimation::kStopButtonId);
    dialog.GetStopButton()->ProcessWindowEvent(click);
}

void CloseBox(CPlayAnimation& dialog)
{
    dialog.Close();
}

// wxDialog handles Escape in wxEVT_CHAR_HOOK, so an event made here takes that route without
// keyboard focus. The key code is set through the public member because wxKeyEvent has no setter
// for it.
void PressEscape(CPlayAnimation& dialog)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(key);
}

} // namespace

TEST_P(PlayerEndTest, EndsTheSlideshowAndClearsTheView)
{
    const EndRow& row = GetParam();
    std::unique_ptr<CPlayAnimation> dialog = ShowPlayer(nullptr);
    row.end(*dialog);
    EXPECT_EQ(view.GetAnimation(), nullptr);
    EXPECT_EQ(dialog->GetAnimation(), nullptr);
    // Ending may call Finish more than once, so only a lower bound is set; Destroy must come
    // exactly once, since the object deletes itself there.
    EXPECT_GE(log.finishes, 1);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(dialog->GetReturnCode(), row.returnCode);
    EXPECT_FALSE(dialog->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayerEndTest,
                         ::testing::Values(EndRow{"Stop", &PressStop, wxID_OK},
                                           EndRow{"CloseBox", &CloseBox, wxID_CANCEL},
                                           EndRow{"Escape", &PressEscape, wxID_CANCEL}),
                         [](const ::testing::TestParamInfo<EndRow>& row)
                         { return std::string(row.param.name); });

// A slideshow that ends by itself is gone from the view; stopping afterwards leaves it be.
TEST_F(PlayAnimationTest, StoppingAfterTheSlideshowEndedTouchesNothing)
{
    std::unique_ptr<CPlayAnimation> dialog = ShowPlayer(nullptr, false);
    EXPECT_EQ(log.steps, 1);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(view.GetAnimation(), nullptr);
    // Compared with a snapshot, because the number of Finish calls made by the ending itself
    // doesn't matter here, only that OnStop adds none.
    const int finishes = log.finishes;
    dialog->OnStop();
    EXPECT_EQ(log.finishes, finishes);
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(PlayAnimationTest, TheCloseBoxEndsTheModalLoop)
{
    slideshow = new ScriptedSlideshow(&log, true);
    CPlayAnimation dialog(&view, slideshow, nullptr);
    // Queued before ShowModal, which blocks until the dialog ends; the modal loop then runs the
    // call, so Close arrives from inside it.
    dialog.CallAfter([&dialog] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(log.steps, 1);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(view.GetAnimation(), nullptr);
}

} // namespace dialogstest
