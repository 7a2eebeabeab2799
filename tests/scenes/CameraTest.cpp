// The camera's repairs, lens conversions, moves and comparisons.

#include "scenes/CCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::scenes::CCamera;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Radians in one degree: multiply to get radians for std::tan, divide to turn the result of
// std::atan back into degrees.
constexpr double kDeg = 0.0174532925199433;

// The default tolerance suits coordinates of everyday size. A NaN fails here too, since no
// comparison with NaN is true.
void ExpectPoint(const CPoint3d& p, double x, double y, double z, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

// The invariants every setter keeps.
void ExpectSound(const CCamera& camera)
{
    EXPECT_TRUE(camera.IsValid());
    EXPECT_TRUE(camera.GetUp().IsValid());
    // Up only has to be perpendicular to the view within 0.001, not exactly. A NaN in either
    // vector makes the comparison false and so fails the check.
    EXPECT_LT(std::fabs(camera.GetUp().Dot(camera.GetDirection())), 0.001);
    EXPECT_GT(camera.GetTargetDistance(), 0.001);
}

struct RepairRow
{
    const char* name;
    CPoint3d eye;
    CPoint3d target;
    CVector3d up;
    // There is no expected eye, because the repair never moves it: the test compares the eye with
    // the input.
    CPoint3d expectedTarget;
    CVector3d expectedUp;
};

class CameraRepair : public ::testing::TestWithParam<RepairRow>
{
};

TEST_P(CameraRepair, SetEyeTargetUpRepairsDegenerateInput)
{
    const RepairRow& row = GetParam();
    // A new camera looks from (0, 0, 1) to the origin. The coincident row depends on this, because
    // its step is taken from the view the camera had before the call.
    CCamera camera;
    camera.SetEyeTargetUp(row.eye, row.target, row.up);
    ExpectPoint(camera.GetEye(), row.eye.x, row.eye.y, row.eye.z);
    ExpectPoint(camera.GetTarget(), row.expectedTarget.x, row.expectedTarget.y,
                row.expectedTarget.z);
    // Wrapped as a point only so that ExpectPoint can compare it.
    ExpectPoint(CPoint3d(camera.GetUp().x, camera.GetUp().y, camera.GetUp().z), row.expectedUp.x,
                row.expectedUp.y, row.expectedUp.z);
    ExpectSound(camera);
}

// The components of (1, 1, 0) at length 1, about 0.7071. Defined above the table so that it is
// initialised before the rows use it.
const double kInvSqrt2 = 1.0 / std::sqrt(2.0);

// What counts as too close grows with the distance from the origin: a gap of 0.5 at x = 1000 is
// widened to 100.05, while a gap of 1 at the origin is kept. A tilted up loses the part along the
// view, so (0, 1, 1) seen along y becomes (0, 0, 1).
INSTANTIATE_TEST_SUITE_P(
    Table, CameraRepair,
    ::testing::Values(
        // The old view ran from (0, 0, 1) to the origin: the target steps back that way.
        RepairRow{"CoincidentStepsBack", {5, 0, 0}, {5, 0, 0}, {0, 1, 0}, {5, 0, 1}, {0, 1, 0}},
        // 0.1 times 1000.5, the larger distance from the origin.
        RepairRow{
            "TooCloseFarOut", {1000, 0, 0}, {1000.5, 0, 0}, {0, 0, 1}, {1100.05, 0, 0}, {0, 0, 1}},
        // Up along the view direction: the world z axis made perpendicular to it.
        RepairRow{"UpAlongView", {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 1}},
        // Looking straight down z: the world y axis made perpendicular.
        RepairRow{"UpAlongViewDownZ", {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}},
        RepairRow{"UpTilted", {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 1}},
        RepairRow{"UpTiltedSideways", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        // A zero up would reach the matrices as NaN: it takes the fallback axis.
        RepairRow{"ZeroUp", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        RepairRow{"GoodInputKept", {1, 2, 3}, {4, 6, 3}, {0, 0, 1}, {4, 6, 3}, {0, 0, 1}},
        RepairRow{
            "DiagonalUp", {0, 0, 0}, {0, 0, -5}, {1, 1, 0}, {0, 0, -5}, {kInvSqrt2, kInvSqrt2, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CameraRepairFallback, CoincidentOldEyeAndTargetUseThePlusZStep)
{
    // A zero scaling is the one move that leaves eye and target together.
    CCamera camera;
    // Both points land on the origin, so there is no old view direction to step along and the
    // fallback is used.
    camera.Transform(CTransformation::UniformScaling(0.0));
    ASSERT_EQ(camera.GetTargetDistance(), 0.0);
    camera.SetEyeTargetUp({5, 0, 0}, {5, 0, 0}, {0, 1, 0});
    ExpectPoint(camera.GetTarget(), 5, 0, 1);
}

TEST(CameraRepairFallback, HugeCoordinatesStillSeparateEyeAndTarget)
{
    CCamera camera;
    camera.SetEyeTargetUp({1e17, 0, 0}, {1e17, 0, 0}, {0, 1, 0});
    // A fixed step of 1 would not pass. A tenth of the distance from the origin is 1e16, well
    // above this limit.
    EXPECT_GT(camera.GetTargetDistance(), 1e15);
    EXPECT_TRUE(camera.IsValid());
}

// The file-driven cases of MakeValid are in CameraArchiveTest.cpp; here a move that makes
// every coordinate NaN.
TEST(CameraMakeValid, ResetsANonFiniteCameraAndReportsTheChange)
{
    CCamera camera({0, -10, 0}, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    // True means that nothing needed changing. The false further down means that the camera was
    // repaired, not that the repair failed.
    EXPECT_TRUE(camera.MakeValid());
    CTransformation poison;
    poison.SetToTranslation(CPoint3d(kNaN, 0, 0));
    camera.Transform(poison);
    EXPECT_FALSE(camera.IsValid());
    EXPECT_FALSE(camera.MakeValid());
    // With no finite coordinate left to keep, the frame goes back to the one a new camera has.
    ExpectPoint(camera.GetEye(), 0, 0, 1);
    ExpectPoint(camera.GetTarget(), 0, 0, 0);
    ExpectSound(camera);
    EXPECT_TRUE(camera.MakeValid());
}

TEST(CameraMakeValid, CollapsedCameraGetsAViewAndAnUp)
{
    // A zero scaling puts eye and target together and makes up zero.
    CCamera camera({0, -10, 0}, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    camera.Transform(CTransformation::UniformScaling(0.0));
    EXPECT_FALSE(camera.MakeValid());
    // The eye stays at the origin and the target goes one unit below it. SetEyeTargetUp steps
    // along +z in the same situation, so the two fallbacks point in opposite directions.
    ExpectPoint(camera.GetTarget(), 0, 0, -1);
    ExpectSound(camera);
}

struct FocalRow
{
    const char* name;
    // Zero stands for no width of its own, and the conversion then uses 36.
    double imageWidth;
    double fieldOfView;
    double focalLength;
};

class CameraFocalLength : public ::testing::TestWithParam<FocalRow>
{
};

TEST_P(CameraFocalLength, ConvertsBothWays)
{
    const FocalRow& row = GetParam();
    CCamera camera;
    camera.SetImageWidth(row.imageWidth);
    // The focal length is half the image width over the tangent of half the angle. For a width of
    // 24 and 90 degrees that is 12 / tan(45°) = 12.
    EXPECT_NEAR(camera.FocalLengthFromFOV(row.fieldOfView), row.focalLength, 1e-9);
    EXPECT_NEAR(camera.FOVFromFocalLength(row.focalLength), row.fieldOfView, 1e-9);
}

// A width of 0.09 is below the smallest one accepted and is treated as 36, so half of it is 18. At
// 180 degrees the tangent has no usable value, and the focal length is 0 in both directions.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraFocalLength,
    ::testing::Values(FocalRow{"Default36mm", 0.0, 30.0, 18.0 / std::tan(15.0 * kDeg)},
                      FocalRow{"BelowMinimumWidthIs36", 0.09, 60.0, 18.0 / std::tan(30.0 * kDeg)},
                      FocalRow{"OwnWidth", 24.0, 90.0, 12.0},
                      FocalRow{"StraightAngle", 0.0, 180.0, 0.0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CameraFocalLength, ExtremesAndOrthographic)
{
    CCamera camera;
    // Angles beyond 180 degrees give 0 rather than the negative length the formula would yield. A
    // focal length near zero likewise gives 180 without a division.
    EXPECT_EQ(camera.FocalLengthFromFOV(200.0), 0.0);
    EXPECT_EQ(camera.FOVFromFocalLength(1e-7), 180.0);
    EXPECT_NEAR(camera.GetFocalLength(), 67.1769, 1e-4);
    camera.SetFocalLength(12.0);
    // The width is still the default 36, so the half angle has the tangent 18 / 12 = 1.5 and the
    // whole angle is about 112.6 degrees.
    EXPECT_NEAR(camera.GetFieldOfView(), 2.0 * std::atan(1.5) / kDeg, 1e-9);
    camera.SetPerspective(false);
    // An orthographic camera has no real focal length: reading it gives a fixed 1000, and setting
    // it leaves the field of view as it was.
    EXPECT_EQ(camera.GetFocalLength(), 1000.0);
    const double before = camera.GetFieldOfView();
    camera.SetFocalLength(50.0);
    EXPECT_EQ(camera.GetFieldOfView(), before);
}

struct FovRow
{
    const char* name;
    double fieldOfView;
    bool vertical;
    double aspectRatio;
    // Width over height, like the frame's own aspect ratio. A frame ratio of zero or less means
    // that there is no frame.
    double viewportAspect;
    double expected;
};

class CameraEffectiveFov : public ::testing::TestWithParam<FovRow>
{
};

TEST_P(CameraEffectiveFov, ShowsTheWholeFrame)
{
    const FovRow& row = GetParam();
    CCamera camera;
    camera.SetFieldOfView(row.fieldOfView);
    camera.SetFovVertical(row.vertical);
    camera.SetAspectRatio(row.aspectRatio);
    EXPECT_NEAR(camera.GetEffectiveVerticalFov(row.viewportAspect), row.expected, 1e-9);
}

// Tangent of half the 30 degree field of view that every row uses.
const double kT15 = std::tan(15.0 * kDeg);

INSTANTIATE_TEST_SUITE_P(
    Table, CameraEffectiveFov,
    ::testing::Values(
        FovRow{"WideFrameSquareViewport", 30, true, 2.0, 1.0, 2.0 * std::atan(2.0 * kT15) / kDeg},
        FovRow{"WideFrameWiderViewport", 30, true, 2.0, 3.0, 30.0},
        FovRow{"NoFrameVertical", 30, true, 0.0, 0.5, 30.0},
        FovRow{"NegativeFrameIsNone", 30, true, -1.0, 0.5, 30.0},
        FovRow{"HorizontalNoFrame", 30, false, 0.0, 2.0, 2.0 * std::atan(kT15 / 2.0) / kDeg},
        FovRow{"HorizontalFrameFits", 30, false, 1.5, 2.0, 2.0 * std::atan(kT15 / 1.5) / kDeg},
        FovRow{"HorizontalFrameWider", 30, false, 3.0, 2.0, 2.0 * std::atan(kT15 / 2.0) / kDeg}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct EqualRow
{
    const char* name;
    bool perspective;
    // A plain function pointer, which works because the lambdas in the table capture nothing.
    void (*change)(CCamera&);
    bool equal;
};

class CameraIsEqual : public ::testing::TestWithParam<EqualRow>
{
};

TEST_P(CameraIsEqual, ComparesWhatChangesThePicture)
{
    const EqualRow& row = GetParam();
    CCamera a({0, -10, 0}, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    a.SetPerspective(row.perspective);
    CCamera b(a);
    row.change(b);
    // Compared both ways round, so a test that looked only at one side's projection or shift flag
    // would be caught.
    EXPECT_EQ(a.IsEqual(b), row.equal);
    EXPECT_EQ(b.IsEqual(a), row.equal);
}

// The field of view may differ by 0.001 degrees: 30.0009 equals the default 30 and 30.0011 does
// not. The ortho height counts only for orthographic cameras, but the field of view counts for
// both projections. Shift values count only while the shift is on.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraIsEqual,
    ::testing::Values(
        EqualRow{"Copy", true, [](CCamera&) {}, true},
        EqualRow{"OrthoHeightPerspective", true, [](CCamera& c) { c.SetOrthoHeight(9.0); }, true},
        EqualRow{"OrthoHeightOrthographic", false, [](CCamera& c) { c.SetOrthoHeight(9.0); },
                 false},
        EqualRow{"FovOrthographic", false, [](CCamera& c) { c.SetFieldOfView(31.0); }, false},
        EqualRow{"FovWithinTolerance", true, [](CCamera& c) { c.SetFieldOfView(30.0009); }, true},
        EqualRow{"FovAtTolerance", true, [](CCamera& c) { c.SetFieldOfView(30.0011); }, false},
        EqualRow{"EyeMoved", true,
                 [](CCamera& c) {
                     c.SetEyeTargetUp({0, -10.01, 0}, c.GetTarget(), c.GetUp());
                 },
                 false},
        EqualRow{"ClipAndTextIgnored", true,
                 [](CCamera& c)
                 {
                     c.SetClipDistances(5.0, 50.0);
                     c.SetText(u"note");
                     c.SetImageWidth(24.0);
                     c.SetAuxiliaryPoint({1, 1, 1});
                 },
                 true},
        EqualRow{"AspectRatio", true, [](CCamera& c) { c.SetAspectRatio(1.5); }, false},
        EqualRow{"FovAxis", true, [](CCamera& c) { c.SetFovVertical(false); }, false},
        EqualRow{"ShiftValuesWhileOff", true, [](CCamera& c) { c.SetImageShiftScale(0.5); }, true},
        EqualRow{"ShiftOn", true, [](CCamera& c) { c.SetImageShiftOn(true); }, false},
        EqualRow{"Projection", true, [](CCamera& c) { c.SetPerspective(false); }, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CameraLens, SwitchingToOrthographicKeepsThePictureAtTheTarget)
{
    CCamera camera({0, 0, 10}, CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
    camera.SetPerspective(false);
    // The height seen at the target, 10 away: 2 · 10 · tan(15°), about 5.36.
    EXPECT_NEAR(camera.GetOrthoHeight(), 20.0 * kT15, 1e-12);
    camera.SetOrthoHeight(3.0);
    camera.SetPerspective(true);
    // The conversion runs one way only. Going back to perspective keeps both the field of view and
    // the ortho height, so the 3.0 set in between does not change the lens.
    EXPECT_EQ(camera.GetFieldOfView(), 30.0);
    EXPECT_EQ(camera.GetOrthoHeight(), 3.0);
}

TEST(CameraMoves, TransformKeepsUpPerpendicular)
{
    CCamera camera({0, -10, 0}, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
    CTransformation turn;
    turn.SetToRotation(CPoint3d(1, 1, 1), CUnitVector3d(1, 2, 3), 0.7);
    camera.Transform(turn);
    ExpectSound(camera);
    // A rotation keeps lengths, so the distance is still 10. The scaling below doubles it.
    EXPECT_NEAR(camera.GetTargetDistance(), 10.0, 1e-9);
    camera.Scale(2.0);
    EXPECT_NEAR(camera.GetTargetDistance(), 20.0, 1e-9);
    const CPoint3d eye = camera.GetEye();
    // So small a factor is ignored. Otherwise the eye would fall almost onto the point scaled
    // about.
    camera.ScaleAbout(0.0005, CPoint3d());
    ExpectPoint(camera.GetEye(), eye.x, eye.y, eye.z);
}

TEST(CameraMoves, SetTargetDistanceAndKeepingDistance)
{
    CCamera camera({0, 0, 10}, CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
    camera.SetTargetDistance(4.0);
    // The eye stays and the target moves along the view: from z = 10 looking down, a distance of 4
    // ends at z = 6.
    ExpectPoint(camera.GetTarget(), 0, 0, 6);
    camera.SetSecondFlag(true);
    camera.SetKeepingDistance({1, 0, 0}, CVector3d(1, 0, 0), CVector3d(0, 0, 1), 0.2, 3.0, false,
                              40.0, 7.0);
    // The distance of 4 set above is reused with the new frame: (1, 0, 0) plus 4 along x gives x =
    // 5. The call also clears the second flag.
    ExpectPoint(camera.GetTarget(), 5, 0, 0);
    EXPECT_FALSE(camera.GetSecondFlag());
    EXPECT_FALSE(camera.IsPerspective());
    EXPECT_EQ(camera.GetOrthoHeight(), 7.0);
    camera.SetEyeDirectionUp({0, 0, 0}, CVector3d(0, -1, 0), CVector3d(0, 0, 1));
    ExpectPoint(camera.GetTarget(), 0, -4, 0);
}

TEST(CameraMoves, ViewTransformMapsTheCameraFrame)
{
    CCamera camera({1, 2, 3}, CPoint3d(1, 12, 3), CVector3d(0, 0, 1));
    CTransformation view;
    // The return value is the distance from eye to target, 10 for this camera.
    ASSERT_NEAR(camera.ComputeViewTransform(view), 10.0, 1e-12);
    // The eye goes to the origin, the target to -z, up to +y.
    const CPoint3d eye = view.TransformPoint(camera.GetEye());
    ExpectPoint(eye, 0, 0, 0);
    ExpectPoint(view.TransformPoint(camera.GetTarget()), 0, 0, -10);
    ExpectPoint(view.TransformPoint(CPoint3d(1, 2, 4)), 0, 1, 0);
    // The camera looks along +y with z up, so its right side is +x, and a point one unit to the
    // right of the eye maps to (1, 0, 0).
    ExpectPoint(view.TransformPoint(CPoint3d(2, 2, 3)), 1, 0, 0);
    CTransformation fromTarget;
    // With false, the target becomes the origin of the view instead of the eye.
    camera.ComputeViewTransform(fromTarget, false);
    ExpectPoint(fromTarget.TransformPoint(camera.GetTarget()), 0, 0, 0);
}

TEST(CameraImageShift, PanZoomAndNeutral)
{
    CCamera camera;
    // A shift that is off does not count as neutral. It has to be on, with a scale near 1 and
    // offsets near 0.
    EXPECT_FALSE(camera.IsImageShiftNeutral());
    camera.SetImageShift(true, 1.0005, 0.0005, -0.0005);
    EXPECT_TRUE(camera.IsImageShiftNeutral());
    camera.SetImageShift(true, 0.5, 0.0, 0.0);
    camera.PanImageShift(0.2, -0.4);
    // Pans are multiplied by the current scale: 0.2 · 0.5 = 0.1 and -0.4 · 0.5 = -0.2.
    EXPECT_DOUBLE_EQ(camera.GetImageShiftX(), 0.1);
    EXPECT_DOUBLE_EQ(camera.GetImageShiftY(), -0.2);
    camera.ZoomImageShiftAbout(0.5, 0.5, 1.0);
    // The point at 0.5 keeps its place while the scale goes from 0.5 to 1: the offset changes by
    // 0.5 · (0.5 - 1.0) = -0.25.
    EXPECT_DOUBLE_EQ(camera.GetImageShiftX(), 0.1 - 0.25);
    EXPECT_DOUBLE_EQ(camera.GetImageShiftScale(), 1.0);
    camera.ShiftAndScaleImageShift(0.5, 0.0, 0.25);
    // From -0.15 the offset moves by 0.5 to 0.35.
    EXPECT_DOUBLE_EQ(camera.GetImageShiftX(), 0.35);
    EXPECT_DOUBLE_EQ(camera.GetImageShiftScale(), 0.25);
    CCamera other;
    other.CopyImageShift(camera);
    EXPECT_TRUE(other.HasImageShift());
    EXPECT_DOUBLE_EQ(other.GetImageShiftScale(), 0.25);
}

TEST(CameraChecks, IsValidTestsEveryNumberButTheShift)
{
    CCamera camera;
    EXPECT_TRUE(camera.IsValid());
    // The shift is left out of the check, so a NaN scale and an infinite offset still leave the
    // camera valid.
    camera.SetImageShift(true, kNaN, kInf, 0.0);
    EXPECT_TRUE(camera.IsValid());
    // The unary plus turns each lambda into a function pointer. Without it every lambda would have
    // its own type and the braced list could not be deduced.
    for (void (*spoil)(CCamera&) :
         {+[](CCamera& c) { c.SetClipDistances(kNaN, 1.0); },
          +[](CCamera& c) { c.SetFieldOfView(kInf); }, +[](CCamera& c) { c.SetOrthoHeight(kNaN); },
          +[](CCamera& c) { c.SetAspectRatio(kInf); }, +[](CCamera& c) { c.SetImageWidth(kNaN); },
          +[](CCamera& c) {
              c.SetAuxiliaryPoint({0, kNaN, 0});
          }})
    {
        // A new camera for each setter, so every failure comes from that one spoilt number.
        CCamera spoilt;
        spoil(spoilt);
        EXPECT_FALSE(spoilt.IsValid());
    }
}

TEST(CameraRecord, AnswersItsClassAndCode)
{
    CCamera camera;
    EXPECT_EQ(camera.GetTypeCode(), 45);
    EXPECT_STREQ(camera.GetRuntimeClass()->m_className, "CCamera");
    // The top bit is MFC's mark for a versionable schema, and the rest is the class version, 5,
    // which a read uses when no version map is active.
    EXPECT_EQ(camera.GetRuntimeClass()->m_schema, 0x80000005u);
    orlend::mfc::CObject* made = CCamera::GetThisClass()->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(orlend::mfc::DynamicDownCast<CCamera>(made), nullptr);
    // CreateObject gives the caller a new object to free, here through its base class pointer.
    delete made;
}

} // namespace
