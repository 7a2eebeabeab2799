// The view's input under the X display, driven through the X server's input
// (wxUIActionSimulator) where the server can make the event, and by wx events where it
// cannot (a repeated position, an auto-repeated key, the wheel, timers): what reaches the
// tool, the typed value, the temporary orbit tool of a middle drag, accelerators, and the
// animation timer.

#include "render/StatusBar.h"
#include "scenes/IAnimation.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CToolManager.h"
#include "tools/CommandIds.h"
#include "tools/CommandRegistry.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerDoc.h"
#include "viewer/CViewerView.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <ostream>
#include <string>
#include <vector>
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

namespace
{

using orlend::utils::orlend_ustring;
using viewertest::PumpFor;
using viewertest::PumpUntil;
using viewertest::ViewerAppHarness;

std::vector<std::string>* g_log = nullptr;

void Log(const std::string& entry)
{
    if (g_log != nullptr)
    {
        g_log->push_back(entry);
    }
}

// The tool at the bottom of the stack: records what reaches it, takes the key 'K' only.
class RecordingTool : public orlend::render::CTool
{
public:
    void OnMouseMove(int, int x, int y, orlend::render::IMorrelView*) override
    {
        Log("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnLButtonDown(int, int, int, orlend::render::IMorrelView*) override { Log("ldown"); }
    void OnLButtonUp(int, int, int, orlend::render::IMorrelView*) override { Log("lup"); }
    void OnMButtonDown(int, int, int, orlend::render::IMorrelView*) override { Log("mdown"); }
    void OnMButtonUp(int, int, int, orlend::render::IMorrelView*) override { Log("mup"); }
    bool OnKeyDown(int key, int, int, orlend::render::IMorrelView*) override
    {
        Log("key " + std::to_string(key));
        return key == 'K';
    }
    void OnCancel(int reason) override { Log("cancel " + std::to_string(reason)); }
    bool PopsOnCancel() override { return false; }
    void OnReturn() override { Log("return"); }
    void OnValueEntered(const orlend_ustring& text) override { Log("value " + text.ToUtf8()); }
    bool CanSuspend() override { return true; }
    void Suspend() override { Log("suspend"); }
    void Resume() override { Log("resume"); }
};

// The temporary orbit tool that the test's command pushes in place of the camera tools'.
class RecordingOrbitTool : public orlend::render::CTool
{
public:
    void OnMouseMove(int, int, int, orlend::render::IMorrelView*) override {}
    void OnMButtonDown(int, int, int, orlend::render::IMorrelView*) override { Log("orbit mdown"); }
    void OnMButtonUp(int, int, int, orlend::render::IMorrelView*) override { Log("orbit mup"); }
    // A camera tool leaves the model alone, so it may go over the current tool.
    bool ModifiesModel() override { return false; }
    using CTool::Deactivate;
    void Deactivate() override { Log("orbit deactivated"); }
};

class PushOrbitCommand : public orlend::render::CCommand
{
public:
    PushOrbitCommand() : CCommand(orlend::commands::kOrbitToolCommand) {}
    void Execute() override
    {
        auto* tools =
            dynamic_cast<orlend::render::CToolManager*>(orlend::render::GetCurrentToolManager());
        if (tools != nullptr)
        {
            tools->PushTool(new RecordingOrbitTool(), orlend::commands::kOrbitToolCommand, false);
        }
    }
};

class EditingStatusBar : public orlend::render::StatusBar::UI
{
public:
    bool IsValueEditing() override { return true; }
    void SetValueText(const orlend_ustring& text, bool typed) override
    {
        Log("box \"" + text.ToUtf8() + "\"" + (typed ? " typed" : ""));
    }
};

class CountingAnimation : public orlend::scenes::IAnimation
{
public:
    explicit CountingAnimation(int* steps) : m_steps(steps) {}
    bool Step(orlend::render::IModelView*) override
    {
        ++*m_steps;
        return true;
    }
    void Finish() override {}
    void Pause(bool) override {}

private:
    int* m_steps;
};

enum class Act
{
    kMove,       // the pointer to (x, y) of the canvas
    kSameMove,   // a motion event at (x, y) without the pointer moving
    kType,       // a character typed
    kPressTwice, // a key pressed, then pressed again while down, then released
    kLeftDown,
    kLeftUp,
    kMiddleDown,
    kMiddleUp,
    kWheel, // one notch at (x, y)
    kTimer, // a timer event with the id x while the animation timer runs
};

struct Step
{
    Act act;
    int x = 0;
    int y = 0;
};

struct InputRow
{
    const char* name;
    bool editing;
    std::vector<Step> steps;
    std::vector<std::string> log;
    // Accelerator commands fired, animation steps made.
    int accelerators = 0;
    int animationSteps = 0;
};

std::ostream& operator<<(std::ostream& out, const InputRow& row)
{
    return out << row.name;
}

const InputRow kInputRows[] = {
    {"ARepeatedPositionReachesTheToolOnce",
     false,
     {{Act::kMove, 20, 30}, {Act::kSameMove, 20, 30}, {Act::kMove, 25, 30}},
     {"move 20,30", "move 25,30"}},
    {"FiftyPixelsKeepTypedTextAndFiftyOneClearIt",
     true,
     {{Act::kMove, 20, 30},
      {Act::kType, '1'},
      {Act::kType, '2'},
      {Act::kMove, 70, 80},
      {Act::kMove, 71, 30},
      {Act::kType, 13}},
     {"move 20,30", "key 49", "box \"1\" typed", "key 50", "box \"12\" typed", "move 71,30",
      "key 13", "return"}},
    {"EnterHandsTheTypedValueToTheTool",
     true,
     {{Act::kMove, 20, 30}, {Act::kType, '7'}, {Act::kType, 13}},
     {"move 20,30", "key 55", "box \"7\" typed", "key 13", "value 7"}},
    {"AMiddleDragPushesAndPopsAnOrbitTool",
     false,
     {{Act::kMove, 20, 30}, {Act::kMiddleDown}, {Act::kMiddleUp}},
     {"move 20,30", "suspend", "orbit mdown", "orbit mup", "orbit deactivated", "resume"}},
    {"AKeyTheToolTakesFiresNoAccelerator",
     false,
     {{Act::kMove, 20, 30}, {Act::kType, 'k'}},
     {"move 20,30", "key 75"},
     0},
    {"AKeyTheToolLeavesFiresTheAccelerator",
     false,
     {{Act::kMove, 20, 30}, {Act::kType, 'j'}},
     {"move 20,30", "key 74"},
     1},
    {"RepeatsNeverReachTheTool",
     false,
     {{Act::kMove, 20, 30}, {Act::kPressTwice, 'Q'}},
     {"move 20,30", "key 81"}},
    {"EscapeClearsTypedTextAndASecondCancels",
     true,
     {{Act::kMove, 20, 30}, {Act::kType, '5'}, {Act::kType, WXK_ESCAPE}, {Act::kType, WXK_ESCAPE}},
     {"move 20,30", "key 53", "box \"5\" typed", "key 27", "box \"\"", "key 27", "cancel 0"}},
    {"AWheelDuringADragSuspendsAndResumesTheTool",
     false,
     {{Act::kMove, 20, 30}, {Act::kLeftDown}, {Act::kWheel, 20, 30}, {Act::kLeftUp}},
     {"move 20,30", "ldown", "suspend", "resume", "lup"}},
    {"AForeignTimerIsIgnored",
     false,
     {{Act::kTimer, 124}, {Act::kTimer, 0}, {Act::kTimer, CViewerView::kAnimationTimerId}},
     {},
     0,
     1},
};

constexpr int kAcceleratorCommand = 24000;

class ViewInput : public testing::TestWithParam<InputRow>
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        g_log = &log;
        ASSERT_TRUE(harness.Start({}));
        frame = harness.App().GetMainFrame();
        view = harness.App().GetActiveView();
        ASSERT_NE(view, nullptr);
        frame->SetPosition(wxPoint(0, 0));
        frame->Raise();
        wxAcceleratorEntry entries[2];
        entries[0].Set(wxACCEL_NORMAL, 'K', kAcceleratorCommand);
        entries[1].Set(wxACCEL_NORMAL, 'J', kAcceleratorCommand);
        frame->SetAcceleratorTable(wxAcceleratorTable(2, entries));
        frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++accelerators; }, kAcceleratorCommand);
        ASSERT_TRUE(PumpUntil([this] { return frame->IsShownOnScreen(); }));
        PumpFor(200);
        tools = view->GetToolManager();
        ASSERT_NE(tools, nullptr);
        tools->PushTool(new RecordingTool(), 1, false);
        view->GetCanvas()->SetFocus();
        PumpFor(50);
        log.clear();
    }
    void TearDown() override
    {
        if (tools != nullptr)
        {
            tools->PopAllTools(false, nullptr);
        }
        orlend::render::StatusBar::SetUI(nullptr);
        g_log = nullptr;
    }

    wxPoint Screen(int x, int y) const { return view->GetCanvas()->ClientToScreen(wxPoint(x, y)); }

    void Run(const Step& step)
    {
        // Windows of tests running beside this one may open over the frame.
        frame->Raise();
        wxUIActionSimulator input;
        CViewerCanvas* canvas = view->GetCanvas();
        switch (step.act)
        {
        case Act::kMove:
            input.MouseMove(Screen(step.x, step.y));
            break;
        case Act::kSameMove:
        {
            wxMouseEvent event(wxEVT_MOTION);
            event.SetPosition(wxPoint(step.x, step.y));
            event.SetEventObject(canvas);
            canvas->GetEventHandler()->ProcessEvent(event);
            break;
        }
        case Act::kType:
            input.Char(step.x);
            break;
        case Act::kPressTwice:
            for (int i = 0; i < 2; ++i)
            {
                wxKeyEvent press(wxEVT_CHAR_HOOK);
                press.m_keyCode = step.x;
                press.SetEventObject(canvas);
                frame->GetEventHandler()->ProcessEvent(press);
            }
            {
                wxKeyEvent release(wxEVT_KEY_UP);
                release.m_keyCode = step.x;
                release.SetEventObject(canvas);
                canvas->GetEventHandler()->ProcessEvent(release);
            }
            break;
        case Act::kLeftDown:
            input.MouseDown(wxMOUSE_BTN_LEFT);
            break;
        case Act::kLeftUp:
            input.MouseUp(wxMOUSE_BTN_LEFT);
            break;
        case Act::kMiddleDown:
            input.MouseDown(wxMOUSE_BTN_MIDDLE);
            break;
        case Act::kMiddleUp:
            input.MouseUp(wxMOUSE_BTN_MIDDLE);
            break;
        case Act::kWheel:
        {
            wxMouseEvent event(wxEVT_MOUSEWHEEL);
            event.SetPosition(wxPoint(step.x, step.y));
            event.m_wheelRotation = 120;
            event.m_wheelDelta = 120;
            event.SetLeftDown(true);
            event.SetEventObject(canvas);
            canvas->GetEventHandler()->ProcessEvent(event);
            break;
        }
        case Act::kTimer:
        {
            if (view->GetAnimation() == nullptr)
            {
                view->SetAnimation(new CountingAnimation(&animationSteps));
                // Long enough that only the test's events reach the view.
                view->SetTimerInterval(600.0);
                view->StartTimer();
            }
            wxTimer timer(view, step.x);
            wxTimerEvent event(timer);
            // Only the steps the event itself takes count: a frame drawn later (an expose
            // from another window on a busy display) rightly restarts the running animation.
            const int before = animationSteps;
            view->ProcessEvent(event);
            timerEventSteps += animationSteps - before;
            break;
        }
        }
        PumpFor(150);
    }

    ViewerAppHarness harness;
    std::vector<std::string> log;
    wxFrame* frame = nullptr;
    CViewerView* view = nullptr;
    orlend::render::CToolManager* tools = nullptr;
    int accelerators = 0;
    int animationSteps = 0;
    int timerEventSteps = 0;
    // Installed by the rows that edit a value; it outlives the tools that TearDown pops,
    // whose deactivation still asks it whether a value is being edited.
    EditingStatusBar statusBar;
};

TEST_P(ViewInput, ReachesTheToolAsTheViewSays)
{
    const InputRow& row = GetParam();
    if (row.editing)
    {
        orlend::render::StatusBar::SetUI(&statusBar);
    }
    PushOrbitCommand* orbit = new PushOrbitCommand();
    for (const Step& step : row.steps)
    {
        Run(step);
    }
    EXPECT_EQ(log, row.log);
    EXPECT_EQ(accelerators, row.accelerators);
    EXPECT_EQ(timerEventSteps, row.animationSteps);
    EXPECT_EQ(tools->GetToolCount(), 1u);
    view->SetAnimation(nullptr);
    orlend::render::RemoveCommand(orlend::commands::kOrbitToolCommand, false);
    (void)orbit;
}

INSTANTIATE_TEST_SUITE_P(Viewer, ViewInput, testing::ValuesIn(kInputRows),
                         [](const testing::TestParamInfo<InputRow>& row)
                         { return std::string(row.param.name); });

// Alt with a menu's underlined letter, typed into the view, opens that menu of the frame's
// menu bar, as in every program of the window system.
TEST(ViewMnemonics, AltWithTheLetterOpensTheMenu)
{
    VIEWER_REQUIRE_WX();
    ViewerAppHarness harness;
    ASSERT_TRUE(harness.Start({}));
    wxFrame* frame = harness.App().GetMainFrame();
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    frame->Raise();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
    PumpFor(200);
    wxMenu* opened = nullptr;
    frame->Bind(wxEVT_MENU_OPEN,
                [&opened](wxMenuEvent& event)
                {
                    if (opened == nullptr)
                    {
                        opened = event.GetMenu();
                    }
                    event.Skip();
                });
    view->GetCanvas()->SetFocus();
    PumpFor(100);
    wxUIActionSimulator input;
    input.Char('f', wxMOD_ALT);
    EXPECT_TRUE(PumpUntil([&opened] { return opened != nullptr; }, 3000));
    EXPECT_EQ(opened, frame->GetMenuBar()->GetMenu(0)) << "the File menu";
    input.Char(WXK_ESCAPE);
    PumpFor(200);
}

// A letter typed in a menu opened by a click on its title chooses that menu's item with the
// underlined letter, even where a menu of the bar has the same letter: "V" in the Camera
// menu opens its "Standard &Views", not the bar's "&View".
TEST(ViewMnemonics, ALetterInAnOpenMenuChoosesItsItem)
{
    VIEWER_REQUIRE_WX();
    ViewerAppHarness harness;
    ASSERT_TRUE(harness.Start({}));
    wxFrame* frame = harness.App().GetMainFrame();
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    frame->Raise();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
    PumpFor(200);
    std::vector<wxMenu*> opened;
    frame->Bind(wxEVT_MENU_OPEN,
                [&opened](wxMenuEvent& event)
                {
                    opened.push_back(event.GetMenu());
                    event.Skip();
                });
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenu* camera = bar->GetMenu(2);
    const int views = camera->FindItem(wxString("Standard &Views"));
    ASSERT_NE(views, wxNOT_FOUND);
    wxMenu* standardViews = camera->FindItem(views)->GetSubMenu();
    view->GetCanvas()->SetFocus();
    PumpFor(100);
    wxUIActionSimulator input;
    GtkAllocation title;
    gtk_widget_get_allocation(camera->m_owner, &title);
    int left = 0;
    int top = 0;
    gdk_window_get_origin(gtk_widget_get_window(camera->m_owner), &left, &top);
    input.MouseMove(left + title.x + title.width / 2, top + title.y + title.height / 2);
    PumpFor(100);
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&opened] { return !opened.empty(); }, 3000));
    EXPECT_EQ(opened.front(), camera) << "the Camera menu";
    PumpFor(200);
    input.Char('v');
    EXPECT_TRUE(PumpUntil([&opened] { return opened.size() > 1; }, 3000));
    EXPECT_EQ(opened.back(), standardViews) << (opened.back() == bar->GetMenu(1) ? "View" : "?");
    input.Char(WXK_ESCAPE);
    input.Char(WXK_ESCAPE);
    input.Char(WXK_ESCAPE);
    PumpFor(200);
}

} // namespace
