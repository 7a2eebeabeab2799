/*
 * Converts positions between latitude/longitude, UTM metres and model inches with series for the
 * transverse Mercator projection. SetLocation picks zone and band first, can then turn the
 * position's own grid coordinates into the offsets, and last measures the north angle through the
 * same projection. LatLongToUtm and UtmToLatLong are inverse series that both read the zone and
 * offsets, the second also the band, so these fields must be set before either call. ParseZone
 * fills zone and band from text instead and leaves the stored position and north angle as they
 * were.
 */
#include "model/GeoLocation.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

namespace orlend::geoutils
{
namespace
{

// WGS84 and UTM constants, and the series coefficients as products of them.
constexpr double kSemiMajorAxis = 6378137.0;
// The ellipsoid is also worked into the plain numbers of the series below, so another ellipsoid
// means changing those too.
constexpr double kEccentricitySquared = 0.00669438;
constexpr double kOneMinusEccentricitySquared = 0.99330562;
constexpr double kSecondEccentricitySquared = 0.006739496752268451;
constexpr double kScaleFactor = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
// kSemiMajorAxis times the first coefficient of the arc series in LatLongToUtm; UtmToLatLong
// divides by it, so the two must stay in step.
constexpr double kMeridianArcPerRadian = 6367449.145945056;
constexpr double kMeridionalRadiusFactor = 6335439.32722994;
constexpr double kOneMinuteOfArc = 0.016666666666666666;

// Longitudes in [-180, 540) come out in [-180, 180).
double NormalizeLongitude(double longitude)
{
    // 370 gives 550, loses one full turn of 360 and comes out as 10.
    const double shifted = longitude + 180.0;
    return shifted - std::trunc(shifted / 360.0) * 360.0 - 180.0;
}

double CentralMeridian(int32_t zone)
{
    // Zones are 6 degrees wide: zone 1 is centred on -177, zone 32 on 9.
    return zone * 6.0 - 183.0;
}

} // namespace

char UtmLatitudeBand(double latitude)
{
    // This band is 12 degrees high and includes its upper edge, so the 8-degree walk below cannot
    // produce it.
    if (latitude >= 72.0 && latitude <= 84.0)
    {
        return 'X';
    }
    // From 64 down to -80 in 8-degree bands, skipping the letters I and O.
    static constexpr char kBands[] = "WVUTSRQPNMLKJHGFEDC";
    // Latitude 50 fails W (64 to 72) and V (56 to 64) and stops at U (48 to 56). A band includes
    // its lower edge, so 0 is N and anything just below it is M.
    double upper = 72.0;
    for (const char* band = kBands; *band != '\0'; ++band, upper -= 8.0)
    {
        if (latitude < upper && latitude >= upper - 8.0)
        {
            return *band;
        }
    }
    // Reached below -80, above 84 and for NaN, which fails every comparison.
    return 'Z';
}

std::string UtmZone::Format() const
{
    char text[24];
    std::snprintf(text, sizeof text, "%u%c", static_cast<unsigned>(zone), static_cast<char>(band));
    return text;
}

GeoLocation::GeoLocation(double latitude, double longitude, bool makeOrigin)
{
    SetLocation(latitude, longitude, makeOrigin);
}

void GeoLocation::SetLocation(double latitude, double longitude, bool makeOrigin)
{
    // The order matters: the north angle is projected with the new zone and offsets and starts
    // from the stored position.
    SetZoneFromLatLong(latitude, longitude, makeOrigin);
    m_latitude = latitude;
    m_longitude = longitude;
    m_northAngle = GetNorthAngle();
}

void GeoLocation::SetZoneFromLatLong(double latitude, double longitude, bool makeOrigin)
{
    const double lon = NormalizeLongitude(longitude);
    // Longitude 10 gives 190 / -6 = -31.67, cut to -31, hence zone 32.
    zone = static_cast<int32_t>(1.0 - std::trunc((lon + 180.0) / -6.0));
    // South-west Norway: zone 32 is widened westwards, so longitude 5 leaves zone 31.
    if (latitude >= 56.0 && latitude < 64.0 && lon >= 3.0 && lon < 12.0)
    {
        zone = 32;
    }
    // Svalbard: four widened zones cover 0 to 42 degrees, and zones 32, 34 and 36 do not occur
    // here.
    if (latitude >= 72.0 && latitude < 84.0)
    {
        if (lon >= 0.0 && lon < 9.0)
        {
            zone = 31;
        }
        else if (lon >= 9.0 && lon < 21.0)
        {
            zone = 33;
        }
        else if (lon >= 21.0 && lon < 33.0)
        {
            zone = 35;
        }
        else if (lon >= 33.0 && lon < 42.0)
        {
            zone = 37;
        }
    }
    band = UtmLatitudeBand(latitude);
    // Offsets of an earlier position must go before the projection below, which subtracts them.
    eastingOffset = 0.0;
    northingOffset = 0.0;
    if (makeOrigin)
    {
        // These are full grid coordinates because the offsets are still zero; once stored, the
        // same position projects to (0, 0).
        const geometry::CPoint2d own = LatLongToUtm(latitude, longitude);
        eastingOffset = own.x;
        northingOffset = own.y;
    }
}

geometry::CPoint2d GeoLocation::LatLongToUtm(double latitude, double longitude) const
{
    const double phi = latitude * kDegreesToRadians;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    // Radius of curvature across the meridian at this latitude.
    const double n = kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = kSecondEccentricitySquared * cosPhi * cosPhi;
    // Angle from the central meridian in radians, shrunk by the cosine of the latitude; the series
    // is built on its powers and loses accuracy far from the zone.
    const double a =
        cosPhi * (NormalizeLongitude(longitude) - CentralMeridian(zone)) * kDegreesToRadians;
    // Length of the meridian from the equator to this latitude, negative in the south.
    const double m =
        kSemiMajorAxis *
        (0.9983242984503243 * phi - 0.002514607064228144 * std::sin(2.0 * phi) +
         2.639046602129982e-6 * std::sin(4.0 * phi) - 3.418046101696858e-9 * std::sin(6.0 * phi));
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a3 * a;
    const double a5 = a4 * a;
    const double a6 = a5 * a;
    double easting = kScaleFactor * n *
                         (a + (1.0 - t + c) * a3 / 6.0 +
                          (5.0 - 18.0 * t + t * t + 72.0 * c - 0.39089081163157013) * a5 / 120.0) +
                     kFalseEasting;
    double northing =
        kScaleFactor *
        (m + n * tanPhi *
                 (a2 / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * a4 / 24.0 +
                  (61.0 - 58.0 * t + t * t + 600.0 * c - 2.2240339282485886) * a6 / 720.0));
    // Keeps southern northings positive: 1 degree south lies near -110,530 m and becomes about
    // 9,889,470 m.
    if (latitude < 0.0)
    {
        northing += kFalseNorthingSouth;
    }
    easting -= eastingOffset;
    northing -= northingOffset;
    return {easting, northing};
}

GeoPoint2d GeoLocation::UtmToLatLong(double easting, double northing) const
{
    const double rootOneMinusE2 = std::sqrt(kOneMinusEccentricitySquared);
    const double e1 = (1.0 - rootOneMinusE2) / (1.0 + rootOneMinusE2);
    // Undoes the last steps of LatLongToUtm in reverse: the offset first, then the false northing.
    double y = northing + northingOffset;
    // Letters are compared by code, so the unset band 'I' also counts as southern.
    if (band <= 'M')
    {
        y -= kFalseNorthingSouth;
    }
    const double mu = y / kScaleFactor / kMeridianArcPerRadian;
    const double e1p2 = e1 * e1;
    const double e1p3 = e1p2 * e1;
    const double e1p4 = e1p3 * e1;
    // The latitude at which the meridian arc equals this northing; the terms in d below correct it
    // for the distance from the central meridian.
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1p3 / 32.0) * std::sin(2.0 * mu) +
                        (21.0 * e1p2 / 16.0 - 55.0 * e1p4 / 32.0) * std::sin(4.0 * mu) +
                        (151.0 * e1p3 / 96.0) * std::sin(6.0 * mu);
    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double s = 1.0 - kEccentricitySquared * sinPhi1 * sinPhi1;
    const double n1 = kSemiMajorAxis / std::sqrt(s);
    const double t1 = tanPhi1 * tanPhi1;
    const double c1 = kSecondEccentricitySquared * cosPhi1 * cosPhi1;
    const double r1 = kMeridionalRadiusFactor / std::pow(s, 1.5);
    // With easting 500000 and no offset this is 0, and the result lies exactly on the central
    // meridian.
    const double d = (easting - kFalseEasting + eastingOffset) / (n1 * kScaleFactor);
    const double d2 = d * d;
    const double d3 = d2 * d;
    const double d4 = d3 * d;
    const double d5 = d4 * d;
    const double d6 = d5 * d;
    const double latitude =
        (phi1 -
         (n1 * tanPhi1 / r1) *
             (d2 / 2.0 -
              (5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 0.06065547077041606) * d4 / 24.0 +
              (61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 1.6983531815716497 -
               3.0 * c1 * c1) *
                  d6 / 720.0)) *
        kRadiansToDegrees;
    const double longitude =
        CentralMeridian(zone) +
        (d - (1.0 + 2.0 * t1 + c1) * d3 / 6.0 +
         (5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 0.05391597401814761 + 24.0 * t1 * t1) * d5 /
             120.0) /
            cosPhi1 * kRadiansToDegrees;
    return GeoPoint2d(latitude, longitude);
}

geometry::CPoint3d GeoLocation::LatLongToModel(const geometry::CPoint3d& point) const
{
    // Geographic points keep longitude in x, whereas the projection takes latitude first.
    const geometry::CPoint2d grid = LatLongToUtm(point.y, point.x);
    return {grid.x * kInchesPerMetre, grid.y * kInchesPerMetre, point.z * kInchesPerMetre};
}

geometry::CPoint3d GeoLocation::ModelToLatLong(const geometry::CPoint3d& point) const
{
    const GeoPoint2d position = UtmToLatLong(point.x / kInchesPerMetre, point.y / kInchesPerMetre);
    return {position.Longitude(), position.Latitude(), point.z / kInchesPerMetre};
}

double GeoLocation::DistanceFromOrigin(double latitude, double longitude) const
{
    // The offsets are already subtracted, so the length of the vector is the distance.
    const geometry::CPoint2d grid = LatLongToUtm(latitude, longitude);
    return std::hypot(grid.x, grid.y);
}

double GeoLocation::GetNorthAngle() const
{
    // With the position as origin, the vector to a point one minute further north is itself the
    // direction of true north.
    const geometry::CPoint2d north = LatLongToUtm(m_latitude + kOneMinuteOfArc, m_longitude);
    double angle = std::atan2(north.x, north.y) * kRadiansToDegrees;
    if (angle < 0.0)
    {
        // East of the central meridian in the northern half, north drifts towards that meridian,
        // so x is negative: -1.5 becomes 358.5.
        angle += 360.0;
    }
    return angle;
}

void GeoLocation::ParseZone(const std::string& text)
{
    // Set first, so that each early return below leaves the unset zone.
    zone = 0;
    band = 'I';
    eastingOffset = 0.0;
    northingOffset = 0.0;

    // The number as "%d" reads it: optional white space and sign, then digits.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    const size_t digitsStart = at;
    long long value = 0;
    bool overflow = false;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
    {
        if (!overflow)
        {
            value = value * 10 + (text[at] - '0');
            // One more than INT_MAX is let through because it is valid after a minus sign. Adding
            // stops beyond that, which keeps value from overflowing, while the remaining digits
            // are still skipped to reach the letter.
            overflow = value > static_cast<long long>(INT_MAX) + 1;
        }
        ++at;
    }
    if (at == digitsStart)
    {
        return;
    }
    if (negative)
    {
        value = -value;
    }
    overflow = overflow || value > INT_MAX || value < INT_MIN;
    // A number without a letter, such as "32", leaves both zone and band unset.
    if (at >= text.size())
    {
        return;
    }
    band = static_cast<unsigned char>(text[at]);
    // "32U" sets zone 32 and band 'U'; "32U " with a trailing blank sets the band but leaves zone
    // 0.
    const bool nothingFollows = at + 1 >= text.size();
    if (nothingFollows && !overflow)
    {
        zone = static_cast<int32_t>(value);
    }
}

} // namespace orlend::geoutils
