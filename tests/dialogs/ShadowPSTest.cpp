// The shadow settings panel on a current model: where shadows may fall, the date and time
// controls and the working time they write, the light and dark levels, the redraw requests
// and the reloads on notifications.

#include "dialogs/ShadowPS.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "dialogs/CDateSliderCtrl.h"
#include "dialogs/CTimeSliderCtrl.h"
#include "dialogs/DateTimePickers.h"
#include "foundation/NotificationNames.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/ViewAnimations.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/dialogs/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace dialogstest
{
namespace
{

using orlend::appearance::CLocalTime;
using orlend::appearance::CRenderingOptions;
using orlend::appearance::CShadowInfo;

// A model view whose GL context has the stencil depth the test gives, showing the model.
class StencilView : public orlend::render::CMorrelView
{
public:
    StencilView(orlend::model::CTarvioModel* model, int stencilBits)
        : m_model(model), m_stencilBits(stencilBits)
    {
    }
    // Answered from the constructor argument, so the rules that depend on stencil depth can be
    // tested without a GL context.
    int GetStencilBits() override { return m_stencilBits; }
    orlend::model::CTarvioModel* GetModel() override { return m_model; }
    void Invalidate(bool) override {}

private:
    // Borrowed: the model has to outlive the view, which TearDown ensures by releasing the view
    // first.
    orlend::model::CTarvioModel* m_model;
    int m_stencilBits;
};

// Seconds are always 0, so a time built here equals one typed into the pickers as hours and
// minutes.
CLocalTime ClockTime(int year, int month, int day, int hour, int minute)
{
    return CLocalTime(ClockValueOfFields(year, month, day, hour, minute, 0));
}

// One name generator for every row struct with a name member. The call operator is a template
// because each suite passes its own TestParamInfo type. The names become part of the test names,
// so they may hold only letters, digits and underscores.
struct NameOfRow
{
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};
constexpr NameOfRow NameOf{};

struct ClockCase
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    // Seconds from the start of 1970, negative before it. It needs 64 bits: the 2040 row,
    // 2225033100, is already above the signed 32-bit maximum of 2147483647.
    int64_t value;
};

class ClockValueTest : public ::testing::TestWithParam<ClockCase>
{
};

// Expected values from Python's calendar.timegm.
TEST_P(ClockValueTest, FieldsOfAnyYearGiveTheirClockValue)
{
    const ClockCase& row = GetParam();
    EXPECT_EQ(ClockValueOfFields(row.year, row.month, row.day, row.hour, row.minute, row.second),
              row.value);
    const CLocalTime time(row.value);
    // A month outside 1 to 12 is carried into a neighbouring year, so such a row can't read its
    // own fields back: month 13 of 2023 comes out as January 2024.
    if (row.month >= 1 && row.month <= 12)
    {
        EXPECT_EQ(time.GetYear(), row.year);
        EXPECT_EQ(time.GetMonth(), row.month);
        EXPECT_EQ(time.GetDay(), row.day);
    }
}

// 1600 and 1900 cover both sides of the century rule, as only the first is a leap year. In the
// last row month 0 of 2024 is December 2023, and its day 32 is 1 January 2024, so it gives the
// same value as the month 13 row.
INSTANTIATE_TEST_SUITE_P(Dates, ClockValueTest,
                         ::testing::Values(ClockCase{1970, 1, 1, 0, 0, 0, 0},
                                           ClockCase{1969, 12, 31, 23, 59, 59, -1},
                                           ClockCase{2000, 3, 1, 0, 0, 0, 951868800},
                                           ClockCase{2040, 7, 4, 16, 45, 0, 2225033100},
                                           ClockCase{1900, 3, 1, 12, 0, 0, -2203848000},
                                           ClockCase{1600, 2, 29, 0, 0, 0, -11670998400},
                                           // Month 13 is January of the next year.
                                           ClockCase{2023, 13, 1, 0, 0, 0, 1704067200},
                                           ClockCase{2024, 0, 32, 0, 0, 0, 1704067200}));

class ShadowPSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        m_model = std::make_unique<CurrentModel>();
        m_frame = std::make_unique<PanelFrame>();
    }
    void TearDown() override
    {
        // Users go before what they use: the frame with the panel under it, the counter built on
        // the view, the view that points into the model, and the model last.
        m_frame.reset();
        m_redraws.reset();
        m_view.reset();
        m_model.reset();
    }

    CShadowInfo& Shadows() { return *m_model->Model().GetShadowInfo(); }
    CRenderingOptions& Options() { return *m_model->Model().GetRenderingOptions(); }

    // The active view: none (stencil bits -1) or a model view with that stencil depth.
    void UseView(int stencilBits)
    {
        // The old counter was built on the old view, so it is dropped first. With -1 no view is
        // made, and the new counter gets a null pointer.
        m_redraws.reset();
        m_view.reset();
        if (stencilBits >= 0)
        {
            m_view = std::make_unique<StencilView>(&m_model->Model(), stencilBits);
        }
        m_redraws = std::make_unique<RedrawCounter>(m_view.get());
    }
    CShadowPS* MakePanel()
    {
        // A test that didn't choose a view gets a stencil of 8 bits, the depth at which the switch
        // for shadows on faces is usable. A test that wants another depth must call UseView before
        // MakePanel.
        if (m_redraws == nullptr)
        {
            UseView(8);
        }
        // Not deleted by the fixture: a wxWidgets parent deletes its child windows, so the panel
        // goes with the frame.
        m_panel = new CShadowPS();
        EXPECT_TRUE(m_panel->Create(m_frame->Get()));
        m_panel->Show();
        m_panel->AttachObservers();
        m_panel->RefreshContent();
        // Redraws requested while the panel was built and filled don't count; from here on each
        // test sees only those of its own actions.
        RedrawCounter::count = 0;
        return m_panel;
    }
    // The state of a control as text, such as "on", "off,disabled", "checked" or the content of a
    // box, so that one comparison covers both value and enabling.
    std::string Read(int id) { return Readback(m_panel, id); }
    template <typename Control>
    Control* Get(int id)
    {
        auto* control = dynamic_cast<Control*>(Child(m_panel, id));
        // ASSERT_NE can't be used in a function that returns a value. A missing control or a wrong
        // type is reported here, and the null pointer still goes back to the caller.
        EXPECT_NE(control, nullptr);
        return control;
    }
    // The slider moved by the user to the position, ending with the code.
    void Scroll(int id, int position, int code)
    {
        auto* slider = Get<CSliderCtrl>(id);
        // The position is set before the notice goes out, so a handler finds the same value on the
        // slider as in the notice.
        slider->SetPos(position, false);
        slider->NotifyParent(code, position, true);
    }

    FreshPreferences m_prefs;
    std::unique_ptr<CurrentModel> m_model;
    std::unique_ptr<StencilView> m_view;
    std::unique_ptr<RedrawCounter> m_redraws;
    std::unique_ptr<PanelFrame> m_frame;
    // Owned by the frame; it dangles once TearDown has released that.
    CShadowPS* m_panel = nullptr;
};

// --- Where shadows fall ---

struct FacesGroundCase
{
    const char* name;
    bool faces;
    bool ground;
    int clicked;
    bool facesAfter;
    bool groundAfter;
};

class ShadowFacesGroundTest : public ShadowPSTest,
                              public ::testing::WithParamInterface<FacesGroundCase>
{
};

TEST_P(ShadowFacesGroundTest, FacesAndGroundAreNeverBothOff)
{
    const FacesGroundCase& row = GetParam();
    // Changes made inside Silently don't reach an existing panel, as ShadowReloadTest relies on.
    // Here they only prepare the model before the panel is made.
    Silently(
        [&]
        {
            Shadows().SetDisplayShadows(true);
            Shadows().SetDisplayOnAllFaces(row.faces);
            Shadows().SetDisplayOnGroundPlane(row.ground);
        });
    MakePanel();
    // Switching off the only place left turns the other one on: with faces on and ground off, a
    // click on faces gives faces off and ground on. If the other place is already on, just the
    // clicked switch changes.
    Click(m_panel, row.clicked);
    EXPECT_EQ(Shadows().GetDisplayOnAllFaces(), row.facesAfter);
    EXPECT_EQ(Shadows().GetDisplayOnGroundPlane(), row.groundAfter);
    EXPECT_EQ(Read(CShadowPS::kIdOnFaces), row.facesAfter ? "on" : "off");
    EXPECT_EQ(Read(CShadowPS::kIdOnGround), row.groundAfter ? "on" : "off");
    // One redraw per click, even when the click changes both settings.
    EXPECT_EQ(RedrawCounter::count, 1);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ShadowFacesGroundTest,
                         ::testing::Values(FacesGroundCase{"FacesOffBringsGroundBack", true, false,
                                                           CShadowPS::kIdOnFaces, false, true},
                                           FacesGroundCase{"GroundOffBringsFacesBack", false, true,
                                                           CShadowPS::kIdOnGround, true, false},
                                           FacesGroundCase{"FacesOffWithGroundOn", true, true,
                                                           CShadowPS::kIdOnFaces, false, true},
                                           FacesGroundCase{"GroundOnAgain", true, false,
                                                           CShadowPS::kIdOnGround, true, true}),
                         NameOf);

struct EnablingCase
{
    const char* name;
    int stencilBits; // -1: no model view
    bool xray;
    bool shadowsOn;
    // The expected texts of the two switches as Read returns them.
    const char* faces;
    const char* ground;
};

class ShadowEnablingTest : public ShadowPSTest, public ::testing::WithParamInterface<EnablingCase>
{
};

TEST_P(ShadowEnablingTest, FacesNeedAnEightBitStencilAndXRayOff)
{
    const EnablingCase& row = GetParam();
    Silently(
        [&]
        {
            Shadows().SetDisplayShadows(row.shadowsOn);
            // The model asks for faces only. Where faces aren't available the panel must show the
            // ground as on instead and lock both switches, while these two stored settings stay
            // untouched.
            Shadows().SetDisplayOnAllFaces(true);
            Shadows().SetDisplayOnGroundPlane(false);
            Options().SetModelTransparency(row.xray);
        });
    UseView(row.stencilBits);
    MakePanel();
    EXPECT_EQ(Read(CShadowPS::kIdOnFaces), row.faces);
    EXPECT_EQ(Read(CShadowPS::kIdOnGround), row.ground);
    // The edges switch depends on the shadows switch alone, not on stencil depth or transparency.
    EXPECT_EQ(Read(CShadowPS::kIdFromEdges), row.shadowsOn ? "off" : "off,disabled");
    // The settings keep what they hold.
    EXPECT_TRUE(Shadows().GetDisplayOnAllFaces());
    EXPECT_FALSE(Shadows().GetDisplayOnGroundPlane());
}

// A stencil of 0 bits and the lack of a model view have to look alike. In the last row
// transparency takes the faces away although the stencil has its 8 bits. With shadows off the
// switches keep their values and are only disabled.
INSTANTIATE_TEST_SUITE_P(
    Views, ShadowEnablingTest,
    ::testing::Values(EnablingCase{"Stencil8", 8, false, true, "on", "off"},
                      EnablingCase{"Stencil8ShadowsOff", 8, false, false, "on,disabled",
                                   "off,disabled"},
                      EnablingCase{"NoStencil", 0, false, true, "off,disabled", "on,disabled"},
                      EnablingCase{"NoModelView", -1, false, true, "off,disabled", "on,disabled"},
                      EnablingCase{"XRay", 8, true, true, "off,disabled", "on,disabled"}),
    NameOf);

// The panel's sliders stand on the panel's own background: the shown panel shows the same
// colour in a slider's corners, clear of its channel, thumb and labels, as in its own.
TEST_F(ShadowPSTest, TheSlidersStandOnThePanelsBackground)
{
    CShadowPS* panel = MakePanel();
    m_frame->Get()->Show();
    // The panel has to be laid out and painted before its picture is taken.
    PumpEvents();
    ASSERT_TRUE(panel->IsShownOnScreen());
    const wxImage image = ScreenShot(panel);
    const auto colourAt = [&](int x, int y) { return ColourNameAt(image, x, y); };
    // A pixel near the panel's top left corner stands for its own background.
    const std::string background = colourAt(1, 1);
    for (int id : {CShadowPS::kIdTimeSlider, CShadowPS::kIdDateSlider, CShadowPS::kIdLightSlider,
                   CShadowPS::kIdDarkSlider})
    {
        SCOPED_TRACE(id);
        // GetRect is relative to the parent window, which matches the coordinates of the picture.
        // GetRight is the last column inside the rectangle, so the second probe is still on the
        // slider.
        const wxRect slider = Child(panel, id)->GetRect();
        EXPECT_EQ(colourAt(slider.GetLeft(), slider.GetTop()), background);
        EXPECT_EQ(colourAt(slider.GetRight(), slider.GetTop()), background);
    }
}

TEST_F(ShadowPSTest, XRaySwitchedElsewhereAppliesTheFacesRuleAgain)
{
    Silently([&] { Shadows().SetDisplayShadows(true); });
    MakePanel();
    ASSERT_EQ(Read(CShadowPS::kIdOnFaces), "on");
    // Changed without Silently and without a refresh by the test, so the switch can only follow
    // through the notification the panel observes.
    Options().SetModelTransparency(true);
    EXPECT_EQ(Read(CShadowPS::kIdOnFaces), "off,disabled");
    Options().SetModelTransparency(false);
    EXPECT_EQ(Read(CShadowPS::kIdOnFaces), "on");
}

// --- Date and time ---

TEST_F(ShadowPSTest, TimeOutsideTheDaySitsAtTheNearerSliderEnd)
{
    Silently([&] { Shadows().SetShadowTime(ClockTime(2023, 6, 21, 1, 0)); });
    MakePanel();
    auto* slider = Get<CTimeSliderCtrl>(CShadowPS::kIdTimeSlider);
    // The slider counts minutes of the day and runs from sunrise to sunset. 01:00 is minute 60,
    // before sunrise in June, so it's held at the lower end; 23:50 is minute 1430 and is held at
    // the upper end.
    EXPECT_EQ(slider->GetRangeMin(), Shadows().GetSunRise().GetMinuteOfDay());
    EXPECT_EQ(slider->GetRangeMax(), Shadows().GetSunSet().GetMinuteOfDay());
    ASSERT_LT(slider->GetRangeMin(), slider->GetRangeMax());
    EXPECT_EQ(slider->GetPos(), slider->GetRangeMin());

    Silently([&] { Shadows().SetShadowTime(ClockTime(2023, 6, 21, 23, 50)); });
    // The time was set silently, so the panel has to be told to read the model again.
    m_panel->RefreshContent();
    EXPECT_EQ(slider->GetPos(), slider->GetRangeMax());
    EXPECT_FALSE(slider->GetLeftLabel().empty());
    EXPECT_EQ(slider->GetCenterLabel(), "Noon");
}

TEST_F(ShadowPSTest, Day366OfALeapYearIsDecember31)
{
    Silently([&] { Shadows().SetShadowTime(ClockTime(2024, 3, 1, 14, 30)); });
    MakePanel();
    auto* slider = Get<CDateSliderCtrl>(CShadowPS::kIdDateSlider);
    EXPECT_EQ(slider->GetRangeMax(), 366);
    // Day 61 is 31 days of January, 29 of February and the first of March; in a common year the
    // same date would be day 60.
    EXPECT_EQ(slider->GetPos(), 61);
    Scroll(CShadowPS::kIdDateSlider, 366, CSliderCtrl::kThumbTrack);
    const CLocalTime time = Shadows().GetShadowTime();
    EXPECT_EQ(time.GetYear(), 2024);
    EXPECT_EQ(time.GetMonth(), 12);
    EXPECT_EQ(time.GetDay(), 31);
    // Moving the date must replace only month and day; the clock time set at the start stays.
    EXPECT_EQ(time.GetHour(), 14);
    EXPECT_EQ(time.GetMinute(), 30);
    EXPECT_EQ(Get<CDatePicker>(CShadowPS::kIdDatePicker)->FormatValue(), "12/31");
}

struct TimeRedrawCase
{
    const char* name;
    bool shadows;
    bool useSun;
    // The redraws expected after one time change. At 0 the time is still written, but the view
    // isn't asked for anything.
    int redraws;
};

class ShadowTimeRedrawTest : public ShadowPSTest,
                             public ::testing::WithParamInterface<TimeRedrawCase>
{
};

TEST_P(ShadowTimeRedrawTest, TheTimeRedrawsOnlyWhatItChanges)
{
    const TimeRedrawCase& row = GetParam();
    Silently(
        [&]
        {
            Shadows().SetShadowTime(ClockTime(2023, 6, 21, 12, 0));
            Shadows().SetDisplayShadows(row.shadows);
            Shadows().SetUseSunForAllShading(row.useSun);
        });
    MakePanel();
    auto* slider = Get<CTimeSliderCtrl>(CShadowPS::kIdTimeSlider);
    // Positions are minutes and clock values are seconds, so 60 steps past sunrise match the 3600
    // added to it below.
    const int position = slider->GetRangeMin() + 60;
    Scroll(CShadowPS::kIdTimeSlider, position, CSliderCtrl::kThumbTrack);
    const CLocalTime expected(Shadows().GetSunRise().GetTime() + 3600);
    EXPECT_EQ(Shadows().GetShadowTime(), expected);
    EXPECT_EQ(RedrawCounter::count, row.redraws);
    // Reduced detail is requested only together with a redraw; with both switches off the view
    // keeps 0.
    EXPECT_EQ(m_view->GetRequestedDetail(), row.redraws > 0 ? CShadowPS::kReducedDetail : 0);
    EXPECT_EQ(Get<CTimePicker>(CShadowPS::kIdTimePicker)->GetHour(), expected.GetHour());

    // The same position again writes nothing; the end of the drag gives the view back its
    // full detail.
    const int resets = m_view->GetLevelOfDetailHelper()->GetResetCount();
    Scroll(CShadowPS::kIdTimeSlider, position, CSliderCtrl::kEndTrack);
    EXPECT_EQ(RedrawCounter::count, row.redraws);
    EXPECT_EQ(m_view->GetLevelOfDetailHelper()->GetResetCount(), resets + 1);
}

// The time affects the picture through cast shadows or through sun shading, so either switch alone
// is enough for a redraw, and with both off there is none.
INSTANTIATE_TEST_SUITE_P(Switches, ShadowTimeRedrawTest,
                         ::testing::Values(TimeRedrawCase{"BothOff", false, false, 0},
                                           TimeRedrawCase{"Shadows", true, false, 1},
                                           TimeRedrawCase{"SunShading", false, true, 1}),
                         NameOf);

struct YearCase
{
    const char* name;
    int year;
};

class ShadowYearTest : public ShadowPSTest, public ::testing::WithParamInterface<YearCase>
{
};

TEST_P(ShadowYearTest, AnyYearOfTheShadowTimeApplies)
{
    const YearCase& row = GetParam();
    Silently([&] { Shadows().SetShadowTime(ClockTime(row.year, 3, 10, 9, 15)); });
    MakePanel();
    MessageRecorder recorder;
    auto* date = Get<CDatePicker>(CShadowPS::kIdDatePicker);
    // ChangeValue puts the text in without sending a text event, so it's CommitTypedText that
    // applies it.
    date->GetTextCtrl()->ChangeValue("07/04");
    EXPECT_TRUE(date->CommitTypedText());
    auto* time = Get<CTimePicker>(CShadowPS::kIdTimePicker);
    // Fixes a 24-hour format so that "16:45" is read the same way under any locale settings.
    ASSERT_TRUE(time->SetFormat("HH:mm"));
    time->GetTextCtrl()->ChangeValue("16:45");
    EXPECT_TRUE(time->CommitTypedText());

    EXPECT_TRUE(recorder.messages.empty());
    const CLocalTime applied = Shadows().GetShadowTime();
    // The typed date holds no year, so the year has to come from the time already stored, and
    // committing the time must keep the date committed just before.
    EXPECT_EQ(applied, ClockTime(row.year, 7, 4, 16, 45));
    EXPECT_EQ(applied.GetYear(), row.year);
    EXPECT_EQ(Get<CDateSliderCtrl>(CShadowPS::kIdDateSlider)->GetPos(), applied.GetDayOfYear());
}

// 1969 lies before the zero point of the clock, and 2040 is beyond the range of signed 32-bit
// seconds. 2024 is a leap year, in which 4 July is day 186 instead of 185.
INSTANTIATE_TEST_SUITE_P(Years, ShadowYearTest,
                         ::testing::Values(YearCase{"Y1969", 1969}, YearCase{"Y2040", 2040},
                                           YearCase{"Y2024", 2024}),
                         NameOf);

TEST_F(ShadowPSTest, ChoosingATimeZoneSetsItsOffset)
{
    MakePanel();
    auto* list = Get<wxChoice>(CShadowPS::kIdTimeZone);
    ASSERT_EQ(list->GetCount(), 48u);
    // The plus-minus sign is two bytes in UTF-8. The literal is split after it because the 0 would
    // otherwise be read as a further digit of the hex escape.
    EXPECT_EQ(list->GetString(17), wxString::FromUTF8("UTC\xC2\xB1"
                                                      "0"));
    EXPECT_EQ(list->GetString(47), "UTC+15:00");
    // The list index and the model's time zone index are the same number, so the selection can be
    // compared directly.
    EXPECT_EQ(Read(CShadowPS::kIdTimeZone), std::to_string(Shadows().GetTimeZoneIndex()));
    Choose(m_panel, CShadowPS::kIdTimeZone, 3);
    // Offsets are hours with fractions: entry 3 stands for nine and a half hours behind UTC.
    EXPECT_DOUBLE_EQ(Shadows().GetTZOffset(), -9.5);
    EXPECT_EQ(Read(CShadowPS::kIdTimeZone), "3");
    EXPECT_EQ(RedrawCounter::count, 1);
    EXPECT_EQ(m_view->GetRequestedDetail(), CShadowPS::kReducedDetail);
}

TEST_F(ShadowPSTest, DetailsButtonCollapsesAndWideningStretchesTheSeparators)
{
    MakePanel();
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetSize().GetHeight(), m_panel->GetExpandedHeight());
    Click(m_panel, CShadowPS::kIdDetails);
    EXPECT_EQ(m_panel->GetSize().GetHeight(), m_panel->GetCollapsedHeight());
    // The tooltip names what the next click does, so the collapsed panel offers to show the
    // details.
    EXPECT_EQ(m_panel->GetToolTipText(CShadowPS::kIdDetails), "Show Details");
    // The collapsed panel still shows the date and time controls.
    const wxRect date = Child(m_panel, CShadowPS::kIdDatePicker)->GetRect();
    EXPECT_LE(date.GetBottom(), m_panel->GetCollapsedHeight());

    // Only the width grows, by 50; the controls checked below have to move or stretch to the new
    // right edge.
    m_panel->SetSize(m_panel->GetSize().GetWidth() + 50, m_panel->GetSize().GetHeight());
    const int right = m_panel->GetClientSize().GetWidth();
    // GetRight is the last column inside the rectangle, so one more gives the width when the
    // control touches the edge.
    EXPECT_EQ(Child(m_panel, CShadowPS::kIdDetails)->GetRect().GetRight() + 1, right);
    for (const int id :
         {CShadowPS::kIdCollapseMark, CShadowPS::kIdSeparatorMiddle, CShadowPS::kIdSeparatorLower})
    {
        EXPECT_EQ(Child(m_panel, id)->GetRect().GetRight() + 1, right) << id;
    }
}

// --- Light and dark ---

TEST_F(ShadowPSTest, LightUpDownStopsAtTheRangeEnds)
{
    Silently([&] { Shadows().SetLight(100); });
    MakePanel();
    auto* spin = Get<wxSpinButton>(CShadowPS::kIdLightSpin);
    // The event is made by hand and handed to the control's handler, so the outcome doesn't depend
    // on a real mouse click or on the spin button's own range.
    wxSpinEvent up(wxEVT_SPIN_UP, CShadowPS::kIdLightSpin);
    up.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(up);
    // A step past the end is vetoed. Light was already 100, so it stays there and no redraw is
    // requested.
    EXPECT_FALSE(up.IsAllowed());
    EXPECT_EQ(Shadows().GetLight(), 100);
    EXPECT_EQ(RedrawCounter::count, 0);

    wxSpinEvent down(wxEVT_SPIN_DOWN, CShadowPS::kIdLightSpin);
    down.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(down.IsAllowed());
    // An allowed step lowers the level by one, and the box and the slider have to show the same
    // 99.
    EXPECT_EQ(Shadows().GetLight(), 99);
    EXPECT_EQ(Read(CShadowPS::kIdLightBox), "99");
    EXPECT_EQ(Get<CGradientSliderCtrl>(CShadowPS::kIdLightSlider)->GetPos(), 99);
    EXPECT_EQ(RedrawCounter::count, 1);

    // The same rule at the other end and for the other level: 0 can't be stepped below.
    Silently([&] { Shadows().SetDark(0); });
    m_panel->RefreshContent();
    auto* darkSpin = Get<wxSpinButton>(CShadowPS::kIdDarkSpin);
    wxSpinEvent below(wxEVT_SPIN_DOWN, CShadowPS::kIdDarkSpin);
    below.SetEventObject(darkSpin);
    darkSpin->GetEventHandler()->ProcessEvent(below);
    EXPECT_FALSE(below.IsAllowed());
    EXPECT_EQ(Shadows().GetDark(), 0);
}

struct LevelTextCase
{
    const char* name;
    int controlId;
    const char* typed;
    const char* message; // empty: accepted
    // The levels expected afterwards. 80 and 20 are what a fresh model holds, so a row that shows
    // both expects the typed text to have changed nothing.
    int light;
    int dark;
};

class ShadowLevelTextTest : public ShadowPSTest, public ::testing::WithParamInterface<LevelTextCase>
{
};

TEST_P(ShadowLevelTextTest, TypedLevelsAreCheckedAgainstTheirRange)
{
    const LevelTextCase& row = GetParam();
    MakePanel();
    MessageRecorder recorder;
    Type(m_panel, row.controlId, row.typed);
    if (row.message[0] == '\0')
    {
        EXPECT_TRUE(recorder.messages.empty());
        // An emptied box waits for a number.
        EXPECT_EQ(RedrawCounter::count, row.typed[0] == '\0' ? 0 : 1);
    }
    else
    {
        // Has to be an ASSERT, since the next line reads the first message and would go out of
        // bounds on an empty list.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0], row.message);
        EXPECT_EQ(RedrawCounter::count, 0);
    }
    EXPECT_EQ(Shadows().GetLight(), row.light);
    EXPECT_EQ(Shadows().GetDark(), row.dark);
    // The slider follows the stored level, not the typed text: after the refused 150 it still
    // stands at 80.
    EXPECT_EQ(Get<CGradientSliderCtrl>(CShadowPS::kIdLightSlider)->GetPos(), row.light);
}

// A number outside the range and a text that isn't a number get different messages. 0 is the lower
// limit and is accepted. An emptied box gives no message and writes nothing, so a user can clear
// it before typing.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ShadowLevelTextTest,
    ::testing::Values(LevelTextCase{"Light150", CShadowPS::kIdLightBox, "150",
                                    "Please enter an integer between 0 and 100.", 80, 20},
                      LevelTextCase{"Light42", CShadowPS::kIdLightBox, "42", "", 42, 20},
                      LevelTextCase{"DarkNegative", CShadowPS::kIdDarkBox, "-5",
                                    "Please enter an integer between 0 and 100.", 80, 20},
                      LevelTextCase{"DarkLetters", CShadowPS::kIdDarkBox, "x",
                                    "Please enter an integer.", 80, 20},
                      LevelTextCase{"DarkZero", CShadowPS::kIdDarkBox, "0", "", 80, 0},
                      LevelTextCase{"LightEmptied", CShadowPS::kIdLightBox, "", "", 80, 20}),
    NameOf);

TEST_F(ShadowPSTest, LightSliderWritesTheLevelAndShowsItInTheBox)
{
    MakePanel();
    Scroll(CShadowPS::kIdLightSlider, 35, CSliderCtrl::kThumbTrack);
    EXPECT_EQ(Shadows().GetLight(), 35);
    // The slider, the box and the spin button show one level; a change through any of them has to
    // reach the others.
    EXPECT_EQ(Read(CShadowPS::kIdLightBox), "35");
    EXPECT_EQ(Get<wxSpinButton>(CShadowPS::kIdLightSpin)->GetValue(), 35);
    EXPECT_EQ(m_view->GetRequestedDetail(), CShadowPS::kReducedDetail);
    EXPECT_EQ(RedrawCounter::count, 1);
}

// --- Switches and notifications ---

TEST_F(ShadowPSTest, ToggleSwitchesShadowsAndItsLookFollows)
{
    MakePanel();
    ASSERT_EQ(Read(CShadowPS::kIdToggle), "unchecked");
    // Shadows are off in a fresh model, so the first click switches them on and also makes the
    // ground switch read "on".
    Click(m_panel, CShadowPS::kIdToggle);
    EXPECT_TRUE(Shadows().GetDisplayShadows());
    EXPECT_EQ(Read(CShadowPS::kIdToggle), "checked");
    EXPECT_EQ(Read(CShadowPS::kIdOnGround), "on");
    EXPECT_EQ(RedrawCounter::count, 1);
    Click(m_panel, CShadowPS::kIdUseSun);
    EXPECT_TRUE(Shadows().GetUseSunForAllShading());
    Click(m_panel, CShadowPS::kIdFromEdges);
    EXPECT_TRUE(Shadows().GetEdgesCastShadows());
    // Each of the three clicks asks for one redraw, so the count goes from 1 after the first to 3
    // here.
    EXPECT_EQ(RedrawCounter::count, 3);
}

struct ReloadCase
{
    const char* name;
    // Sends the notification under test; it gets the model's shadow settings because one of the
    // rows has to pass them along.
    std::function<void(CShadowInfo&)> post;
    bool reloads;
};

class ShadowReloadTest : public ShadowPSTest, public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P(ShadowReloadTest, ReloadsOnTheNotificationsThatConcernIt)
{
    const ReloadCase& row = GetParam();
    MakePanel();
    // Changes the level behind the panel's back. The box goes on showing 80 until the panel
    // reloads, so its text tells whether the posted notification caused that.
    Silently([&] { Shadows().SetLight(12); });
    row.post(Shadows());
    EXPECT_EQ(Read(CShadowPS::kIdLightBox), row.reloads ? "12" : "80");
}

// The options and the change record are locals and only their addresses are passed on, so
// observers may use them during the call but must not keep them.
void PostOptions(int code)
{
    CRenderingOptions options;
    orlend::appearance::RenderingOptionsChange change{code, &options};
    ::GetNotificationCenter().PostNotification(orlend::notifications::kRenderingOptionsChange,
                                               &change);
}

void PostAnimation(int event)
{
    // As with PostOptions, the record lives only until this function returns.
    orlend::render::AnimationEvent record;
    record.event = event;
    ::GetNotificationCenter().PostNotification(orlend::notifications::kAnimationNotification,
                                               &record);
}

// The rows with false matter as much as the others: a change of some other option, an animation
// being set or the terminate notice must leave the controls alone. Of the animation events 2
// reloads and 0 doesn't; of the option codes 39 and 40 do and 1 doesn't.
INSTANTIATE_TEST_SUITE_P(
    Notifications, ShadowReloadTest,
    ::testing::Values(
        ReloadCase{"Shadow",
                   [](CShadowInfo& s) { orlend::appearance::PostShadowNotification(3, &s); }, true},
        ReloadCase{"Resynch",
                   [](CShadowInfo&)
                   {
                       ::GetNotificationCenter().PostNotification(
                           orlend::notifications::kResynchUINotification, nullptr);
                   },
                   true},
        ReloadCase{"AnimationEnded", [](CShadowInfo&) { PostAnimation(2); }, true},
        ReloadCase{"AnimationSet", [](CShadowInfo&) { PostAnimation(0); }, false},
        ReloadCase{"ModelTransparency", [](CShadowInfo&) { PostOptions(39); }, true},
        ReloadCase{"MaterialTransparency", [](CShadowInfo&) { PostOptions(40); }, true},
        ReloadCase{"OtherOption", [](CShadowInfo&) { PostOptions(1); }, false},
        ReloadCase{"Terminate",
                   [](CShadowInfo&)
                   {
                       ::GetNotificationCenter().PostNotification(
                           orlend::notifications::kTerminateUINotification, nullptr);
                   },
                   false}),
    NameOf);

TEST_F(ShadowPSTest, KeysOfThePickersAndTheZoneListStayInThePanel)
{
    MakePanel();
    // 'A' stands for an ordinary typed character. Controls that take typed input, including the
    // zone list, claim it for the panel, whereas the faces switch has no use for it and lets it
    // pass.
    EXPECT_TRUE(m_panel->WantsKey(CShadowPS::kIdTimePicker, 'A'));
    EXPECT_TRUE(m_panel->WantsKey(CShadowPS::kIdDatePicker, 'A'));
    EXPECT_TRUE(m_panel->WantsKey(CShadowPS::kIdTimeZone, 'A'));
    EXPECT_TRUE(m_panel->WantsKey(CShadowPS::kIdLightBox, 'A'));
    EXPECT_FALSE(m_panel->WantsKey(CShadowPS::kIdOnFaces, 'A'));
    EXPECT_EQ(m_panel->GetTitle(), "Shadows");
    EXPECT_EQ(m_panel->GetToolTipText(CShadowPS::kIdToggle), "Show/Hide Shadows");
}

} // namespace
} // namespace dialogstest
