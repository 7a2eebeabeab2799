// Title tips: their lines, their placement at the screen's edges (read back on the suite's
// 1280 x 1024 screen), the delay and hover square, the focus rule and the hide timer, with
// the cursor, the focus and the timers driven by the test.

#include "dialogs/CTitleTip.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/frame.h>

namespace dialogstest
{
namespace
{

struct LinesRow
{
    std::string name;
    std::string text;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const LinesRow& row)
{
    return out << row.name;
}

class TipLinesTable : public ::testing::TestWithParam<LinesRow>
{
};

TEST_P(TipLinesTable, SplitsAtLineFeeds)
{
    const LinesRow& row = GetParam();
    std::vector<std::string> lines;
    for (const wxString& line : SplitTipLines(wxString::FromUTF8(row.text)))
    {
        lines.push_back(line.ToStdString());
    }
    EXPECT_EQ(lines, row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TipLinesTable,
    ::testing::Values(LinesRow{"TwoWords", "Orbit\nPan", {"Orbit", "Pan"}},
                      LinesRow{"TrailingLineFeed", "Orbit\n", {"Orbit"}},
                      LinesRow{"EmptyMiddleLine", "Orbit\n\nPan", {"Orbit", "", "Pan"}},
                      LinesRow{"Nothing", "", {}}),
    [](const ::testing::TestParamInfo<LinesRow>& param) { return param.param.name; });

class TitleTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "tips", wxPoint(0, 0), wxSize(300, 200));
        frame->Show();
        tip = new CTitleTip;
        ASSERT_TRUE(tip->Create(frame));
        CTitleTip::Environment environment;
        environment.cursorPosition = [this] { return cursor; };
        environment.focusWindow = [this] { return focus; };
        environment.startTimer = [this](int id, int milliseconds)
        { started.emplace_back(id, milliseconds); };
        environment.stopTimer = [this](int id) { stopped.push_back(id); };
        tip->SetEnvironment(environment);
        focus = frame;
    }
    void TearDown() override
    {
        if (frame == nullptr)
        {
            return;
        }
        tip->Destroy();
        frame->Destroy();
    }

    wxFrame* frame = nullptr;
    CTitleTip* tip = nullptr;
    wxPoint cursor{100, 100};
    wxWindow* focus = nullptr;
    std::vector<std::pair<int, int>> started;
    std::vector<int> stopped;
};

TEST_F(TitleTipTest, ShownAtOnceBesideThePointAndHiddenAfterFiveSeconds)
{
    tip->SetText("Orbit\nPan");
    tip->SetOffset(10, 0);
    tip->Show(wxPoint(100, 100));
    EXPECT_TRUE(tip->IsShown());
    const wxRect rect = tip->GetScreenRect();
    EXPECT_EQ(rect.GetLeft(), 110);
    EXPECT_EQ(rect.GetTop(), 100);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], std::make_pair(CTitleTip::kHideTimerId, 5000));
    EXPECT_TRUE(tip->IsActive());

    tip->OnTimer(CTitleTip::kHideTimerId);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_TRUE(tip->GetText().empty());
    EXPECT_FALSE(tip->IsActive());
}

TEST_F(TitleTipTest, MirroredAtTheRightEdge)
{
    tip->SetText("A rather wide tip text");
    tip->SetOffset(5, 0);
    tip->Show(wxPoint(1270, 300));
    const wxRect rect = tip->GetScreenRect();
    // Mirrored about the point: the right side lands the offset left of it.
    EXPECT_EQ(rect.GetLeft() + rect.GetWidth(), 1265);
    EXPECT_EQ(rect, tip->GetTipRect());
    EXPECT_EQ(rect.GetTop(), 300);
}

TEST_F(TitleTipTest, MirroredAtTheBottomEdge)
{
    tip->SetText("one\ntwo\nthree");
    tip->SetOffset(10, 3);
    tip->Show(wxPoint(400, 1015));
    const wxRect rect = tip->GetScreenRect();
    EXPECT_EQ(rect.GetLeft(), 410);
    // Mirrored about the point: the bottom lands the offset above it.
    EXPECT_EQ(rect.GetTop() + rect.GetHeight(), 1012);
}

TEST_F(TitleTipTest, DelayedTipNeverShowsWhenTheMouseMovedAway)
{
    tip->SetText("late");
    tip->m_showDelay = 250;
    tip->SetHoverTolerance(2);
    tip->Show(wxPoint(100, 100));
    EXPECT_FALSE(tip->IsShown());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], std::make_pair(CTitleTip::kShowTimerId, 250));

    cursor = wxPoint(103, 100);
    tip->OnTimer(CTitleTip::kShowTimerId);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_FALSE(tip->IsActive());
}

TEST_F(TitleTipTest, DelayedTipShowsWhenTheMouseStayed)
{
    tip->SetText("late");
    tip->m_showDelay = 250;
    tip->SetHoverTolerance(2);
    tip->Show(wxPoint(100, 100));
    cursor = wxPoint(101, 99);
    tip->OnTimer(CTitleTip::kShowTimerId);
    EXPECT_TRUE(tip->IsShown());
    // Leaving the hover square hides it again.
    tip->OnMouseMoveAt(wxPoint(100, 103));
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(TitleTipTest, WithToleranceZeroADelayedTipNeverShows)
{
    tip->SetText("late");
    tip->m_showDelay = 250;
    tip->Show(wxPoint(100, 100));
    tip->OnTimer(CTitleTip::kShowTimerId);
    EXPECT_FALSE(tip->IsShown());
}

TEST_F(TitleTipTest, NothingShowsWithoutTheFocus)
{
    tip->SetText("tip");
    focus = nullptr;
    tip->Show(wxPoint(100, 100));
    EXPECT_FALSE(tip->IsShown());

    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "other");
    focus = other;
    tip->Show(wxPoint(100, 100));
    EXPECT_FALSE(tip->IsShown());
    tip->m_showWithoutFocus = true;
    tip->Show(wxPoint(100, 100));
    EXPECT_TRUE(tip->IsShown());
    other->Destroy();
}

TEST_F(TitleTipTest, RelayedKeysAndClicksHideMovesInsideDoNot)
{
    tip->SetText("tip");
    tip->SetHoverTolerance(20);
    tip->Show(wxPoint(100, 100));
    wxMouseEvent move(wxEVT_MOTION);
    move.SetEventObject(frame);
    move.SetPosition(frame->ScreenToClient(wxPoint(105, 105)));
    tip->RelayEvent(move);
    EXPECT_TRUE(tip->IsShown());

    wxKeyEvent key(wxEVT_KEY_DOWN);
    tip->RelayEvent(key);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_TRUE(tip->GetText().empty());

    tip->SetText("tip");
    tip->Show(wxPoint(100, 100));
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    tip->RelayEvent(click);
    EXPECT_FALSE(tip->IsShown());
}

} // namespace
} // namespace dialogstest
