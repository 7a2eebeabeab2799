/*
 * Checks the geometry filters, which decide whether points, segments and boxes pass. A table pairs
 * a factory that builds a filter with a question and the expected answer, and one test puts that
 * question to the filter and to its clone. Small helpers return those factories and questions as
 * lambdas, so a row reads like a sentence. Separate tests cover moving filters with a
 * transformation, looking up their planes and the independence of clones.
 */
#include "geometry/CBoundingBox3d.h"
#include "geometry/CGeomFilterCombined.h"
#include "geometry/CGeomFilterPlane.h"
#include "geometry/CGeomFilterSelectAll.h"
#include "geometry/CGeomFilterVolume.h"
#include "geometry/CTransformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

// The unit cube [0, 1]^3 with outward normals; the sixth plane is x = 1.
void UnitCube(CPlane3d planes[6])
{
    // A point is inside when no plane gives it a positive value. For x = 0.5 the last plane gives
    // 0.5 - 1 = -0.5, for x = 2 it gives 1.
    planes[0] = CPlane3d(0, 0, -1, 0); // z >= 0
    planes[1] = CPlane3d(0, 0, 1, -1); // z <= 1
    planes[2] = CPlane3d(0, -1, 0, 0); // y >= 0
    planes[3] = CPlane3d(0, 1, 0, -1); // y <= 1
    planes[4] = CPlane3d(-1, 0, 0, 0); // x >= 0
    planes[5] = CPlane3d(1, 0, 0, -1); // x <= 1
}

// Builds either kind of volume from the same cube, so that inside and crossing filters are
// compared on equal planes.
template <typename Volume>
Volume CubeVolume(bool sixthActive = true)
{
    CPlane3d planes[6];
    UnitCube(planes);
    if (!sixthActive)
    {
        // An infinite d marks the sixth plane as inactive. Evaluated like the others it would put
        // every finite point outside, so the filters have to recognise the mark. This must come
        // after UnitCube, which would overwrite it.
        planes[5].SetCoefficients(1, 0, 0, HUGE_VAL);
    }
    return Volume(planes);
}

CBoundingBox3d Box(double lo, double hi)
{
    // Takes the same limits on all three axes, so Box(0.2, 0.8) is a cube.
    return CBoundingBox3d(CPoint3d(lo, lo, lo), CPoint3d(hi, hi, hi));
}

CBoundingBox3d Box(const CPoint3d& lo, const CPoint3d& hi)
{
    // Rows with braces such as {0, 0, 0.5} pick this overload, because three values cannot form a
    // double.
    return CBoundingBox3d(lo, hi);
}

// One question to a filter and its expected answer.
struct FilterCase
{
    const char* name;
    // A factory rather than a ready filter, since the table copies its rows and a unique_ptr
    // cannot be copied. Each test also gets a filter of its own.
    std::function<std::unique_ptr<IGeomFilter>()> make;
    std::function<bool(const IGeomFilter&)> ask;
    bool expected;
};

class FilterAnswers : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterAnswers, MatchTheTable)
{
    const FilterCase& c = GetParam();
    const auto filter = c.make();
    EXPECT_EQ(c.ask(*filter), c.expected);
    // A clone answers the same.
    EXPECT_EQ(c.ask(*filter->Clone()), c.expected);
}

auto Inside(bool sixthActive = true)
{
    // The flag is captured by value because the lambda runs long after this function has returned.
    return [=]
    {
        return std::make_unique<CGeomFilterInsideVolume>(
            CubeVolume<CGeomFilterInsideVolume>(sixthActive));
    };
}
auto Crossing()
{
    return [] {
        return std::make_unique<CGeomFilterCrossingVolume>(CubeVolume<CGeomFilterCrossingVolume>());
    };
}
auto OnPlane()
{
    return [] { return std::make_unique<CGeomFilterPlane>(CPlane3d(0, 0, 1, 0)); };
}
auto AbovePlane(double z = 0.0)
{
    // The plane's last coefficient is minus the height: for z = 0.5 a point at 0.7 gives 0.7 - 0.5
    // = 0.2, which is above.
    return [=] { return std::make_unique<CGeomFilterAbovePlane>(CPlane3d(0, 0, 1, -z)); };
}
auto InsideAndAbove()
{
    // The first pair of brackets makes the factory and the second runs it. The new filters are
    // handed over to the combination, which owns them.
    return [] { return std::make_unique<CGeomFilterCombined>(Inside()(), AbovePlane(0.5)()); };
}
auto SelectAll()
{
    return [] { return std::make_unique<CGeomFilterSelectAll>(); };
}
auto Empty()
{
    // A combination without members has nothing that could refuse, so the table expects it to pass
    // points and to report boxes as wholly inside.
    return [] { return std::make_unique<CGeomFilterCombined>(); };
}

auto Point(double x, double y, double z)
{
    // The coordinates are copied into the question, which can therefore be put to several filters.
    return [=](const IGeomFilter& f) { return f.TestPoint(CPoint3d(x, y, z)); };
}
auto Segment(CPoint3d a, CPoint3d b)
{
    return [=](const IGeomFilter& f) { return f.TestSegment(a, b); };
}
// TestBox's answer and flag as one value: 0 refused, 1 passes, 2 passes wholly inside.
auto BoxTest(CBoundingBox3d box, int expected)
{
    return [=](const IGeomFilter& f)
    {
        // Starts as true so that a refusal has to clear it: a filter that returns false and leaves
        // the flag set fails on the second condition. BoxMayPass must also agree with TestBox, as
        // it answers the same question without the flag.
        bool inside = true;
        const bool pass = f.TestBox(box, inside);
        return (pass ? (inside ? 2 : 1) : 0) == expected && (pass || !inside) &&
               f.BoxMayPass(box) == pass;
    };
}

// Box rows carry their real expectation in BoxTest, so their last value is always true.
// CrossingSegmentBesideEdge follows x + y = 2.2 and is at y = 1.2 when x = 1, outside the cube;
// CrossingSegmentCuttingCorner follows x + y = 1.9 and has y = 0.9 there, inside.
// CombinedBoxOneStraddles lies wholly in the cube but reaches across z = 0.5, so the combination
// may report only 1.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterAnswers,
    ::testing::Values(
        // Volumes.
        FilterCase{"VolumeCentre", Inside(), Point(0.5, 0.5, 0.5), true},
        FilterCase{"VolumeOnFace", Inside(), Point(1, 0.5, 0.5), true},
        FilterCase{"VolumeJustOutside", Inside(), Point(1.0001, 0.5, 0.5), false},
        FilterCase{"VolumeSixthInactive", Inside(false), Point(7, 0.5, 0.5), true},
        FilterCase{"VolumeFifthStillActive", Inside(false), Point(-0.1, 0.5, 0.5), false},
        FilterCase{"InsideSegmentLeaving", Inside(), Segment({0.5, 0.5, 0.5}, {2, 0.5, 0.5}),
                   false},
        FilterCase{"CrossingSegmentLeaving", Crossing(), Segment({0.5, 0.5, 0.5}, {2, 0.5, 0.5}),
                   true},
        FilterCase{"CrossingSegmentThrough", Crossing(), Segment({-1, 0.5, 0.5}, {2, 0.5, 0.5}),
                   true},
        FilterCase{"InsideSegmentFar", Inside(), Segment({2, 2, 2}, {3, 3, 3}), false},
        FilterCase{"CrossingSegmentFar", Crossing(), Segment({2, 2, 2}, {3, 3, 3}), false},
        // Crosses both planes x = 1 and y = 1 but passes beside their edge.
        FilterCase{"CrossingSegmentBesideEdge", Crossing(),
                   Segment({0.7, 1.5, 0.5}, {1.5, 0.7, 0.5}), false},
        FilterCase{"CrossingSegmentCuttingCorner", Crossing(),
                   Segment({0.7, 1.2, 0.5}, {1.2, 0.7, 0.5}), true},
        FilterCase{"InsideBoxWithin", Inside(), BoxTest(Box(0.2, 0.8), 2), true},
        FilterCase{"InsideBoxStraddling", Inside(), BoxTest(Box(0.5, 1.5), 1), true},
        FilterCase{"InsideBoxOutside", Inside(), BoxTest(Box(2, 3), 0), true},
        FilterCase{"InsideBoxSixthInactive", Inside(false),
                   BoxTest(Box({0.2, 0.2, 0.2}, {5, 0.8, 0.8}), 2), true},
        FilterCase{"CrossingBoxStraddling", Crossing(), BoxTest(Box(0.5, 1.5), 1), true},
        // On a plane.
        FilterCase{"PlanePointWithin", OnPlane(), Point(5, 5, 0.0009), true},
        FilterCase{"PlanePointBeyond", OnPlane(), Point(5, 5, 0.002), false},
        FilterCase{"PlaneSegmentThrough", OnPlane(), Segment({0, 0, 1}, {0, 0, -1}), true},
        FilterCase{"PlaneSegmentAbove", OnPlane(), Segment({0, 0, 1}, {0, 0, 2}), false},
        FilterCase{"PlaneSegmentEndNear", OnPlane(), Segment({0, 0, 0.0005}, {0, 0, 2}), true},
        FilterCase{"PlaneBoxAcross", OnPlane(), BoxTest(Box(-1, 1), 1), true},
        // Boxes whose nearest points pass the point test are not refused.
        FilterCase{"PlaneBoxJustAbove", OnPlane(), BoxTest(Box({0, 0, 0.0005}, {1, 1, 1}), 1),
                   true},
        FilterCase{"PlaneBoxJustBelow", OnPlane(), BoxTest(Box({0, 0, -1}, {1, 1, -0.0005}), 1),
                   true},
        FilterCase{"PlaneBoxAbove", OnPlane(), BoxTest(Box({0, 0, 0.002}, {1, 1, 1}), 0), true},
        FilterCase{"PlaneBoxBelow", OnPlane(), BoxTest(Box({0, 0, -1}, {1, 1, -0.002}), 0), true},
        // On or above a plane.
        FilterCase{"AbovePointWithin", AbovePlane(), Point(0, 0, -0.0009), true},
        FilterCase{"AbovePointBeyond", AbovePlane(), Point(0, 0, -0.002), false},
        FilterCase{"AboveSegmentOneEnd", AbovePlane(), Segment({0, 0, -1}, {0, 0, 0}), true},
        FilterCase{"AboveSegmentBelow", AbovePlane(), Segment({0, 0, -1}, {0, 0, -2}), false},
        FilterCase{"AboveBoxAbove", AbovePlane(), BoxTest(Box({0, 0, 0.5}, {1, 1, 1}), 2), true},
        FilterCase{"AboveBoxAcross", AbovePlane(), BoxTest(Box(-1, 1), 1), true},
        FilterCase{"AboveBoxJustBelow", AbovePlane(), BoxTest(Box({0, 0, -1}, {1, 1, -0.0005}), 1),
                   true},
        FilterCase{"AboveBoxBelow", AbovePlane(), BoxTest(Box({0, 0, -1}, {1, 1, -0.002}), 0),
                   true},
        // Combinations.
        FilterCase{"CombinedPasses", InsideAndAbove(), Point(0.5, 0.5, 0.7), true},
        FilterCase{"CombinedSecondRefuses", InsideAndAbove(), Point(0.5, 0.5, 0.3), false},
        FilterCase{"CombinedFirstRefuses", InsideAndAbove(), Point(1.5, 0.5, 0.7), false},
        FilterCase{"CombinedBoxBothWhollyInside", InsideAndAbove(),
                   BoxTest(Box({0.2, 0.2, 0.6}, {0.8, 0.8, 0.8}), 2), true},
        FilterCase{"CombinedBoxOneStraddles", InsideAndAbove(), BoxTest(Box(0.2, 0.8), 1), true},
        FilterCase{"CombinedBoxRefused", InsideAndAbove(),
                   BoxTest(Box({0.2, 0.2, 0.1}, {0.8, 0.8, 0.4}), 0), true},
        FilterCase{"CombinedSegment", InsideAndAbove(), Segment({0.5, 0.5, 0.6}, {0.5, 0.5, 0.9}),
                   true},
        FilterCase{"EmptyCombinationPoint", Empty(), Point(1e9, -1e9, 3), true},
        FilterCase{"EmptyCombinationBox", Empty(), BoxTest(Box(5, 6), 2), true},
        FilterCase{"SelectAllPoint", SelectAll(), Point(-1e9, 1e9, 0), true},
        FilterCase{"SelectAllSegment", SelectAll(), Segment({1, 2, 3}, {4, 5, 6}), true},
        FilterCase{"SelectAllBox", SelectAll(), BoxTest(Box(-1e9, 1e9), 2), true}),
    [](const ::testing::TestParamInfo<FilterCase>& paramInfo)
    { return std::string(paramInfo.param.name); });

TEST(GeomFilter, TransformMovesThePlanes)
{
    const CTransformation shift(CVector3d(10, 0, 0));

    auto volume = CubeVolume<CGeomFilterInsideVolume>();
    // The planes move with the transformation, so the cube now spans x from 10 to 11 and its old
    // centre is outside.
    volume.Transform(shift);
    EXPECT_TRUE(volume.TestPoint(CPoint3d(10.5, 0.5, 0.5)));
    EXPECT_FALSE(volume.TestPoint(CPoint3d(0.5, 0.5, 0.5)));

    // An inactive sixth plane stays inactive.
    auto open = CubeVolume<CGeomFilterCrossingVolume>(false);
    open.Transform(shift);
    EXPECT_EQ(open.GetPlane(5)->d(), HUGE_VAL);
    // Without an upper limit on x, even 50 passes. That 9.9 is refused shows that the active
    // planes did move, to x >= 10.
    EXPECT_TRUE(open.TestPoint(CPoint3d(50, 0.5, 0.5)));
    EXPECT_FALSE(open.TestPoint(CPoint3d(9.9, 0.5, 0.5)));

    CGeomFilterAbovePlane above(CPlane3d(1, 0, 0, 0));
    above.Transform(shift);
    EXPECT_FALSE(above.TestPoint(CPoint3d(9, 0, 0)));
    EXPECT_TRUE(above.TestPoint(CPoint3d(11, 0, 0)));

    CGeomFilterCombined combined(std::make_unique<CGeomFilterSelectAll>(),
                                 std::make_unique<CGeomFilterPlane>(CPlane3d(1, 0, 0, 0)));
    // The combination has to pass the transformation on to its members. SelectAll refuses nothing,
    // so the answers below come from the plane alone, now at x = 10.
    combined.Transform(shift);
    EXPECT_TRUE(combined.TestPoint(CPoint3d(10, 3, 3)));
    EXPECT_FALSE(combined.TestPoint(CPoint3d(0, 3, 3)));
}

TEST(GeomFilter, GetPlane)
{
    auto volume = CubeVolume<CGeomFilterInsideVolume>();
    ASSERT_NE(volume.GetPlane(5), nullptr);
    EXPECT_EQ(volume.GetPlane(5)->a(), 1.0);
    // Valid numbers run from 0 to 5; one step beyond either end gives null instead of reading past
    // the planes.
    EXPECT_EQ(volume.GetPlane(6), nullptr);
    EXPECT_EQ(volume.GetPlane(-1), nullptr);
    // Filters that are not volumes have no numbered planes to offer, not even for 0.
    EXPECT_EQ(CGeomFilterPlane().GetPlane(0), nullptr);
    EXPECT_EQ(CGeomFilterSelectAll().GetPlane(0), nullptr);

    // The first member with an answer gives it.
    CGeomFilterCombined combined(std::make_unique<CGeomFilterAbovePlane>(),
                                 std::make_unique<CGeomFilterInsideVolume>(volume));
    // A second volume behind the first must not change the answer: the above-plane filter has none
    // for 5, so the cube gives its x = 1 plane before this one is reached.
    combined.Add(std::make_unique<CGeomFilterCrossingVolume>());
    ASSERT_NE(combined.GetPlane(5), nullptr);
    EXPECT_EQ(combined.GetPlane(5)->a(), 1.0);
    // No member knows plane 9, so the search ends with null.
    EXPECT_EQ(combined.GetPlane(9), nullptr);
}

TEST(GeomFilter, CloneOfACombinationIsIndependent)
{
    auto source = std::make_unique<CGeomFilterCombined>(
        std::make_unique<CGeomFilterInsideVolume>(CubeVolume<CGeomFilterInsideVolume>()),
        std::make_unique<CGeomFilterAbovePlane>(CPlane3d(0, 0, 1, -0.5)));
    // The clone is taken before the source changes. If the two shared members, the shift would
    // move the clone's planes and the reset would leave it with deleted filters.
    std::unique_ptr<IGeomFilter> clone = source->Clone();
    // Changing and then deleting the source leaves the clone's members as they were.
    source->Transform(CTransformation(CVector3d(0, 0, 100)));
    source.reset();
    // At z = 0.7 the point is in the cube and above 0.5, while 0.3 fails the plane.
    EXPECT_TRUE(clone->TestPoint(CPoint3d(0.5, 0.5, 0.7)));
    EXPECT_FALSE(clone->TestPoint(CPoint3d(0.5, 0.5, 0.3)));
    // This point would pass the shifted source, whose cube spans z from 100 to 101 with its plane
    // at 100.5. The refusal shows that the clone did not move along.
    EXPECT_FALSE(clone->TestPoint(CPoint3d(0.5, 0.5, 100.7)));
}

} // namespace
} // namespace orlend::geometry
