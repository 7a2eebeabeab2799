// The main frame inside a started application: where it opens for the stored placements
// (read back on the suite's 1280 x 1024 screen, which has no window manager), its menu bar
// and accelerators, the Window menu's tray list on a fake tray manager, the tray and
// toolbar commands, and the scene tabs on models with and without scenes.

#include "appearance/CShadowInfo.h"
#include "dialogs/CStatusBarEx.h"
#include "dialogs/CToolBarSliderButtons.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "platform/win32/Registry.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "scenes/PageNotification.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"
#include "viewer/CDockingTray.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPageTabs.h"
#include "viewer/CShadowToolBar.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerView.h"
#include "viewer/IDockingTrayManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <wx/accel.h>
#include <wx/aui/aui.h>
#include <wx/aui/framemanager.h>
#include <wx/menu.h>

namespace
{

using orlend::utils::orlend_ustring;
using viewertest::PumpFor;
using viewertest::ViewerAppHarness;

// PlacementTable derives its expected rectangles from this size, for example 1180 x 924 for a
// window a hundred pixels smaller each way, so the test display has to match it.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// A model file with the named scenes.
void SaveModel(const std::string& path, const std::vector<const char*>& scenes)
{
    {
        // The model lives only in this block, so it is already gone when the current model is
        // cleared below and the application later loads the file afresh.
        orlend::model::CTarvioModel model;
        for (const char* name : scenes)
        {
            // Index -1 keeps the pages in the order of the names:
            // SceneTabsShowAndAClickGoesToTheScene passes "First" and "Second" and finds "Second"
            // at tab 1.
            model.GetPageList()->InsertPage(
                new orlend::model::CViewPage(orlend_ustring(name), orlend_ustring(), 0), -1);
        }
        ASSERT_TRUE(model.SaveToFile(orlend_ustring(path.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
}

// GoogleTest builds a new fixture for each test, so each one has its own harness and its own
// started application. A test that needs stored settings writes them before it calls Start,
// because Start both saves the model and launches the application on it.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
    // Starts the application on a model with the scenes; the main frame.
    CMainFrame* Start(const std::vector<const char*>& scenes = {})
    {
        const std::string path = harness.File("model.tvo");
        SaveModel(path, scenes);
        // Start returns a value, so the ASSERT macros, which leave a function with a plain return,
        // cannot be used in it. A failure is recorded here and the run goes on; the tests
        // therefore check the returned frame for null before they use it.
        EXPECT_TRUE(harness.Start({path}));
        auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
        EXPECT_NE(frame, nullptr);
        PumpFor(100);
        return frame;
    }

    ViewerAppHarness harness;
};

// --- Placement

struct PlacementRow
{
    // Becomes the last part of the generated test name, so it must be unique among the rows and
    // hold only characters GoogleTest allows there, such as letters and digits.
    std::string name;
    // When false, no placement is written, and showCmd and normal are not used.
    bool stored;
    UINT showCmd;
    // Left, top, right and bottom, not a width and height: {40, 30, 840, 630} is a window of 800 x
    // 600 at (40, 30).
    gdi::RECT normal;
    // A position of wxDefaultPosition leaves the place open: the test then compares the size and
    // only asks that the window lies on the screen.
    wxRect expected;
};

// GoogleTest finds this operator through the row's namespace and prints the name with a failed
// parameter, where it would otherwise dump the bytes.
std::ostream& operator<<(std::ostream& out, const PlacementRow& row)
{
    return out << row.name;
}

// MainFrameTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlacementTable : public MainFrameTest, public ::testing::WithParamInterface<PlacementRow>
{
};

TEST_P(PlacementTable, OpensWhereThePlacementSays)
{
    const PlacementRow& row = GetParam();
    if (row.stored)
    {
        // This has to be in the profile before Start, since the test looks at the place the frame
        // takes when it opens.
        WINDOWPLACEMENT placement;
        InitWindowPlacement(placement);
        placement.showCmd = row.showCmd;
        placement.rcNormalPosition = row.normal;
        WriteWindowPlacementProfile(placement, u"MainFrame");
    }
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const wxRect rect = frame->GetScreenRect();
    EXPECT_EQ(rect.GetSize(), row.expected.GetSize());
    if (row.expected.GetPosition() != wxDefaultPosition)
    {
        EXPECT_EQ(rect.GetPosition(), row.expected.GetPosition());
    }
    // Checked for each row, whether or not its position is known. The maximised window passes too,
    // because a rectangle contains another one of equal size and position.
    EXPECT_TRUE(wxRect(0, 0, kScreenWidth, kScreenHeight).Contains(rect));
}

// The last row shows the shift: its 800 x 600 window ends at 1700 and 1300, which is 420 past the
// right edge and 276 past the bottom, so it moves to 900 - 420 = 480 and 700 - 276 = 424 with its
// size kept. The row before it lies wholly outside, so its stored size is dropped as well and the
// default size applies.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementTable,
    ::testing::Values(
        PlacementRow{"NoneOpensAHundredPixelsSmallerThanTheScreen",
                     false,
                     0,
                     {},
                     wxRect(wxDefaultPosition, wxSize(kScreenWidth - 100, kScreenHeight - 100))},
        PlacementRow{"MaximisedCoversTheScreenFromTheOrigin", true, SW_SHOWMAXIMIZED,
                     gdi::RECT{100, 100, 500, 400}, wxRect(0, 0, kScreenWidth, kScreenHeight)},
        PlacementRow{"NormalOpensAsStored", true, SW_SHOWNORMAL, gdi::RECT{40, 30, 840, 630},
                     wxRect(40, 30, 800, 600)},
        PlacementRow{"OffTheDesktopOpensAtTheDefault", true, SW_SHOWNORMAL,
                     gdi::RECT{3000, 2000, 3800, 2600},
                     wxRect(wxDefaultPosition, wxSize(kScreenWidth - 100, kScreenHeight - 100))},
        PlacementRow{"PartlyOffIsMovedInside", true, SW_SHOWNORMAL, gdi::RECT{900, 700, 1700, 1300},
                     wxRect(480, 424, 800, 600)}),
    [](const ::testing::TestParamInfo<PlacementRow>& param) { return param.param.name; });

// --- Menu bar and accelerators

// Each item as "depth id text" (the id as the wx menu carries it), submenus as
// "depth > text", separators as "depth -".
void Walk(wxMenu* menu, int depth, std::vector<std::string>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        // One space for each level. Top-level lines therefore never start with a space, which is
        // how topLevel in TheMenusHoldTheirListsBeforeTheyOpen picks them out.
        const std::string indent(static_cast<size_t>(depth), ' ');
        if (item->IsSeparator())
        {
            out.push_back(indent + "-");
        }
        else if (item->IsSubMenu())
        {
            out.push_back(indent + "> " + item->GetItemLabel().ToStdString());
            Walk(item->GetSubMenu(), depth + 1, out);
        }
        else
        {
            // GetItemLabel keeps the ampersands and the shortcut text after the tab, so a changed
            // mnemonic or shortcut fails the comparison just as a changed word does.
            out.push_back(indent + std::to_string(item->GetId()) + " " +
                          item->GetItemLabel().ToStdString());
        }
    }
}

// The lines of a menu with the program's command ids, as the wx menus carry them.
std::vector<std::string> AsCarried(const std::vector<std::string>& lines)
{
    std::vector<std::string> carried;
    for (const std::string& line : lines)
    {
        const size_t start = line.find_first_not_of(' ');
        // Separators, submenu titles and the "# " menu headings do not start with a digit after
        // their indent, so they pass through unchanged.
        if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start])))
        {
            carried.push_back(line);
            continue;
        }
        // For " 10532 &Camera" start is 1 and end is 6: 10532 is converted, while the space before
        // it and " &Camera" after it are kept. An id must have a space and text behind it,
        // otherwise end is npos and the last substr throws.
        const size_t end = line.find(' ', start);
        const int id = std::stoi(line.substr(start, end - start));
        carried.push_back(line.substr(0, start) + std::to_string(orlend::viewer::ToWxMenuId(id)) +
                          line.substr(end));
    }
    return carried;
}

TEST_F(MainFrameTest, TheWindowShowsTheProgramsIcon)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const wxIcon icon = frame->GetIcon();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetSize(), wxSize(32, 32));
}

TEST_F(MainFrameTest, TheMenuBarHoldsTheProgramsMenus)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Opening the File menu shows the recent files in place of their placeholder.
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, bar->GetMenu(0));
    // The event goes straight to the frame's handlers, which run before ProcessWindowEvent
    // returns; no menu appears on the screen.
    open.SetEventObject(frame);
    frame->ProcessWindowEvent(open);
    std::vector<std::string> items;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        // The "# " marks where a menu starts, so an item that slipped into the neighbouring menu
        // shows up as a difference.
        items.push_back("# " + bar->GetMenuLabel(i).ToStdString());
        Walk(bar->GetMenu(i), 0, items);
    }
    // The 57616 line is the model that Start has just opened, which is why its text is built from
    // the harness path. The Window menu lists a single tray here although the test installs none:
    // it comes from the application's own tray manager.
    const std::vector<std::string> expected = AsCarried({
        "# &File",
        "57601 &Open...\tCtrl+O",
        "-",
        "57607 &Print...\tCtrl+P",
        "57609 Print Pre&view",
        "57606 P&rint Setup...",
        "-",
        "57616 &1 " + harness.File("model.tvo"),
        "-",
        "57665 E&xit",
        "# &View",
        "> &Toolbars",
        " 10532 &Camera",
        " 10576 St&yles",
        " 10546 S&hadows",
        " 10531 &Standard",
        " 10537 &Views",
        " -",
        " 10551 Large &Buttons",
        "-",
        "21154 &Hidden Geometry",
        "21980 Guides",
        "21347 Section Planes",
        "21348 Section Cuts",
        "10522 &Axes",
        "10602 Shadows",
        "-",
        "> Face Style",
        " 10596 X-ray",
        " -",
        " 10597 Wireframe",
        " 10598 Hidden Line",
        " 10599 Shaded",
        " 10600 Shaded With Textures",
        " 10601 Monochrome",
        "> A&nimation",
        " 10536 P&revious Scene\tPgUp",
        " 10535 Ne&xt Scene\tPgDn",
        " 10552 &Play",
        "# &Camera",
        "10529 Previous",
        "10629 Next",
        "> Standard &Views",
        " 10501 &Top",
        " 10506 B&ottom",
        " 10502 &Front",
        " 10505 &Back",
        " 10504 &Left",
        " 10503 &Right",
        " 10507 &Iso",
        "-",
        "10630 P&arallel Projection",
        "10519 P&erspective",
        "-",
        "10508 &Orbit",
        "10523 &Pan",
        "10509 &Zoom",
        "21494 Field Of View",
        "10526 Zoom &Window",
        "10527 Zoom &Extents",
        "10625 Zoom to P&hoto",
        "-",
        "10520 &Walk",
        "10525 &Look Around",
        "# Window",
        "> Default Tray",
        " 10640 Hide Tray",
        " 10680 Rename Tray",
        " -",
        " 10660 Display Settings",
        " 10670 Shadow Settings",
        "-",
        "10634 New Tray",
        "-",
        "10579 Model Info",
        "10521 P&references...",
        "# &Help",
        "57664 &About Viewer...",
    });
    // Comparing line by line up to the shorter list names the index of each difference. The size
    // check afterwards catches lines that are missing or added at the end.
    for (size_t i = 0; i < std::min(items.size(), expected.size()); ++i)
    {
        EXPECT_EQ(items[i], expected[i]) << i;
    }
    EXPECT_EQ(items.size(), expected.size());
}

struct KeyRow
{
    std::string name;
    int key;
    bool control;
    int command; // -1: no accelerator
};

std::ostream& operator<<(std::ostream& out, const KeyRow& row)
{
    return out << row.name;
}

class AcceleratorTable : public MainFrameTest, public ::testing::WithParamInterface<KeyRow>
{
};

// The key is only looked up in the frame's accelerator table. No event is sent, so no command runs
// and no dialog opens for Ctrl+O or Ctrl+P.
TEST_P(AcceleratorTable, KeysGiveTheirCommands)
{
    const KeyRow& row = GetParam();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxAcceleratorTable* table = frame->GetAcceleratorTable();
    ASSERT_NE(table, nullptr);
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = row.key;
    event.m_controlDown = row.control;
    const int command = table->GetCommand(event);
    // GetCommand answers -1 when no entry matches. That value is not a menu id, so it must not go
    // through FromWxMenuId.
    EXPECT_EQ(command == -1 ? -1 : orlend::viewer::FromWxMenuId(command), row.command);
}

// PlainN is the counterpart of CtrlN: the same key without Ctrl must find nothing, which shows
// that the modifier is part of the match.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceleratorTable,
    ::testing::Values(KeyRow{"CtrlN", 'N', true, 57600}, KeyRow{"CtrlO", 'O', true, 57601},
                      KeyRow{"CtrlP", 'P', true, 57607},
                      KeyRow{"PageDown", WXK_PAGEDOWN, false, 10535},
                      KeyRow{"PageUp", WXK_PAGEUP, false, 10536},
                      // The editing keys have no handler in this program and are left out.
                      KeyRow{"CtrlC", 'C', true, -1}, KeyRow{"CtrlS", 'S', true, -1},
                      KeyRow{"PlainN", 'N', false, -1}),
    [](const ::testing::TestParamInfo<KeyRow>& param) { return param.param.name; });

// --- Trays

class FakeTrays : public IDockingTrayManager
{
public:
    // The position of a Tray in the trays vector is the tray index that the manager's methods
    // take.
    struct Tray
    {
        explicit Tray(std::string trayName, bool shown = true, bool autoHidden = false)
            : name(std::move(trayName)), visible(shown), autoHide(autoHidden)
        {
        }
        std::string name;
        bool visible = true;
        bool autoHide = false;
        // The panel kinds the tray holds now. The frame sees them through TrayHasPanel, which
        // decides the check marks of the panel items and whether a panel command adds or removes.
        std::set<int> panels;
    };

    void LoadTrays(wxFrame*) override { calls.push_back("load"); }
    void SaveTrays() override
    {
        calls.push_back("save");
        if (saves != nullptr)
        {
            ++*saves;
        }
    }
    void DestroyAll() override {}
    int GetTrayCount() const override { return static_cast<int>(trays.size()); }
    wxString GetTrayName(int tray) const override { return trays[static_cast<size_t>(tray)].name; }
    bool IsTrayVisible(int tray) const override { return trays[static_cast<size_t>(tray)].visible; }
    bool IsTrayAutoHide(int tray) const override
    {
        return trays[static_cast<size_t>(tray)].autoHide;
    }
    // Only records the call and leaves the visible flag alone; a test that needs a hidden tray
    // sets the flag itself.
    void ToggleTrayVisible(int tray) override { Call("toggle", tray); }
    // Removes nothing from trays, so the indices of the other trays stay valid for the commands
    // that follow.
    void DeleteTrayWithPrompt(int tray) override { Call("delete", tray); }
    void RenameTray(int tray, const wxString& name) override
    {
        Call("rename " + name.ToStdString(), tray);
    }
    // Four trays is the fake's own limit. With three trays New Tray is enabled, and once "Mine"
    // has been added as the fourth it is disabled.
    bool CanCreateTray() const override { return trays.size() < 4; }
    int CreateTray(const wxString& name) override
    {
        // Appended before the call is recorded, so GetTrayCount() - 1 is already the new tray's
        // index: 3 when three trays were there.
        trays.emplace_back(name.ToStdString());
        Call("create " + name.ToStdString(), GetTrayCount() - 1);
        return GetTrayCount() - 1;
    }
    bool TrayHasPanel(int tray, int kind) const override
    {
        return trays[static_cast<size_t>(tray)].panels.count(kind) != 0;
    }
    void AddPanelToTray(int tray, int kind) override
    {
        // Unlike toggling and deleting, adding and removing a panel really change the fake's
        // state, so a later TrayHasPanel gives the new answer.
        trays[static_cast<size_t>(tray)].panels.insert(kind);
        Call("add " + std::to_string(kind), tray);
    }
    void RemovePanelFromTray(int tray, int kind) override
    {
        trays[static_cast<size_t>(tray)].panels.erase(kind);
        Call("remove " + std::to_string(kind), tray);
    }
    void ShowPanel(int kind, wxWindow*) override
    {
        calls.push_back("show " + std::to_string(kind));
    }
    // No dialog opens: the choice and the answer are those the test put into newTray and
    // newTrayAccepted, so a test can run the command without a user.
    bool RunNewTrayDialog(wxWindow*, NewTrayChoice& choice) override
    {
        choice = newTray;
        return newTrayAccepted;
    }
    // Accepts at once with a fixed name, so the frame goes on to RenameTray and the old name and
    // the new one both end up in calls.
    bool RunRenameTrayDialog(wxWindow*, const wxString& oldName, wxString& newName) override
    {
        calls.push_back("rename dialog " + oldName.ToStdString());
        newName = "Renamed";
        return true;
    }
    // Keeps the point and the direction the frame asked with, so the wheel test can check the
    // question as well as where the event went.
    wxWindow* GetWheelTarget(const wxPoint& point, bool positive) override
    {
        wheelPoint = point;
        wheelPositive = positive;
        return wheelTarget;
    }

    // The tray index goes last: adding panel kind 0 to tray 1 is recorded as "add 0 1".
    void Call(const std::string& what, int tray)
    {
        calls.push_back(what + " " + std::to_string(tray));
    }

    std::vector<Tray> trays;
    std::vector<std::string> calls;
    NewTrayChoice newTray;
    bool newTrayAccepted = true;
    // Counts the saves beyond the manager's life.
    int* saves = nullptr;
    // Null stands for no tray under the pointer.
    wxWindow* wheelTarget = nullptr;
    wxPoint wheelPoint;
    bool wheelPositive = false;
};

TEST_F(MainFrameTest, TheWindowMenuListsTheTraysWithTheirCommands)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto owned = std::make_unique<FakeTrays>();
    // SetTrayManager takes the ownership, so this plain pointer is kept to steer the fake and read
    // its calls. It is good only as long as the frame holds the manager.
    FakeTrays* trays = owned.get();
    trays->trays = {FakeTrays::Tray("Default Tray"), FakeTrays::Tray("Second", false),
                    FakeTrays::Tray("Third", true, true)};
    frame->SetTrayManager(std::move(owned));

    wxMenu* window = frame->GetWindowMenu();
    ASSERT_NE(window, nullptr);
    // Opening the menu twice lists the trays once.
    frame->BuildTrayList(window);
    frame->BuildTrayList(window);
    std::vector<std::string> items;
    Walk(window, 0, items);
    // Each tray command is a base number plus the tray index: tray 1 has 10641 for showing or
    // hiding, 10651 for deleting, 10661 and 10671 for the two panels and 10681 for renaming. A
    // visible tray offers Hide Tray and a hidden one Show Tray; the tray at index 0 has no Delete
    // Tray.
    const std::vector<std::string> expected = AsCarried({
        "> Default Tray",
        " 10640 Hide Tray",
        " 10680 Rename Tray",
        " -",
        " 10660 Display Settings",
        " 10670 Shadow Settings",
        "> Second",
        " 10641 Show Tray",
        " 10681 Rename Tray",
        " 10651 Delete Tray",
        " -",
        " 10661 Display Settings",
        " 10671 Shadow Settings",
        "> Third",
        " 10642 Hide Tray",
        " 10682 Rename Tray",
        " 10652 Delete Tray",
        " -",
        " 10662 Display Settings",
        " 10672 Shadow Settings",
        "-",
        "10634 New Tray",
        "-",
        "10579 Model Info",
        "10521 P&references...",
    });
    EXPECT_EQ(items, expected);

    // A tray in auto-hide mode cannot be hidden from the menu; the panel items show what
    // the tray holds.
    EXPECT_TRUE(frame->GetCommandState(10641).enabled);
    EXPECT_FALSE(frame->GetCommandState(10642).enabled);
    // Tray 1 now holds the shadow panel alone. That sets the check marks tested next and also
    // makes the later command 10671 a removal and 10661 an addition.
    trays->trays[1].panels = {IDockingTrayManager::kShadowSettingsPanel};
    EXPECT_FALSE(frame->GetCommandState(10661).checked);
    EXPECT_TRUE(frame->GetCommandState(10671).checked);
    EXPECT_TRUE(frame->GetCommandState(10634).enabled);

    // Five commands give seven recorded calls, in this order. 10661 adds panel 0 to tray 1 and
    // then shows it; 10671 finds its panel in the tray and only removes it; 10680 asks for a name
    // first and then renames tray 0 with the answer.
    for (int id : {10641, 10652, 10661, 10671, 10680})
    {
        EXPECT_TRUE(frame->HandleFrameCommand(id)) << id;
    }
    EXPECT_EQ(trays->calls,
              (std::vector<std::string>{"toggle 1", "delete 2", "add 0 1", "show 0", "remove 1 1",
                                        "rename dialog Default Tray", "rename Renamed 0"}));

    trays->calls.clear();
    // With this choice the new tray gets one panel, kind 0, and it is added only after the tray
    // exists, since the index 3 comes from CreateTray.
    trays->newTray = {"Mine", true, false};
    EXPECT_TRUE(frame->HandleFrameCommand(orlend::commands::kNewTrayCommand));
    EXPECT_EQ(trays->calls, (std::vector<std::string>{"create Mine 3", "add 0 3"}));
    EXPECT_FALSE(frame->GetCommandState(10634).enabled);

    // Without trays nothing is listed.
    trays->trays.clear();
    frame->BuildTrayList(window);
    items.clear();
    Walk(window, 0, items);
    // The first line is now the separator in front of New Tray, so the tray submenus of the
    // earlier list are gone.
    EXPECT_EQ(items.front(), "-");
}

// GTK sizes a menu before it tells that the menu opens, so the lists must be in place by
// then: the idle frame keeps the tray list and the recent files current, and opening a menu
// changes none of its items. (A list changed on opening left a blank strip below a shorter
// list and cut a longer label.)
TEST_F(MainFrameTest, TheMenusHoldTheirListsBeforeTheyOpen)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto owned = std::make_unique<FakeTrays>();
    FakeTrays* trays = owned.get();
    trays->trays = {FakeTrays::Tray("Default Tray"), FakeTrays::Tray("Second")};
    frame->SetTrayManager(std::move(owned));
    wxMenu* window = frame->GetWindowMenu();
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    ASSERT_NE(window, nullptr);

    // Runs the idle handlers at once, so the test does not depend on when the event loop would
    // next be idle.
    const auto idle = [] { wxTheApp->ProcessIdle(); };
    const auto lines = [](wxMenu* menu)
    {
        std::vector<std::string> out;
        Walk(menu, 0, out);
        return out;
    };
    const auto topLevel = [&](wxMenu* menu)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines(menu))
        {
            if (line.front() != ' ')
            {
                out.push_back(line);
            }
        }
        return out;
    };
    // Compares the item pointers as well as the lines. A handler that removed the items and put
    // new ones with the same text in their place would pass on the text alone, yet it would change
    // the menu after GTK has sized it.
    const auto openLeavesAlone = [&](wxMenu* menu)
    {
        const wxMenuItemList before = menu->GetMenuItems();
        // The pointers are copied before the event and afterwards only compared, not followed, so
        // the check works even when an item has been deleted in between.
        const std::vector<wxMenuItem*> items(before.begin(), before.end());
        const std::vector<std::string> shown = lines(menu);
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        open.SetEventObject(frame);
        frame->ProcessWindowEvent(open);
        const wxMenuItemList after = menu->GetMenuItems();
        EXPECT_EQ(std::vector<wxMenuItem*>(after.begin(), after.end()), items);
        EXPECT_EQ(lines(menu), shown);
    };
    // The fixed end of the Window menu. It must stay as it is while the tray list in front of it
    // grows and shrinks.
    const std::vector<std::string> tail =
        AsCarried({"-", "10634 New Tray", "-", "10579 Model Info", "10521 P&references..."});
    const auto withTail = [&](std::vector<std::string> head)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    // The fake was installed after the application started, and no menu has been opened since, so
    // this idle pass is what has to bring its trays into the menu.
    idle();
    EXPECT_EQ(topLevel(window), withTail({"> Default Tray", "> Second"}));
    openLeavesAlone(window);

    // A tray shown again, one deleted, then none: each shows before the menu opens.
    trays->trays[1].visible = false;
    idle();
    EXPECT_EQ(lines(window)[7], " " + AsCarried({"10641 Show Tray"})[0]);
    openLeavesAlone(window);
    trays->trays.pop_back();
    idle();
    EXPECT_EQ(topLevel(window), withTail({"> Default Tray"}));
    openLeavesAlone(window);
    trays->trays.clear();
    idle();
    // With no trays the menu is the tail alone, so its first separator stays even though nothing
    // stands before it.
    EXPECT_EQ(topLevel(window), tail);
    openLeavesAlone(window);

    // A model opened since the menu was made is listed before the File menu opens.
    const std::string other = harness.File("other.tvo");
    SaveModel(other, {});
    // The newest file goes to the front of the history, so this one takes the first recent file id
    // and the number 1 from the model that Start opened.
    harness.App().GetFileHistory().AddFileToHistory(other);
    idle();
    const std::vector<std::string> shown = lines(file);
    EXPECT_NE(std::find(shown.begin(), shown.end(), AsCarried({"57616 &1 " + other})[0]),
              shown.end());
    openLeavesAlone(file);
}

TEST_F(MainFrameTest, ClosingSavesTheTrays)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto owned = std::make_unique<FakeTrays>();
    int saves = 0;
    owned->saves = &saves;
    frame->SetTrayManager(std::move(owned));
    // Passing true means that no handler can veto the close. One save is expected exactly, so a
    // close that saved the trays twice would fail as well.
    frame->Close(true);
    EXPECT_EQ(saves, 1);
}

// Three turns cover the routing: a tray under the pointer takes the wheel from the view, a
// captured mouse keeps it with the view, and so does an empty spot. The two counters run through
// the whole test, so each check includes the earlier turns.
TEST_F(MainFrameTest, TheWheelGoesToTheTrayUnderThePointerUnlessTheMouseIsCaptured)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(harness.App().GetActiveView(), nullptr);
    wxWindow* view = harness.App().GetActiveView()->GetCanvas();
    ASSERT_NE(view, nullptr);
    auto owned = std::make_unique<FakeTrays>();
    FakeTrays* trays = owned.get();
    // An ordinary child window stands in for the tray's content, since the frame only needs a
    // window to pass the event to.
    auto* tray = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    int trayWheels = 0;
    wxPoint trayPoint;
    tray->Bind(wxEVT_MOUSEWHEEL,
               [&](wxMouseEvent& event)
               {
                   ++trayWheels;
                   trayPoint = event.GetPosition();
               });
    trays->wheelTarget = tray;
    frame->SetTrayManager(std::move(owned));
    int viewWheels = 0;
    // Skip lets the view's own wheel handling still run, so the handler counts the event without
    // swallowing it.
    view->Bind(wxEVT_MOUSEWHEEL,
               [&](wxMouseEvent& event)
               {
                   ++viewWheels;
                   event.Skip();
               });
    const auto turn = [&](int rotation)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(view);
        wheel.SetPosition(wxPoint(5, 6));
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        // GetEventHandler gives the top of the view's handler chain, so handlers pushed onto the
        // window see the event before the window itself, as they do for real input.
        view->GetEventHandler()->ProcessEvent(wheel);
    };

    // A negative rotation, one full step of 120, must reach the manager as positive = false.
    turn(-120);
    EXPECT_EQ(trayWheels, 1);
    EXPECT_EQ(viewWheels, 0);
    EXPECT_FALSE(trays->wheelPositive);
    // The manager is asked with a screen point, while the tray receives the same point in its own
    // client coordinates. Passing on the view's (5, 6) unchanged would be wrong wherever the two
    // windows do not share an origin.
    EXPECT_EQ(trays->wheelPoint, view->ClientToScreen(wxPoint(5, 6)));
    EXPECT_EQ(trayPoint, tray->ScreenToClient(view->ClientToScreen(wxPoint(5, 6))));

    // wheelTarget is still the tray here, so only the capture can explain that the tray's count
    // stays at 1 and the view's rises.
    view->CaptureMouse();
    turn(120);
    view->ReleaseMouse();
    EXPECT_EQ(trayWheels, 1);
    EXPECT_EQ(viewWheels, 1);

    // Nothing under the pointer: the view keeps the wheel.
    trays->wheelTarget = nullptr;
    turn(120);
    EXPECT_TRUE(trays->wheelPositive);
    EXPECT_EQ(viewWheels, 2);
    // The tray's handler refers to locals of this test, so the window is destroyed while they
    // still exist.
    tray->Destroy();
}

// --- Toolbars and the status bar

TEST_F(MainFrameTest, ToolbarTogglesShowAndHideTheirPanes)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The Shadows bar starts hidden, the others shown.
    const std::map<int, int> bars = {{10531, orlend::commands::kStandardToolbarId},
                                     {10532, orlend::commands::kCameraToolbarId},
                                     {10537, orlend::commands::kViewsToolbarId},
                                     {10576, orlend::commands::kStylesToolbarId},
                                     {10546, orlend::commands::kShadowsToolbarId}};
    // Each bar is toggled once and ends up opposite to its start. The command's check mark and the
    // pane are both compared, so one that changed without the other is caught.
    for (const auto& [command, id] : bars)
    {
        const bool shown = id != orlend::commands::kShadowsToolbarId;
        EXPECT_EQ(frame->GetCommandState(command).checked, shown) << command;
        EXPECT_TRUE(frame->HandleFrameCommand(command));
        EXPECT_EQ(frame->IsToolBarVisible(id), !shown) << command;
        EXPECT_EQ(frame->GetCommandState(command).checked, !shown) << command;
    }
    // Large buttons are on after the start, so a single command turns them off, and the check mark
    // has to follow.
    EXPECT_TRUE(frame->GetCommandState(10551).checked);
    EXPECT_TRUE(frame->HandleFrameCommand(10551));
    EXPECT_FALSE(frame->IsLargeButtons());
    EXPECT_FALSE(frame->GetCommandState(10551).checked);

    CStatusBarEx* status = frame->GetStatusBarEx();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetCount(), 3);
    EXPECT_EQ(status->GetItemID(0), 0u);
    EXPECT_EQ(status->GetItemID(1), 1301u);
    EXPECT_EQ(status->GetItemID(2), 1302u);
    // The status bar pane's id is looked up through the same GetCommandState as the menu commands.
    EXPECT_TRUE(frame->GetCommandState(1302).enabled);
}

// The toolbars' right-click menu lists the toolbars in the order of View > Toolbars, each by
// its show command.
TEST_F(MainFrameTest, TheToolbarMenuListsTheToolbarsInTheViewMenusOrder)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxMenu* view = frame->GetMenuBar()->GetMenu(1);
    ASSERT_NE(view, nullptr);
    // Toolbars is the first item of the View menu, which is the second menu of the bar.
    wxMenu* toolbars = view->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(toolbars, nullptr);
    std::vector<int> viewOrder;
    for (const wxMenuItem* item : toolbars->GetMenuItems())
    {
        // The toolbars end at the first separator. Large Buttons comes after it and is no toolbar,
        // so it stays out of the comparison.
        if (item->IsSeparator())
        {
            break;
        }
        viewOrder.push_back(orlend::viewer::FromWxMenuId(item->GetId()));
    }
    EXPECT_EQ(viewOrder, (std::vector<int>{10532, 10576, 10546, 10531, 10537}));
    // The frame fills a local menu that is never popped up, so the order can be read without a
    // right-click.
    wxMenu menu;
    frame->FillToolBarMenu(menu);
    std::vector<int> menuOrder;
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
        {
            break;
        }
        menuOrder.push_back(orlend::viewer::FromWxMenuId(item->GetId()));
        // GetItemLabelText drops the ampersands, so "St&yles" in the menu reads "Styles" here.
        labels.push_back(item->GetItemLabelText().ToStdString());
    }
    EXPECT_EQ(menuOrder, viewOrder);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Camera", "Styles", "Shadows", "Standard", "Views"}));
}
TEST_F(MainFrameTest, TheShadowsToolbarHoldsTheSlidersAndClosingSavesTheToolbars)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto* shadows =
        dynamic_cast<CShadowToolBar*>(frame->GetToolBar(orlend::commands::kShadowsToolbarId));
    ASSERT_NE(shadows, nullptr);
    // The frame put the slider buttons in when the bar's buttons were set, and the start-up
    // brought them into step with the model's shadow settings.
    CToolBarDateSliderButton* date = shadows->GetDateButton();
    ASSERT_NE(date, nullptr);
    ASSERT_NE(shadows->GetTimeButton(), nullptr);
    // The slider is a real window inside the bar, so it moves along when the bar is docked or
    // floated.
    EXPECT_EQ(date->GetHwnd()->GetParent(), shadows);
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    ASSERT_NE(model, nullptr);
    // The slider's position is the day of the year itself. It is compared with the model's own
    // shadow time, so the test holds for whatever date the model carries.
    EXPECT_EQ(date->GetPos(), model->GetShadowInfo()->GetShadowTime().GetDayOfYear());
    for (int id : {orlend::commands::kStandardToolbarId, orlend::commands::kCameraToolbarId,
                   orlend::commands::kViewsToolbarId, orlend::commands::kStylesToolbarId})
    {
        ASSERT_NE(frame->GetToolBar(id), nullptr) << id;
        EXPECT_GT(frame->GetToolBar(id)->GetCount(), 0) << id;
    }

    // The toolbars are stored by the close, so the registry is read only after it.
    frame->Close(true);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarvio\\Viewer\\Toolbars", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer the query returns just the type and the size. The test asks for a binary
    // value that is not empty and leaves its contents open.
    EXPECT_EQ(RegQueryValueExW(key, u"ToolBar3-103", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_GT(size, 0u);
    RegCloseKey(key);
}

// Floating a pane is what a drag of its gripper or caption does: the docking manager moves
// the pane's window into a floating frame of its own. The frame keeps managing the pane
// through that move, and docking it again brings the window back.
TEST_F(MainFrameTest, ToolbarsAndTraysFloatAndDockAgain)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxAuiManager& aui = frame->GetAuiManager();
    std::vector<wxWindow*> windows;
    for (int id : {orlend::commands::kViewsToolbarId, orlend::commands::kCameraToolbarId,
                   orlend::commands::kShadowsToolbarId})
    {
        windows.push_back(frame->GetToolBar(id));
    }
    auto* trays = dynamic_cast<CDockingTrayManager*>(frame->GetTrayManager());
    ASSERT_NE(trays, nullptr);
    ASSERT_GT(trays->GetTrayCount(), 0);
    // The tray is floated through its pane window, the one the docking manager knows, just as the
    // toolbars are.
    windows.push_back(trays->GetTray(0)->GetPaneWindow());
    for (wxWindow* window : windows)
    {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->GetName().ToStdString());
        // Counted before the move, so a pane that got lost or was added twice while its window
        // changed parents shows up in the checks below.
        const size_t panes = aui.GetAllPanes().GetCount();
        // Show is needed because the Shadows toolbar starts hidden. These calls only change the
        // pane's settings; Update is what moves the window.
        aui.GetPane(window).Show().Float().FloatingPosition(frame->GetScreenPosition() +
                                                            wxPoint(300, 300));
        aui.Update();
        PumpFor(100);
        // GetPane answers with an invalid pane for a window it does not manage, so IsOk tells
        // whether the frame still manages the window after the move.
        ASSERT_TRUE(aui.GetPane(window).IsOk());
        EXPECT_TRUE(aui.GetPane(window).IsFloating());
        EXPECT_EQ(aui.GetAllPanes().GetCount(), panes);
        ASSERT_NE(aui.GetPane(window).frame, nullptr);
        EXPECT_EQ(window->GetParent(), aui.GetPane(window).frame);
        // The floating frame has a docking manager of its own inside. The search from the window
        // must still lead to the main frame's manager, the one that can dock it again.
        EXPECT_EQ(wxAuiManager::GetManager(window), &aui);

        aui.GetPane(window).Dock();
        aui.Update();
        PumpFor(100);
        ASSERT_TRUE(aui.GetPane(window).IsOk());
        EXPECT_FALSE(aui.GetPane(window).IsFloating());
        EXPECT_EQ(window->GetParent(), frame);
        EXPECT_EQ(aui.GetAllPanes().GetCount(), panes);
    }
    // Only the top and the bottom take the Shadows toolbar.
    const wxAuiPaneInfo& shadows =
        aui.GetPane(frame->GetToolBar(orlend::commands::kShadowsToolbarId));
    EXPECT_TRUE(shadows.IsTopDockable());
    EXPECT_TRUE(shadows.IsBottomDockable());
    EXPECT_FALSE(shadows.IsLeftDockable());
    EXPECT_FALSE(shadows.IsRightDockable());
}

// A floating toolbar's frame fits the bar and its gripper inside the frame's own caption and
// borders: when it first floats, and when it floats again after its layout changed while it
// was docked (Large Buttons off, then on). No guessed size for the frame's caption and
// borders, and no size kept from the earlier layout, makes it larger or smaller than the bar.
TEST_F(MainFrameTest, AFloatingToolbarsFrameFitsTheBar)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxAuiManager& aui = frame->GetAuiManager();
    wxWindow* bar = frame->GetToolBar(orlend::commands::kViewsToolbarId);
    ASSERT_NE(bar, nullptr);
    // The gripper sits beside the bar and adds to the width alone: a bar of 200 x 40 with a
    // gripper of 9 would need 209 x 40 inside the frame.
    const int gripper = aui.GetArtProvider()->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
    for (const bool large : {true, false, true})
    {
        SCOPED_TRACE(large ? "large buttons" : "small buttons");
        // The command is a toggle, so it is sent only when the size differs. The first round
        // starts with large buttons and sends nothing; the second and the third send it once each.
        if (frame->IsLargeButtons() != large)
        {
            ASSERT_TRUE(frame->HandleFrameCommand(orlend::commands::kLargeButtonsCommand));
            PumpFor(100);
        }
        // Read after the toggle and before floating, and copied, so it is the size of the present
        // layout and does not change with the pane.
        const wxSize best = aui.GetPane(bar).best_size;
        aui.GetPane(bar).Show().Float().FloatingPosition(frame->GetScreenPosition() +
                                                         wxPoint(300, 300));
        aui.Update();
        // The bar is measured against the client area, while floating_size is compared with the
        // whole frame, caption and borders included. The null test comes first because the pane
        // may have no frame yet.
        const auto fits = [&]
        {
            const wxAuiPaneInfo& pane = aui.GetPane(bar);
            return pane.frame != nullptr && pane.frame->IsShownOnScreen() &&
                   pane.frame->GetClientSize() == best + wxSize(gripper, 0) &&
                   pane.floating_size == pane.frame->GetSize();
        };
        // The window system may apply the frame's size some time after Update, so the condition is
        // tried repeatedly and not just once.
        EXPECT_TRUE(viewertest::PumpUntil(fits))
            << "frame inside " << aui.GetPane(bar).frame->GetClientSize().x << "x"
            << aui.GetPane(bar).frame->GetClientSize().y << ", bar " << best.x << "x" << best.y;
        // The next round must change the button size while the bar is docked; that is when a
        // floating size left from this round could go stale.
        aui.GetPane(bar).Dock();
        aui.Update();
        PumpFor(100);
    }
}

// --- Scene tabs

TEST_F(MainFrameTest, NoScenesHideTheTabsAndDisableTheirToggle)
{
    // Start without names saves a model with no scenes added, so there is nothing to show in tabs
    // and the toggle has no use.
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->AreSceneTabsVisible());
    EXPECT_FALSE(frame->GetCommandState(orlend::commands::kSceneTabsCommand).enabled);
    EXPECT_FALSE(frame->GetCommandState(orlend::commands::kSceneTabsCommand).checked);
}

// Records the codes of the page notifications sent while it lives, in the order they arrive. It
// registers in the constructor and leaves in the destructor, so the notification center keeps no
// pointer to it once a test has ended. The cast from void* relies on registering for this one
// notification, whose data has that type.
class PageCodes : public orlend::IObserver
{
public:
    PageCodes()
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kPageNotification, this);
    }
    ~PageCodes() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override
    {
        // A notification without data has no code to read and leaves no entry.
        if (data != nullptr)
        {
            codes.push_back(static_cast<orlend::model::PageNotificationData*>(data)->code);
        }
    }
    std::vector<int> codes;
};

TEST_F(MainFrameTest, SceneTabsShowAndAClickGoesToTheScene)
{
    CMainFrame* frame = Start({"First", "Second"});
    ASSERT_NE(frame, nullptr);
    CPageTabs* tabs = frame->GetSceneTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(frame->AreSceneTabsVisible());
    ASSERT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(tabs->GetTabText(1), "Second");
    const CMainFrame::CommandState toggle =
        frame->GetCommandState(orlend::commands::kSceneTabsCommand);
    EXPECT_TRUE(toggle.enabled);
    EXPECT_TRUE(toggle.checked);

    // Created after the start, so the notifications sent while the model was loading are not in
    // the list and the first code belongs to the click.
    PageCodes codes;
    const wxRect second = tabs->GetTabRect(1);
    // Two pixels in from the corner, so the point lies within the tab and not on its edge.
    EXPECT_TRUE(tabs->ClickAt(second.GetPosition() + wxPoint(2, 2)));
    // More notifications may follow the click; only the first two and their order, 7 before 6, are
    // fixed. The assertion also keeps the two index reads below within the vector.
    ASSERT_GE(codes.codes.size(), 2u);
    EXPECT_EQ(codes.codes[0], 7);
    EXPECT_EQ(codes.codes[1], 6);
    EXPECT_EQ(tabs->GetCurrentTab(), 1);
    EXPECT_TRUE(tabs->IsTabHighlighted(1));
    EXPECT_FALSE(tabs->IsTabHighlighted(0));

    // The tabs are shown at this point, so the toggle hides them even though the model still has
    // its scenes.
    EXPECT_TRUE(frame->HandleFrameCommand(orlend::commands::kSceneTabsCommand));
    EXPECT_FALSE(frame->AreSceneTabsVisible());
}

} // namespace
