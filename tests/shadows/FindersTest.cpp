// Select all, the view-centre finder, the view extents finder and the view's zoom extents
// on a real view and real model entities.

#include "annotations/CPointReference.h"
#include "annotations/CText.h"
#include "components/CEntitySet.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CBoundingBox2d.h"
#include "model/CMorrelCS.h"
#include "model/CSelectionSet.h"
#include "scenes/CCamera.h"
#include "shadows/api/ICameraFinders.h"
#include "shadows/picking/CSelAllPickHelper.h"
#include "shadows/picking/CViewCenterFinder.h"
#include "shadows/picking/CViewExtentsFinder.h"
#include "tests/shadows/PickFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace picktest
{
namespace
{

using orlend::geometry::CUnitVector3d;
using orlend::shadows::CSelAllPickHelper;
using orlend::shadows::CViewCenterFinder;
using orlend::shadows::CViewExtentsFinder;

// The tolerance bounds the straight-line distance, not each coordinate on its own, and a distance
// equal to it still passes.
bool Near(const CPoint3d& a, const CPoint3d& b, double tolerance)
{
    return a.Distance(b) <= tolerance;
}

using SelectAllTest = PickFixture;

// The entities differ in one respect each: in view, far to the side, behind the eye, hidden, or
// below the section. Being off screen must not keep an entity out of the selection; being hidden
// or cut away must.
TEST_F(SelectAllTest, SelectsWhatTheViewShowsInOrOutOfViewButNeverWhatASectionCutsAway)
{
    orlend::model::CFace* kept = Square(Root(), 5.0);
    orlend::model::CEdge* far = Edge(Root(), CPoint3d(1000, 0, 5), CPoint3d(1010, 0, 5));
    orlend::model::CEdge* behindEye = Edge(Root(), CPoint3d(0, 0, 80), CPoint3d(1, 0, 80));
    // It lies on the kept side of the section at z = 5, so the hidden flag is the one thing that
    // can leave it out.
    orlend::model::CEdge* hidden = Edge(Root(), CPoint3d(0, 0, 5), CPoint3d(1, 1, 5));
    hidden->SetHidden(true);
    orlend::model::CFace* cut = Square(Root(), -5.0, 2.0);
    // The ground plane keeps z >= 0.
    auto* section = new orlend::model::CSectionPlane();
    Root().Add(section);
    Root().SetActiveSectionPlane(section);
    // An active plane alone does not cut anything from the selection. The end of the test turns
    // just this option off, with the plane still active, and then expects the lower face too.
    Options().SetDisplaySectionCuts(true);

    orlend::model::CSelectionSet& selection = m_model->GetSelection();
    // The face to be cut away starts out selected, so its absence afterwards shows that SelectAll
    // replaces the old selection rather than adding to it.
    selection.Add(cut, true);
    CSelAllPickHelper::SelectAll(m_view.get());
    EXPECT_TRUE(selection.Contains(kept));
    EXPECT_TRUE(selection.Contains(far));
    EXPECT_TRUE(selection.Contains(behindEye));
    EXPECT_FALSE(selection.Contains(hidden));
    EXPECT_FALSE(selection.Contains(cut));
    // The casts give the braced list a single element type, without which a face pointer and an
    // edge pointer could not share it. The loop asks the elements themselves, so the set and their
    // own selected state must agree.
    for (orlend::model::CEntity* entity :
         {static_cast<orlend::model::CEntity*>(kept), static_cast<orlend::model::CEntity*>(far)})
    {
        EXPECT_TRUE(static_cast<orlend::model::CDrawingElement*>(entity)->IsSelected());
    }
    EXPECT_FALSE(cut->IsSelected());
    EXPECT_EQ(m_view->GetGeometryFilter(), nullptr);

    // Without the cut shown everything shown is taken.
    Options().SetDisplaySectionCuts(false);
    // The first call left this face out of the selection, so finding it now is the work of this
    // second call.
    CSelAllPickHelper::SelectAll(m_view.get());
    EXPECT_TRUE(selection.Contains(cut));
}

using ViewCenterTest = PickFixture;

// The square has its centre at (2, 1) and a half side of 5, so its corners run from (-3, -4) to
// (7, 6) and average to (2, 1, 0).
TEST_F(ViewCenterTest, TheCentreIsThatOfTheVisiblePointsElseOfTheModelBounds)
{
    Square(Root(), 0.0, 5.0, 2.0, 1.0);
    CPoint3d centre;
    {
        // The block ends this finder's life before the camera moves and another finder is made on
        // the same view.
        CViewCenterFinder finder(m_view.get());
        EXPECT_TRUE(finder.FindCenter(centre));
        EXPECT_TRUE(Near(centre, CPoint3d(2, 1, 0), 1e-9));
        EXPECT_TRUE(finder.AllHit());
    }
    // Looking away: nothing on screen, the bounds' centre.
    LookFrom(CPoint3d(0, 0, 50), CPoint3d(0, 0, 100), CVector3d(0, 1, 0));
    CViewCenterFinder away(m_view.get());
    // A false answer still fills in the centre. The return value and the count of 0 tell that it
    // comes from the bounds and not from visible points.
    EXPECT_FALSE(away.FindCenter(centre));
    EXPECT_EQ(away.GetCount(), 0);
    EXPECT_TRUE(Near(centre, Root().GetBoundsCenter(), 1e-12));
}

// The triangle has three vertices but its box, from (0, 0, 0) to (4, 4, 2), has eight corners, so
// a count of 8 can only come from the box. In the second row the box starts 2 units left of the
// viewport's edge and ends 2 units right of it, which leaves the four left corners on screen.
TEST_F(ViewCenterTest, AnInstanceCountsTheCornersOfItsBoxOnScreen)
{
    // The model x of the viewport's right side at z = 0.
    const auto RightEdge = [this]
    { return Definition().ScreenToPlaneThroughPoint(kWidth, kHeight / 2, CPoint3d(0, 0, 0)).x; };
    const struct
    {
        const char* name;
        CVector3d offset;
        int counted;
    } rows[] = {
        {"wholly on screen", {-2, -2, 0}, 8},
        {"half off the right side", {RightEdge() - 2.0, -2, 0}, 4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        orlend::model::CComponentDefinition* triangle = NewDefinition(u"triangle");
        Face(*triangle, {CPoint3d(0, 0, 0), CPoint3d(4, 0, 0), CPoint3d(0, 4, 2)});
        orlend::model::CComponentInstance* placed =
            Place(triangle, Root(), CTransformation(row.offset));
        CViewCenterFinder finder(m_view.get());
        CPoint3d centre;
        // The answer is not looked at here, since the count is what the rows compare.
        finder.FindCenter(centre);
        EXPECT_EQ(finder.GetCount(), row.counted);
        // Without this the next row would also count the corners of this instance.
        Root().EraseEntity(placed);
    }
}

TEST_F(ViewCenterTest, ThePivotFallsBackOnTheViewCentreThenTheVisiblePointsThenTheTarget)
{
    // A square at depth 40 under the viewport centre and one at depth 100 off to the side,
    // each in an instance: eight box corners each.
    orlend::model::CComponentDefinition* near = NewDefinition(u"near");
    Square(*near, 10.0, 2.0);
    orlend::model::CComponentInstance* front = Place(near, Root(), {});
    orlend::model::CComponentDefinition* far = NewDefinition(u"far");
    Square(*far, -50.0, 2.0, 12.0, 8.0);
    Place(far, Root(), {});
    int sideX = 0;
    int sideY = 0;
    // The far square's own centre is projected to get a pixel on which the second row is sure to
    // pick that square.
    PixelOf(CPoint3d(12, 8, -50), sideX, sideY);
    struct Row
    {
        const char* name;
        int x;
        int y;
        CPoint3d pivot;
        bool found;
    };
    // In the first row the pick gives depth 40, so the limit is 80 and the far square at depth 100
    // drops out, leaving z = 10. In the second the limit is 200 and both squares count: their
    // average is (6, 4, -20), yet the expected pivot is (0, 0, -20), because the pivot lies on the
    // camera's axis at the depth of the average.
    const Row rows[] = {
        // The centre pick finds the front square: only what lies before twice its depth.
        {"empty pixel, the centre pick", 5, 5, {0, 0, 10}, true},
        // Picked at depth 100: both squares, equally many points of each.
        {"on the far square", sideX, sideY, {0, 0, -20}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new finder for each row keeps points gathered for one pixel out of the average for the
        // next.
        CViewCenterFinder finder(m_view.get());
        CPoint3d pivot;
        EXPECT_EQ(finder.FindPivot(pivot, row.x, row.y), row.found);
        EXPECT_TRUE(Near(pivot, row.pivot, 1e-6)) << pivot.x << " " << pivot.y << " " << pivot.z;
    }
    // Nothing at the pixel or the centre: the average of what is visible.
    Root().EraseEntity(front);
    {
        CViewCenterFinder finder(m_view.get());
        CPoint3d pivot;
        // The remaining square is centred on (12, 8, -50). As before, its depth sets the pivot
        // while x and y stay on the camera's axis.
        EXPECT_TRUE(finder.FindPivot(pivot, 5, 5));
        EXPECT_TRUE(Near(pivot, CPoint3d(0, 0, -50), 1e-6));
    }
    // Nothing visible at all: the camera target.
    LookFrom(CPoint3d(0, 0, 50), CPoint3d(3, 0, 100), CVector3d(0, 1, 0));
    CViewCenterFinder finder(m_view.get());
    CPoint3d pivot;
    // As with FindCenter, false does not mean that the point is unset: the caller still gets a
    // usable pivot. The target stands off the z axis at x = 3 so that it cannot be mistaken for a
    // point on the earlier line of sight.
    EXPECT_FALSE(finder.FindPivot(pivot, 5, 5));
    EXPECT_TRUE(Near(pivot, CPoint3d(3, 0, 100), 1e-12));
}

// The same square as in the centre test serves all calls. It covers the origin without being
// centred on it, so a picked point, (0, 0, 0), and the view centre, (2, 1, 0), cannot be confused.
TEST_F(ViewCenterTest, TheProgramsFindersAreInstalledAndAnswerTheView)
{
    orlend::shadows::ICameraFinders* finders = orlend::shadows::GetCameraFinders();
    ASSERT_NE(finders, nullptr);
    EXPECT_EQ(finders, orlend::shadows::GetStandardCameraFinders());
    Square(Root(), 0.0, 5.0, 2.0, 1.0);
    CPoint3d point;
    EXPECT_TRUE(finders->PickPoint(*m_view, kWidth / 2, kHeight / 2, point));
    EXPECT_TRUE(Near(point, CPoint3d(0, 0, 0), 1e-9));
    EXPECT_FALSE(finders->PickPoint(*m_view, 2, 2, point));
    // The rectangle is 16 pixels wide and high about the viewport's centre. The expected point is
    // the one under its middle, not the centre of the square it touches.
    EXPECT_TRUE(finders->PickInRectangle(*m_view, kWidth / 2 - 8, kHeight / 2 - 8, kWidth / 2 + 8,
                                         kHeight / 2 + 8, point));
    EXPECT_TRUE(Near(point, CPoint3d(0, 0, 0), 1e-9));
    EXPECT_TRUE(finders->FindViewCenter(*m_view, point));
    EXPECT_TRUE(Near(point, CPoint3d(2, 1, 0), 1e-9));
    // A filter left on the view would outlast the calls and bear on later picks, so none may
    // remain.
    EXPECT_EQ(m_view->GetGeometryFilter(), nullptr);
}

// The tests fit the camera first and then measure the result by projecting known points back onto
// the screen, so they do not depend on how the finder arrives at its camera.
class ExtentsTest : public PickFixture
{
protected:
    // Every vertex of the model on screen, and how near the outermost comes to an edge
    // (1 on the edge, as a share of the half size).
    double OutermostShare(const std::vector<CPoint3d>& points)
    {
        // An empty list gives 0, which fails the lower bounds in the tests instead of passing
        // unnoticed.
        double share = 0.0;
        for (const CPoint3d& point : points)
        {
            CPoint3d screen;
            // These checks go on after a failure, because a fatal assertion cannot be used in a
            // function that returns a value.
            EXPECT_TRUE(Definition().ModelToScreen(point, screen));
            EXPECT_GE(screen.x, -1e-6);
            EXPECT_LE(screen.x, kWidth + 1e-6);
            EXPECT_GE(screen.y, -1e-6);
            EXPECT_LE(screen.y, kHeight + 1e-6);
            // The larger of the two axes counts. A point at three quarters of the width, for
            // example, has the share (0.75 - 0.5) / 0.5 = 0.5, and a point on either side edge has
            // 1.
            share = std::max({share, std::fabs(screen.x - kWidth / 2.0) / (kWidth / 2.0),
                              std::fabs(screen.y - kHeight / 2.0) / (kHeight / 2.0)});
        }
        return share;
    }
    // Adds three separate faces, one flat, one upright to z = 12 and one sloping from z = 3 to z =
    // 7, so that the depth of the model matters to a perspective fit. It returns their twelve
    // corners for OutermostShare.
    std::vector<CPoint3d> Boxes()
    {
        std::vector<CPoint3d> corners;
        // One call feeds both the model and the list, so the corners measured later are those of
        // the faces that were added.
        const auto add = [&](const std::vector<CPoint3d>& face)
        {
            Face(Root(), face);
            corners.insert(corners.end(), face.begin(), face.end());
        };
        add({{-10, -4, 0}, {6, -4, 0}, {6, 9, 0}, {-10, 9, 0}});
        add({{2, 2, 0}, {4, 2, 0}, {4, 2, 12}, {2, 2, 12}});
        add({{-7, -3, 3}, {-5, -3, 3}, {-5, 8, 7}, {-7, 8, 7}});
        return corners;
    }
};

TEST_F(ExtentsTest, APerspectiveFitPutsEveryVertexOnScreenWithTheOutermostNearAnEdge)
{
    const std::vector<CPoint3d> corners = Boxes();
    const struct
    {
        const char* name;
        CPoint3d eye;
        CPoint3d target;
        CVector3d up;
    } rows[] = {
        {"far off, oblique", {300, -400, 250}, {0, 0, 0}, {0, 0, 1}},
        {"close, from above", {1, 2, 30}, {1, 2, 0}, {0, 1, 0}},
        {"from the side, inside the model's reach", {-1, -8, 4}, {0, 0, 4}, {0, 0, 1}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        LookFrom(row.eye, row.target, row.up, true, 0.5, 5000.0);
        // Copied before the fit, since the camera read afterwards is the one that the fit has set.
        const CVector3d direction(Definition().GetCamera().GetDirection());
        CViewExtentsFinder finder(m_view.get());
        // The result is the number of passes. Faces alone take one; a text in the model raises it.
        EXPECT_EQ(finder.ZoomExtents(), 1);
        const double share = OutermostShare(corners);
        // The lower bound catches a camera that stands too far back, the upper one a vertex beyond
        // the edge.
        EXPECT_GT(share, 0.94);
        EXPECT_LE(share, 1.0 + 1e-9);
        // The direction is kept.
        EXPECT_NEAR(CVector3d(Definition().GetCamera().GetDirection()).Dot(direction), 1.0, 1e-9);
    }
}

TEST_F(ExtentsTest, AParallelFitOfAFlatModelFollowsTheAspectAndTheMargin)
{
    // The face is 20 wide and 0.02 high, so its width decides the fit. The camera's size is given
    // as a height, hence the factor height / width: in a view three quarters as high as wide it
    // would be 20 * 0.75 / 0.95, about 15.8.
    Face(Root(), {{-10, -0.01, 0}, {10, -0.01, 0}, {10, 0.01, 0}, {-10, 0.01, 0}});
    // The camera starts off centre at (3, 2), so that the target check below proves that the fit
    // moved it.
    LookFrom(CPoint3d(3, 2, 50), CPoint3d(3, 2, 0), CVector3d(0, 1, 0), false);
    CViewExtentsFinder finder(m_view.get());
    EXPECT_EQ(finder.ZoomExtents(), 1);
    const double aspect = static_cast<double>(kHeight) / kWidth;
    EXPECT_NEAR(Definition().GetCamera().GetOrthoHeight(), 20.0 * aspect / 0.95, 1e-9);
    EXPECT_TRUE(Near(Definition().GetCamera().GetTarget(), CPoint3d(0, 0, 0), 1e-9));
    // A tall model keeps its own height.
    Face(Root(), {{0, -30, 0}, {1, -30, 0}, {1, 30, 0}, {0, 30, 0}});
    // The first face is still there, but the new one spans 60 in y, and that outweighs the 20 of
    // the width. The aspect no longer enters: 60 / 0.95 is about 63.2.
    CViewExtentsFinder tall(m_view.get());
    tall.ZoomExtents();
    EXPECT_NEAR(Definition().GetCamera().GetOrthoHeight(), 60.0 / 0.95, 1e-9);
}

TEST_F(ExtentsTest, ATextMakesFourPasses)
{
    Boxes();
    auto* text = new orlend::annotations::CText(u"label", 0.0, 0.0);
    Root().Add(text);
    // Model and camera match the far-off row of the perspective test, which needs one pass, so the
    // text alone accounts for the other three.
    LookFrom(CPoint3d(300, -400, 250), CPoint3d(0, 0, 0), CVector3d(0, 0, 1), true, 0.5, 5000.0);
    CViewExtentsFinder finder(m_view.get());
    EXPECT_EQ(finder.ZoomExtents(), 4);
}

// A leader text counts its attached point, its leader and its anchor when fitting, never the
// size of its block: the boxes still fill the view beside a text of a million characters.
TEST_F(ExtentsTest, ALongLeaderTextCountsItsLeaderAndAnchorOnly)
{
    const std::vector<CPoint3d> corners = Boxes();
    // The attached point and the leader are short and stay within the reach of the boxes. If the
    // block's size counted, the camera would have to back away and the boxes would shrink on
    // screen.
    auto* text = new orlend::annotations::CText(
        orlend::utils::orlend_ustring(std::string(1000000, 'W').c_str()),
        orlend::annotations::kLeaderPushpin,
        orlend::annotations::CPointReference(CPoint3d(1, 1, 1)), CVector3d(1, 1, 1), true);
    Root().Add(text);
    LookFrom(CPoint3d(300, -400, 250), CPoint3d(0, 0, 0), CVector3d(0, 0, 1), true, 0.5, 5000.0);
    CViewExtentsFinder finder(m_view.get());
    finder.ZoomExtents();
    EXPECT_GT(OutermostShare(corners), 0.9);
}

// With nothing to fit, the camera is moved but not zoomed: it keeps its direction and its distance
// of 50 and only changes its target.
TEST_F(ExtentsTest, AnEmptyModelIsCentredOnTheShownAxesOrigin)
{
    m_model->GetAxes().SetAxes(CPoint3d(5, 5, 0), CUnitVector3d(1, 0, 0), CUnitVector3d(0, 1, 0),
                               CUnitVector3d(0, 0, 1));
    const struct
    {
        const char* name;
        bool axesShown;
        CPoint3d target;
    } rows[] = {
        {"axes shown", true, {5, 5, 0}},
        {"axes not shown", false, {0, 0, 0}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Options().SetDisplayMorrelAxes(row.axesShown);
        // Set again for each row, because the previous fit has moved the camera. Its target starts
        // at (1, 2, 3), away from both expected targets.
        LookFrom(CPoint3d(1, 2, 53), CPoint3d(1, 2, 3), CVector3d(0, 1, 0));
        m_view->ZoomExtents(nullptr, nullptr);
        const orlend::scenes::CCamera& camera = Definition().GetCamera();
        EXPECT_TRUE(Near(camera.GetTarget(), row.target, 1e-9));
        EXPECT_TRUE(Near(camera.GetEye(), row.target + CVector3d(0, 0, 50), 1e-9));
    }
    EXPECT_EQ(m_view->GetDrawMode(), 0);
}

TEST_F(ExtentsTest, TheViewsZoomExtentsFitsTheGivenEntitiesAndTheBounds)
{
    Boxes();
    // This square stands at (40, 40), well away from the boxes, so a fit to the whole model would
    // leave it small and fail the check.
    orlend::model::CFace* small = Square(Root(), 0.0, 1.0, 40.0, 40.0);
    LookFrom(CPoint3d(300, -400, 250), CPoint3d(0, 0, 0), CVector3d(0, 0, 1), true, 0.5, 5000.0);
    orlend::model::CEntitySet only;
    only.Insert(small);
    m_view->ZoomExtents(&only, nullptr);
    EXPECT_GT(OutermostShare({{39, 39, 0}, {41, 39, 0}, {41, 41, 0}, {39, 41, 0}}), 0.94);
    // The bounds take part as points.
    orlend::geometry::CBoundingBox3d bounds;
    // The box runs from (30, 30, 0) to (50, 50, 10) and encloses the small square. If the bounds
    // were ignored, its corners would fall off the screen.
    bounds.Add(CPoint3d(30, 30, 0));
    bounds.Add(CPoint3d(50, 50, 10));
    m_view->ZoomExtents(&only, &bounds);
    std::vector<CPoint3d> corners;
    for (int i = 0; i < 8; ++i)
    {
        corners.push_back(bounds.GetCorner(i));
    }
    EXPECT_GT(OutermostShare(corners), 0.94);
}

TEST_F(ExtentsTest, WithAnImageShiftTheShiftFramesTheModel)
{
    const std::vector<CPoint3d> corners = Boxes();
    const struct
    {
        const char* name;
        bool perspective;
    } rows[] = {{"perspective", true}, {"parallel", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        LookFrom(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), CVector3d(0, 0, 1), row.perspective, 0.5,
                 5000.0);
        Definition().SetImageShift(true, 1.0, 0.3, -0.2);
        // Taken by value before the fit, to compare with the eye afterwards.
        const CPoint3d eye = Definition().GetCamera().GetEye();
        m_view->ZoomExtents(nullptr, nullptr);
        // Fatal, because the checks that follow mean nothing if the fit has dropped the shift.
        ASSERT_TRUE(Definition().GetCamera().HasImageShift());
        // The camera stays; the shift frames the model with 5 percent to spare.
        EXPECT_TRUE(Near(Definition().GetCamera().GetEye(), eye, 1e-12));
        const double share = OutermostShare(corners);
        // Sparing 5 percent gives 1 / 1.05, about 0.952, and the tolerance accepts 0.942 to 0.962,
        // so both a loose and a tight frame fail.
        EXPECT_NEAR(share, 1.0 / 1.05, 0.01);
    }
}

TEST_F(ExtentsTest, ComputeExtentsProjectsOntoTheNearPlaneAndLeavesOutWhatLiesBefore)
{
    const struct
    {
        const char* name;
        double z;
        bool empty;
    } rows[] = {
        {"at depth 50", 0.0, false},
        {"between the eye and the near plane", 49.5, true},
        {"behind the eye", 70.0, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The square sits in an instance of its own, so that erasing the instance clears all of it
        // before the next row.
        orlend::model::CComponentDefinition* holder = NewDefinition(u"square");
        Square(*holder, row.z, 2.0);
        orlend::model::CComponentInstance* placed = Place(holder, Root(), {});
        CViewExtentsFinder finder(m_view.get());
        orlend::geometry::CBoundingBox2d extents;
        // The call succeeds even if nothing is in front of the near plane. An empty result shows
        // in the box, which is why the limits are read only when it is not empty.
        EXPECT_TRUE(finder.ComputeExtents(extents));
        EXPECT_EQ(extents.x.IsEmpty(), row.empty);
        if (!row.empty)
        {
            // Camera space, projected onto the near plane at distance 1 from depth 50.
            EXPECT_NEAR(extents.x.GetMin(), -2.0 / 50.0, 1e-12);
            EXPECT_NEAR(extents.x.GetMax(), 2.0 / 50.0, 1e-12);
            EXPECT_NEAR(extents.y.GetMax(), 2.0 / 50.0, 1e-12);
        }
        Root().EraseEntity(placed);
    }
    EXPECT_EQ(m_view->GetDrawMode(), 0);
}

// An edge rising through the ground plane's section: what the shown cut takes away is not
// drawn, so it is left out of the extents; with the cut not shown the whole edge counts.
TEST_F(ExtentsTest, ComputeExtentsLeavesOutWhatTheShownSectionCutsAway)
{
    // Camera space at the near distance 1: x = model x / (50 - model z).
    Edge(Root(), CPoint3d(-4, 0, -10), CPoint3d(4, 0, 10));
    auto* section = new orlend::model::CSectionPlane(); // keeps z >= 0
    Root().Add(section);
    Root().SetActiveSectionPlane(section);
    // The plane's own frame is not drawn.
    Options().SetDisplaySectionPlanes(false);
    // The edge crosses z = 0 at x = 0, so the shown cut moves the left limit to 0 / 50 = 0. Uncut,
    // the left end counts with -4 / (50 + 10). The right end at z = 10 is kept in both rows and
    // gives 4 / (50 - 10) = 0.1.
    const struct
    {
        const char* name;
        bool cutShown;
        double left;
    } rows[] = {
        {"cut shown", true, 0.0},
        {"cut not shown", false, -4.0 / 60.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Options().SetDisplaySectionCuts(row.cutShown);
        CViewExtentsFinder finder(m_view.get());
        orlend::geometry::CBoundingBox2d extents;
        ASSERT_TRUE(finder.ComputeExtents(extents));
        ASSERT_FALSE(extents.x.IsEmpty());
        EXPECT_NEAR(extents.x.GetMin(), row.left, 1e-9);
        EXPECT_NEAR(extents.x.GetMax(), 4.0 / 40.0, 1e-9);
    }
    // No clip set and an empty one both mean that nothing is clipped any more. The null test comes
    // first because the second half reads through the pointer.
    EXPECT_TRUE(m_view->GetClipSet() == nullptr || m_view->GetClipSet()->IsEmpty());
}

} // namespace
} // namespace picktest
