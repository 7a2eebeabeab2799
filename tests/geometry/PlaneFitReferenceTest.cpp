/*
 * Compares the plane fit with reference planes read from a text fixture. The reader turns the file
 * into cases, each a header with expected values followed by its points, and the test fits the
 * points and compares flag and coefficients. The fixture is found through an environment variable,
 * and the case count is checked first so that a missing file cannot pass as an empty loop.
 */
#include "geometry/CPlane3d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

struct FitCase
{
    std::string name;
    bool planar = false;
    double a = 0, b = 0, c = 0, d = 0;
    std::vector<CPoint3d> points;
};

// Reads the reference planes written by tests/generators/plane_fit.py.
std::vector<FitCase> ReadCases()
{
    std::vector<FitCase> cases;
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    // Without the variable the list stays empty, which the size check in the test turns into a
    // failure.
    if (root == nullptr)
    {
        return cases;
    }
    std::ifstream in(std::string(root) + "/tests/fixtures/geometry/plane_fit.txt");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("case ", 0) != 0)
        {
            continue;
        }
        std::istringstream header(line.substr(5));
        // The classic locale keeps the decimal point a dot whatever the global locale is.
        header.imbue(std::locale::classic());
        FitCase fit;
        int count = 0;
        int planar = 0;
        header >> fit.name >> count >> planar >> fit.a >> fit.b >> fit.c >> fit.d;
        fit.planar = planar != 0;
        // The count is tested before getline, so the loop does not swallow the next case's header.
        for (int i = 0; i < count && std::getline(in, line); ++i)
        {
            std::istringstream row(line);
            row.imbue(std::locale::classic());
            CPoint3d p;
            row >> p.x >> p.y >> p.z;
            fit.points.push_back(p);
        }
        cases.push_back(fit);
    }
    return cases;
}

TEST(PlaneFitReference, MatchesOrthogonalFitNearAPlane)
{
    const std::vector<FitCase> cases = ReadCases();
    ASSERT_EQ(cases.size(), 50u) << "fixture missing or incomplete (TARVIO_SOURCE_DIR?)";
    for (const FitCase& fit : cases)
    {
        CPlane3d plane;
        const bool planar =
            plane.FitToPoints(static_cast<int>(fit.points.size()), fit.points.data());
        EXPECT_EQ(planar, fit.planar) << fit.name;
        // For points that are not planar only the returned flag is compared.
        if (!fit.planar)
        {
            continue;
        }
        // The two methods differ by the square of the noise over the spread (below 1e-8
        // here); the offset d carries the centre's distance from the origin, up to 170.
        EXPECT_NEAR(plane.a(), fit.a, 1e-7) << fit.name;
        EXPECT_NEAR(plane.b(), fit.b, 1e-7) << fit.name;
        EXPECT_NEAR(plane.c(), fit.c, 1e-7) << fit.name;
        // A normal error of 1e-8 at a distance of 170 shifts d by about 1.7e-6, so this limit must
        // be wider than the one for the normal.
        EXPECT_NEAR(plane.d(), fit.d, 1e-5) << fit.name;
    }
}

} // namespace
} // namespace orlend::geometry
