/*
 * Drives the view's camera commands with known cameras and checks the resulting geometry, the
 * undo-like camera history and the copy of the camera held by the model. The shared fixture gives
 * the view a fixed viewport and start camera. Tests then call a command and read the result back
 * through the live camera, through projected screen points or through the history count. Picks and
 * the view centre come from a fake finder object that a test fills in before the command, so hits
 * are exact numbers. Two derived fixtures run tables of rows through one test body, and the
 * sun-shadow test calls a static function and needs no view.
 */
#include "appearance/CBackgroundImage.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CGeomFilterCombined.h"
#include "geometry/CGeomFilterVolume.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint2d.h"
#include "render/PrintScaling.h"
#include "render/ToolManager.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/FakeCameraFinders.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace render_view_tests
{

namespace
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint2d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::scenes::CCamera;

// The 4:3 viewport is built into the numbers below: its centre is pixel (200, 150), and a
// rectangle wider than 4:3 gets its height widened to three quarters of its width.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The parameterized fixtures derive from this one too. Changing its start camera, 100 units from
// the origin along -y, shifts distances that tests write out as numbers, such as 140, 150 and 200.
class CameraOperationsTest : public ViewFixture
{
protected:
    // The base SetUp runs first because the lines after it already use m_view.
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_view->GetViewDefinition()->SetViewportSize(kWidth, kHeight);
        Look(CPoint3d(0.0, -100.0, 0.0), CPoint3d(0.0, 0.0, 0.0), true);
    }
    // Sets the camera directly, not through a command, and leaves no history record: tests that
    // call Look and then one command expect a count of 1. The up vector is fixed to z, so a
    // straight up or down view must build its own camera.
    void Look(const CPoint3d& eye, const CPoint3d& target, bool perspective)
    {
        CCamera camera(eye, target, CVector3d(0.0, 0.0, 1.0));
        camera.SetPerspective(perspective);
        m_view->SetCamera(camera, 0.0);
    }
    // Returns a reference, not a copy. A test that compares against an earlier state has to copy
    // the camera or compute its distances before it calls the command.
    const CCamera& Camera() { return m_view->GetViewDefinition()->GetCamera(); }
    // The check inside is not fatal: a point that cannot be projected is reported and the test
    // goes on with whatever the call left in the result.
    CPoint3d Screen(const CPoint3d& point)
    {
        CPoint3d screen;
        EXPECT_TRUE(m_view->GetViewDefinition()->ModelToScreen(point, screen));
        return screen;
    }
    // Normalizes a copy of the expected vector, so callers can pass plain ratios such as (2, 2,
    // -1). The camera's own direction is compared as it is and must have unit length.
    void ExpectDirection(const CVector3d& expected)
    {
        CVector3d unit = expected;
        unit.Normalize();
        const CVector3d direction(Camera().GetDirection());
        EXPECT_NEAR(direction.x, unit.x, 1e-6);
        EXPECT_NEAR(direction.y, unit.y, 1e-6);
        EXPECT_NEAR(direction.z, unit.z, 1e-6);
    }

    // Tests set the optional viewCentre, pointHit or rectangleHit to decide what a command finds;
    // an empty pointHit means that nothing is under the cursor. The counters picks and
    // rectanglePicks tell how often a command asked.
    tarvio::testing::FakeCameraFinders m_finders;
};

// One zoom step: the angle before, the relative change, the angle after, and the answer expected
// from Zoom.
struct ZoomRow
{
    double fieldOfView;
    double factor;
    double expected;
    // Zoom answers whether the angle really moved, not whether the call was accepted.
    bool changed;
};

class FieldOfViewZoomTest : public CameraOperationsTest,
                            public ::testing::WithParamInterface<ZoomRow>
{
};

} // namespace

// Depends on the perspective camera from SetUp; in a parallel view Zoom scales the view height
// instead.
TEST_P(FieldOfViewZoomTest, ScalesTheFieldOfViewWithinItsBounds)
{
    const ZoomRow row = GetParam();
    m_view->GetViewDefinition()->SetFieldOfView(row.fieldOfView);
    EXPECT_EQ(m_view->Zoom(row.factor), row.changed);
    EXPECT_NEAR(Camera().GetFieldOfView(), row.expected, 1e-9);
}

// The new angle is the old one times (1 + factor), held between 1 and 120 degrees. 100 * 1.5 = 150
// stops at 120 and 1.5 * 0.5 = 0.75 stops at 1, both still a change. Starting on the bound or with
// a factor of 0 changes nothing and answers false.
INSTANTIATE_TEST_SUITE_P(
    Rows, FieldOfViewZoomTest,
    ::testing::Values(ZoomRow{100.0, 0.5, 120.0, true}, ZoomRow{120.0, 0.5, 120.0, false},
                      ZoomRow{30.0, -0.5, 15.0, true}, ZoomRow{1.5, -0.5, 1.0, true},
                      ZoomRow{1.0, -0.5, 1.0, false}, ZoomRow{40.0, 0.0, 40.0, false}));

// A factor of 1.0 means 1 + 1 = 2 times the height. The tolerance is relative because the start
// height is whatever the camera gives.
TEST_F(CameraOperationsTest, ParallelZoomScalesTheViewAndAnswersTrue)
{
    Look(CPoint3d(0.0, -100.0, 0.0), CPoint3d(0.0, 0.0, 0.0), false);
    const double height = m_view->GetViewDefinition()->GetViewHeight();
    EXPECT_TRUE(m_view->Zoom(1.0));
    EXPECT_NEAR(m_view->GetViewDefinition()->GetViewHeight(), 2.0 * height, 1e-9 * height);
}

// The rectangle 120 x 60 around (100, 80) is relatively wider than the viewport: its height
// is widened to 90, so after the zoom the points at its centre and at its widened top edge
// lie at the viewport's centre and top.
TEST_F(CameraOperationsTest, ZoomWindowFitsTheWidenedRectangleInParallel)
{
    Look(CPoint3d(10.0, -100.0, 5.0), CPoint3d(10.0, 0.0, 5.0), false);
    const CPoint3d target = Camera().GetTarget();
    // Both model points must be taken before the zoom, since afterwards the same pixels show other
    // points. The second pixel row is the widened top edge: 80 - 90 / 2 = 35.
    const CPoint3d centre = m_view->GetViewDefinition()->ScreenToPlaneThroughPoint(100, 80, target);
    const CPoint3d top = m_view->GetViewDefinition()->ScreenToPlaneThroughPoint(100, 35, target);
    m_view->ZoomWindow(CPoint2d(40, 50), CPoint2d(160, 110));
    const CPoint3d centreNow = Screen(centre);
    EXPECT_NEAR(centreNow.x, kWidth / 2.0, 0.5);
    EXPECT_NEAR(centreNow.y, kHeight / 2.0, 0.5);
    // The absolute value tests only the distance from the centre row, 150 pixels, so the check
    // does not depend on which way the screen's y runs.
    EXPECT_NEAR(std::fabs(Screen(top).y - kHeight / 2.0), kHeight / 2.0, 0.5);
    // The view's new camera must reach the model as well.
    EXPECT_DOUBLE_EQ(m_model->GetCamera().GetEye().x, Camera().GetEye().x);
}

// The corners are passed in the opposite order to the parallel test, so this also covers a
// rectangle dragged from bottom right to top left.
TEST_F(CameraOperationsTest, ZoomWindowFitsTheWidenedRectangleInPerspective)
{
    const orlend::scenes::CViewDefinition& definition = *m_view->GetViewDefinition();
    const orlend::geometry::CLine3d ray = definition.GetPickRay(100, 80);
    // In perspective the image size of a point depends on its depth. The target is therefore
    // projected onto the ray through the rectangle's centre, and the top point is taken at the
    // depth of that aim point.
    const CPoint3d aim = Camera().GetTarget().ProjectToLine(ray);
    const CPoint3d top = definition.ScreenToPlaneThroughPoint(100, 35, aim);
    m_view->ZoomWindow(CPoint2d(160, 110), CPoint2d(40, 50));
    const CPoint3d aimNow = Screen(aim);
    EXPECT_NEAR(aimNow.x, kWidth / 2.0, 0.5);
    EXPECT_NEAR(aimNow.y, kHeight / 2.0, 0.5);
    EXPECT_NEAR(std::fabs(Screen(top).y - kHeight / 2.0), kHeight / 2.0, 0.5);
    // The view direction is kept.
    ExpectDirection(CVector3d(0.0, 1.0, 0.0));
}

TEST_F(CameraOperationsTest, ZoomWindowOnAHitAimsAtTheHit)
{
    m_finders.rectangleHit = CPoint3d(-20.0, 50.0, 10.0);
    m_view->ZoomWindow(CPoint2d(40, 50), CPoint2d(160, 110));
    // One zoom asks the finder for the rectangle exactly once.
    EXPECT_EQ(m_finders.rectanglePicks, 1);
    const orlend::geometry::CLine3d ray =
        m_view->GetViewDefinition()->GetPickRay(kWidth / 2, kHeight / 2);
    EXPECT_LT(m_finders.rectangleHit->ProjectToLine(ray).Distance(*m_finders.rectangleHit), 60.0);
}

TEST_F(CameraOperationsTest, DegenerateZoomWindowsChangeNothing)
{
    // A copy on purpose; a reference would follow the camera and the comparisons below could not
    // fail.
    const CCamera before = Camera();
    // The first rectangle has no width, the next no height.
    m_view->ZoomWindow(CPoint2d(40, 50), CPoint2d(40, 110));
    m_view->ZoomWindow(CPoint2d(40, 50), CPoint2d(160, 50));
    EXPECT_TRUE(Camera().IsEqual(before));
    // Without a viewport width there is no ratio to widen the rectangle to, so a proper rectangle
    // must leave the camera alone too.
    m_view->GetViewDefinition()->SetViewportSize(0, kHeight);
    m_view->ZoomWindow(CPoint2d(40, 50), CPoint2d(160, 110));
    EXPECT_TRUE(Camera().IsEqual(before));
}

// The direction is where the camera looks, not the side it stands on: Top looks down along -z.
struct StandardRow
{
    const char* name;
    CVector3d direction;
    CVector3d up;
};

class StandardViewTest : public CameraOperationsTest,
                         public ::testing::WithParamInterface<StandardRow>
{
};

// Starts from an oblique view that matches no row, so the first call has to turn the camera in
// each case.
TEST_P(StandardViewTest, LooksAlongTheDirectionAtTheViewCentreFromTheSameDistance)
{
    const StandardRow row = GetParam();
    Look(CPoint3d(30.0, -60.0, 40.0), CPoint3d(0.0, 0.0, 0.0), true);
    m_finders.viewCentre = CPoint3d(1.0, 2.0, 3.0);
    // Measured from the old eye to the new target, about 77.8 here, and not to the old target at
    // the origin. The command has to place the eye at this distance from the centre it found.
    const double distance = Camera().GetEye().Distance(*m_finders.viewCentre);
    m_view->SetStandardView(row.direction, row.up);
    ExpectDirection(row.direction);
    EXPECT_NEAR(CVector3d(Camera().GetUp()).x, row.up.x, 1e-9);
    EXPECT_NEAR(CVector3d(Camera().GetUp()).y, row.up.y, 1e-9);
    EXPECT_NEAR(CVector3d(Camera().GetUp()).z, row.up.z, 1e-9);
    EXPECT_NEAR(Camera().GetTarget().Distance(*m_finders.viewCentre), 0.0, 1e-9);
    EXPECT_NEAR(Camera().GetEye().Distance(*m_finders.viewCentre), distance, 1e-9);
    EXPECT_EQ(m_view->GetCameraName(CVector3d(Camera().GetDirection())).ToUtf8(), row.name);
    EXPECT_EQ(History().GetCount(), 1);
    // Asked again it is already shown: nothing happens.
    m_view->SetStandardView(row.direction, row.up);
    EXPECT_EQ(History().GetCount(), 1);
}

// Top and Bottom take y as up because z is their viewing axis; the four side views keep z up.
INSTANTIATE_TEST_SUITE_P(Table, StandardViewTest,
                         ::testing::Values(StandardRow{"Top", {0, 0, -1}, {0, 1, 0}},
                                           StandardRow{"Bottom", {0, 0, 1}, {0, 1, 0}},
                                           StandardRow{"Front", {0, 1, 0}, {0, 0, 1}},
                                           StandardRow{"Back", {0, -1, 0}, {0, 0, 1}},
                                           StandardRow{"Left", {1, 0, 0}, {0, 0, 1}},
                                           StandardRow{"Right", {-1, 0, 0}, {0, 0, 1}}));

TEST_F(CameraOperationsTest, IsometricKeepsTheNearestDiagonalAndSteepensInPerspective)
{
    Look(CPoint3d(-10.0, -10.0, 10.0), CPoint3d(0.0, 0.0, 0.0), false);
    m_view->SetIsometricView();
    ExpectDirection(CVector3d(1.0, 1.0, -1.0));
    Look(CPoint3d(-10.0, -12.0, 9.0), CPoint3d(0.0, 0.0, 0.0), true);
    m_view->SetIsometricView();
    ExpectDirection(CVector3d(2.0, 2.0, -1.0));
    Look(CPoint3d(10.0, 10.0, -3.0), CPoint3d(0.0, 0.0, 0.0), false);
    m_view->SetIsometricView();
    ExpectDirection(CVector3d(-1.0, -1.0, 1.0));
}

// Shows which name wins. The direction (0, 1, 0) alone would be Front, two point perspective
// replaces that name, and a photo replaces both. A direction off the axes has an empty name.
TEST_F(CameraOperationsTest, CameraNames)
{
    EXPECT_EQ(m_view->GetCameraName(CVector3d(0.0, 0.0, -1.0)).ToUtf8(), "Top");
    EXPECT_EQ(m_view->GetCameraName(CVector3d(0.7, 0.7, 0.0)).ToUtf8(), "");
    EXPECT_EQ(m_view->GetCameraName(CVector3d(0.0, -1.0, 0.0)).ToUtf8(), "Back");
    m_view->ApplyPlanCamera();
    EXPECT_EQ(m_view->GetCameraName(CVector3d(0.0, 1.0, 0.0)).ToUtf8(), "Two Point\nPerspective");
    auto* photo = new orlend::model::CBackgroundImage();
    m_model->SetBackgroundImage(photo);
    EXPECT_EQ(m_view->GetCameraName(CVector3d(0.0, 1.0, 0.0)).ToUtf8(), "Match Photo");
    m_model->SetBackgroundImage(nullptr);
}

// Starts in parallel and looking down, so the command has to switch to perspective, turn the
// direction level and record one change. The eye stays at height 50, and the image shift takes the
// place of the lost tilt.
TEST_F(CameraOperationsTest, TwoPointPerspectiveLevelsTheViewAndShiftsTheImage)
{
    Look(CPoint3d(0.0, -100.0, 50.0), CPoint3d(0.0, 0.0, 0.0), false);
    EXPECT_TRUE(m_view->CanApplyPlanCamera());
    EXPECT_FALSE(m_view->IsPlanCamera());
    m_view->ApplyPlanCamera();
    EXPECT_TRUE(m_view->IsPlanCamera());
    EXPECT_TRUE(Camera().IsPerspective());
    EXPECT_TRUE(Camera().HasImageShift());
    ExpectDirection(CVector3d(0.0, 1.0, 0.0));
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_DOUBLE_EQ(m_model->GetCamera().GetEye().z, 50.0);
}

// Straight up or straight down there is no horizontal direction to level to.
TEST_F(CameraOperationsTest, TwoPointPerspectiveNeedsANonVerticalViewAndNoPhoto)
{
    // Look cannot make this view, because its up vector z would lie along the direction.
    CCamera down(CPoint3d(0.0, 0.0, 100.0), CVector3d(0.0, 0.0, -1.0), CVector3d(0.0, 1.0, 0.0));
    m_view->SetCamera(down, 0.0);
    EXPECT_FALSE(m_view->CanApplyPlanCamera());
    // Calling the command although it is not available must leave the camera without a shift.
    m_view->ApplyPlanCamera();
    EXPECT_FALSE(Camera().HasImageShift());
    CCamera up(CPoint3d(0.0, 0.0, -100.0), CVector3d(0.0, 0.0, 1.0), CVector3d(0.0, 1.0, 0.0));
    m_view->SetCamera(up, 0.0);
    EXPECT_FALSE(m_view->CanApplyPlanCamera());

    // The eye and target of the test above, whose direction can be levelled, so the refusal here
    // comes from the photo.
    Look(CPoint3d(0.0, -100.0, 50.0), CPoint3d(0.0, 0.0, 0.0), true);
    auto* photo = new orlend::model::CBackgroundImage();
    m_model->SetBackgroundImage(photo);
    EXPECT_FALSE(m_view->CanApplyPlanCamera());
    m_model->SetBackgroundImage(nullptr);
}

TEST_F(CameraOperationsTest, SwitchTo3DLeavesTheImageShiftAndThePhoto)
{
    // Counts the notifications and keeps the last data pointer. It registers itself on
    // construction and must take itself out on destruction, or the centre would keep a pointer to
    // a dead local.
    class Observer : public orlend::IObserver
    {
    public:
        Observer()
        {
            GetNotificationCenter().AddObserver(orlend::notifications::kChangedTo3D, this);
        }
        ~Observer() override { GetNotificationCenter().RemoveObserver(this); }
        void OnNotification(const char*, void* notified) override
        {
            ++count;
            data = notified;
        }
        int count = 0;
        void* data = nullptr;
    } observer;

    // With neither image shift nor photo there is nothing to leave, and the answer is false.
    EXPECT_FALSE(m_view->SwitchTo3D(-1, -1));
    m_view->GetViewDefinition()->SetImageShift(true, 1.0, 0.0, 0.0);
    // Copied after the shift was set, so that SetCamera puts back a camera with both the shift and
    // the fixed ratio. A copy taken earlier would wipe out the shift.
    CCamera framed = Camera();
    framed.SetAspectRatio(1.5);
    m_view->SetCamera(framed, 0.0);
    auto* photo = new orlend::model::CBackgroundImage();
    m_model->SetBackgroundImage(photo);

    EXPECT_TRUE(m_view->SwitchTo3D(-1, -1));
    EXPECT_FALSE(Camera().HasImageShift());
    EXPECT_DOUBLE_EQ(Camera().GetAspectRatio(), 0.0);
    EXPECT_EQ(m_model->GetBackgroundImage(), nullptr);
    // The observer was already listening during the refused call, so a count of 1 also shows that
    // the refusal sent nothing.
    EXPECT_EQ(observer.count, 1);
    EXPECT_EQ(observer.data, static_cast<void*>(m_model));
    // An unshifted centre keeps the direction.
    ExpectDirection(CVector3d(0.0, 1.0, 0.0));
}

// The camera is already in perspective, so asking for it records nothing. Going to parallel moves
// the target to the view centre's distance, from y = -100 to y = 40, which is 140, and one step
// back restores perspective.
TEST_F(CameraOperationsTest, SetPerspectiveIsBracketedAndKeepsTheCentreDistance)
{
    m_finders.viewCentre = CPoint3d(0.0, 40.0, 0.0);
    m_view->SetPerspective(true);
    EXPECT_EQ(History().GetCount(), 0);
    m_view->SetPerspective(false);
    EXPECT_FALSE(Camera().IsPerspective());
    EXPECT_NEAR(Camera().GetTargetDistance(), 140.0, 1e-9);
    EXPECT_EQ(History().GetCount(), 1);
    m_view->GetDelegate()->GoPrevious();
    EXPECT_TRUE(Camera().IsPerspective());
}

// The rectangle reaches 50 pixels to each side of (200, 150), where the start camera shows the
// origin. Each push in this test is matched by a pop, so the last check finds no filter left.
TEST_F(CameraOperationsTest, SelectionFiltersStackAndPopBack)
{
    m_view->PushInsideRectFilter(150.0, 250.0, 100.0, 200.0);
    auto* inside =
        dynamic_cast<orlend::geometry::CGeomFilterInsideVolume*>(m_view->GetGeometryFilter());
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->TestPoint(CPoint3d(0.0, 0.0, 0.0)));
    EXPECT_FALSE(inside->TestPoint(CPoint3d(60.0, 0.0, 0.0)));

    m_view->PushCrossingPolygonFilter(kWidth / 2, kHeight / 2, 10);
    // A second filter on top of the first is answered as a combination, so a point has to be
    // judged by both.
    auto* combined =
        dynamic_cast<orlend::geometry::CGeomFilterCombined*>(m_view->GetGeometryFilter());
    ASSERT_NE(combined, nullptr);
    EXPECT_TRUE(combined->TestPoint(CPoint3d(0.0, 0.0, 0.0)));
    EXPECT_FALSE(combined->TestPoint(CPoint3d(20.0, 0.0, 0.0)));
    m_view->PopGeometryFilter();
    // Comparing pointers shows that the first filter itself comes back, not a rebuilt one.
    EXPECT_EQ(m_view->GetGeometryFilter(), inside);
    m_view->PopGeometryFilter();

    m_view->PushSelectAllFilter();
    EXPECT_TRUE(m_view->GetGeometryFilter()->TestPoint(CPoint3d(1e6, 0.0, 0.0)));
    m_view->PopGeometryFilter();
    m_view->PushViewFrustumFilter();
    EXPECT_TRUE(m_view->GetGeometryFilter()->TestPoint(CPoint3d(0.0, 0.0, 0.0)));
    // This point lies behind the eye, which stands at y = -100 and looks along +y.
    EXPECT_FALSE(m_view->GetGeometryFilter()->TestPoint(CPoint3d(0.0, -200.0, 0.0)));
    m_view->PopGeometryFilter();
    EXPECT_EQ(m_view->GetGeometryFilter(), nullptr);
}

// The vector points towards the sun, so shadows fall the opposite way: a sun at +x stretches the
// box towards -x.
TEST(GroundShadowBoundsTest, AVerticalSunOnlyPadsTheBoxAndAnObliqueOneStretchesIt)
{
    const CBoundingBox3d box(CPoint3d(0.0, 0.0, 0.0), CPoint3d(10.0, 10.0, 10.0));
    CBoundingBox3d grown = box;
    orlend::render::CMorrelView::GrowBoundsForSun(grown, CVector3d(0.0, 0.0, 1.0));
    // The shadow of the padded top corner falls straight below it.
    EXPECT_DOUBLE_EQ(grown.GetMin().x, 0.0);
    EXPECT_NEAR(grown.GetMax().x, 10.01, 1e-9);
    EXPECT_NEAR(grown.GetMax().y, 10.01, 1e-9);
    EXPECT_DOUBLE_EQ(grown.GetMax().z, 10.0);

    grown = box;
    CVector3d oblique(1.0, 0.0, 1.0);
    oblique.Normalize();
    orlend::render::CMorrelView::GrowBoundsForSun(grown, oblique);
    // The padded top is at 10.01, and with x equal to z the shadow reaches as far as the height.
    // From the padded edge at -0.01 that ends at -10.02.
    EXPECT_NEAR(grown.GetMin().x, -0.01 - 10.01, 1e-9);

    // A sun just above the horizon throws the shadow at a slope of 0.1, not to infinity.
    grown = box;
    CVector3d low(1.0, 0.0, 0.01);
    low.Normalize();
    orlend::render::CMorrelView::GrowBoundsForSun(grown, low);
    // The true slope of 0.01 would throw the shadow 1001 units; with the slope held at 0.1 it is
    // 10.01 / 0.1 = 100.1.
    EXPECT_NEAR(grown.GetMin().x, -0.01 - 100.1, 1e-6);

    grown = box;
    // The sun is below the horizon here. Its positive y would otherwise stretch the box towards
    // -y, but that edge stays at 0.
    orlend::render::CMorrelView::GrowBoundsForSun(grown, CVector3d(0.0, 0.6, -0.8));
    EXPECT_DOUBLE_EQ(grown.GetMin().y, 0.0);
}

} // namespace render_view_tests

namespace render_view_tests
{

// Each block limits the life of one PrintScaling: the constructor sets the view's scales and the
// destructor puts them back, so the checks after a block see the restored values. A line scale of
// 0.0 makes lines follow the page scale.
TEST_F(CameraOperationsTest, PrintScalingScalesForThePageAndRestores)
{
    {
        // A page twice the viewport's width and height.
        orlend::render::PrintScaling scaling(*m_view, 2 * kWidth, 2 * kHeight, 0.0);
        EXPECT_DOUBLE_EQ(scaling.GetScale(), 2.0);
        EXPECT_DOUBLE_EQ(m_view->GetPixelSizeScale(), 2.0);
        EXPECT_DOUBLE_EQ(m_view->GetLineWidthScale(), 2.0);
        // Changes the viewport while the object lives, as printing would, to show that its size is
        // restored too.
        m_view->GetViewDefinition()->SetViewportSize(2 * kWidth, 2 * kHeight);
    }
    EXPECT_EQ(m_view->GetViewDefinition()->GetViewportWidth(), kWidth);
    EXPECT_EQ(m_view->GetViewDefinition()->GetViewportHeight(), kHeight);
    EXPECT_DOUBLE_EQ(m_view->GetPixelSizeScale(), 1.0);
    EXPECT_DOUBLE_EQ(m_view->GetLineWidthScale(), 1.0);

    {
        // A wide page: its height decides; the given line scale is kept.
        orlend::render::PrintScaling scaling(*m_view, 3000, 600, 1.5);
        // The smaller ratio wins: 3000 / 400 = 7.5 against 600 / 300 = 2.
        EXPECT_DOUBLE_EQ(scaling.GetScale(), 2.0);
        EXPECT_DOUBLE_EQ(m_view->GetLineWidthScale(), 1.5);
    }
    {
        // A fixed frame of ratio 2 in the 400 x 300 viewport is 400 x 200.
        CCamera framed = Camera();
        framed.SetAspectRatio(2.0);
        // The framed camera outlives this block, and the blocks after it are computed from the
        // same 400 x 200 frame.
        m_view->SetCamera(framed, 0.0);
        orlend::render::PrintScaling scaling(*m_view, 800, 800, 0.0);
        EXPECT_DOUBLE_EQ(scaling.GetScale(), 2.0);
    }
    {
        // The page shows the left half of that frame's width and its lower quarter: a
        // 200 x 50 part of the screen on 800 x 400 pixels, whose width decides.
        orlend::render::PrintScaling scaling(*m_view, 800, 400, 0.0, 0.5, 0.25);
        // 800 / 200 = 4 against 400 / 50 = 8.
        EXPECT_DOUBLE_EQ(scaling.GetScale(), 4.0);
        EXPECT_DOUBLE_EQ(m_view->GetPixelSizeScale(), 4.0);
    }
    {
        // Shares that are no part of the view count as the whole.
        orlend::render::PrintScaling scaling(*m_view, 800, 800, 0.0, 0.0, 2.0);
        EXPECT_DOUBLE_EQ(scaling.GetScale(), 2.0);
    }
    {
        orlend::render::PrintScaling scaling(*m_view, 0, 800, 0.0);
        // A page without width has no usable ratio, and the scale falls back to 1.
        EXPECT_DOUBLE_EQ(scaling.GetScale(), 1.0);
    }
    EXPECT_DOUBLE_EQ(m_view->GetPixelSizeScale(), 1.0);
}

// Walks one view through the commands, and each step relies on the state left by the one before.
// Any of the three commands given in two point perspective drops the image shift; repeating the
// two point command ends in plain perspective.
TEST_F(CameraOperationsTest, ProjectionCommandsToggleOrLeaveTwoPointPerspective)
{
    m_view->ParallelProjectionCommand();
    EXPECT_FALSE(Camera().IsPerspective());
    EXPECT_FALSE(m_model->GetCamera().IsPerspective());
    m_view->PerspectiveCommand();
    EXPECT_TRUE(Camera().IsPerspective());

    m_view->TwoPointPerspectiveCommand();
    EXPECT_TRUE(m_view->IsPlanCamera());
    m_view->PerspectiveCommand();
    EXPECT_TRUE(Camera().IsPerspective());
    EXPECT_FALSE(Camera().HasImageShift());

    m_view->TwoPointPerspectiveCommand();
    m_view->ParallelProjectionCommand();
    EXPECT_FALSE(Camera().IsPerspective());
    EXPECT_FALSE(Camera().HasImageShift());

    m_view->PerspectiveCommand();
    m_view->TwoPointPerspectiveCommand();
    m_view->TwoPointPerspectiveCommand();
    EXPECT_TRUE(Camera().IsPerspective());
    EXPECT_FALSE(Camera().HasImageShift());
}

TEST_F(CameraOperationsTest, ZoomToToolBoundsAsksOnlyTheBoundsTool)
{
    // Reports a bounds request through a pointer, because the manager takes over the tool itself
    // and GetBounds is const.
    class BoundsTool : public orlend::render::ITool
    {
    public:
        BoundsTool(int command, int* asked) : m_command(command), m_asked(asked) {}
        int GetCommandId() const override { return m_command; }
        void Deactivate(orlend::render::IMorrelView*) override {}
        bool GetBounds(CBoundingBox3d& box) const override
        {
            ++*m_asked;
            box.Add(CPoint3d(0.0, 0.0, 0.0));
            return true;
        }

    private:
        int m_command;
        int* m_asked;
    };
    int asked = 0;
    orlend::render::PlainToolManager tools(m_model);
    orlend::render::SetCurrentToolManager(&tools);
    // This tool could give bounds as well, so a count of 0 shows that the command id decides.
    tools.PushTool(std::make_unique<BoundsTool>(100, &asked));
    m_view->ZoomToToolBounds();
    EXPECT_EQ(asked, 0);
    tools.PushTool(std::make_unique<BoundsTool>(orlend::commands::kBoundsToolCommand, &asked));
    m_view->ZoomToToolBounds();
    EXPECT_EQ(asked, 1);
    // The current manager is a local object; the global pointer has to be cleared before it goes
    // out of scope.
    orlend::render::SetCurrentToolManager(nullptr);
}

} // namespace render_view_tests

namespace render_view_tests
{

// A 10 x 4 rectangle in the plane x = 5 facing -x, seen from the far side: the view turns
// to look at it square from the near side, centred, from the same distance.
TEST_F(CameraOperationsTest, AlignToAFaceLooksSquareAtItsCentre)
{
    kerneltest::Topology topology;
    orlend::model::CFace* face =
        kerneltest::BuildPolygonFace(topology,
                                     {CPoint3d(5.0, 0.0, 0.0), CPoint3d(5.0, 10.0, 0.0),
                                      CPoint3d(5.0, 10.0, 4.0), CPoint3d(5.0, 0.0, 4.0)},
                                     {}, CVector3d(-1.0, 0.0, 0.0));
    ASSERT_NE(face, nullptr);
    Look(CPoint3d(-20.0, 5.0, 2.0), CPoint3d(0.0, 5.0, 2.0), true);
    m_view->AlignViewToFace(face);
    // The centre is the middle of 0 to 10 in y and 0 to 4 in z. The eye was 25 from it and already
    // straight in front, so it stays and only the target moves from x = 0 to x = 5.
    EXPECT_NEAR(Camera().GetTarget().Distance(CPoint3d(5.0, 5.0, 2.0)), 0.0, 1e-9);
    EXPECT_NEAR(Camera().GetEye().Distance(CPoint3d(-20.0, 5.0, 2.0)), 0.0, 1e-9);
    ExpectDirection(CVector3d(1.0, 0.0, 0.0));
    EXPECT_EQ(History().GetCount(), 1);

    // From behind the plane the normal is turned to face the eye.
    Look(CPoint3d(30.0, 5.0, 2.0), CPoint3d(20.0, 5.0, 2.0), true);
    m_view->AlignViewToFace(face);
    ExpectDirection(CVector3d(-1.0, 0.0, 0.0));
    EXPECT_NEAR(Camera().GetEye().Distance(CPoint3d(30.0, 5.0, 2.0)), 0.0, 1e-9);
    // Only checks that a missing face is accepted; nothing is compared afterwards.
    m_view->AlignViewToFace(nullptr);
}

} // namespace render_view_tests

namespace render_view_tests
{

// The factor is a share of the distance to the hit. The eye is 150 away, so -0.5 brings it 75
// closer, while a factor of 0 answers false.
TEST_F(CameraOperationsTest, ZoomAboutThePointUnderTheCursorMovesTowardsIt)
{
    m_finders.pointHit = CPoint3d(0.0, 50.0, 0.0);
    const double before = Camera().GetEye().Distance(*m_finders.pointHit);
    EXPECT_TRUE(m_view->ZoomAboutPoint(CPoint2d(kWidth / 2, kHeight / 2), -0.5));
    EXPECT_EQ(m_finders.picks, 1);
    EXPECT_NEAR(Camera().GetEye().Distance(*m_finders.pointHit), before - 0.5 * 150.0, 1e-6);
    EXPECT_FALSE(m_view->ZoomAboutPoint(CPoint2d(kWidth / 2, kHeight / 2), 0.0));
    // Without a hit the pick ray's point nearest the model's centre is taken.
    m_finders.pointHit.reset();
    EXPECT_TRUE(m_view->ZoomAboutPoint(CPoint2d(kWidth / 2, kHeight / 2), -0.1));
}

// A wheel value of 120 acts as a zoom factor of -0.1: of the 200 units to the hit the eye covers
// 20. A value of 0 is no movement and answers false.
TEST_F(CameraOperationsTest, TheWheelZoomsByATenthOfItsStep)
{
    m_finders.pointHit = CPoint3d(0.0, 100.0, 0.0);
    const double before = Camera().GetEye().Distance(*m_finders.pointHit);
    EXPECT_TRUE(m_view->OnMouseWheel(120, CPoint2d(kWidth / 2, kHeight / 2)));
    EXPECT_NEAR(Camera().GetEye().Distance(*m_finders.pointHit), before - 0.1 * 200.0, 1e-6);
    EXPECT_FALSE(m_view->OnMouseWheel(0, CPoint2d(kWidth / 2, kHeight / 2)));
}

} // namespace render_view_tests
