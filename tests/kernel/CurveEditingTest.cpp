// Arc curves over chains of edges on a circle: quadrant and mid points, radial projection,
// the on-curve and face-plane tests, reshaping and resizing through a point (with their
// round limit), end moves, elliptical regeneration; plain curves' end moves, splitting
// into chains and conversion to arcs; the edge's curve queries and flags.

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::geometry::kHalfPi;
using orlend::geometry::kPi;
using orlend::geometry::kTwoPi;

constexpr double kNear = 1e-9;

CPoint3d Polar(double radius, double angle, double z = 0.0)
{
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

void ExpectNear(const CPoint3d& p, const CPoint3d& q, double tolerance = kNear)
{
    EXPECT_NEAR(p.x, q.x, tolerance);
    EXPECT_NEAR(p.y, q.y, tolerance);
    EXPECT_NEAR(p.z, q.z, tolerance);
}

// A chain of n edges between the points; closed joins the last point back to the first.
struct Chain
{
    std::vector<CVertex*> vertices;
    std::vector<CEdge*> edges;

    Chain(const std::vector<CPoint3d>& points, bool closed, CTestComponent* component = nullptr)
    {
        for (const CPoint3d& p : points)
        {
            vertices.push_back(new CVertex(p));
        }
        const size_t count = closed ? points.size() : points.size() - 1;
        for (size_t i = 0; i < count; ++i)
        {
            edges.push_back(new CEdge(vertices[i], vertices[(i + 1) % points.size()], false));
            if (component != nullptr)
            {
                component->Add(edges.back());
            }
        }
    }
    Chain(const Chain&) = delete;
    // Erasing the first edge dissolves its curve; every vertex goes with its last edge.
    ~Chain()
    {
        for (CEdge* edge : edges)
        {
            edge->Erase();
        }
    }

    CCurve* Join(CCurve* curve) const
    {
        for (CEdge* edge : edges)
        {
            edge->SetCurve(curve);
        }
        curve->SetFirstEdge(edges.front());
        curve->SetLastEdge(edges.back());
        curve->UpdateGeometry(true, false);
        return curve;
    }
};

// n + 1 points on the circle about the origin from angle a to b (n for a full turn).
std::vector<CPoint3d> ArcPoints(double radius, double a, double b, int n)
{
    std::vector<CPoint3d> points;
    const bool full = std::fabs(b - a - kTwoPi) < kNear;
    for (int i = 0; i <= (full ? n - 1 : n); ++i)
    {
        points.push_back(Polar(radius, a + i * (b - a) / n));
    }
    return points;
}

CArcCurve* Arc(const Chain& chain, double radius)
{
    return static_cast<CArcCurve*>(chain.Join(
        new CArcCurve(CPoint3d(0, 0, 0), CVector3d(radius, 0, 0), CVector3d(0, 0, 1), 0, kTwoPi)));
}

// Counts the change notifications of one entity.
class ChangeCounter : public orlend::IObserver
{
public:
    explicit ChangeCounter(const CEntity* entity) : m_entity(entity)
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kEntityChanged, this);
    }
    ~ChangeCounter() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        m_count += data == m_entity ? 1 : 0;
    }
    int m_count = 0;

private:
    const CEntity* m_entity;
};

TEST(ArcCurve, QuadrantAndMidPointsLieOnTheEdges)
{
    Chain ring(ArcPoints(2, 0, kTwoPi, 6), true);
    CArcCurve* circle = Arc(ring, 2);
    ASSERT_TRUE(circle->IsClosed(false)) << "a marked full circle";
    CPoint3d p[4];
    ASSERT_TRUE(circle->GetQuadrantPoints(p[0], p[1], p[2], p[3]));
    const double chord = 2 * std::cos(kPi / 6);
    ExpectNear(p[0], CPoint3d(2, 0, 0));
    ExpectNear(p[1], CPoint3d(0, chord, 0));
    ExpectNear(p[2], CPoint3d(-2, 0, 0));
    ExpectNear(p[3], CPoint3d(0, -chord, 0));
    CPoint3d middle;
    EXPECT_FALSE(circle->GetMidPoint(middle));
    EXPECT_TRUE(circle->IsKeyPoint(CPoint3d(0, chord, 0)));
    EXPECT_FALSE(circle->IsKeyPoint(CPoint3d(0, 2, 0)));

    Chain quarter(ArcPoints(2, 0, kHalfPi, 3), false);
    CArcCurve* arc = Arc(quarter, 2);
    EXPECT_NEAR(arc->GetArc().GetEndAngle(), kHalfPi, kNear);
    EXPECT_FALSE(arc->GetQuadrantPoints(p[0], p[1], p[2], p[3]));
    ASSERT_TRUE(arc->GetMidPoint(middle));
    ExpectNear(middle, Polar(2 * std::cos(kPi / 12), kPi / 4));
    EXPECT_TRUE(arc->IsKeyPoint(middle));
    EXPECT_TRUE(arc->IsPointOnCurve(Polar(2, kPi / 6)));
    EXPECT_TRUE(arc->IsPointOnCurve(CPoint3d(0, 2, 0)));
    EXPECT_FALSE(arc->IsPointOnCurve(CPoint3d(0, -2, 0))) << "outside the sweep";
    EXPECT_FALSE(arc->IsPointOnCurve(CPoint3d(2, 0, 0.01))) << "off the plane";
    EXPECT_FALSE(arc->IsPointOnCurve(CPoint3d(2.01, 0, 0))) << "off the radius";

    // The ray from the centre: through the plane onto the edges, or nowhere.
    CPoint3d out;
    EXPECT_TRUE(arc->ProjectRadiallyOntoEdges(Polar(5, kPi / 4, 3), out));
    ExpectNear(out, middle);
    EXPECT_FALSE(arc->ProjectRadiallyOntoEdges(CPoint3d(0, 0, 4), out)) << "the centre";
    EXPECT_FALSE(arc->ProjectRadiallyOntoEdges(CPoint3d(-1, 0, 0), out)) << "misses the edges";
    ExpectNear(out, CPoint3d(-1, 0, 0));
}

TEST(ArcCurve, LiesInFacePlanesOnlyWhenEveryFaceIsParallel)
{
    Topology grid = BuildGrid(1);
    CEdge* edge = grid.edges.front();
    const CVector3d direction = edge->GetEndPosition() - edge->GetStartPosition();
    // A normal across the edge in the face's plane is not parallel to the face's.
    for (const auto& [normal, expected] :
         {std::pair{CVector3d(0, 0, 1), true}, std::pair{CVector3d(0, 0, -1), true},
          std::pair{direction.Cross(CVector3d(0, 0, 1)), false}})
    {
        auto* curve = new CArcCurve(edge->GetStartPosition(), direction, normal, 0, kHalfPi);
        ASSERT_TRUE(IsCircularArcCurve(curve));
        edge->SetCurve(curve);
        curve->SetFirstEdge(edge);
        curve->SetLastEdge(edge);
        EXPECT_EQ(curve->LiesInFacePlanes(), expected);
        edge->DetachCurve();
    }
    auto* plain = new CCurve;
    edge->SetCurve(plain);
    plain->SetFirstEdge(edge);
    plain->SetLastEdge(edge);
    EXPECT_FALSE(plain->LiesInFacePlanes());
    edge->DetachCurve();
}

TEST(ArcCurve, ReshapeThroughBendsTheEdgesThroughThePoint)
{
    Chain quarter(ArcPoints(2, 0, kHalfPi, 4), false);
    CArcCurve* arc = Arc(quarter, 2);
    const CPoint3d target = Polar(2.5, kPi / 4);
    ChangeCounter rounds(quarter.vertices[1]);
    arc->ReshapeThrough(target + CVector3d(0, 0, 1));
    EXPECT_GE(rounds.m_count, 1);
    EXPECT_LE(rounds.m_count, CArcCurve::kMaxFitRounds);
    ExpectNear(quarter.vertices.front()->GetPosition(), CPoint3d(2, 0, 0));
    ExpectNear(quarter.vertices.back()->GetPosition(), CPoint3d(0, 2, 0));
    bool through = false;
    for (const CEdge* edge : quarter.edges)
    {
        through = through || edge->IsPointOnEdge(target);
    }
    EXPECT_TRUE(through);
    for (const CVertex* vertex : quarter.vertices)
    {
        EXPECT_TRUE(arc->IsPointOnCurve(vertex->GetPosition()));
    }

    // Targets the edges can never pass through still end the loop.
    for (const CPoint3d& far : {Polar(1e7, kPi / 4), Polar(-3, kPi / 4), CPoint3d(0, 0, 0)})
    {
        ChangeCounter bounded(quarter.vertices[1]);
        arc->ReshapeThrough(far);
        EXPECT_LE(bounded.m_count, CArcCurve::kMaxFitRounds);
    }
}

TEST(ArcCurve, ResizeThroughGrowsAFullCircleUntilItsEdgesPassThePoint)
{
    Chain ring(ArcPoints(2, 0, kTwoPi, 8), true);
    CArcCurve* circle = Arc(ring, 2);
    const double between = kPi / 8;
    ChangeCounter rounds(ring.vertices[3]);
    circle->ResizeThrough(Polar(1, between), Polar(3, between, 0.5));
    EXPECT_LE(rounds.m_count, CArcCurve::kMaxFitRounds);
    // The chord between two vertices passes through the point.
    EXPECT_NEAR(circle->GetArc().GetRadius(), 3 / std::cos(between), 2e-3);
    for (const CVertex* vertex : ring.vertices)
    {
        EXPECT_NEAR((vertex->GetPosition() - CPoint3d(0, 0, 0)).Length(),
                    circle->GetArc().GetRadius(), kNear);
    }
    EXPECT_TRUE(ring.edges[0]->IsPointOnEdge(Polar(3, between)));
    // A point at the centre changes nothing.
    const double radius = circle->GetArc().GetRadius();
    circle->ResizeThrough(Polar(1, between), CPoint3d(0, 0, 2));
    EXPECT_DOUBLE_EQ(circle->GetArc().GetRadius(), radius);
}

TEST(CurveMoveEnd, PlainChainsTurnAndScaleAboutTheirOtherEnd)
{
    struct Row
    {
        std::vector<CPoint3d> points;
        bool moveFirst;
        CPoint3d target;
        CPoint3d middle;
    };
    const Row rows[] = {
        // An L in z = 0 turned a quarter about its start.
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, {-1, 1, 0}, {0, 1, 0}},
        // The same dragged at its start: it turns about its end.
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, {2, 0, 0}, {2, 1, 0}},
        // A straight chain fits no plane: it turns about +z and doubles.
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, {0, 4, 0}, {0, 2, 0}},
    };
    for (const Row& row : rows)
    {
        Chain chain(row.points, false);
        CCurve* curve = chain.Join(new CCurve);
        CVertex* moving = row.moveFirst ? chain.vertices.front() : chain.vertices.back();
        const CPoint3d before = moving->GetPosition();
        CPoint3d old;
        curve->MoveEnd(moving, old, row.target);
        EXPECT_EQ(old, before);
        ExpectNear(moving->GetPosition(), row.target);
        ExpectNear(chain.vertices[1]->GetPosition(), row.middle);
    }
    // A closed chain does not move.
    Chain ring({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    CCurve* closed = ring.Join(new CCurve);
    CPoint3d old(7, 7, 7);
    closed->MoveEnd(ring.vertices.front(), old, CPoint3d(5, 5, 0));
    EXPECT_EQ(ring.vertices.front()->GetPosition(), CPoint3d(0, 0, 0));
    EXPECT_EQ(old, CPoint3d(7, 7, 7));
}

TEST(CurveMoveEnd, ArcsResizeBendOrMoveAnEnd)
{
    CPoint3d old;
    {
        Chain ring(ArcPoints(2, 0, kTwoPi, 6), true);
        CArcCurve* circle = Arc(ring, 2);
        circle->MoveEnd(ring.vertices[2], old, Polar(3, 1.0));
        EXPECT_NEAR(circle->GetArc().GetRadius(), 3, kNear);
        for (const CVertex* vertex : ring.vertices)
        {
            EXPECT_NEAR((vertex->GetPosition() - CPoint3d(0, 0, 0)).Length(), 3, kNear);
        }
    }
    {
        // An interior vertex bends the arc through the dragged position; the ends stay.
        Chain quarter(ArcPoints(2, 0, kHalfPi, 4), false);
        CArcCurve* arc = Arc(quarter, 2);
        const CPoint3d before = quarter.vertices[2]->GetPosition();
        arc->MoveEnd(quarter.vertices[2], old, Polar(2.5, kPi / 4));
        EXPECT_EQ(old, before);
        ExpectNear(quarter.vertices.front()->GetPosition(), CPoint3d(2, 0, 0));
        ExpectNear(quarter.vertices.back()->GetPosition(), CPoint3d(0, 2, 0));
        ExpectNear(quarter.vertices[2]->GetPosition(), Polar(2.5, kPi / 4), 1e-6);
        for (const CVertex* vertex : quarter.vertices)
        {
            EXPECT_NEAR((vertex->GetPosition() - arc->GetArc().GetCenter()).Length(),
                        arc->GetArc().GetRadius(), 1e-6);
        }
    }
    {
        // The end of an open arc moves as on a plain curve, the arc with it.
        Chain quarter(ArcPoints(2, 0, kHalfPi, 4), false);
        CArcCurve* arc = Arc(quarter, 2);
        arc->MoveEnd(quarter.vertices.back(), old, CPoint3d(-2, 2, 0));
        ExpectNear(old, CPoint3d(0, 2, 0));
        ExpectNear(quarter.vertices.back()->GetPosition(), CPoint3d(-2, 2, 0));
        ExpectNear(quarter.vertices.front()->GetPosition(), CPoint3d(2, 0, 0));
        ExpectNear(arc->GetArc().EndPoint(), CPoint3d(-2, 2, 0), 1e-6);
        ExpectNear(arc->GetArc().StartPoint(), CPoint3d(2, 0, 0), 1e-6);
    }
}

TEST(ArcCurve, AnEllipseIsRegeneratedOnItself)
{
    // Points of the ellipse with semi-axes 2 (x) and 1 (y), from parameter 0.3 to pi/2.
    std::vector<CPoint3d> points;
    for (int i = 0; i <= 4; ++i)
    {
        const double t = 0.3 + i * (kHalfPi - 0.3) / 4;
        points.push_back({2 * std::cos(t), std::sin(t), 0});
    }
    Chain chain(points, false);
    auto* ellipse = new CArcCurve;
    orlend::geometry::CArc3d arc(CPoint3d(0, 0, 0), CVector3d(2, 0, 0),
                                 orlend::geometry::CUnitVector3d(0, 0, 1), 0, kHalfPi);
    arc.SetCenterAndAxes(CPoint3d(0, 0, 0), CVector3d(2, 0, 0), CVector3d(0, 1, 0));
    arc.UpdateFromAxes(false);
    ellipse->SetArc(arc);
    ASSERT_FALSE(IsCircularArcCurve(ellipse));
    chain.Join(ellipse);
    const orlend::geometry::CArc3d& result = ellipse->GetArc();
    ExpectNear(result.StartPoint(), points.front());
    ExpectNear(result.EndPoint(), points.back());
    EXPECT_NEAR(result.GetEndAngle(), kHalfPi - 0.3, kNear);
    for (double t : {0.5, 1.0, 1.4})
    {
        const CPoint3d p = result.PointAt(t - 0.3);
        EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, kNear) << t;
    }
}

TEST(Curve, SplitIntoChainsOnlySplitsWhatIsNotOneChain)
{
    // One simple chain whose count is wrong: only the count is set right.
    Chain chain({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, false);
    CCurve* curve = chain.Join(new CCurve);
    curve->SetEdgeCount(5);
    std::vector<CCurve*> curves;
    EXPECT_FALSE(curve->SplitIntoChains(curves));
    EXPECT_TRUE(curves.empty());
    EXPECT_EQ(curve->GetEdgeCount(), 3);

    // The same chain with its ends named out of order is split into one new chain.
    curve->SetFirstEdge(chain.edges[1]);
    EXPECT_TRUE(curve->SplitIntoChains(curves));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->GetEdgeCount(), 3);
    std::vector<CEdge*> edges;
    EXPECT_EQ(curves[0]->GetEdges(edges), 3);
    for (const CEdge* edge : chain.edges)
    {
        EXPECT_EQ(edge->GetCurve(), curves[0]);
    }
}

// Edges of the curve that its chain does not reach are found in the parent container and
// in the containers nested in it.
TEST(Curve, DissolveReachesEdgesOfNestedContainers)
{
    CTestComponent outer;
    CTestComponent inner;
    outer.Add(&inner);
    Chain near({{0, 0, 0}, {1, 0, 0}}, false, &outer);
    Chain far({{5, 0, 0}, {6, 0, 0}}, false, &inner);
    auto* curve = new CCurve;
    // The last edge to join gives the curve its parent.
    far.edges[0]->SetCurve(curve);
    near.edges[0]->SetCurve(curve);
    curve->SetFirstEdge(near.edges[0]);
    curve->SetLastEdge(near.edges[0]);
    ASSERT_EQ(curve->GetParent(), &outer);
    curve->Dissolve();
    EXPECT_EQ(near.edges[0]->GetCurve(), nullptr);
    EXPECT_EQ(far.edges[0]->GetCurve(), nullptr);
}

TEST(Curve, ConvertToArcTakesOverEdgesOnACircle)
{
    Chain quarter(ArcPoints(2, 0, kHalfPi, 4), false);
    CCurve* plain = quarter.Join(new CCurve);
    CCurve* converted = plain->ConvertToArc();
    ASSERT_TRUE(IsCircularArcCurve(converted));
    EXPECT_EQ(converted->GetEdgeCount(), 4);
    EXPECT_EQ(converted->GetFirstEdge(), quarter.edges.front());
    EXPECT_EQ(converted->GetLastEdge(), quarter.edges.back());
    for (const CEdge* edge : quarter.edges)
    {
        EXPECT_EQ(edge->GetCurve(), converted);
    }
    EXPECT_NEAR(static_cast<CArcCurve*>(converted)->GetArc().GetRadius(), 2, kNear);

    Chain bent({{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}, {2, 3, 0}}, false);
    CCurve* kept = bent.Join(new CCurve);
    EXPECT_EQ(kept->ConvertToArc(), kept);
    EXPECT_EQ(bent.edges[0]->GetCurve(), kept);
}

TEST(EdgeCurve, KeyPointsDirectionsAndFlags)
{
    Chain quarter(ArcPoints(2, 0, kHalfPi, 3), false);
    CArcCurve* arc = Arc(quarter, 2);
    CPoint3d key;
    EXPECT_EQ(quarter.edges[0]->GetCurveKeyPoint(key), 0);
    ASSERT_EQ(quarter.edges[1]->GetCurveKeyPoint(key), 1);
    ExpectNear(key, Polar(2 * std::cos(kPi / 12), kPi / 4));
    EXPECT_TRUE(quarter.edges[0]->IsFirstInCurve());
    EXPECT_TRUE(quarter.edges[2]->IsLastInCurve());
    EXPECT_FALSE(quarter.edges[1]->IsFirstInCurve());
    EXPECT_EQ(quarter.edges[1]->GetCurveLastEdge(), quarter.edges[2]);

    // Along the arc the direction is its tangent, reversed at the curve's end.
    const CVector3d along = quarter.edges[0]->GetDirectionFrom(CPoint3d(2, 0, 0));
    EXPECT_NEAR(along.x, 0, kNear);
    EXPECT_NEAR(along.y, 1, kNear);
    const CVector3d back = quarter.edges[2]->GetDirectionFrom(CPoint3d(0, 2, 0));
    EXPECT_NEAR(back.x, 1, kNear);
    EXPECT_NEAR(back.y, 0, kNear);
    quarter.edges[1]->MarkCurveFlag();
    EXPECT_TRUE(arc->HasStraightEdgeFlag());
    const CVector3d chord = quarter.edges[2]->GetDirectionFrom(CPoint3d(0, 2, 0));
    EXPECT_EQ(chord, quarter.edges[2]->GetStartPosition() - quarter.edges[2]->GetEndPosition());

    Chain ring(ArcPoints(2, 0, kTwoPi, 6), true);
    Arc(ring, 2);
    EXPECT_EQ(ring.edges[0]->GetCurveKeyPoint(key), 0) << "the first quadrant point is a vertex";
    ASSERT_EQ(ring.edges[1]->GetCurveKeyPoint(key), 3);
    ExpectNear(key, CPoint3d(0, 2 * std::cos(kPi / 6), 0));

    // Soft and smooth count only while the rendering options' switches are on.
    CEdge* edge = quarter.edges[0];
    edge->SetSoftAndSmooth(true, true);
    orlend::appearance::CRenderingOptions options;
    EXPECT_TRUE(edge->IsSoft(&options));
    EXPECT_TRUE(edge->IsSmooth(&options));
    options.SetHideSoftEdges(false);
    options.SetAverageNormals(false);
    EXPECT_FALSE(edge->IsSoft(&options));
    EXPECT_FALSE(edge->IsSmooth(&options));
    EXPECT_TRUE(edge->IsSoft());
    EXPECT_TRUE(edge->IsSmooth());
}

TEST(EdgeCurve, SetLengthAtFreeEndMovesTheFreeEnd)
{
    Chain chain({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, false);
    EXPECT_EQ(chain.edges[1]->SetLengthAtFreeEnd(5), chain.vertices[2]);
    ExpectNear(chain.vertices[2]->GetPosition(), CPoint3d(1, 5, 0));
    EXPECT_EQ(chain.edges[0]->SetLengthAtFreeEnd(3), chain.vertices[0]);
    ExpectNear(chain.vertices[0]->GetPosition(), CPoint3d(-2, 0, 0));
    Chain ring({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    EXPECT_EQ(ring.edges[0]->SetLengthAtFreeEnd(3), nullptr);
    ExpectNear(ring.vertices[1]->GetPosition(), CPoint3d(1, 0, 0));
}

} // namespace
} // namespace kerneltest
