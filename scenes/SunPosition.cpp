/*
 * Turns a place and a time into solar altitude and azimuth, then into a direction in the model.
 * The time is split into calendar fields, which become a day count with a fraction that drives the
 * orbit formulas. The resulting angles are rotated to match the model's north. Sunrise and sunset
 * are left to CSunPositionFinder, which is given half of the local day to search.
 */
#include "scenes/SunPosition.h"

#include "geometry/CTransformation.h"
#include "platform/win32/WinTime.h"
#include "scenes/CSunPositionFinder.h"

#include <cmath>
#include <ctime>

namespace orlend::scenes
{

using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{

// The constants of the solar formulas, with the precision they have always been used with
// (changing them moves results in the fourth decimal of a degree).
constexpr double kSolarDegreesToRadians = 0.0174532925;
constexpr double kSolarPi = 3.14159265;
constexpr double kSolarTwoPi = 6.283185307;
// Day number of 1 January 1975 in the day count below.
constexpr int32_t kEpochOffset = 2474489;
// Already in radians, unlike the coefficients in ComputeSolarPosition that are multiplied by k.
constexpr double kObliquity = 0.4091051762;
constexpr int kKeplerIterations = 9;
// Used only to turn finished angles into a vector; the solar formulas keep their own shorter
// factor.
constexpr double kDirectionDegreesToRadians = 0.0174532925199433;
constexpr int64_t kSecondsPerDay = 86400;

// Plain division truncates towards zero, which would put times before 1970 on the wrong day. For
// -1 second, -1 / 86400 is 0 but the floor is -1, so UniversalMidnight gives -86400.
int64_t FloorDivide(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1 January 1975 of a calendar date; each floor is taken as a 32-bit integer
// before the sum, as the formula was defined.
int32_t DayNumber(int64_t year, int month, int day)
{
    // This is -1 for January and February and 0 otherwise, which counts those months with the
    // previous year so that a leap day comes last. For 1 January 1975, h is 6774 and the sum is 1
    // - 51 + 336 + 2474203 - 2474489 = 0.
    const int32_t a = (14 - month) / -12;
    const double h = static_cast<double>(a + year + 4800);
    const int32_t c = static_cast<int32_t>(std::floor((std::floor(h / 100.0) + 1.0) * 3.0 / 4.0));
    const int32_t e = static_cast<int32_t>(std::floor((month - 2 - 12 * a) * 367.0 / 12.0));
    const int32_t f = static_cast<int32_t>(std::floor(1461.0 * h / 4.0));
    return day - c + e + f - kEpochOffset;
}

} // namespace

UniversalTimeFields SplitUniversalTime(int64_t time)
{
    struct tm broken = {};
    tarvio::win32::UniversalFieldsOfAnyTime(time, &broken);
    UniversalTimeFields fields;
    fields.year = static_cast<int64_t>(broken.tm_year) + 1900;
    fields.month = broken.tm_mon + 1;
    fields.day = broken.tm_mday;
    fields.hour = broken.tm_hour;
    fields.minute = broken.tm_min;
    fields.second = broken.tm_sec;
    return fields;
}

int64_t UniversalMidnight(int64_t time)
{
    return FloorDivide(time, kSecondsPerDay) * kSecondsPerDay;
}

void ComputeSolarPosition(double longitude, double latitude, int64_t time, double& altitude,
                          double& azimuth)
{
    const double k = kSolarDegreesToRadians;
    const double lon = longitude * k;
    const double lat = latitude * k;
    const UniversalTimeFields fields = SplitUniversalTime(time);
    const double fraction =
        fields.minute / 24.0 / 60.0 + fields.hour / 24.0 + fields.second / 24.0 / 60.0 / 60.0;
    const double d = DayNumber(fields.year, fields.month, fields.day) + fraction;

    const double perihelion = k * (282.5105 + 0.00004709 * d);
    const double meanAnomaly = k * (357.5166 + 0.98560026 * d);
    const double eccentricity = 0.01672 - 1.1e-9 * d;
    const double q = (1.0 + eccentricity) / (1.0 - eccentricity);
    const double s = q > 1e-20 ? std::sqrt(q) : 0.0;

    // This is only a starting guess. Each round of the loop shrinks the error by about the
    // eccentricity, near 0.017, so a fixed count is enough.
    double eccentricAnomaly = 2.0 * std::atan(s * std::tan(meanAnomaly / 2.0));
    for (int i = 0; i < kKeplerIterations; ++i)
    {
        eccentricAnomaly = meanAnomaly + eccentricity * std::sin(eccentricAnomaly);
    }
    const double trueAnomaly = 2.0 * std::atan(s * std::tan(eccentricAnomaly / 2.0));
    const double eclipticLongitude = trueAnomaly + perihelion;

    const double declination = std::asin(std::sin(kObliquity) * std::sin(eclipticLongitude));
    double rightAscension = std::atan(std::cos(kObliquity) * std::tan(eclipticLongitude));
    // The arctangent covers only half a circle; a negative cosine means the angle lies in the
    // other half.
    if (std::cos(eclipticLongitude) < 0.0)
    {
        rightAscension += kSolarPi;
    }
    // The sign is reversed from the usual hour angle: positive is before the sun crosses the
    // meridian. It needs no wrapping because only its sine and cosine are used.
    const double hourAngle = rightAscension - k * (100.0215 + 360.98564734 * d) - lon;

    const double sinAltitude = std::cos(declination) * std::cos(lat) * std::cos(hourAngle) +
                               std::sin(declination) * std::sin(lat);
    altitude = std::asin(sinAltitude) / k;

    const double x = std::cos(declination) * std::sin(lat) * std::cos(hourAngle) -
                     std::sin(declination) * std::cos(lat);
    // x is positive when the sun stands towards the south, and its sign picks the half circle the
    // arctangent cannot tell. With x negative, a = 0.5 gives -0.5, which wraps to about 5.78, west
    // of north.
    const double a = std::atan(std::cos(declination) * std::sin(hourAngle) / x);
    double az = x >= 0.0 ? kSolarPi - a : -a;
    if (az < 0.0)
    {
        az += kSolarTwoPi;
    }
    azimuth = az / k;
}

void SolarAnglesToDirection(double altitude, double azimuth, const CVector3d& north,
                            CVector3d& direction)
{
    const double k = kDirectionDegreesToRadians;
    // The vector starts above the y axis at the given altitude. The turn is negative because
    // azimuth runs clockwise: altitude 0 and azimuth 90 lead to the x axis.
    CVector3d v(0.0, std::cos(k * altitude), std::sin(k * altitude));
    const CUnitVector3d zAxis(0.0, 0.0, 1.0);
    CTransformation turn;
    turn.SetToRotation(geometry::CPoint3d(), zAxis, -k * azimuth);
    v = turn.TransformVector(v);
    // This second turn carries the y axis onto north. Only the direction of north in the x-y plane
    // matters, not its length.
    turn.SetToRotation(geometry::CPoint3d(), zAxis, std::atan2(-north.x, north.y));
    direction = turn.TransformVector(v);
}

void ComputeSunDirection(double longitude, double latitude, int64_t time, const CVector3d& north,
                         CVector3d& direction)
{
    double altitude = 0.0;
    double azimuth = 0.0;
    ComputeSolarPosition(longitude, latitude, time, altitude, azimuth);
    SolarAnglesToDirection(altitude, azimuth, north, direction);
}

CUnitVector3d ComputeSunDirection(double longitude, double latitude, int64_t time,
                                  const CVector3d& north)
{
    CVector3d direction;
    ComputeSunDirection(longitude, latitude, time, north, direction);
    return CUnitVector3d(direction);
}

// The sun normally crosses the horizon twice a day, so the window from 0.0 to 0.5 of the local day
// singles out the morning crossing.
bool FindSunrise(double longitude, double latitude, double zoneHours, int64_t& time)
{
    return CSunPositionFinder::FindSunAltitudeTime(time, longitude, latitude, 0.0, 0.5, zoneHours);
}

bool FindSunset(double longitude, double latitude, double zoneHours, int64_t& time)
{
    return CSunPositionFinder::FindSunAltitudeTime(time, longitude, latitude, 0.5, 1.0, zoneHours);
}

} // namespace orlend::scenes
