// Every command the main frame offers reaches a handler. The test walks the menu bar of a
// started application (with the recent files and the tray list as the File and Window menus
// show them once opened) and sends each item's command the way its menu sends it, and each
// toolbar button's command the way its toolbar sends it: a handler must take the event and
// not pass it on. Modal dialogs that handlers open are answered Cancel before they show;
// closing the window through File Exit is vetoed, so the walk goes on to the end.

#include "model/CTarvioModel.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"
#include "tools/CommandTable.h"
#include "viewer/CMainFrame.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/CViewPrintout.h"
#include "viewer/ToolBarButton.h"
#include "viewer/ToolBarTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <wx/menu.h>
#include <wx/modalhook.h>

namespace menurouting
{

using orlend::utils::orlend_ustring;
using orlend::viewer::FromWxMenuId;
using viewertest::PumpFor;
using viewertest::ViewerAppHarness;

// The print commands' runner: the print options dialog is answered Cancel, so nothing
// prints and no preview opens.
class DecliningPrintRunner : public orlend::viewer::IPrintRunner
{
public:
    bool RunPrintDialog(orlend::viewer::CPrintDlg&) override
    {
        ++dialogs;
        return false;
    }
    bool Print(wxWindow*, wxPrintout&, bool) override { return false; }
    bool PrintSetup(wxWindow*) override
    {
        ++setups;
        return false;
    }
    bool Preview(wxWindow*, wxPrintout* preview, wxPrintout* printing) override
    {
        delete preview;
        delete printing;
        return false;
    }

    int dialogs = 0;
    int setups = 0;
};

// Every modal dialog is answered Cancel without being shown.
class CancellingDialogs : public wxModalDialogHook
{
public:
    CancellingDialogs() { Register(); }
    ~CancellingDialogs() override { Unregister(); }

    std::vector<std::string> titles;

protected:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle().ToStdString());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// A menu item as the walk found it: the program's command id, its text and its menu.
struct FoundItem
{
    int command;
    std::string path;
    wxMenu* menu;
    bool checkable;
};

void WalkMenu(wxMenu* menu, const std::string& path, std::vector<FoundItem>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        const std::string text = path + " > " + item->GetItemLabelText().ToStdString();
        if (item->IsSubMenu())
        {
            WalkMenu(item->GetSubMenu(), text, out);
        }
        else if (!item->IsSeparator())
        {
            out.push_back({FromWxMenuId(item->GetId()), text, menu, item->IsCheckable()});
        }
    }
}

class MenuRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        orlend::viewer::SetPrintRunner(&printRunner);
        // Two scenes, so that the scene commands and the scene tabs have something to act on.
        const std::string path = harness.File("model.tvo");
        {
            orlend::model::CTarvioModel model;
            for (const char16_t* name : {u"Scene 1", u"Scene 2"})
            {
                model.GetPageList()->InsertPage(
                    new orlend::model::CViewPage(orlend_ustring(name), orlend_ustring(), 0), -1);
            }
            ASSERT_TRUE(model.SaveToFile(orlend_ustring(path.c_str())));
        }
        orlend::model::SetCurrentModel(nullptr);
        ASSERT_TRUE(harness.Start({path}));
        frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
        ASSERT_NE(frame, nullptr);
        PumpFor(100);
        // File Exit closes the window: the close is vetoed and noted instead.
        frame->Bind(wxEVT_CLOSE_WINDOW, &MenuRouting::OnClose, this);
    }
    void TearDown() override
    {
        if (frame != nullptr && harness.App().GetMainFrame() == frame)
        {
            frame->Unbind(wxEVT_CLOSE_WINDOW, &MenuRouting::OnClose, this);
        }
        harness.Stop();
        orlend::viewer::SetPrintRunner(nullptr);
    }

    void OnClose(wxCloseEvent& event)
    {
        ++closeRequests;
        if (event.CanVeto())
        {
            event.Veto();
        }
    }

    // The menu bar's items, with the File and Window menus filled as opening them fills
    // them (the recent files, the tray list).
    std::vector<FoundItem> MenuBarItems()
    {
        std::vector<FoundItem> items;
        wxMenuBar* bar = frame->GetMenuBar();
        if (bar == nullptr)
        {
            return items;
        }
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        {
            wxMenu* menu = bar->GetMenu(i);
            wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
            open.SetEventObject(frame);
            frame->ProcessWindowEvent(open);
            WalkMenu(menu, bar->GetMenuLabelText(i).ToStdString(), items);
        }
        return items;
    }

    DecliningPrintRunner printRunner;
    ViewerAppHarness harness;
    CancellingDialogs dialogs;
    CMainFrame* frame = nullptr;
    int closeRequests = 0;
};

TEST_F(MenuRouting, EveryMenuItemReachesAHandler)
{
    const std::vector<FoundItem> items = MenuBarItems();
    ASSERT_GT(items.size(), 50u);
    bool exitSent = false;
    for (const FoundItem& item : items)
    {
        SCOPED_TRACE(item.path + " (" + std::to_string(item.command) + ")");
        ASSERT_EQ(harness.App().GetMainFrame(), frame) << "the walk lost the main window";
        // As a click on the item sends it: to the menu first, then to the window.
        const int checked =
            item.checkable
                ? (item.menu->IsChecked(orlend::viewer::ToWxMenuId(item.command)) ? 0 : 1)
                : -1;
        EXPECT_TRUE(item.menu->SendEvent(orlend::viewer::ToWxMenuId(item.command), checked))
            << "no handler took the command";
        exitSent = exitSent || item.command == orlend::commands::kExitCommand;
        PumpFor(20);
    }
    EXPECT_TRUE(exitSent);
    EXPECT_EQ(closeRequests, 1) << "File Exit asks the window to close";
    // Print and Print Preview each reached the print options dialog.
    EXPECT_EQ(printRunner.dialogs, 2);
    // Print Setup reached the printer set-up.
    EXPECT_EQ(printRunner.setups, 1);
}

TEST_F(MenuRouting, EveryToolbarButtonReachesAHandler)
{
    int sent = 0;
    for (const ToolbarTable* table :
         {&kStandardToolbarTable, &kCameraToolbarTable, &kViewsToolbarTable, &kStylesToolbarTable,
          &kShadowsToolbarTable})
    {
        CToolBarWrapper* bar = frame->GetToolBar(static_cast<int>(table->id));
        ASSERT_NE(bar, nullptr) << table->name;
        for (int i = 0; i < bar->GetCount(); ++i)
        {
            const CToolBarButton* button = bar->GetButton(i);
            const int command = static_cast<int>(button->m_nID);
            if (button->IsSeparator())
            {
                continue;
            }
            SCOPED_TRACE(std::string(table->name) + " button " + std::to_string(command));
            // As a click on the button sends it: from the toolbar up to the frame.
            wxCommandEvent event(wxEVT_MENU, orlend::viewer::ToWxMenuId(command));
            event.SetEventObject(bar);
            EXPECT_TRUE(bar->ProcessWindowEvent(event)) << "no handler took the command";
            ++sent;
            PumpFor(20);
        }
    }
    EXPECT_GT(sent, 25);
}

// What the window's update pass makes of a command, as a menu or toolbar asks for it: "-" when
// nothing answers, else what the answer sets: E/D enabled or disabled, C/U checked or not.
std::string UpdateStateOf(wxWindow& window, int command)
{
    wxUpdateUIEvent update(orlend::viewer::ToWxMenuId(command));
    update.SetEventObject(&window);
    if (!window.ProcessWindowEvent(update))
    {
        return "-";
    }
    std::string state;
    if (update.GetSetEnabled())
    {
        state += update.GetEnabled() ? "E" : "D";
    }
    if (update.GetSetChecked())
    {
        state += update.GetChecked() ? "C" : "U";
    }
    if (update.GetSetText())
    {
        state += "T";
    }
    return state;
}

// Every row of the command table, with its update state twice: with the model open as it
// starts, and after the orbit tool, X-ray and Large Buttons were chosen and the Camera toolbar
// hidden.
struct RowState
{
    int id;
    const char* opened;
    const char* changed;
};

// clang-format off
const RowState kRowStates[] = {
    {57600, "-", "-"},
    {57601, "-", "-"},
    {57607, "E", "E"},
    {57608, "E", "E"},
    {57609, "E", "E"},
    {57606, "-", "-"},
    {57616, "-", "-"},
    {57665, "E", "E"},
    {10532, "EC", "EU"},
    {10576, "EC", "EC"},
    {10546, "EU", "EU"},
    {10531, "EC", "EC"},
    {10537, "EC", "EC"},
    {10551, "EC", "EU"},
    {10534, "EC", "EC"},
    {21982, "E", "E"},
    {21154, "U", "U"},
    {21980, "C", "C"},
    {21347, "C", "C"},
    {21348, "C", "C"},
    {10522, "C", "C"},
    {10602, "U", "U"},
    {10545, "U", "U"},
    {1213, "-", "-"},
    {10632, "-", "-"},
    {10633, "-", "-"},
    {10596, "EU", "EC"},
    {10513, "EU", "EC"},
    {10619, "EU", "EU"},
    {10614, "C", "C"},
    {10603, "C", "C"},
    {10615, "U", "U"},
    {10604, "U", "U"},
    {10616, "U", "U"},
    {10605, "U", "U"},
    // Reached by its wx id through the router, where the view once bound the unshifted id.
    {59394, "C", "C"},
    {10618, "U", "U"},
    {10597, "U", "U"},
    {10510, "U", "U"},
    {10598, "U", "U"},
    {10511, "U", "U"},
    {10599, "U", "U"},
    {10512, "U", "U"},
    {10600, "C", "C"},
    {10539, "C", "C"},
    {10601, "U", "U"},
    {10593, "U", "U"},
    {10536, "E", "E"},
    {10535, "E", "E"},
    {10552, "E", "E"},
    {10529, "D", "D"},
    {10629, "D", "D"},
    {10501, "E", "E"},
    {10506, "E", "E"},
    {10502, "E", "E"},
    {10505, "E", "E"},
    {10504, "E", "E"},
    {10503, "E", "E"},
    {10507, "E", "E"},
    {10630, "U", "U"},
    {10519, "C", "C"},
    {10627, "DU", "DU"},
    {10530, "E", "E"},
    {10508, "U", "C"},
    {10523, "U", "U"},
    {10509, "U", "U"},
    {21494, "EU", "EU"},
    {10526, "U", "U"},
    {10527, "E", "E"},
    {10625, "D", "D"},
    {10520, "EU", "EU"},
    {10525, "U", "U"},
    {10635, "-", "-"},
    {10634, "E", "E"},
    {10640, "E", "E"},
    {10680, "E", "E"},
    {10650, "E", "E"},
    {10660, "EC", "EC"},
    {10670, "EC", "EC"},
    {10579, "U", "U"},
    {10538, "-", "-"},
    {10521, "-", "-"},
    {57664, "-", "-"},
};
// clang-format on

TEST_F(MenuRouting, EveryRowKeepsItsUpdateState)
{
    std::vector<std::string> opened;
    for (const orlend::commands::CommandRow& row : orlend::commands::kCommandTable)
    {
        opened.push_back(UpdateStateOf(*frame, row.id));
    }
    for (const int command :
         {orlend::commands::kOrbitToolCommand, orlend::commands::kXRayCommand,
          orlend::commands::kLargeButtonsCommand, orlend::commands::kCameraToolbarCommand})
    {
        wxCommandEvent event(wxEVT_MENU, orlend::viewer::ToWxMenuId(command));
        event.SetEventObject(frame);
        ASSERT_TRUE(frame->ProcessWindowEvent(event)) << command;
        PumpFor(20);
    }
    size_t index = 0;
    ASSERT_EQ(std::size(kRowStates), std::size(orlend::commands::kCommandTable));
    for (const orlend::commands::CommandRow& row : orlend::commands::kCommandTable)
    {
        const RowState& expected = kRowStates[index];
        SCOPED_TRACE("command " + std::to_string(row.id));
        ASSERT_EQ(expected.id, row.id);
        EXPECT_EQ(opened[index], expected.opened);
        EXPECT_EQ(UpdateStateOf(*frame, row.id), expected.changed);
        ++index;
    }
}

// Every row is answered by the target it names, but the Shadows toolbar's own button and
// sliders, which the toolbar answers itself, and the tray list's placeholder, which no one
// answers.
TEST_F(MenuRouting, EveryRowIsAnsweredByItsTarget)
{
    using orlend::commands::CommandTarget;
    const std::vector<int> answeredElsewhere = {
        orlend::commands::kToggleShadowsCommand, orlend::commands::kShadowDatePlaceholder,
        orlend::commands::kShadowTimePlaceholder, orlend::commands::kTrayPlaceholderCommand};
    for (const orlend::commands::CommandRow& row : orlend::commands::kCommandTable)
    {
        SCOPED_TRACE("command " + std::to_string(row.id));
        const std::optional<CommandTarget> target = frame->GetCommandRouter().FindTarget(
            frame->RoutedCommandId(orlend::viewer::ToWxMenuId(row.id)));
        if (std::find(answeredElsewhere.begin(), answeredElsewhere.end(), row.id) !=
            answeredElsewhere.end())
        {
            EXPECT_FALSE(target.has_value());
        }
        else
        {
            ASSERT_TRUE(target.has_value());
            EXPECT_EQ(static_cast<int>(*target), static_cast<int>(row.target));
        }
    }
}

} // namespace menurouting
