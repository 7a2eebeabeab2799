/*
 * Checks 3x3 plane transformations, their conversion to and from 4x4 matrices, and the mappings
 * that build them from quads or from pairs of points. Points go through as homogeneous triples,
 * and tests of projective results divide by the third coordinate before comparing. Products in
 * both matrix types apply the left factor first, which the expected values depend on. The mappings
 * report failure in their return value, but they differ in what they leave in the output.
 */
#include "geometry/CMatrix4d.h"
#include "geometry/CTransformation2d.h"
#include "geometry/PlaneMappings.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

using testing::Near;

CPoint3d Map(const CTransformation2d& t, double x, double y)
{
    // A third coordinate of 1 makes this a point that translation can move. The result is returned
    // undivided, so affine tests can also check that it stays 1.
    CPoint3d p(x, y, 1);
    t.TransformPoint(p);
    return p;
}

// The plane point of a homogeneous result.
CPoint3d Divided(const CPoint3d& p)
{
    // Needs a non-zero third coordinate, and makes results that differ only by a common scale
    // comparable.
    return {p.x / p.z, p.y / p.z, 1};
}

TEST(Transformation2d, BuildersAndProducts)
{
    EXPECT_TRUE(Near(Map(CTransformation2d::Rotation(kPi / 2), 1, 0), CPoint3d(0, 1, 1), 1e-15));
    // The left factor applies first: (1, 1) moves to (3, 4) and is then doubled to (6, 8). Scaling
    // first would give (4, 5).
    const CTransformation2d both =
        CTransformation2d::Translation(2, 3) * CTransformation2d::Scaling(2, 2);
    EXPECT_TRUE(Near(Map(both, 1, 1), CPoint3d(6, 8, 1)));
    EXPECT_TRUE(Near(Map(CTransformation2d::Shear(2, 0), 1, 1), CPoint3d(3, 1, 1)));
    EXPECT_TRUE(CTransformation2d().IsIdentity());
    EXPECT_TRUE(CTransformation2d().IsAffine());
    // A shift of 1e-6 is already too much to pass as the identity.
    EXPECT_FALSE(CTransformation2d::Translation(1e-6, 0).IsIdentity());
}

TEST(Transformation2d, Normalize)
{
    CTransformation2d t = CTransformation2d::Scaling(4, 6);
    // Now all entries have to be divided by 2: 4 becomes 2 and 6 becomes 3.
    t.m[8] = 2;
    EXPECT_TRUE(t.Normalize());
    EXPECT_EQ(t.m[0], 2.0);
    EXPECT_EQ(t.m[4], 3.0);
    EXPECT_EQ(t.m[8], 1.0);
    // Near enough to 1 to count as normalised: the call succeeds and changes nothing, which keeps
    // repeated calls from adding rounding.
    t.m[8] = 1.0000005;
    EXPECT_TRUE(t.Normalize());
    EXPECT_EQ(t.m[8], 1.0000005);
    EXPECT_EQ(t.m[0], 2.0);
    // There is nothing to divide by, so normalising fails, and the matrix counts as projective.
    t.m[8] = 0;
    EXPECT_FALSE(t.Normalize());
    EXPECT_FALSE(t.IsAffine());
    EXPECT_TRUE(t.IsProjective());
}

TEST(Transformation2d, Inverse)
{
    const CTransformation2d inverse = CTransformation2d::Shear(2, 0).Inverse();
    EXPECT_TRUE(inverse.IsEqual(CTransformation2d::Shear(-2, 0), 1e-15));
    EXPECT_EQ(inverse.m[8], 1.0);

    CTransformation2d projective;
    const double values[9] = {2, 0.5, 0.1, -1, 3, 0.2, 4, 5, 1};
    projective = CTransformation2d(values);
    const CTransformation2d product = projective * projective.Inverse();
    CTransformation2d scaled = product;
    // The product with the inverse is checked up to a homogeneous scale, so that scale is removed
    // first.
    scaled.Normalize();
    EXPECT_TRUE(scaled.IsIdentity());

    // A determinant below the tolerance keeps the undivided adjugate: still the inverse
    // up to a homogeneous scale.
    const CTransformation2d tiny = CTransformation2d::Scaling(1e-4, 1e-4);
    const CTransformation2d tinyInverse = tiny.Inverse();
    EXPECT_TRUE(tinyInverse.IsValid());
    // The determinant is 1e-8 and the adjugate has the diagonal 1e-4, 1e-4, 1e-8. The point (1e-4,
    // 2e-4, 1) becomes (1e-8, 2e-8, 1e-8), which divides to (1, 2).
    EXPECT_TRUE(Near(Divided(Map(tinyInverse, 1e-4, 2e-4)), CPoint3d(1, 2, 1), 1e-9));
}

TEST(Transformation2d, Matrix4dConversion)
{
    const double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const CTransformation2d t(values);
    const CMatrix4d m = t.ToMatrix4d();
    // The third row and column are inserted as those of the identity, so z passes through and the
    // old last row and column move to index 3.
    const double expected[16] = {1, 2, 0, 3, 4, 5, 0, 6, 0, 0, 1, 0, 7, 8, 0, 9};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m.m[i], expected[i]) << i;
    }
    CTransformation2d back;
    back.SetFromMatrix4d(m);
    // With tolerance 0 the last element must still be 9: a projective matrix comes back undivided.
    EXPECT_TRUE(back.IsEqual(t, 0));

    CMatrix4d affine(CTransformation2d::Translation(1, 2));
    // An affine matrix is divided by its last element on the way back, so the x shift of 1 turns
    // into 0.5.
    affine.Set(3, 3, 2);
    back.SetFromMatrix4d(affine);
    EXPECT_EQ(back.m[8], 1.0);
    EXPECT_EQ(back.m[6], 0.5);
}

TEST(Matrix4d, ProductOrderAndInverse)
{
    CMatrix4d translate;
    // Points are rows, so the shift sits in the last row.
    translate.Set(3, 0, 5);
    CMatrix4d scale;
    scale.Set(0, 0, 2);
    // translate * scale is the matrix product scale * translate: scale first.
    const CMatrix4d both = translate * scale;
    double v[4] = {1, 0, 0, 1};
    both.TransformRow(v);
    // 1 is doubled to 2 and then moved by 5. The other order would give 12.
    EXPECT_EQ(v[0], 7.0);

    CMatrix4d out;
    CMatrix4d zeroRow;
    for (int j = 0; j < 4; ++j)
    {
        zeroRow.Set(2, j, 0);
    }
    // Puts a stray value in the output, so the checks below show that a failed inversion resets it
    // to the identity.
    out.Set(0, 1, 9);
    EXPECT_FALSE(zeroRow.Invert(out));
    EXPECT_EQ(out.Get(0, 1), 0.0);
    EXPECT_EQ(out.Get(0, 0), 1.0);

    CMatrix4d permuted;
    // The first diagonal element is 0, so elimination has to exchange rows before it can divide.
    const double rows[16] = {0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 1, 0, 4, 1};
    for (int i = 0; i < 16; ++i)
    {
        permuted.m[i] = rows[i];
    }
    ASSERT_TRUE(permuted.Invert(out));
    const CMatrix4d identity = permuted * out;
    for (int i = 0; i < 16; ++i)
    {
        // Indices 0, 5, 10 and 15 are the diagonal.
        EXPECT_NEAR(identity.m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-15) << i;
    }
}

TEST(QuadMappings, SquareToQuad)
{
    CTransformation2d out;
    const CPoint2d square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Returns 0 for an affine result, 1 for a projective one and -1 for failure. Corners are
    // listed in the order (0, 0), (1, 0), (1, 1), (0, 1) of the square.
    EXPECT_EQ(MapSquareToQuad(square, out), 0);
    EXPECT_TRUE(out.IsIdentity());

    const CPoint2d trapezoid[4] = {{0, 0}, {2, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(MapSquareToQuad(trapezoid, out), 1);
    EXPECT_TRUE(Near(Divided(Map(out, 1, 1)), CPoint3d(1, 1, 1), 1e-12));
    EXPECT_TRUE(Near(Divided(Map(out, 1, 0)), CPoint3d(2, 0, 1), 1e-12));
    EXPECT_TRUE(Near(Divided(Map(out, 0, 1)), CPoint3d(0, 1, 1), 1e-12));

    const CTransformation2d before = out;
    const CPoint2d collinear[4] = {{0, 0}, {1, 0}, {2, 0}, {4, 0}};
    EXPECT_EQ(MapSquareToQuad(collinear, out), -1);
    // Failure leaves the previous mapping in place, unlike the mappings from point pairs, which
    // reset to the identity.
    EXPECT_TRUE(out.IsEqual(before, 0));
    const CPoint2d flatParallelogram[4] = {{0, 0}, {1, 0}, {3, 0}, {2, 0}};
    // Opposite corners add up to the same sum, 0 + 3 = 1 + 2, so this is a parallelogram and the
    // affine path succeeds even though all corners lie on one line. A result of 0 therefore does
    // not promise an invertible mapping.
    EXPECT_EQ(MapSquareToQuad(flatParallelogram, out), 0);
}

TEST(QuadMappings, QuadToRect)
{
    CTransformation2d out;
    const CPoint2d trapezoid[4] = {{0, 0}, {2, 0}, {1, 1}, {0, 1}};
    // The four numbers are two opposite corners, so the quad's corners go to (10, 20), (14, 20),
    // (14, 22) and (10, 22) in turn.
    EXPECT_EQ(MapQuadToRect(10, 20, 14, 22, trapezoid, out), 1);
    EXPECT_TRUE(Near(Divided(Map(out, 0, 0)), CPoint3d(10, 20, 1), 1e-12));
    EXPECT_TRUE(Near(Divided(Map(out, 2, 0)), CPoint3d(14, 20, 1), 1e-12));
    EXPECT_TRUE(Near(Divided(Map(out, 1, 1)), CPoint3d(14, 22, 1), 1e-12));
    EXPECT_TRUE(Near(Divided(Map(out, 0, 1)), CPoint3d(10, 22, 1), 1e-12));
    // A rectangle without width is refused.
    EXPECT_EQ(MapQuadToRect(1, 1, 1, 2, trapezoid, out), -1);
}

struct PinRow
{
    const char* name;
    // The number of pairs selects the kind of mapping: none gives the identity, one a translation,
    // two a similarity, three an affine and four a projective mapping. More than four fail.
    std::vector<PointPair2d> pairs;
    bool succeeds;
};

class PinMapping : public ::testing::TestWithParam<PinRow>
{
};

// Every successful mapping sends each first point to its second point.
TEST_P(PinMapping, SendsFirstPointsToSecond)
{
    const PinRow& row = GetParam();
    // Starts from something other than the identity, so that the reset on failure can be seen.
    CTransformation2d out = CTransformation2d::Scaling(3, 3);
    ASSERT_EQ(MapFromPointPairs(row.pairs.data(), static_cast<int>(row.pairs.size()), 1e-10, out),
              row.succeeds);
    CTransformation2d fitted = CTransformation2d::Scaling(3, 3);
    EXPECT_EQ(
        FitTransformation2d(row.pairs.data(), static_cast<int>(row.pairs.size()), 1e-10, fitted),
        row.succeeds);
    // Both entry points must give exactly the same matrix, on failure as well.
    EXPECT_TRUE(fitted.IsEqual(out, 0));
    if (!row.succeeds)
    {
        EXPECT_TRUE(out.IsIdentity());
        return;
    }
    for (const PointPair2d& pair : row.pairs)
    {
        EXPECT_TRUE(Near(Divided(Map(out, pair.first.x, pair.first.y)),
                         CPoint3d(pair.second.x, pair.second.y, 1), 1e-9));
    }
}

// The failing rows with two to four pairs have first points that coincide or lie on one line,
// which leaves the mapping undetermined. FivePairs fails on its count alone: the identity would
// satisfy all of its pairs.
INSTANTIATE_TEST_SUITE_P(
    Pins, PinMapping,
    ::testing::Values(
        PinRow{"None", {}, true}, PinRow{"Translation", {{{1, 1}, {3, 4}}}, true},
        PinRow{"Similarity", {{{0, 0}, {10, 10}}, {{1, 0}, {10, 12}}}, true},
        PinRow{"SimilarityCoincident", {{{0, 0}, {10, 10}}, {{0, 0}, {10, 12}}}, false},
        PinRow{"Affine", {{{0, 0}, {1, 1}}, {{1, 0}, {3, 1}}, {{0, 1}, {1, 4}}}, true},
        PinRow{"AffineCollinear", {{{0, 0}, {1, 1}}, {{1, 0}, {3, 1}}, {{2, 0}, {1, 4}}}, false},
        PinRow{"Projective",
               {{{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}, {{0, 1}, {0, 1}}, {{1, 1}, {1, 1}}},
               true},
        PinRow{"ProjectiveCollinear",
               {{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{2, 0}, {0, 1}}, {{4, 0}, {1, 1}}},
               false},
        PinRow{"FivePairs",
               {{{0, 0}, {0, 0}},
                {{1, 0}, {1, 0}},
                {{0, 1}, {0, 1}},
                {{1, 1}, {1, 1}},
                {{2, 2}, {2, 2}}},
               false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(PinMapping, SimilarityIsRotationScaleAndTranslation)
{
    // The step (1, 0) becomes (0, 2): a quarter turn and a doubling, followed by a shift of (10,
    // 10).
    const PointPair2d pairs[2] = {{{0, 0}, {10, 10}}, {{1, 0}, {10, 12}}};
    CTransformation2d out;
    ASSERT_TRUE(MapFromPointPairs(pairs, 2, 1e-10, out));
    // Read from left to right: (1, 0) turns to (0, 1), doubles to (0, 2) and moves to (10, 12).
    const CTransformation2d expected = CTransformation2d::Rotation(kPi / 2) *
                                       CTransformation2d::Scaling(2, 2) *
                                       CTransformation2d::Translation(10, 10);
    EXPECT_TRUE(out.IsEqual(expected, 1e-12));
}

TEST(PinMapping, BestEffortDropsPinsUntilOneWorks)
{
    // The third pin is collinear with the first two: the two-pin similarity is used.
    const PointPair2d pairs[3] = {{{0, 0}, {10, 10}}, {{1, 0}, {10, 12}}, {{2, 0}, {0, 0}}};
    CTransformation2d out;
    EXPECT_TRUE(MapFromPointPairsBestEffort(pairs, 3, out));
    EXPECT_TRUE(Near(Divided(Map(out, 1, 0)), CPoint3d(10, 12, 1), 1e-12));
    // Both pins start from the same point, so no similarity exists. The second is dropped and the
    // first alone gives a shift by (5, 5).
    const PointPair2d same[2] = {{{0, 0}, {5, 5}}, {{0, 0}, {6, 6}}};
    EXPECT_TRUE(MapFromPointPairsBestEffort(same, 2, out));
    EXPECT_TRUE(Near(Divided(Map(out, 0, 0)), CPoint3d(5, 5, 1), 1e-12));
    // With no pins at all the call still succeeds, and the null array is accepted.
    EXPECT_TRUE(MapFromPointPairsBestEffort(nullptr, 0, out));
    EXPECT_TRUE(out.IsIdentity());
}

} // namespace
} // namespace orlend::geometry
