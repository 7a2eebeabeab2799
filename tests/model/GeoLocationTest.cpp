#include "model/GeoLocation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using orlend::geoutils::GeoLocation;
using orlend::geoutils::UtmLatitudeBand;

struct UtmCase
{
    double latitude;
    double longitude;
    int zone;
    double easting;
    double northing;
};

// Made by tests/generators/utm_reference.py (another transverse Mercator formulation).
const UtmCase kReference[] = {
    {0.0000, 9.0000, 32, 500000.0000, 0.0000},
    {0.5000, 7.2000, 32, 299679.4710, 55292.5032},
    {47.3700, 8.5400, 32, 465270.4231, 5246384.7760},
    {60.0000, 5.0000, 32, 276979.9264, 6658157.2024},
    {75.0000, 10.0000, 33, 355706.5666, 8329692.6507},
    {51.4800, -0.0100, 30, 707613.8406, 5707444.9869},
    {40.7128, -74.0060, 18, 583959.3723, 4507350.9982},
    {-33.8688, 151.2093, 56, 334368.6336, 6250948.3454},
    {-23.5505, -46.6333, 23, 333287.9151, 7394588.3186},
    {35.6762, 139.6503, 54, 377855.7760, 3948874.3922},
    {64.1466, -21.9426, 27, 454138.3765, 7113689.8690},
    {-54.8019, -68.3030, 19, 544805.0975, 3927029.8847},
    {83.5000, 30.0000, 35, 537898.6633, 9273261.9089},
    {-79.5000, 0.5000, 31, 449154.5843, 1173130.0825},
    {10.0000, -177.0000, 1, 500000.0000, 1105412.4913},
    {20.0000, 179.9000, 60, 803455.0962, 2214109.4658},
    {45.0000, 2.9990, 31, 499921.1847, 4982950.4007},
    {-0.5000, 36.5000, 37, 221734.2217, 9944681.9600},
    {30.0000, 70.0000, 42, 596450.1526, 3319206.2228},
    {-45.0000, 170.5000, 59, 460592.3510, 5016928.0124},
};

// Snyder's series against Krueger's agree within a millimetre inside these zones (even the
// wide Svalbard zones): 2 mm is the stated tolerance.
constexpr double kGridTolerance = 0.002;
// At most 11 cm on the ground: the inverse series loses most towards the edges of the wide
// Svalbard zones (about 1 cm at 75 N, 5 degrees off the central meridian).
constexpr double kDegreeTolerance = 1e-6;

TEST(GeoLocationTest, GridCoordinatesMatchAnIndependentProjection)
{
    for (const UtmCase& c : kReference)
    {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        const GeoLocation location(c.latitude, c.longitude, false);
        EXPECT_EQ(location.zone, c.zone);
        const auto grid = location.LatLongToUtm(c.latitude, c.longitude);
        EXPECT_NEAR(grid.x, c.easting, kGridTolerance);
        EXPECT_NEAR(grid.y, c.northing, kGridTolerance);

        const auto back = location.UtmToLatLong(grid.x, grid.y);
        EXPECT_NEAR(back.Latitude(), c.latitude, kDegreeTolerance);
        EXPECT_NEAR(back.Longitude(), c.longitude, kDegreeTolerance);
    }
}

TEST(GeoLocationTest, AnOriginLocationMapsModelPointsAndBack)
{
    const GeoLocation origin(47.37, 8.54, true);
    const auto zero = origin.LatLongToUtm(47.37, 8.54);
    EXPECT_NEAR(zero.x, 0.0, 1e-9);
    EXPECT_NEAR(zero.y, 0.0, 1e-9);
    EXPECT_NEAR(origin.DistanceFromOrigin(47.37, 8.54), 0.0, 1e-9);

    // One kilometre east and north of the origin, 10 m up, in inches.
    const orlend::geometry::CPoint3d model(1000.0 * orlend::geoutils::kInchesPerMetre,
                                           1000.0 * orlend::geoutils::kInchesPerMetre,
                                           10.0 * orlend::geoutils::kInchesPerMetre);
    const auto geographic = origin.ModelToLatLong(model);
    EXPECT_NEAR(geographic.z, 10.0, 1e-9);
    EXPECT_GT(geographic.x, 8.54);
    EXPECT_GT(geographic.y, 47.37);
    const auto again = origin.LatLongToModel(geographic);
    EXPECT_NEAR(again.x, model.x, 0.1);
    EXPECT_NEAR(again.y, model.y, 0.1);
    EXPECT_NEAR(again.z, model.z, 1e-9);
    EXPECT_NEAR(origin.DistanceFromOrigin(geographic.y, geographic.x), std::sqrt(2.0) * 1000.0,
                0.01);
}

TEST(GeoLocationTest, NorthAngleFollowsTheGridConvergence)
{
    // On the central meridian true north is grid north; east of it grid north turns east of
    // true north, so true north lies a little west (just below 360 degrees); west of it the
    // other way.
    EXPECT_NEAR(GeoLocation(45.0, 9.0, true).NorthAngle(), 0.0, 1e-6);
    const double east = GeoLocation(45.0, 11.0, true).NorthAngle();
    const double west = GeoLocation(45.0, 7.0, true).NorthAngle();
    // Convergence about (lon - lon0) sin(lat): 2 x 0.707 = 1.41 degrees.
    EXPECT_NEAR(east, 360.0 - 1.414, 0.01);
    EXPECT_NEAR(west, 1.414, 0.01);
}

TEST(GeoLocationTest, ZonesAndBands)
{
    struct ZoneCase
    {
        double latitude;
        double longitude;
        int zone;
        char band;
    };
    const ZoneCase cases[] = {
        {60.0, 5.0, 32, 'V'},                          // south-west Norway
        {60.0, 2.0, 31, 'V'},   {75.0, 10.0, 33, 'X'}, // Svalbard
        {75.0, 8.0, 31, 'X'},   {75.0, 40.0, 37, 'X'},   {85.0, 0.0, 31, 'Z'},
        {84.0, 0.0, 31, 'X'},   {-0.1, 0.0, 31, 'M'},    {0.0, 0.0, 31, 'N'},
        {-80.0, 0.0, 31, 'C'},  {-80.1, 0.0, 31, 'Z'},   {10.0, 370.0, 32, 'P'}, // longitudes wrap
        {10.0, -180.0, 1, 'P'}, {10.0, 179.99, 60, 'P'},
    };
    for (const ZoneCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        const GeoLocation location(c.latitude, c.longitude, false);
        EXPECT_EQ(location.zone, c.zone);
        EXPECT_EQ(location.band, c.band);
        EXPECT_EQ(UtmLatitudeBand(c.latitude), c.band);
    }
}

TEST(GeoLocationTest, SouthernGridNeedsASouthernBand)
{
    const GeoLocation south(-33.8688, 151.2093, false);
    const auto grid = south.LatLongToUtm(-33.8688, 151.2093);
    EXPECT_GT(grid.y, 6000000.0); // the false northing
    EXPECT_NEAR(south.UtmToLatLong(grid.x, grid.y).Latitude(), -33.8688, kDegreeTolerance);

    GeoLocation north = south;
    north.band = 'N';
    EXPECT_GT(north.UtmToLatLong(grid.x, grid.y).Latitude(), 0.0);
}

TEST(GeoLocationTest, ParseZone)
{
    struct ParseCase
    {
        const char* text;
        int zone;
        char band;
    };
    const ParseCase cases[] = {
        {"32U", 32, 'U'},
        {"32UX", 0, 'U'},
        {"32", 0, 'I'},
        {"", 0, 'I'},
        {"U32", 0, 'I'},
        {" 7N", 7, 'N'},
        {"99999999999999999999U", 0, 'U'}, // an overflowing number keeps zone 0
        {"2147483648U", 0, 'U'},
        {"2147483647U", 2147483647, 'U'},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        GeoLocation location(47.0, 8.0, true);
        location.ParseZone(c.text);
        EXPECT_EQ(location.zone, c.zone);
        EXPECT_EQ(location.band, c.band);
        EXPECT_EQ(location.eastingOffset, 0.0);
        EXPECT_EQ(location.northingOffset, 0.0);
    }
}

TEST(GeoLocationTest, ZoneText)
{
    GeoLocation location;
    EXPECT_EQ(location.Format(), "0I");
    location.ParseZone("32U");
    EXPECT_EQ(location.Format(), "32U");
}

} // namespace
