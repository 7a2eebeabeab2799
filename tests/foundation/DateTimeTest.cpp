// Registered once per time zone (UTC, Europe/Berlin, Australia/Adelaide); every row holds
// the expected value in each. The values come from tests/generators/datetime_expected.py,
// which models the Windows runtime's reading of local fields on the zone data.

#include "foundation/DateTime.h"

#include "platform/win32/WinTime.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace orlend::utils;

namespace foundation_tests
{
namespace
{

// Index of the zone the tests run in: 0 UTC, 1 Berlin, 2 Adelaide; -1 for any other.
int ZoneIndex()
{
    const char* zone = getenv("TZ");
    if (zone == nullptr)
    {
        return -1;
    }
    if (strcmp(zone, "UTC") == 0)
    {
        return 0;
    }
    if (strcmp(zone, "Europe/Berlin") == 0)
    {
        return 1;
    }
    if (strcmp(zone, "Australia/Adelaide") == 0)
    {
        return 2;
    }
    return -1;
}

#define REQUIRE_KNOWN_ZONE()                                                                       \
    if (ZoneIndex() < 0)                                                                           \
    GTEST_SKIP() << "the expected values are for TZ=UTC, Europe/Berlin or Australia/Adelaide"

constexpr int64_t kNovember1994 = 784111777;  // 1994-11-06 08:49:37 UTC
constexpr int64_t kJuly2013Noon = 1373889600; // 2013-07-15 12:00:00 UTC

// Sets another zone for one test and puts the old one back.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        const char* old = getenv("TZ");
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone()
    {
        if (m_had)
        {
            setenv("TZ", m_old.c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had;
    std::string m_old;
};

} // namespace

struct IsoRow
{
    std::string name;
    const char* text;
    int64_t expected[3];
};

class DateTimeIso : public testing::TestWithParam<IsoRow>
{
};

TEST_P(DateTimeIso, ParsesInTheZone)
{
    REQUIRE_KNOWN_ZONE();
    const IsoRow& row = GetParam();
    EXPECT_EQ(DateTime(row.text).GetTime(), row.expected[ZoneIndex()]) << row.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeIso,
    testing::Values(
        IsoRow{
            "NovemberUtc", "1994-11-06T08:49:37Z", {kNovember1994, kNovember1994, kNovember1994}},
        IsoRow{"NovemberLocal", "1994-11-06T08:49:37", {kNovember1994, 784108177, 784073977}},
        IsoRow{"DateWithoutTime", "1994-11-06", {-1, -1, -1}},
        IsoRow{"NotADate", "yesterday", {-1, -1, -1}},
        // The first second is in range only where it is not before 1970 locally.
        IsoRow{"FirstSecondUtc", "1970-01-01T00:00:00Z", {0, -1, -1}},
        IsoRow{"FirstHourLocal", "1970-01-01T01:00:00", {3600, 0, -1}},
        IsoRow{"LastSecondUtc", "3000-12-31T23:59:59Z", {32535215999, 32535215999, 32535215999}},
        IsoRow{"PastTheEndUtc", "3001-01-01T00:00:00Z", {-1, 32535216000, 32535216000}},
        // A wall time in the spring gap is read in standard time, an hour back.
        IsoRow{"BerlinGapLocal", "2013-03-31T02:30:00", {1364697000, 1364689800, 1364659200}},
        IsoRow{"BerlinAfterGapLocal", "2013-03-31T03:30:00", {1364700600, 1364693400, 1364662800}},
        // The autumn's repeated hour is taken as the second, standard-time one.
        IsoRow{
            "BerlinRepeatedHourLocal", "2013-10-27T02:30:00", {1382841000, 1382837400, 1382803200}},
        IsoRow{
            "BerlinBeforeRepeatLocal", "2013-10-27T01:30:00", {1382837400, 1382830200, 1382799600}},
        IsoRow{"AdelaideGapLocal", "2013-10-06T02:30:00", {1381026600, 1381019400, 1380988800}},
        IsoRow{"AdelaideRepeatedHourLocal",
               "2013-04-07T02:30:00",
               {1365301800, 1365294600, 1365267600}}),
    RowName());

struct FieldsRow
{
    std::string name;
    int year, month, day, hour, minute, second, daylight;
    int64_t expected[3];
};

class DateTimeFields : public testing::TestWithParam<FieldsRow>
{
};

TEST_P(DateTimeFields, BuildsLikeMktime64)
{
    REQUIRE_KNOWN_ZONE();
    const FieldsRow& r = GetParam();
    EXPECT_EQ(DateTime(r.year, r.month, r.day, r.hour, r.minute, r.second, r.daylight).GetTime(),
              r.expected[ZoneIndex()]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeFields,
    testing::Values(
        FieldsRow{"SummerNoonFlagMinusOne",
                  2013,
                  6,
                  15,
                  12,
                  0,
                  0,
                  -1,
                  {kJuly2013Noon, 1373882400, 1373855400}},
        // The flag 0 reads a summer time as standard time: an hour later than the clock.
        FieldsRow{"SummerNoonFlagZero",
                  2013,
                  6,
                  15,
                  12,
                  0,
                  0,
                  0,
                  {kJuly2013Noon, 1373886000, 1373855400}},
        FieldsRow{
            "WinterNoonFlagOne", 2013, 0, 15, 12, 0, 0, 1, {1358247600, 1358244000, 1358213400}},
        FieldsRow{
            "WinterNoonFlagZero", 2013, 0, 15, 12, 0, 0, 0, {1358251200, 1358247600, 1358217000}},
        FieldsRow{"Epoch", 1970, 0, 1, 0, 0, 0, 0, {0, -1, -1}},
        FieldsRow{"LastDay", 3000, 11, 31, 12, 0, 0, 0, {32535172800, 32535169200, 32535138600}},
        FieldsRow{"Year1969", 1969, 11, 31, 23, 0, 0, 0, {-1, -1, -1}},
        FieldsRow{"Year3002", 3002, 0, 1, 0, 0, 0, 0, {-1, -1, -1}},
        // Month 12 carries into January of the next year.
        FieldsRow{"MonthCarries", 2012, 12, 15, 12, 0, 0, 0, {1358251200, 1358247600, 1358217000}}),
    RowName());

struct HttpRow
{
    std::string name;
    const char* text;
    bool parses;
    int64_t expected;
};

class DateTimeHttp : public testing::TestWithParam<HttpRow>
{
};

TEST_P(DateTimeHttp, ParsesRfc1123)
{
    const HttpRow& row = GetParam();
    DateTime value(int64_t(5));
    const int64_t before = DateTime().GetTime();
    EXPECT_EQ(value.ParseHttpDate(orlend_ustring(row.text)), row.parses);
    if (row.parses)
    {
        EXPECT_EQ(value.GetTime(), row.expected);
    }
    else
    {
        // A failed parse leaves the current time.
        EXPECT_GE(value.GetTime(), before);
        EXPECT_LE(value.GetTime(), DateTime().GetTime());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeHttp,
    testing::Values(HttpRow{"Rfc1123", "Sun, 06 Nov 1994 08:49:37 GMT", true, kNovember1994},
                    HttpRow{"LowerCase", "sun, 06 nov 1994 08:49:37 gmt", true, kNovember1994},
                    HttpRow{"Summer", "Mon, 15 Jul 2013 12:00:00 GMT", true, kJuly2013Noon},
                    HttpRow{"SevenTokens", "Sun, 06 Nov 1994 08:49:37", false, 0},
                    HttpRow{"TwoDigitYear", "Sun, 06-Nov-94 08:49:37 GMT", false, 0},
                    HttpRow{"UnknownMonth", "Sun, 06 Foo 1994 08:49:37 GMT", false, 0},
                    HttpRow{"Empty", "", false, 0}),
    RowName());

TEST(DateTime, OleDates)
{
    EXPECT_EQ(DateTime(25569.5).GetTime(), 43200);
    EXPECT_DOUBLE_EQ(DateTime(int64_t(0)).ToOleDate(), 25569.0);
    EXPECT_DOUBLE_EQ(DateTime(int64_t(43200)).ToOleDate(), 25569.5);
    // Truncated toward zero, before 1970 too.
    EXPECT_EQ(DateTime(25568.99999).GetTime(), 0);
}

TEST(DateTime, AddSecondsTruncatesTowardZero)
{
    DateTime value(int64_t(1000));
    EXPECT_EQ(value.AddSeconds(-1.9).GetTime(), 999);
    EXPECT_EQ(value.AddSeconds(1.9).GetTime(), 1000);
    EXPECT_EQ(value.GetTime(), 1000);
    EXPECT_EQ(DateTime(int64_t(-1)).ToTime32(), -1);
    EXPECT_EQ(DateTime(int64_t(0x100000005LL)).ToTime32(), 5);
}

TEST(DateTime, LocalFieldsAndSetters)
{
    REQUIRE_KNOWN_ZONE();
    // A winter date in each zone's own time; Adelaide is in summer time then, as in
    // December, so no shift changes the clock across the moves below.
    DateTime value(2013, 0, 1, 10, 20, 30, -1);
    EXPECT_EQ(value.GetMonth(), 0);
    EXPECT_EQ(value.GetDay(), 1);
    EXPECT_EQ(value.GetHour(), 10);
    EXPECT_EQ(value.GetMinute(), 20);
    EXPECT_EQ(value.GetSecond(), 30);

    DateTime midnight = value;
    midnight.SetHour(24);
    EXPECT_EQ(midnight.GetDay(), 2);
    EXPECT_EQ(midnight.GetHour(), 0);
    EXPECT_EQ(midnight.GetMinute(), 20);
    EXPECT_EQ(midnight.GetSecond(), 30);
    EXPECT_EQ(midnight.GetTime() - value.GetTime(), 14 * 3600);

    DateTime minutes = value;
    EXPECT_EQ(minutes.SetMinute(70), value.GetTime() + 50 * 60);
    DateTime seconds = value;
    EXPECT_EQ(seconds.SetSecond(-30), value.GetTime() - 60);

    struct tm fields = {};
    ASSERT_EQ(value.GetLocalFields(&fields), &fields);
    EXPECT_EQ(fields.tm_year, 113);
    EXPECT_EQ(fields.tm_yday, 0);
}

TEST(DateTime, SetDayOfYearStaysInTheYear)
{
    REQUIRE_KNOWN_ZONE();
    DateTime value(2013, 0, 15, 10, 20, 30, -1);
    value.SetDayOfYear(365);
    EXPECT_EQ(value.GetMonth(), 11);
    EXPECT_EQ(value.GetDay(), 31);
    EXPECT_EQ(value.GetHour(), 10);
    EXPECT_EQ(value.GetMinute(), 20);
    value.SetDayOfYear(0);
    EXPECT_EQ(value.GetMonth(), 0);
    EXPECT_EQ(value.GetDay(), 1);
    EXPECT_EQ(value.GetHour(), 10);
}

TEST(DateTime, ShiftsBetweenLocalAndUniversal)
{
    {
        // Etc/GMT-1 is one hour east of Greenwich all year.
        ScopedZone zone("Etc/GMT-1");
        EXPECT_EQ(DateTime(int64_t(3600)).LocalToUniversal(), 0);
        EXPECT_EQ(DateTime(int64_t(0)).UniversalToLocal(), 3600);
    }
    REQUIRE_KNOWN_ZONE();
    const int64_t offsets[3] = {0, -3600, -34200};
    LONG west = 0;
    ASSERT_EQ(_get_timezone(&west), 0);
    EXPECT_EQ(west, offsets[ZoneIndex()]);
    // Away from a change the two shifts undo each other.
    for (const int64_t instant : {kNovember1994, kJuly2013Noon})
    {
        const DateTime value(instant);
        EXPECT_EQ(DateTime(value.UniversalToLocal()).LocalToUniversal(), instant);
    }
}

TEST(DateTime, FormatsAndFields)
{
    REQUIRE_KNOWN_ZONE();
    const DateTime value(kNovember1994);
    EXPECT_EQ(value.FormatUTC("%Y-%m-%d %H:%M:%S"), "1994-11-06 08:49:37");
    const char* const local[3] = {"08:49:37", "09:49:37", "19:19:37"};
    EXPECT_EQ(value.FormatLocal("%H:%M:%S"), local[ZoneIndex()]);
    // A result longer than 99 characters is not produced.
    EXPECT_EQ(value.FormatUTC(std::string(120, 'x').c_str()), "");

    const char* const ctime[3] = {"Sun Nov 06 08:49:37 1994", "Sun Nov 06 09:49:37 1994",
                                  "Sun Nov 06 19:19:37 1994"};
    EXPECT_EQ(value.ToCTimeText(), ctime[ZoneIndex()]);
    EXPECT_EQ(DateTime(int64_t(-5)).ToCTimeText(), "");

    struct tm fields = {};
    ASSERT_NE(DateTime(kMaxTime64).GetUTCFields(&fields), nullptr);
    EXPECT_EQ(fields.tm_year, 1100);
    EXPECT_EQ(fields.tm_mon, 11);
    EXPECT_EQ(fields.tm_mday, 31);
    EXPECT_EQ(fields.tm_sec, 59);
    EXPECT_EQ(fields.tm_wday, 3);
    // Out of range: null, and the record is left alone.
    fields.tm_year = 42;
    EXPECT_EQ(DateTime(kMaxTime64 + 1).GetUTCFields(&fields), nullptr);
    EXPECT_EQ(DateTime(int64_t(-1)).GetLocalFields(&fields), nullptr);
    EXPECT_EQ(fields.tm_year, 42);
    EXPECT_EQ(DateTime(int64_t(-1)).GetUTCFields(), nullptr);
}

TEST(DateTime, ConstructsNowAndRoundTripsFields)
{
    const int64_t before = DateTime().GetTime();
    EXPECT_GE(DateTime(static_cast<const char*>(nullptr)).GetTime(), before);
    EXPECT_GE(DateTime("").GetTime(), before);
    REQUIRE_KNOWN_ZONE();
    // Local fields read back through _mktime64 give the same instant, summer and winter.
    for (int64_t instant = 0; instant < 2000000000; instant += 7654321)
    {
        struct tm fields;
        ASSERT_EQ(_localtime64_s(&fields, &instant), 0);
        EXPECT_EQ(_mktime64(&fields), instant) << instant;
    }
}

} // namespace foundation_tests
