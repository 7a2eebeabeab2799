// Toolbar customisation in the started program: the Customize dialog's lists against the
// menus and the tables, the customisation mode it holds (sliders disabled, the Window menu's
// placeholder), commands dropped onto toolbars and buttons dragged with the mouse, reset to
// the table exactly (the Shadows sliders included), user toolbars made, renamed and deleted,
// the context menu, and the customised toolbars across a restart, also from a damaged state;
// the button size and the text labels kept with the toolbars.

#include "dialogs/CToolBarSliderButtons.h"
#include "model/CTarvioModel.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"
#include "tools/TarvioMenuHelper.h"
#include "viewer/CMainFrame.h"
#include "viewer/CShadowToolBar.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/CToolbarCustomizeDialog.h"
#include "viewer/CToolbarCustomizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>

namespace
{

using viewertest::PumpFor;
using viewertest::ViewerAppHarness;

constexpr UINT kFirstUser = 59432;

class ToolbarCustomizeTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }

    // Starts the program on an empty model with this test's registry; its main frame.
    CMainFrame* Start(ViewerAppHarness& harness)
    {
        setenv("TARVIO_REGISTRY_DIR", m_home.Registry().c_str(), 1);
        TarvioRegistryForget();
        const std::string path = harness.File("model.tvo");
        {
            orlend::model::CTarvioModel model;
            EXPECT_TRUE(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())));
        }
        orlend::model::SetCurrentModel(nullptr);
        EXPECT_TRUE(harness.Start({path}));
        auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
        PumpFor(100);
        return frame;
    }

    // How a run of RunOnce ends: the frame closed, which stores the toolbars' state as quitting
    // does, or left to the harness (the last run of a test, whose state nothing reads).
    enum class RunEnd
    {
        kQuit,
        kLeaveOpen,
    };

    // One run of the program for the tests across restarts: the body works on its main frame,
    // then the run ends as asked and the registry's cached keys are dropped, so that the next
    // run reads the hive again. A fatal failure in the body ends the run there, the frame left
    // open; callers wrap the run in ASSERT_NO_FATAL_FAILURE when more follows.
    template <class Body>
    void RunOnce(Body body, RunEnd end = RunEnd::kQuit)
    {
        {
            ViewerAppHarness harness;
            CMainFrame* frame = Start(harness);
            ASSERT_NE(frame, nullptr);
            body(frame);
            if (HasFatalFailure())
            {
                return;
            }
            if (end == RunEnd::kQuit)
            {
                frame->Close(true);
                PumpFor(50);
            }
        }
        TarvioRegistryForget();
    }

    static std::vector<UINT> Commands(CMainFrame* frame, int id)
    {
        CToolBarWrapper* bar = frame->GetToolBar(id);
        return bar == nullptr ? std::vector<UINT>{} : bar->GetCommands();
    }

    static std::vector<int> Images(CMainFrame* frame, int id)
    {
        std::vector<int> images;
        CToolBarWrapper* bar = frame->GetToolBar(id);
        for (int i = 0; bar != nullptr && i < bar->GetCount(); ++i)
        {
            images.push_back(bar->GetButton(i)->m_iImage);
        }
        return images;
    }

    static CToolbarCustomizeDialog* OpenDialog(CMainFrame* frame)
    {
        EXPECT_TRUE(frame->HandleFrameCommand(orlend::commands::kCustomizeCommand));
        PumpFor(50);
        return frame->GetCustomizeDialog();
    }

    // The screen point in the middle of a button.
    static wxPoint Middle(CToolBarBase* bar, int index)
    {
        const gdi::RECT& r = bar->GetButton(index)->m_rect;
        return bar->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    tarvio::testing::ScopedTempHome m_home;
};

void CollectMenu(const CMainFrame& frame, const wxMenu* menu, std::set<UINT>& ids)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            CollectMenu(frame, item->GetSubMenu(), ids);
        }
        else if (!item->IsSeparator())
        {
            // The program id the item's wx id stands for, as the router reads it.
            ids.insert(static_cast<UINT>(frame.RoutedCommandId(item->GetId())));
        }
    }
}

TEST_F(ToolbarCustomizeTest, TheDialogListsTheCommandsOfTheMenusAndTables)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    CToolbarCustomizeDialog* dialog = OpenDialog(frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_EQ(dialog->GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(dialog->GetNotebook()->GetPageText(0), "Commands");
    EXPECT_EQ(dialog->GetNotebook()->GetPageText(1), "Toolbars");
    EXPECT_EQ(dialog->GetNotebook()->GetPageText(2), "Options");

    // The categories: the menus, then the toolbars whose commands no menu holds.
    wxListBox* categories = dialog->GetCategories();
    std::vector<std::string> names;
    for (unsigned i = 0; i < categories->GetCount(); ++i)
    {
        names.push_back(categories->GetString(i).ToStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"File", "View", "Camera", "Window", "Help", "Styles",
                                               "Standard", "Shadows"}));

    std::set<UINT> menuIds;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        CollectMenu(*frame, bar->GetMenu(i), menuIds);
    }
    std::set<UINT> listed;
    for (int c = 0; c < static_cast<int>(categories->GetCount()); ++c)
    {
        dialog->SelectCategory(c);
        ASSERT_EQ(dialog->GetCommands()->GetItemCount(),
                  static_cast<int>(dialog->GetShownCommands().size()));
        for (const CustomizeCommand& command : dialog->GetShownCommands())
        {
            EXPECT_TRUE(listed.insert(command.command).second)
                << "listed once: " << command.command;
            const auto image = CToolBarBase::DefaultImages().find(command.command);
            EXPECT_EQ(command.image,
                      image == CToolBarBase::DefaultImages().end() ? -1 : image->second)
                << command.command;
        }
    }
    // Every toolbar command but the protected sliders, every menu command but the lists the
    // frame fills in.
    for (const ToolbarTable* table :
         {&kStandardToolbarTable, &kCameraToolbarTable, &kViewsToolbarTable, &kStylesToolbarTable,
          &kShadowsToolbarTable})
    {
        for (int i = 0; i < table->count; ++i)
        {
            const auto command = static_cast<UINT>(table->entries[i].command);
            if (command == 0)
            {
                continue;
            }
            const bool isProtected = command == 10632 || command == 10633;
            EXPECT_EQ(listed.count(command) == 1, !isProtected) << command;
        }
    }
    for (UINT command : menuIds)
    {
        const bool filledIn = command == orlend::commands::kTrayPlaceholderCommand ||
                              (command >= 57616 && command <= 57631) ||
                              (command >= 10640 && command < 10690);
        EXPECT_EQ(listed.count(command) == 1, !filledIn) << command;
    }
    dialog->SelectCategory(0);
    EXPECT_EQ(dialog->GetCommands()->GetItemText(0), "Open...");
    dialog->Close();
    PumpFor(50);
}

// The Commands page's whole list, category by category in order, with each command's text:
// the menus' commands, an extension's run-time item in the menu it was added to, then the
// toolbar-only commands. The commands 21154 to 21980 are listed by their own ids (read back
// from the menus they came out as the shifted ids 53922 to 54748, which no command has).
struct ListedCommand
{
    const char* category;
    UINT command;
    const char* text;
};

// clang-format off
const ListedCommand kListedCommands[] = {
    {"File", 57601, "Open..."},
    {"File", 57607, "Print..."},
    {"File", 57609, "Print Preview"},
    {"File", 57606, "Print Setup..."},
    {"File", 57665, "Exit"},
    {"View", 10532, "Camera"},
    {"View", 10576, "Styles"},
    {"View", 10546, "Shadows"},
    {"View", 10531, "Standard"},
    {"View", 10537, "Views"},
    {"View", 10551, "Large Buttons"},
    {"View", 21154, "Hidden Geometry"},
    {"View", 21980, "Guides"},
    {"View", 21347, "Section Planes"},
    {"View", 21348, "Section Cuts"},
    {"View", 10522, "Axes"},
    {"View", 10602, "Shadows"},
    {"View", 10596, "X-ray"},
    {"View", 10597, "Wireframe"},
    {"View", 10598, "Hidden Line"},
    {"View", 10599, "Shaded"},
    {"View", 10600, "Shaded With Textures"},
    {"View", 10601, "Monochrome"},
    {"View", 10536, "Previous Scene"},
    {"View", 10535, "Next Scene"},
    {"View", 10552, "Play"},
    {"Camera", 10529, "Previous"},
    {"Camera", 10629, "Next"},
    {"Camera", 10501, "Top"},
    {"Camera", 10506, "Bottom"},
    {"Camera", 10502, "Front"},
    {"Camera", 10505, "Back"},
    {"Camera", 10504, "Left"},
    {"Camera", 10503, "Right"},
    {"Camera", 10507, "Iso"},
    {"Camera", 10630, "Parallel Projection"},
    {"Camera", 10519, "Perspective"},
    {"Camera", 10508, "Orbit"},
    {"Camera", 10523, "Pan"},
    {"Camera", 10509, "Zoom"},
    {"Camera", 21494, "Field Of View"},
    {"Camera", 10526, "Zoom Window"},
    {"Camera", 10527, "Zoom Extents"},
    {"Camera", 10625, "Zoom to Photo"},
    {"Camera", 10520, "Walk"},
    {"Camera", 10525, "Look Around"},
    {"Window", 10634, "New Tray"},
    {"Window", 10579, "Model Info"},
    {"Window", 10521, "Preferences..."},
    {"Extensions", 0, "Extension Item"},
    {"Help", 57664, "About Viewer..."},
    {"Styles", 10513, "X-Ray"},
    {"Styles", 10619, "Back Edges"},
    {"Styles", 10510, "Wireframe"},
    {"Styles", 10511, "Hidden Line"},
    {"Styles", 10512, "Shaded"},
    {"Styles", 10539, "Shaded With Textures"},
    {"Styles", 10593, "Monochrome"},
    {"Standard", 10538, "Model Info"},
    {"Shadows", 1213, "Show/Hide Shadows"},
};
// clang-format on

void NoExtensionCommand() {}

TEST_F(ToolbarCustomizeTest, TheCommandListKeepsItsOrderAndTexts)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    std::unique_ptr<orlend::render::CTarvioMenu> extensions(
        orlend::render::TarvioMenuHelper::GetMenuBarMenu(0));
    ASSERT_NE(extensions, nullptr);
    extensions->AddItem(u"Extension Item", &NoExtensionCommand, 0, 0);
    const std::vector<CustomizeCommand> catalogue = frame->GetCustomizer()->BuildCatalogue();
    ASSERT_EQ(catalogue.size(), std::size(kListedCommands));
    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        SCOPED_TRACE(catalogue[i].text);
        EXPECT_EQ(catalogue[i].category, kListedCommands[i].category);
        // The run-time item's id is the registry's (0 in the list).
        if (kListedCommands[i].command == 0)
        {
            EXPECT_GE(catalogue[i].command,
                      static_cast<UINT>(orlend::commands::kFirstRegistryCommandId));
        }
        else
        {
            EXPECT_EQ(catalogue[i].command, kListedCommands[i].command);
        }
        EXPECT_EQ(catalogue[i].text, kListedCommands[i].text);
    }
}

TEST_F(ToolbarCustomizeTest, WhileTheDialogIsOpenTheToolbarsAreCustomised)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    auto* shadows =
        dynamic_cast<CShadowToolBar*>(frame->GetToolBar(orlend::commands::kShadowsToolbarId));
    ASSERT_NE(shadows, nullptr);
    ASSERT_NE(shadows->GetDateButton(), nullptr);
    wxWindow* slider = shadows->GetDateButton()->GetHwnd();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->IsEnabled());
    wxMenu* window = frame->GetWindowMenu();
    ASSERT_NE(window, nullptr);

    CToolbarCustomizeDialog* dialog = OpenDialog(frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(CToolBarBase::IsCustomizeMode());
    EXPECT_FALSE(slider->IsEnabled());
    // The idle-time update of the buttons' states keeps it so.
    PumpFor(100);
    EXPECT_FALSE(shadows->GetDateButton()->GetHwnd()->IsEnabled());
    frame->UpdateMenuLists();
    EXPECT_NE(window->FindChildItem(orlend::commands::kTrayPlaceholderCommand), nullptr);
    // A second Customize... raises the same dialog.
    EXPECT_TRUE(frame->HandleFrameCommand(orlend::commands::kCustomizeCommand));
    EXPECT_EQ(frame->GetCustomizeDialog(), dialog);

    dialog->Close();
    PumpFor(100);
    EXPECT_EQ(frame->GetCustomizeDialog(), nullptr);
    EXPECT_FALSE(CToolBarBase::IsCustomizeMode());
    EXPECT_TRUE(shadows->GetDateButton()->GetHwnd()->IsEnabled());
    frame->UpdateMenuLists();
    EXPECT_EQ(window->FindChildItem(orlend::commands::kTrayPlaceholderCommand), nullptr);
}

TEST_F(ToolbarCustomizeTest, CommandsDroppedAndButtonsDraggedEditTheToolbars)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    CToolbarCustomizer* customizer = frame->GetCustomizer();
    ASSERT_NE(customizer, nullptr);
    CToolBarWrapper* standard = frame->GetToolBar(orlend::commands::kStandardToolbarId);
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(OpenDialog(frame), nullptr);

    // Orbit dropped on the left half of Print goes before it, with its image.
    ASSERT_TRUE(customizer->DropCommand(10508, Middle(standard, 2) - wxPoint(4, 0)));
    PumpFor(50);
    EXPECT_EQ(Commands(frame, orlend::commands::kStandardToolbarId),
              (std::vector<UINT>{57601, 0, 10508, 57607, 0, 10538}));
    EXPECT_EQ(standard->GetButton(2)->m_iImage, CToolBarBase::DefaultImages()[10508]);
    // A protected command is refused; so is a drop beside every toolbar.
    EXPECT_FALSE(customizer->AddCommand(orlend::commands::kStandardToolbarId, 10632, 0));
    EXPECT_FALSE(customizer->DropCommand(10509, frame->ClientToScreen(wxPoint(600, 400))));

    // A button dragged with the mouse onto another toolbar moves there.
    CToolBarWrapper* views = frame->GetToolBar(orlend::commands::kViewsToolbarId);
    ASSERT_NE(views, nullptr);
    customizer->DropButton(*standard, 2, Middle(views, 0) - wxPoint(4, 0));
    PumpFor(50);
    EXPECT_EQ(Commands(frame, orlend::commands::kStandardToolbarId),
              (std::vector<UINT>{57601, 0, 57607, 0, 10538}));
    EXPECT_EQ(Commands(frame, orlend::commands::kViewsToolbarId),
              (std::vector<UINT>{10508, 10507, 10501, 10502, 10503, 10505, 10504}));
    // Nudged to the right, a button gets a separator before it; to the left, loses it.
    customizer->NudgeButton(*views, 1, 5);
    EXPECT_EQ(Commands(frame, orlend::commands::kViewsToolbarId),
              (std::vector<UINT>{10508, 0, 10507, 10501, 10502, 10503, 10505, 10504}));
    customizer->NudgeButton(*views, 2, -5);
    EXPECT_EQ(Commands(frame, orlend::commands::kViewsToolbarId),
              (std::vector<UINT>{10508, 10507, 10501, 10502, 10503, 10505, 10504}));
    // Dragged off every toolbar, it is removed.
    customizer->DropButton(*views, 0, frame->ClientToScreen(wxPoint(600, 400)));
    EXPECT_EQ(Commands(frame, orlend::commands::kViewsToolbarId),
              (std::vector<UINT>{10507, 10501, 10502, 10503, 10505, 10504}));

    // The mouse itself: in customisation mode a press and release over a button runs no
    // command, and a drag within the bar moves the button.
    const wxPoint from = views->ScreenToClient(Middle(views, 0));
    const wxPoint to = views->ScreenToClient(Middle(views, 3)) + wxPoint(4, 0);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(from);
    views->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(views->IsDragging());
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(to);
    move.SetLeftDown(true);
    views->GetEventHandler()->ProcessEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(to);
    views->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(views->IsDragging());
    EXPECT_EQ(Commands(frame, orlend::commands::kViewsToolbarId),
              (std::vector<UINT>{10501, 10502, 10503, 10507, 10505, 10504}));
    // A slider cannot be dragged.
    auto* shadows = frame->GetToolBar(orlend::commands::kShadowsToolbarId);
    EXPECT_FALSE(customizer->MoveButton(orlend::commands::kShadowsToolbarId, 1,
                                        orlend::commands::kViewsToolbarId, 0));
    EXPECT_EQ(Commands(frame, orlend::commands::kShadowsToolbarId),
              (std::vector<UINT>{1213, 10632, 10633}));
    EXPECT_NE(dynamic_cast<CToolBarDateSliderButton*>(shadows->GetButton(1)), nullptr);
    frame->GetCustomizeDialog()->Close();
    PumpFor(50);
}

TEST_F(ToolbarCustomizeTest, AltDragEditsTheToolbarsWithoutTheDialog)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    CToolBarWrapper* styles = frame->GetToolBar(orlend::commands::kStylesToolbarId);
    ASSERT_NE(styles, nullptr);
    ASSERT_FALSE(CToolBarBase::IsCustomizeMode());
    const wxPoint from = styles->ScreenToClient(Middle(styles, 0));
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(from);
    styles->GetEventHandler()->ProcessEvent(down);
    EXPECT_FALSE(styles->IsDragging());
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(from);
    styles->GetEventHandler()->ProcessEvent(up);

    down.SetAltDown(true);
    styles->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(styles->IsDragging());
    const wxPoint off = styles->ScreenToClient(frame->ClientToScreen(wxPoint(600, 400)));
    up.SetPosition(off);
    styles->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Commands(frame, orlend::commands::kStylesToolbarId),
              (std::vector<UINT>{10619, 0, 10510, 10511, 10512, 10539, 10593}));
}

TEST_F(ToolbarCustomizeTest, ResetPutsBackTheTableExactly)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    CToolbarCustomizer* customizer = frame->GetCustomizer();
    const std::vector<int> images = Images(frame, orlend::commands::kStylesToolbarId);
    ASSERT_TRUE(customizer->RemoveButton(orlend::commands::kStylesToolbarId, 2));
    ASSERT_TRUE(customizer->AddCommand(orlend::commands::kStylesToolbarId, 57601, 0));
    ASSERT_TRUE(customizer->MoveButton(orlend::commands::kStylesToolbarId, 1,
                                       orlend::commands::kStylesToolbarId, 5));
    ASSERT_TRUE(customizer->ResetToolbar(orlend::commands::kStylesToolbarId));
    EXPECT_EQ(Commands(frame, orlend::commands::kStylesToolbarId),
              (std::vector<UINT>{10513, 10619, 0, 10510, 10511, 10512, 10539, 10593}));
    EXPECT_EQ(Images(frame, orlend::commands::kStylesToolbarId), images);

    // The Shadows toolbar gets its sliders back through its reset hook.
    ASSERT_TRUE(customizer->RemoveButton(orlend::commands::kShadowsToolbarId, 0));
    ASSERT_TRUE(customizer->ResetToolbar(orlend::commands::kShadowsToolbarId));
    auto* shadows =
        dynamic_cast<CShadowToolBar*>(frame->GetToolBar(orlend::commands::kShadowsToolbarId));
    EXPECT_EQ(Commands(frame, orlend::commands::kShadowsToolbarId),
              (std::vector<UINT>{1213, 10632, 10633}));
    EXPECT_NE(shadows->GetDateButton(), nullptr);
    EXPECT_NE(shadows->GetTimeButton(), nullptr);
    EXPECT_FALSE(customizer->ResetToolbar(kFirstUser));
}

TEST_F(ToolbarCustomizeTest, UserToolbarsAreMadeRenamedAndDeletedInTheDialog)
{
    ViewerAppHarness harness;
    CMainFrame* frame = Start(harness);
    ASSERT_NE(frame, nullptr);
    CToolbarCustomizeDialog* dialog = OpenDialog(frame);
    ASSERT_NE(dialog, nullptr);
    const unsigned builtIn = dialog->GetToolbarList()->GetCount();
    EXPECT_EQ(builtIn, 5u);
    dialog->OnNewToolbar("My Tools");
    PumpFor(50);
    CToolBarWrapper* mine = frame->GetToolBar(kFirstUser);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetLabel(), "My Tools");
    EXPECT_TRUE(frame->IsToolBarVisible(kFirstUser));
    ASSERT_EQ(dialog->GetToolbarList()->GetCount(), builtIn + 1);
    EXPECT_EQ(dialog->GetToolbarList()->GetString(builtIn), "My Tools");
    EXPECT_TRUE(dialog->GetToolbarList()->IsChecked(builtIn));
    // Its customise button ends it and opens the dialog; commands go before it.
    ASSERT_EQ(mine->GetCount(), 1);
    EXPECT_NE(dynamic_cast<CCustomizeButton*>(mine->GetButton(0)), nullptr);
    dialog->Close();
    PumpFor(50);
    ASSERT_EQ(frame->GetCustomizeDialog(), nullptr);
    mine->ClickButton(0);
    dialog = frame->GetCustomizeDialog();
    ASSERT_NE(dialog, nullptr) << "the customise button opens the dialog";
    dialog->RefreshToolbars();
    ASSERT_TRUE(frame->GetCustomizer()->AddCommand(kFirstUser, 10527, 5));
    EXPECT_EQ(Commands(frame, kFirstUser),
              (std::vector<UINT>{10527, orlend::commands::kCustomizeCommand}));

    // The context menu lists it with a check mark, then Customize....
    wxMenu menu;
    frame->FillToolBarMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 8u);
    EXPECT_EQ(menu.FindItemByPosition(5)->GetItemLabelText(), "My Tools");
    EXPECT_TRUE(menu.FindItemByPosition(5)->IsChecked());
    EXPECT_EQ(orlend::viewer::FromWxMenuId(menu.FindItemByPosition(5)->GetId()),
              static_cast<int>(kFirstUser));
    EXPECT_EQ(menu.FindItemByPosition(7)->GetId(),
              orlend::viewer::ToWxMenuId(orlend::commands::kCustomizeCommand));
    EXPECT_EQ(menu.FindItemByPosition(7)->GetItemLabelText(), "Customize...");
    EXPECT_TRUE(frame->HandleFrameCommand(static_cast<int>(kFirstUser)));
    EXPECT_FALSE(frame->IsToolBarVisible(kFirstUser));
    dialog->RefreshToolbars();
    EXPECT_FALSE(dialog->GetToolbarList()->IsChecked(builtIn));

    dialog->GetToolbarList()->SetSelection(static_cast<int>(builtIn));
    dialog->OnRenameToolbar("Renamed");
    EXPECT_EQ(mine->GetLabel(), "Renamed");
    EXPECT_EQ(dialog->GetToolbarList()->GetString(builtIn), "Renamed");
    dialog->OnNewToolbar("Second");
    EXPECT_NE(frame->GetToolBar(kFirstUser + 1), nullptr);
    dialog->GetToolbarList()->SetSelection(static_cast<int>(builtIn));
    dialog->OnDeleteToolbar();
    PumpFor(50);
    EXPECT_EQ(frame->GetToolBar(kFirstUser), nullptr);
    EXPECT_EQ(dialog->GetToolbarList()->GetCount(), builtIn + 1);
    // A built-in toolbar cannot be deleted.
    dialog->GetToolbarList()->SetSelection(0);
    dialog->OnDeleteToolbar();
    EXPECT_EQ(dialog->GetToolbarList()->GetCount(), builtIn + 1);
    dialog->Close();
    PumpFor(50);
}

TEST_F(ToolbarCustomizeTest, CustomisedToolbarsComeBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(RunOnce(
        [](CMainFrame* frame)
        {
            CToolbarCustomizer* customizer = frame->GetCustomizer();
            ASSERT_EQ(customizer->NewToolbar("Kept"), kFirstUser);
            ASSERT_TRUE(customizer->AddCommand(kFirstUser, 10509, 0));
            ASSERT_TRUE(customizer->AddCommand(kFirstUser, 10501, 1));
            ASSERT_TRUE(customizer->InsertSeparator(kFirstUser, 1));
            ASSERT_TRUE(customizer->RemoveButton(orlend::commands::kCameraToolbarId, 0));
        }));
    RunOnce(
        [](CMainFrame* frame)
        {
            CToolBarWrapper* kept = frame->GetToolBar(kFirstUser);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->GetLabel(), "Kept");
            EXPECT_EQ(Commands(frame, kFirstUser),
                      (std::vector<UINT>{10509, 0, 10501, orlend::commands::kCustomizeCommand}));
            EXPECT_EQ(kept->GetButton(0)->m_iImage, CToolBarBase::DefaultImages()[10509]);
            EXPECT_NE(dynamic_cast<CCustomizeButton*>(kept->GetButton(3)), nullptr);
            EXPECT_EQ(Commands(frame, orlend::commands::kCameraToolbarId),
                      (std::vector<UINT>{10523, 10509, 10526, 10527, 10529, 10525, 10520}));
            // The next user toolbar takes the next free id.
            EXPECT_EQ(frame->GetCustomizer()->NewToolbar("Another"), kFirstUser + 1);
        },
        RunEnd::kLeaveOpen);
}

TEST_F(ToolbarCustomizeTest, ADamagedStateFallsBackToTheBuiltInToolbars)
{
    ASSERT_NO_FATAL_FAILURE(
        RunOnce([](CMainFrame* frame)
                { ASSERT_EQ(frame->GetCustomizer()->NewToolbar("Lost"), kFirstUser); }));
    // Both the user toolbars' value and the Styles toolbar's record cut short.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarvio\\Viewer\\Toolbars", 0,
                            KEY_READ | KEY_WRITE, &key),
              ERROR_SUCCESS);
    for (const char16_t* name : {u"UserToolbars", u"ToolBar0-355"})
    {
        DWORD type = 0;
        DWORD size = 0;
        ASSERT_EQ(RegQueryValueExW(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        std::vector<uint8_t> value(size);
        ASSERT_EQ(RegQueryValueExW(key, name, nullptr, &type, value.data(), &size), ERROR_SUCCESS);
        value.resize(value.size() / 2);
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, value.data(),
                                 static_cast<DWORD>(value.size())),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
    TarvioRegistryForget();
    RunOnce(
        [](CMainFrame* frame)
        {
            EXPECT_EQ(frame->GetToolBar(kFirstUser), nullptr);
            EXPECT_EQ(frame->GetToolBars().size(), 5u);
            EXPECT_EQ(Commands(frame, orlend::commands::kStylesToolbarId),
                      (std::vector<UINT>{10513, 10619, 0, 10510, 10511, 10512, 10539, 10593}));
        },
        RunEnd::kLeaveOpen);
}

// The large-button switch is kept with the toolbars: off and on again, each across a
// restart; a stored value of the wrong kind leaves the start's large buttons.
TEST_F(ToolbarCustomizeTest, TheButtonSizeComesBackAfterARestart)
{
    for (const bool large : {false, true})
    {
        SCOPED_TRACE(large ? "large" : "small");
        ASSERT_NO_FATAL_FAILURE(RunOnce(
            [large](CMainFrame* frame)
            {
                if (frame->IsLargeButtons() != large)
                {
                    ASSERT_TRUE(frame->HandleFrameCommand(orlend::commands::kLargeButtonsCommand));
                }
            }));
        ASSERT_NO_FATAL_FAILURE(RunOnce(
            [large](CMainFrame* frame)
            {
                EXPECT_EQ(frame->IsLargeButtons(), large);
                EXPECT_EQ(CToolBarBase::IsLargeIcons(), large);
                EXPECT_EQ(frame->GetCommandState(orlend::commands::kLargeButtonsCommand).checked,
                          large);
            }));
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarvio\\Viewer\\Toolbars", 0,
                            KEY_READ | KEY_WRITE, &key),
              ERROR_SUCCESS);
    const char16_t text[] = u"0";
    ASSERT_EQ(RegSetValueExW(key, u"LargeIcons", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             sizeof text),
              ERROR_SUCCESS);
    RegCloseKey(key);
    TarvioRegistryForget();
    RunOnce(
        [](CMainFrame* frame)
        {
            EXPECT_TRUE(frame->IsLargeButtons());
            EXPECT_TRUE(CToolBarBase::IsLargeIcons());
        },
        RunEnd::kLeaveOpen);
}

// The Toolbars page's text-label switch acts on the selected toolbar: its buttons grow to
// hold their labels under the pictures, the other toolbars stay as they were, and the choice
// comes back after a restart.
TEST_F(ToolbarCustomizeTest, TextLabelsShowUnderTheSelectedToolbarsButtons)
{
    const int camera = orlend::commands::kCameraToolbarId;
    const int views = orlend::commands::kViewsToolbarId;
    ASSERT_NO_FATAL_FAILURE(RunOnce(
        [&](CMainFrame* frame)
        {
            CToolBarWrapper* bar = frame->GetToolBar(camera);
            ASSERT_NE(bar, nullptr);
            const int plainHeight = bar->GetRowHeight();
            const wxSize plainSize = bar->CalcSize(false);
            const wxSize viewsSize = frame->GetToolBar(views)->CalcSize(false);
            CToolbarCustomizeDialog* dialog = OpenDialog(frame);
            ASSERT_NE(dialog, nullptr);
            wxCheckBox* labels = dialog->GetTextLabelsBox();
            ASSERT_NE(labels, nullptr);
            // Nothing selected: nothing to switch.
            dialog->GetToolbarList()->SetSelection(wxNOT_FOUND);
            dialog->RefreshToolbars();
            EXPECT_FALSE(labels->IsEnabled());
            int cameraRow = -1;
            int viewsRow = -1;
            for (unsigned i = 0; i < dialog->GetToolbarList()->GetCount(); ++i)
            {
                const wxString name = dialog->GetToolbarList()->GetString(i);
                cameraRow = name == frame->GetToolBar(camera)->GetLabel() ? int(i) : cameraRow;
                viewsRow = name == frame->GetToolBar(views)->GetLabel() ? int(i) : viewsRow;
            }
            ASSERT_GE(cameraRow, 0);
            ASSERT_GE(viewsRow, 0);
            dialog->GetToolbarList()->SetSelection(cameraRow);
            dialog->RefreshToolbars();
            EXPECT_TRUE(labels->IsEnabled());
            EXPECT_FALSE(labels->GetValue());
            dialog->OnTextLabels(true);
            EXPECT_TRUE(bar->GetTextLabels());
            EXPECT_TRUE(labels->GetValue());
            EXPECT_GT(bar->GetRowHeight(), plainHeight);
            EXPECT_GT(bar->CalcSize(false).GetHeight(), plainSize.GetHeight());
            // Each plain button holds its label.
            for (int i = 0; i < bar->GetCount(); ++i)
            {
                const CToolBarButton* button = bar->GetButton(i);
                const wxString label = CToolBarBase::ButtonLabel(*button);
                if (button->IsSeparator() || label.empty())
                {
                    continue;
                }
                SCOPED_TRACE(label.ToStdString());
                EXPECT_GE(button->m_rect.right - button->m_rect.left,
                          bar->GetTextExtent(label).GetWidth());
                EXPECT_EQ(button->m_rect.bottom - button->m_rect.top, bar->GetRowHeight());
            }
            EXPECT_EQ(frame->GetToolBar(views)->CalcSize(false), viewsSize);
            EXPECT_FALSE(frame->GetToolBar(views)->GetTextLabels());
            // Another selection shows that toolbar's own switch.
            dialog->GetToolbarList()->SetSelection(viewsRow);
            dialog->RefreshToolbars();
            EXPECT_FALSE(labels->GetValue());
            dialog->Close();
            PumpFor(50);
        }));
    ASSERT_NO_FATAL_FAILURE(RunOnce(
        [&](CMainFrame* frame)
        {
            EXPECT_TRUE(frame->GetToolBar(camera)->GetTextLabels());
            EXPECT_FALSE(frame->GetToolBar(views)->GetTextLabels());
            EXPECT_FALSE(frame->GetToolBar(orlend::commands::kStandardToolbarId)->GetTextLabels());
            // Off again, and so after the next start.
            frame->GetToolBar(camera)->SetTextLabels(false);
        }));
    RunOnce([&](CMainFrame* frame) { EXPECT_FALSE(frame->GetToolBar(camera)->GetTextLabels()); },
            RunEnd::kLeaveOpen);
}

} // namespace
