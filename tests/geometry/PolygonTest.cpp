/*
 * Checks a plane polygon on point classification, signed area, containment, equality, copying and
 * clearing. Most cases build small polygons by hand with corners simple enough to work out the
 * answer mentally, and the last one replays a larger reference set read through a support helper.
 * The tests share one constant unit square and copy it before changing anything, so they can run
 * in whatever order.
 */
#include "geometry/CPolygon2d.h"
#include "geometry/SegmentTests.h"
#include "tests/support/ReferencePolygons.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

// Appends the corners in the order given, and that order fixes the orientation: a
// counter-clockwise list gives a positive area.
CPolygon2d Polygon(std::initializer_list<CPoint2d> vertices)
{
    CPolygon2d polygon;
    for (const CPoint2d& v : vertices)
    {
        polygon.AddVertex(v);
    }
    return polygon;
}

// Counter-clockwise from the origin. The area, reversal and equality checks rely on both this
// orientation and this starting corner.
const CPolygon2d kUnitSquare = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

struct PolygonClassifyRow
{
    const char* name;
    CPoint2d q;
    // Written as a plain number so the table pins the values: 1 inside, 2 on an edge, 4 on a
    // corner, 8 outside.
    int32_t code;
};

class UnitSquareClassify : public ::testing::TestWithParam<PolygonClassifyRow>
{
};

TEST_P(UnitSquareClassify, WithBoxTest)
{
    EXPECT_EQ(kUnitSquare.Classify(GetParam().q), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitSquareClassify,
                         ::testing::Values(PolygonClassifyRow{"Inside", {0.5, 0.5}, 1},
                                           PolygonClassifyRow{"Corner", {1, 1}, 4},
                                           PolygonClassifyRow{"NearCorner", {1.0005, 1}, 4},
                                           PolygonClassifyRow{"OnEdge", {0.5, 0}, 2},
                                           PolygonClassifyRow{"NearEdge", {0.5, 0.0009}, 2},
                                           PolygonClassifyRow{"OutsideBox", {2, 0.5}, 8},
                                           PolygonClassifyRow{
                                               "JustOutsideTolerance", {0.5, -0.0011}, 8}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Polygon2d, ClassifyNeedsMoreThanTheBox)
{
    const CPolygon2d ell = Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // (1.5, 1.5) lies within the bounding box 0..2 by 0..2 but in the notch of the L, so the box
    // alone cannot reject it.
    EXPECT_EQ(ell.Classify({1.5, 1.5}), kPointOutside);
    EXPECT_EQ(ell.Classify({0.5, 1.5}), kPointInside);
    const CPolygon2d triangle = Polygon({{0, 0}, {2, 1}, {0, 2}});
    // The query is level with the vertex (2, 1). A crossing count that took both edges meeting
    // there would come out wrong.
    EXPECT_EQ(triangle.Classify({1, 1}), kPointInside);
    EXPECT_EQ(CPolygon2d().Classify({0, 0}), kPointOutside);
}

TEST(Polygon2d, AreaAndReverse)
{
    EXPECT_DOUBLE_EQ(kUnitSquare.SignedArea(), 1.0);
    CPolygon2d reversed = kUnitSquare;
    reversed.Reverse();
    EXPECT_DOUBLE_EQ(reversed.SignedArea(), -1.0);
    // Reversal turns the whole list round, so the old last corner (0, 1) comes first and the old
    // first corner (0, 0) comes last.
    EXPECT_EQ(reversed.GetVertices()[0].x, 0.0);
    EXPECT_EQ(reversed.GetVertices()[0].y, 1.0);
    EXPECT_EQ(reversed.GetVertices()[3].y, 0.0);
    CPolygon2d empty;
    // Reversing a polygon without vertices has to be harmless and leave the area at zero.
    empty.Reverse();
    EXPECT_EQ(empty.SignedArea(), 0.0);
    EXPECT_EQ(Polygon({{1, 1}}).SignedArea(), 0.0);
    // Far from the origin the extended-precision sum keeps the small area exact.
    const CPolygon2d far =
        Polygon({{1e7, 1e7}, {1e7 + 1, 1e7}, {1e7 + 1, 1e7 + 1}, {1e7, 1e7 + 1}});
    EXPECT_DOUBLE_EQ(far.SignedArea(), 1.0);
}

TEST(Polygon2d, Containment)
{
    const CPolygon2d outer = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const CPolygon2d inner = Polygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
    // With the flag false, contact between the boundaries counts as not contained; with true it is
    // accepted. The touching square below shares part of the side x = 0.
    EXPECT_TRUE(outer.ContainsPolygon(inner, false));
    EXPECT_FALSE(inner.ContainsPolygon(outer, true));
    const CPolygon2d touching = Polygon({{0, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_FALSE(outer.ContainsPolygon(touching, false));
    EXPECT_TRUE(outer.ContainsPolygon(touching, true));
    const CPolygon2d ell = Polygon({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
    const CPolygon2d triangle = Polygon({{3.5, 1}, {1, 3.5}, {1, 1}});
    // All three triangle corners lie inside the L, yet the edge from (3.5, 1) to (1, 3.5) passes
    // through (2.25, 2.25) in the notch. Testing vertices alone would wrongly accept it.
    EXPECT_FALSE(ell.ContainsPolygon(triangle, false));
    const CPolygon2d apart = Polygon({{10, 10}, {11, 10}, {11, 11}});
    EXPECT_FALSE(outer.ContainsPolygon(apart, true));
}

TEST(Polygon2d, CyclicEquality)
{
    const CPolygon2d shifted = Polygon({{1, 1}, {0, 1}, {0, 0}, {1, 0}});
    // The same cycle started from its third corner is still equal, so comparison has to try other
    // starting offsets.
    EXPECT_TRUE(kUnitSquare == shifted);
    const CPolygon2d nearly = Polygon({{0.0005, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_TRUE(kUnitSquare == nearly);
    CPolygon2d reversed = kUnitSquare;
    reversed.Reverse();
    // The corners are the same points, but walked in the opposite direction, which makes the
    // polygons different.
    EXPECT_TRUE(kUnitSquare != reversed);
    // Empty polygons do not compare equal, not even to each other, so equality cannot be used to
    // test for emptiness.
    EXPECT_FALSE(CPolygon2d() == CPolygon2d());
    EXPECT_TRUE(Polygon({{1, 1}}) == Polygon({{1, 1}}));
    EXPECT_FALSE(kUnitSquare == Polygon({{0, 0}, {1, 0}, {1, 1}}));
}

TEST(Polygon2d, ClearAndCopy)
{
    CPolygon2d polygon = kUnitSquare;
    int marker = 0;
    polygon.SetUserPointer(&marker);
    const CPolygon2d copy = polygon;
    // The copy carries the same address, not a copy of what it points to.
    EXPECT_EQ(copy.GetUserPointer(), &marker);
    EXPECT_TRUE(copy == kUnitSquare);
    polygon.Clear();
    EXPECT_TRUE(polygon.GetVertices().empty());
    EXPECT_EQ(polygon.GetUserPointer(), nullptr);
    EXPECT_TRUE(polygon.GetBox().x.IsEmpty());
    // Clearing the source must not reach the copy, which keeps its own four vertices.
    EXPECT_EQ(copy.GetVertices().size(), 4u);
}

TEST(Polygon2dReference, MatchesExactRationalAnswers)
{
    const std::vector<tarvio::testing::ReferencePolygon> references =
        tarvio::testing::ReadReferencePolygons();
    // Stops here on a wrong count, because an empty list would let the loop below pass without
    // checking anything.
    ASSERT_EQ(references.size(), 60u) << "fixture missing or incomplete (TARVIO_SOURCE_DIR?)";
    for (const tarvio::testing::ReferencePolygon& reference : references)
    {
        CPolygon2d polygon;
        for (const auto& p : reference.points)
        {
            polygon.AddVertex(CPoint2d(p.x, p.y));
        }
        // The allowance is relative for areas above 1 and absolute below: an area of 500 may be
        // off by 5e-10, an area of 0.01 by 1e-12.
        EXPECT_NEAR(polygon.SignedArea(), reference.area,
                    1e-12 * std::max(1.0, std::fabs(reference.area)))
            << reference.name;
        for (const auto& [q, code] : reference.queries)
        {
            EXPECT_EQ(polygon.Classify(CPoint2d(q.x, q.y)), code)
                << reference.name << " (" << q.x << ", " << q.y << ")";
        }
    }
}

} // namespace
} // namespace orlend::geometry
