// The trays of the real main frame survive a restart: the frame made with a tray manager
// saves the arrangement when it closes, and the next start restores it, in a home and
// registry of the test's own.

#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPanelContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <wx/textctrl.h>

namespace
{

using viewertest::PumpFor;
using viewertest::ViewerAppHarness;

// Runs the real main frame twice on one registry and checks that the second run finds the trays as
// the first left them. The panel and tray manager classes supply the least the frame needs: two
// plain panels and a default arrangement. The fixture installs the manager through the frame's
// static factory before an application starts, and its Start method points the registry at the
// test's home. The first run changes the arrangement and closes the frame, which is when it is
// saved; the second run only reads. The two runs have to differ from the default arrangement, or a
// restore that did nothing would pass.
class RestartPanel : public CPanelContent
{
public:
    explicit RestartPanel(const wxString& title) : CPanelContent(0), m_title(title) {}
    bool OnInitDialog() override
    {
        SetSize(0, 0, 220, 130);
        return CPanelContent::OnInitDialog();
    }
    wxString GetTitle() const override { return m_title; }

private:
    wxString m_title;
};

// Knows panels 0 and 1 and builds a default of one tray holding panel 0. The test's later checks
// are chosen so that this default can't be mistaken for a restored arrangement.
class RestartTrayManager : public CDockingTrayManager
{
public:
    int GetMaxTrays() const override { return 3; }
    // Any other id gives null, so a restored arrangement can bring back just these two panels.
    CPanelContent* CreatePanelContent(int panelId) override
    {
        if (panelId == 0 || panelId == 1)
        {
            return new RestartPanel(panelId == 0 ? "Restart Display" : "Restart Shadows");
        }
        return nullptr;
    }
    // Builds the arrangement for a start with nothing stored. When no tray can be made the method
    // leaves the frame without one; otherwise the tray is docked and added before the panel goes
    // into it.
    void CreateDefaultTrays(wxFrame* mainFrame) override
    {
        if (CDockingTray* tray = MakeTray("Default Tray", kDefaultTrayId, mainFrame))
        {
            DockTray(tray, mainFrame);
            (void)AddTray(tray);
            (void)AddPanel(tray, 0, false);
        }
    }
};

class TrayRestartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        // The factory has to be in place before Start creates the main frame. It makes a new
        // manager on each call, so the two runs share no manager and can pass the arrangement on
        // through the registry alone.
        CMainFrame::SetTrayManagerFactory([] { return std::make_unique<RestartTrayManager>(); });
    }
    // The factory is static and outlives the fixture, so it's taken out again or later frames in
    // this process would get this manager too.
    void TearDown() override { CMainFrame::SetTrayManagerFactory(nullptr); }

    // Starts the application with the shared registry; its main frame.
    CMainFrame* Start(ViewerAppHarness& harness)
    {
        // Both runs use the registry of this test's home.
        setenv("TARVIO_REGISTRY_DIR", m_home.Registry().c_str(), 1);
        // Comes after the variable is set and before the application starts, so the run reads its
        // settings from this test's directory.
        TarvioRegistryForget();
        const std::string path = harness.File("model.tvo");
        {
            // The model exists just long enough to write the file that the application opens; the
            // scope ends it before the current model is cleared and the application loads its own.
            orlend::model::CTarvioModel model;
            EXPECT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
        }
        orlend::model::SetCurrentModel(nullptr);
        EXPECT_TRUE(harness.Start({path}));
        // Null when there is no main frame or it has another type. Both callers assert on the
        // result before using it.
        auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
        PumpFor(100);
        return frame;
    }

    // Lives as long as the fixture and so spans both runs; the registry directory inside it is the
    // one thing that carries the arrangement across.
    tarvio::testing::ScopedTempHome m_home;
};

TEST_F(TrayRestartTest, TraysAndPanelsComeBackAfterARestart)
{
    {
        ViewerAppHarness harness;
        CMainFrame* frame = Start(harness);
        ASSERT_NE(frame, nullptr);
        auto* trays = dynamic_cast<RestartTrayManager*>(frame->GetTrayManager());
        ASSERT_NE(trays, nullptr);
        // Nothing is stored yet, so the first run shows the default arrangement: one tray with
        // panel 0 in it.
        ASSERT_EQ(trays->GetTrayCount(), 1);
        EXPECT_TRUE(trays->TrayHasPanel(0, 0));
        ASSERT_EQ(trays->CreateTray("Second"), 1);
        // The first argument is the tray, the second the panel. Panel 1 goes in first and panel 0
        // follows, moving over from the default tray, so the order in the second tray is the
        // reverse of the ids and has to be restored as such.
        trays->AddPanelToTray(1, 1);
        trays->AddPanelToTray(1, 0);
        // Entry 0 is panel 1. Collapsing one of the two shows later that the state is kept for
        // each entry and not for the tray.
        trays->GetTray(1)->GetEntryAt(0)->SetCollapsed(true);
        // The arrangement is saved on closing. The events are then pumped while the harness still
        // exists, so that the close is finished before the application goes away.
        frame->Close(true);
        PumpFor(50);
    }
    // Between the runs the registry held in memory is dropped, so the second run depends on what
    // was written to the directory.
    TarvioRegistryForget();
    {
        ViewerAppHarness harness;
        CMainFrame* frame = Start(harness);
        ASSERT_NE(frame, nullptr);
        auto* trays = dynamic_cast<RestartTrayManager*>(frame->GetTrayManager());
        ASSERT_NE(trays, nullptr);
        ASSERT_EQ(trays->GetTrayCount(), 2);
        EXPECT_EQ(trays->GetTrayName(0), "Default Tray");
        EXPECT_EQ(trays->GetTrayName(1), "Second");
        // Panel 0 had moved to the second tray. Had the default been built again, it would be back
        // here.
        EXPECT_FALSE(trays->TrayHasPanel(0, 0));
        CDockingTray* second = trays->GetTray(1);
        ASSERT_EQ(second->GetEntryCount(), 2);
        EXPECT_EQ(second->GetEntryAt(0)->panelId, 1);
        // Together with the open entry below, this matches the collapsed flag to the right panel.
        EXPECT_TRUE(second->GetEntryAt(0)->collapsed);
        EXPECT_EQ(second->GetEntryAt(1)->panelId, 0);
        EXPECT_FALSE(second->GetEntryAt(1)->collapsed);
        EXPECT_TRUE(trays->IsTrayVisible(1));
    }
    TarvioRegistryForget();
}

} // namespace
