// The scene tabs following a model's page list through "Page Notification": where added
// tabs go, which tab is selected and highlighted after each change, the text of scenes left
// out of the animation, and what a click and a right click on the strip do.

#include "model/CTarvioModel.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "scenes/PageNotification.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CPageTabs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace
{

using orlend::model::CPageList;
using orlend::model::CTarvioModel;
using orlend::model::CTarvioPage;
using orlend::model::CViewPage;
using orlend::utils::orlend_ustring;

// The scene comes back as a bare pointer that the caller owns. InsertPage hands it to the page
// list, and RemovePage hands it back, which is why a row that removes a page deletes the result
// itself.
CViewPage* NewScene(const char* name, const char* description = "")
{
    return new CViewPage(orlend_ustring(name), orlend_ustring(description), 0);
}

// One case of the table: act changes the page list, texts holds the tab texts expected afterwards
// from left to right, and current is the index of the selected tab, or -1 when none is selected.
// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct TabsRow
{
    std::string name;
    std::function<void(CPageList&)> act;
    std::vector<std::string> texts;
    int current;
};

// GoogleTest finds this by argument lookup and prints a failing row by its name; without it the
// row would be shown as raw bytes. It has to stay in the namespace of TabsRow to be found.
std::ostream& operator<<(std::ostream& out, const TabsRow& row)
{
    return out << row.name;
}

// Holds a visible tab strip and a separate model. No test passes the page list to the strip:
// changes go into the list, and the strip is then read back to see whether it followed.
class SceneTabsTest : public ::testing::Test
{
protected:
    // The strip exists before the model does, so it is already there to hear of the first page
    // inserted. Its height is taken from CalcFixedHeight, because the tab rectangles are later
    // used as click positions.
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(0, 0), wxSize(600, 100));
        tabs = new CPageTabs();
        ASSERT_TRUE(tabs->Create(frame));
        tabs->SetSize(0, 0, 600, tabs->CalcFixedHeight());
        tabs->Show();
        frame->Show();
        model = std::make_unique<CTarvioModel>();
    }
    // GoogleTest also runs this after a SetUp that stopped early, hence the null checks. The pages
    // and the model go first, while the strip is still a live window, and the frame goes last.
    void TearDown() override
    {
        if (model)
        {
            // Emptying the list before the model is destroyed lets the strip drop its tabs while
            // both sides still exist.
            model->GetPageList()->Clear();
        }
        model.reset();
        orlend::model::SetCurrentModel(nullptr);
        if (frame != nullptr)
        {
            // Destroying the frame also destroys the strip, its child window, so tabs is never
            // deleted separately.
            frame->Destroy();
        }
    }
    // Dereferences the model, so it may be called only once SetUp has completed.
    CPageList& Pages() { return *model->GetPageList(); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < tabs->GetTabCount(); ++i)
        {
            texts.push_back(tabs->GetTabText(i).ToStdString());
        }
        return texts;
    }
    // Exactly the current tab is highlighted.
    void ExpectOnlyCurrentHighlighted() const
    {
        for (int i = 0; i < tabs->GetTabCount(); ++i)
        {
            // With a current tab of -1 no index matches, so the same check then demands that no
            // tab at all is highlighted. The streamed index names the offending tab in a failure.
            EXPECT_EQ(tabs->IsTabHighlighted(i), i == tabs->GetCurrentTab()) << i;
        }
    }

    wxFrame* frame = nullptr;
    CPageTabs* tabs = nullptr;
    std::unique_ptr<CTarvioModel> model;
};

// Adds the row parameter to the shared fixture in a class of its own, so the plain TEST_F tests
// below can use SceneTabsTest without a parameter.
class SceneTabsTable : public SceneTabsTest, public ::testing::WithParamInterface<TabsRow>
{
};

// Runs the row's changes, then compares texts, selection and highlight. The closing loop also
// compares the page pointer kept with each tab, which catches a tab that shows the right text but
// leads to the wrong scene, for instance after a move.
TEST_P(SceneTabsTable, FollowThePageList)
{
    const TabsRow& row = GetParam();
    row.act(Pages());
    EXPECT_EQ(Texts(), row.texts);
    EXPECT_EQ(tabs->GetCurrentTab(), row.current);
    ExpectOnlyCurrentHighlighted();
    for (int i = 0; i < tabs->GetTabCount(); ++i)
    {
        EXPECT_EQ(tabs->GetTabData(i), Pages().GetPage(i)) << i;
    }
}

// Each row starts from an empty list on a new fixture. An inserted page is expected to become the
// selected one, so rows that need another selection set it explicitly after their inserts.
INSTANTIATE_TEST_SUITE_P(Rows, SceneTabsTable,
                         ::testing::Values(TabsRow{"AddedAtZeroComesFirstAndSelected",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       // Position 0 pushes A to index 1, and the new page
                                                       // takes the selection with it, so the current tab is
                                                       // 0 and not the last one.
                                                       pages.InsertPage(NewScene("B"), 0);
                                                   },
                                                   {"B", "A"},
                                                   0},
                                           TabsRow{"AnOutOfRangePositionAppends",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       // The list holds one page at this point, so 99 lies
                                                       // past its end and B lands at index 1, just as -1
                                                       // would have placed it.
                                                       pages.InsertPage(NewScene("B"), 99);
                                                   },
                                                   {"A", "B"},
                                                   1},
                                           TabsRow{"AMoveKeepsTheSelectedTabHighlighted",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       pages.InsertPage(NewScene("B"), -1);
                                                       pages.InsertPage(NewScene("C"), -1);
                                                       pages.SetSelectedPage(pages.GetPage(1));
                                                       // B is selected at index 1 when C moves from index 2
                                                       // to the front. The order becomes C, A, B, so the
                                                       // selection has to go from 1 to 2 although the
                                                       // selected page itself was not moved.
                                                       pages.MovePage(pages.GetPage(2), 0);
                                                   },
                                                   {"C", "A", "B"},
                                                   2},
                                           TabsRow{"MovingTheSelectedTabTakesTheSelectionAlong",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       pages.InsertPage(NewScene("B"), -1);
                                                       pages.InsertPage(NewScene("C"), -1);
                                                       pages.SetSelectedPage(pages.GetPage(0));
                                                       // A is selected at index 0 and moves to index 2. B
                                                       // and C each slide down by one, and the current tab
                                                       // becomes 2 because the selection belongs to the
                                                       // page and not to the position.
                                                       pages.MovePage(pages.GetPage(0), 2);
                                                   },
                                                   {"B", "C", "A"},
                                                   2},
                                           TabsRow{"AnExcludedSceneShowsItsNameInParentheses",
                                                   [](CPageList& pages)
                                                   {
                                                       CViewPage* scene = NewScene("Hidden");
                                                       // The flag is set before the scene enters the list,
                                                       // so the tab has to show the parentheses from the
                                                       // moment it is added.
                                                       scene->SetIncludedInAnimation(false);
                                                       pages.InsertPage(NewScene("Shown"), -1);
                                                       pages.InsertPage(scene, -1);
                                                   },
                                                   {"Shown", "(Hidden)"},
                                                   1},
                                           TabsRow{"ARemovedSceneLosesItsTab",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       pages.InsertPage(NewScene("B"), -1);
                                                       // B was added last and holds the selection, so A is
                                                       // selected first. The row then removes an unselected
                                                       // page, and index 0 must stay current.
                                                       pages.SetSelectedPage(pages.GetPage(0));
                                                       delete pages.RemovePage(pages.GetPage(1));
                                                   },
                                                   {"A"},
                                                   0},
                                           TabsRow{"ARenamedSceneGetsItsNewText",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       pages.GetPage(0)->SetName(u"Renamed");
                                                       // The notification is posted after the name is set,
                                                       // since the strip can only pick up the new text from
                                                       // a page that already has it.
                                                       orlend::model::PostPageNotification(
                                                           pages.GetPage(0), 4);
                                                   },
                                                   {"Renamed"},
                                                   0},
                                           TabsRow{"SelectingNoPageClearsTheSelection",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       // A null page means no selection: the tab stays in
                                                       // the strip, but the current index becomes -1 and
                                                       // the highlight goes.
                                                       pages.SetSelectedPage(nullptr);
                                                   },
                                                   {"A"},
                                                   -1},
                                           TabsRow{"AllRemovedLeavesAnEmptyUnselectedStrip",
                                                   [](CPageList& pages)
                                                   {
                                                       pages.InsertPage(NewScene("A"), -1);
                                                       pages.InsertPage(NewScene("B"), -1);
                                                       // With no tabs left, the loops in the test body have
                                                       // nothing to visit, so the empty text list and the
                                                       // index -1 carry this case.
                                                       pages.Clear();
                                                   },
                                                   {},
                                                   -1}),
                         [](const ::testing::TestParamInfo<TabsRow>& param)
                         { return param.param.name; });

// Uses real tab rectangles to aim the clicks and records what the handler receives, so both the
// hit and the page behind it are checked.
TEST_F(SceneTabsTest, AClickGivesTheTabsSceneAndARightClickNothing)
{
    Pages().InsertPage(NewScene("First", "The first scene"), -1);
    Pages().InsertPage(NewScene("Second"), -1);
    std::vector<orlend::model::ITabInfo*> clicked;
    tabs->SetClickHandler([&](orlend::model::ITabInfo* info) { clicked.push_back(info); });

    const wxRect second = tabs->GetTabRect(1);
    // The later points are all derived from this rectangle, so an empty one ends the test here.
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_TRUE(tabs->ClickAt(second.GetPosition() + wxPoint(3, 3)));
    // Two short tabs do not reach the right edge of a strip 600 wide, so this point lies on empty
    // background. ClickAt must return false and leave the handler uncalled, which the count of one
    // below confirms.
    EXPECT_FALSE(tabs->ClickAt(wxPoint(tabs->GetClientSize().GetWidth() - 2, 2)));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], Pages().GetPage(1));

    // Each tab's tooltip is its own scene's description, or its name without one.
    EXPECT_EQ(tabs->GetTabToolTip(0), "The first scene");
    // NewScene was called without a description for this scene, so the tooltip falls back to the
    // name.
    EXPECT_EQ(tabs->GetTabToolTip(1), "Second");
    // The top left corner of a tab's rectangle already counts as part of that tab.
    EXPECT_EQ(tabs->HitTest(tabs->GetTabRect(0).GetPosition()), 0);

    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(second.GetPosition() + wxPoint(3, 3));
    right.SetEventObject(tabs);
    // The event is sent through the strip's own handler at the same point that worked for the left
    // click, so the unchanged count is due to the button and not to the position.
    tabs->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(clicked.size(), 1u);
}

// The height has to be worked out from the font in use at the time of the call. Doubling the point
// size must raise it by more than 4 pixels, so a result kept from the first call would fail.
TEST_F(SceneTabsTest, TheHeightFollowsTheFont)
{
    const int normal = tabs->CalcFixedHeight();
    EXPECT_GE(normal, tabs->GetCharHeight());
    wxFont large = tabs->GetFont();
    large.SetPointSize(large.GetPointSize() * 2);
    tabs->SetFont(large);
    EXPECT_GT(tabs->CalcFixedHeight(), normal + 4);
}

} // namespace
