// The shadow panel's date and time pickers: what they show, what typed text they take,
// their steps, the change events they send, and the 24-hour rule of the user's locale.

#include "dialogs/DateTimePickers.h"

#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/dialogs/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <wx/textctrl.h>

namespace dialogstest
{
namespace
{

// Counts the change events that reach the pickers' parent.
class PickerParent
{
public:
    // The pickers are made as children of this frame's window, so their command events climb to
    // it, and one handler serves both a date and a time picker.
    PickerParent()
    {
        // The lambda holds this, so the object must stay where it was built while the frame can
        // deliver events. The comma joins both updates into one expression: the count goes up,
        // then the sender's id is noted.
        m_frame.Get()->Bind(EVT_PICKER_CHANGED,
                            [this](wxCommandEvent& event) { ++changes, lastId = event.GetId(); });
    }
    wxWindow* Get() const { return m_frame.Get(); }
    int changes = 0;
    int lastId = 0;

private:
    // Declared after the counters, so it is built once they are zero and destroyed before them;
    // its handler writes to both.
    PanelFrame m_frame;
};

// One typed text and its outcome. A false applied covers refused text as well as good text that
// equals the date already set.
struct DateCase
{
    const char* name;
    int year;
    const char* typed;
    bool applied;
    const char* shown;
};

class DatePickerTypingTest : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(DatePickerTypingTest, TakesOnlyDatesOfTheKeptYear)
{
    DIALOGS_REQUIRE_WX();
    const DateCase& row = GetParam();
    PickerParent parent;
    // The parent window destroys its children, so the picker is made with plain new and not
    // deleted here.
    auto* picker = new CDatePicker(parent.Get(), 1022);
    // The year has no place in the shown text, so it must come from here. June 21 is also what a
    // refused row has to show again.
    picker->SetDate(row.year, 6, 21);
    ASSERT_EQ(picker->GetTextCtrl()->GetValue(), "06/21");
    // ChangeValue sends no text event, so whatever happens to the typed text comes from the commit
    // below.
    picker->GetTextCtrl()->ChangeValue(row.typed);
    EXPECT_EQ(picker->CommitTypedText(), row.applied);
    EXPECT_EQ(picker->GetTextCtrl()->GetValue(), row.shown);
    EXPECT_EQ(picker->GetYear(), row.year);
    // One applied commit sends one event; refused or unchanged text sends none.
    EXPECT_EQ(parent.changes, row.applied ? 1 : 0);
    if (row.applied)
    {
        EXPECT_EQ(parent.lastId, 1022);
    }
}

// The kept year decides on February 29: 2024 has one and 2023 does not, nor does 1900, which
// divides by 100 but not by 400. A text with its own year is refused even when the year matches.
INSTANTIATE_TEST_SUITE_P(Texts, DatePickerTypingTest,
                         ::testing::Values(DateCase{"ShortForm", 2023, "7/4", true, "07/04"},
                                           DateCase{"Spaces", 2023, " 12/31 ", true, "12/31"},
                                           DateCase{"LeapDay", 2024, "2/29", true, "02/29"},
                                           DateCase{"NoLeapDay", 2023, "2/29", false, "06/21"},
                                           DateCase{"Century", 1900, "02/29", false, "06/21"},
                                           DateCase{"Month13", 2023, "13/01", false, "06/21"},
                                           DateCase{"DayZero", 2023, "01/00", false, "06/21"},
                                           DateCase{"April31", 2023, "04/31", false, "06/21"},
                                           DateCase{"WithYear", 2023, "07/04/2023", false, "06/21"},
                                           DateCase{"Unchanged", 2023, "06/21", false, "06/21"},
                                           DateCase{"Letters", 2023, "ab/cd", false, "06/21"}),
                         [](const ::testing::TestParamInfo<DateCase>& row)
                         { return std::string(row.param.name); });

// One typed text under one clock format. The hour and minute are on the 24-hour scale whatever the
// format, so 04:45 PM is expected as 16 and 45.
struct TimeCase
{
    const char* name;
    const char* format;
    const char* typed;
    bool applied;
    int hour;
    int minute;
    const char* shown;
};

class TimePickerTypingTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TimePickerTypingTest, TakesTimesOfItsClock)
{
    DIALOGS_REQUIRE_WX();
    const TimeCase& row = GetParam();
    PickerParent parent;
    auto* picker = new CTimePicker(parent.Get(), 1021);
    ASSERT_TRUE(picker->SetFormat(row.format));
    // The start for every row, and the value a refused text falls back to. Neither format shows
    // seconds, so 42 reveals whether a commit disturbs the part the user can't see.
    picker->SetTime(13, 30, 42);
    picker->GetTextCtrl()->ChangeValue(row.typed);
    EXPECT_EQ(picker->CommitTypedText(), row.applied);
    EXPECT_EQ(picker->GetHour(), row.hour);
    EXPECT_EQ(picker->GetMinute(), row.minute);
    EXPECT_EQ(picker->GetSecond(), 42) << "the seconds are kept";
    EXPECT_EQ(picker->GetTextCtrl()->GetValue(), row.shown);
    EXPECT_EQ(parent.changes, row.applied ? 1 : 0);
}

// Without a suffix the 12-hour clock keeps the current half of the day: at 13:30 the text 4:45
// becomes 4 + 12 = 16:45. Twelve is the odd hour, 12:10 AM being hour 0 and 12:00 PM hour 12. The
// 24-hour clock takes a suffix too, so 2:15 pm gives 14:15. An hour may have one digit, a minute
// needs two.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimePickerTypingTest,
    ::testing::Values(TimeCase{"Hours24", "HH:mm", "7:05", true, 7, 5, "07:05"},
                      TimeCase{"Midnight24", "HH:mm", "00:00", true, 0, 0, "00:00"},
                      TimeCase{"PmIn24", "HH:mm", "2:15 pm", true, 14, 15, "14:15"},
                      TimeCase{"Hour24Refused", "HH:mm", "24:00", false, 13, 30, "13:30"},
                      TimeCase{"OneMinuteDigit", "HH:mm", "9:5", false, 13, 30, "13:30"},
                      TimeCase{"Minute60", "HH:mm", "9:60", false, 13, 30, "13:30"},
                      TimeCase{"Shown12", "hh:mm tt", "01:30 PM", false, 13, 30, "01:30 PM"},
                      TimeCase{"Am12", "hh:mm tt", "9:00 am", true, 9, 0, "09:00 AM"},
                      TimeCase{"MidnightAm", "hh:mm tt", "12:10 AM", true, 0, 10, "12:10 AM"},
                      TimeCase{"NoonPm", "hh:mm tt", "12:00 PM", true, 12, 0, "12:00 PM"},
                      TimeCase{"HalfKept", "hh:mm tt", "4:45", true, 16, 45, "04:45 PM"},
                      TimeCase{"Hour13In12", "hh:mm tt", "13:00", false, 13, 30, "01:30 PM"},
                      TimeCase{"OtherSuffix", "hh:mm tt", "4:45 XM", false, 13, 30, "01:30 PM"}),
    [](const ::testing::TestParamInfo<TimeCase>& row) { return std::string(row.param.name); });

// The change count runs through the whole test, so a step added anywhere shifts each later
// expected count.
TEST(DateTimePickersTest, StepsStayInTheYearAndRoundTheClock)
{
    DIALOGS_REQUIRE_WX();
    PickerParent parent;
    auto* date = new CDatePicker(parent.Get(), 1022);
    date->SetDate(2023, 12, 31);
    // The step wraps inside the year: the day after 12/31 is 01/01 of 2023 again, not of 2024, and
    // a step back returns to 12/31.
    date->StepByUser(1);
    EXPECT_EQ(date->FormatValue(), "01/01");
    EXPECT_EQ(date->GetYear(), 2023);
    date->StepByUser(-1);
    EXPECT_EQ(date->FormatValue(), "12/31");
    // In a leap year the day before March 1 is February 29, so the step follows the calendar of
    // the year that was set.
    date->SetDate(2024, 3, 1);
    date->StepByUser(-1);
    EXPECT_EQ(date->FormatValue(), "02/29");

    auto* time = new CTimePicker(parent.Get(), 1021);
    time->SetTime(23, 59, 0);
    // A step of the time is one minute and carries into the hour, so 23:59 goes on to 00:00.
    time->StepByUser(1);
    EXPECT_EQ(time->FormatValue(), "00:00");
    time->StepByUser(-1);
    EXPECT_EQ(time->FormatValue(), "23:59");
    // Three date steps and two time steps; the SetDate and SetTime calls between them add nothing.
    EXPECT_EQ(parent.changes, 5);

    // The mouse wheel steps as the arrow keys do.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // A rotation of -120 with a delta of 120 is one notch down, hence one step back from 23:59.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.SetEventObject(time->GetTextCtrl());
    // The event goes straight to the text control's handler and is handled before the call
    // returns, so no focus or event loop is needed.
    time->GetTextCtrl()->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(time->FormatValue(), "23:58");
    wxKeyEvent up(wxEVT_KEY_DOWN);
    // The up key steps forward: the date still stands at 02/29 of 2024, so 03/01 follows.
    up.m_keyCode = WXK_UP;
    up.SetEventObject(date->GetTextCtrl());
    date->GetTextCtrl()->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(date->FormatValue(), "03/01");
    EXPECT_EQ(parent.changes, 7);

    // Values the program sets send nothing and are brought into the calendar.
    date->SetDate(2023, 2, 30);
    // Each field is clamped by itself with no carry: hour 25 becomes 23, minute -3 becomes 0 and
    // second 61 becomes 59.
    time->SetTime(25, -3, 61);
    EXPECT_EQ(date->FormatValue(), "02/28");
    EXPECT_EQ(time->FormatValue(), "23:00");
    EXPECT_EQ(time->GetSecond(), 59);
    EXPECT_EQ(parent.changes, 7);
    // A day-first date format and a time format with seconds are both turned down, which SetFormat
    // tells by its result.
    EXPECT_FALSE(date->SetFormat("dd.MM."));
    EXPECT_FALSE(time->SetFormat("HH:mm:ss"));
}

struct FormatCase
{
    const char* format;
    bool hours24;
};

class TimeFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(TimeFormatTest, TwentyFourHourFormatsAreKnownByTheirConversions)
{
    // The rows have no names, so the format is added to the message to tell which one failed.
    EXPECT_EQ(TimeFormatIs24Hour(GetParam().format), GetParam().hours24) << GetParam().format;
}

// The conversion itself has to be read, not just searched for: the doubled percent in "%%H" is a
// literal percent sign followed by a plain H, while "%-H" is an hour with a flag between. An empty
// format and a lone percent hold no conversion and count as not 24-hour.
INSTANTIATE_TEST_SUITE_P(Formats, TimeFormatTest,
                         ::testing::Values(FormatCase{"%H:%M:%S", true}, FormatCase{"%T", true},
                                           FormatCase{"%R", true}, FormatCase{"%k:%M", true},
                                           FormatCase{"%-H.%M", true}, FormatCase{"%r", false},
                                           FormatCase{"%I:%M:%S %p", false},
                                           FormatCase{"%l:%M %p", false}, FormatCase{"%%H", false},
                                           FormatCase{"", false}, FormatCase{"%", false}));

// Sets the locale variable for the scope and gives it back after.
class ScopedLocaleVariable
{
public:
    explicit ScopedLocaleVariable(const char* value)
    {
        if (const char* old = std::getenv("LC_ALL"))
        {
            // The text is copied, because setenv may make the pointer from getenv invalid.
            m_old = old;
        }
        // LC_ALL overrides the other locale variables, so the result doesn't depend on the
        // machine's own settings. The last argument lets it replace an existing value.
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLocaleVariable()
    {
        // No saved value means the variable was not set at all, so it is removed again instead of
        // being left empty.
        if (m_old)
        {
            setenv("LC_ALL", m_old->c_str(), 1);
        }
        else
        {
            unsetenv("LC_ALL");
        }
    }

private:
    std::optional<std::string> m_old;
};

struct LocaleCase
{
    const char* locale;
    bool hours24;
};

class LocaleClockTest : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(LocaleClockTest, TheUsersLocaleChoosesTheClock)
{
    ScopedLocaleVariable locale(GetParam().locale);
    // Starts with the opposite of the expected value, so the check below proves that the call
    // wrote it.
    bool readable = false;
    EXPECT_EQ(LocaleTimeFormatIs24Hour(readable), GetParam().hours24);
    EXPECT_TRUE(readable);
}

// German writes "%T", American English "%r" (the test script's locales).
INSTANTIATE_TEST_SUITE_P(Locales, LocaleClockTest,
                         ::testing::Values(LocaleCase{"C", true}, LocaleCase{"de_DE.UTF-8", true},
                                           LocaleCase{"en_US.UTF-8", false}));

// The result is false here just as for a 12-hour locale, so a caller has to look at readable to
// tell the two apart.
TEST(LocaleClockTest, AnUnknownLocaleIsUnreadable)
{
    ScopedLocaleVariable locale("xx_NOWHERE.UTF-8");
    bool readable = true;
    EXPECT_FALSE(LocaleTimeFormatIs24Hour(readable));
    EXPECT_FALSE(readable);
}

} // namespace
} // namespace dialogstest
