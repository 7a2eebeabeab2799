// The view definition's derived values, clip ranges, mappings, planes and moves. The
// matrices themselves are compared with OpenGL's in ProjectionGlTest.cpp.

#include "scenes/CViewDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::scenes::CCamera;
using orlend::scenes::CViewDefinition;

// Places a camera, viewport and clip range in a view and compares what the view derives from them
// with values worked out by hand, or sends a result back through the inverse mapping. Sized
// supplies the default camera in a plain viewport and RandomView a seeded variety of views.
// BoxOfDepths turns eye distances into model boxes, Signed measures points against planes, and
// ExpectFrameFits projects a frame's corners for the printing test. Fields of view and
// RotateAboutCameraAxis take degrees, while std::tan and OrbitAbout take radians; this constant
// converts between them.
constexpr double kDeg = 0.0174532925199433;

// Puts the point into the plane equation: 0 on the plane, negative on the side the normal points
// away from. The plane tests below count negative as inside, so a flipped normal fails them. The
// value is a distance when the normal has unit length.
double Signed(const CPlane3d& plane, const CPoint3d& p)
{
    return plane.a() * p.x + plane.b() * p.y + plane.c() * p.z + plane.d();
}

// Sets the size and leaves the camera at its default, 30 degrees high and looking from (0, 0, 1)
// down -z. The expected numbers in the tests that set no camera rest on that default.
CViewDefinition Sized(int32_t width, int32_t height)
{
    CViewDefinition view;
    view.SetViewportSize(width, height);
    return view;
}

// The view is 2 * tan(15 degrees) = 0.5359 high at distance 1, where the default target lies.
// Spread over 300 pixels that gives 0.5359 / 300 = 0.001786 model units per pixel.
TEST(ViewDefinitionRebuild, DefaultCameraIn400By300)
{
    const CViewDefinition view = Sized(400, 300);
    EXPECT_NEAR(view.GetViewHeightFactor(), 2.0 * std::tan(15.0 * kDeg), 1e-12);
    EXPECT_NEAR(view.GetViewHeightFactor(), 0.5359, 1e-4);
    EXPECT_NEAR(view.GetModelUnitsPerPixel(), 0.001786, 1e-6);
    EXPECT_DOUBLE_EQ(view.GetViewportAspect(), 4.0 / 3.0);
}

TEST(ViewDefinitionRebuild, AViewportWithoutAreaKeepsTheMatricesFinite)
{
    // Height 0 would divide by zero in the aspect, and width 0 would give aspect 0, whose
    // reciprocal in the projection is infinite. An aspect of 1 stands in for all three sizes.
    for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 100}, std::pair{100, 0}})
    {
        const CViewDefinition view = Sized(width, height);
        EXPECT_EQ(view.GetViewportAspect(), 1.0);
        for (double value : view.GetProjection().m)
        {
            EXPECT_TRUE(std::isfinite(value)) << width << " x " << height;
        }
    }
}

// The fault the centre used to have: (x + width) / 2 puts the centre of an offset viewport
// (a tile, a print band) in the wrong place.
TEST(ViewDefinitionRebuild, ScreenCentreIsTheMiddleOfAnOffsetViewport)
{
    CViewDefinition view;
    // The centre is the offset plus half the size: 100 + 200 / 2 = 200 across and 40 + 120 / 2 =
    // 100 down. That pixel must be the origin of the view plane.
    view.SetViewport(100, 40, 200, 120);
    EXPECT_DOUBLE_EQ(view.GetScreenCenterX(), 200.0);
    EXPECT_DOUBLE_EQ(view.GetScreenCenterY(), 100.0);
    int32_t cx = 0;
    int32_t cy = 0;
    view.GetViewportCenter(cx, cy);
    const CPoint3d onPlane = view.ScreenToViewPlane(cx, cy);
    EXPECT_DOUBLE_EQ(onPlane.x, 0.0);
    EXPECT_DOUBLE_EQ(onPlane.y, 0.0);
    CPoint3d screen;
    ASSERT_TRUE(view.ModelToScreen(view.GetCamera().GetTarget(), screen));
    EXPECT_NEAR(screen.x, view.GetScreenCenterX(), 1e-9);
}

// One case of the clip range table. The depths are distances from the eye to the box before the
// view adds its margin; a negative one lies behind the eye.
struct ClipRow
{
    const char* name;
    double minimumDepth;
    double maximumDepth;
    double expectedNear;
    double expectedFar;
};

// The fixture holds no state; it lets the same test body run on the rows of the table below.
class ViewDefinitionClipRange : public ::testing::TestWithParam<ClipRow>
{
};

// The default camera looks from (0, 0, 1) down -z: a box from z = 1 - d2 to 1 - d1 spans
// the depths d1 to d2.
CBoundingBox3d BoxOfDepths(double d1, double d2)
{
    CBoundingBox3d box;
    box.Add(CPoint3d(-1, -1, 1 - d2));
    box.Add(CPoint3d(1, 1, 1 - d1));
    return box;
}

// The near distance must stay positive even if the box reaches behind the eye, and far may be at
// most 1000 times near, which keeps depth precision usable.
TEST_P(ViewDefinitionClipRange, FitsTheModelBox)
{
    const ClipRow& row = GetParam();
    CViewDefinition view = Sized(400, 300);
    view.UpdateClipRange(BoxOfDepths(row.minimumDepth, row.maximumDepth));
    EXPECT_NEAR(view.GetNearDistance(), row.expectedNear, 1e-9);
    EXPECT_NEAR(view.GetFarDistance(), row.expectedFar, 1e-9);
    EXPECT_EQ(view.IsModelBehindEye(), row.minimumDepth < 0.0);
    EXPECT_LE(view.GetFarDistance() / view.GetNearDistance(), 1000.0 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewDefinitionClipRange,
                         ::testing::Values(ClipRow{"BehindAndFar", -10.0, 50.0, 0.05555, 55.55},
                                           ClipRow{"InFront", 2.0, 3.0, 1.35, 3.85}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(ViewDefinitionClipRangeRules, NearEyeUsesAThousandthOfFar)
{
    // Minimum depth 0.2 - 0.5 is below 0.01: n = far / 1000 with far = 1.5.
    CViewDefinition view = Sized(400, 300);
    view.UpdateClipRange(BoxOfDepths(0.2, 1.0));
    // The margin and the factor give (1.0 + 0.5) * 1.1 = 1.65. Near is a thousandth of this
    // enlarged value, not of the 1.5 before it.
    EXPECT_NEAR(view.GetFarDistance(), 1.65, 1e-12);
    EXPECT_NEAR(view.GetNearDistance(), 1.65 / 1000.0, 1e-12);
}

TEST(ViewDefinitionClipRangeRules, SmallChangesAndFixedRangesLeaveTheProjection)
{
    CViewDefinition view = Sized(400, 300);
    view.UpdateClipRange(BoxOfDepths(2.0, 3.0));
    const auto projection = view.GetProjection();
    // The box moved by 0.0004, which would put near at 1.5004 * 0.9, about 1.35036. So small a
    // change is ignored, and the exact and bytewise comparisons show that the projection was not
    // even recomputed to a close value.
    view.UpdateClipRange(BoxOfDepths(2.0004, 3.0004));
    EXPECT_EQ(view.GetNearDistance(), 1.35);
    EXPECT_EQ(std::memcmp(projection.m, view.GetProjection().m, sizeof projection.m), 0);

    // The true fixes the range: UpdateClipRange then leaves near and far alone but still measures
    // the model, so the depths become 10 - 0.5 = 9.5 and 20 + 0.5 = 20.5.
    view.SetClipRange(0.5, 80.0, true);
    view.UpdateClipRange(BoxOfDepths(10.0, 20.0));
    EXPECT_EQ(view.GetNearDistance(), 0.5);
    EXPECT_EQ(view.GetFarDistance(), 80.0);
    EXPECT_NEAR(view.GetModelDepthMinimum(), 9.5, 1e-12);
    EXPECT_NEAR(view.GetModelDepthMaximum(), 20.5, 1e-12);

    // An empty box has no depths. The measured ones go back to 0 rather than keeping 9.5 and 20.5
    // from the box before.
    view.UpdateClipRange(CBoundingBox3d());
    EXPECT_EQ(view.GetModelDepthMinimum(), 0.0);
    EXPECT_EQ(view.GetModelDepthMaximum(), 0.0);
    EXPECT_FALSE(view.IsModelBehindEye());
}

// A random camera looking at a random target, either projection, sometimes shifted, in a
// viewport that does not start at the window's corner.
CViewDefinition RandomView(std::mt19937& random)
{
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> offset(-200, 200);
    std::uniform_int_distribution<int32_t> size(50, 900);
    CViewDefinition view;
    const CPoint3d eye(coordinate(random), coordinate(random), coordinate(random));
    const CPoint3d target(coordinate(random), coordinate(random), coordinate(random));
    view.SetViewport(offset(random), offset(random), size(random), size(random));
    view.SetCameraEyeTargetUp(eye, target, CVector3d(unit(random), unit(random), unit(random)));
    // Maps -1 .. 1 onto 10 .. 110 degrees, so 0 gives 60. This stays clear of 0 and 180 degrees,
    // where the tangent of half the angle is zero or unbounded.
    view.SetFieldOfViewAndAxis(10.0 + 100.0 * (unit(random) + 1.0) / 2.0, unit(random) > 0.0);
    view.SetPerspective(unit(random) > -0.3);
    // True for about a quarter of the views. The scale then lies between 0.3 and 1.3, so it cannot
    // reach 0, and the offsets lie within half a unit either way.
    if (unit(random) > 0.5)
    {
        view.SetImageShift(true, 0.3 + (unit(random) + 1.0) / 2.0, unit(random) / 2,
                           unit(random) / 2);
    }
    const double distance = eye.Distance(target);
    // The range follows the distance between eye and target, so the target is always between the
    // planes: a distance of 40 gives 0.8 to 200. The ratio of far to near stays at 250, and fixing
    // the range keeps it.
    view.SetClipRange(distance / 50.0, distance * 5.0, true);
    return view;
}

TEST(ViewDefinitionMapping, ScreenModelScreenRoundTrips)
{
    // The constant seed repeats the same generator values in each run, so the index printed with a
    // failure finds the view again. The distributions belong to the standard library, and another
    // library may draw other views.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int i = 0; i < 200; ++i)
    {
        const CViewDefinition view = RandomView(random);
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        view.GetViewport(x, y, width, height);
        for (int j = 0; j < 5; ++j)
        {
            // The point carries a pixel position and a window depth. Depths from 0.05 to 0.95 keep
            // away from the near and far planes. The y values run from -y to height - y, for
            // example -40 to 260 for y = 40 and height 300.
            const CPoint3d screen(x + width * fraction(random), height * fraction(random) - y,
                                  0.05 + 0.9 * fraction(random));
            CPoint3d model;
            ASSERT_TRUE(view.ScreenToModel(screen, model)) << i;
            CPoint3d back;
            ASSERT_TRUE(view.ModelToScreen(model, back)) << i;
            // The pixel tolerance grows with the viewport, as rounding in the scaled coordinates
            // does; depth always spans 0 to 1 and needs no scaling.
            EXPECT_NEAR(back.x, screen.x, 1e-6 * width) << i;
            EXPECT_NEAR(back.y, screen.y, 1e-6 * height) << i;
            EXPECT_NEAR(back.z, screen.z, 1e-6) << i;
        }
    }
}

TEST(ViewDefinitionMapping, TargetMapsToTheCentreAndBack)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({3, -20, 4}, {1, 2, 3}, {0, 0, 1});
    view.SetClipRange(1.0, 100.0, true);
    CPoint3d screen;
    ASSERT_TRUE(view.ModelToScreen({1, 2, 3}, screen));
    EXPECT_NEAR(screen.x, 200.0, 1e-9);
    EXPECT_NEAR(screen.y, 150.0, 1e-9);
    // The target is sqrt(4 + 484 + 1), about 22.1, from the eye. That is between the clip
    // distances 1 and 100, so its window depth must be strictly between 0 and 1.
    EXPECT_GT(screen.z, 0.0);
    EXPECT_LT(screen.z, 1.0);
    CPoint3d model;
    ASSERT_TRUE(view.ScreenToModel(screen, model));
    EXPECT_NEAR(model.x, 1.0, 1e-9);
    EXPECT_NEAR(model.y, 2.0, 1e-9);
    EXPECT_NEAR(model.z, 3.0, 1e-9);
    EXPECT_NEAR(view.DistanceToDepth(view.DepthToDistance(0.3)), 0.3, 1e-12);
}

TEST(ViewDefinitionMapping, EyePlaneHasNoPerspectiveImage)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    CPoint3d screen;
    // The point lies in the plane through the eye, where the perspective divisor is 0, so the
    // mapping must report failure. An orthographic view has no such divisor and maps even a point
    // behind the eye, as z = 50 shows.
    EXPECT_FALSE(view.ModelToScreen({5, 3, 10}, screen));
    view.SetPerspective(false);
    EXPECT_TRUE(view.ModelToScreen({5, 3, 10}, screen));
    EXPECT_TRUE(view.ModelToScreen({5, 3, 50}, screen));
}

TEST(ViewDefinitionMapping, OrthographicPickRaysAreParallelFromTheEyePlane)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({2, -30, 5}, {0, 0, 0}, {0, 0, 1});
    view.SetClipRange(2.0, 100.0, true);
    view.SetPerspective(false);
    const CPoint3d& eye = view.GetCamera().GetEye();
    const CUnitVector3d back = view.GetBackAxis();
    // Two pixels at the window's edges and one inside. Each ray must run along the camera
    // direction and start in the plane through the eye, which the zero component along the back
    // axis proves.
    for (auto [px, py] : {std::pair{0, 0}, std::pair{399, 10}, std::pair{123, 299}})
    {
        const CLine3d ray = view.GetPickRay(px, py);
        EXPECT_NEAR(ray.GetDirection().Dot(view.GetCamera().GetDirection()), 1.0, 1e-12);
        EXPECT_NEAR((ray.GetPoint() - eye).Dot(back), 0.0, 1e-9);
    }
}

TEST(ViewDefinitionMapping, PerspectivePickRaysStartAtTheEyeThroughThePixel)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({2, -30, 5}, {0, 0, 0}, {0, 0, 1});
    view.SetClipRange(2.0, 100.0, true);
    const CLine3d ray = view.GetPickRay(50, 60);
    const CPoint3d& eye = view.GetCamera().GetEye();
    EXPECT_NEAR(ray.GetPoint().Distance(eye), 0.0, 1e-12);
    CPoint3d screen;
    // Any point further along the ray must project to the pixel the ray was made from; 20 units is
    // within the clip range of 2 to 100.
    ASSERT_TRUE(view.ModelToScreen(eye + ray.GetDirection() * 20.0, screen));
    EXPECT_NEAR(screen.x, 50.0, 1e-6);
    EXPECT_NEAR(screen.y, 60.0, 1e-6);
    // The plane through the target normal to the view meets the ray under the pixel.
    const CPoint3d onPlane = view.ScreenToPlaneThroughPoint(50, 60, CPoint3d());
    ASSERT_TRUE(view.ModelToScreen(onPlane, screen));
    EXPECT_NEAR(screen.x, 50.0, 1e-6);
}

TEST(ViewDefinitionMapping, DepthResolutionNeverSteppsBelowZero)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    view.SetClipRange(1.0, 1000.0, true);
    // At the near plane the depth is 0: stepping its bit pattern used to give NaN.
    const double atNear = view.GetDepthResolutionAt({0, 0, 9});
    EXPECT_TRUE(std::isfinite(atNear));
    EXPECT_GE(atNear, 0.0);
    // This point is 0.5 from the eye, nearer than the near plane at 1, so its window depth is
    // negative, about 1.001 * (1 - 1 / 0.5) = -1.001. The answer must still be finite.
    EXPECT_TRUE(std::isfinite(view.GetDepthResolutionAt({0, 0, 9.5})));
    // The two points are 10 and 510 from the eye. In perspective the distance covered by one depth
    // step grows with the square of the distance, hence the far one must be coarser.
    const double near = view.GetDepthResolutionAt({0, 0, 0});
    const double far = view.GetDepthResolutionAt({0, 0, -500});
    EXPECT_GT(near, 0.0);
    EXPECT_GT(far, near) << "depth steps are coarser far away in perspective";
}

TEST(ViewDefinitionExtents, ImageShiftSelectsPartOfThePicture)
{
    CViewDefinition view = Sized(400, 200);
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    view.GetNearPlaneExtents(left, right, bottom, top, false);
    const double halfWidth = right;
    view.SetImageShift(true, 0.5, 0.5, 0.0);
    // Scale 0.5 leaves a window of half the full width, from -0.5 to 0.5 times halfWidth. The
    // shift moves it right by 0.5 times halfWidth, giving 0 to halfWidth. The last argument
    // chooses whether the shift is applied.
    view.GetNearPlaneExtents(left, right, bottom, top, true);
    EXPECT_NEAR(left, 0.0, 1e-15);
    EXPECT_NEAR(right, halfWidth, 1e-15);
    EXPECT_NEAR(top, -bottom, 1e-15);
    view.GetNearPlaneExtents(left, right, bottom, top, false);
    EXPECT_NEAR(right, halfWidth, 1e-15);
}

TEST(ViewDefinitionExtents, ExplicitExtentsScaleWithDepthInPerspective)
{
    CViewDefinition view = Sized(400, 200);
    view.SetClipRange(2.0, 100.0, true);
    // The order is left, right, bottom, top, measured at the near distance 2. At depth 4
    // perspective doubles them, so left is -2 and top 3, and the height 1.5 + 0.5 = 2 becomes 4.
    // The orthographic view below keeps -1 at depth 4.
    view.SetExplicitExtents(true, -1.0, 3.0, -0.5, 1.5);
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    view.GetExtentsAt(4.0, left, right, bottom, top);
    EXPECT_DOUBLE_EQ(left, -2.0);
    EXPECT_DOUBLE_EQ(top, 3.0);
    EXPECT_TRUE(view.GetExtents(left, right, bottom, top));
    EXPECT_DOUBLE_EQ(right, 3.0);
    EXPECT_DOUBLE_EQ(view.GetViewHeight(), 2.0);
    EXPECT_DOUBLE_EQ(view.GetViewHeightAtDepth(4.0), 4.0);
    view.SetPerspective(false);
    view.GetExtentsAt(4.0, left, right, bottom, top);
    EXPECT_DOUBLE_EQ(left, -1.0);
}

TEST(ViewDefinitionPlanes, PickPlanesContainTheWindowsCornerRays)
{
    for (bool perspective : {true, false})
    {
        CViewDefinition view = Sized(320, 240);
        view.SetCameraEyeTargetUp({4, -25, 9}, {1, 1, 0}, {0, 0, 1});
        view.SetClipRange(1.0, 200.0, true);
        view.SetPerspective(perspective);
        CPlane3d planes[6];
        view.GetPickPlanes(0, 320, 0, 240, planes);
        // Lower left corner (0, 240): left and bottom planes; upper right (320, 0): right
        // and top planes.
        const struct
        {
            // A pixel corner and the indices of the two planes that meet there. The planes come as
            // left, right, bottom, top, and pixel y grows downwards, so y = 240 belongs to the
            // bottom plane.
            int32_t x;
            int32_t y;
            int first;
            int second;
        } corners[] = {{0, 240, 0, 2}, {320, 0, 1, 3}, {0, 0, 0, 3}, {320, 240, 1, 2}};
        for (const auto& corner : corners)
        {
            const CLine3d ray = view.GetPickRay(corner.x, corner.y);
            // Two points would do to show that the ray lies in the plane. The start, t = 0, is the
            // eye itself in perspective and a point of the eye plane otherwise.
            for (double t : {0.0, 5.0, 50.0})
            {
                const CPoint3d p = ray.GetPoint() + ray.GetDirection() * t;
                EXPECT_NEAR(Signed(planes[corner.first], p), 0.0, 1e-9) << perspective;
                EXPECT_NEAR(Signed(planes[corner.second], p), 0.0, 1e-9) << perspective;
            }
        }
        // The middle of the window is inside all five limits; the sixth has none.
        const CLine3d middle = view.GetPickRay(160, 120);
        const CPoint3d inside = middle.GetPoint() + middle.GetDirection() * 10.0;
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_LT(Signed(planes[i], inside), 0.0) << i;
        }
        EXPECT_EQ(planes[5].GetNormal().LengthSquared(), 0.0);
        EXPECT_TRUE(std::isinf(planes[5].d()));
    }
}

TEST(ViewDefinitionPlanes, FrustumPlanesMatchTheWholeWindowsPickPlanes)
{
    CViewDefinition view = Sized(320, 240);
    view.SetCameraEyeTargetUp({4, -25, 9}, {1, 1, 0}, {0, 0, 1});
    view.SetClipRange(1.0, 200.0, true);
    // Called after the camera and clip range are set, so that the planes read next belong to this
    // view.
    view.UpdateFrustumPlanes();
    CPlane3d left, right, top, bottom, nearPlane, farPlane;
    view.GetFrustumPlanes(left, right, top, bottom, nearPlane, farPlane);
    CPlane3d pick[6];
    view.GetPickPlanes(0, 320, 0, 240, pick);
    // GetFrustumPlanes hands out top before bottom, while the pick planes have bottom before top.
    // This list puts the frustum planes in the pick order.
    const CPlane3d* frustum[] = {&left, &right, &bottom, &top};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(frustum[i]->a(), pick[i].a(), 1e-9) << i;
        EXPECT_NEAR(frustum[i]->b(), pick[i].b(), 1e-9) << i;
        EXPECT_NEAR(frustum[i]->c(), pick[i].c(), 1e-9) << i;
        EXPECT_NEAR(frustum[i]->d(), pick[i].d(), 1e-9) << i;
    }
    // The target is sqrt(766), about 27.7, from the eye, between the planes at 1 and 200. It must
    // be on the negative side of both, so their normals point out of the frustum.
    const CPoint3d target(1, 1, 0);
    EXPECT_LT(Signed(nearPlane, target), 0.0);
    EXPECT_LT(Signed(farPlane, target), 0.0);
    const CUnitVector3d direction = view.GetCamera().GetDirection();
    const CPoint3d& eye = view.GetCamera().GetEye();
    EXPECT_NEAR(Signed(nearPlane, eye + direction * 1.0), 0.0, 1e-9);
    EXPECT_NEAR(Signed(farPlane, eye + direction * 200.0), 0.0, 1e-7);
}

TEST(ViewDefinitionPlanes, BoxPlanesFollowTheTransformation)
{
    CBoundingBox3d box;
    box.Add(CPoint3d(0, 0, 0));
    box.Add(CPoint3d(1, 2, 3));
    CTransformation move;
    move.SetToTranslation(CVector3d(5, 0, 0));
    CPlane3d planes[6];
    orlend::scenes::GetTransformedBoxPlanes(box, move, planes);
    // The middle of the box after the move, which spans 5 to 6, 0 to 2 and 0 to 3. Planes 0 and 1
    // are its x limits, 4 and 5 its z limits, with normals pointing outwards.
    const CPoint3d centre(5.5, 1, 1.5);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_LT(Signed(planes[i], centre), 0.0) << i;
    }
    EXPECT_NEAR(Signed(planes[0], {5, 1, 1}), 0.0, 1e-12);
    EXPECT_NEAR(Signed(planes[1], {6, 1, 1}), 0.0, 1e-12);
    EXPECT_NEAR(Signed(planes[5], {5, 1, 3}), 0.0, 1e-12);
    EXPECT_NEAR(planes[4].c(), -1.0, 1e-12);
}

TEST(ViewDefinitionMoves, RotateAboutAnyOtherAxisTurnsAboutBack)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    // Axis 7 stands for an unlisted number and falls back to the back axis. The eye lies on that
    // axis and stays put, while up rolls from z onto the x direction.
    view.RotateAboutCameraAxis(7, 90.0);
    EXPECT_NEAR(view.GetCamera().GetEye().y, -10.0, 1e-9);
    EXPECT_NEAR(std::fabs(view.GetCamera().GetUp().x), 1.0, 1e-9);
    // Axis 2 is the up axis, which lies along x after the roll. The eye therefore swings from -y
    // onto the z direction, and its distance of 10 to the target does not change.
    view.RotateAboutCameraAxis(2, 90.0);
    EXPECT_NEAR(view.GetCamera().GetTarget().Distance(CPoint3d()), 0.0, 1e-9);
    EXPECT_NEAR(view.GetCamera().GetTargetDistance(), 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(view.GetCamera().GetEye().z), 10.0, 1e-9);
}

TEST(ViewDefinitionMoves, OrbitMakesThePivotTheTarget)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    // A quarter turn about the z direction takes the eye from (0, -10, 0) to x = 10, and the
    // pivot's z of 5 becomes the target's.
    view.OrbitAbout({0, 0, 5}, CUnitVector3d(0, 0, 1), 90.0 * kDeg);
    EXPECT_NEAR(view.GetCamera().GetEye().x, 10.0, 1e-9);
    EXPECT_NEAR(view.GetCamera().GetTarget().z, 5.0, 1e-12);
    // The camera moves against the vector: the eye goes from x = 10 to 9 and the target from z = 5
    // to 4.
    view.MoveBy(CVector3d(1, 1, 1));
    EXPECT_NEAR(view.GetCamera().GetEye().x, 9.0, 1e-9);
    EXPECT_NEAR(view.GetCamera().GetTarget().z, 4.0, 1e-12);
}

TEST(ViewDefinitionMoves, ZoomByProjection)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    // In perspective eye and target both move back by 10 * 0.5 = 5, so the target distance is
    // kept. A positive factor zooms out and a negative one in.
    view.Zoom(10.0, 0.5);
    EXPECT_NEAR(view.GetCamera().GetEye().z, 15.0, 1e-12);
    EXPECT_NEAR(view.GetCamera().GetTarget().z, 5.0, 1e-12);
    view.SetPerspective(false);
    const double height = view.GetCamera().GetOrthoHeight();
    // Without perspective, moving the eye would not change the picture's size, so the height is
    // scaled instead, by 1 - 0.5. With the image shift on, the shift's scale takes the zoom: 1.0 *
    // (1 + 1.0) = 2.0.
    view.Zoom(10.0, -0.5);
    EXPECT_NEAR(view.GetCamera().GetOrthoHeight(), height / 2.0, 1e-12);
    view.SetImageShift(true, 1.0, 0.0, 0.0);
    view.Zoom(10.0, 1.0);
    EXPECT_DOUBLE_EQ(view.GetCamera().GetImageShiftScale(), 2.0);
}

TEST(ViewDefinitionMoves, OrthographicZoomKeepsThePointUnderTheCursor)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    view.SetClipRange(1.0, 100.0, true);
    view.SetPerspective(false);
    const CPoint3d under = view.ScreenToPlaneThroughPoint(300, 60, CPoint3d());
    // The pixel is 100 right of and 90 above the centre. Changing the height alone would slide the
    // model point under it towards or away from the centre, so the zoom must also move the camera
    // sideways.
    view.ZoomAboutScreenPoint(300, 60, 10.0, 0.5);
    CPoint3d screen;
    ASSERT_TRUE(view.ModelToScreen(under, screen));
    EXPECT_NEAR(screen.x, 300.0, 1e-6);
    EXPECT_NEAR(screen.y, 60.0, 1e-6);
}

TEST(ViewDefinitionMoves, PerspectiveZoomMovesAlongThePickRay)
{
    CViewDefinition view = Sized(400, 300);
    view.SetCameraEyeTargetUp({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    view.SetClipRange(1.0, 100.0, true);
    const CPoint3d under = view.ScreenToPlaneThroughPoint(300, 60, CPoint3d());
    // A point on the pick ray keeps its pixel while the eye slides along that ray without turning.
    // The negative factor moves the eye towards the model, so its z falls below 10.
    view.ZoomAboutScreenPoint(300, 60, 4.0, -0.5);
    CPoint3d screen;
    ASSERT_TRUE(view.ModelToScreen(under, screen));
    EXPECT_NEAR(screen.x, 300.0, 1e-6);
    EXPECT_NEAR(screen.y, 60.0, 1e-6);
    EXPECT_LT(view.GetCamera().GetEye().z, 10.0);
}

TEST(ViewDefinitionPrinting, KeepingWidthWidensATallerViewport)
{
    CViewDefinition view = Sized(400, 300);
    // Answers the field of view from before the change, which the caller needs to undo it. The new
    // one is wider: tan(15 degrees) * (4 / 3) / (3 / 4) = 0.4764, or about 50.9 degrees.
    const double before = view.SetViewportSizeKeepingWidth(300, 400);
    EXPECT_EQ(before, 30.0);
    // The horizontal half extent at distance 1 stays tan(15 degrees) * 4 / 3.
    const double t = std::tan(view.GetCamera().GetFieldOfView() * kDeg / 2.0);
    EXPECT_NEAR(t * 300.0 / 400.0, std::tan(15.0 * kDeg) * 400.0 / 300.0, 1e-12);
    view.SetViewportAndViewSize(before, 400, 300);
    EXPECT_EQ(view.GetCamera().GetFieldOfView(), 30.0);
    // A wider viewport keeps the vertical extent.
    EXPECT_EQ(view.SetViewportSizeKeepingWidth(800, 300), 30.0);
    EXPECT_EQ(view.GetCamera().GetFieldOfView(), 30.0);
}

// The corners of the fixed frame at the target, as pixels of the view.
void ExpectFrameFits(const CViewDefinition& view, double frameHeight)
{
    const CCamera& camera = view.GetCamera();
    const double halfHeight = frameHeight / 2.0;
    const double halfWidth = halfHeight * camera.GetAspectRatio();
    // The largest offset of a corner from the viewport's centre, in half viewport sizes: 1 means
    // on the edge. The bounds in the loop catch a frame that is cut off, this value one that is
    // shown too small.
    double touching = 0.0;
    for (double sx : {-1.0, 1.0})
    {
        for (double sy : {-1.0, 1.0})
        {
            const CPoint3d corner = camera.GetTarget() + view.GetRightAxis() * (sx * halfWidth) +
                                    view.GetUpAxis() * (sy * halfHeight);
            CPoint3d screen;
            ASSERT_TRUE(view.ModelToScreen(corner, screen));
            EXPECT_GE(screen.x, -1e-6);
            EXPECT_LE(screen.x, view.GetViewportWidth() + 1e-6);
            EXPECT_GE(screen.y, -1e-6);
            EXPECT_LE(screen.y, view.GetViewportHeight() + 1e-6);
            touching = std::max(touching, std::fabs(screen.x - view.GetViewportWidth() / 2.0) /
                                              (view.GetViewportWidth() / 2.0));
            touching = std::max(touching, std::fabs(screen.y - view.GetViewportHeight() / 2.0) /
                                              (view.GetViewportHeight() / 2.0));
        }
    }
    EXPECT_NEAR(touching, 1.0, 1e-6) << "the frame fills the viewport in one direction";
}

TEST(ViewDefinitionPrinting, ForFrameKeepsTheWholeFrameVisible)
{
    for (bool perspective : {true, false})
    {
        CViewDefinition view = Sized(400, 400);
        view.SetCameraEyeTargetUp({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
        view.SetClipRange(1.0, 100.0, true);
        view.SetPerspective(perspective);
        // The aspect ratio is changed in a copy and set back after the projection is chosen, so
        // the copy carries that choice along.
        CCamera camera = view.GetCamera();
        camera.SetAspectRatio(2.0);
        view.SetCamera(camera);
        // The frame's height at the target as the screen view shows it: the vertical field
        // of view, or the ortho height.
        const double frameHeight =
            perspective ? 10.0 * 2.0 * std::tan(15.0 * kDeg) : view.GetCamera().GetOrthoHeight();
        const double before = perspective ? 30.0 : frameHeight;
        // The frame is twice as wide as high. In 300 x 600 its width fills the viewport, in 900 x
        // 300 its height, and 500 x 250 has the frame's own shape, so both do.
        for (auto [width, height] : {std::pair{300, 600}, std::pair{900, 300}, std::pair{500, 250}})
        {
            EXPECT_EQ(view.SetViewportSizeForFrame(width, height), before);
            ExpectFrameFits(view, frameHeight);
            // Puts back the size and the view height, so the next pair starts from the same view
            // and must answer the same value.
            view.SetViewportAndViewSize(before, 400, 400);
        }
    }
}

} // namespace
