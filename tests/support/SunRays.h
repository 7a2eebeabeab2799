#pragma once

// Sun rays cast by hand for the shadow pictures' tests: the sun's direction from the usual
// solar almanac formulas (mean longitude and anomaly, equation of centre, obliquity,
// equation of time; good to a few hundredths of a degree), worked out here apart from the
// program's own sun, and whether a ray from a point towards the sun meets a box.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarvio::testing
{

struct SunVector
{
    double x = 0.0; // east
    double y = 0.0; // north
    double z = 0.0; // up
};

// The unit vector towards the sun at a universal time (seconds since 1970) for a place
// (longitude east positive, latitude north positive, degrees), in a frame whose x points
// east and y north.
inline SunVector SunTowards(int64_t universalSeconds, double longitude, double latitude)
{
    constexpr double kPi = 3.14159265358979323846;
    const auto rad = [](double degrees) { return degrees * kPi / 180.0; };
    const auto deg = [](double radians) { return radians * 180.0 / kPi; };
    const double julianDay = static_cast<double>(universalSeconds) / 86400.0 + 2440587.5;
    const double t = (julianDay - 2451545.0) / 36525.0;
    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double anomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double centre = std::sin(rad(anomaly)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(rad(2 * anomaly)) * (0.019993 - 0.000101 * t) +
                          std::sin(rad(3 * anomaly)) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double apparent = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(rad(omega));
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = meanObliquity + 0.00256 * std::cos(rad(omega));
    const double declination = std::asin(std::sin(rad(obliquity)) * std::sin(rad(apparent)));
    const double y = std::pow(std::tan(rad(obliquity) / 2.0), 2.0);
    const double l0 = rad(meanLongitude);
    const double m = rad(anomaly);
    const double equationOfTime = 4.0 * deg(y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                                            4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) -
                                            0.5 * y * y * std::sin(4 * l0) -
                                            1.25 * eccentricity * eccentricity * std::sin(2 * m));
    const double dayMinutes = std::fmod(static_cast<double>(universalSeconds), 86400.0) / 60.0;
    const double solarMinutes = dayMinutes + equationOfTime + 4.0 * longitude;
    const double hourAngle = rad(solarMinutes / 4.0 - 180.0);
    const double phi = rad(latitude);
    const double sinAltitude = std::sin(phi) * std::sin(declination) +
                               std::cos(phi) * std::cos(declination) * std::cos(hourAngle);
    const double altitude = std::asin(std::clamp(sinAltitude, -1.0, 1.0));
    // Clockwise from north.
    const double azimuth =
        std::atan2(std::sin(hourAngle),
                   std::cos(hourAngle) * std::sin(phi) - std::tan(declination) * std::cos(phi)) +
        kPi;
    return {std::sin(azimuth) * std::cos(altitude), std::cos(azimuth) * std::cos(altitude),
            std::sin(altitude)};
}

struct RayBox
{
    double low[3];
    double high[3];
};

// Whether the ray from the point towards the sun meets the box (beyond the point).
inline bool RayMeetsBox(const double point[3], const SunVector& sun, const RayBox& box)
{
    const double direction[3] = {sun.x, sun.y, sun.z};
    double enter = 1e-9;
    double leave = 1e30;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(direction[axis]) < 1e-12)
        {
            if (point[axis] < box.low[axis] || point[axis] > box.high[axis])
            {
                return false;
            }
            continue;
        }
        double a = (box.low[axis] - point[axis]) / direction[axis];
        double b = (box.high[axis] - point[axis]) / direction[axis];
        if (a > b)
        {
            std::swap(a, b);
        }
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave;
}

// Seconds since 1970 of a universal date and time (Gregorian calendar, days from civil).
inline int64_t UniversalSeconds(int year, int month, int day, int hour, int minute)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = static_cast<int64_t>(era) * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60;
}

} // namespace tarvio::testing
