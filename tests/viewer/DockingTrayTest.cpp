// Panels, docking trays and the tray manager on a frame of their own: the tray dialog's
// arrangement and scroll bar, moving entries by a point, panel heights and key routing,
// header clicks and drags, tray names, dragging panels between trays, and saving and
// restoring the arrangement in a private registry.

#include "dialogs/MessageBox.h"
#include "foundation/HookSlot.h"
#include "foundation/IPreferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CDockingTray.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/CNewTrayDialog.h"
#include "viewer/CPanelContent.h"
#include "viewer/CPanelHeader.h"
#include "viewer/CRenameTrayDialog.h"
#include "viewer/DockingTrayAutoHide.h"
#include "viewer/DockingTrayDragDrop.h"
#include "viewer/DockingTrayTabs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace
{

using orlend::utils::orlend_ustring;
using viewertest::PumpFor;

// The key tests find the two boxes of a TestPanel by these ids and pass the same ids to WantsKey
// as the control that has the focus.
constexpr int kEditId = 500;
constexpr int kReadOnlyId = 501;
// Menu font height 12 gives 18-pixel headers.
constexpr int kMenuFontHeight = 12;

// A panel of a chosen height with one editable and one read-only text box, which is what the key
// tests need to tell a box that keeps its keys from one that does not. The title matters too,
// since the stored height and expansion are kept under it.
class TestPanel : public CPanelContent
{
public:
    TestPanel(const wxString& title, int height) : CPanelContent(0), m_title(title), m_start(height)
    {
    }
    bool OnInitDialog() override
    {
        // The size is set before the base class runs its own OnInitDialog, so that the base starts
        // from the panel's own height and finds both boxes already made.
        SetSize(0, 0, 220, m_start);
        new wxTextCtrl(this, kEditId, "typed", wxPoint(4, 4), wxSize(100, -1));
        new wxTextCtrl(this, kReadOnlyId, "shown", wxPoint(4, 40), wxSize(100, -1), wxTE_READONLY);
        return CPanelContent::OnInitDialog();
    }
    wxString GetTitle() const override { return m_title; }

private:
    wxString m_title;
    // The height the panel opens with unless the registry holds a usable one for its title.
    int m_start;
};

// Panel kinds 0 and 1, at most three trays, a default tray with the display panel.
class TestTrayManager : public CDockingTrayManager
{
public:
    // Several tests depend on this number: the third tray is the last that CreateTray accepts, a
    // stored count of 3 is restored, and a stored count of 4 is rejected. Changing it means
    // changing those rows.
    int GetMaxTrays() const override { return 3; }
    CPanelContent* CreatePanelContent(int panelId) override
    {
        if (panelId == 0)
        {
            return new TestPanel("Display Test", 120);
        }
        if (panelId == 1)
        {
            return new TestPanel("Shadow Test", 150);
        }
        // Null tells the manager that the kind is unknown. TrayRestoreTest stores a pane with id 7
        // and counts on it being passed over.
        return nullptr;
    }
    // LoadTrays comes here when the registry has no arrangement it accepts, as in a fresh home or
    // with a stored count of 0. The assertion returns from this function alone, so a test sees a
    // failure here as a missing tray.
    void CreateDefaultTrays(wxFrame* mainFrame) override
    {
        CDockingTray* tray = MakeTray("Default Tray", kDefaultTrayId, mainFrame);
        ASSERT_NE(tray, nullptr);
        DockTray(tray, mainFrame);
        (void)AddTray(tray);
        (void)AddPanel(tray, 0, false);
    }
};

// A frame with its own AUI manager, in a private home and registry.
class TrayFixture
{
public:
    // The members are built before this body runs, so the private home is already in place when
    // the registry is forgotten. The font override has to come before any header is made, because
    // the tests calculate with 18-pixel headers. The asker answers yes to every question, so
    // DeleteTrayWithPrompt does not wait for a person, and the asker it replaces is kept for the
    // destructor.
    TrayFixture()
    {
        TarvioRegistryForget();
        CPanelHeader::SetMenuFontHeightOverride(kMenuFontHeight);
        frame = new wxFrame(nullptr, wxID_ANY, "Trays", wxPoint(0, 0), wxSize(900, 700));
        aui.SetManagedWindow(frame);
        frame->Show();
        m_asker =
            CDockingTrayManager::SetQuestionAsker([](const wxString&, wxWindow*) { return true; });
    }
    // The order matters. Trays and panels go while the frame and the AUI manager still exist, and
    // the AUI manager lets go of the frame before the frame is destroyed. A top-level window is
    // deleted later from the event loop, so a short pump lets that happen before the overrides are
    // put back.
    ~TrayFixture()
    {
        for (auto& manager : managers)
        {
            manager->DestroyAll();
        }
        managers.clear();
        aui.UnInit();
        frame->Destroy();
        PumpFor(10);
        CPanelHeader::SetMenuFontHeightOverride(0);
        (void)CDockingTrayManager::SetQuestionAsker(m_asker);
        TarvioRegistryForget();
    }
    TestTrayManager& NewManager()
    {
        // Each manager is held through a pointer, so a reference returned earlier stays valid when
        // the vector grows. It ends with DropManagers, which is why the restart tests keep such
        // references inside a block.
        managers.push_back(std::make_unique<TestTrayManager>());
        return *managers.back();
    }
    // Destroys the managers' trays and panels (what closing the frame does).
    void DropManagers()
    {
        for (auto& manager : managers)
        {
            manager->DestroyAll();
        }
        managers.clear();
        // This comes after the last manager is gone, so whatever a manager writes while it is
        // being destroyed comes before it. The next NewManager then loads as a freshly started
        // program would, while the frame and its AUI manager live on.
        TarvioRegistryForget();
    }

    // Declared first, so it is built before the other members and destroyed after them. The
    // private home therefore covers the whole life of the managers.
    tarvio::testing::ScopedTempHome home;
    wxFrame* frame = nullptr;
    wxAuiManager aui;
    std::vector<std::unique_ptr<TestTrayManager>> managers;

private:
    // The asker that was installed before this fixture, put back by the destructor so that the
    // automatic yes does not reach other tests.
    CDockingTrayManager::QuestionAsker m_asker;
};

// A tray dialog of a given client size with panels of the given heights.
class DialogFixture : public TrayFixture
{
public:
    // Panel ids are given out from 0 in the order of the heights, so a panel id is also the index
    // in entries, and Order() can be read as a list of indices. Header ids count up from
    // kFirstHeaderId. The assertions leave Fill and not the calling test, so a failed Fill can
    // return with dialog or entries incomplete.
    void Fill(const std::vector<int>& heights, int clientHeight)
    {
        dialog = new CDockingTrayDialog();
        ASSERT_TRUE(dialog->Create(frame));
        dialog->SetSize(0, 0, 300, clientHeight);
        int headerId = CDockingTrayManager::kFirstHeaderId;
        for (int height : heights)
        {
            auto* entry = new TrayPanelEntry(static_cast<int>(entries.size()));
            // Titled by height: a panel's stored height is kept by its title.
            ASSERT_TRUE(entry->Attach(headerId++,
                                      new TestPanel(wxString::Format("Panel %d", height), height)));
            ASSERT_TRUE(dialog->AppendEntry(entry));
            entries.push_back(entry);
        }
        // The tests read rectangles and scroll values straight after Fill, so the layout is done
        // once here, when all the entries are in the list.
        dialog->Arrange();
    }
    // The fixture owns the entries, including those a test pushes onto the vector itself. This
    // body runs before the base destructor, so the panels are destroyed while the frame they live
    // in is still there. The dialog is a child of the frame and goes with it.
    ~DialogFixture()
    {
        for (TrayPanelEntry* entry : entries)
        {
            entry->Destroy();
            delete entry;
        }
    }
    // The entries' panel ids in list order.
    std::vector<int> Order() const
    {
        std::vector<int> order;
        // The dialog's own linked list is walked, not the entries vector, because moves change the
        // list and leave the vector in the order of creation.
        for (const TrayPanelEntry* e = dialog->GetFirstEntry(); e != nullptr; e = e->next)
        {
            order.push_back(e->panelId);
        }
        return order;
    }

    CDockingTrayDialog* dialog = nullptr;
    std::vector<TrayPanelEntry*> entries;
};

// --- Arrangement and scrolling

struct ArrangeRow
{
    std::string name;
    std::vector<int> heights;
    int clientHeight;
    bool scrollBar;
    // Both ends are 0 while no bar is shown. A shown bar starts at 1, so scrolling to the top
    // gives position 1 and not 0.
    int scrollMin;
    // The ideal height less the client height, for example 542 - 500 = 42.
    int scrollMax;
};

// The requirement is checked in SetUp, before a test body creates a window.
class TrayArrangeTest : public ::testing::TestWithParam<ArrangeRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_P(TrayArrangeTest, ScrollBarFollowsTheIdealHeight)
{
    const ArrangeRow& row = GetParam();
    DialogFixture fixture;
    fixture.Fill(row.heights, row.clientHeight);
    CDockingTrayDialog& dialog = *fixture.dialog;
    EXPECT_EQ(dialog.IsScrollBarShown(), row.scrollBar);
    EXPECT_EQ(dialog.GetScrollMin(), row.scrollMin);
    EXPECT_EQ(dialog.GetScrollMax(), row.scrollMax);
    EXPECT_EQ(dialog.IsHintShown(), row.heights.empty());
    // The rows that fit end here. The checks below read entries[1], so a row that expects a scroll
    // bar must list at least two panels.
    if (!row.scrollBar)
    {
        EXPECT_EQ(dialog.GetScrollPosition(), 0);
        return;
    }
    // Each entry sits one pixel below the one before, shifted by the scroll position.
    dialog.OnVScroll(CDockingTrayDialog::kBottom, 0);
    EXPECT_EQ(dialog.GetScrollPosition(), row.scrollMax);
    // The position is already at its maximum, so another line down must leave it there.
    dialog.OnVScroll(CDockingTrayDialog::kLineDown, 0);
    EXPECT_EQ(dialog.GetScrollPosition(), row.scrollMax);
    const TrayPanelEntry* second = fixture.entries[1];
    // headerRect is the place in the unscrolled layout, while the header window sits where
    // scrolling puts it. For the 300 and 200 row the second header is laid out at 18 + 300 + 1 =
    // 319 and its window, scrolled by 42, is at 277.
    EXPECT_EQ(second->headerRect.y, 18 + row.heights[0] + 1);
    EXPECT_EQ(second->header->GetPosition().y, second->headerRect.y - row.scrollMax);
    dialog.OnVScroll(CDockingTrayDialog::kLineUp, 0);
    // The exact difference holds as long as one line step fits between 1 and the row's maximum. A
    // row that overflows by less than that would be held at 1 instead.
    EXPECT_EQ(dialog.GetScrollPosition(), row.scrollMax - CDockingTrayDialog::kLineStep);
    dialog.OnVScroll(CDockingTrayDialog::kTop, 0);
    EXPECT_EQ(dialog.GetScrollPosition(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, TrayArrangeTest,
                         ::testing::Values(
                             // 18 + 300 + 3 + 18 + 200 + 3 = 542 against 500.
                             ArrangeRow{"TwoPanelsOverflow", {300, 200}, 500, true, 1, 42},
                             // 18 + 279 + 3 = 300 against 400.
                             ArrangeRow{"OnePanelFits", {279}, 400, false, 0, 0},
                             ArrangeRow{"Empty", {}, 300, false, 0, 0}),
                         [](const ::testing::TestParamInfo<ArrangeRow>& row)
                         { return row.param.name; });

// This plain TEST can share its name with the fixture class because the parameterised tests are
// registered under "Rows/TrayArrangeTest". It does not use that class, so its SetUp does not run
// and the requirement has to be repeated in the body.
TEST(TrayArrangeTest, EmptyTrayShowsTheHint)
{
    VIEWER_REQUIRE_WX();
    DialogFixture fixture;
    fixture.Fill({}, 300);
    const wxWindow* hint = fixture.dialog->FindWindow(CDockingTrayDialog::kHintId);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsShown());
    EXPECT_EQ(hint->GetLabel(), "Add dialogs from the Window menu");
}

// --- Moving entries by a point

// Three panels of 100 under 18-pixel headers: A 0-117, B 119-236, C 238-355 (middles of the
// panels at 67, 186 and 305).
struct MoveRow
{
    std::string name;
    // An index into the three entries, which Fill makes equal to the panel id.
    int dragged;
    int y;
    // The panel ids expected from top to bottom once the entry has been moved.
    std::vector<int> order;
};

class TrayMoveTest : public ::testing::TestWithParam<MoveRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

// An entry changes places when the point passes the middle of the panel under it in the direction
// of travel. C dragged up to 150 is above B's middle at 186, so it goes before B, while at 200 it
// waits. A dragged down mirrors this: it waits at 150 and goes after B at 200.
TEST_P(TrayMoveTest, MovesOnceThePointCrossesAMiddle)
{
    const MoveRow& row = GetParam();
    DialogFixture fixture;
    fixture.Fill({100, 100, 100}, 400);
    const int headerId = fixture.entries[static_cast<size_t>(row.dragged)]->header->GetHeaderId();
    // The result is true for the rows that leave the order unchanged too, so it says that the
    // header was accepted and not that anything moved.
    EXPECT_TRUE(fixture.dialog->MoveEntryTo(headerId, wxPoint(50, row.y)));
    EXPECT_EQ(fixture.Order(), row.order);
}

INSTANTIATE_TEST_SUITE_P(Rows, TrayMoveTest,
                         ::testing::Values(MoveRow{"UpperHalfAboveMovesBefore", 2, 150, {0, 2, 1}},
                                           MoveRow{"LowerHalfAboveWaits", 2, 200, {0, 1, 2}},
                                           MoveRow{"LowerHalfBelowMovesAfter", 0, 200, {1, 0, 2}},
                                           MoveRow{"UpperHalfBelowWaits", 0, 150, {0, 1, 2}},
                                           MoveRow{"BelowTheLastAppends", 0, 380, {1, 2, 0}},
                                           MoveRow{"TheLastStays", 2, 380, {0, 1, 2}},
                                           MoveRow{"OverItselfStays", 1, 180, {0, 1, 2}}),
                         [](const ::testing::TestParamInfo<MoveRow>& row)
                         { return row.param.name; });

// Unlike a move, an insertion has no waiting half: the upper half of a panel means before it and
// the lower half means after it. The point at 30 lies in the first panel, which covers 18 to 117
// with its middle at 67, so the new entry becomes the first.
TEST(TrayMoveTest, InsertGoesBeforeOrAfterTheEntryUnderThePoint)
{
    VIEWER_REQUIRE_WX();
    DialogFixture fixture;
    fixture.Fill({100, 100}, 400);
    auto* first = new TrayPanelEntry(7);
    ASSERT_TRUE(first->Attach(1230, new TestPanel("First", 100)));
    // Adding the entry to the vector hands it to the fixture, whose destructor destroys and
    // deletes it. It lands at index 2, so entries[1] below is still the panel with id 1, now the
    // last in the list.
    fixture.entries.push_back(first);
    EXPECT_TRUE(fixture.dialog->InsertEntryAt(first, wxPoint(50, 30)));
    EXPECT_EQ(fixture.Order(), (std::vector<int>{7, 0, 1}));

    auto* last = new TrayPanelEntry(8);
    ASSERT_TRUE(last->Attach(1231, new TestPanel("Last", 100)));
    fixture.entries.push_back(last);
    // The lower half of the last panel.
    const wxRect& panel = fixture.entries[1]->contentRect;
    EXPECT_TRUE(fixture.dialog->InsertEntryAt(last, wxPoint(50, panel.y + panel.height - 5)));
    EXPECT_EQ(fixture.Order(), (std::vector<int>{7, 0, 1, 8}));
}

// --- Panels

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

struct StoredHeightRow
{
    std::string name;
    // The "None" row writes -1 into the registry instead of leaving the value out, so it checks
    // that a negative height is ignored.
    int stored;
    // Either the stored height or, when that is refused, the 150 the panel is built with.
    int opened;
};

class PanelHeightTest : public ::testing::TestWithParam<StoredHeightRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

// The height has to be stored before the panel is created, under a section that ends in the
// panel's title. 40 is below the minimum, so the panel opens at its own 150, while 250 is taken as
// it is.
TEST_P(PanelHeightTest, StoredHeightBelowTheMinimumIsIgnored)
{
    const StoredHeightRow& row = GetParam();
    TrayFixture fixture;
    ASSERT_TRUE(orlend::prefs::GetPreferences()->SetInt(u"Workspace\\Trays\\Dialogs\\Sized",
                                                        u"height", row.stored));
    auto* panel = new TestPanel("Sized", 150);
    ASSERT_TRUE(panel->Create(fixture.frame));
    panel->Show();
    EXPECT_EQ(panel->GetSize().y, row.opened);
    panel->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Rows, PanelHeightTest,
                         ::testing::Values(StoredHeightRow{"BelowMinimum", 40, 150},
                                           StoredHeightRow{"Valid", 250, 250},
                                           StoredHeightRow{"None", -1, 150}),
                         [](const ::testing::TestParamInfo<StoredHeightRow>& row)
                         { return row.param.name; });

// A new panel is already expanded, so SetExpanded(true) changes nothing and must leave the key
// absent. The call with false is a change and must be written. It is read back with true as the
// default, so a missing value would fail the check.
TEST_F(PanelTest, DestroyingThePanelStoresItsHeightAndSetExpandedWritesOnlyChanges)
{
    TrayFixture fixture;
    orlend::prefs::IPreferences& prefs = *orlend::prefs::GetPreferences();
    const orlend_ustring section = u"Workspace\\Trays\\Dialogs\\Kept";
    auto* panel = new TestPanel("Kept", 180);
    ASSERT_TRUE(panel->Create(fixture.frame));
    panel->SetExpanded(true);
    EXPECT_FALSE(prefs.KeyExists(section, u"Expand"));
    panel->SetExpanded(false);
    EXPECT_FALSE(prefs.GetBool(section, u"Expand", true));
    // A step far larger than the panel shows that ResizeBy stops at the minimum height and does
    // not go to zero or below.
    panel->ResizeBy(-1000);
    EXPECT_EQ(panel->GetSize().y, panel->GetMinimumHeight());
    panel->SetSize(0, 0, 220, 210);
    // The panel is deleted directly, so its destructor has finished when the height is read on the
    // next line. The default of -1 would give away a height that was not stored.
    delete panel;
    EXPECT_EQ(prefs.GetInt(section, u"height", -1), 210);
}

// WantsKey is asked with the id of the focused control and the key. Tab belongs to the panel even
// with id 0, which is neither of the boxes. A letter is kept by the editable box alone.
TEST_F(PanelTest, TabAndEditableBoxesKeepKeysOthersGoToTheView)
{
    TrayFixture fixture;
    auto* panel = new TestPanel("Keys", 150);
    ASSERT_TRUE(panel->Create(fixture.frame));
    EXPECT_TRUE(panel->WantsKey(0, WXK_TAB));
    EXPECT_TRUE(panel->WantsKey(kEditId, 'A'));
    EXPECT_FALSE(panel->WantsKey(kReadOnlyId, 'A'));
    EXPECT_FALSE(panel->WantsKey(0, 'A'));

    int offered = 0;
    // The scoped hook takes the view's place until the end of the test. It counts each key offered
    // to it and claims it, so the count shows whether RouteKey consulted the view at all.
    orlend::utils::ScopedHook installed(SetPanelKeyHook,
                                        [&offered](const wxKeyEvent&)
                                        {
                                            ++offered;
                                            return true;
                                        });
    panel->Show();
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'A';
    panel->FindWindow(kReadOnlyId)->SetFocus();
    PumpFor(20);
    // The key checks depend on the focus having really arrived, so they are passed over when the
    // desktop does not grant it. The next test asserts the focus instead.
    if (wxWindow::FindFocus() == panel->FindWindow(kReadOnlyId))
    {
        EXPECT_TRUE(panel->RouteKey(key));
        EXPECT_EQ(offered, 1);
    }
    panel->FindWindow(kEditId)->SetFocus();
    PumpFor(20);
    if (wxWindow::FindFocus() == panel->FindWindow(kEditId))
    {
        // The editable box keeps the letter, so RouteKey returns false without offering the key to
        // the view, and the count stays at 1.
        EXPECT_FALSE(panel->RouteKey(key));
        EXPECT_EQ(offered, 1);
    }
    key.m_keyCode = WXK_TAB;
    // Tab is refused to the view whichever box has the focus.
    EXPECT_FALSE(panel->RouteKey(key));
    panel->Destroy();
}

// A key pressed in the focused window reaches it only when its hook event comes back not
// handled: on GTK a handled hook event ends the key, whatever DoAllowNextEvent says. The hook
// goes up from the focused window, as the toolkit sends it; true when it came back handled.
bool SendHookFrom(wxWindow* focused, int keyCode, bool controlDown)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.m_controlDown = controlDown;
    key.SetEventObject(focused);
    // The event is sent through the window's handlers and its parents, so the panel's own handling
    // takes part. Calling RouteKey directly would miss whether the event is stopped or travels on
    // to the frame.
    return focused->HandleWindowEvent(key);
}

TEST_F(PanelTest, AnEditBoxGetsItsKeysAndKeysThePanelLeavesGoOnToTheFrame)
{
    // Declared before the fixture and therefore destroyed after it, because the handler bound to
    // the frame holds a reference to this counter.
    int hooksAtFrame = 0;
    TrayFixture fixture;
    fixture.frame->Bind(wxEVT_CHAR_HOOK,
                        [&hooksAtFrame](wxKeyEvent& event)
                        {
                            ++hooksAtFrame;
                            // Skipping lets the handler count the event without claiming it.
                            // Otherwise SendHookFrom would return true for every key that reaches
                            // the frame.
                            event.Skip();
                        });
    auto* panel = new TestPanel("Typing", 150);
    ASSERT_TRUE(panel->Create(fixture.frame));
    panel->Show();
    wxWindow* edit = panel->FindWindow(kEditId);
    edit->SetFocus();
    PumpFor(20);
    // Without the focus in the edit box the keys below would test something else, so the test
    // stops here if the focus was not granted.
    ASSERT_EQ(wxWindow::FindFocus(), edit);

    struct Key
    {
        const char* name;
        int code;
        bool control;
    };
    const Key typed[] = {
        {"digit", '5', false},     {"BackSpace", WXK_BACK, false}, {"Delete", WXK_DELETE, false},
        {"Left", WXK_LEFT, false}, {"Right", WXK_RIGHT, false},    {"Home", WXK_HOME, false},
        {"End", WXK_END, false},   {"Ctrl+A", 'A', true},          {"Return", WXK_RETURN, false},
        {"Tab", WXK_TAB, false},   {"Ctrl+O", 'O', true}};
    for (const Key& key : typed)
    {
        // Two things have to hold for a key the box keeps: the event comes back not handled, so
        // that the box still receives it, and the panel stops it from travelling up. The second is
        // what the count of 0 after the loop shows, for shortcuts such as Ctrl+O as well.
        EXPECT_FALSE(SendHookFrom(edit, key.code, key.control)) << key.name;
    }
    EXPECT_EQ(hooksAtFrame, 0);

    // A box that does not keep the key: up to the frame without a view hook; with one, the
    // view's or on to the accelerators past the frame's hook.
    wxWindow* readOnly = panel->FindWindow(kReadOnlyId);
    readOnly->SetFocus();
    PumpFor(20);
    ASSERT_EQ(wxWindow::FindFocus(), readOnly);
    EXPECT_FALSE(SendHookFrom(readOnly, 'O', true));
    EXPECT_EQ(hooksAtFrame, 1);
    // The hook reads this flag by reference, so the same installed hook first declines a key and
    // then takes one.
    bool viewTakes = false;
    orlend::utils::ScopedHook installed(SetPanelKeyHook,
                                        [&viewTakes](const wxKeyEvent&) { return viewTakes; });
    // The view declines the key. It comes back not handled, yet the frame's count stays at 1, so
    // with a view hook installed the panel no longer passes the event up.
    EXPECT_FALSE(SendHookFrom(readOnly, 'O', true));
    viewTakes = true;
    EXPECT_TRUE(SendHookFrom(readOnly, 'W', false));
    EXPECT_EQ(hooksAtFrame, 1);
    panel->Destroy();
}

// Records the header's reports.
class RecordingObserver : public IDockingPanelObserver
{
public:
    void OnPanelHide(int headerId) override { hidden.push_back(headerId); }
    void OnPanelToggle(int headerId) override { toggled.push_back(headerId); }
    void OnPanelResized() override { ++resized; }
    std::vector<int> hidden;
    std::vector<int> toggled;
    int resized = 0;
};

// The press is at (10, 5). A move to (15, 5) is exactly 5 pixels away, and so is (13, 9), with 3
// across and 4 down, so neither starts a drag. The move to (16, 5) is 6 away and does. The two
// offsets are not simply added, since 3 + 4 = 7 would already have started one.
TEST_F(PanelTest, HeaderDragStartsPastFivePixelsAndTheReleaseAfterADragDoesNotToggle)
{
    TrayFixture fixture;
    std::vector<int> drags;
    orlend::utils::ScopedHook installed(SetPanelDragStarter,
                                        [&drags](int headerId) { drags.push_back(headerId); });
    CPanelHeader header("Shadows", 1220);
    ASSERT_TRUE(header.Recreate(fixture.frame));
    RecordingObserver observer;
    header.SetObserver(&observer);
    // These follow from the menu font height of 12 that the fixture sets. The 15-pixel button
    // leaves 3 of the header's 18 pixels, 1 of them above it.
    EXPECT_EQ(header.GetHeaderHeight(), 18);
    EXPECT_EQ(header.GetButtonSize(), 15);
    EXPECT_EQ(header.GetButtonTop(), 1);

    header.OnPress(wxPoint(10, 5));
    header.OnMove(wxPoint(15, 5));
    header.OnMove(wxPoint(13, 9));
    EXPECT_TRUE(drags.empty());
    header.OnMove(wxPoint(16, 5));
    EXPECT_EQ(drags, std::vector<int>{1220});
    // The release ends the drag and is not taken as a click. The press and release that follow,
    // without a move between them, are a click and toggle the panel, so nothing of the drag may be
    // left over.
    header.OnRelease();
    EXPECT_TRUE(observer.toggled.empty());
    EXPECT_FALSE(header.IsDragging());

    header.OnPress(wxPoint(10, 5));
    header.OnRelease();
    EXPECT_EQ(observer.toggled, std::vector<int>{1220});
    header.OnHideClicked();
    EXPECT_EQ(observer.hidden, std::vector<int>{1220});
    EXPECT_EQ(header.ToolTipFor(CPanelHeader::kHideButtonId), "Hide Shadows");
    // The observer was declared after the header and is destroyed before it, so the header must
    // not keep its address.
    header.SetObserver(nullptr);
}

struct TintRow
{
    std::string name;
    viewertest::Rgba pixel;
    viewertest::Rgba expected;
};

// There is no SetUp here because the filter works on an image and needs no window.
class ReplaceFGColorTest : public ::testing::TestWithParam<TintRow>
{
};

// The image is two pixels wide and the second is read, so a filter that stopped after the first
// pixel would fail. The colour looked for is opaque black, but alpha takes part only as zero or
// not zero. Half-transparent black is recoloured and keeps its alpha of 128.
TEST_P(ReplaceFGColorTest, OnlyExactNonTransparentBlackChanges)
{
    const TintRow& row = GetParam();
    orlend::bmputils::CWinBmp image;
    viewertest::MakeImage(image, 2, 1, row.pixel);
    ReplaceFGColor filter(orlend::utils::CColor(0, 0, 0, 255),
                          orlend::utils::CColor(10, 120, 230, 255));
    ASSERT_TRUE(image.ApplyFilter(filter));
    const viewertest::Rgba got = viewertest::GetPixel(image, 1, 0);
    EXPECT_EQ(got.red, row.expected.red);
    EXPECT_EQ(got.green, row.expected.green);
    EXPECT_EQ(got.blue, row.expected.blue);
    EXPECT_EQ(got.alpha, row.expected.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceFGColorTest,
    ::testing::Values(TintRow{"OpaqueBlack", {0, 0, 0, 255}, {10, 120, 230, 255}},
                      TintRow{"HalfBlack", {0, 0, 0, 128}, {10, 120, 230, 128}},
                      TintRow{"TransparentBlack", {0, 0, 0, 0}, {0, 0, 0, 0}},
                      TintRow{"NearBlack", {1, 0, 0, 255}, {1, 0, 0, 255}}),
    [](const ::testing::TestParamInfo<TintRow>& row) { return row.param.name; });

// --- Tray names

struct NameRow
{
    std::string name;
    wxString text;
    int error; // 0 accepted, 1 blank or forbidden character, 2 not unique
};

class TrayNameTest : public ::testing::TestWithParam<NameRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

// The manager holds "Default Tray" and "Tray 1" when the name is checked. "Tray 1" is therefore a
// duplicate, while "tray 1" passes because uniqueness is a matter of exact case. The error text is
// compared for the refused rows alone.
TEST_P(TrayNameTest, ValidateTrayName)
{
    const NameRow& row = GetParam();
    TrayFixture fixture;
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    // CreateTray returns the new tray's index, which is 1 behind the default tray, or -1 when it
    // refuses.
    ASSERT_EQ(manager.CreateTray("Tray 1"), 1);
    wxString error;
    EXPECT_EQ(manager.ValidateTrayName(row.text, error), row.error == 0);
    if (row.error == 1)
    {
        EXPECT_EQ(error, "Tray name is invalid.  Tray names can not be blank or contain \", ', &.");
    }
    if (row.error == 2)
    {
        EXPECT_EQ(error, "Tray name is invalid.  Tray names must be unique.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TrayNameTest,
    ::testing::Values(NameRow{"TwoBlanks", "  ", 1}, NameRow{"Ampersand", "A&B", 1},
                      NameRow{"Apostrophe", "Bob's", 1}, NameRow{"DoubleQuote", "\"Q\"", 1},
                      NameRow{"Backslash", "A\\B", 1}, NameRow{"SameCase", "Tray 1", 2},
                      NameRow{"OtherCase", "tray 1", 0}, NameRow{"Fresh", "Side Tray", 0}),
    [](const ::testing::TestParamInfo<NameRow>& row) { return row.param.name; });

// The suggested name is the first "Tray n" not taken in exactly that spelling. A tray called "tray
// 1" therefore leaves "Tray 1" free, and creating that one moves the suggestion on to "Tray 2".
TEST(TrayManagerTest, DefaultNamesAndTheTrayLimit)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    ASSERT_EQ(manager.GetTrayCount(), 1);
    EXPECT_EQ(manager.GetTray(0)->GetId(), CDockingTrayManager::kDefaultTrayId);
    EXPECT_EQ(manager.GetDefaultTrayName(), "Tray 1");
    ASSERT_EQ(manager.CreateTray("tray 1"), 1);
    EXPECT_EQ(manager.GetDefaultTrayName(), "Tray 1");
    EXPECT_EQ(manager.GetTray(1)->GetId(), CDockingTrayManager::kFirstUserTrayId);
    EXPECT_EQ(manager.CreateTray("tray 1"), -1);
    ASSERT_EQ(manager.CreateTray("Tray 1"), 2);
    EXPECT_EQ(manager.GetDefaultTrayName(), "Tray 2");
    EXPECT_FALSE(manager.CanCreateTray());
    // "Tray 2" is a free and valid name, so this refusal comes from the limit: the default tray
    // and two created ones already make three.
    EXPECT_EQ(manager.CreateTray("Tray 2"), -1);
}

// The handlers are called directly on dialogs that are not run modally, and the return code shows
// how each would have closed. Every dialog has a block of its own, so it is gone before the next
// one is made on the same frame.
TEST(TrayManagerTest, RenameDialogClosesOnTheSameNameInAnyCase)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    ASSERT_EQ(manager.CreateTray("Tray 1"), 1);
    std::vector<wxString> messages;
    // The messages are collected instead of shown, since a modal box would hold up the test. The
    // list is shared by all three blocks, so the counts checked below add up: 1 after the refused
    // rename and 2 after the refused new name.
    orlend::utils::ScopedHook installed(SetMessageShower,
                                        [&messages](const wxString& text, wxWindow*)
                                        { messages.push_back(text); });
    {
        CRenameTrayDialog dialog(&manager, "Tray 1");
        ASSERT_TRUE(dialog.Create(fixture.frame));
        dialog.GetNameEdit()->ChangeValue("TRAY 1");
        dialog.OnRename();
        // The new text differs from the old name in case alone, which counts as no change. The
        // dialog closes as cancelled and reports nothing.
        EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    }
    {
        CRenameTrayDialog dialog(&manager, "Tray 1");
        ASSERT_TRUE(dialog.Create(fixture.frame));
        dialog.GetNameEdit()->ChangeValue("Default Tray");
        dialog.OnRename();
        EXPECT_EQ(messages.size(), 1U);
        // A refused name is replaced in the box by the tray's current one, and the dialog stays
        // usable: the next attempt with "Right" is accepted.
        EXPECT_EQ(dialog.GetNameEdit()->GetValue(), "Tray 1");
        dialog.GetNameEdit()->ChangeValue("Right");
        dialog.OnRename();
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog.GetNewName(), "Right");
    }
    {
        CNewTrayDialog dialog(&manager);
        ASSERT_TRUE(dialog.Create(fixture.frame));
        EXPECT_EQ(dialog.GetNameEdit()->GetValue(), "Tray 2");
        dialog.GetNameEdit()->ChangeValue("A&B");
        dialog.OnAdd();
        EXPECT_EQ(messages.size(), 2U);
        EXPECT_EQ(dialog.GetNameEdit()->GetValue(), "Tray 2");
        dialog.GetShadowSettingsBox()->SetValue(true);
        dialog.OnAdd();
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog.GetChosenName(), "Tray 2");
        EXPECT_TRUE(dialog.GetAddShadowSettings());
        EXPECT_FALSE(dialog.GetAddDisplaySettings());
    }
    // The rename dialog reports the chosen name and does not apply it, and the new-tray dialog
    // creates nothing. The manager still has the tray under its old name after both were accepted.
    EXPECT_EQ(manager.GetTrayName(1), "Tray 1");
}

// --- Dragging panels and deleting trays

TEST(TrayDragTest, ReadDraggedHeaderId)
{
    struct Row
    {
        wxString text;
        bool ok;
        int id;
    };
    for (const Row& row :
         {Row{"DockingTrayHeader:1218", true, 1218}, Row{"DockingTrayHeader:12x", true, 12},
          Row{"DockingTrayHeader:abc", false, 0}, Row{"DockingTrayHeader:", false, 0},
          Row{"Other:1218", false, 0}, Row{"", false, 0}})
    {
        // Starting from -1 shows that a refused text sets the id to 0 and does not leave it
        // untouched. Digits are read up to the first other character, so "12x" gives 12, while
        // "abc" and an empty rest are refused.
        int id = -1;
        EXPECT_EQ(ReadDraggedHeaderId(row.text, id), row.ok) << row.text;
        EXPECT_EQ(id, row.id) << row.text;
    }
    EXPECT_EQ(MakeDraggedHeaderText(1231), "DockingTrayHeader:1231");
    wxTextDataObject data("DockingTrayHeader:1225");
    int id = 0;
    EXPECT_TRUE(ReadDraggedHeaderId(data, id));
    EXPECT_EQ(id, 1225);
}

// When Build returns, both panels are in the first tray and the second is empty. Tests that want
// panels in the second tray move them there with AddPanelToTray(1, panel).
class TrayDragFixture : public TrayFixture
{
public:
    // The default tray with both panels, a second tray with the shadow panel moved to it.
    void Build()
    {
        // This points into the base fixture's list, so it must not be used after DropManagers.
        manager = &NewManager();
        manager->LoadTrays(frame);
        manager->AddPanelToTray(0, 1);
        ASSERT_EQ(manager->CreateTray("Second"), 1);
        first = manager->GetTray(0);
        second = manager->GetTray(1);
        for (CDockingTray* tray : {first, second})
        {
            // A fixed size makes points such as (40, 40) lie inside both dialogs. At 600 pixels
            // the two panels, 312 together, fit without a scroll bar.
            tray->GetTrayDialog().SetSize(0, 0, 280, 600);
            tray->GetTrayDialog().Arrange();
        }
    }
    // The panel must already have an entry with a header, since the result of the lookup is used
    // directly.
    int HeaderOf(int panelId) const { return manager->FindEntry(panelId)->header->GetHeaderId(); }

    TestTrayManager* manager = nullptr;
    CDockingTray* first = nullptr;
    CDockingTray* second = nullptr;
};

TEST(TrayDragTest, DropOnTheLowerHalfOfAnotherTraysLastPanelAppends)
{
    VIEWER_REQUIRE_WX();
    TrayDragFixture fixture;
    fixture.Build();
    CDockingTrayDropTarget* target = fixture.second->GetTrayDropTarget();
    ASSERT_NE(target, nullptr);
    // Into the empty second tray, then the display panel after it.
    EXPECT_TRUE(target->DropText(MakeDraggedHeaderText(fixture.HeaderOf(1)), 40, 40));
    // A copy of the rectangle is taken because the next drop arranges the tray again. The shadow
    // panel lies from 18 to 167 with its middle at 93, so a point 5 pixels above its bottom is in
    // the lower half and the display panel goes after it.
    const wxRect panel = fixture.second->GetEntryAt(0)->contentRect;
    EXPECT_TRUE(target->DropText(MakeDraggedHeaderText(fixture.HeaderOf(0)), 40,
                                 panel.y + panel.height - 5));
    ASSERT_EQ(fixture.second->GetEntryCount(), 2);
    EXPECT_EQ(fixture.second->GetEntryAt(0)->panelId, 1);
    EXPECT_EQ(fixture.second->GetEntryAt(1)->panelId, 0);
    EXPECT_EQ(fixture.first->GetEntryCount(), 0);
    // The first tray has given away its last panel, so moving panels by a drop must arrange the
    // source tray as well as the target.
    EXPECT_TRUE(fixture.first->GetTrayDialog().IsHintShown());
    // Text that is not a header's is refused.
    EXPECT_FALSE(target->DropText("DockingTrayHeader:abc", 40, 40));
    // Text that cannot be read as a header id is refused while the drag is still over the tray,
    // before any drop.
    EXPECT_EQ(target->DragOverText("DockingTrayHeader:abc", 40, 40), wxDragNone);
}

TEST(TrayDragTest, CancelledDragLeavesThePanelWhereTheLastDragOverPutIt)
{
    VIEWER_REQUIRE_WX();
    TrayDragFixture fixture;
    fixture.Build();
    // The id is looked up before the drag starts, because the move changes which tray the entry
    // belongs to.
    const int header = fixture.HeaderOf(1);
    // The drag loop stands in: one drag-over the second tray, then Esc (no drop).
    SetRunningPanelDragText(MakeDraggedHeaderText(header));
    EXPECT_EQ(fixture.second->GetTrayDropTarget()->OnDragOver(40, 40, wxDragMove), wxDragMove);
    fixture.second->GetTrayDropTarget()->OnLeave();
    // The running text is state shared by all trays. It has to be cleared here, or a later
    // drag-over would still find this header.
    SetRunningPanelDragText(wxString());
    // The panel changes trays during the drag-over and not at the drop, and leaving the target
    // does not take it back. The parent check below shows that the window itself was moved as well
    // as its list entry.
    EXPECT_TRUE(fixture.second->HasPanel(1));
    EXPECT_FALSE(fixture.first->HasPanel(1));
    EXPECT_EQ(fixture.manager->FindEntry(1)->content->GetParent(),
              &fixture.second->GetTrayDialog());
}

// Deleting a tray hides its panels and keeps both the entry and the window. The pointers taken
// before the deletion stay valid for that reason, and adding the panel again must return the very
// same objects. The typed text stands for any state a rebuilt panel would have lost.
TEST(TrayDragTest, DeletingATrayKeepsItsPanelsForLater)
{
    VIEWER_REQUIRE_WX();
    TrayDragFixture fixture;
    fixture.Build();
    fixture.manager->AddPanelToTray(1, 1);
    TrayPanelEntry* entry = fixture.manager->FindEntry(1);
    CPanelContent* panel = entry->content;
    auto* edit = dynamic_cast<wxTextCtrl*>(panel->FindWindow(kEditId));
    ASSERT_NE(edit, nullptr);
    edit->ChangeValue("kept");
    // The question is answered with yes by the asker that the fixture installs.
    fixture.manager->DeleteTrayWithPrompt(1);
    EXPECT_EQ(fixture.manager->GetTrayCount(), 1);
    EXPECT_FALSE(panel->IsShown());
    fixture.manager->AddPanelToTray(0, 1);
    EXPECT_EQ(fixture.manager->FindEntry(1), entry);
    EXPECT_EQ(entry->content, panel);
    EXPECT_EQ(edit->GetValue(), "kept");
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(entry->collapsed);
}

TEST(TrayArrangeTest, ShowingAPanelScrollsItIntoViewAndTheWheelScrollsByItsTurn)
{
    VIEWER_REQUIRE_WX();
    TrayDragFixture fixture;
    fixture.Build();
    // Both panels in the second tray, collapsed display panel first, in a short dialog.
    fixture.manager->AddPanelToTray(1, 1);
    fixture.manager->AddPanelToTray(1, 0);
    CDockingTrayDialog& dialog = fixture.second->GetTrayDialog();
    dialog.SetSize(0, 0, 280, 200);
    dialog.Arrange();
    // 18 + 150 + 3 + 18 + 120 + 3 = 312 against 200.
    ASSERT_TRUE(dialog.IsScrollBarShown());
    ASSERT_EQ(dialog.GetScrollMax(), 112);
    fixture.manager->FindEntry(0)->SetCollapsed(true);
    dialog.Arrange();
    // Showing a collapsed panel has to expand it before scrolling, since its full height decides
    // how far to go. The tray scrolls just far enough for the panel's bottom edge, to 107, which
    // is short of the maximum of 112.
    dialog.EnsurePanelVisible(0);
    EXPECT_FALSE(fixture.manager->FindEntry(0)->collapsed);
    // The display panel's bottom (18 + 150 + 1 + 18 + 120 = 307) meets the client bottom.
    EXPECT_EQ(dialog.GetScrollPosition(), 307 - 200);
    dialog.EnsurePanelVisible(1);
    // The shadow panel is the first entry, with its header at the very top, so bringing it into
    // view ends at the lowest position, which is 1.
    EXPECT_EQ(dialog.GetScrollPosition(), 1);

    // A wheel turn of 120 units scrolls 120 pixels, held by the range.
    fixture.second->HandleWheel(-120, wxPoint(-1, -1));
    // From 1 the turn would lead to 121, and the range holds it at 112. The half turn back then
    // gives 112 - 60 = 52.
    EXPECT_EQ(dialog.GetScrollPosition(), 112);
    fixture.second->HandleWheel(60, wxPoint(-1, -1));
    EXPECT_EQ(dialog.GetScrollPosition(), 52);
}

// --- Tabs

TEST(TrayTabsTest, ALaterTrayDocksAsATabOfTheFirstAndTheGroupGoesWithItsLastButOne)
{
    VIEWER_REQUIRE_WX();
    TrayDragFixture fixture;
    fixture.Build();
    ASSERT_EQ(fixture.manager->GetTabGroups().size(), 1U);
    // The group belongs to the manager and goes once a single tray is left, so this pointer must
    // not be used after the last deletion below.
    CTrayTabGroup* group = fixture.manager->GetTabGroups().front();
    EXPECT_EQ(fixture.first->GetTabGroup(), group);
    EXPECT_EQ(fixture.second->GetTabGroup(), group);
    // While trays are tabbed, the group is the pane that the AUI manager knows and the trays are
    // pages inside it. Code that looks up a tray's pane has to ask for the group in that case.
    EXPECT_TRUE(fixture.aui.GetPane(group).IsOk());
    EXPECT_FALSE(fixture.aui.GetPane(fixture.first).IsOk());
    EXPECT_EQ(group->GetSelectedTray(), fixture.second);
    EXPECT_TRUE(fixture.manager->IsTrayVisible(0));
    // The first tray lies behind the selected tab and still counts as visible. Visible here means
    // not hidden by the user, and not in front.
    EXPECT_TRUE(fixture.manager->IsTrayVisible(1));

    // Hiding a tab's tray takes its tab away; showing it brings it back.
    fixture.manager->ToggleTrayVisible(1);
    EXPECT_FALSE(fixture.manager->IsTrayVisible(1));
    EXPECT_TRUE(fixture.manager->IsTrayVisible(0));
    // The group stays alive with one page, because the hidden tray is still a member and needs its
    // place when it is shown again. It is deletion, and not hiding, that dissolves a group.
    EXPECT_EQ(group->GetPageCount(), 1U);
    fixture.manager->ToggleTrayVisible(1);
    EXPECT_TRUE(fixture.manager->IsTrayVisible(1));
    fixture.manager->RenameTrayAt(1, "Renamed");
    EXPECT_EQ(group->GetPageText(static_cast<size_t>(group->GetPageIndex(fixture.second))),
              "Renamed");

    // A third tray joins the group; deleting two leaves the first as its own pane.
    ASSERT_EQ(fixture.manager->CreateTray("Third"), 2);

    EXPECT_EQ(fixture.manager->GetTray(2)->GetTabGroup(), group);
    fixture.manager->DeleteTrayWithPrompt(2);
    EXPECT_EQ(fixture.manager->GetTabGroups().size(), 1U);
    fixture.manager->DeleteTrayWithPrompt(1);
    EXPECT_TRUE(fixture.manager->GetTabGroups().empty());
    EXPECT_EQ(fixture.first->GetTabGroup(), nullptr);
    // The remaining tray is taken out of the group, becomes a pane of its own and has the frame as
    // its parent again. Each of these must happen before the group goes, or the tray would go with
    // it.
    EXPECT_TRUE(fixture.aui.GetPane(fixture.first).IsOk());
    EXPECT_TRUE(fixture.manager->IsTrayVisible(0));
    EXPECT_EQ(fixture.first->GetParent(), fixture.frame);
}

// --- Auto-hide

TEST(TrayAutoHideTest, ShowingAPanelSlidesTheTrayOutAndPutsThePointerOnIt)
{
    VIEWER_REQUIRE_WX();
    TrayDragFixture fixture;
    fixture.Build();
    fixture.manager->AddPanelToTray(1, 1);
    std::vector<bool> suspended;
    std::vector<wxPoint> warps;
    // Both hooks record the calls instead of acting, so the order of suspending and resuming can
    // be checked and the real pointer is left alone.
    orlend::utils::ScopedHook suspender(SetTrayDrawingSuspender, [&suspended](wxWindow*, bool on)
                                        { suspended.push_back(on); });
    orlend::utils::ScopedHook warper(SetPointerWarper,
                                     [&warps](const wxPoint& point) { warps.push_back(point); });

    // An auto-hidden tray gives up its AUI pane and is represented by a tab on a strip. From here
    // on the slide code places it, and no longer the AUI layout.
    fixture.manager->SetTrayAutoHide(fixture.second, true);
    EXPECT_TRUE(fixture.manager->IsTrayAutoHide(1));
    EXPECT_FALSE(fixture.aui.GetPane(fixture.second).IsOk());
    ASSERT_NE(fixture.manager->GetAutoHideStrip(), nullptr);
    EXPECT_EQ(fixture.manager->GetAutoHideStrip()->GetTrays(),
              std::vector<CDockingTray*>{fixture.second});
    // Hide and Show leave an auto-hidden tray alone.
    fixture.manager->ToggleTrayVisible(1);
    EXPECT_FALSE(fixture.second->IsShown());

    fixture.manager->ShowPanel(1, fixture.frame);
    // ShowPanel does not slide the tray out itself. It notes the panel as pending and starts the
    // timer, so the tray is still hidden when the call returns.
    EXPECT_TRUE(fixture.second->IsSlideTimerRunning());
    EXPECT_EQ(fixture.second->GetPendingPanel(), 1);
    EXPECT_FALSE(fixture.second->IsShown());
    // What the timer does after 250 ms, then the remaining steps.
    fixture.second->SlideOut();
    EXPECT_EQ(fixture.second->GetSlideStep(), 1);
    EXPECT_EQ(suspended, std::vector<bool>{true});
    EXPECT_EQ(fixture.second->GetRect().width, fixture.second->GetDockedWidth() / 6);
    // The steps are advanced by hand, so the test does not depend on timing. SlideOut has already
    // taken step 1.
    for (int step = 2; step <= CDockingTray::kSlideSteps; ++step)
    {
        fixture.second->AdvanceSlide();
    }
    EXPECT_EQ(fixture.second->GetSlideStep(), CDockingTray::kSlideSteps);
    EXPECT_EQ(fixture.second->GetRect(), fixture.second->SlideRect(CDockingTray::kSlideSteps));
    // Drawing is suspended once at the first step and resumed once at the last, with no calls
    // between them. A slide that ended without the second call would leave the drawing stopped.
    EXPECT_EQ(suspended, (std::vector<bool>{true, false}));
    wxPoint centre;
    ASSERT_TRUE(fixture.second->GetPanelCentre(1, centre));
    // The pointer is moved when the tray has reached its final place, since the centre of the
    // panel is not known to be there before. The pending panel is cleared, so it is served once.
    EXPECT_EQ(warps, std::vector<wxPoint>{centre});
    EXPECT_EQ(fixture.second->GetPendingPanel(), CDockingTray::kNoPendingPanel);
    EXPECT_TRUE(fixture.manager->IsTrayVisible(1));

    // The focus back in the view slides it in at once.
    fixture.manager->OnViewFocus(fixture.frame);
    // No timer or step is waited for here: the focus in the view hides the tray within the call.
    EXPECT_FALSE(fixture.second->IsShown());

    fixture.manager->SetTrayAutoHide(fixture.second, false);
    EXPECT_FALSE(fixture.manager->IsTrayAutoHide(1));
    // GetPaneWindow is asked because the tray may dock as a tab, and then the pane is that of its
    // group. The strip remains but has no tabs left, so its pane is hidden.
    EXPECT_TRUE(fixture.aui.GetPane(fixture.second->GetPaneWindow()).IsOk());
    EXPECT_TRUE(fixture.manager->IsTrayVisible(1));
    EXPECT_FALSE(fixture.aui.GetPane(fixture.manager->GetAutoHideStrip()).IsShown());
}

// The pin of a docked tray's caption, dispatched as the frame's AUI manager dispatches a pane
// button (through the frame's handlers, where the manager itself comes first), turns auto-hide
// on and floats nothing; the close button is left to the manager.
TEST(TrayAutoHideTest, ThePinButtonOfTheDockedTrayTurnsAutoHideOn)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    CDockingTray* tray = manager.GetTray(0);
    // The event is built as the AUI manager builds it, with the manager, the pane and the button,
    // so the handler can tell which tray was meant.
    wxAuiManagerEvent pin(wxEVT_AUI_PANE_BUTTON);
    pin.SetManager(&fixture.aui);
    pin.SetPane(&fixture.aui.GetPane(tray));
    pin.SetButton(wxAUI_BUTTON_PIN);
    fixture.frame->GetEventHandler()->ProcessEvent(pin);
    EXPECT_TRUE(manager.IsTrayAutoHide(0));
    // The AUI manager's own answer to a pin is to float the pane. A tray that is still not
    // floating shows that the event was taken before it got there.
    EXPECT_FALSE(tray->IsFloating());
    EXPECT_FALSE(tray->IsShown());
    ASSERT_NE(manager.GetAutoHideStrip(), nullptr);
    EXPECT_TRUE(fixture.aui.GetPane(manager.GetAutoHideStrip()).IsShown());
}

// A slid-out tray stays while the pointer is over it or over its tab, or while the focus is
// in it; the pointer elsewhere with the focus outside slides it in.
TEST(TrayAutoHideTest, TheTraySlidesInOnceThePointerAndTheFocusHaveLeftIt)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    CDockingTray* tray = manager.GetTray(0);
    // The slide runs with a suspender that does nothing, as this test is about leaving and not
    // about drawing.
    orlend::utils::ScopedHook suspender(SetTrayDrawingSuspender, [](wxWindow*, bool) {});
    manager.SetTrayAutoHide(tray, true);
    CTrayAutoHideStrip* strip = manager.GetAutoHideStrip();
    ASSERT_NE(strip, nullptr);
    // The strip has just been added, so a layout and a short pump are needed before its screen
    // position means anything.
    fixture.aui.Update();
    PumpFor(20);
    // The assertion inside leaves this lambda and not the test, so the checks after a failed slide
    // still run.
    const auto slideOut = [&]
    {
        tray->SlideOut();
        for (int step = 2; step <= CDockingTray::kSlideSteps; ++step)
        {
            tray->AdvanceSlide();
        }
        ASSERT_TRUE(tray->IsSlidOut());
        EXPECT_TRUE(tray->IsLeaveTimerRunning());
    };
    slideOut();
    const wxRect trayRect = tray->GetScreenRect();
    const wxPoint tab = strip->ClientToScreen(wxPoint(strip->GetClientSize().x / 2, 4));
    // The tray is docked on the right, so a point 40 pixels to the left of it lies over the view,
    // outside both the tray and its tab.
    const wxPoint away = trayRect.GetTopLeft() - wxPoint(40, 0);
    // The first three calls each leave one reason to stay: the pointer on the tray, the pointer on
    // its tab, and the focus inside the tray. The fourth call has none of them left and slides the
    // tray in, which its true result reports.
    EXPECT_FALSE(tray->CheckLeave(trayRect.GetTopLeft() + wxPoint(10, 10), nullptr));
    EXPECT_FALSE(tray->CheckLeave(tab, nullptr));
    EXPECT_FALSE(tray->CheckLeave(away, &tray->GetTrayDialog()));
    EXPECT_TRUE(tray->IsSlidOut());
    EXPECT_TRUE(tray->CheckLeave(away, fixture.frame));
    EXPECT_FALSE(tray->IsSlidOut());
    EXPECT_FALSE(tray->IsLeaveTimerRunning());

    // The view taking the focus back slides it in too; a focus already outside stays there.
    slideOut();
    // The call takes effect without a window being passed, and the pointer's position plays no
    // part. The tray slides in and keeps its auto-hide state.
    manager.OnViewFocus(nullptr);
    EXPECT_FALSE(tray->IsSlidOut());
    EXPECT_TRUE(manager.IsTrayAutoHide(0));
}

// A tray docked on the left keeps its tab on the left edge, slides out from there, and docks
// on the left again; a restart brings each state back as it was left.
TEST(TrayAutoHideTest, ATrayKeepsItsEdgeAndItsAutoHideOverARestart)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    orlend::utils::ScopedHook suspender(SetTrayDrawingSuspender, [](wxWindow*, bool) {});
    {
        TestTrayManager& manager = fixture.NewManager();
        manager.LoadTrays(fixture.frame);
        CDockingTray* tray = manager.GetTray(0);
        // The side is changed while the tray is still a pane, because the edge for the strip is
        // taken from the pane when auto-hide is turned on.
        fixture.aui.GetPane(tray).Left().Layer(0).Row(0).Position(0);
        fixture.aui.Update();
        manager.SetTrayAutoHide(tray, true);
        // A strip is made for an edge when a tray first needs one, so the right edge has none
        // here.
        EXPECT_EQ(manager.GetAutoHideStrip(wxAUI_DOCK_RIGHT), nullptr);
        CTrayAutoHideStrip* strip = manager.GetAutoHideStrip(wxAUI_DOCK_LEFT);
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(fixture.aui.GetPane(strip).IsShown());
        EXPECT_EQ(fixture.aui.GetPane(strip).dock_direction, wxAUI_DOCK_LEFT);
        fixture.aui.Update();
        PumpFor(20);
        const wxRect out = tray->SlideRect(CDockingTray::kSlideSteps);
        // GetRight is the last column inside the rectangle, so the first column beside the strip
        // is one further.
        EXPECT_EQ(out.x, strip->GetRect().GetRight() + 1) << "it slides out beside its tab";
        EXPECT_EQ(out.width, tray->GetDockedWidth());
        // The state is saved before the managers are dropped, while the tray still exists to be
        // asked for its place.
        manager.SaveTrays();
        fixture.DropManagers();
    }
    {
        TestTrayManager& restored = fixture.NewManager();
        restored.LoadTrays(fixture.frame);
        // Loading creates the trays and a second call puts them in their stored places. A test of
        // places that leaves this call out sees trays docked as they were made.
        restored.RestoreTrayPlaces();
        CDockingTray* tray = restored.GetTray(0);
        ASSERT_TRUE(restored.IsTrayAutoHide(0)) << "auto-hide again after the restart";
        EXPECT_FALSE(tray->IsShown()) << "slid in, not over the view";
        EXPECT_FALSE(tray->IsFloating());
        ASSERT_NE(restored.GetAutoHideStrip(wxAUI_DOCK_LEFT), nullptr);
        EXPECT_EQ(restored.GetAutoHideStrip(wxAUI_DOCK_LEFT)->GetTrays(),
                  std::vector<CDockingTray*>{tray});
        // Its pin docks it where it was.
        restored.SetTrayAutoHide(tray, false);
        EXPECT_FALSE(restored.IsTrayAutoHide(0));
        const wxAuiPaneInfo& pane = fixture.aui.GetPane(tray);
        ASSERT_TRUE(pane.IsOk());
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT);
        EXPECT_TRUE(pane.IsShown());
        EXPECT_FALSE(fixture.aui.GetPane(restored.GetAutoHideStrip(wxAUI_DOCK_LEFT)).IsShown());
        // The docked state is saved over the auto-hidden one, so the third start also shows that
        // an old auto-hide mark does not survive.
        restored.SaveTrays();
        fixture.DropManagers();
    }
    TestTrayManager& again = fixture.NewManager();
    again.LoadTrays(fixture.frame);
    again.RestoreTrayPlaces();
    EXPECT_FALSE(again.IsTrayAutoHide(0));
    EXPECT_EQ(fixture.aui.GetPane(again.GetTray(0)).dock_direction, wxAUI_DOCK_LEFT);
}

// --- Saving and restoring

bool KeyExists(const std::u16string& path)
{
    // The key is opened for reading and not created, so the question leaves the registry as it
    // was. Any failure to open it counts as absent.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void WriteDword(const std::u16string& path, const char16_t* name, DWORD value)
{
    HKEY key = nullptr;
    // RegCreateKeyExW opens the key if it exists and otherwise creates it with its missing
    // parents, so tests can write a deep path at once. The fatal assertion requires a function
    // that returns nothing and leaves just this helper.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof(value)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteText(const std::u16string& path, const char16_t* name, const std::u16string& value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and covers the closing null character: "Mine" is (4 + 1) * 2 = 10
    // bytes.
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The manager keeps the tray count here, a subkey Tray-n for each tray, and below that a subkey
// Pane-n for each of its panels. Tests write these keys to make arrangements that no save would
// produce.
const std::u16string kTrays = u"Software\\Tarvio\\Viewer\\Workspace\\Trays";

TEST(TraySaveTest, TraysAndPanelsSurviveARestart)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    {
        TestTrayManager& manager = fixture.NewManager();
        manager.LoadTrays(fixture.frame);
        ASSERT_EQ(manager.CreateTray("Side"), 1);
        // Both panels are taken out of the default tray, so it is saved empty. After the restart
        // it must still be empty and not be given its usual display panel again.
        manager.AddPanelToTray(1, 1);
        manager.AddPanelToTray(1, 0);
        manager.GetTray(1)->GetEntryAt(1)->SetCollapsed(true);
        // Collapsed belongs to the tray's entry and expanded to the panel itself, and they are
        // saved separately. Each panel gets one of the two, so the checks below would notice if
        // they were mixed up.
        manager.FindEntry(1)->content->SetExpanded(false);
        manager.SaveTrays();
        fixture.DropManagers();
    }
    TestTrayManager& restored = fixture.NewManager();
    restored.LoadTrays(fixture.frame);
    ASSERT_EQ(restored.GetTrayCount(), 2);
    EXPECT_EQ(restored.GetTrayName(0), "Default Tray");
    EXPECT_EQ(restored.GetTrayName(1), "Side");
    EXPECT_EQ(restored.GetTray(1)->GetId(), CDockingTrayManager::kFirstUserTrayId);
    EXPECT_EQ(restored.GetTray(0)->GetEntryCount(), 0);
    CDockingTray* side = restored.GetTray(1);
    ASSERT_EQ(side->GetEntryCount(), 2);
    EXPECT_EQ(side->GetEntryAt(0)->panelId, 1);
    EXPECT_FALSE(side->GetEntryAt(0)->collapsed);
    EXPECT_FALSE(side->GetEntryAt(0)->content->IsExpanded());
    EXPECT_EQ(side->GetEntryAt(1)->panelId, 0);
    EXPECT_TRUE(side->GetEntryAt(1)->collapsed);
}

// A tray left floating comes back floating at its rectangle once the frame is shown, and one
// left docked comes back on its side.
TEST(TraySaveTest, ATraysPlaceSurvivesARestart)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    {
        TestTrayManager& manager = fixture.NewManager();
        manager.LoadTrays(fixture.frame);
        fixture.aui.GetPane(manager.GetTray(0))
            .Float()
            .FloatingPosition(140, 120)
            .FloatingSize(320, 420);
        fixture.aui.Update();
        // The floating frame needs the event loop to appear and settle before its rectangle is
        // saved.
        PumpFor(50);
        manager.SaveTrays();
        fixture.DropManagers();
    }
    {
        TestTrayManager& restored = fixture.NewManager();
        restored.LoadTrays(fixture.frame);
        EXPECT_FALSE(restored.GetTray(0)->IsFloating()) << "docked until the frame is shown";
        restored.RestoreTrayPlaces();
        ASSERT_TRUE(restored.GetTray(0)->IsFloating());
        const wxAuiPaneInfo& pane = fixture.aui.GetPane(restored.GetTray(0));
        ASSERT_NE(pane.frame, nullptr);
        EXPECT_EQ(pane.floating_pos, wxPoint(140, 120));
        EXPECT_EQ(pane.floating_size, wxSize(320, 420));
        // The same tray is docked again and saved, so the last restart proves that the new place
        // replaces the floating one.
        fixture.aui.GetPane(restored.GetTray(0)).Dock().Left().Layer(1).Row(0).Position(0);
        fixture.aui.Update();
        restored.SaveTrays();
        fixture.DropManagers();
    }
    TestTrayManager& again = fixture.NewManager();
    again.LoadTrays(fixture.frame);
    again.RestoreTrayPlaces();
    EXPECT_FALSE(again.GetTray(0)->IsFloating());
    EXPECT_EQ(fixture.aui.GetPane(again.GetTray(0)).dock_direction, wxAUI_DOCK_LEFT);
}

// A stored place that cannot be taken leaves the tray docked on the right, as it is made.
struct BadPlaceRow
{
    const char* name;
    // The rows use 2 for a floating tray and 1 for a docked one. 7 is neither.
    DWORD place;
    // Coordinates are stored as unsigned values and may stand for negative ones: 0xFFFFF000 read
    // as a signed number is -4096, far above the screen.
    DWORD x;
    DWORD y;
    DWORD width;
    DWORD height;
    // An AUI dock direction, which matters for the docked rows. The centre is a valid direction
    // for the AUI manager but not a place for a tray.
    DWORD side;
};

// Each row spoils one thing and keeps the rest plausible, so a failure points at the check
// concerned. In the huge row the width alone is the largest signed number, and adding the x of 100
// would overflow.
const BadPlaceRow kBadPlaceRows[] = {
    {"UnknownKind", 7, 100, 100, 300, 300, 0},
    {"FloatingOffEveryDisplay", 2, 60000, 60000, 300, 300, 0},
    {"FloatingAboveTheScreen", 2, 100, 0xFFFFF000, 300, 300, 0},
    {"FloatingWithoutSize", 2, 100, 100, 0, 0, 0},
    {"FloatingHuge", 2, 100, 100, 0x7FFFFFFF, 300, 0},
    {"DockedOnNoSide", 1, 0, 0, 0, 0, 9},
    {"DockedInTheCentre", 1, 0, 0, 0, 0, wxAUI_DOCK_CENTER},
};

class TrayBadPlace : public testing::TestWithParam<BadPlaceRow>
{
};

TEST_P(TrayBadPlace, LeavesTheTrayDockedOnTheRight)
{
    VIEWER_REQUIRE_WX();
    const BadPlaceRow& row = GetParam();
    TrayFixture fixture;
    // The count, id and name are all acceptable, so the tray itself is restored and just its place
    // is in question. These values have to be written before LoadTrays reads them.
    const std::u16string key = kTrays + u"\\Tray-0";
    WriteDword(kTrays, u"Count", 1);
    WriteDword(key, u"Id", CDockingTrayManager::kDefaultTrayId);
    WriteText(key, u"Name", u"Default Tray");
    WriteDword(key, u"Place", row.place);
    WriteDword(key, u"FloatX", row.x);
    WriteDword(key, u"FloatY", row.y);
    WriteDword(key, u"FloatWidth", row.width);
    WriteDword(key, u"FloatHeight", row.height);
    WriteDword(key, u"DockSide", row.side);
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    manager.RestoreTrayPlaces();
    ASSERT_EQ(manager.GetTrayCount(), 1);
    EXPECT_FALSE(manager.GetTray(0)->IsFloating());
    EXPECT_EQ(fixture.aui.GetPane(manager.GetTray(0)).dock_direction, wxAUI_DOCK_RIGHT);
}

INSTANTIATE_TEST_SUITE_P(Rows, TrayBadPlace, testing::ValuesIn(kBadPlaceRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(TraySaveTest, SavingFewerTraysLeavesExactlyTheirKeys)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    ASSERT_EQ(manager.CreateTray("Two"), 1);
    ASSERT_EQ(manager.CreateTray("Three"), 2);
    manager.AddPanelToTray(2, 1);
    manager.SaveTrays();
    // This establishes that the first save wrote the key, without which its absence after the
    // second save would prove nothing.
    EXPECT_TRUE(KeyExists(kTrays + u"\\Tray-2\\Pane-0"));
    manager.DeleteTrayWithPrompt(2);
    manager.RemovePanelFromTray(0, 0);
    // The second save has to remove keys as well as write them: the whole third tray, and the pane
    // of the default tray, which still exists but has no panels. A leftover Pane-0 could otherwise
    // be read as a panel of that tray.
    manager.SaveTrays();
    EXPECT_TRUE(KeyExists(kTrays + u"\\Tray-0"));
    EXPECT_TRUE(KeyExists(kTrays + u"\\Tray-1"));
    EXPECT_FALSE(KeyExists(kTrays + u"\\Tray-2"));
    EXPECT_FALSE(KeyExists(kTrays + u"\\Tray-0\\Pane-0"));
}

struct RestoreRow
{
    std::string name;
    // Written as the stored tray count, whatever number of tray keys really exists.
    DWORD count;
    int trays;
};

class TrayRestoreTest : public ::testing::TestWithParam<RestoreRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

// The pane count of 1000 is far more than the two panes stored. Pane-0 has an unknown kind and is
// skipped, Pane-1 is restored as collapsed, and the absent ones add nothing, so one entry remains.
TEST_P(TrayRestoreTest, CountsAreCappedAndStalePanesSkipped)
{
    const RestoreRow& row = GetParam();
    TrayFixture fixture;
    WriteDword(kTrays, u"Count", row.count);
    WriteText(kTrays + u"\\Tray-0", u"Name", u"Mine");
    WriteDword(kTrays + u"\\Tray-0", u"Id", 105);
    WriteDword(kTrays + u"\\Tray-0", u"PaneCount", 1000);
    WriteDword(kTrays + u"\\Tray-0\\Pane-0", u"PaneId", 7);
    WriteDword(kTrays + u"\\Tray-0\\Pane-1", u"PaneId", 1);
    WriteDword(kTrays + u"\\Tray-0\\Pane-1", u"Minimized", 1);
    WriteText(kTrays + u"\\Tray-1", u"Name", u"Back\\slash");
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    ASSERT_EQ(manager.GetTrayCount(), row.trays);
    EXPECT_EQ(manager.GetTrayName(0), "Mine");
    ASSERT_EQ(manager.GetTray(0)->GetEntryCount(), 1);
    EXPECT_EQ(manager.GetTray(0)->GetEntryAt(0)->panelId, 1);
    EXPECT_TRUE(manager.GetTray(0)->GetEntryAt(0)->collapsed);
    if (row.trays > 1)
    {
        // The stored name contains a backslash, which the name rules refuse, so the tray is kept
        // under a default name. It has no stored id either and receives one from the range for
        // user trays. The third tray of the last row has no key at all and is still created.
        EXPECT_EQ(manager.GetTrayName(1), "Tray 1");
        EXPECT_EQ(manager.GetTray(1)->GetId(), CDockingTrayManager::kFirstUserTrayId + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TrayRestoreTest,
                         ::testing::Values(RestoreRow{"One", 1, 1}, RestoreRow{"Two", 2, 2},
                                           RestoreRow{"Three", 3, 3}),
                         [](const ::testing::TestParamInfo<RestoreRow>& row)
                         { return row.param.name; });

// A count that no save writes gives the default trays, whatever the tray keys hold.
class TrayBadCountTest : public ::testing::TestWithParam<RestoreRow>
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

// The stored tray is readable and has its own name and id. Finding the default id instead shows
// that a bad count makes the loader ignore the tray keys altogether.
TEST_P(TrayBadCountTest, GivesTheDefaultTrays)
{
    TrayFixture fixture;
    WriteDword(kTrays, u"Count", GetParam().count);
    WriteText(kTrays + u"\\Tray-0", u"Name", u"Mine");
    WriteDword(kTrays + u"\\Tray-0", u"Id", 105);
    TestTrayManager& manager = fixture.NewManager();
    manager.LoadTrays(fixture.frame);
    ASSERT_EQ(manager.GetTrayCount(), 1);
    EXPECT_EQ(manager.GetTray(0)->GetId(), CDockingTrayManager::kDefaultTrayId);
}

// Accepted counts run from 1 to the limit of 3. The two values with the top bit set are negative
// when read as signed. 4 and above give one default tray and not three, so a count past the limit
// is rejected and not cut down to it.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrayBadCountTest,
    ::testing::Values(RestoreRow{"Zero", 0, 1}, RestoreRow{"MinusOne", 0xFFFFFFFF, 1},
                      RestoreRow{"Lowest", 0x80000000, 1}, RestoreRow{"Four", 4, 1},
                      RestoreRow{"NinetyNine", 99, 1}, RestoreRow{"Highest", 0x7FFFFFFF, 1}),
    [](const ::testing::TestParamInfo<RestoreRow>& row) { return row.param.name; });

TEST(TraySaveTest, ASaveFailingHalfwayLeavesAnArrangementThatRestores)
{
    VIEWER_REQUIRE_WX();
    TrayFixture fixture;
    {
        TestTrayManager& manager = fixture.NewManager();
        manager.LoadTrays(fixture.frame);
        ASSERT_EQ(manager.CreateTray("Two"), 1);
        ASSERT_EQ(manager.CreateTray("Three"), 2);
        manager.AddPanelToTray(2, 1);
        // A complete arrangement of three trays is written first, so the failing save has
        // something valid to replace, and the size of its hive is the measure for the limit.
        manager.SaveTrays();
        // Longer names make the hive grow past the limit partway through the next save.
        manager.RenameTray(0, "A much longer name for the first tray");
        manager.RenameTray(1, "A much longer name for the second tray");
        manager.DeleteTrayWithPrompt(2);
        const std::string hive = tarvio::testing::ScopedTempHome::ReadFile(fixture.home.UserHive());
        ASSERT_FALSE(hive.empty());
        // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write fails with an error instead, and that is the case under
        // test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limited = old;
        // The soft limit alone is lowered, so it can be raised again without privileges. 40 bytes
        // above the old size lets the save begin and stops it once the longer names no longer fit.
        limited.rlim_cur = hive.size() + 40;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        manager.SaveTrays();
        // The limit holds for the whole process, so it covers the one SaveTrays call and is lifted
        // before anything else has to write.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        std::signal(SIGXFSZ, oldHandler);
        fixture.DropManagers();
    }
    TestTrayManager& restored = fixture.NewManager();
    restored.LoadTrays(fixture.frame);
    // Two trays or three are both accepted, depending on how far the save came before it failed.
    // What must hold either way is that each restored tray has a name and that no two names are
    // the same.
    ASSERT_GE(restored.GetTrayCount(), 2);
    for (int i = 0; i < restored.GetTrayCount(); ++i)
    {
        wxString error;
        EXPECT_FALSE(restored.GetTrayName(i).empty());
        for (int j = i + 1; j < restored.GetTrayCount(); ++j)
        {
            EXPECT_NE(restored.GetTrayName(i), restored.GetTrayName(j));
        }
    }
    // The panel of the third tray is still somewhere when that tray came back.
    if (restored.GetTrayCount() == 3)
    {
        EXPECT_TRUE(restored.TrayHasPanel(2, 1));
    }
}

} // namespace
