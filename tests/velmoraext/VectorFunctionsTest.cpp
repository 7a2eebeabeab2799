// The vector and matrix helpers: rows of vectors with their expected answers, and the
// rotations about a centre against the engine's own rotation and translation matrices.

#include "velmoraext/VectorFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vor::tarvio;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;

namespace
{

struct CoincidentRow
{
    // Ends up as the suffix of the generated test's name, so it must be unique within the suite
    // and hold only letters, digits and underscores.
    const char* name;
    vlVec3f a, b;
    bool coincident;
};

class Coincident : public ::testing::TestWithParam<CoincidentRow>
{
};

TEST_P(Coincident, AnswersParallelOppositeOrZero)
{
    EXPECT_EQ(CoincidentVectors(GetParam().a, GetParam().b), GetParam().coincident);
}

// The zero row fixes the degenerate answer: a vector without direction counts as coincident. The
// slightlyApart row limits the tolerance, as directions about 0.001 radians apart must already
// differ.
INSTANTIATE_TEST_SUITE_P(
    VectorFunctions, Coincident,
    ::testing::Values(CoincidentRow{"opposite", {1, 0, 0}, {-2, 0, 0}, true},
                      CoincidentRow{"parallel", {1, 2, 3}, {2, 4, 6}, true},
                      CoincidentRow{"perpendicular", {1, 0, 0}, {0, 1, 0}, false},
                      CoincidentRow{"zero", {0, 0, 0}, {0, 1, 0}, true},
                      CoincidentRow{"slightlyApart", {1, 0, 0}, {1, 0.001f, 0}, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct DominantRow
{
    const char* name;
    vlVec3f v;
    int index;
};

class Dominant : public ::testing::TestWithParam<DominantRow>
{
};

TEST_P(Dominant, PicksTheLargestMagnitudeAndTiesGoUp)
{
    EXPECT_EQ(GetDominantIndex(GetParam().v), GetParam().index);
}

// The -5 rows fail if signed values are compared: {-5, 1, 2} would then give 2 instead of 0. On
// equal magnitudes the higher index wins, so the zero vector gives 2.
INSTANTIATE_TEST_SUITE_P(
    VectorFunctions, Dominant,
    ::testing::Values(DominantRow{"x", {-5, 1, 2}, 0}, DominantRow{"y", {1, -5, 2}, 1},
                      DominantRow{"z", {1, 2, -5}, 2}, DominantRow{"tieXY", {1, 1, 0}, 1},
                      DominantRow{"tieXZ", {1, 0, 1}, 2}, DominantRow{"tieAll", {1, 1, 1}, 2},
                      DominantRow{"tieYZ", {0, -1, 1}, 2}, DominantRow{"zero", {0, 0, 0}, 2}),
    [](const auto& row) { return std::string(row.param.name); });

// The tolerance is absolute and applies to each component separately.
void expectNear(const vlVec3f& actual, const vlVec3f& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Multiplies p as a row vector, with the translation in row 3. There is no divide by w, so m must
// be affine.
vlVec3f transformPoint(const vlVec3f& p, const vlMatrix44f& m)
{
    vlVec3f r;
    for (int c = 0; c < 3; ++c)
        r[c] = p[0] * m(0, c) + p[1] * m(1, c) + p[2] * m(2, c) + m(3, c);
    return r;
}

TEST(VectorFunctions, ProjectsOntoThePlaneOfTheNormal)
{
    expectNear(ProjectVectorOnPlane({1, 2, 3}, {0, 0, 1}), {1, 2, 0});
    expectNear(ProjectVectorOnPlane({1, 1, 0}, {1, 0, 0}), {0, 1, 0});
}

TEST(VectorFunctions, ReadsOriginAxesAndViewDirectionFromTheRows)
{
    vlMatrix44f m;
    // Filled row by row. The axis rows have lengths 2, 3 and 4, so an axis returned without
    // normalising fails.
    m.set(2, 0, 0, 0, 0, 0, 3, 0, 0, -4, 0, 0, 7, 8, 9, 1);
    expectNear(ModelSpaceOriginInEyeSpace(m), {7, 8, 9});
    expectNear(ModelSpaceAxisInEyeSpace(X_AXIS, m), {1, 0, 0});
    expectNear(ModelSpaceAxisInEyeSpace(Y_AXIS, m), {0, 0, 1});
    expectNear(ModelSpaceAxisInEyeSpace(Z_AXIS, m), {0, -1, 0});
    // The expected value is the Z row negated and brought to unit length: (0, -4, 0) becomes (0,
    // 1, 0). Reading column 2 instead would give (0, -1, 0).
    expectNear(ViewDirectionInWorldSpace(m), {0, 1, 0});
}

TEST(VectorFunctions, RotationAboutTheOriginIsTheEngineRotation)
{
    vlMatrix44f expected;
    expected.makeRotationRadians(0.7f, vlVec3f(1, 2, 3));
    // Tolerance 0 leaves no room for rounding: a centre at the origin must not disturb any
    // element.
    EXPECT_TRUE(MakeRotationMatrixByAngle(0.7f, {1, 2, 3}, {0, 0, 0}).almostEqual(expected, 0));
    vlMatrix44f byAxes;
    byAxes.makeRotation(vlVec3f(1, 0, 0), vlVec3f(0, 1, 1));
    EXPECT_TRUE(MakeRotationMatrixByAxes({1, 0, 0}, {0, 1, 1}, {0, 0, 0}).almostEqual(byAxes, 0));
}

TEST(VectorFunctions, RotationAboutACentreKeepsTheCentreAndTurnsAboutIt)
{
    const vlVec3f centre(3, -2, 5);
    const vlMatrix44f m = MakeRotationMatrixByAngle(0.5f * 3.14159265f, {0, 0, 1}, centre);
    // A quarter turn about the origin would move this centre to (2, 3, 5); it stays put only if
    // the matrix shifts it to the origin and back.
    expectNear(transformPoint(centre, m), centre);
    // A quarter turn about z through the centre takes centre + x to centre + y.
    expectNear(transformPoint(centre + vlVec3f(1, 0, 0), m), centre + vlVec3f(0, 1, 0));

    vlMatrix44f plain;
    plain.makeRotation(vlVec3f(1, 0, 0), vlVec3f(0, 0, 1));
    const vlMatrix44f byAxes = MakeRotationMatrixByAxes({1, 0, 0}, {0, 0, 1}, centre);
    expectNear(transformPoint(centre, byAxes), centre);
    const vlVec3f p(4, 1, -1);
    // Worked through: p - centre is (1, 3, -6), turning x onto z makes it (6, 3, 1), and adding
    // the centre gives (9, 1, 6).
    expectNear(transformPoint(p, byAxes), transformPoint(p - centre, plain) + centre);
}

} // namespace
