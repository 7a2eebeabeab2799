// The pick helper on a real view and real model entities: the aperture and rectangle
// set-ups, the line test, hit paths, near and far inside scaled instances, the order and
// classification of hits, the model axes, and the nearest hit against a ray cast of its own.

#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CImage.h"
#include "components/CSectionPlane.h"
#include "geometry/CLineInterval.h"
#include "model/CMorrelCS.h"
#include "shadows/picking/CPickHelper.h"
#include "tests/shadows/PickFixture.h"

#include <cmath>
#include <limits>

namespace picktest
{
namespace
{

using orlend::geometry::CLine3d;
using orlend::geometry::CLineInterval;
using orlend::shadows::CPickHelper;
using orlend::shadows::PickHit;

// The centre pixel, (200, 150). The default camera looks at the origin, so a pick here sends its
// ray down the z axis.
constexpr int kCx = PickFixture::kWidth / 2;
constexpr int kCy = PickFixture::kHeight / 2;

using PickHelperTest = PickFixture;

TEST_F(PickHelperTest, ApertureBelowOneIsSixPixelsAndRectanglesAreAtLeastOnePixel)
{
    const struct
    {
        // Apertures of 0 and -4 both fall back to 6 pixels, while 1 is the smallest value taken as
        // given. An aperture of 10 spans 195 to 205 in x and 145 to 155 in y.
        int aperture;
        double width;
    } apertures[] = {{0, 6}, {-4, 6}, {1, 1}, {10, 10}};
    for (const auto& row : apertures)
    {
        SCOPED_TRACE(row.aperture);
        CPickHelper helper(m_view.get(), kCx, kCy, row.aperture);
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        helper.GetApertureRectangle(xMin, xMax, yMin, yMax);
        EXPECT_DOUBLE_EQ(xMax - xMin, row.width);
        EXPECT_DOUBLE_EQ(yMax - yMin, row.width);
        EXPECT_DOUBLE_EQ((xMin + xMax) / 2, kCx);
        EXPECT_EQ(helper.GetPickMode(), orlend::shadows::kPickPoint);
        EXPECT_FALSE(helper.IsRectanglePick());
    }
    // A side without extent is widened by half a pixel each way: x from 100 to 100 becomes 99.5 to
    // 100.5, while y keeps 50 to 80. Corners given in reverse are sorted, so (90, 80) to (10, 20)
    // gives x from 10 to 90 and y from 20 to 80.
    const struct
    {
        int x1, y1, x2, y2;
        double xMin, xMax, yMin, yMax;
    } rectangles[] = {
        {100, 50, 100, 80, 99.5, 100.5, 50, 80},
        {40, 70, 90, 70, 40, 90, 69.5, 70.5},
        {60, 60, 60, 60, 59.5, 60.5, 59.5, 60.5},
        {90, 80, 10, 20, 10, 90, 20, 80},
    };
    for (const auto& row : rectangles)
    {
        // The helper lives inside the loop body, so its destructor has run before the filter is
        // checked again after the loop.
        CPickHelper helper;
        helper.SetupRectanglePick(m_view.get(), row.x1, row.y1, row.x2, row.y2,
                                  orlend::shadows::kPickWindow);
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        helper.GetApertureRectangle(xMin, xMax, yMin, yMax);
        EXPECT_DOUBLE_EQ(xMin, row.xMin);
        EXPECT_DOUBLE_EQ(xMax, row.xMax);
        EXPECT_DOUBLE_EQ(yMin, row.yMin);
        EXPECT_DOUBLE_EQ(yMax, row.yMax);
        EXPECT_TRUE(helper.IsRectanglePick());
        EXPECT_NE(m_view->GetGeometryFilter(), nullptr);
    }
    // The helpers cleared the view's filters when they went.
    EXPECT_EQ(m_view->GetGeometryFilter(), nullptr);
}

TEST_F(PickHelperTest, ApertureCornersLieOnTheNearPlaneInScreenOrder)
{
    CPickHelper helper(m_view.get(), kCx, kCy, 10);
    CPoint3d corners[4];
    helper.GetApertureCorners(corners);
    // (x min, y max), (x max, y max), (x min, y min), (x max, y min), screen y down.
    const double expected[4][2] = {
        {kCx - 5, kCy + 5}, {kCx + 5, kCy + 5}, {kCx - 5, kCy - 5}, {kCx + 5, kCy - 5}};
    for (int i = 0; i < 4; ++i)
    {
        CPoint3d screen;
        // Projecting a corner back to the screen must give the aperture's own corner, for instance
        // (195, 155) for the first one.
        ASSERT_TRUE(Definition().ModelToScreen(corners[i], screen));
        EXPECT_NEAR(screen.x, expected[i][0], 1e-6) << i;
        EXPECT_NEAR(screen.y, expected[i][1], 1e-6) << i;
        EXPECT_NEAR(corners[i].z, 49.0, 1e-9) << i; // the near plane at distance 1
    }
}

// One line for TestLine with the answers expected from a point pick and from a window pick, where
// 1 is a hit and 0 a miss.
struct LineRow
{
    const char* name;
    CPoint3d point;
    CVector3d direction;
    // The ends are parameters along the direction, measured from the point: from (-1, 0, 0) along
    // +x, the range 0 to 2 covers x = -1 to x = 1.
    double start;
    double end;
    int pointPick;
    int window;
};

TEST_F(PickHelperTest, LineTestTakesEveryKindOfEndAndWindowsNeverTakeInfiniteLines)
{
    constexpr double inf = CLineInterval::kInfinite;
    // The pick ray runs from the eye (0, 0, 50) down the z axis; the window covers the view.
    const LineRow rows[] = {
        {"parallel to the ray", {0, 0, 0}, {0, 0, 1}, -1, 1, 0, 1},
        {"behind the eye", {-1, 0, 60}, {1, 0, 0}, 0, 2, 0, 0},
        {"finite, across", {-1, 0, 0}, {1, 0, 0}, 0, 2, 1, 1},
        {"finite, beside", {1, 0, 0}, {1, 0, 0}, 0, 2, 0, 1},
        {"finite start, infinite end, crossing", {-10, 0, 0}, {1, 0, 0}, 0, inf, 1, 0},
        {"finite start on the ray, infinite end", {0, 0, 0}, {1, 0, 0}, 0, inf, 1, 0},
        {"finite start past the ray", {2, 0, 0}, {1, 0, 0}, 0, inf, 0, 0},
        {"infinite start, finite end past the ray", {10, 0, 0}, {1, 0, 0}, -inf, 0, 1, 0},
        {"infinite start, end before the ray", {-2, 0, 0}, {1, 0, 0}, -inf, 0, 0, 0},
        {"infinite both ways", {7, 0, 0}, {1, 0, 0}, -inf, inf, 1, 0},
        {"infinite both ways, beside", {7, 3, 0}, {1, 0, 0}, -inf, inf, 0, 0},
    };
    // An aperture of 6 reaches 3 pixels to each side of the ray. The finite line that starts at x
    // = 1 lies outside it but inside the window, so its two answers differ.
    CPickHelper point(m_view.get(), kCx, kCy, 6);
    for (const LineRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        CLineInterval line;
        line.InitFromLine(CLine3d(row.point, row.direction), false, false);
        // The range is set last, so the line under test has the row's own ends.
        line.SetRange(row.start, row.end);
        EXPECT_EQ(point.TestLine(line), row.pointPick);
    }
    // The rectangle is the whole viewport, so a finite line in front of the eye counts as inside.
    // A line with an infinite end can't lie wholly inside and answers 0, even where its finite end
    // is in view.
    CPickHelper window;
    window.SetupRectanglePick(m_view.get(), 0, 0, kWidth, kHeight, orlend::shadows::kPickWindow);
    for (const LineRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        CLineInterval line;
        line.InitFromLine(CLine3d(row.point, row.direction), false, false);
        line.SetRange(row.start, row.end);
        EXPECT_EQ(window.TestLine(line), row.window);
    }
}

TEST_F(PickHelperTest, GeometryTheSectionPlanesCutAwayAnswersTwo)
{
    // The ground plane keeps z >= 0; the pick ray runs down the z axis.
    orlend::model::CSectionPlane section;
    // The answers are 0 for a miss, 1 for a hit and 2 for geometry that is cut away altogether.
    // The segment from (2, 0, 1) to (-2, 0, -3) meets the ground at x = 1 and the ray at z = -1.
    // Only the part from x = 2 to x = 1 is kept, so it answers 0: something is left, but beside
    // the ray.
    const struct
    {
        const char* name;
        CPoint3d a;
        CPoint3d b;
        int segment;
        int point; // of a
    } rows[] = {
        {"above", {-1, 0, 1}, {1, 0, 1}, 1, 0},
        {"on the ray, above", {0, 0, 1}, {0.5, 0, 1}, 1, 1},
        {"below", {0, 0, -1}, {1, 0, -1}, 2, 2},
        {"crossing, the kept part on the ray", {0, 0, 1}, {0, 0, -3}, 1, 1},
        {"crossing, the kept part beside the ray", {2, 0, 1}, {-2, 0, -3}, 0, 0},
        {"too short to cut, above", {0, 0, 1}, {0.0001, 0, 1}, 1, 1},
        {"too short to cut, below", {0, 0, -1}, {0.0001, 0, -1}, 2, 2},
    };
    CPickHelper helper(m_view.get(), kCx, kCy, 6);
    // The helper is given the section's address. The section is declared before the helper and so
    // outlives it.
    helper.AddClipPlane(&section);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helper.TestSegment(row.a, row.b), row.segment);
        EXPECT_EQ(helper.TestPoint(row.a), row.point);
    }
    // The point (0, 0, -1) answered 2 while the plane was in place. Without the plane it is an
    // ordinary hit on the ray.
    helper.RemoveClipPlane();
    EXPECT_EQ(helper.TestPoint(CPoint3d(0, 0, -1)), 1);
}

TEST_F(PickHelperTest, SelectionPathIsTheTopInstanceAndTheNearestHitPathIsWhole)
{
    orlend::model::CComponentDefinition* inner = NewDefinition(u"inner");
    orlend::model::CFace* face = Square(*inner, 0.0, 2.0);
    orlend::model::CComponentDefinition* outer = NewDefinition(u"outer");
    // The shift of +1 here and of -1 on the outer instance cancel out, so the face ends up centred
    // on the origin in the model and its whole transformation is the identity.
    orlend::model::CComponentInstance* nested =
        Place(inner, *outer, CTransformation(CVector3d(1.0, 0.0, 0.0)));
    orlend::model::CComponentInstance* top =
        Place(outer, Root(), CTransformation(CVector3d(-1.0, 0.0, 0.0)));

    CPickHelper crossing;
    // A rectangle of 40 by 40 pixels about the centre, from (180, 130) to (220, 170).
    crossing.SetupRectanglePick(m_view.get(), kCx - 20, kCy - 20, kCx + 20, kCy + 20,
                                orlend::shadows::kPickCrossing);
    ASSERT_GT(crossing.PickComponent(&Root()), 0);
    // A rectangle pick reports the instance that lies directly in the picked component, not the
    // face nested inside it, and its hits carry a near depth of 0.
    for (const auto& hit : crossing.GetHits())
    {
        ASSERT_EQ(hit->GetPathLength(), 1);
        EXPECT_EQ(hit->GetEntity(), top);
        EXPECT_DOUBLE_EQ(hit->nearDepth, 0.0);
    }

    CPickHelper point(m_view.get(), kCx, kCy, 6);
    CPoint3d nearest;
    ASSERT_TRUE(point.FindNearestHit(nearest));
    bool faceFound = false;
    // A point pick keeps the full chain: top instance, nested instance, face. The face is looked
    // for by its identity, so the test doesn't depend on its place in the list.
    for (const auto& hit : point.GetHits())
    {
        if (hit->GetEntity() == face)
        {
            faceFound = true;
            ASSERT_EQ(hit->GetPathLength(), 3);
            EXPECT_EQ(hit->GetPathElement(0), top);
            EXPECT_EQ(hit->GetPathElement(1), nested);
            EXPECT_TRUE(hit->GetTransformation(m_view.get()).IsIdentity());
        }
    }
    EXPECT_TRUE(faceFound);
    EXPECT_NEAR(nearest.Distance(CPoint3d(0, 0, 0)), 0.0, 1e-9);
}

// An element that notes the pick helper's near and far distances when it is picked.
class DistanceProbe : public orlend::model::CDrawingElement
{
public:
    orlend::model::CEntity* Clone() const override { return new DistanceProbe(*this); }
    // Accepting every filter makes sure that the probe isn't left out by the one the helper puts
    // on the view.
    bool PassesFilter(const orlend::geometry::IGeomFilter*) override { return true; }
    void GetBounds(orlend::geometry::CBoundingBox3d& box) const override
    {
        // The probe has no geometry, only this box about its origin. The rows shift along z or
        // scale about the origin, so the box stays on the pick ray.
        box.Add(CPoint3d(-1, -1, -1));
        box.Add(CPoint3d(1, 1, 1));
    }
    void GetTransformedBounds(const CTransformation& transformation,
                              orlend::geometry::CBoundingBox3d& box) const override
    {
        // Two opposite corners are enough for the shifts and scalings used here. A rotated box
        // would need all eight.
        box.Add(transformation * CPoint3d(-1, -1, -1));
        box.Add(transformation * CPoint3d(1, 1, 1));
    }
    int32_t Pick(orlend::shadows::IPickHelper* helper) override
    {
        // The distances are read through the concrete helper class, so the probe may only be
        // picked by a CPickHelper.
        auto* pick = dynamic_cast<CPickHelper*>(helper);
        nearDistance = pick->GetNearDistance();
        farDistance = pick->GetFarDistance();
        rayPoint = helper->GetPickRay().GetPoint();
        // The count lets the test prove that the probe was reached once, so the distances compared
        // are recorded ones and not the initial zeros.
        ++picks;
        // No hit is added and 0 is returned; the probe only observes.
        return 0;
    }
    double nearDistance = 0.0;
    double farDistance = 0.0;
    CPoint3d rayPoint;
    int picks = 0;
};

// Inside an instance the near and far distances are divided by the scale gathered on the way in,
// while shifts leave them alone. With 2 outside and 4 inside the scale is 8, so near 1 becomes
// 0.125 and far 1000 becomes 125. A scale of 0.5 doubles both, to 2 and 2000.
TEST_F(PickHelperTest, NearAndFarFollowTheRayIntoScaledInstances)
{
    const struct
    {
        const char* name;
        CTransformation outer;
        CTransformation inner;
        double nearDistance;
        double farDistance;
    } rows[] = {
        {"unscaled", CTransformation(CVector3d(0, 0, 3)), {}, 1.0, 1000.0},
        {"scaled by 2", CTransformation::UniformScaling(2.0), {}, 0.5, 500.0},
        {"scaled by 2 and by 4 inside", CTransformation::UniformScaling(2.0),
         CTransformation::UniformScaling(4.0), 0.125, 125.0},
        {"scaled by 0.5, shifted inside", CTransformation::UniformScaling(0.5),
         CTransformation(CVector3d(0, 0, 7)), 2.0, 2000.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        orlend::model::CComponentDefinition* inner = NewDefinition(u"probe");
        auto* probe = new DistanceProbe();
        inner->Add(probe);
        orlend::model::CComponentDefinition* outer = NewDefinition(u"holder");
        orlend::model::CComponentInstance* nested = Place(inner, *outer, row.inner);
        orlend::model::CComponentInstance* top = Place(outer, Root(), row.outer);

        CPickHelper helper(m_view.get(), kCx, kCy, 6);
        helper.PickComponent(&Root());
        ASSERT_EQ(probe->picks, 1);
        EXPECT_NEAR(probe->nearDistance, row.nearDistance, 1e-9);
        EXPECT_NEAR(probe->farDistance, row.farDistance, 1e-6);
        // Back outside: the world distances again, the ray in model coordinates.
        EXPECT_NEAR(helper.GetNearDistance(), 1.0, 1e-12);
        EXPECT_NEAR(helper.GetFarDistance(), 1000.0, 1e-9);
        // The pick must undo each transformation it entered; one left behind would put later tests
        // with the same helper into the wrong coordinates.
        EXPECT_FALSE(helper.HasTransform());
        EXPECT_NEAR(helper.GetPickRay().GetPoint().Distance(CPoint3d(0, 0, 50)), 0.0, 1e-9);
        // Erasing the top instance empties the root, so the next row's pick meets only its own
        // probe.
        Root().EraseEntity(top);
        (void)nested;
    }
}

// The hits are put together by hand and compared directly, without a pick. The depths can thus
// contradict the geometry, which shows whether the face-plane rule or the depth decided.
TEST_F(PickHelperTest, HitsOrderEdgesAndGuidesInAFacePlaneFirstThenByDepth)
{
    orlend::model::CFace* face = Square(Root(), 0.0);
    orlend::model::CEdge* inPlane = Edge(Root(), CPoint3d(-1, 0, 0), CPoint3d(1, 0, 0));
    orlend::model::CEdge* above = Edge(Root(), CPoint3d(-1, 0, 1), CPoint3d(1, 0, 1));
    auto* point = new orlend::model::CConstructionPoint(CPoint3d(0.5, 0.5, 0));
    Root().Add(point);
    // The direction (1, 1, 0) keeps this line in the plane z = 0 of the face. The slanted one
    // passes through the same point but leaves the plane along (1, 0, 1).
    auto* guide =
        new orlend::model::CConstructionLine(CLine3d(CPoint3d(0, 1, 0), CVector3d(1, 1, 0)));
    Root().Add(guide);
    auto* slanted =
        new orlend::model::CConstructionLine(CLine3d(CPoint3d(0, 1, 0), CVector3d(1, 0, 1)));
    Root().Add(slanted);

    // A scaled, shifted copy of the face plane inside an instance, and an edge in it.
    orlend::model::CComponentDefinition* definition = NewDefinition(u"raised");
    orlend::model::CFace* innerFace = Square(*definition, 0.0);
    // The shift puts the inner face at z = 3 in the model, though its own plane is z = 0. The
    // raised edge at z = 3 therefore lies in it and the edge at z = 0 does not, which only comes
    // out right if the hit's path is applied to the face.
    orlend::model::CComponentInstance* instance =
        Place(definition, Root(), CTransformation(CVector3d(0, 0, 3)));
    orlend::model::CEdge* raised = Edge(Root(), CPoint3d(-1, 0, 3), CPoint3d(1, 0, 3));

    // The path runs from the outermost instance to the entity itself, so the entity that was hit
    // comes last.
    const auto hit =
        [](std::vector<orlend::model::CEntity*> path, double nearDepth, double farDepth)
    {
        PickHit made;
        made.path = std::move(path);
        made.nearDepth = nearDepth;
        made.farDepth = farDepth;
        return made;
    };
    // Near depths of 0.5 and 0.5000005 count as equal, so the far depths decide: 0.55 is not less
    // than 0.52 and the answer is false. Some pairs appear both ways round, to show that the order
    // turns with them.
    const struct
    {
        const char* name;
        PickHit a;
        PickHit b;
        bool less;
    } rows[] = {
        {"an edge in the plane before a nearer face", hit({inPlane}, 0.6, 0.6),
         hit({face}, 0.5, 0.5), true},
        {"a face after an edge in its plane", hit({face}, 0.5, 0.5), hit({inPlane}, 0.6, 0.6),
         false},
        {"an edge off the plane by depth", hit({above}, 0.6, 0.6), hit({face}, 0.5, 0.5), false},
        {"equal depths: the edge first", hit({above}, 0.5, 0.5), hit({face}, 0.5, 0.5), true},
        {"equal depths: the face second", hit({face}, 0.5, 0.5), hit({above}, 0.5, 0.5), false},
        {"equal near: the smaller far", hit({face}, 0.5, 0.55), hit({above}, 0.5, 0.7), true},
        {"near within the tolerance counts as equal", hit({face}, 0.5, 0.55),
         hit({above}, 0.5000005, 0.52), false},
        {"the smaller near", hit({face}, 0.3, 0.9), hit({above}, 0.4, 0.5), true},
        {"a guide point in the plane", hit({point}, 0.9, 0.9), hit({face}, 0.1, 0.1), true},
        {"a guide line in the plane", hit({guide}, 0.9, 0.9), hit({face}, 0.1, 0.1), true},
        {"a guide line across the plane", hit({slanted}, 0.9, 0.9), hit({face}, 0.1, 0.1), false},
        {"an edge in an instance's face plane", hit({raised}, 0.9, 0.9),
         hit({instance, innerFace}, 0.1, 0.1), true},
        {"an edge off an instance's face plane", hit({inPlane}, 0.9, 0.9),
         hit({instance, innerFace}, 0.1, 0.1), false},
    };
    CPickHelper helper(m_view.get(), kCx, kCy, 6);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helper.HitLess(row.a, row.b), row.less);
    }
}

TEST_F(PickHelperTest, AnOccludingFaceCutsLaterHitsUnlessFacesDoNotHide)
{
    // Seen from the eye at z = 50, the front face at z = 10 comes first, then the edge at z = -5,
    // then the smaller face at z = -10. All three lie on the pick ray.
    orlend::model::CFace* front = Square(Root(), 10.0);
    orlend::model::CEdge* behind = Edge(Root(), CPoint3d(-5, 0, -5), CPoint3d(5, 0, -5));
    orlend::model::CFace* back = Square(Root(), -10.0, 2.0);
    const struct
    {
        const char* name;
        int renderMode;
        bool backEdges;
        bool transparency;
        // The number PickComponent returns. It shrinks to 1 when the front face hides the rest,
        // yet all three hits stay accepted and in the list.
        int visible;
    } rows[] = {
        {"shaded", 2, false, false, 1},
        {"shaded with back edges", 2, true, false, 3},
        {"shaded, model transparency", 2, false, true, 3},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Options().SetRenderMode(row.renderMode);
        Options().SetEdgeDisplayMode(1);
        Options().SetDrawBackEdges(row.backEdges);
        Options().SetModelTransparency(row.transparency);
        CPickHelper helper(m_view.get(), kCx, kCy, 6);
        ASSERT_EQ(helper.PickComponent(&Root()), row.visible);
        ASSERT_EQ(helper.GetAcceptedCount(), 3);
        EXPECT_EQ(helper.GetHits()[0]->GetEntity(), front);
        EXPECT_EQ(helper.GetHits()[1]->GetEntity(), behind);
        EXPECT_EQ(helper.GetHits()[2]->GetEntity(), back);
        // All rows use render mode 2, so the two flags decide: drawn back edges or model
        // transparency each leave no occluding face, and all three hits stay visible.
        EXPECT_EQ(helper.GetNearestOccludingFace(),
                  row.renderMode != 0 && !row.backEdges && !row.transparency ? front : nullptr);
        EXPECT_EQ(helper.GetPreferredFaceIndex(), 0);
    }
}

// Both faces lie in the plane z = 0 and meet the ray at the same depth, so depth can't choose
// between them. What is left is the order in which they were added and whether one belongs to an
// image.
TEST_F(PickHelperTest, AFaceOfAnImageDrawnInFrontIsPreferredOverAPlainFace)
{
    Options().SetRenderMode(2);
    const struct
    {
        const char* name;
        bool imageFirst;
        bool withImage;
    } rows[] = {
        {"the plain face met first", false, true},
        {"the image met first", true, true},
        {"two plain faces: the first stays", false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        orlend::model::CComponentDefinition* holder = NewDefinition(u"holder");
        orlend::model::CComponentDefinition* picture = NewDefinition(u"picture");
        if (row.withImage)
        {
            // The kind has to be set before Place makes the instance, since the instance's type,
            // asserted below, depends on it.
            picture->SetKind(orlend::model::kDefinitionImage);
        }
        orlend::model::CFace* pictured = Square(*picture, 0.0, 2.0);
        orlend::model::CFace* plain = nullptr;
        orlend::model::CComponentInstance* image = nullptr;
        if (row.imageFirst)
        {
            image = Place(picture, *holder, {});
            plain = Square(*holder, 0.0);
        }
        else
        {
            plain = Square(*holder, 0.0);
            image = Place(picture, *holder, {});
        }
        // This check also guards the cast below, which is valid only if the instance really is an
        // image.
        ASSERT_EQ(image->GetEntityType() == orlend::model::etImage, row.withImage);
        if (row.withImage)
        {
            ASSERT_TRUE(static_cast<orlend::model::CImage*>(image)->IsDrawnInFront());
        }
        orlend::model::CComponentInstance* placed = Place(holder, Root(), {});
        CPickHelper helper(m_view.get(), kCx, kCy, 6);
        CPoint3d nearest;
        ASSERT_TRUE(helper.FindNearestHit(nearest));
        ASSERT_EQ(helper.GetVisibleCount(), 2);
        EXPECT_EQ(helper.GetPreferredFaceIndex(), 0);
        // The image's face comes first whichever face was added first. With two plain faces the
        // one met first stays, which is the plain square in the last row.
        EXPECT_EQ(helper.GetHits()[0]->GetEntity(),
                  row.withImage || row.imageFirst ? pictured : plain);
        Root().EraseEntity(placed);
    }
}

TEST_F(PickHelperTest, AnEdgeAFewThousandthsNearerTheRayBecomesThePreferredEdge)
{
    // A face slanted through the aperture (z = y / 2), an edge lying in it 0.2 beside the
    // ray, which sorts first by the face-plane rule, and an edge above the face, nearer the
    // eye than the first edge but behind the face's nearest depth.
    const struct
    {
        const char* name;
        // The edge in the face lies at y = 0.2, so an offset of 0.1985 is 0.0015 nearer the ray
        // and takes over, while 0.1995 is only 0.0005 nearer and does not. The limit lies between
        // these two.
        double offset; // of the edge above the face from the ray
        bool replaces;
    } rows[] = {
        {"on the ray", 0.0, true},
        {"0.0015 nearer", 0.1985, true},
        {"0.0005 nearer", 0.1995, false},
        {"farther", 0.25, false},
    };
    Options().SetRenderMode(2);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        orlend::model::CComponentDefinition* holder = NewDefinition(u"edges");
        // The corners follow z = y / 2. At the largest offset, 0.25, the face is at z = 0.125, so
        // the edge at z = 0.13 is above it in every row.
        Face(*holder, {CPoint3d(-5, -5, -2.5), CPoint3d(5, -5, -2.5), CPoint3d(5, 5, 2.5),
                       CPoint3d(-5, 5, 2.5)});
        orlend::model::CEdge* above =
            Edge(*holder, CPoint3d(-1, row.offset, 0.13), CPoint3d(1, row.offset, 0.13));
        orlend::model::CEdge* inFace = Edge(*holder, CPoint3d(-1, 0.2, 0.1), CPoint3d(1, 0.2, 0.1));
        orlend::model::CComponentInstance* placed = Place(holder, Root(), {});
        CPickHelper helper(m_view.get(), kCx, kCy, 6);
        CPoint3d nearest;
        ASSERT_TRUE(helper.FindNearestHit(nearest));
        ASSERT_EQ(helper.GetAcceptedCount(), 3);
        ASSERT_EQ(helper.GetPreferredEdgeIndex(), 0);
        // A replacement makes the two edges change places in the list. The preferred index stays 0
        // either way, and it is the entity found there that differs.
        EXPECT_EQ(helper.GetHits()[0]->GetEntity(), row.replaces ? above : inFace);
        EXPECT_EQ(helper.GetHits()[2]->GetEntity(), row.replaces ? inFace : above);
        Root().EraseEntity(placed);
    }
}

TEST_F(PickHelperTest, TheModelAxesAreHitOnlyWhileShownWhateverTheRange)
{
    const struct
    {
        const char* name;
        bool shown;
        // A far distance of 20 from the eye at z = 50 reaches only to z = 30, short of the origin,
        // and the axes must still be hit.
        double farDistance;
        bool hit;
    } rows[] = {
        {"shown", true, 1000.0, true},
        {"shown beyond the far distance", true, 20.0, true},
        {"hidden", false, 1000.0, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Options().SetDisplayMorrelAxes(row.shown);
        LookFrom(CPoint3d(0, 0, 50), CPoint3d(0, 0, 0), CVector3d(0, 1, 0), true, 1.0,
                 row.farDistance);
        CPickHelper helper(m_view.get(), kCx, kCy, 6);
        // Nothing has been added to the root, so the axes are all there is to find.
        helper.PickComponent(&Root());
        bool axesHit = false;
        for (const auto& hit : helper.GetHits())
        {
            axesHit = axesHit || hit->GetEntity() == &m_model->GetAxes();
        }
        EXPECT_EQ(axesHit, row.hit);
        // Rectangle picks leave the axes out.
        CPickHelper window;
        window.SetupRectanglePick(m_view.get(), 0, 0, kWidth, kHeight,
                                  orlend::shadows::kPickCrossing);
        // With an empty root the count has to be 0, even in the rows where the axes are shown.
        EXPECT_EQ(window.PickComponent(&Root()), 0);
    }
}

// Ray and triangle (Moeller and Trumbore): the distance along the unit ray, or infinity.
double RayTriangle(const CLine3d& ray, const CPoint3d& a, const CPoint3d& b, const CPoint3d& c)
{
    const CVector3d d(ray.GetDirection());
    const CVector3d e1 = b - a;
    const CVector3d e2 = c - a;
    const CVector3d p = d.Cross(e2);
    // A determinant near 0 means that the ray runs parallel to the triangle. Its sign is not
    // looked at, so triangles count from both sides.
    const double det = e1.Dot(p);
    if (std::fabs(det) < 1e-15)
    {
        return std::numeric_limits<double>::infinity();
    }
    const CVector3d s = ray.GetPoint() - a;
    // The values u and v place the hit at a + u * e1 + v * e2. For a ray from (0, 0, 50) along -z
    // and the triangle (-1, -1, 0), (1, -1, 0), (1, 1, 0), det is 4, u is 0, v is 0.5 and t is 50,
    // which is the origin.
    const double u = s.Dot(p) / det;
    const CVector3d q = s.Cross(e1);
    const double v = d.Dot(q) / det;
    const double t = e2.Dot(q) / det;
    // The hit is inside while u and v are not negative and add up to at most 1. A t of 0 or less
    // lies at or behind the ray's start.
    if (u < 0 || v < 0 || u + v > 1 || t <= 0)
    {
        return std::numeric_limits<double>::infinity();
    }
    return t;
}

TEST_F(PickHelperTest, TheNearestHitMatchesAnIndependentRayCast)
{
    // Quads in the root and in transformed instances; each quad is kept with its model
    // transformation for the ray cast.
    struct Quad
    {
        std::vector<CPoint3d> corners;
        CTransformation placed;
    };
    std::vector<Quad> quads;
    const auto add = [&](orlend::model::CComponent& into, std::vector<CPoint3d> corners,
                         const CTransformation& placed)
    {
        // The face is built before the corners are moved into the list, as they are empty
        // afterwards.
        Face(into, corners);
        quads.push_back({std::move(corners), placed});
    };
    add(Root(), {{-8, -6, 0}, {8, -6, 0}, {8, 6, 0}, {-8, 6, 0}}, {});
    add(Root(), {{-3, -3, 4}, {1, -3, 6}, {1, 1, 6}, {-3, 1, 4}}, {});
    orlend::model::CComponentDefinition* tile = NewDefinition(u"tile");
    const std::vector<CPoint3d> tileCorners = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 1}};
    Face(*tile, tileCorners);
    // The rightmost factor acts first: the tile is scaled by 1.5, then turned by 0.4 radians about
    // the z axis, then shifted to (2, 1, 8).
    const CTransformation turned =
        CTransformation(CVector3d(2, 1, 8)) *
        CTransformation::Rotation(CPoint3d(0, 0, 0), orlend::geometry::CUnitVector3d(0, 0, 1),
                                  0.4) *
        CTransformation::UniformScaling(1.5);
    Place(tile, Root(), turned);
    quads.push_back({tileCorners, turned});
    orlend::model::CComponentDefinition* holder = NewDefinition(u"holder");
    const CTransformation inner(CVector3d(-1, 2, 0));
    Place(tile, *holder, inner);
    // This scaling stretches y alone, so lengths along a ray differ inside and outside the
    // instance. The tile's corner (0, 0, 0) goes to (-1, 2, 0) by the inner shift, to (-1, 4, 0)
    // by the scaling and to (-7, 0, 2) by the outer shift.
    const CTransformation outer =
        CTransformation(CVector3d(-6, -4, 2)) * CTransformation::Scaling(1.0, 2.0, 1.0);
    Place(holder, Root(), outer);
    quads.push_back({tileCorners, outer * inner});

    const CPoint3d targets[] = {{0.5, -4, 0},     {-1, -1, 5}, {3.2, 2.8, 8.6},
                                {-6.4, 1.3, 2.5}, {6, 5, 0},   {-2.5, 0.5, 4.25}};
    Options().SetRenderMode(2);
    for (const CPoint3d& target : targets)
    {
        int x = 0;
        int y = 0;
        PixelOf(target, x, y);
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        // The ray is taken from the rounded pixel, the same one the helper gets, and not from the
        // target, which serves only to choose a pixel.
        const CLine3d ray = Definition().GetPickRay(x, y);
        double best = std::numeric_limits<double>::infinity();
        for (const Quad& quad : quads)
        {
            CPoint3d c[4];
            for (int i = 0; i < 4; ++i)
            {
                c[i] = quad.placed * quad.corners[static_cast<size_t>(i)];
            }
            // Each quad is split along the diagonal from corner 0 to corner 2. The two triangles
            // cover it exactly because the quads are flat and convex.
            best = std::min(
                {best, RayTriangle(ray, c[0], c[1], c[2]), RayTriangle(ray, c[0], c[2], c[3])});
        }
        // Each target must have a quad under its pixel, since an infinite distance would give no
        // point to compare with.
        ASSERT_TRUE(std::isfinite(best));
        CPickHelper helper(m_view.get(), x, y, 6);
        CPoint3d nearest;
        ASSERT_TRUE(helper.FindNearestHit(nearest));
        // Points in the model are compared rather than depths, so a hit inside a scaled instance
        // must have been brought back to model coordinates.
        EXPECT_NEAR(nearest.Distance(ray.PointAt(best)), 0.0, 1e-9);
    }
}

TEST_F(PickHelperTest, WithoutAViewNothingIsPicked)
{
    // The model does hold a face on the z axis, so the empty answers come from the missing view
    // and not from an empty model.
    Square(Root(), 0.0);
    CPickHelper helper;
    CPoint3d point(1, 2, 3);
    EXPECT_EQ(helper.PickComponent(&Root()), 0);
    EXPECT_FALSE(helper.FindNearestHit(point));
    EXPECT_EQ(helper.TestPoint(point), 0);
    EXPECT_FALSE(helper.TestBox(orlend::geometry::CBoundingBox3d()));
    // Without a view the distance falls back to the fixed value 0.001, not to 0.
    EXPECT_DOUBLE_EQ(helper.DistanceToVolumePlane(point, 0), 0.001);
}

} // namespace
} // namespace picktest
