// The tool stack: pushes, replacements, suspensions, refusals, pops and the deferred
// destruction of popped tools, the relays of the view's events and their button
// bookkeeping, the context-menu offer, the notification and the undo-log line.

#include "foundation/CNotificationCenter.h"
#include "foundation/HookSlot.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "model/UndoLog.h"
#include "render/CMorrelView.h"
#include "render/StatusBar.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/CToolManager.h"
#include "tools/TarvioMenuHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tools_tests
{
namespace
{

using orlend::render::CTool;
using orlend::render::CToolManager;
using orlend::render::IMorrelView;

// One line per event a tool receives: "<id>:<event>".
using EventLog = std::vector<std::string>;

// Runs short scripts of pushes, pops and events against a fresh tool manager and compares the
// exact order of callbacks. RecordingTool writes a tagged line for the callbacks it overrides, and
// ToolTraits fixes the answers it gives when the manager asks how it may be treated. Tools are
// handed over by raw pointer and belong to the manager from then on, even when a push is refused.
// A tool that leaves the stack waits in a deleted list until the next event, FreeDeletedTools or
// the manager's destruction. Since destructors log too, the log must outlive the manager.
struct ToolTraits
{
    // Two tools with this set count as the same kind, which lets a replacing push take the place
    // of the top one.
    bool camera = true;
    bool canSuspend = true;
    bool modifiesModel = false;
    bool popsOnCancel = false;
    bool popsItselfOnCancel = false;
};

class RecordingTool : public CTool
{
public:
    RecordingTool(int tag, EventLog* log, ToolTraits traits = {})
        : m_tag(tag), m_log(log), m_traits(traits)
    {
    }
    // Writes to the log, so the moment of destruction can be checked like any other event.
    ~RecordingTool() override { Log("destroyed"); }

    using CTool::Deactivate;
    void OnLButtonDown(int flags, int, int, IMorrelView*) override
    {
        // The flags are logged as received, which shows what the manager stripped from them.
        Log("ldown" + std::to_string(flags));
    }
    void OnLButtonUp(int flags, int, int, IMorrelView*) override
    {
        Log("lup" + std::to_string(flags));
    }
    void OnRButtonDown(int, int, int, IMorrelView*) override { Log("rdown"); }
    void OnMouseMove(int flags, int, int, IMorrelView*) override
    {
        Log("move" + std::to_string(flags));
    }
    void OnCancel(int reason) override
    {
        Log("cancel" + std::to_string(reason));
        if (m_traits.popsItselfOnCancel)
        {
            // Takes this tool off the stack while its own callback is still running. The log call
            // that follows reads members, so it relies on the manager deferring the delete.
            GetToolManager()->PopTool();
            Log("still alive");
        }
    }
    bool PopsOnCancel() override { return m_traits.popsOnCancel; }
    void Activate() override { Log("activate"); }
    void Deactivate() override { Log("deactivate"); }
    bool CanSuspend() override { return m_traits.canSuspend; }
    void Suspend() override { Log("suspend"); }
    void Resume() override { Log("resume"); }
    bool ModifiesModel() override { return m_traits.modifiesModel; }
    bool IsSameKind(CTool* tool) override
    {
        // A tool of another class gives null here and is never the same kind; otherwise both sides
        // must have the camera trait.
        auto* other = dynamic_cast<RecordingTool*>(tool);
        return m_traits.camera && other != nullptr && other->m_traits.camera;
    }
    std::string GetClassName() const override { return "RecordingTool"; }

private:
    void Log(const std::string& event) { m_log->push_back(std::to_string(m_tag) + ":" + event); }

    int m_tag;
    EventLog* m_log;
    ToolTraits m_traits;
};

// Claims to have shown a menu for every press, so the manager treats the press as handled.
class MenuOnRightPress : public orlend::render::TarvioMenuHelper::UI
{
public:
    bool ShowContextMenu(int, int, int, IMorrelView*) override { return true; }
};

// Observes for exactly its own lifetime; the place where a case creates it decides which
// notifications are counted.
class ToolNotifications : public orlend::IObserver
{
public:
    ToolNotifications()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kToolNotification, this);
    }
    ~ToolNotifications() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override
    {
        // Copied by value, so the record can be read after the notification call has returned.
        records.push_back(*static_cast<orlend::render::ToolNotificationRecord*>(data));
    }
    std::vector<orlend::render::ToolNotificationRecord> records;
};

struct StackCase
{
    const char* name;
    std::function<void(CToolManager& tools, EventLog& log, IMorrelView* view)> run;
};

void PrintTo(const StackCase& row, std::ostream* out)
{
    *out << row.name;
}

class ToolStackTest : public ::testing::TestWithParam<StackCase>
{
protected:
    // The current model is global state; clearing it keeps one case from affecting the next.
    void TearDown() override { orlend::model::SetCurrentModel(nullptr); }
    tarvio::testing::ScopedTempHome m_home;
    orlend::render::CMorrelView m_view;
};

TEST_P(ToolStackTest, Sequence)
{
    // Declared outside the block because the manager's destructor destroys the remaining tools,
    // and they still write here.
    EventLog log;
    {
        CToolManager tools;
        GetParam().run(tools, log, &m_view);
    }
}

// The number given to PushTool is the command by which the tool is later found. The last argument
// chooses between replacing a top tool of the same kind (true) and stacking above it (false).
const StackCase kStackCases[] = {
    {"ReplacingPushLeavesOneCameraTool",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         EXPECT_TRUE(tools.PushTool(new RecordingTool(1, &log), 10501, true));
         EXPECT_TRUE(tools.PushTool(new RecordingTool(2, &log), 10502, true));
         EXPECT_EQ(tools.GetToolCount(), 1u);
         EXPECT_EQ(CToolManager::GetCurrentCommand(&tools), 10502);
         // A replaced tool is deactivated, not suspended, and this happens before the new one is
         // activated.
         EXPECT_EQ(log, (EventLog{"1:activate", "1:deactivate", "2:activate"}));
         // The replaced tool lives until the next event.
         tools.OnMouseEnter(view);
         // RecordingTool does not log mouse-enter, so the destruction is the last line.
         EXPECT_EQ(log.back(), "1:destroyed");
     }},
    {"MiddleOrbitSuspendsTheLowerToolAndPopsOnRelease",
     [](CToolManager& tools, EventLog& log, IMorrelView*)
     {
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         // With false, tool 1 stays below although both are of the same kind; it is suspended and
         // gets its resume when tool 2 is popped.
         EXPECT_TRUE(tools.PushTool(new RecordingTool(2, &log), 10508, false));
         EXPECT_EQ(tools.GetToolCount(), 2u);
         EXPECT_TRUE(tools.HasTool(10501));
         EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, 10508));
         EXPECT_TRUE(tools.PopTool());
         EXPECT_EQ(log,
                   (EventLog{"1:activate", "1:suspend", "2:activate", "2:deactivate", "1:resume"}));
         EXPECT_EQ(CToolManager::GetCurrentCommand(&tools), 10501);
     }},
    {"ATopToolThatCannotBeSuspendedRefusesThePush",
     [](CToolManager& tools, EventLog& log, IMorrelView*)
     {
         tools.PushTool(new RecordingTool(1, &log, {.canSuspend = false}), 10501, true);
         EXPECT_FALSE(tools.PushTool(new RecordingTool(2, &log), 10502, false));
         EXPECT_EQ(tools.GetToolCount(), 1u);
         // The refused tool is not deleted inside PushTool but joins the deleted list, so the
         // caller must not delete it. It was never activated, and tool 1 saw no suspend.
         EXPECT_EQ(tools.GetDeletedToolCount(), 1u);
         tools.FreeDeletedTools();
         EXPECT_EQ(log, (EventLog{"1:activate", "2:destroyed"}));
     }},
    {"AModelModifyingToolIsRefusedWhileAModelIsCurrent",
     [](CToolManager& tools, EventLog& log, IMorrelView*)
     {
         auto* model = new orlend::model::CTarvioModel();
         orlend::model::SetCurrentModel(model);
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         // Tool 1 agrees to be suspended, so the refusal here comes from the modifiesModel answer.
         EXPECT_FALSE(
             tools.PushTool(new RecordingTool(2, &log, {.modifiesModel = true}), 10502, false));
         EXPECT_EQ(CToolManager::GetCurrentCommand(&tools), 10501);
         // The tools are popped and destroyed before the model is released.
         tools.PopAllTools(false, nullptr);
         tools.FreeDeletedTools();
         orlend::model::SetCurrentModel(nullptr);
         model->Release();
     }},
    {"PopOnAnEmptyStackAnswersFalse",
     [](CToolManager& tools, EventLog& log, IMorrelView*)
     {
         EXPECT_FALSE(tools.PopTool());
         EXPECT_FALSE(tools.PopToTool(10501));
         EXPECT_EQ(tools.GetCurrentTool(), nullptr);
         EXPECT_TRUE(log.empty());
     }},
    {"AToolPoppingItselfInOnCancelLivesUntilTheNextEvent",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.PushTool(new RecordingTool(1, &log, {.popsItselfOnCancel = true}), 10501, true);
         tools.CancelTool(0, view);
         // The deactivate line falls inside OnCancel, between the cancel and the line written
         // after PopTool returned.
         EXPECT_EQ(log, (EventLog{"1:activate", "1:cancel0", "1:deactivate", "1:still alive"}));
         EXPECT_EQ(tools.GetDeletedToolCount(), 1u);
         // The stack is empty by now, yet the event still frees the waiting tool.
         tools.OnMouseMove(0, 1, 1, view);
         EXPECT_EQ(log.back(), "1:destroyed");
     }},
    {"CancelPopsAToolThatAsksForIt",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         // Without the camera trait the two tools differ in kind, so even a replacing push stacks
         // this one and leaves tool 1 to fall back to.
         tools.PushTool(new RecordingTool(2, &log, {.camera = false, .popsOnCancel = true}), 10502,
                        true);
         tools.CancelTool(1, view); // not the Esc key: stays
         EXPECT_EQ(CToolManager::GetCurrentCommand(&tools), 10502);
         tools.CancelTool(0, view);
         EXPECT_EQ(CToolManager::GetCurrentCommand(&tools), 10501);
     }},
    {"PopToToolStopsAtTheCommand",
     [](CToolManager& tools, EventLog& log, IMorrelView*)
     {
         tools.PushTool(new RecordingTool(1, &log), 10523, true);
         tools.PushTool(new RecordingTool(2, &log), 10501, false);
         tools.PushTool(new RecordingTool(3, &log), 10502, false);
         log.clear();
         EXPECT_TRUE(tools.PopToTool(10523));
         // Tool 2 is deactivated without being resumed first; only the tool that ends up on top is
         // resumed.
         EXPECT_EQ(log, (EventLog{"3:deactivate", "2:deactivate", "1:resume"}));
         EXPECT_EQ(tools.GetToolCount(), 1u);
         // False means the command was not found, not that the stack was left alone.
         EXPECT_FALSE(tools.PopToTool(99999)); // pops everything
         EXPECT_EQ(tools.GetCurrentTool(), nullptr);
     }},
    {"PopAllToolsPostsCodeTwoWithoutATool",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         tools.PushTool(new RecordingTool(2, &log), 10502, false);
         // Created after the pushes, so their notifications are not counted and the one record
         // comes from PopAllTools, however many tools it pops.
         ToolNotifications notes;
         tools.PopAllTools(true, view);
         ASSERT_EQ(notes.records.size(), 1u);
         EXPECT_EQ(notes.records[0].code, 2);
         EXPECT_EQ(notes.records[0].tool, nullptr);
         EXPECT_EQ(tools.GetToolCount(), 0u);
         EXPECT_EQ(tools.GetDeletedToolCount(), 2u);
     }},
    {"AMoveWithoutAPressLosesTheLeftButton",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         log.clear();
         // No press was seen, so bit 0x1 is removed and 0x5 arrives as 4. After the press below,
         // the same bit is passed through.
         tools.OnMouseMove(0x1 | 0x4, 5, 5, view);
         tools.OnLButtonDown(0x1, 5, 5, view);
         tools.OnMouseMove(0x1, 6, 6, view);
         EXPECT_EQ(log, (EventLog{"1:move4", "1:ldown1", "1:move1"}));
     }},
    {"AReleaseWithoutAPressIsDropped",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         log.clear();
         tools.OnLButtonUp(0, 5, 5, view);
         tools.OnLButtonDown(0x1, 5, 5, view);
         tools.OnLButtonUp(0, 5, 5, nullptr); // no view: dropped, and the press is spent
         // The release without a view already used up the press, so this one has no press to
         // match.
         tools.OnLButtonUp(0, 5, 5, view);
         EXPECT_EQ(log, (EventLog{"1:ldown1"}));
     }},
    {"ARightPressThatShowedAMenuIsNotPassedOn",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         log.clear();
         // With no menu installed the press reaches the tool and the answer is false.
         EXPECT_FALSE(tools.OnRButtonDown(0x2, 5, 5, view));
         MenuOnRightPress menus;
         {
             // The hook lasts until the end of the block, so the menu object has to be declared
             // before it.
             orlend::utils::ScopedHook installed(orlend::render::TarvioMenuHelper::SetUI, &menus);
             EXPECT_TRUE(tools.OnRButtonDown(0x2, 5, 5, view));
         }
         EXPECT_EQ(log, (EventLog{"1:rdown"}));
     }},
    {"EventsWithoutAToolOrViewAreDropped",
     [](CToolManager& tools, EventLog& log, IMorrelView* view)
     {
         tools.OnLButtonDown(0x1, 1, 1, view);
         EXPECT_FALSE(tools.OnKeyDown(27, 1, 0, view));
         EXPECT_FALSE(tools.UpdateCursor());
         tools.PushTool(new RecordingTool(1, &log), 10501, true);
         log.clear();
         // A tool is current here, so the empty log shows that the missing view alone is enough to
         // drop an event.
         tools.OnMouseMove(0, 1, 1, nullptr);
         EXPECT_FALSE(tools.OnKeyDown(27, 1, 0, nullptr));
         EXPECT_TRUE(log.empty());
         // Both static queries accept a null manager and answer false and 0.
         EXPECT_FALSE(CToolManager::IsCurrentToolCommand(nullptr, 10501));
         EXPECT_EQ(CToolManager::GetCurrentCommand(nullptr), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Stacks, ToolStackTest, ::testing::ValuesIn(kStackCases),
                         [](const ::testing::TestParamInfo<StackCase>& row)
                         { return row.param.name; });

TEST(ToolStackDestructionTest, TheManagerDeactivatesAndFreesItsTools)
{
    EventLog log;
    {
        CToolManager tools;
        tools.PushTool(new RecordingTool(1, &log), 10501, true);
        tools.PushTool(new RecordingTool(2, &log), 10502, false);
        log.clear();
    }
    // Deactivation runs from the top down, with no resume of tool 1 in between, while destruction
    // runs in the opposite order, after both are deactivated.
    EXPECT_EQ(log, (EventLog{"2:deactivate", "1:deactivate", "1:destroyed", "2:destroyed"}));
}

TEST(ToolStackNotificationTest, PushesWriteTheToolClassToTheUndoLogWhileAModelIsCurrent)
{
    tarvio::testing::ScopedTempHome home;
    EventLog log;
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    {
        ToolNotifications notes;
        CToolManager tools(model);
        tools.PushTool(new RecordingTool(1, &log), 10501, true);
        // One push posts one notification, with code 0 and the new current tool. The assertion
        // also guards the indexing below.
        ASSERT_EQ(notes.records.size(), 1u);
        EXPECT_EQ(notes.records[0].code, 0);
        EXPECT_EQ(notes.records[0].tool, tools.GetCurrentTool());
        const std::string path = orlend::model::UndoLog::Instance().GetPath().ToUtf8();
        // Read while the manager is still alive, so the line must have reached the file by the
        // time PushTool returns.
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find("Tool(RecordingTool)\n"), std::string::npos) << path;
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
}

TEST(ToolStackFactoryTest, DocumentsGetTheToolManagerProper)
{
    std::unique_ptr<orlend::render::IToolManager> manager =
        orlend::render::CreateToolManager(nullptr);
    // The cast also gives null for a null pointer, so this fails as well if the factory returns
    // nothing.
    EXPECT_NE(dynamic_cast<CToolManager*>(manager.get()), nullptr);
}

} // namespace
} // namespace tools_tests
