// The drag steps of the orbit, pan and look-around tools against independent oracles: the
// rotations against Eigen's angle-axis rotations, the pans and the double-click centring
// against the GL projection of the camera (gluProject with a gluLookAt matrix); and the
// upright camera the steps keep, and the point picked under the cursor.

#include "tests/tools/CameraToolTestSupport.h"
#include "tools/CameraCommands.h"
#include "tools/CameraTools.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <random>

namespace tools_tests
{
namespace
{

using namespace orlend::render;
using namespace orlend::commands;

constexpr int L = kToolLeftButton;
constexpr int C = kToolControl;
constexpr double kPi = 3.141592653589793;

// Both overloads give plain Eigen vectors, which keeps the expected values apart from the geometry
// code under test. Points and directions then look alike, so the oracles must subtract the pivot
// themselves before they rotate a point.
Eigen::Vector3d E(const CVector3d& v)
{
    return {v.x, v.y, v.z};
}
Eigen::Vector3d E(const CPoint3d& p)
{
    return {p.x, p.y, p.z};
}

// How far the camera's up leaves the vertical plane through its view direction.
double Roll(const orlend::scenes::CCamera& camera)
{
    // The cross product is the horizontal direction sideways to the view, and the up vector's
    // share along it is the sine of the roll. Looking along (0, 1, 0) it is (1, 0, 0): an up of
    // (0, 0, 1) gives 0, an up of (1, 0, 0) gives 1. An upside-down camera also gives 0, so tests
    // that care check the side separately.
    const Eigen::Vector3d d = E(CVector3d(camera.GetDirection()));
    const Eigen::Vector3d horizontal = d.cross(Eigen::Vector3d::UnitZ());
    // Looking straight up or down there is no sideways direction to measure against, and
    // normalizing the tiny vector would only amplify rounding. Such a camera counts as not rolled.
    if (horizontal.norm() < 1e-9)
    {
        return 0.0;
    }
    return std::fabs(E(CVector3d(camera.GetUp())).dot(horizontal.normalized()));
}

// The tolerance applies to each coordinate, not to the distance between the points.
void ExpectSamePoint(const CPoint3d& actual, const Eigen::Vector3d& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x(), tolerance);
    EXPECT_NEAR(actual.y, expected.y(), tolerance);
    EXPECT_NEAR(actual.z, expected.z(), tolerance);
}

class CameraStepsTest : public CameraToolFixture
{
protected:
    template <typename Tool>
    Tool* Push(int command)
    {
        auto* tool = new Tool();
        // A GoogleTest ASSERT can only be used in a function returning void, so a failed push is
        // recorded here and the test goes on.
        EXPECT_TRUE(tools.PushTool(tool, command, true));
        return tool;
    }
};

struct OrbitRow
{
    const char* name;
    CPoint3d eye;
    int dx;
    int dy;
};

class OrbitOracleTest : public CameraStepsTest, public ::testing::WithParamInterface<OrbitRow>
{
};

TEST_P(OrbitOracleTest, TurnsEyeAndTargetAboutThePivotAsAnAngleAxisRotation)
{
    const OrbitRow& row = GetParam();
    SetCamera(row.eye, CPoint3d(1, 2, 0), true);
    // The pivot is placed away from the target; if they coincided, the target would stay put and
    // its check would prove nothing.
    finders.viewCentre = CPoint3d(3, -2, 1);
    Push<CCameraOrbitTool>(kOrbitToolCommand);
    const orlend::scenes::CViewDefinition& definition = *view.GetViewDefinition();
    // The axes, eye and target are copied before the drag, because the move changes the camera
    // they are read from.
    const Eigen::Vector3d right = E(CVector3d(definition.GetRightAxis()));
    const Eigen::Vector3d up = E(CVector3d(definition.GetUpAxis()));
    const Eigen::Vector3d back = E(CVector3d(definition.GetBackAxis()));
    const Eigen::Vector3d pivot = E(*finders.viewCentre);
    const Eigen::Vector3d eye = E(Camera().GetEye());
    const Eigen::Vector3d target = E(Camera().GetTarget());

    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 400 + row.dx, 300 + row.dy, &view);

    // h is the horizontal share of the view direction: 1 for a level camera, 0 for one looking
    // straight down. It scales down the sideways turn. In the SteepCamera row it is about 0.04, so
    // 70 pixels sideways count as less than 3.
    const double h = back.cross(Eigen::Vector3d::UnitZ()).norm();
    const Eigen::Vector3d axis = (-row.dy) * right - (h * row.dx) * up;
    // A vertical drag over the full view height turns the camera by 90 degrees.
    const double angle = axis.norm() / kViewHeight * kPi * 0.5;
    const Eigen::AngleAxisd turn(angle, axis.normalized());
    ExpectSamePoint(Camera().GetEye(), pivot + turn * (eye - pivot), 1e-9);
    ExpectSamePoint(Camera().GetTarget(), pivot + turn * (target - pivot), 1e-9);
    // The up vector is not compared with a rotated one, since turning about a tilted up axis would
    // roll the camera. It has to be upright again and on the same side as before.
    EXPECT_LT(Roll(Camera()), 1e-9);
    EXPECT_GT(E(CVector3d(Camera().GetUp())).dot(up), 0.0);
}

const OrbitRow kOrbitRows[] = {
    {"Sideways", {30, -40, 25}, 60, 0},   {"Upwards", {30, -40, 25}, 0, -80},
    {"Diagonal", {-50, 20, 60}, -45, 35}, {"SteepCamera", {2, -1, 80}, 70, 20},
    {"LowCamera", {60, 10, 2}, -30, -90},
};

INSTANTIATE_TEST_SUITE_P(Drags, OrbitOracleTest, ::testing::ValuesIn(kOrbitRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraStepsTest, RandomOrbitDragsNeverRollTheCamera)
{
    Push<CCameraOrbitTool>(kOrbitToolCommand);
    // A fixed seed repeats the same drag on every run with the same standard library. The cursor
    // is not kept inside the viewport, so steps from outside it may be covered too.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-60, 60);
    int x = 400;
    int y = 300;
    tools.OnLButtonDown(L, x, y, &view);
    for (int i = 0; i < 200; ++i)
    {
        x += step(random);
        y += step(random);
        tools.OnMouseMove(L, x, y, &view);
        // Checked after each step, since each one starts from the camera the last one left; the
        // assertion stops at the first step that rolls.
        ASSERT_LT(Roll(Camera()), 1e-9) << "after step " << i;
    }
}

TEST_F(CameraStepsTest, LookingStraightDownAHorizontalDragTurnsNothingAndAVerticalOneTilts)
{
    // The up vector is given as horizontal because the vertical is parallel to this view direction
    // and could not orient the camera.
    SetCamera(CPoint3d(0, 0, 50), CPoint3d(0, 0, 0), true, 35.0, CVector3d(0, 1, 0));
    Push<CCameraOrbitTool>(kOrbitToolCommand);
    const orlend::scenes::CCamera before = Camera();
    tools.OnLButtonDown(L, 400, 300, &view);
    // The view direction has no horizontal share here, so the sideways turn is scaled to nothing.
    tools.OnMouseMove(L, 520, 300, &view);
    EXPECT_TRUE(Camera().GetEye().IsEqual(before.GetEye(), 1e-9));
    EXPECT_TRUE(Camera().GetTarget().IsEqual(before.GetTarget(), 1e-9));

    // x stays at 520, so this step is purely vertical. It tilts the view off the vertical, where
    // Roll can measure something again.
    tools.OnMouseMove(L, 520, 200, &view);
    EXPECT_GT(Camera().GetEye().Distance(before.GetEye()), 1.0);
    EXPECT_LT(Roll(Camera()), 1e-9);
}

TEST_F(CameraStepsTest, FreeOrbitIsTheTrackballRotationAndMayRoll)
{
    finders.viewCentre = CPoint3d(0, 0, 0);
    auto* tool = Push<CCameraOrbitTool>(kOrbitToolCommand);
    tools.OnLButtonDown(L | C, 400, 300, &view);
    double largestRoll = 0.0;
    const int path[][2] = {{460, 260}, {520, 330}, {470, 420}, {380, 380}, {300, 250}};
    int lastX = 400;
    int lastY = 300;
    for (const auto& point : path)
    {
        const Eigen::Vector3d pivot(0, 0, 0);
        // Both trackball points are taken with the camera as it stands before the step. The
        // earlier cursor position is mapped again each time, because its point from the previous
        // step belonged to another camera.
        const Eigen::Vector3d q0 =
            (E(tool->TrackballPoint(lastX, lastY, &view)) - pivot).normalized();
        const Eigen::Vector3d q1 =
            (E(tool->TrackballPoint(point[0], point[1], &view)) - pivot).normalized();
        const Eigen::Vector3d a = q0.cross(q1);
        // The cross product of two unit vectors has the sine of their angle as its length, so asin
        // recovers the angle for steps of up to 90 degrees. The sign is negative because the
        // camera turns against the drag, which makes the model follow the cursor.
        const Eigen::AngleAxisd turn(-std::asin(a.norm()), a.normalized());
        const Eigen::Vector3d eye = turn * (E(Camera().GetEye()) - pivot) + pivot;
        const Eigen::Vector3d up = turn * E(CVector3d(Camera().GetUp()));

        tools.OnMouseMove(L | C, point[0], point[1], &view);
        ExpectSamePoint(Camera().GetEye(), eye, 1e-9);
        // Two unit vectors with a dot product this close to 1 differ by less than 0.0001 radians.
        EXPECT_NEAR(E(CVector3d(Camera().GetUp())).dot(up), 1.0, 1e-9);
        largestRoll = std::max(largestRoll, Roll(Camera()));
        lastX = point[0];
        lastY = point[1];
    }
    // Proves that free orbit does not set the camera upright again as the plain orbit does.
    EXPECT_GT(largestRoll, 1e-3);
}

TEST_F(CameraStepsTest, LookAroundTurnsTheTargetAboutTheFixedEye)
{
    Push<CCameraPanTool>(kLookAroundToolCommand);
    const CPoint3d eye = Camera().GetEye();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(-50, 50);
    int x = 400;
    int y = 300;
    tools.OnLButtonDown(L, x, y, &view);
    for (int i = 0; i < 50; ++i)
    {
        const int dx = step(random);
        const int dy = step(random);
        const orlend::scenes::CViewDefinition& definition = *view.GetViewDefinition();
        // The axes are read anew in every round and before the move, since the last step turned
        // them. Unlike the orbit, the sideways part is not scaled by the camera's pitch.
        const Eigen::Vector3d axis = -dy * E(CVector3d(definition.GetRightAxis())) -
                                     dx * E(CVector3d(definition.GetUpAxis()));
        // Half the orbit's rate: a drag over the full view height turns the view by 45 degrees.
        const double angle = axis.norm() / kViewHeight * kPi * 0.25;
        const Eigen::Vector3d target = E(eye) + Eigen::AngleAxisd(angle, axis.normalized()) *
                                                    (E(Camera().GetTarget()) - E(eye));
        x += dx;
        y += dy;
        tools.OnMouseMove(L, x, y, &view);
        ExpectSamePoint(Camera().GetTarget(), target, 1e-9);
        // Compared with the eye from before the press, so small drifts that add up over the 50
        // steps would show.
        ASSERT_TRUE(Camera().GetEye().IsEqual(eye, 1e-9));
        ASSERT_LT(Roll(Camera()), 1e-9);
    }
}

struct RadiusRow
{
    const char* name;
    bool perspective;
    int width;
    int height;
};

class TrackballRadiusTest : public CameraStepsTest, public ::testing::WithParamInterface<RadiusRow>
{
};

TEST_P(TrackballRadiusTest, IsHalfTheViewHeightAtThePivotWidenedForWideViews)
{
    const RadiusRow& row = GetParam();
    view.GetViewDefinition()->SetViewport(0, 0, row.width, row.height);
    SetCamera(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), row.perspective);
    // The pivot lies off the view axis, 40 units from the eye.
    const CPoint3d eye = Camera().GetEye();
    finders.viewCentre = eye + CVector3d(-0.6, 0.8, 0.0) * 40.0;
    auto* tool = Push<CCameraOrbitTool>(kOrbitToolCommand);
    tools.OnLButtonDown(L, 10, 10, &view);

    // The view's height where the pivot is, between the rays through the top and bottom rows
    // (a parallel view: its ortho height).
    double height = 40.0;
    if (row.perspective)
    {
        const CVector3d direction(Camera().GetDirection());
        // The plane stands at the pivot's straight distance from the eye, 40, and not at its depth
        // along the view direction, which is only about 35.8. The expected radius therefore
        // depends on distance, not on depth.
        const orlend::geometry::CPlane3d atPivot(eye + direction * 40.0, direction);
        CPoint3d top;
        CPoint3d bottom;
        ASSERT_TRUE(
            view.GetViewDefinition()->GetPickRay(row.width / 2, 0).IntersectPlane(atPivot, top));
        ASSERT_TRUE(view.GetViewDefinition()
                        ->GetPickRay(row.width / 2, row.height)
                        .IntersectPlane(atPivot, bottom));
        height = top.Distance(bottom);
    }
    // Only views wider than tall are widened: 800 by 600 gives 4/3, 600 by 800 stays at 1. The
    // parallel rows thus expect radii of about 26.7 and 20.
    const double widening = row.width > row.height ? double(row.width) / row.height : 1.0;
    EXPECT_NEAR(tool->GetTrackballRadius(), 0.5 * height * widening,
                0.5 * height * widening * 2.0 / row.height);
}

const RadiusRow kRadiusRows[] = {
    {"PerspectiveWide", true, 800, 600},
    {"PerspectiveTall", true, 600, 800},
    {"ParallelWide", false, 800, 600},
    {"ParallelTall", false, 600, 800},
};

INSTANTIATE_TEST_SUITE_P(Viewports, TrackballRadiusTest, ::testing::ValuesIn(kRadiusRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct PanRow
{
    const char* name;
    bool perspective;
    int toX;
    int toY;
};

class PanOracleTest : public CameraStepsTest, public ::testing::WithParamInterface<PanRow>
{
};

TEST_P(PanOracleTest, ThePickedPointStaysUnderTheCursor)
{
    const PanRow& row = GetParam();
    SetCamera(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), row.perspective);
    auto* tool = Push<CCameraDollyTool>(kPanToolCommand);
    tools.OnLButtonDown(L, 430, 280, &view);
    const CPoint3d picked = tool->GetPickedPoint();
    const CPoint3d deeper = picked + CVector3d(Camera().GetDirection()) * 30.0;
    const std::array<double, 2> before = Project(picked);
    const std::array<double, 2> deeperBefore = Project(deeper);
    // The picked point may lie up to a pixel off the cursor. The checks after the drag compare
    // shifts from this position, so that offset drops out.
    EXPECT_NEAR(before[0], 430, 1.0);
    EXPECT_NEAR(before[1], 280, 1.0);

    // A stop on the way, so the result must be right across several steps and not just for a
    // single one.
    tools.OnMouseMove(L, 450, 300, &view);
    tools.OnMouseMove(L, row.toX, row.toY, &view);
    const std::array<double, 2> after = Project(picked);
    const double tolerance = 1e-9 * kViewWidth;
    EXPECT_NEAR(after[0] - before[0], row.toX - 430, tolerance);
    EXPECT_NEAR(after[1] - before[1], row.toY - 280, tolerance);
    if (!row.perspective)
    {
        // A parallel view moves everything with the cursor, whatever its depth.
        const std::array<double, 2> deeperAfter = Project(deeper);
        EXPECT_NEAR(deeperAfter[0] - deeperBefore[0], row.toX - 430, tolerance);
        EXPECT_NEAR(deeperAfter[1] - deeperBefore[1], row.toY - 280, tolerance);
    }
}

const PanRow kPanRows[] = {
    {"PerspectiveRight", true, 610, 280},
    {"PerspectiveDiagonal", true, 250, 470},
    {"ParallelRight", false, 610, 280},
    {"ParallelDiagonal", false, 250, 470},
};

INSTANTIATE_TEST_SUITE_P(Cameras, PanOracleTest, ::testing::ValuesIn(kPanRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraStepsTest, PanningAnImageShiftedCameraMovesOnlyTheImage)
{
    view.GetViewDefinition()->SetImageShift(true, 0.5, 0.1, -0.2);
    Push<CCameraDollyTool>(kPanToolCommand);
    const orlend::scenes::CCamera before = Camera();
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 480, 260, &view);
    EXPECT_TRUE(Camera().GetEye().IsEqual(before.GetEye(), 1e-12));
    EXPECT_TRUE(Camera().GetTarget().IsEqual(before.GetTarget(), 1e-12));
    // Dragging 80 pixels right lowers the X shift by 80 / kViewWidth, and 40 pixels up lowers the
    // Y shift by 40 / kViewHeight. The signs of the two drags differ because screen y grows
    // downwards.
    EXPECT_NEAR(Camera().GetImageShiftX(), 0.1 + 2.0 * -80 / kViewWidth * 0.5, 1e-12);
    EXPECT_NEAR(Camera().GetImageShiftY(), -0.2 + 2.0 * -40 / kViewHeight * 0.5, 1e-12);
}

struct CentreRow
{
    const char* name;
    bool perspective;
    int x;
    int y;
    bool onModel;
};

class DoubleClickTest : public CameraStepsTest, public ::testing::WithParamInterface<CentreRow>
{
};

TEST_P(DoubleClickTest, CentresThePointAtUnchangedDistance)
{
    const CentreRow& row = GetParam();
    SetCamera(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), row.perspective);
    Push<CCameraOrbitTool>(kOrbitToolCommand);
    CPoint3d point;
    const bool hit = finders.PickPoint(view, row.x, row.y, point);
    // Guards the table: if the model no longer lay where the row says, the test would check the
    // wrong case.
    ASSERT_EQ(hit, row.onModel);
    if (!row.onModel)
    {
        // Empty space: the ray's point nearest the model box's centre.
        point = CPoint3d(0, 0, 0).ProjectToLine(view.GetViewDefinition()->GetPickRay(row.x, row.y));
    }
    // Clears the count left by the pick above, so that it covers the double click alone.
    finders.picks = 0;
    const std::array<double, 2> offset = {Project(point)[0] - row.x, Project(point)[1] - row.y};
    const CVector3d direction(Camera().GetDirection());
    // The depth along the view direction is what stays the same. The camera slides sideways, so
    // the straight distance to the point may change.
    const double depth = (point - Camera().GetEye()).Dot(direction);

    tools.OnLButtonDblClk(0, row.x, row.y, &view);

    const std::array<double, 2> shown = Project(point);
    EXPECT_NEAR(shown[0] - offset[0], kViewWidth / 2, 1e-9 * kViewWidth);
    EXPECT_NEAR(shown[1] - offset[1], kViewHeight / 2, 1e-9 * kViewWidth);
    EXPECT_NEAR((point - Camera().GetEye()).Dot(direction), depth, 1e-9 * depth);
    EXPECT_TRUE(CVector3d(Camera().GetDirection()).IsEqual(direction, 1e-12));
    if (!row.onModel)
    {
        // A ray that misses the model's box needs no picks.
        EXPECT_EQ(finders.picks, 0);
    }
    EXPECT_TRUE(model->GetCamera().IsEqual(Camera()));
}

const CentreRow kCentreRows[] = {
    {"PerspectiveOnTheModel", true, 450, 330, true},
    {"ParallelOnTheModel", false, 300, 250, true},
    {"PerspectiveEmptySpace", true, 20, 20, false},
    {"ParallelEmptySpace", false, 780, 30, false},
};

INSTANTIATE_TEST_SUITE_P(Clicks, DoubleClickTest, ::testing::ValuesIn(kCentreRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraStepsTest, APickThatFindsNothingWidensUpToTheViewportAndFallsBack)
{
    // The model's box holds a point far off the square, so rays into the box may miss it.
    model->GetRootComponent()->Add(
        new orlend::model::CEdge(new orlend::model::CVertex(CPoint3d(-10, -10, 0)),
                                 new orlend::model::CVertex(CPoint3d(-10, -10, 30)), false));
    SetCamera(CPoint3d(0, -200, 15), CPoint3d(0, 0, 15), true);
    auto* tool = Push<CCameraDollyTool>(kPanToolCommand);
    tool->PickPointUnderCursor(400, 250, &view);

    ASSERT_FALSE(finders.apertures.empty());
    // The search starts at an aperture of 6 and grows by 25 each time. The two bounds below make
    // the last one the first to exceed the view's width: for a width of 800 it would be 806, after
    // 781.
    EXPECT_EQ(finders.apertures.front(), 6);
    for (size_t i = 1; i < finders.apertures.size(); ++i)
    {
        EXPECT_EQ(finders.apertures[i] - finders.apertures[i - 1], 25);
    }
    EXPECT_GT(finders.apertures.back(), kViewWidth);
    EXPECT_LE(finders.apertures.back(), kViewWidth + 25);
    // Read from the model after the edge was added, because the fallback uses the enlarged box.
    const CPoint3d centre = model->GetRootComponent()->GetBounds().GetCenter();
    const CPoint3d expected = centre.ProjectToLine(view.GetViewDefinition()->GetPickRay(400, 250));
    EXPECT_TRUE(tool->GetPickedPoint().IsEqual(expected, 1e-9));
}

TEST_F(CameraStepsTest, APointBehindTheEyeIsReplacedByTheTarget)
{
    // The camera looks up and away from the model. The ray's nearest point to the box centre at
    // the origin would be the origin itself, 5 units behind the eye, so a pan anchored there would
    // make no sense.
    SetCamera(CPoint3d(0, 0, 5), CPoint3d(0, 0, 40), true, 35.0, CVector3d(0, 1, 0));
    auto* tool = Push<CCameraDollyTool>(kPanToolCommand);
    tool->PickPointUnderCursor(400, 300, &view);
    EXPECT_TRUE(tool->GetPickedPoint().IsEqual(CPoint3d(0, 0, 40), 1e-12));
}

struct UpRow
{
    const char* name;
    CPoint3d eye;
    CPoint3d target;
    // Decides which side the result lies on, and gives the direction itself when the view is
    // vertical.
    CVector3d screenUp;
    CVector3d up;
};

class CameraUpTest : public ::testing::TestWithParam<UpRow>
{
};

TEST_P(CameraUpTest, IsTheVerticalOnTheScreenUpsSide)
{
    const UpRow& row = GetParam();
    CVector3d up;
    ComputeCameraUp(row.eye, row.target, row.screenUp, up);
    EXPECT_TRUE(up.IsEqual(row.up, 1e-12)) << up.x << " " << up.y << " " << up.z;
}

// Must stay above kUpRows: objects in one source file are initialized in the order of their
// definitions, and the rows copy this value.
const double kHalfRoot2 = std::sqrt(0.5);
// The expected up is the vertical without its part along the view, brought to unit length. At half
// pitch, looking along (0, 1, -1), that leaves (0, 0.5, 0.5), hence the two equal parts. In a
// vertical view nothing is left, so the screen up is used instead; if that is parallel to the view
// as well, the y axis is the last resort.
const UpRow kUpRows[] = {
    {"Level", {0, -10, 0}, {0, 0, 0}, {0.3, 0, 1}, {0, 0, 1}},
    {"LevelUpsideDown", {0, -10, 0}, {0, 0, 0}, {0, 0.1, -1}, {0, 0, -1}},
    {"LookingDownAtHalfPitch", {0, -10, 10}, {0, 0, 0}, {0, 1, 1}, {0, kHalfRoot2, kHalfRoot2}},
    {"StraightDownTakesTheScreenUp", {0, 0, 10}, {0, 0, 0}, {1, 1, 0}, {kHalfRoot2, kHalfRoot2, 0}},
    {"StraightUpTakesTheScreenUp", {0, 0, 0}, {0, 0, 10}, {0, -1, 0}, {0, -1, 0}},
    {"StraightDownWithoutScreenUp", {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Directions, CameraUpTest, ::testing::ValuesIn(kUpRows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tools_tests
