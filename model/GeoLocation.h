#pragma once

// Where on Earth the model stands. The model's origin sits at a chosen position; its x and y
// axes follow the UTM grid (easting, northing) of that position's zone on the WGS84
// ellipsoid, and model lengths are inches. GeoLocation converts between latitude/longitude,
// UTM metres and model points, and gives the angle between true north and grid north.

#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <string>

namespace orlend::geoutils
{

// A geographic position: x holds the longitude, y the latitude, both in degrees. Built from
// (latitude, longitude), in that order.
class GeoPoint2d : public geometry::CPoint2d
{
public:
    GeoPoint2d() = default;
    GeoPoint2d(double latitude, double longitude) : geometry::CPoint2d(longitude, latitude) {}
    virtual ~GeoPoint2d() = default;
    GeoPoint2d(const GeoPoint2d&) = default;
    GeoPoint2d& operator=(const GeoPoint2d&) = default;

    double Latitude() const { return y; }
    double Longitude() const { return x; }
};

inline constexpr double kInchesPerMetre = 39.3700787401575;

// The UTM latitude band letter of a latitude in degrees: 'C' to 'X' in 8-degree bands ('X'
// reaching from 72 to 84 inclusive), 'Z' for any other latitude.
char UtmLatitudeBand(double latitude);

// A UTM zone (1 to 60, 0 when unset), its band letter ('I' when unset) and the easting and
// northing offsets in metres subtracted from grid coordinates.
struct UtmZone
{
    int32_t zone = 0;
    int32_t band = 'I';
    double eastingOffset = 0.0;
    double northingOffset = 0.0;

    UtmZone() = default;
    UtmZone(int32_t zoneNumber, int32_t bandLetter) : zone(zoneNumber), band(bandLetter) {}

    // The zone text: the number and the band letter, e.g. "32U".
    std::string Format() const;
};

class GeoLocation : public UtmZone
{
public:
    // Zone 0, band 'I', zero offsets, north angle, longitude and latitude 0.
    GeoLocation() = default;
    // A fresh record placed at the position (SetLocation).
    GeoLocation(double latitude, double longitude, bool makeOrigin);

    // Takes the zone of the position (SetZoneFromLatLong), stores the position and derives
    // the north angle.
    void SetLocation(double latitude, double longitude, bool makeOrigin);
    // Zone and band of the position, with Norway's and Svalbard's exceptions; the offsets are
    // zero, or with makeOrigin the position's own grid coordinates, so that it becomes the
    // model origin.
    void SetZoneFromLatLong(double latitude, double longitude, bool makeOrigin);

    // Grid coordinates (easting, northing) in metres of a position, relative to the offsets;
    // southern latitudes add the false northing.
    geometry::CPoint2d LatLongToUtm(double latitude, double longitude) const;
    // The position of grid coordinates relative to the offsets: x = longitude,
    // y = latitude. Bands 'M' and earlier count as southern.
    GeoPoint2d UtmToLatLong(double easting, double northing) const;
    // A geographic point (x = longitude, y = latitude, z metres) as a model point in inches.
    geometry::CPoint3d LatLongToModel(const geometry::CPoint3d& point) const;
    // A model point in inches as a geographic point (x = longitude, y = latitude, z metres).
    geometry::CPoint3d ModelToLatLong(const geometry::CPoint3d& point) const;
    // Metres from the origin (the offsets) to the position on the grid.
    double DistanceFromOrigin(double latitude, double longitude) const;
    // Angle of true north from grid north towards the east at the stored position, degrees
    // in [0, 360).
    double GetNorthAngle() const;

    // Resets to zone 0, band 'I', zero offsets, then reads "<number><letter>": the band is
    // taken whenever a number is followed by a character, the zone only when nothing follows
    // the letter and the number fits an int32.
    void ParseZone(const std::string& text);

    double NorthAngle() const { return m_northAngle; }
    double Longitude() const { return m_longitude; }
    double Latitude() const { return m_latitude; }

private:
    double m_northAngle = 0.0;
    double m_longitude = 0.0;
    double m_latitude = 0.0;
};

} // namespace orlend::geoutils
