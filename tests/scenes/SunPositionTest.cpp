// The sun's position, direction, sunrise and sunset: the documented examples, and a table of
// reference values from an independent set of equations (tests/generators/sun_reference.py).

#include "scenes/SunPosition.h"

#include "scenes/CSunPositionFinder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using orlend::geometry::CVector3d;
using namespace orlend::scenes;

// Gives seconds since the start of 1970 in universal time, without leap seconds, and negative
// before that. Utc(1970, 1, 2) is 86400. The fields are not checked for range.
int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    const auto date = std::chrono::year(year) / month / day;
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// Azimuths near north wrap: 359.9 and 0.1 are 0.2 apart.
double AngleDifference(double a, double b)
{
    // For 359.9 and 0.1 the raw difference is 359.8. The result is the smaller of that and 360 -
    // 359.8 = 0.2, so it never exceeds 180.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(SunCalendar, SplitsTimesOfEveryRangeAsUniversalFields)
{
    const UniversalTimeFields leap = SplitUniversalTime(Utc(2012, 2, 29, 23, 59, 58));
    EXPECT_EQ(leap.year, 2012);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
    EXPECT_EQ(leap.hour, 23);
    EXPECT_EQ(leap.minute, 59);
    EXPECT_EQ(leap.second, 58);
    // Before 1970 the seconds are negative; the day still starts at midnight.
    const UniversalTimeFields before = SplitUniversalTime(-1);
    EXPECT_EQ(before.year, 1969);
    EXPECT_EQ(before.month, 12);
    EXPECT_EQ(before.day, 31);
    EXPECT_EQ(before.hour, 23);
    // The division into days has to round down. Cutting -1 / 86400 toward zero would give day 0, a
    // midnight that lies after the given time.
    EXPECT_EQ(UniversalMidnight(-1), -86400);
    EXPECT_EQ(UniversalMidnight(Utc(2020, 6, 21, 12)), Utc(2020, 6, 21));
}

struct PositionExample
{
    const char* name;
    // Degrees, positive to the east: the Philadelphia row uses -75.
    double longitude;
    double latitude;
    int64_t time;
    // NaN here means that the example gives no altitude, and only the azimuth is checked.
    double altitude;
    double azimuth;
};

class SunExamples : public ::testing::TestWithParam<PositionExample>
{
};

// The documented examples, to the hundredth of a degree they are given with.
TEST_P(SunExamples, MatchTheDocumentedAngles)
{
    const PositionExample& row = GetParam();
    double altitude = 0.0;
    double azimuth = 0.0;
    ComputeSolarPosition(row.longitude, row.latitude, row.time, altitude, azimuth);
    // The NaN marker needs isnan, since NaN compares unequal even to itself and EXPECT_NEAR would
    // fail on it.
    if (!std::isnan(row.altitude))
    {
        EXPECT_NEAR(altitude, row.altitude, 0.01);
    }
    EXPECT_NEAR(azimuth, row.azimuth, 0.01);
}

constexpr double kAny = std::numeric_limits<double>::quiet_NaN();

// Rows become separate tests named by the lambda, so names must be unique and hold only letters,
// digits and underscores. The Philadelphia row is at 17:00 universal time, which is about noon
// there because 75 degrees west is 75 / 15 = 5 hours behind, so the azimuth is close to 180.
INSTANTIATE_TEST_SUITE_P(
    Documented, SunExamples,
    ::testing::Values(
        PositionExample{"LondonJuneNoon", 0.0, 51.5, Utc(2020, 6, 21, 12), 61.94, 179.04},
        PositionExample{"LondonJuneMorning", 0.0, 51.5, Utc(2020, 6, 21, 6), kAny, 74.55},
        PositionExample{"LondonJuneEvening", 0.0, 51.5, Utc(2020, 6, 21, 18), kAny, 284.73},
        PositionExample{"PhiladelphiaDecember", -75.0, 40.0, Utc(2020, 12, 21, 17), 26.56, 180.40}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct DirectionRow
{
    const char* name;
    double altitude;
    double azimuth;
    // The horizontal direction in the model from which azimuth is measured.
    CVector3d north;
    CVector3d expected;
};

class SunDirections : public ::testing::TestWithParam<DirectionRow>
{
};

// Azimuth turns clockwise seen from above: with north along +y, 90 degrees gives +x, and with
// north along +x it gives -y. Altitude alone sets z.
TEST_P(SunDirections, TurnAzimuthFromTheModelsNorth)
{
    const DirectionRow& row = GetParam();
    CVector3d direction;
    SolarAnglesToDirection(row.altitude, row.azimuth, row.north, direction);
    EXPECT_NEAR(direction.x, row.expected.x, 1e-12);
    EXPECT_NEAR(direction.y, row.expected.y, 1e-12);
    EXPECT_NEAR(direction.z, row.expected.z, 1e-12);
}

// NorthRaised checks the split of a raised direction: at 30 degrees the horizontal part is cos 30
// and z is sin 30 = 0.5. At the zenith the horizontal part shrinks to zero, so the azimuth of 123
// must not matter; the tolerance takes up the tiny remainder of cos 90 degrees in doubles.
INSTANTIATE_TEST_SUITE_P(
    Directions, SunDirections,
    ::testing::Values(
        DirectionRow{"EastOfNorthY", 0.0, 90.0, {0, 1, 0}, {1, 0, 0}},
        DirectionRow{"EastOfNorthX", 0.0, 90.0, {1, 0, 0}, {0, -1, 0}},
        DirectionRow{"NorthRaised", 30.0, 0.0, {0, 1, 0}, {0, std::cos(0.5235987755982988), 0.5}},
        DirectionRow{"Zenith", 90.0, 123.0, {0, 1, 0}, {0, 0, 1}},
        DirectionRow{"SouthOfNorthMinusX", 0.0, 180.0, {-1, 0, 0}, {1, 0, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(SunDirection, IsAUnitVectorTowardsTheComputedAngles)
{
    const int64_t time = Utc(2020, 6, 21, 12);
    const CVector3d north(0.0, 1.0, 0.0);
    CVector3d direction;
    ComputeSunDirection(0.0, 51.5, time, north, direction);
    EXPECT_NEAR(direction.Length(), 1.0, 1e-12);
    // 61.94 degrees up, almost due south (-y).
    EXPECT_NEAR(std::asin(direction.z) * 57.29577951308232, 61.94, 0.01);
    // The horizontal part is cos 61.94 degrees, about 0.47, and nearly all of it points south, so
    // the bound of -0.4 leaves some room.
    EXPECT_LT(direction.y, -0.4);
    // The overload that returns the direction must agree with the one that fills an argument.
    const auto unit = ComputeSunDirection(0.0, 51.5, time, north);
    EXPECT_NEAR(unit.x, direction.x, 1e-12);
    EXPECT_NEAR(unit.z, direction.z, 1e-12);
}

// The reference table: one line per value, written by tests/generators/sun_reference.py.
struct ReferenceLine
{
    // Either "position" or an event. Among events "sunrise" selects FindSunrise, and other words
    // are handled as sunset.
    std::string kind;
    std::string place;
    double longitude = 0.0;
    double latitude = 0.0;
    // Read for events only; position lines have no zone column and leave it 0.
    double zone = 0.0;
    // For a position, the moment to compute; for an event, the time the search starts from.
    int64_t time = 0;
    double altitude = 0.0;
    double azimuth = 0.0;
    // False when the table says "none"; event then stays 0 and must not be used.
    bool hasEvent = false;
    int64_t event = 0;
};

// A file that cannot be opened gives an empty list and no error, because the first getline fails
// at once. Callers must check how many lines they got.
std::vector<ReferenceLine> ReadReference()
{
    // The variable names the source root. Without it the path is relative to the working
    // directory.
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    std::ifstream file(std::string(root != nullptr ? root : ".") +
                       "/tests/fixtures/scenes/sun_reference.txt");
    std::vector<ReferenceLine> lines;
    std::string text;
    while (std::getline(file, text))
    {
        if (text.empty() || text[0] == '#')
        {
            continue;
        }
        std::istringstream in(text);
        ReferenceLine line;
        in >> line.kind >> line.place >> line.longitude >> line.latitude;
        if (line.kind == "position")
        {
            in >> line.time >> line.altitude >> line.azimuth;
        }
        else
        {
            // Read as text because the column holds either a number or the word "none".
            std::string event;
            in >> line.zone >> line.time >> event;
            line.hasEvent = event != "none";
            if (line.hasEvent)
            {
                // Text that is not a number makes stoll throw, which ends the calling test as a
                // failure.
                line.event = std::stoll(event);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Used only in failure messages, to tell which line of the table disagreed.
std::string Describe(const ReferenceLine& line)
{
    std::ostringstream text;
    text << line.kind << " " << line.place << " (" << line.longitude << ", " << line.latitude
         << ") at " << line.time;
    return text.str();
}

TEST(SunReference, AnglesAgreeWithTheReferenceEquations)
{
    const std::vector<ReferenceLine> lines = ReadReference();
    int positions = 0;
    for (const ReferenceLine& line : lines)
    {
        if (line.kind != "position")
        {
            continue;
        }
        ++positions;
        double altitude = 0.0;
        double azimuth = 0.0;
        ComputeSolarPosition(line.longitude, line.latitude, line.time, altitude, azimuth);
        // 0.2 degrees: the low-precision formulas leave out nutation and aberration and
        // keep the orbit elements linear; their error stays below a tenth of a degree for
        // dates around 1975 to 2030.
        EXPECT_NEAR(altitude, line.altitude, 0.2) << Describe(line);
        EXPECT_LE(AngleDifference(azimuth, line.azimuth), 0.2) << Describe(line);
    }
    // Without this check an empty table would pass, since the loop would compare nothing.
    ASSERT_GT(positions, 100) << "the reference table is missing or cut short";
}

TEST(SunReference, SunriseAndSunsetAgreeWithinTwoMinutes)
{
    const std::vector<ReferenceLine> lines = ReadReference();
    int events = 0;
    for (const ReferenceLine& line : lines)
    {
        if (line.kind == "position")
        {
            continue;
        }
        ++events;
        // The argument is both input and output: it goes in as the start of the search and is
        // replaced only when an event is found. A copy keeps the table's start time for the
        // comparison below.
        int64_t time = line.time;
        const bool found = line.kind == "sunrise"
                               ? FindSunrise(line.longitude, line.latitude, line.zone, time)
                               : FindSunset(line.longitude, line.latitude, line.zone, time);
        // An assertion, because the time checks below depend on the search and the table agreeing
        // on whether there is an event.
        ASSERT_EQ(found, line.hasEvent) << Describe(line);
        if (line.hasEvent)
        {
            // Two minutes: the one-minute bisection tolerance, the truncation to whole
            // seconds and the formulas' own error in time near the horizon.
            EXPECT_LE(std::llabs(time - line.event), 120) << Describe(line);
        }
        else
        {
            EXPECT_EQ(time, line.time) << Describe(line);
        }
    }
    ASSERT_GT(events, 100);
}

struct BadPlace
{
    const char* name;
    double longitude;
    double latitude;
    double zone;
};

class SunSearchRefusals : public ::testing::TestWithParam<BadPlace>
{
};

// Both searches must refuse the same inputs, and a caller that ignores the result still has its
// old time.
TEST_P(SunSearchRefusals, AnswerFalseAndLeaveTheTimeAlone)
{
    const BadPlace& row = GetParam();
    const int64_t original = Utc(2021, 3, 20, 12);
    int64_t time = original;
    EXPECT_FALSE(FindSunrise(row.longitude, row.latitude, row.zone, time));
    EXPECT_EQ(time, original);
    EXPECT_FALSE(FindSunset(row.longitude, row.latitude, row.zone, time));
    EXPECT_EQ(time, original);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The last two rows are finite numbers, so a test for NaN and infinity alone would not refuse
// them; zones of more than 24 hours either way must be rejected too.
INSTANTIATE_TEST_SUITE_P(Refusals, SunSearchRefusals,
                         ::testing::Values(BadPlace{"NaNLongitude", kNaN, 45.0, 0.0},
                                           BadPlace{"InfiniteLatitude", 10.0, kInf, 1.0},
                                           BadPlace{"NaNZone", 10.0, 45.0, kNaN},
                                           BadPlace{"InfiniteZone", 10.0, 45.0, -kInf},
                                           BadPlace{"ZoneBeyondADay", 10.0, 45.0, 25.0},
                                           BadPlace{"ZoneBeyondADayWest", 10.0, 45.0, -30.0}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(SunSearch, PolarDayHasNoSunriseInTheFirstHalfDay)
{
    const int64_t original = Utc(2021, 6, 21, 11);
    int64_t time = original;
    EXPECT_FALSE(FindSunrise(15.0, 80.0, 1.0, time));
    EXPECT_EQ(time, original);
}

// f(x) = x - c on [0, 1].
class LinearEvaluator : public CSunPositionFinder::CEvaluator
{
public:
    // The slope's sign makes the function rise or fall without moving its root.
    explicit LinearEvaluator(double root, double slope = 1.0) : m_root(root), m_slope(slope) {}
    double Evaluate(double x) const override { return m_slope * (x - m_root); }

private:
    double m_root;
    double m_slope;
};

class ZeroEvaluator : public CSunPositionFinder::CEvaluator
{
public:
    double Evaluate(double) const override { return 0.0; }
};

TEST(SunRootFinder, BisectsIncreasingAndDecreasingFunctions)
{
    // The search must work out from the ends which way the function runs; a fixed direction would
    // drive one of the two cases to the wrong end.
    for (double slope : {1.0, -1.0})
    {
        double x = 0.5;
        ASSERT_TRUE(CSunPositionFinder::FindRoot(LinearEvaluator(0.3, slope), 0.0, 1.0, 1e-6, x));
        EXPECT_NEAR(x, 0.3, 1e-6) << "slope " << slope;
    }
    double x = 0.5;
    // With the root at 2 the ends give -2 and -1. Equal signs mean no crossing in the interval, so
    // the search answers false and x keeps its value.
    EXPECT_FALSE(CSunPositionFinder::FindRoot(LinearEvaluator(2.0), 0.0, 1.0, 1e-6, x));
    EXPECT_EQ(x, 0.5);
}

TEST(SunRootFinder, ZeroAtBothEndsIsSearchedAsDecreasing)
{
    // v >= 0 always moves the low end up, so the search ends next to the high end.
    double x = 0.5;
    // Seven halvings of [0, 1] leave a width of 1/128, about 0.008 and below the tolerance, with
    // the low end at 127/128, about 0.992.
    ASSERT_TRUE(CSunPositionFinder::FindRoot(ZeroEvaluator(), 0.0, 1.0, 0.01, x));
    EXPECT_GT(x, 0.99);
}

// With a tolerance of 0 the width alone may never end the loop: two neighbouring doubles have no
// double between them, so the interval stops shrinking while still wider than 0.
TEST(SunRootFinder, EndsWhenTheToleranceIsBelowTheDoubleSpacing)
{
    double x = 0.5;
    ASSERT_TRUE(CSunPositionFinder::FindRoot(LinearEvaluator(0.25), 0.0, 1.0, 0.0, x));
    EXPECT_DOUBLE_EQ(x, 0.25);
}

} // namespace
