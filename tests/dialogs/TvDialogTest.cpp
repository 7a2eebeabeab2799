// The dialog base: where a dialog opens from its stored values (first through a fake window
// on a 1920 x 1200 desktop, then as a real dialog on the suite's 1280 x 1024 screen), its
// keys, its minimised state and observers, closing and reopening, and the stacked dialog.

#include "dialogs/CStackedDialog.h"
#include "dialogs/CStickyDragManager.h"
#include "dialogs/CTvDialog.h"
#include "dialogs/ComboBoxFill.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace dialogstest
{
namespace
{

using orlend::utils::orlend_ustring;

constexpr int kReadOnlyId = 1001;
constexpr int kEditableId = 1002;

struct DialogOptions
{
    std::string section;
    bool fixedWidth = true;
    bool fixedHeight = true;
    bool canStick = false;
};

class TestDialog : public CTvDialog
{
public:
    explicit TestDialog(const DialogOptions& options) : CTvDialog(100, nullptr), m_options(options)
    {
    }

    orlend_ustring GetPrefsSection() const override { return orlend_ustring(m_options.section); }
    bool CanStick() const override { return m_options.canStick; }
    bool IsFixedWidth() const override { return m_options.fixedWidth; }
    bool IsFixedHeight() const override { return m_options.fixedHeight; }
    wxString GetToolTipText(UINT controlId) const override
    {
        return controlId == kEditableId ? wxString("Type here") : wxString();
    }
    bool OnInitDialog() override
    {
        new wxTextCtrl(this, kReadOnlyId, "fixed", wxPoint(10, 10), wxSize(120, -1), wxTE_READONLY);
        new wxTextCtrl(this, kEditableId, "", wxPoint(10, 50), wxSize(120, -1));
        return CTvDialog::OnInitDialog();
    }
    void AttachObservers() override
    {
        CTvDialog::AttachObservers();
        ++attached;
    }
    void DetachObservers() override
    {
        CTvDialog::DetachObservers();
        ++detached;
    }

    int attached = 0;
    int detached = 0;

private:
    DialogOptions m_options;
};

class FakePosition : public IWindowPosition
{
public:
    struct Call
    {
        int x, y, width, height;
        unsigned flags;
    };

    gdi::RECT GetWindowRect() const override { return rect; }
    void SetWindowPos(int x, int y, int width, int height, unsigned flags) override
    {
        calls.push_back({x, y, width, height, flags});
        const int w = (flags & kNoSize) != 0 ? rect.right - rect.left : width;
        const int h = (flags & kNoSize) != 0 ? rect.bottom - rect.top : height;
        if ((flags & kNoMove) == 0)
        {
            rect.left = x;
            rect.top = y;
        }
        rect.right = rect.left + w;
        rect.bottom = rect.top + h;
    }

    // The template's place: 300 x 400 at (30, 40).
    gdi::RECT rect = {30, 40, 330, 440};
    std::vector<Call> calls;
};

class TvDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { DIALOGS_REQUIRE_WX(); }
    void TearDown() override
    {
        for (CTvDialog* dialog : dialogs)
        {
            dialog->Destroy();
        }
        SetDialogKeyHook(nullptr);
    }

    TestDialog* Make(const DialogOptions& options, wxSize size = wxSize(300, 400))
    {
        auto* dialog = new TestDialog(options);
        EXPECT_TRUE(dialog->Create("test", wxPoint(30, 40), size));
        dialogs.push_back(dialog);
        return dialog;
    }

    static void StoreInt(const std::string& section, const char* key, int value)
    {
        ASSERT_TRUE(FreshPreferences::Store().SetInt(orlend_ustring(section), key, value));
    }
    static int ReadInt(const std::string& section, const char* key)
    {
        return FreshPreferences::Store().GetInt(orlend_ustring(section), key, -99);
    }
    static bool ReadBool(const std::string& section, const char* key)
    {
        return FreshPreferences::Store().GetBool(orlend_ustring(section), key, false);
    }

    FreshPreferences prefs;
    std::vector<CTvDialog*> dialogs;
};

// Stored values (kMissing: not stored) and where the dialog then opens.
constexpr int kMissing = -1000;

struct PlacementRow
{
    std::string name;
    int x, y, cx, cy;
    bool fixedWidth, fixedHeight;
    int monitors;
    int left, top, width, height;
    bool raisedOnly;
};

std::ostream& operator<<(std::ostream& out, const PlacementRow& row)
{
    return out << row.name;
}

void StoreRow(const std::string& section, const PlacementRow& row)
{
    auto& store = FreshPreferences::Store();
    const orlend_ustring key(section);
    for (auto [name, value] : {std::pair{"x", row.x}, {"y", row.y}, {"cx", row.cx}, {"cy", row.cy}})
    {
        if (value != kMissing)
        {
            ASSERT_TRUE(store.SetInt(key, name, value));
        }
    }
}

class FakePlacementTable : public TvDialogTest, public ::testing::WithParamInterface<PlacementRow>
{
};

TEST_P(FakePlacementTable, OpensWhereTheStoredValuesSay)
{
    const PlacementRow& row = GetParam();
    const std::string section = "Fake\\" + row.name;
    StoreRow(section, row);
    ScopedDesktop desktop(1920, 1200, row.monitors);
    TestDialog* dialog = Make({section, row.fixedWidth, row.fixedHeight});
    FakePosition position;
    dialog->SetWindowPositionForTesting(&position);

    dialog->OnShowWindow(true);
    EXPECT_EQ(position.rect.left, row.left);
    EXPECT_EQ(position.rect.top, row.top);
    EXPECT_EQ(position.rect.right - position.rect.left, row.width);
    EXPECT_EQ(position.rect.bottom - position.rect.top, row.height);
    ASSERT_EQ(position.calls.size(), 1u);
    const unsigned raiseOnly = IWindowPosition::kNoMove | IWindowPosition::kNoSize;
    EXPECT_EQ(position.calls[0].flags == raiseOnly, row.raisedOnly);
    EXPECT_EQ(position.calls[0].flags & IWindowPosition::kNoZOrder, 0u); // always raised
    EXPECT_TRUE(dialog->IsTracking());
    dialog->OnShowWindow(false);
    dialog->SetWindowPositionForTesting(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FakePlacementTable,
    ::testing::Values(PlacementRow{"X1901PulledBack", 1901, 100, kMissing, kMissing, true, true, 1,
                                   1620, 100, 300, 400, false},
                      PlacementRow{"X1900Stays", 1900, 100, kMissing, kMissing, true, true, 1, 1900,
                                   100, 300, 400, false},
                      PlacementRow{"Y1190PulledUp", 100, 1190, kMissing, kMissing, true, true, 1,
                                   100, 800, 300, 400, false},
                      PlacementRow{"NegativeXOnOneMonitor", -50, 100, kMissing, kMissing, true,
                                   true, 1, 50, 100, 300, 400, false},
                      PlacementRow{"NegativeXOnTwoMonitors", -50, 100, kMissing, kMissing, true,
                                   true, 2, -50, 100, 300, 400, false},
                      PlacementRow{"XMinusOneOnlyRaises", -1, 100, kMissing, kMissing, true, true,
                                   1, 30, 40, 300, 400, true},
                      PlacementRow{"NothingStoredOnlyRaises", kMissing, kMissing, kMissing,
                                   kMissing, true, true, 1, 30, 40, 300, 400, true},
                      PlacementRow{"StoredSizeApplies", 100, 100, 500, 300, false, false, 1, 100,
                                   100, 500, 300, false},
                      PlacementRow{"FixedSidesIgnoreStoredSize", 100, 100, 500, 300, true, true, 1,
                                   100, 100, 300, 400, false},
                      PlacementRow{"HeightBelowMinimumIgnored", 100, 100, kMissing, 50, false,
                                   false, 1, 100, 100, 300, 400, false},
                      PlacementRow{"OversizedWidthCut", 100, 100, 5000, kMissing, false, false, 1,
                                   100, 100, 1920, 400, false},
                      PlacementRow{"OversizedHeightCut", 100, 100, kMissing, 9000, false, false, 1,
                                   100, 100, 300, 1200, false},
                      PlacementRow{"NegativeWidthIgnored", 100, 100, -300, kMissing, false, false,
                                   1, 100, 100, 300, 400, false}),
    [](const ::testing::TestParamInfo<PlacementRow>& param) { return param.param.name; });

class RealPlacementTable : public TvDialogTest, public ::testing::WithParamInterface<PlacementRow>
{
};

TEST_P(RealPlacementTable, OpensWhereTheStoredValuesSayOnTheScreen)
{
    const PlacementRow& row = GetParam();
    const std::string section = "Real\\" + row.name;
    StoreRow(section, row);
    TestDialog* dialog = Make({section, row.fixedWidth, row.fixedHeight});
    dialog->ShowDialog(true);
    const wxRect rect = dialog->GetRect();
    EXPECT_EQ(rect.GetLeft(), row.left);
    EXPECT_EQ(rect.GetTop(), row.top);
    EXPECT_EQ(rect.GetWidth(), row.width);
    EXPECT_EQ(rect.GetHeight(), row.height);
    EXPECT_TRUE(ReadBool(section, "show"));
}

// The rows above moved to the 1280 x 1024 screen 0 of the suite's display.
INSTANTIATE_TEST_SUITE_P(
    Rows, RealPlacementTable,
    ::testing::Values(PlacementRow{"X1261PulledBack", 1261, 100, kMissing, kMissing, true, true, 1,
                                   980, 100, 300, 400, false},
                      PlacementRow{"X1260Stays", 1260, 100, kMissing, kMissing, true, true, 1, 1260,
                                   100, 300, 400, false},
                      PlacementRow{"Y1014PulledUp", 100, 1014, kMissing, kMissing, true, true, 1,
                                   100, 624, 300, 400, false},
                      PlacementRow{"NegativeXOnOneMonitor", -50, 100, kMissing, kMissing, true,
                                   true, 1, 50, 100, 300, 400, false},
                      PlacementRow{"XMinusOneOpensAtTheTemplatePlace", -1, 100, kMissing, kMissing,
                                   true, true, 1, 30, 40, 300, 400, true},
                      PlacementRow{"HeightBelowMinimumIgnored", 100, 100, kMissing, 50, false,
                                   false, 1, 100, 100, 300, 400, false},
                      PlacementRow{"OversizedWidthCut", 0, 100, 5000, kMissing, false, false, 1, 0,
                                   100, 1280, 400, false}),
    [](const ::testing::TestParamInfo<PlacementRow>& param) { return param.param.name; });

TEST_F(TvDialogTest, ReopensWhereItWasLeft)
{
    TestDialog* first = Make({"Reopen", false, false});
    first->ShowDialog(true);
    first->SetSize(210, 160, 340, 420);
    first->Close();
    EXPECT_FALSE(first->IsShown());
    EXPECT_EQ(ReadInt("Reopen", "x"), 210);
    EXPECT_EQ(ReadInt("Reopen", "y"), 160);
    EXPECT_EQ(ReadInt("Reopen", "cx"), 340);
    EXPECT_EQ(ReadInt("Reopen", "cy"), 420);
    EXPECT_FALSE(ReadBool("Reopen", "show"));

    TestDialog* second = Make({"Reopen", false, false});
    second->ShowDialog(true);
    EXPECT_EQ(second->GetRect(), wxRect(210, 160, 340, 420));
}

struct KeyRow
{
    std::string name;
    int focusId;
    int key;
    bool used;   // HandleDialogKey's answer
    bool hidden; // the dialog was hidden
    bool reachedHook;
};

std::ostream& operator<<(std::ostream& out, const KeyRow& row)
{
    return out << row.name;
}

class KeyTable : public TvDialogTest, public ::testing::WithParamInterface<KeyRow>
{
};

TEST_P(KeyTable, KeysGoWhereTheControlsLeaveThem)
{
    const KeyRow& row = GetParam();
    TestDialog* dialog = Make({"Keys\\" + row.name});
    dialog->ShowDialog(true);
    std::vector<int> offered;
    SetDialogKeyHook(
        [&offered](const wxKeyEvent& event)
        {
            offered.push_back(event.GetKeyCode());
            return true;
        });
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = row.key;

    EXPECT_EQ(dialog->HandleDialogKey(row.focusId, event), row.used);
    EXPECT_EQ(!dialog->IsShown(), row.hidden);
    EXPECT_EQ(!offered.empty(), row.reachedHook);
    if (row.reachedHook)
    {
        EXPECT_EQ(offered.front(), row.key);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTable,
    ::testing::Values(KeyRow{"EscInReadOnlyHides", kReadOnlyId, WXK_ESCAPE, true, true, false},
                      KeyRow{"EscInEditableStays", kEditableId, WXK_ESCAPE, false, false, false},
                      KeyRow{"EscWithoutFocusHides", 0, WXK_ESCAPE, true, true, false},
                      KeyRow{"LetterInReadOnlyReachesTheView", kReadOnlyId, 'A', true, false, true},
                      KeyRow{"LetterInEditableStaysThere", kEditableId, 'A', false, false, false},
                      KeyRow{"TabMovesTheFocus", kReadOnlyId, WXK_TAB, false, false, false},
                      KeyRow{"F5WithoutFocusReachesTheView", 0, WXK_F5, true, false, true}),
    [](const ::testing::TestParamInfo<KeyRow>& param) { return param.param.name; });

TEST_F(TvDialogTest, EscHidingWritesShowFalse)
{
    TestDialog* dialog = Make({"EscShow"});
    dialog->ShowDialog(true);
    ASSERT_TRUE(ReadBool("EscShow", "show"));
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = WXK_ESCAPE;
    dialog->HandleDialogKey(kReadOnlyId, event);
    EXPECT_FALSE(ReadBool("EscShow", "show"));
}

TEST_F(TvDialogTest, ControlsGetTheirToolTips)
{
    TestDialog* dialog = Make({"Tips"});
    const wxWindow* editable = dialog->FindWindow(kEditableId);
    ASSERT_NE(editable, nullptr);
    ASSERT_NE(editable->GetToolTip(), nullptr);
    EXPECT_EQ(editable->GetToolTipText(), "Type here");
    EXPECT_EQ(dialog->FindWindow(kReadOnlyId)->GetToolTip(), nullptr);
}

TEST_F(TvDialogTest, ObserversAreAttachedOnlyWhileShownAndNotMinimised)
{
    TestDialog* dialog = Make({"Observers"});
    EXPECT_FALSE(dialog->IsObserving());
    dialog->ShowDialog(true);
    EXPECT_TRUE(dialog->IsObserving());
    dialog->SetMinimized(true);
    EXPECT_FALSE(dialog->IsObserving());
    dialog->SetMinimized(false);
    EXPECT_TRUE(dialog->IsObserving());
    dialog->ShowDialog(false);
    EXPECT_FALSE(dialog->IsObserving());
    EXPECT_EQ(dialog->attached, 2);
}

TEST_F(TvDialogTest, SystemMinimiseStoresMinimizedAndReopensAsTitleBar)
{
    StoreInt("Iconic", "x", 100);
    StoreInt("Iconic", "y", 120);
    TestDialog* dialog = Make({"Iconic"});
    dialog->ShowDialog(true);
    wxIconizeEvent iconize(dialog->GetId(), true);
    iconize.SetEventObject(dialog);
    dialog->ProcessWindowEvent(iconize);
    EXPECT_TRUE(dialog->IsMinimized());
    EXPECT_TRUE(ReadBool("Iconic", "Minimized"));
    dialog->ShowDialog(false);

    TestDialog* again = Make({"Iconic"});
    EXPECT_TRUE(again->IsMinimized());
    again->ShowDialog(true);
    EXPECT_EQ(again->GetSize().GetHeight(), again->GetTitleBarHeight());
    EXPECT_FALSE(again->IsObserving());
    again->SetMinimized(false);
    EXPECT_EQ(again->GetSize().GetHeight(), 400);
}

TEST_F(TvDialogTest, CaptionClickWithoutDragTogglesMinimising)
{
    TestDialog* dialog = Make({"Caption", true, true, true});
    dialog->ShowDialog(true);
    const wxPoint origin = dialog->GetPosition();

    dialog->OnNcLeftDown(origin.x + 40, origin.y + 5, HTCAPTION);
    dialog->OnNcMouseMove(origin.x + 42, origin.y + 6, true);
    dialog->OnNcLeftUp();
    EXPECT_TRUE(dialog->IsMinimized());
    EXPECT_EQ(dialog->GetSize().GetHeight(), dialog->GetTitleBarHeight());

    // A drag moves the dialog and leaves the minimised state alone.
    dialog->OnNcLeftDown(origin.x + 40, origin.y + 5, HTCAPTION);
    dialog->OnNcMouseMove(origin.x + 140, origin.y + 65, true);
    dialog->OnNcLeftUp();
    EXPECT_TRUE(dialog->IsMinimized());
    EXPECT_EQ(dialog->GetPosition(), wxPoint(origin.x + 100, origin.y + 60));

    dialog->OnNcDoubleClick();
    EXPECT_FALSE(dialog->IsMinimized());
    EXPECT_EQ(dialog->GetSize().GetHeight(), 400);

    // Presses beside the caption do not start anything.
    dialog->OnNcLeftDown(origin.x + 40, origin.y + 5, 1);
    dialog->OnNcLeftUp();
    EXPECT_FALSE(dialog->IsMinimized());
}

TEST_F(TvDialogTest, DialogsThatDoNotStickIgnoreTheCaption)
{
    TestDialog* dialog = Make({"NoStick"});
    dialog->ShowDialog(true);
    EXPECT_FALSE(GetStickyDragManager().IsRegistered(dialog));
    dialog->OnNcLeftDown(50, 50, HTCAPTION);
    dialog->OnNcLeftUp();
    dialog->OnNcDoubleClick();
    EXPECT_FALSE(dialog->IsMinimized());
}

TEST_F(TvDialogTest, HiddenAndDestroyedStickingDialogsLeaveTheManager)
{
    TestDialog* dialog = Make({"Leaves", true, true, true});
    dialog->ShowDialog(true);
    EXPECT_TRUE(GetStickyDragManager().IsRegistered(dialog));
    dialog->ShowDialog(false);
    EXPECT_FALSE(GetStickyDragManager().IsRegistered(dialog));
    EXPECT_FALSE(ReadBool("Leaves", "sticky"));
    dialog->ShowDialog(true);
    dialog->Destroy();
    dialogs.clear();
    EXPECT_FALSE(GetStickyDragManager().IsRegistered(dialog));
}

TEST_F(TvDialogTest, ExpandedStateIsStoredAndReadBack)
{
    TestDialog* dialog = Make({"Expand"});
    EXPECT_TRUE(dialog->IsExpanded()); // "Expand" defaults to true
    dialog->SetExpanded(false);
    EXPECT_FALSE(FreshPreferences::Store().GetBool(u"Expand", "Expand", true));
    TestDialog* again = Make({"Expand"});
    EXPECT_FALSE(again->IsExpanded());
}

class RecordingPage : public CStackedPage
{
public:
    explicit RecordingPage(std::vector<std::string>& log, std::string name, bool creatable = true)
        : CStackedPage(200, nullptr), m_log(log), m_name(std::move(name)), m_creatable(creatable)
    {
    }
    bool Create(wxWindow* parent) override { return m_creatable && CStackedPage::Create(parent); }
    void OnShowPage() override { m_log.push_back(m_name + " shown"); }
    void OnHidePage() override { m_log.push_back(m_name + " hidden"); }
    void OnParentShow(bool shown) override
    {
        m_log.push_back(m_name + (shown ? " parent shown" : " parent hidden"));
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_creatable;
};

class TestStackedDialog : public CStackedDialog
{
public:
    explicit TestStackedDialog(std::vector<std::string>& log)
        : CStackedDialog(3000, 300, nullptr), m_log(log)
    {
    }
    orlend_ustring GetPrefsSection() const override { return u"Stacked"; }
    bool CanStick() const override { return false; }
    bool OnInitDialog() override
    {
        new wxPanel(this, 3000, wxPoint(12, 34), wxSize(100, 100));
        return CStackedDialog::OnInitDialog();
    }
    void OnPageShown(CStackedPage* page, bool shown) override
    {
        m_log.push_back(std::string("dialog ") + (page == nullptr ? "null" : "page") +
                        (shown ? " true" : " false"));
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(TvDialogTest, StackedDialogShowsOnePageAtATime)
{
    std::vector<std::string> log;
    auto* dialog = new TestStackedDialog(log);
    ASSERT_TRUE(dialog->Create("stacked", wxPoint(10, 10), wxSize(300, 300)));
    dialogs.push_back(dialog);
    auto* first = new RecordingPage(log, "first");
    auto* second = new RecordingPage(log, "second");
    RecordingPage broken(log, "broken", false);

    EXPECT_EQ(dialog->AddPage(nullptr), -1);
    EXPECT_EQ(dialog->AddPage(first), 0);
    EXPECT_EQ(dialog->AddPage(second), 1);
    EXPECT_EQ(dialog->AddPage(&broken), -1);
    EXPECT_EQ(dialog->GetPages().size(), 2u);
    EXPECT_EQ(first->GetPosition(), wxPoint(12, 34));
    EXPECT_FALSE(first->IsShown());

    dialog->ShowPage(0u);
    EXPECT_EQ(dialog->GetCurrentPage(), first);
    log.clear();
    dialog->ShowPage(first);
    dialog->ShowPage(7u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dialog->GetCurrentPage(), first);

    dialog->ShowPage(1u);
    EXPECT_EQ(log, (std::vector<std::string>{"first hidden", "dialog page false", "second shown",
                                             "dialog page true"}));
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(second->IsShown());

    log.clear();
    dialog->ShowDialog(true);
    EXPECT_EQ(log, (std::vector<std::string>{"first parent shown", "second parent shown"}));
    dialog->HidePage(second);
    EXPECT_EQ(dialog->GetCurrentPage(), nullptr);
}

TEST_F(TvDialogTest, ChoiceFilledFromASemicolonList)
{
    TestDialog* dialog = Make({"Choice"});
    auto* choice = new wxChoice(dialog, wxID_ANY);
    FillComboBoxFromList(choice, u"Feet;;Inches;Metres;", 1);
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(0), "Feet");
    EXPECT_EQ(choice->GetString(2), "Metres");
    EXPECT_EQ(choice->GetSelection(), 1);
    FillComboBox(choice, {"one"});
    EXPECT_EQ(choice->GetCount(), 1u);
}

} // namespace
} // namespace dialogstest
