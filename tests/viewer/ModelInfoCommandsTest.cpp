// The application's Model Info commands: the window made on first use under the main
// window, the toggle with its check mark, the activation, the page shown by name, and a
// window destroyed with its parent.

#include "viewer/ModelInfoCommands.h"

#include "dialogs/CFilePP.h"
#include "dialogs/CFileStats.h"
#include "dialogs/CModelInfoDlg.h"
#include "dialogs/CreditsPropPage.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{

using orlend::utils::orlend_ustring;

// A private registry and a fresh preferences store, dropped again at the end.
void ResetPreferences()
{
    // This runs before and after a test, so it must also work when there is no registry object;
    // deleting null does nothing.
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

class ModelInfoCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        // Comes before the frame, so nothing stored by an earlier test reaches the windows made in
        // this one.
        ResetPreferences();
        frame = new wxFrame(nullptr, wxID_ANY, "main");
    }
    void TearDown() override
    {
        // The frame is null in two cases: SetUp ended before making it, or the test deleted it
        // itself. A test that does so must also call ResetPreferences, because this return skips
        // it.
        if (frame == nullptr)
        {
            return;
        }
        frame->Destroy();
        // Destroy only schedules a top-level window for deletion; the idle step carries it out.
        // The preferences are reset after that, so anything the closing windows store is dropped
        // too.
        wxTheApp->ProcessIdle();
        ResetPreferences();
    }

    // As a member it is set up before SetUp runs and lasts until after TearDown, so it covers both
    // preference resets.
    tarvio::testing::ScopedTempHome home;
    wxFrame* frame = nullptr;
};

TEST_F(ModelInfoCommandsTest, CommandTogglesTheWindowAndItsCheckMark)
{
    ModelInfoCommands commands(frame);
    // FindModelInfoWindow only looks and makes nothing, so it can tell that no window exists
    // before the first command.
    EXPECT_EQ(commands.FindModelInfoWindow(), nullptr);
    EXPECT_FALSE(commands.IsModelInfoChecked());
    EXPECT_TRUE(commands.HandleCommand(orlend::commands::kModelInfoCommand));
    CModelInfoDlg* window = commands.FindModelInfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), frame);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(commands.IsModelInfoChecked());
    EXPECT_EQ(window->GetTitle(), "Model Info");
    EXPECT_EQ(window->GetCurrentPage(), window->GetFilePage());

    EXPECT_TRUE(commands.HandleCommand(orlend::commands::kModelInfoCommand));
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(commands.IsModelInfoChecked());
    // Hiding keeps the window: GetModelInfoWindow returns the same object and makes no second one.
    EXPECT_EQ(commands.GetModelInfoWindow(), window);

    EXPECT_TRUE(commands.HandleCommand(orlend::commands::kModelInfoCommand));
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(commands.HandleCommand(10580));
}

TEST_F(ModelInfoCommandsTest, ActivationShowsTheWindowOnItsPage)
{
    ModelInfoCommands commands(frame);
    commands.ShowModelInfo(u"Statistics");
    CModelInfoDlg* window = commands.FindModelInfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCurrentPage(), window->GetStatisticsPage());
    // OnModelInfo is the toggle, so on a visible window it hides. The activation below must show
    // the window again whatever its state.
    commands.OnModelInfo();
    EXPECT_FALSE(window->IsShown());

    // 10538 asks for "Display", which is no page: the window shows its page as it was.
    EXPECT_TRUE(commands.HandleCommand(orlend::commands::kActivateModelInfoCommand));
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetCurrentPage(), window->GetStatisticsPage());

    // A changed title stands in place before the page switch, which shows that asking for a page
    // by name puts the plain title back.
    window->SetTitle("Model Info - house");
    commands.ShowModelInfo(u"Credits");
    EXPECT_EQ(window->GetCurrentPage(), window->GetCreditsPage());
    EXPECT_EQ(window->GetTitle(), "Model Info");
}

TEST_F(ModelInfoCommandsTest, WindowDestroyedWithItsParentIsForgotten)
{
    ModelInfoCommands commands(frame);
    // An empty name asks for no particular page; the call serves only to make the window.
    commands.ShowModelInfo(orlend_ustring());
    ASSERT_NE(commands.FindModelInfoWindow(), nullptr);
    // Plain delete, not Destroy: the child window goes at once, so the commands object must notice
    // without an idle step. It outlives the window and may keep no dangling pointer to it.
    delete frame;
    frame = nullptr;
    EXPECT_EQ(commands.FindModelInfoWindow(), nullptr);
    EXPECT_FALSE(commands.IsModelInfoChecked());
    ResetPreferences();
}

} // namespace
