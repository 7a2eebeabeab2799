#pragma once

// The sun's position for a place and a moment, from a compact set of low-precision solar
// formulas (orbit elements counted in days from 1 January 1975, Kepler's equation by
// fixed-point iteration, a fixed obliquity and the Greenwich mean sidereal time), and its
// direction in model coordinates. Stateless.
//
// Places are longitude (east positive) and latitude (north positive) in degrees. A time is a
// time value: signed 64-bit seconds since 1970-01-01 00:00:00 whose calendar fields are read
// as universal time (the shadow settings' local-time record holds exactly such a value, and
// they remove the zone offset before they call). Angles come back in degrees: altitude
// negative below the horizon, azimuth clockwise from north in [0, 360).

#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>

namespace orlend::scenes
{

// The universal calendar fields of a time value (proleptic Gregorian calendar, valid for
// every value): month 1 to 12, day 1 to 31.
struct UniversalTimeFields
{
    int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
UniversalTimeFields SplitUniversalTime(int64_t time);
// 0:00:00 of the time's universal date.
int64_t UniversalMidnight(int64_t time);

void ComputeSolarPosition(double longitude, double latitude, int64_t time, double& altitude,
                          double& azimuth);
// The unit vector towards the sun: azimuth 0 along north (a vector in the model's x-y
// plane), 90 degrees to its east.
void SolarAnglesToDirection(double altitude, double azimuth, const geometry::CVector3d& north,
                            geometry::CVector3d& direction);
void ComputeSunDirection(double longitude, double latitude, int64_t time,
                         const geometry::CVector3d& north, geometry::CVector3d& direction);
// The same as a result, the form the shadow settings take it in.
geometry::CUnitVector3d ComputeSunDirection(double longitude, double latitude, int64_t time,
                                            const geometry::CVector3d& north);

// Sunrise in the first half and sunset in the second half of the local day of time (the
// local day runs zoneHours ahead of universal time). On success time becomes the universal
// time at which the centre of the sun crosses the horizon (no refraction). False, time
// untouched, when the sun does not cross the horizon in that half day (polar day or night),
// and for a non-finite place or zone or a zone beyond 24 hours.
bool FindSunrise(double longitude, double latitude, double zoneHours, int64_t& time);
bool FindSunset(double longitude, double latitude, double zoneHours, int64_t& time);

} // namespace orlend::scenes
