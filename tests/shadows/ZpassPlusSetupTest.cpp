// The z-pass-plus decision and its projection, in eye space (the eye at the origin looking
// along -z, so the view transformation is the identity): the clipper's rows, the set-up's
// cases and the projection's promise that it carries points along the light onto the
// near-plane window.

#include "shadows/shadows/ZpassPlusSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using namespace orlend;
using geometry::CBoundingBox3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;
using shadows::ConvexClipper;
using shadows::GLMatrix;
using shadows::ZpassPlusClipRange;
using shadows::ZpassPlusSetup;

CBoundingBox3d Box(const CPoint3d& lo, const CPoint3d& hi)
{
    CBoundingBox3d box;
    box.Add(lo);
    box.Add(hi);
    return box;
}

// gluPerspective-like: 90 degrees, square, near 1, far 100.
GLMatrix Perspective()
{
    const double n = 1.0, f = 100.0;
    GLMatrix m{};
    m[0] = 1.0;
    m[5] = 1.0;
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0;
    m[14] = -2.0 * f * n / (f - n);
    return m;
}

std::array<double, 4> Apply(const GLMatrix& m, const CPoint3d& p)
{
    std::array<double, 4> out{};
    const double v[4] = {p.x, p.y, p.z, 1.0};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out[static_cast<size_t>(row)] += m[static_cast<size_t>(column * 4 + row)] * v[column];
        }
    }
    return out;
}

TEST(ConvexClipper, ClipsAgainstTheDeviceCube)
{
    const ConvexClipper cube = ConvexClipper::DeviceCube();
    using P = ConvexClipper::Point;
    EXPECT_EQ(cube.GetOutcode(P{2, 0, 0, 1}), 2U) << "outside x <= 1";
    EXPECT_EQ(cube.GetOutcode(P{-2, -2, 0, 1}), 1U | 4U);
    EXPECT_EQ(cube.GetOutcode(P{0, 0, 0, 1}), 0U);

    std::vector<P> out;
    EXPECT_EQ(cube.Clip({{-0.5, -0.5, 0, 1}, {0.5, -0.5, 0, 1}, {0, 0.5, 0, 1}}, out), 1);
    EXPECT_EQ(out.size(), 3U);
    out.clear();
    EXPECT_EQ(cube.Clip({{2, 0, 0, 1}, {3, 0, 0, 1}, {2, 1, 0, 1}}, out), 0);
    EXPECT_TRUE(out.empty());
    out.clear();
    // A square from x = 0 to 2 keeps its half inside, cut at x = 1.
    EXPECT_EQ(cube.Clip({{0, -0.5, 0, 1}, {2, -0.5, 0, 1}, {2, 0.5, 0, 1}, {0, 0.5, 0, 1}}, out),
              2);
    double maxX = -1e30;
    for (const P& p : out)
    {
        maxX = std::max(maxX, p[0]);
    }
    EXPECT_DOUBLE_EQ(maxX, 1.0);
    EXPECT_EQ(out.size(), 4U);
    // Outside different planes at every corner, yet covering the cube's middle.
    out.clear();
    EXPECT_EQ(cube.Clip({{-3, -3, 0, 1}, {3, -3, 0, 1}, {3, 3, 0, 1}, {-3, 3, 0, 1}}, out), 2);
    EXPECT_EQ(out.size(), 4U);
}

TEST(ZpassPlusTweak, MovesALightOffTheNearPlane)
{
    CVector3d flat(1, 0, 0.004);
    flat.Normalize();
    const double x0 = flat.x;
    EXPECT_TRUE(shadows::TweakLightDirection(flat));
    // z set to 0.01 beside the unchanged x, then the whole renormalised.
    EXPECT_NEAR(flat.Length(), 1.0, 1e-12);
    EXPECT_NEAR(flat.z / flat.x, 0.01 / x0, 1e-12);
    CVector3d zero(0, 1, 0);
    EXPECT_TRUE(shadows::TweakLightDirection(zero));
    EXPECT_GT(zero.z, 0.0);
    CVector3d steep(0, 0.5, -1);
    EXPECT_FALSE(shadows::TweakLightDirection(steep));
}

TEST(ZpassPlusProjection, CarriesPointsAlongTheLightOntoTheWindow)
{
    const ZpassPlusClipRange range{1.0, 100.0, -1.0, 1.0, -0.75, 0.75};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    for (const CVector3d& light : {CVector3d(0.3, -0.2, 1.0), CVector3d(-0.4, 0.1, -1.0)})
    {
        CVector3d e = light;
        e.Normalize();
        const GLMatrix m = shadows::ZpassPlusProjection(e, range, 10.0);
        // The near-plane window's corners are the cube's.
        const auto corner = Apply(m, CPoint3d(range.right, range.top, -range.nearDistance));
        EXPECT_NEAR(corner[0], 1.0, 1e-12);
        EXPECT_NEAR(corner[1], 1.0, 1e-12);
        EXPECT_NEAR(corner[2], -1.0, 1e-12) << "the near plane is the nearest depth";
        for (int i = 0; i < 20; ++i)
        {
            const CPoint3d p(coordinate(random), coordinate(random), coordinate(random));
            const double t = coordinate(random);
            const CPoint3d moved(p.x + e.x * t, p.y + e.y * t, p.z + e.z * t);
            const auto a = Apply(m, p);
            const auto b = Apply(m, moved);
            EXPECT_NEAR(a[0], b[0], 1e-9);
            EXPECT_NEAR(a[1], b[1], 1e-9);
            EXPECT_NEAR(a[3], 1.0, 1e-12) << "no perspective division";
        }
    }
}

struct SetupCase
{
    const char* name;
    CPoint3d lo, hi;
    CVector3d light;
    bool expected;
};

class ZpassPlusCases : public testing::TestWithParam<SetupCase>
{
};

TEST_P(ZpassPlusCases, DecideWhetherTheCameraMayBeInShadow)
{
    const SetupCase& c = GetParam();
    ZpassPlusSetup setup;
    const ZpassPlusClipRange range{1.0, 100.0, -1.0, 1.0, -1.0, 1.0};
    EXPECT_EQ(
        setup.Compute(Box(c.lo, c.hi), CTransformation(), range, Perspective(), c.light, false),
        c.expected)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Setup, ZpassPlusCases,
    testing::Values(SetupCase{"eye_in_box", {-1, -1, -1}, {1, 1, 1}, {0, 0.3, 1}, true},
                    SetupCase{"box_behind", {-1, -1, 2}, {1, 1, 5}, {0, 0, -1}, false},
                    SetupCase{"light_away", {-1, -1, -10}, {1, 1, -5}, {0, 0.2, -1}, false},
                    // A wall in front with the light coming through it towards the eye.
                    SetupCase{
                        "wall_between_sun_and_eye", {-20, -20, -6}, {20, 20, -5}, {0, 0, 1}, true},
                    SetupCase{"small_far_box", {-1, -1, -60}, {1, 1, -58}, {0.7, 0, 0.1}, false},
                    // Corners on both sides of the near plane: the overlap test decides.
                    SetupCase{"straddling", {2, -1, -3}, {4, 1, 2}, {-1, 0, 1}, true},
                    SetupCase{"straddling_lit_away", {2, -1, -3}, {4, 1, 2}, {1, 0, 1}, false}),
    [](const testing::TestParamInfo<SetupCase>& row) { return std::string(row.param.name); });

TEST(ZpassPlusSetup, TweakedLightIsKeptInWorldCoordinates)
{
    ZpassPlusSetup setup;
    const ZpassPlusClipRange range{1.0, 100.0, -1.0, 1.0, -1.0, 1.0};
    CVector3d light(1, 0, 0.004);
    light.Normalize();
    EXPECT_TRUE(setup.Compute(Box({-1, -1, -1}, {1, 1, 1}), CTransformation(), range, Perspective(),
                              light, true));
    EXPECT_TRUE(setup.IsTweaked());
    EXPECT_NEAR(setup.GetLightDirection().z / setup.GetLightDirection().x, 0.01 / light.x, 1e-12);

    // Without the tweak a light along the near plane cannot be projected: not needed.
    ZpassPlusSetup plain;
    EXPECT_FALSE(plain.Compute(Box({-1, -1, -1}, {1, 1, 1}), CTransformation(), range,
                               Perspective(), CVector3d(1, 0, 0), false));
    EXPECT_EQ(plain.GetProjection(), shadows::IdentityGLMatrix());
}

} // namespace
