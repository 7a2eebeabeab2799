/*
 * Checks a cubic Bezier curve in space: evaluating points and tangents, halving it, and flattening
 * it into line ends sent to a sink. One arch-shaped curve serves most cases, and a recording sink
 * collects the points so that their number and order can be checked. The flattening tests move
 * from ordinary tolerances to input that never becomes flat, where the number of points shows that
 * the recursion stops.
 */
#include "geometry/CBezier3d.h"
#include "geometry/IBezier3dDraw.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlend::geometry
{
namespace
{

using testing::Near;

class RecordingSink : public IBezier3dDraw
{
public:
    void AddPoint(const CPoint3d& point) override { points.push_back(point); }
    std::vector<CPoint3d> points;
};

const CBezier3d kArch(CPoint3d(0, 0, 0), CPoint3d(0, 1, 0), CPoint3d(1, 1, 0), CPoint3d(1, 0, 0));

TEST(Bezier3d, Evaluation)
{
    EXPECT_TRUE(Near(kArch.PointAt(0), CPoint3d(0, 0, 0)));
    EXPECT_TRUE(Near(kArch.PointAt(1), CPoint3d(1, 0, 0)));
    // With weights 1, 3, 3, 1 over 8, x is (3 + 1) / 8 = 0.5 and y is (3 + 3) / 8 = 0.75.
    EXPECT_TRUE(Near(kArch.PointAt(0.5), CPoint3d(0.5, 0.75, 0), 1e-15));
    // Tangents have unit length: the derivative here is (1.5, 0, 0) and comes back as (1, 0, 0).
    EXPECT_TRUE(Near(kArch.TangentAt(0.5), CVector3d(1, 0, 0), 1e-15));
    EXPECT_TRUE(Near(kArch.TangentAt(0), CVector3d(0, 1, 0), 1e-15));
    const CLine3d both = kArch.PointAndTangentAt(0.5);
    EXPECT_TRUE(Near(both.GetPoint(), CPoint3d(0.5, 0.75, 0), 1e-15));
    EXPECT_TRUE(Near(both.GetDirection(), CVector3d(1, 0, 0), 1e-15));

    // The first two control points coincide, so the derivative at 0 vanishes. The tangent is then
    // the zero vector, not the result of dividing by a zero length.
    const CBezier3d cusp(CPoint3d(), CPoint3d(), CPoint3d(1, 1, 0), CPoint3d(2, 0, 0));
    EXPECT_FALSE(cusp.TangentAt(0).IsNonZero());

    const CBezier3d ends(CPoint3d(0, 0, 0), CVector3d(1, 0, 0), CPoint3d(3, 0, 0),
                         CVector3d(1, 0, 0));
    // The second vector points into the end, so p2 lies before it: 3 - 1 = 2.
    EXPECT_TRUE(Near(ends.p1, CPoint3d(1, 0, 0)));
    EXPECT_TRUE(Near(ends.p2, CPoint3d(2, 0, 0)));
}

TEST(Bezier3d, Split)
{
    CBezier3d first;
    CBezier3d second;
    kArch.Split(first, second);
    // A tolerance of 0: the halves must share exactly the same point, or drawing them in turn
    // would leave a gap.
    EXPECT_TRUE(Near(first.p3, second.p0, 0));
    EXPECT_TRUE(Near(first.p3, kArch.PointAt(0.5), 0));
    EXPECT_TRUE(Near(first.p0, kArch.p0, 0));
    EXPECT_TRUE(Near(second.p3, kArch.p3, 0));
    // Each half traces its part of the curve.
    EXPECT_TRUE(Near(first.PointAt(0.5), kArch.PointAt(0.25), 1e-15));
    EXPECT_TRUE(Near(second.PointAt(0.5), kArch.PointAt(0.75), 1e-15));
}

TEST(Bezier3d, Flattening)
{
    RecordingSink straight;
    CBezier3d(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(2, 0, 0), CPoint3d(5, 0, 0))
        .Draw(&straight, 0.01);
    // Only the end of each flat piece is sent, so a straight curve gives one point. The start is
    // left out, and a caller has to supply it.
    ASSERT_EQ(straight.points.size(), 1u);
    EXPECT_TRUE(Near(straight.points[0], CPoint3d(5, 0, 0)));

    RecordingSink fine;
    kArch.Draw(&fine, 0.01);
    ASSERT_GT(fine.points.size(), 2u);
    EXPECT_TRUE(Near(fine.points.back(), CPoint3d(1, 0, 0)));
    for (std::size_t i = 0; i < fine.points.size(); ++i)
    {
        EXPECT_FALSE(Near(fine.points[i], CPoint3d(0, 0, 0), 1e-12)) << i;
        // Points come in order along the curve: x grows.
        if (i > 0)
        {
            EXPECT_GT(fine.points[i].x, fine.points[i - 1].x) << i;
        }
    }

    RecordingSink coarse;
    kArch.Draw(&coarse, 10);
    // The whole arch lies within a tolerance of 10, so it is drawn as a single chord.
    ASSERT_EQ(coarse.points.size(), 1u);
    EXPECT_TRUE(Near(coarse.points[0], CPoint3d(1, 0, 0)));

    kArch.Draw(nullptr, 0.01);
}

// A curve that is never flat (NaN or infinite control points, or a zero tolerance) must not
// recurse without end: the depth limit and the validity check bound the work.
TEST(Bezier3d, FlatteningIsBoundedForBadInput)
{
    const double nan = std::nan("");
    RecordingSink sink;
    CBezier3d(CPoint3d(), CPoint3d(nan, 0, 0), CPoint3d(1, 1, 0), CPoint3d(1, 0, 0))
        .Draw(&sink, 0.01);
    // For a control point that is NaN or infinite the curve is not divided at all; just its end
    // point is sent.
    ASSERT_EQ(sink.points.size(), 1u);
    EXPECT_TRUE(Near(sink.points[0], CPoint3d(1, 0, 0)));

    sink.points.clear();
    CBezier3d(CPoint3d(), CPoint3d(0, HUGE_VAL, 0), CPoint3d(1, 1, 0), CPoint3d(1, 0, 0))
        .Draw(&sink, 0.01);
    EXPECT_EQ(sink.points.size(), 1u);

    sink.points.clear();
    kArch.Draw(&sink, 0.0);
    // With zero tolerance no piece of the arch counts as flat, so each is halved down to the
    // limit, giving two to the power of the depth pieces with one point each.
    EXPECT_EQ(sink.points.size(), std::size_t{1} << CBezier3d::kMaxDrawDepth);
    EXPECT_TRUE(Near(sink.points.back(), CPoint3d(1, 0, 0)));

    // A finite curve far larger than its tolerance still flattens within the limit.
    sink.points.clear();
    // The arch scaled by a million. Halving cuts the distance from the chord to about a quarter,
    // so even this ratio of size to tolerance needs only some 15 levels.
    const CBezier3d huge(CPoint3d(0, 0, 0), CPoint3d(0, 1e6, 0), CPoint3d(1e6, 1e6, 0),
                         CPoint3d(1e6, 0, 0));
    huge.Draw(&sink, 0.001);
    EXPECT_LT(sink.points.size(), std::size_t{1} << CBezier3d::kMaxDrawDepth);
    EXPECT_TRUE(Near(sink.points.back(), CPoint3d(1e6, 0, 0)));
}

} // namespace
} // namespace orlend::geometry
