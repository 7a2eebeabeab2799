// The local-time record: calendar fields against values computed with Python's universal
// time functions (tests/generators/local_time_expected.py), run under several machine time
// zones, which must change nothing.

#include "appearance/CLocalTime.h"
#include "platform/win32/WinTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

using orlend::appearance::CLocalTime;

struct FieldsCase
{
    int year, month, day, hour, minute, second;
    int64_t value;
    int gotYear, gotMonth, gotDay, gotHour, gotMinute, gotSecond;
    int dayOfYear, minuteOfDay;
};

// Rows printed by the generator.
const FieldsCase kFieldsCases[] = {
    {2012, 2, 29, 12, 0, 0, 1330516800LL, 2012, 2, 29, 12, 0, 0, 60, 720},
    {2013, 13, 1, 0, 0, 0, 1388534400LL, 2014, 1, 1, 0, 0, 0, 1, 0},
    {2013, 6, 21, 13, 30, 0, 1371821400LL, 2013, 6, 21, 13, 30, 0, 172, 810},
    {2013, 3, 10, 2, 30, 0, 1362882600LL, 2013, 3, 10, 2, 30, 0, 69, 150},
    {2013, 11, 3, 1, 30, 0, 1383442200LL, 2013, 11, 3, 1, 30, 0, 307, 90},
    {2100, 3, 1, 0, 0, 0, 4107542400LL, 2100, 3, 1, 0, 0, 0, 61, 0},
    {1970, 1, 1, 0, 0, 0, 0LL, 1970, 1, 1, 0, 0, 0, 1, 0},
    {2013, 12, 31, 23, 59, 59, 1388534399LL, 2013, 12, 31, 23, 59, 59, 365, 1439},
};

class LocalTimeFields : public ::testing::TestWithParam<FieldsCase>
{
};

TEST_P(LocalTimeFields, BuildsAndBreaksDownInUniversalTime)
{
    const FieldsCase& c = GetParam();
    LONG westBefore = 0;
    ASSERT_EQ(_get_timezone(&westBefore), 0);
    const char* zone = std::getenv("TZ");
    const std::string zoneBefore = zone != nullptr ? zone : "";

    CLocalTime time;
    time.Set(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(time.GetTime(), c.value);
    EXPECT_EQ(time.GetYear(), c.gotYear);
    EXPECT_EQ(time.GetMonth(), c.gotMonth);
    EXPECT_EQ(time.GetDay(), c.gotDay);
    EXPECT_EQ(time.GetHour(), c.gotHour);
    EXPECT_EQ(time.GetMinute(), c.gotMinute);
    EXPECT_EQ(time.GetSecond(), c.gotSecond);
    EXPECT_EQ(time.GetDayOfYear(), c.dayOfYear);
    EXPECT_EQ(time.GetMinuteOfDay(), c.minuteOfDay);

    // The process's zone is left as it was.
    LONG westAfter = 0;
    ASSERT_EQ(_get_timezone(&westAfter), 0);
    EXPECT_EQ(westAfter, westBefore);
    zone = std::getenv("TZ");
    EXPECT_EQ(zone != nullptr ? std::string(zone) : std::string(), zoneBefore);
}

INSTANTIATE_TEST_SUITE_P(Generated, LocalTimeFields, ::testing::ValuesIn(kFieldsCases),
                         [](const ::testing::TestParamInfo<FieldsCase>& row)
                         { return "Case" + std::to_string(row.index); });

TEST(LocalTime, LeapDayAndFractions)
{
    CLocalTime time;
    time.Set(2012, 2, 29, 12, 0, 0);
    EXPECT_TRUE(time.IsLeapYear());
    EXPECT_EQ(time.GetDaysInYear(), 366);
    EXPECT_DOUBLE_EQ(time.GetFractionOfDay(), 0.5);

    time.Set(2100, 7, 1, 0, 0, 0);
    EXPECT_TRUE(time.IsLeapYear()) << "no century rule";
    EXPECT_EQ(time.GetDaysInYear(), 366);

    time.Set(2013, 1, 1, 23, 59, 59);
    EXPECT_LT(time.GetFractionOfDay(), 1.0);
    time.Set(2013, 1, 1, 0, 0, 0);
    EXPECT_EQ(time.GetFractionOfDay(), 0.0);
}

TEST(LocalTime, DayNumbersToMonthAndDay)
{
    struct Row
    {
        int year, dayNumber, month, day;
        bool leap;
    };
    const Row rows[] = {
        {2012, 60, 2, 29, true},    {2013, 60, 3, 1, false},   {2013, 1, 1, 1, false},
        {2013, 365, 12, 31, false}, {2013, 366, 13, 1, false}, {2012, 366, 12, 31, true},
        {2013, 0, 1, 0, false},     {2013, -5, 1, -5, false},
    };
    for (const Row& row : rows)
    {
        CLocalTime time;
        time.Set(row.year, 5, 5, 0, 0, 0);
        int month = 0;
        int day = 0;
        EXPECT_EQ(time.DayOfYearToMonthDay(row.dayNumber, month, day), row.leap);
        EXPECT_EQ(month, row.month) << row.year << " day " << row.dayNumber;
        EXPECT_EQ(day, row.day) << row.year << " day " << row.dayNumber;
    }
}

TEST(LocalTime, ZoneArithmeticTruncatesMinutes)
{
    const CLocalTime local(1000000);
    EXPECT_EQ(local.ToUniversal(-7.0, false).GetTime(), 1000000 + 7 * 3600);
    EXPECT_EQ(local.ToUniversal(-7.0, true).GetTime(), 1000000 + 6 * 3600);
    EXPECT_EQ(local.ToUniversal(5.75, false).GetTime(), 1000000 - 345 * 60);
    EXPECT_EQ(local.ToLocal(5.75, true).GetTime(), 1000000 + 345 * 60 + 3600);
    // 5.9999 hours are 359.994 minutes: whole minutes toward zero.
    EXPECT_EQ(local.ToLocal(5.9999, false).GetTime(), 1000000 + 359 * 60);
    EXPECT_EQ(local.ToUniversal(5.9999, false).GetTime(), 1000000 - 359 * 60);
}

TEST(LocalTime, FormatsTheUniversalBreakdown)
{
    CLocalTime time;
    time.Set(2013, 6, 21, 13, 30, 0);
    EXPECT_EQ(time.FormatTime(u""), u"01:30 PM");
    EXPECT_EQ(time.FormatTime(u"%Y-%m-%d %H:%M"), u"2013-06-21 13:30");
}

TEST(LocalTime, OutsideTheWindowsRange)
{
    CLocalTime time;
    time.Set(3001, 1, 1, 0, 0, 0);
    EXPECT_EQ(time.GetTime(), -1);
    time.Set(1969, 12, 31, 0, 0, 0);
    EXPECT_EQ(time.GetTime(), -1);
    // The getters stay defined for any value, formatting gives no text.
    EXPECT_EQ(time.GetYear(), 1969);
    EXPECT_EQ(CLocalTime(-86400LL * 365 * 10).FormatTime(u""), u"");
}

} // namespace
