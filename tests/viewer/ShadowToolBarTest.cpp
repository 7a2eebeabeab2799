// The Shadows toolbar on a current model: the time slider's ends against sunrise and the
// minutes between, a date move keeping the clock time, the date range of leap and common
// years, redraws only when shadows or sun shading are on, the end of a drag resetting the
// view's detail, its own toggle against a change from elsewhere, and a time outside the
// day's light shown at the nearer end.

#include "appearance/CShadowInfo.h"
#include "dialogs/CToolBarSliderButtons.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/ShellServices.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CShadowToolBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <wx/frame.h>

namespace viewertest
{
namespace
{

using orlend::appearance::CLocalTime;
using orlend::appearance::CShadowInfo;

// The shell services are given as plain functions that capture nothing, so the view they return
// and the redraw count live at namespace scope. SetUp sets both anew for each test.
orlend::render::CMorrelView* g_view = nullptr;
int g_redraws = 0;

// Returns null between tests, because TearDown clears the pointer before the view is destroyed.
orlend::render::IMorrelView* CurrentView()
{
    return g_view;
}
void CountRedraw()
{
    ++g_redraws;
}

CLocalTime At(int year, int month, int day, int hour, int minute, int second)
{
    CLocalTime time;
    time.Set(year, month, day, hour, minute, second);
    return time;
}

// Sets up a current model, a view, counting shell services and a toolbar with its two sliders.
// Tests either move a slider and read the shadow info, or change the shadow info and read the
// sliders.
class ShadowToolBarTest : public ::testing::Test
{
protected:
    // The order matters: the model is current and has its time, and the services are installed,
    // before the toolbar is created, so the sliders can start from 21 June 2023, 13:30:15.
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(model.get());
        info = model->GetShadowInfo();
        ASSERT_NE(info, nullptr);
        info->SetShadowTime(At(2023, 6, 21, 13, 30, 15));
        view = std::make_unique<orlend::render::CMorrelView>();
        g_view = view.get();
        g_redraws = 0;
        previous = orlend::render::SetShellServices({&CurrentView, &CountRedraw});
        ConfigureToolbarLists();
        frame = new wxFrame(nullptr, wxID_ANY, "shadows", wxPoint(0, 0), wxSize(800, 100));
        // Bound before the toolbar is created, so that a reset event raised during creation is
        // caught. The frame answers it by having the toolbar swap its place holders for the
        // sliders; events from other objects are ignored by the cast.
        frame->Bind(wxEVT_TOOLBAR_RESET,
                    [](wxCommandEvent& event)
                    {
                        if (auto* shadows = dynamic_cast<CShadowToolBar*>(event.GetEventObject()))
                        {
                            shadows->ReplaceSliderButtons();
                        }
                    });
        bar = new CShadowToolBar();
        ASSERT_TRUE(bar->CreateToolBar(frame, 103, "Shadows", kShadowsToolbarTable.count,
                                       kShadowsToolbarTable.entries));
        date = bar->GetDateButton();
        time = bar->GetTimeButton();
        ASSERT_NE(date, nullptr);
        ASSERT_NE(time, nullptr);
    }
    // Takes things down against the order of use: the window first, then the services that lead to
    // the view, then the view, and the model only once it is no longer current.
    void TearDown() override
    {
        if (frame != nullptr)
        {
            frame->Destroy();
            frame = nullptr;
        }
        orlend::render::SetShellServices(previous);
        g_view = nullptr;
        view.reset();
        orlend::model::SetCurrentModel(nullptr);
        model.reset();
    }

    // A move of a slider to the position, as the slider tells the toolbar.
    void Move(CToolBarGradientSliderButton* button, int position,
              int code = CSliderCtrl::kThumbTrack)
    {
        // Setting the position and reporting it are separate steps. A test that wants a slider out
        // of step with the model calls SetPos alone.
        button->SetPos(position);
        bar->OnHScroll(code, position, button->GetHwnd());
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tarvio::testing::ScopedTempHome home;
    std::unique_ptr<orlend::model::CTarvioModel> model;
    // Belongs to the model and is valid only until the model is reset.
    CShadowInfo* info = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> view;
    orlend::render::ShellServices previous;
    wxFrame* frame = nullptr;
    CShadowToolBar* bar = nullptr;
    CToolBarDateSliderButton* date = nullptr;
    CToolBarTimeSliderButton* time = nullptr;
};

TEST_F(ShadowToolBarTest, SlidersReplaceThePlaceHoldersInStepWithTheModel)
{
    EXPECT_EQ(bar->GetCount(), 3);
    EXPECT_EQ(date->GetSliderId(), 1097);
    EXPECT_EQ(time->GetSliderId(), 1098);
    EXPECT_EQ(date->GetRangeMax(), 365);
    // 21 June is day 172 of a common year: 151 days from January to May, plus 21.
    EXPECT_EQ(date->GetPos(), 172);
    EXPECT_EQ(time->GetRangeMin(), info->GetSunRise().GetMinuteOfDay());
    EXPECT_EQ(time->GetRangeMax(), info->GetSunSet().GetMinuteOfDay());
    // The position counts whole minutes of the day, here 810, so the 15 seconds do not show.
    EXPECT_EQ(time->GetPos(), 13 * 60 + 30);
    // The slider rectangles: 7 button widths each, side by side from two columns and 10 in.
    const gdi::RECT& d = bar->GetDateSliderRect();
    const gdi::RECT& t = bar->GetTimeSliderRect();
    EXPECT_EQ(d.left, 2 * CToolBarBase::GetColumnWidth() + 10);
    EXPECT_EQ(t.left, d.right);
    EXPECT_EQ(t.right - t.left, d.right - d.left);
}

struct EndRow
{
    const char* name;
    bool maximum;
};

const EndRow kEnds[] = {{"MinimumIsSunrise", false}, {"MaximumIsSunrisePlusTheMinutes", true}};

class ShadowTimeEnds : public ShadowToolBarTest, public ::testing::WithParamInterface<EndRow>
{
};

// The slider works in whole minutes, but the time it sets is counted from sunrise itself. With a
// range of 300 to 1200, for example, the maximum gives sunrise plus 900 * 60 = 54000 seconds, and
// any odd seconds of the sunrise are kept.
TEST_P(ShadowTimeEnds, SetTheShadowTimeFromSunrise)
{
    const int minimum = time->GetRangeMin();
    const int maximum = time->GetRangeMax();
    const CLocalTime sunrise = info->GetSunRise();
    Move(time, GetParam().maximum ? maximum : minimum);
    const int64_t minutes = GetParam().maximum ? maximum - minimum : 0;
    EXPECT_EQ(info->GetShadowTime().GetTime(), sunrise.GetTime() + minutes * 60);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShadowTimeEnds, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndRow>& row)
                         { return std::string(row.param.name); });

// Day 100 of 2023 is 10 April, as January to March have 90 days. The clock time stays at 13:30:15,
// while the time slider takes its range and left label from the new day's sunrise and sunset.
TEST_F(ShadowToolBarTest, ADateMoveKeepsTheClockTimeAndMovesTheTimeSlidersDay)
{
    Move(date, 100);
    const CLocalTime shown = info->GetShadowTime();
    EXPECT_EQ(shown.GetYear(), 2023);
    EXPECT_EQ(shown.GetMonth(), 4);
    EXPECT_EQ(shown.GetDay(), 10);
    EXPECT_EQ(shown.GetHour(), 13);
    EXPECT_EQ(shown.GetMinute(), 30);
    EXPECT_EQ(shown.GetSecond(), 15);
    EXPECT_EQ(time->GetRangeMin(), info->GetSunRise().GetMinuteOfDay());
    EXPECT_EQ(time->GetRangeMax(), info->GetSunSet().GetMinuteOfDay());
    const std::string sunrise = info->GetSunRise().FormatTime(u"%I:%M %p").ToUtf8();
    EXPECT_EQ(time->GetLeftLabel().ToStdString(), sunrise);
}

// The time is set on the shadow info and no slider is touched, so the toolbar has to follow by
// itself. 1 March is day 31 + 29 + 1 = 61 in 2024 and day 60 in 2023.
TEST_F(ShadowToolBarTest, ALeapYearHas366DaysAndACommonYear365)
{
    info->SetShadowTime(At(2024, 3, 1, 12, 0, 0));
    EXPECT_EQ(date->GetRangeMax(), 366);
    EXPECT_EQ(date->GetPos(), 61);
    info->SetShadowTime(At(2023, 3, 1, 12, 0, 0));
    EXPECT_EQ(date->GetRangeMax(), 365);
    EXPECT_EQ(date->GetPos(), 60);
}

// The two display switches and the number of redraws that a single slider move should then cause.
struct RedrawRow
{
    const char* name;
    bool shadows;
    bool sunShading;
    int redraws;
};

const RedrawRow kRedraws[] = {
    {"NothingOn", false, false, 0},
    {"Shadows", true, false, 1},
    {"SunShading", false, true, 1},
};

class ShadowRedraws : public ShadowToolBarTest, public ::testing::WithParamInterface<RedrawRow>
{
};

TEST_P(ShadowRedraws, FollowTheDisplaySwitches)
{
    // The redraw count is not reset before the move, so setting the switches must not add to it.
    info->SetDisplayShadowsSilently(GetParam().shadows);
    info->SetUseSunForAllShadingSilently(GetParam().sunShading);
    const int64_t before = info->GetShadowTime().GetTime();
    Move(time, time->GetRangeMin() + 10);
    // The new time is stored in every row, even where nothing is redrawn.
    EXPECT_NE(info->GetShadowTime().GetTime(), before);
    EXPECT_EQ(g_redraws, GetParam().redraws);
    // A lower detail is requested only together with a redraw; otherwise the view's request stays
    // at 0.
    EXPECT_EQ(view->GetRequestedDetail(), GetParam().redraws != 0 ? 97 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShadowRedraws, ::testing::ValuesIn(kRedraws),
                         [](const ::testing::TestParamInfo<RedrawRow>& row)
                         { return std::string(row.param.name); });

// Both moves report the position the slider already has, so only the scroll code differs: tracking
// leaves the reset count alone, and the end of tracking adds exactly one. The count is compared
// with a starting value because setup may have caused resets already.
TEST_F(ShadowToolBarTest, TheEndOfTrackingResetsTheViewToFullDetail)
{
    orlend::render::LevelOfDetailHelper* detail = view->GetLevelOfDetailHelper();
    ASSERT_NE(detail, nullptr);
    const int resets = detail->GetResetCount();
    Move(time, time->GetPos());
    EXPECT_EQ(detail->GetResetCount(), resets);
    Move(date, date->GetPos(), CSliderCtrl::kEndTrack);
    EXPECT_EQ(detail->GetResetCount(), resets + 1);
}

TEST_F(ShadowToolBarTest, ItsOwnToggleLeavesTheSlidersAChangeFromElsewhereRefreshesThem)
{
    // Position 5 is a marker unknown to the model. It survives the toolbar's own toggle, but a
    // change made on the shadow info refreshes the slider to day 172, the date the model still
    // holds.
    date->SetPos(5);
    bar->OnToggleShadows();
    EXPECT_TRUE(info->GetDisplayShadows());
    EXPECT_TRUE(bar->IsToggleChecked());
    EXPECT_EQ(date->GetPos(), 5);
    info->SetDisplayShadows(false);
    EXPECT_EQ(date->GetPos(), 172);
}

struct OutsideRow
{
    const char* name;
    int hour;
    bool atMaximum;
};

// On 21 June, 2:00 is minute 120 and 23:00 is minute 1380, one on either side of the daylight
// range.
const OutsideRow kOutside[] = {{"BeforeSunrise", 2, false}, {"AfterSunset", 23, true}};

class ShadowTimeOutside : public ShadowToolBarTest, public ::testing::WithParamInterface<OutsideRow>
{
};

// Only the slider's position is held to the range here; the time is set on the shadow info
// directly, not through a move.
TEST_P(ShadowTimeOutside, SitsAtTheNearerEnd)
{
    info->SetShadowTime(At(2023, 6, 21, GetParam().hour, 0, 0));
    EXPECT_EQ(time->GetPos(), GetParam().atMaximum ? time->GetRangeMax() : time->GetRangeMin());
}

INSTANTIATE_TEST_SUITE_P(Rows, ShadowTimeOutside, ::testing::ValuesIn(kOutside),
                         [](const ::testing::TestParamInfo<OutsideRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace viewertest
