#include "geometry/CPolygonTesselator.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

using Contour = std::vector<CPoint3d>;

struct Corner
{
    CPoint3d position;
    bool boundary = false;
    bool hasNormal = false;
    CVector3d normal;
};

// Records every callback call: the event sequence as text and the corners with the edge
// flag and normal in force when they arrived.
class RecordingCallback : public Tesselator::Callback
{
public:
    void Begin() override { events += "B"; }
    void Vertex(const CPoint3d& position) override
    {
        events += "V";
        corners.push_back({position, boundary, pendingNormal, normal});
        pendingNormal = false;
    }
    void Normal(const CVector3d& n) override
    {
        events += "N";
        normal = n;
        pendingNormal = true;
    }
    void EdgeFlag(bool onBoundary) override
    {
        events += onBoundary ? "T" : "F";
        boundary = onBoundary;
    }
    void End() override { events += "E"; }

    size_t TriangleCount() const { return corners.size() / 3; }
    // Signed area about +Z of triangle t.
    double SignedArea(size_t t) const
    {
        const CPoint3d& a = corners[3 * t].position;
        const CPoint3d& b = corners[3 * t + 1].position;
        const CPoint3d& c = corners[3 * t + 2].position;
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }

    std::string events;
    std::vector<Corner> corners;

private:
    bool boundary = false;
    bool pendingNormal = false;
    CVector3d normal;
};

Contour Rectangle(double x0, double y0, double x1, double y1, bool counterClockwise = true)
{
    Contour c{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    if (!counterClockwise)
    {
        return {c[0], c[3], c[2], c[1]};
    }
    return c;
}

// A five-pointed star of circumradius 2 about (2, 2), drawn counter-clockwise in one
// self-crossing stroke.
Contour Pentagram()
{
    Contour c;
    for (int i = 0; i < 5; ++i)
    {
        const double a = -kHalfPi + 2.0 * kTwoPi * i / 5.0;
        c.push_back({2.0 + 2.0 * std::cos(a), 2.0 + 2.0 * std::sin(a), 0.0});
    }
    return c;
}

// Ten triangles of the centre, an outer point and an inner corner (radius R cos 72 / cos 36).
double PentagramArea()
{
    const double inner = 2.0 * std::cos(kTwoPi / 5.0) / std::cos(kPi / 5.0);
    return 5.0 * 2.0 * inner * std::sin(kPi / 5.0);
}

void Tessellate(CPolygonTesselator& tess, RecordingCallback& callback,
                const std::vector<Contour>& contours, bool setNormal = true)
{
    ASSERT_TRUE(tess.BeginPolygon(&callback));
    if (setNormal)
    {
        tess.SetNormal(0, 0, 1);
    }
    for (const Contour& contour : contours)
    {
        tess.BeginContour();
        for (const CPoint3d& p : contour)
        {
            tess.AddVertex(p);
        }
        tess.EndContour();
    }
    EXPECT_TRUE(tess.EndPolygon()) << tess.ErrorText();
}

// Winding number about +Z of the point for all contours together.
int WindingNumber(const std::vector<Contour>& contours, double x, double y)
{
    int winding = 0;
    for (const Contour& c : contours)
    {
        for (size_t i = 0; i < c.size(); ++i)
        {
            const CPoint3d& a = c[i];
            const CPoint3d& b = c[(i + 1) % c.size()];
            const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && side > 0)
            {
                ++winding;
            }
            else if (a.y > y && b.y <= y && side < 0)
            {
                --winding;
            }
        }
    }
    return winding;
}

int CoverCount(const RecordingCallback& r, double x, double y)
{
    int count = 0;
    for (size_t t = 0; t < r.TriangleCount(); ++t)
    {
        bool inside = true;
        for (int k = 0; k < 3; ++k)
        {
            const CPoint3d& a = r.corners[3 * t + k].position;
            const CPoint3d& b = r.corners[3 * t + (k + 1) % 3].position;
            inside = inside && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0;
        }
        count += inside ? 1 : 0;
    }
    return count;
}

// Every sample point of positive winding is covered by exactly one counter-clockwise
// triangle and every other sample point by none. The grid is offset by irrational steps
// so that no sample lies on an edge.
void ExpectCoversPositiveRegion(const RecordingCallback& r, const std::vector<Contour>& contours,
                                double extent)
{
    int mismatches = 0;
    for (int i = 0; i < 60; ++i)
    {
        for (int j = 0; j < 60; ++j)
        {
            const double x = -1.0 + (extent + 2.0) * (i + 0.4142) / 60.0;
            const double y = -1.0 + (extent + 2.0) * (j + 0.7320) / 60.0;
            const int expected = WindingNumber(contours, x, y) > 0 ? 1 : 0;
            if (CoverCount(r, x, y) != expected)
            {
                ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// An edge is flagged as boundary exactly when the region beyond it (to its right, the
// triangles being counter-clockwise) is not filled.
void ExpectBoundaryFlagsSeparateFilledFromEmpty(const RecordingCallback& r,
                                                const std::vector<Contour>& contours)
{
    for (size_t t = 0; t < r.TriangleCount(); ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            const Corner& a = r.corners[3 * t + k];
            const CPoint3d& b = r.corners[3 * t + (k + 1) % 3].position;
            CVector3d right(b.y - a.position.y, a.position.x - b.x, 0.0);
            right.Normalize();
            const CPoint3d beyond(0.5 * (a.position.x + b.x) + 1e-4 * right.x,
                                  0.5 * (a.position.y + b.y) + 1e-4 * right.y, 0.0);
            const bool filledBeyond = WindingNumber(contours, beyond.x, beyond.y) > 0;
            EXPECT_EQ(a.boundary, !filledBeyond)
                << "triangle " << t << " edge " << k << " from " << a.position << " to " << b;
        }
    }
}

double TotalSignedArea(const RecordingCallback& r)
{
    double sum = 0.0;
    for (size_t t = 0; t < r.TriangleCount(); ++t)
    {
        sum += r.SignedArea(t);
    }
    return sum;
}

struct RegionCase
{
    const char* name;
    std::vector<Contour> contours;
    double area;   // of the region of positive winding
    int triangles; // expected count, or -1 when any count will do
    // Whether the polygon's own signed area fixes the fitted normal to +Z.
    bool fitsUp = true;
};

class TessellatedRegion : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(TessellatedRegion, TrianglesCoverThePositiveWindingRegionWithBoundaryFlags)
{
    const RegionCase& c = GetParam();
    for (bool setNormal : {true, false})
    {
        if (!setNormal && !c.fitsUp)
        {
            continue;
        }
        SCOPED_TRACE(setNormal ? "normal given" : "normal fitted");
        CPolygonTesselator tess;
        RecordingCallback r;
        Tessellate(tess, r, c.contours, setNormal);
        ASSERT_EQ(r.corners.size() % 3, 0u);
        if (c.triangles >= 0)
        {
            EXPECT_EQ(static_cast<int>(r.TriangleCount()), c.triangles);
        }
        double absolute = 0.0;
        for (size_t t = 0; t < r.TriangleCount(); ++t)
        {
            EXPECT_GE(r.SignedArea(t), 0.0) << "triangle " << t << " is clockwise";
            absolute += std::fabs(r.SignedArea(t));
        }
        // Crossing points are placed by single-precision weights.
        EXPECT_NEAR(absolute, c.area, 1e-6);
        ExpectCoversPositiveRegion(r, c.contours, 4.0);
        ExpectBoundaryFlagsSeparateFilledFromEmpty(r, c.contours);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, TessellatedRegion,
    ::testing::Values(
        RegionCase{"SquareCounterClockwise", {Rectangle(0, 0, 1, 1)}, 1.0, 2},
        RegionCase{
            "SquareWithHole", {Rectangle(0, 0, 4, 4), Rectangle(1, 1, 3, 3, false)}, 12.0, 8},
        RegionCase{"OverlappingSquares", {Rectangle(0, 0, 2, 2), Rectangle(1, 1, 3, 3)}, 7.0, -1},
        // Both counter-clockwise, the second inside the first: winding 2 there, still
        // filled once.
        RegionCase{"NestedSameDirection", {Rectangle(0, 0, 4, 4), Rectangle(1, 1, 3, 3)}, 16.0, -1},
        // The contour crosses itself at (1, 1): the lower lobe runs counter-clockwise,
        // the upper one clockwise. Its signed area is 0, so a fitted normal may face
        // either way.
        RegionCase{"FigureEight", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}}, 1.0, -1, false},
        // The points of the star have winding 1, the pentagon in the middle winding 2.
        RegionCase{"Pentagram", {Pentagram()}, PentagramArea(), -1}),
    [](const ::testing::TestParamInfo<RegionCase>& paramInfo)
    { return std::string(paramInfo.param.name); });

TEST(PolygonTesselator, SquareDeliversTwoTrianglesWithBoundaryFlags)
{
    CPolygonTesselator tess;
    RecordingCallback r;
    Tessellate(tess, r, {Rectangle(0, 0, 1, 1)});

    ASSERT_EQ(r.TriangleCount(), 2u);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front(), 'B');
    EXPECT_EQ(r.events.back(), 'E');
    // An edge-flag call comes before the first vertex and only when the flag changes.
    const std::string body = r.events.substr(1, r.events.size() - 2);
    ASSERT_TRUE(body[0] == 'T' || body[0] == 'F') << r.events;
    char last = 0;
    for (char e : body)
    {
        if (e == 'T' || e == 'F')
        {
            EXPECT_NE(e, last) << "repeated edge flag in " << r.events;
            last = e;
        }
    }
    // Edges that start at corners flagged as boundary are the four sides; the diagonal,
    // seen from both triangles, is flagged as inside.
    int boundary = 0;
    int inside = 0;
    for (size_t t = 0; t < 2; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            const Corner& a = r.corners[3 * t + k];
            const Corner& b = r.corners[3 * t + (k + 1) % 3];
            const bool isSide = a.position.x == b.position.x || a.position.y == b.position.y;
            EXPECT_EQ(a.boundary, isSide) << "triangle " << t << " corner " << k;
            (a.boundary ? boundary : inside)++;
        }
    }
    EXPECT_EQ(boundary, 4);
    EXPECT_EQ(inside, 2);
}

TEST(PolygonTesselator, ClockwiseSquareDeliversNothingAndSucceeds)
{
    CPolygonTesselator tess;
    RecordingCallback r;
    Tessellate(tess, r, {Rectangle(0, 0, 1, 1, false)});
    EXPECT_EQ(r.events, "");
    EXPECT_EQ(tess.GetError(), 0);
}

TEST(PolygonTesselator, OverlapIsFilledWithCombinedVertices)
{
    CPolygonTesselator tess;
    RecordingCallback r;
    Tessellate(tess, r, {Rectangle(0, 0, 2, 2), Rectangle(1, 1, 3, 3)});
    // The boundaries cross at (2, 1) and (1, 2), which are not input vertices.
    bool found21 = false;
    bool found12 = false;
    for (const Corner& c : r.corners)
    {
        found21 = found21 || c.position == CPoint3d(2, 1, 0);
        found12 = found12 || c.position == CPoint3d(1, 2, 0);
    }
    EXPECT_TRUE(found21);
    EXPECT_TRUE(found12);
}

// A regular polygon of many corners, with a normal at every corner: the vertex records
// of one polygon span several arena blocks and must all survive until the end.
TEST(PolygonTesselator, LargePolygonWithNormalsKeepsEveryRecord)
{
    const int n = 3000;
    CPolygonTesselator tess;
    for (int round = 0; round < 2; ++round)
    {
        RecordingCallback r;
        ASSERT_TRUE(tess.BeginPolygon(&r, true));
        tess.SetNormal(0, 0, 1);
        for (int i = 0; i < n; ++i)
        {
            const double a = kTwoPi * i / n;
            tess.AddVertex(CPoint3d(std::cos(a), std::sin(a), 0), CVector3d(i, 0, 1));
        }
        ASSERT_TRUE(tess.EndPolygon());
        ASSERT_EQ(r.TriangleCount(), static_cast<size_t>(n - 2));
        EXPECT_NEAR(TotalSignedArea(r), 0.5 * n * std::sin(kTwoPi / n), 1e-9);
        for (const Corner& c : r.corners)
        {
            ASSERT_TRUE(c.hasNormal);
            // The corner's normal is the one given with its position.
            const double a = std::atan2(c.position.y, c.position.x);
            const int i = static_cast<int>(std::lround((a < 0 ? a + kTwoPi : a) * n / kTwoPi)) % n;
            EXPECT_EQ(c.normal.x, i);
        }
    }
}

struct NormalCase
{
    const char* name;
    CVector3d first;  // normal at every corner of the first square
    CVector3d second; // normal at every corner of the second square
    CVector3d combined;
    // The neighbours' normals cancel: either square's normal is right.
    bool eitherNeighbour = false;
};

class CombinedNormal : public ::testing::TestWithParam<NormalCase>
{
};

// Where the two squares' edges cross, the new vertex gets the normalised weighted sum of
// the neighbours' normals (GLU weights each crossing edge's ends to a total of 0.5).
TEST_P(CombinedNormal, IsTheUnitWeightedSum)
{
    const NormalCase& c = GetParam();
    CPolygonTesselator tess;
    RecordingCallback r;
    ASSERT_TRUE(tess.BeginPolygon(&r, true));
    tess.SetNormal(0, 0, 1);
    for (const auto& [contour, normal] :
         {std::pair{Rectangle(0, 0, 2, 2), c.first}, std::pair{Rectangle(1, 1, 3, 3), c.second}})
    {
        tess.BeginContour();
        for (const CPoint3d& p : contour)
        {
            tess.AddVertex(p, normal);
        }
        tess.EndContour();
    }
    ASSERT_TRUE(tess.EndPolygon());
    int combined = 0;
    for (const Corner& corner : r.corners)
    {
        ASSERT_TRUE(corner.hasNormal);
        if (corner.position == CPoint3d(2, 1, 0) || corner.position == CPoint3d(1, 2, 0))
        {
            ++combined;
            if (c.eitherNeighbour)
            {
                EXPECT_TRUE(testing::Near(corner.normal, c.first, 1e-6) ||
                            testing::Near(corner.normal, c.second, 1e-6))
                    << corner.normal;
            }
            else
            {
                EXPECT_TRUE(testing::Near(corner.normal, c.combined, 1e-6));
            }
        }
    }
    EXPECT_GT(combined, 0);
}

INSTANTIATE_TEST_SUITE_P(Normals, CombinedNormal,
                         ::testing::Values(NormalCase{"Equal", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                                           NormalCase{"Perpendicular",
                                                      {1, 0, 0},
                                                      {0, 1, 0},
                                                      {std::sqrt(0.5), std::sqrt(0.5), 0}},
                                           // The sum vanishes: a heaviest neighbour's normal is
                                           // taken, so the result is still of unit length.
                                           NormalCase{"Opposite", {0, 0, 1}, {0, 0, -1}, {}, true}),
                         [](const ::testing::TestParamInfo<NormalCase>& paramInfo)
                         { return std::string(paramInfo.param.name); });

TEST(PolygonTesselator, Lifecycle)
{
    CPolygonTesselator tess;
    EXPECT_FALSE(tess.EndPolygon());

    // A second begin while open is refused and the first polygon goes on.
    RecordingCallback first;
    RecordingCallback second;
    ASSERT_TRUE(tess.BeginPolygon(&first));
    tess.SetNormal(0, 0, 1);
    for (const CPoint3d& p : Rectangle(0, 0, 1, 1))
    {
        tess.AddVertex(p); // opens the contour itself
    }
    EXPECT_FALSE(tess.BeginPolygon(&second, true));
    tess.AddVertex(CPoint3d(9, 9, 9), CVector3d(0, 0, 1)); // wrong form: ignored
    EXPECT_TRUE(tess.EndPolygon());                        // closes the open contour
    EXPECT_EQ(first.TriangleCount(), 2u);
    EXPECT_EQ(second.events, "");
    for (const Corner& c : first.corners)
    {
        EXPECT_FALSE(c.hasNormal);
        EXPECT_NE(c.position, CPoint3d(9, 9, 9));
    }
    EXPECT_FALSE(tess.EndPolygon());

    // The position-only form adds nothing to a polygon begun with normals.
    RecordingCallback withNormals;
    ASSERT_TRUE(tess.BeginPolygon(&withNormals, true));
    for (const CPoint3d& p : Rectangle(0, 0, 1, 1))
    {
        tess.AddVertex(p);
    }
    EXPECT_TRUE(tess.EndPolygon());
    EXPECT_EQ(withNormals.events, "");

    // A normal given for one polygon does not carry over to the next: facing -Z the
    // counter-clockwise square is empty, fitted it is filled.
    RecordingCallback downwards;
    ASSERT_TRUE(tess.BeginPolygon(&downwards));
    tess.SetNormal(0, 0, -1);
    for (const CPoint3d& p : Rectangle(0, 0, 1, 1))
    {
        tess.AddVertex(p);
    }
    EXPECT_TRUE(tess.EndPolygon());
    EXPECT_EQ(downwards.events, "");
    RecordingCallback fitted;
    Tessellate(tess, fitted, {Rectangle(0, 0, 1, 1)}, false);
    EXPECT_EQ(fitted.TriangleCount(), 2u);
}

TEST(PolygonTesselator, DestroyingAnOpenPolygonDeliversNothing)
{
    RecordingCallback r;
    {
        CPolygonTesselator tess;
        ASSERT_TRUE(tess.BeginPolygon(&r));
        tess.BeginContour();
        for (const CPoint3d& p : Rectangle(0, 0, 1, 1))
        {
            tess.AddVertex(p);
        }
    }
    EXPECT_EQ(r.events, "");
}

TEST(PolygonTesselator, TooLargeCoordinateIsReported)
{
    CPolygonTesselator tess;
    RecordingCallback r;
    ASSERT_TRUE(tess.BeginPolygon(&r));
    tess.AddVertex(CPoint3d(0, 0, 0));
    tess.AddVertex(CPoint3d(1e151, 0, 0));
    tess.AddVertex(CPoint3d(0, 1, 0));
    EXPECT_FALSE(tess.EndPolygon());
    EXPECT_EQ(tess.GetError(), 100155);
    EXPECT_EQ(tess.ErrorText(), "Coordinate too large");

    // The next polygon starts without the old error.
    RecordingCallback next;
    Tessellate(tess, next, {Rectangle(0, 0, 1, 1)});
    EXPECT_EQ(tess.GetError(), 0);
}

// A damaged face may hold a NaN corner: it is left out and reported, the rest of the
// polygon is still tessellated.
TEST(PolygonTesselator, NanCoordinateIsReportedAndSkipped)
{
    CPolygonTesselator tess;
    RecordingCallback r;
    ASSERT_TRUE(tess.BeginPolygon(&r));
    tess.SetNormal(0, 0, 1);
    for (const CPoint3d& p : {CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(NAN, 1, 0),
                              CPoint3d(1, 1, 0), CPoint3d(0, 1, 0)})
    {
        tess.AddVertex(p);
    }
    EXPECT_FALSE(tess.EndPolygon());
    EXPECT_EQ(tess.ErrorText(), "Coordinate too large");
    EXPECT_NEAR(TotalSignedArea(r), 1.0, 1e-9);
}

TEST(PolygonTesselator, ErrorTexts)
{
    const std::pair<int32_t, const char*> table[] = {
        {100151, "Missing begin polygon"}, {100152, "Missing begin contour"},
        {100153, "Missing end polygon"},   {100154, "Missing end contour"},
        {100155, "Coordinate too large"},  {100156, "Need combine callback"},
        {0, "Unknown error: 0"},           {100902, "Unknown error: 100902"},
        {-7, "Unknown error: -7"},
    };
    for (const auto& [code, text] : table)
    {
        EXPECT_EQ(CPolygonTesselator::ErrorText(code), text) << code;
    }
    EXPECT_EQ(CPolygonTesselator().ErrorText(), "Unknown error: 0");
}

} // namespace
} // namespace orlend::geometry
