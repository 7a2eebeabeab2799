// Face loop records: built from faces with holes, clipped by planes, classified, and cut by
// a plane into stretches.

#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CFacePlaneCut.h"
#include "geometry/CPolygonLoops3d.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace orlend;
using namespace orlend::model;
using geometry::CFacePlaneCut;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CPolygonLoops3d;
using geometry::CVector3d;
using kerneltest::BuildPolygonFace;
using kerneltest::Square;

namespace
{

// The signed area of a loop of records about +z.
double SignedAreaZ(const CPolygonLoops3d& loops, int loop)
{
    // Shoelace sum over x and y, with z ignored: a loop counterclockwise seen from +z gives a
    // positive area, a clockwise one a negative area. For (0, 0), (4, 0), (0, 4) the terms are 0,
    // 16 and 0, so the result is 8. An empty loop gives 0.
    double sum = 0.0;
    const int count = loops.LoopVertexCount(loop);
    for (int i = 0; i < count; ++i)
    {
        const CPoint3d& a = loops.VertexPosition(loop, i);
        // The modulo pairs the last vertex with the first, which closes the loop.
        const CPoint3d& b = loops.VertexPosition(loop, (i + 1) % count);
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

bool EdgeJoins(const CEdge* edge, const CPoint3d& a, const CPoint3d& b)
{
    // A loop may run along an edge from its end to its start, so both directions count as a match.
    const CPoint3d s = edge->GetStartPosition();
    const CPoint3d e = edge->GetEndPosition();
    return (s == a && e == b) || (s == b && e == a);
}

// The stretches as increasing parameter pairs of their end points' x (or y) coordinates.
std::vector<std::pair<double, double>> Spans(const CFacePlaneCut& cut, bool alongY)
{
    // Each pair is put in rising order, rounded to six decimals and then sorted. The result
    // depends neither on the direction nor on the order of the stretches, and can be compared with
    // literal values by ==.
    std::vector<std::pair<double, double>> spans;
    for (int i = 0; i < cut.StretchCount(); ++i)
    {
        CPoint3d a;
        CPoint3d b;
        cut.SegmentPoints(i, a, b);
        const double u = alongY ? a.y : a.x;
        const double v = alongY ? b.y : b.x;
        spans.emplace_back(std::round(std::min(u, v) * 1e6) / 1e6,
                           std::round(std::max(u, v) * 1e6) / 1e6);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

using Spans_t = std::vector<std::pair<double, double>>;

} // namespace

TEST(PolygonLoops, BuildRecordsEachLoopWithTheEdgesArrivingAtItsVertices)
{
    kerneltest::Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    CPolygonLoops3d loops(face, nullptr, false);
    // Loop 0 is the outer boundary and loop 1 the hole; the area checks below rely on this order.
    ASSERT_EQ(loops.LoopCount(), 2);
    EXPECT_EQ(loops.LoopVertexCount(0), 4);
    EXPECT_EQ(loops.LoopVertexCount(1), 4);
    EXPECT_EQ(loops.face, face);
    EXPECT_FALSE(loops.singleLoop);
    EXPECT_FALSE(loops.hasSmoothNormals);
    for (int loop = 0; loop < 2; ++loop)
    {
        for (int j = 0; j < 4; ++j)
        {
            CPoint3d a;
            CPoint3d b;
            // The call returns the edge and also fills a and b with the ends of the segment
            // arriving at vertex j. No clipping has happened yet, so each segment is a whole edge
            // and its ends must be the edge's own.
            const CEdge* edge = loops.GetEdgeSegmentEdge(loop, j, a, b);
            ASSERT_NE(edge, nullptr);
            EXPECT_TRUE(EdgeJoins(edge, a, b)) << loop << " " << j;
            EXPECT_EQ(loops.VertexNormal(loop, j), face->GetNormal());
        }
    }
    // The outer loop runs about the face normal, the hole against it.
    EXPECT_GT(SignedAreaZ(loops, 0) * face->GetNormal().z, 0.0);
    // Multiplying by the normal's z keeps both checks valid whichever way the face points along z.
    EXPECT_LT(SignedAreaZ(loops, 1) * face->GetNormal().z, 0.0);

    // With true as the third argument only the outer loop is recorded, even though the face has a
    // hole.
    CPolygonLoops3d outer(face, nullptr, true);
    EXPECT_EQ(outer.LoopCount(), 1);
    // Completing the outer loop without a normal cache adds the hole.
    outer.BuildWithNormals(face, nullptr, nullptr);
    EXPECT_EQ(outer.LoopCount(), 2);

    CFace* square = BuildPolygonFace(topology, Square(0, 1));
    // Here the face has no hole, so the record is marked singleLoop and the completing call must
    // leave its count at 1.
    CPolygonLoops3d single(square, nullptr, true);
    EXPECT_TRUE(single.singleLoop);
    single.BuildWithNormals(square, nullptr, nullptr);
    EXPECT_EQ(single.LoopCount(), 1) << "a single loop gets no openings";
}

TEST(PolygonLoops, ClipByPlaneCases)
{
    kerneltest::Topology topology;
    CFace* triangle = BuildPolygonFace(topology, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
    CFace* holed = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    struct Case
    {
        const char* name;
        CFace* face;
        // The side where a*x + b*y + c*z + d is positive is kept: (1, 0, 0, -3) keeps x >= 3.
        CPlane3d plane;
        bool kept;
        bool clipped;
        int outerCount;
        int loopCount;
        double area;
    };
    // The areas follow from the kept side. Beyond x = 3 the triangle keeps the corner (3, 0), (4,
    // 0), (3, 1), which is 0.5. Beyond x = 5 the square keeps 5 * 10 and the hole 1 * 2, so 48
    // remains. Beyond x = 7 the hole has gone with its loop and 3 * 10 is left. Touching the plane
    // along an edge cuts nothing, while touching it at one vertex with the rest behind leaves
    // nothing.
    const Case cases[] = {
        {"one vertex in front", triangle, CPlane3d(1, 0, 0, -3), true, true, 3, 1, 0.5},
        {"edge on the plane", triangle, CPlane3d(1, 0, 0, 0), true, false, 3, 1, 8.0},
        {"all behind but one on it", triangle, CPlane3d(1, 0, 0, -4), false, false, 0, 0, 0},
        {"wholly behind", triangle, CPlane3d(-1, 0, 0, -5), false, false, 0, 0, 0},
        {"hole cut through", holed, CPlane3d(1, 0, 0, -5), true, true, 4, 2, 50.0 - 2.0},
        {"hole cut away", holed, CPlane3d(1, 0, 0, -7), true, true, 4, 1, 30.0},
    };
    for (const Case& c : cases)
    {
        CPolygonLoops3d loops(c.face, nullptr, false);
        // Reset for each case, so that no case inherits the answer of the one before.
        bool clipped = false;
        EXPECT_EQ(loops.ClipByPlane(c.plane, clipped), c.kept) << c.name;
        EXPECT_EQ(clipped, c.clipped) << c.name;
        // A face that is clipped away entirely must leave a record without loops, and clipped
        // stays false for it.
        ASSERT_EQ(loops.LoopCount(), c.loopCount) << c.name;
        if (!c.kept)
        {
            continue;
        }
        EXPECT_EQ(loops.LoopVertexCount(0), c.outerCount) << c.name;
        double area = 0.0;
        for (int loop = 0; loop < loops.LoopCount(); ++loop)
        {
            // Loop 0 adds its area and a hole takes its area away; the absolute value drops the
            // opposite running directions.
            area += std::fabs(SignedAreaZ(loops, loop)) * (loop == 0 ? 1 : -1);
        }
        EXPECT_NEAR(area, c.area, 1e-9) << c.name;
    }

    // The triangle's kept corner with two crossing points: the one arriving along the cut
    // has no edge, the other keeps the edge it lies on.
    CPolygonLoops3d loops(triangle, nullptr, false);
    bool clipped = false;
    ASSERT_TRUE(loops.ClipByPlane(CPlane3d(1, 0, 0, -3), clipped));
    // The kept corner has three segments: (3, 0) to (4, 0) on the bottom edge, (4, 0) to (3, 1) on
    // the sloping edge, and the one along the cut between (3, 1) and (3, 0). Only the last has no
    // edge, and both its ends have x = 3.
    int withoutEdge = 0;
    for (int j = 0; j < 3; ++j)
    {
        CPoint3d a;
        CPoint3d b;
        const CEdge* edge = loops.GetEdgeSegmentEdge(0, j, a, b);
        if (edge == nullptr)
        {
            ++withoutEdge;
            EXPECT_NEAR(a.x, 3.0, 1e-12);
            EXPECT_NEAR(b.x, 3.0, 1e-12);
        }
        else
        {
            // A clipped segment can be shorter than its edge, so the ends are tested for lying on
            // the edge, not for being its end points.
            EXPECT_TRUE(edge->IsPointOnEdge(a) && edge->IsPointOnEdge(b));
        }
    }
    EXPECT_EQ(withoutEdge, 1);
}

TEST(PolygonLoops, CrossingNormals)
{
    // Without smooth normals a crossing point takes the face's normal (a wall facing +x).
    kerneltest::Topology topology;
    // The wall's normal is +x and the clipping plane's is +z, so a crossing point that took its
    // normal from the plane would be noticed.
    CFace* wall = BuildPolygonFace(topology, {{0, 0, 0}, {0, 4, 0}, {0, 4, 4}, {0, 0, 4}}, {},
                                   CVector3d(1, 0, 0));
    CPolygonLoops3d loops(wall, nullptr, false);
    bool clipped = false;
    // Keeping z >= 2 leaves two corners of the wall and adds two crossing points; the loop below
    // checks both kinds.
    ASSERT_TRUE(loops.ClipByPlane(CPlane3d(0, 0, 1, -2), clipped));
    ASSERT_TRUE(clipped);
    for (int j = 0; j < loops.LoopVertexCount(0); ++j)
    {
        EXPECT_EQ(loops.VertexNormal(0, j), wall->GetNormal()) << j;
    }

    // Smooth normals interpolate; opposite ones pass through the face normal.
    CPolygonLoops3d smooth;
    // This record is filled by hand, without a face. The flag has to be set as well, since it
    // selects interpolation for the crossing points.
    smooth.hasSmoothNormals = true;
    // Stands in for the face normal. Opposite normals add up to zero at the half-way point and
    // give no direction of their own, so this one is needed there.
    smooth.normal = CVector3d(0, 0, 1);
    smooth.vertices = {{CPoint3d(0, 0, 0), CVector3d(1, 0, 0)},
                       {CPoint3d(4, 0, 0), CVector3d(0, 1, 0)},
                       {CPoint3d(4, 4, 0), CVector3d(-1, 0, 0)}};
    // The entry is the index one past the loop's last vertex in the shared vertex array: three
    // vertices, so 3.
    smooth.loopEnds = {3};
    // Keeping x >= 2 drops the vertex at the origin and cuts the two segments that meet there. The
    // crossing on the closing segment, (2, 2, 0), comes first in the new loop and (2, 0, 0)
    // follows it, then the two kept vertices, four in all.
    ASSERT_TRUE(smooth.ClipByPlane(CPlane3d(1, 0, 0, -2), clipped));
    ASSERT_EQ(smooth.LoopVertexCount(0), 4);
    // Half way from (4, 4, 0) [-x] back to (0, 0, 0) [+x]: through the face normal.
    EXPECT_TRUE(smooth.VertexNormal(0, 0).IsEqual(CVector3d(0, 0, 1), 1e-12));
    // Half way from (0, 0, 0) [+x] to (4, 0, 0) [+y].
    const double h = std::sqrt(0.5);
    // The interpolated normal has unit length: the plain average would be (0.5, 0.5, 0), while (h,
    // h, 0) with h = sqrt(0.5) is expected.
    EXPECT_TRUE(smooth.VertexNormal(0, 1).IsEqual(CVector3d(h, h, 0), 1e-12));
}

TEST(PolygonLoops, ClassifyOuterLoop)
{
    kerneltest::Topology topology;
    CPolygonLoops3d loops(BuildPolygonFace(topology, Square(0, 10)), nullptr, false);
    // The results are 0 for wholly in front, 1 for crossed by the plane and 2 for wholly behind.
    // The square's side at x = 0 lies on this plane, and touching it still counts as in front.
    EXPECT_EQ(loops.ClassifyOuterLoop(CPlane3d(1, 0, 0, 0)), 0);
    EXPECT_EQ(loops.ClassifyOuterLoop(CPlane3d(1, 0, 0, -5)), 1);
    EXPECT_EQ(loops.ClassifyOuterLoop(CPlane3d(1, 0, 0, -11)), 2);
    // A record without loops has nothing in front of the plane and is classified as behind.
    EXPECT_EQ(CPolygonLoops3d().ClassifyOuterLoop(CPlane3d(1, 0, 0, 0)), 2);
}

TEST(FacePlaneCut, CutCases)
{
    kerneltest::Topology topology;
    CFace* square = BuildPolygonFace(topology, Square(0, 10));
    CFace* holed = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    CFace* triangle = BuildPolygonFace(topology, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
    struct Case
    {
        const char* name;
        CFace* face;
        CPlane3d plane;
        bool built;
        Spans_t spans;
        // How many of the stretches run along an edge of the face instead of through its interior.
        int withEdge;
    };
    // The spans are x ranges. At y = 5 the holed face is crossed at x = 0, 4, 6 and 10, which pair
    // up as 0 to 4 and 6 to 10. The plane x = y enters the triangle at its corner (0, 0) and
    // leaves through the side x + y = 4 at (2, 2), hence 0 to 2. A parallel plane and one that
    // misses the face both make the build return false.
    const Case cases[] = {
        {"through the middle", square, CPlane3d(0, 1, 0, -5), true, {{0, 10}}, 0},
        {"either side of the hole", holed, CPlane3d(0, 1, 0, -5), true, {{0, 4}, {6, 10}}, 0},
        {"beside the hole", holed, CPlane3d(0, 1, 0, -2), true, {{0, 10}}, 0},
        {"edge in the plane", square, CPlane3d(0, 1, 0, 0), true, {{0, 10}}, 1},
        {"through a corner", triangle, CPlane3d(1, -1, 0, 0), true, {{0, 2}}, 0},
        {"parallel", square, CPlane3d(0, 0, 1, -1), false, {}, 0},
        {"missing", square, CPlane3d(0, 1, 0, -20), false, {}, 0},
    };
    for (const Case& c : cases)
    {
        const CPolygonLoops3d loops(c.face, nullptr, false);
        CFacePlaneCut cut;
        EXPECT_EQ(cut.BuildFromLoops(loops, c.plane), c.built) << c.name;
        if (!c.built)
        {
            continue;
        }
        EXPECT_EQ(Spans(cut, false), c.spans) << c.name;
        int withEdge = 0;
        for (int i = 0; i < cut.StretchCount(); ++i)
        {
            CPoint3d a;
            CPoint3d b;
            // A stretch through the interior yields null; only the one lying in the bottom edge
            // yields an edge, and it must span that edge completely.
            if (const CEdge* edge = cut.SegmentEdge(i, a, b))
            {
                ++withEdge;
                EXPECT_TRUE(EdgeJoins(edge, a, b)) << c.name;
            }
        }
        EXPECT_EQ(withEdge, c.withEdge) << c.name;
    }
}

TEST(FacePlaneCut, ClippedLoopsCutOnlyWhatIsLeft)
{
    kerneltest::Topology topology;
    CFace* holed = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    CPolygonLoops3d loops(holed, nullptr, false);
    bool clipped = false;
    // Removes x < 2, so the first stretch starts at 2. The unclipped face would give 0 to 4 and 6
    // to 10 for the same cut.
    ASSERT_TRUE(loops.ClipByPlane(CPlane3d(1, 0, 0, -2), clipped));
    CFacePlaneCut cut;
    ASSERT_TRUE(cut.BuildFromLoops(loops, CPlane3d(0, 1, 0, -5)));
    EXPECT_EQ(Spans(cut, false), (Spans_t{{2, 4}, {6, 10}}));
}

TEST(PolygonLoops, SectionClipStackCutsByEveryPlane)
{
    kerneltest::Topology topology;
    CFace* square = BuildPolygonFace(topology, Square(0, 10));
    CSectionPlane first;
    // The two planes keep x >= 2 and y <= 6, which leaves a rectangle of 8 by 6.
    first.StorePlane(CPlane3d(1, 0, 0, -2));
    CSectionPlane second;
    second.StorePlane(CPlane3d(0, -1, 0, 6));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&first);
    clip.PushSectionPlane(&second);
    CPolygonLoops3d loops(square, nullptr, false);
    bool clipped = false;
    ASSERT_TRUE(clip.ClipPolygon(loops, &clipped));
    EXPECT_TRUE(clipped);
    // The area is compared with its sign, so the loop must still run counterclockwise about +z
    // after both cuts.
    EXPECT_NEAR(SignedAreaZ(loops, 0), 8.0 * 6.0, 1e-9);
    CSectionPlane away;
    // Keeps only x <= -20, where the square has no part, so clipping by the whole stack must
    // report that nothing is left.
    away.StorePlane(CPlane3d(-1, 0, 0, -20));
    clip.PushSectionPlane(&away);
    // A fresh record is needed, because the first one has already been cut down by the two earlier
    // planes.
    CPolygonLoops3d again(square, nullptr, false);
    EXPECT_FALSE(clip.ClipPolygon(again, &clipped));
    // One pop for each of the three pushes, made while the planes passed in by address still
    // exist.
    clip.PopSectionPlane();
    clip.PopSectionPlane();
    clip.PopSectionPlane();
}
