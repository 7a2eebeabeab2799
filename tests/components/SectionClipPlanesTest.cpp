// The section clip-plane stack: the kept side with its tolerance, planes carried into
// entered instances, segment, interval, loop and polygon clipping, point classification and
// the plane masks over the first six entries.

#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CLineInterval.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CTransformation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using orlend::geometry::CLineInterval;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CPolygonLoops3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::model::CSectionClipPlanes;
using orlend::model::CSectionPlane;

class SectionClipPlanesTest : public ::testing::Test
{
protected:
    // The fixture owns the planes through pointers, so an address handed out earlier stays valid
    // when the list grows. The stack is given just the address.
    CSectionPlane* Plane(const CPlane3d& plane)
    {
        m_planes.push_back(std::make_unique<CSectionPlane>());
        m_planes.back()->StorePlane(plane);
        return m_planes.back().get();
    }

    CSectionClipPlanes m_clip;
    std::vector<std::unique_ptr<CSectionPlane>> m_planes;
};

TEST_F(SectionClipPlanesTest, KeptSideHasTheModelTolerance)
{
    m_clip.PushSectionPlane(Plane(CPlane3d(0, 0, 1, 0)));
    const struct
    {
        // A point 0.0005 behind the plane still counts as kept and one 0.002 behind it does not,
        // so the tolerance lies between the two.
        double z;
        bool kept;
    } cases[] = {{1.0, true}, {0.0, true}, {-0.0005, true}, {-0.002, false}, {-5.0, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_clip.IsPointKept(CPoint3d(3, 4, c.z)), c.kept) << c.z;
    }
    // Suspending leaves the plane on the stack but makes the tests act as if there were none.
    // Otherwise the point at z = -5 would be refused, both masks would have bit 0 set and the
    // classification would be 2.
    m_clip.SetSuspended(true);
    EXPECT_TRUE(m_clip.IsPointKept(CPoint3d(0, 0, -5)));
    EXPECT_EQ(m_clip.CoincidentPlaneMask(CPlane3d(0, 0, 1, 0)), 0u);
    EXPECT_EQ(m_clip.SegmentOnPlaneMask(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0)), 0u);
    EXPECT_EQ(m_clip.ClassifyPoints({CPoint3d(0, 0, -5)}), 0);
}

TEST_F(SectionClipPlanesTest, PlanesFollowTheEnteredInstances)
{
    CSectionPlane* plane = Plane(CPlane3d(0, 0, 1, 0));
    m_clip.PushSectionPlane(plane);
    EXPECT_EQ(m_clip.GetEntry(0).GetCurrentPlane().d(), 0.0);
    // Inside an instance moved by 5 in z, the inner z is the outer z less 5. The kept side z >= 0
    // therefore reads z + 5 >= 0 there, and d goes from 0 to 5.
    m_clip.PushTransform(CTransformation(CVector3d(0, 0, 5)));
    const CPlane3d entered = m_clip.GetEntry(0).GetCurrentPlane();
    EXPECT_TRUE(entered.IsEqual(CPlane3d(0, 0, 1, 5), true, 1e-12));
    EXPECT_TRUE(m_clip.IsPointKept(CPoint3d(0, 0, -4.5)));
    EXPECT_FALSE(m_clip.IsPointKept(CPoint3d(0, 0, -5.5)));
    // A second level turned a quarter about x: z = -5 of the outer level is y = 5 inside.
    m_clip.PushTransform(
        CTransformation::Rotation(CPoint3d(), CVector3d(1, 0, 0), -1.5707963267948966));
    // The turn takes (0, 4, 0) to z = -4 in the first instance, which is z = 1 outside and kept.
    // (0, 6, 0) ends at z = -1 outside and is cut.
    EXPECT_TRUE(m_clip.IsPointKept(CPoint3d(0, 4, 0)));
    EXPECT_FALSE(m_clip.IsPointKept(CPoint3d(0, 6, 0)));
    m_clip.PopTransform();
    m_clip.PopTransform();
    // Back at the outer level the original boundary z = 0 holds again.
    EXPECT_TRUE(m_clip.IsPointKept(CPoint3d(0, 0, 0)));
    EXPECT_FALSE(m_clip.IsPointKept(CPoint3d(0, 0, -1)));
    // Popping more than was pushed falls back to the plane's own.
    m_clip.PopTransform();
    // Compared with a tolerance of zero: the plane is taken over from the section plane exactly,
    // with no rounding left from the transformations.
    EXPECT_TRUE(m_clip.GetEntry(0).GetCurrentPlane().IsEqual(plane->GetPlane(), true, 0.0));
    m_clip.PopSectionPlane();
    // The stack is already empty here, and one more pop is accepted.
    m_clip.PopSectionPlane();
    EXPECT_TRUE(m_clip.IsEmpty());
}

TEST_F(SectionClipPlanesTest, SegmentsAreShortenedOrRefused)
{
    m_clip.PushSectionPlane(Plane(CPlane3d(1, 0, 0, 0)));
    const struct
    {
        CPoint3d start, end;
        bool kept;
        CPoint3d keptStart, keptEnd;
    } cases[] = {
        {{-3, 0, 0}, {-1, 1, 0}, false, {-3, 0, 0}, {-1, 1, 0}},
        {{-2, 0, 0}, {2, 0, 0}, true, {0, 0, 0}, {2, 0, 0}},
        {{2, 1, 0}, {-2, 1, 0}, true, {2, 1, 0}, {0, 1, 0}},
        {{1, 2, 3}, {4, 5, 6}, true, {1, 2, 3}, {4, 5, 6}},
        {{5, 0, 0}, {5.0005, 0, 0}, false, {5, 0, 0}, {5.0005, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // ClipSegment moves the ends in place, so it works on copies. Where it refuses a segment,
        // both ends stay untouched, as the first and last cases check.
        CPoint3d start = c.start;
        CPoint3d end = c.end;
        EXPECT_EQ(m_clip.ClipSegment(start, end), c.kept) << c.start.x << " " << c.end.x;
        // With x >= 0 kept, the segment from x = -2 to 2 becomes 0 to 2, and in the opposite
        // direction the end moves instead of the start. The last case lies wholly on the kept side
        // but is just 0.0005 long, and is refused as too short.
        EXPECT_TRUE(start.IsEqual(c.keptStart, 1e-9));
        EXPECT_TRUE(end.IsEqual(c.keptEnd, 1e-9));
    }
    CLineInterval line;
    line.InitFromLine(orlend::geometry::CLine3d(CPoint3d(0, 0, 0), CVector3d(-1, 0, 0)), true,
                      true);
    // The line runs towards -x, so x = -t along it. Keeping x >= 0 means t <= 0: the end moves to
    // 0 and the start stays infinite.
    ASSERT_TRUE(m_clip.ClipLineInterval(line));
    EXPECT_TRUE(line.IsStartInfinite());
    EXPECT_NEAR(line.GetEnd(), 0.0, 1e-9);
    // This plane keeps x <= -1. Nothing of the line satisfies that together with x >= 0, so the
    // interval is refused.
    m_clip.PushSectionPlane(Plane(CPlane3d(-1, 0, 0, -1)));
    EXPECT_FALSE(m_clip.ClipLineInterval(line));
}

TEST_F(SectionClipPlanesTest, ClassifiesPointSetsAgainstEveryPlane)
{
    m_clip.PushSectionPlane(Plane(CPlane3d(0, 0, 1, 0)));
    m_clip.PushSectionPlane(Plane(CPlane3d(1, 0, 0, 0)));
    const struct
    {
        std::vector<CPoint3d> points;
        // 0 means that the points are on the kept side of both planes, 1 that a plane separates
        // them, 2 that a plane has them all on its cut side. An empty set also gives 2.
        int32_t answer;
    } cases[] = {
        {{}, 2},
        {{{1, 0, 1}, {2, 0, 0}}, 0},
        {{{1, 0, 1}, {1, 0, -1}}, 1},
        {{{-1, 0, 1}, {1, 0, 1}}, 1},
        {{{1, 0, -1}, {2, 0, -2}}, 2},
        {{{1, 0, -0.0000005}}, 0},
        {{{1, 0, -0.000002}}, 2},
    };
    for (const auto& c : cases)
    {
        // The tolerance is much finer here than for a single point: -0.0000005 still counts as
        // kept and -0.000002 does not, while IsPointKept accepts -0.0005.
        EXPECT_EQ(m_clip.ClassifyPoints(c.points), c.answer) << c.points.size();
    }
}

TEST_F(SectionClipPlanesTest, MasksCoverTheFirstSixEntries)
{
    EXPECT_EQ(m_clip.CoincidentPlaneMask(CPlane3d(0, 0, 1, 0)), 0u);
    // Seven planes z >= 0 to z >= 6, so entry i lies at z = i. The masks have bits for entries 0
    // to 5, which leaves the last plane without one.
    for (int i = 0; i < 7; ++i)
    {
        m_clip.PushSectionPlane(Plane(CPlane3d(0, 0, 1, -double(i))));
    }
    EXPECT_EQ(m_clip.CoincidentPlaneMask(CPlane3d(0, 0, 1, -2)), 1u << 2);
    // The plane -z + 5 = 0 is the same as z = 5 seen from the other side. The direction of the
    // normal does not matter for the mask.
    EXPECT_EQ(m_clip.CoincidentPlaneMask(CPlane3d(0, 0, -1, 5)), 1u << 5);
    EXPECT_EQ(m_clip.CoincidentPlaneMask(CPlane3d(0, 0, 1, -6)), 0u);
    // This call looks beyond the sixth entry, so it finds the plane for which the mask has no bit.
    EXPECT_TRUE(m_clip.HasCoincidentPlane(CPlane3d(0, 0, 1, -6)));
    // Both ends must lie on the same plane within the tolerance: z = 3 and 3.0005 do. In the next
    // check the ends lie on two different planes, 3 and 4, and no bit is set.
    EXPECT_EQ(m_clip.SegmentOnPlaneMask(CPoint3d(0, 0, 3), CPoint3d(7, 1, 3.0005)), 1u << 3);
    EXPECT_EQ(m_clip.SegmentOnPlaneMask(CPoint3d(0, 0, 3), CPoint3d(7, 1, 4)), 0u);
    EXPECT_EQ(m_clip.SegmentOnPlaneMask(CPoint3d(0, 0, 6), CPoint3d(7, 1, 6)), 0u);
    // The seventh plane (z >= 6) still cuts.
    EXPECT_FALSE(m_clip.IsPointKept(CPoint3d(0, 0, 5.9)));
    EXPECT_TRUE(m_clip.IsPointKept(CPoint3d(0, 0, 6)));
    CPoint3d start(0, 0, 0);
    CPoint3d end(0, 0, 10);
    ASSERT_TRUE(m_clip.ClipSegment(start, end));
    // The segment is cut by all seven planes in turn, and the strictest, z >= 6, decides where it
    // starts.
    EXPECT_NEAR(start.z, 6.0, 1e-9);
}

// One case of the fixture file. A case whose result line says none keeps kept at false and has no
// result points.
struct LoopCase
{
    std::string name;
    std::vector<CPlane3d> planes;
    std::vector<CPoint3d> loop;
    bool kept = false;
    std::vector<CPoint3d> result;
};

// Reads a count and then that many triples of coordinates from the rest of the same line.
std::vector<CPoint3d> ReadPoints(std::istringstream& line)
{
    size_t count = 0;
    line >> count;
    std::vector<CPoint3d> points(count);
    for (CPoint3d& point : points)
    {
        line >> point.x >> point.y >> point.z;
    }
    return points;
}

std::vector<LoopCase> ReadLoopCases()
{
    std::vector<LoopCase> cases;
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    // Without the variable the list comes back empty. The test requires at least 40 cases, so it
    // then fails instead of passing with nothing compared.
    if (root == nullptr)
    {
        return cases;
    }
    std::ifstream in(std::string(root) + "/tests/fixtures/components/section_clip_loops.txt");
    std::string text;
    while (std::getline(in, text))
    {
        std::istringstream line(text);
        // The classic locale fixes the dot as the decimal sign, whatever locale the process runs
        // in.
        line.imbue(std::locale::classic());
        std::string word;
        line >> word;
        if (word == "case")
        {
            // Opens a new case that the plane, loop and result lines after it fill in, so a case
            // line has to come before them.
            cases.emplace_back();
            line >> cases.back().name;
        }
        else if (word == "plane")
        {
            double a, b, c, d;
            line >> a >> b >> c >> d;
            CPlane3d plane;
            plane.SetCoefficients(a, b, c, d);
            cases.back().planes.push_back(plane);
        }
        else if (word == "loop")
        {
            cases.back().loop = ReadPoints(line);
        }
        else if (word == "result")
        {
            if (text.find("none") == std::string::npos)
            {
                cases.back().kept = true;
                cases.back().result = ReadPoints(line);
            }
        }
    }
    return cases;
}

TEST_F(SectionClipPlanesTest, PointLoopsMatchTheReferenceCuts)
{
    const std::vector<LoopCase> cases = ReadLoopCases();
    ASSERT_GE(cases.size(), 40u);
    for (const LoopCase& c : cases)
    {
        // A new stack for each case, so that no planes are left from the one before.
        CSectionClipPlanes clip;
        for (const CPlane3d& plane : c.planes)
        {
            clip.PushSectionPlane(Plane(plane));
        }
        // The loop is clipped in place, so the case's own points are kept for the comparison of
        // sizes below.
        std::vector<CPoint3d> points = c.loop;
        ASSERT_EQ(clip.ClipPointLoop(points), c.kept) << c.name;
        if (!c.kept)
        {
            EXPECT_EQ(points.size(), c.loop.size()) << c.name << ": a refused loop stays";
            continue;
        }
        // The sizes have to agree before the loop below runs, since it indexes both lists with the
        // same counter.
        ASSERT_EQ(points.size(), c.result.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Points are compared index by index, so the starting point and the direction of the
            // loop have to match too, not just the shape.
            EXPECT_TRUE(points[i].IsEqual(c.result[i], 1e-9)) << c.name << " point " << i;
        }
    }
}

TEST_F(SectionClipPlanesTest, PointLoopsSkipRepeatsAndKeepWithoutPlanes)
{
    std::vector<CPoint3d> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    std::vector<CPoint3d> unchanged = square;
    // With no plane on the stack a loop is kept as it is.
    EXPECT_TRUE(m_clip.ClipPointLoop(unchanged));
    EXPECT_EQ(unchanged.size(), 4u);
    m_clip.PushSectionPlane(Plane(CPlane3d(1, 0, 0, 0)));
    // A repeated corner changes nothing.
    std::vector<CPoint3d> repeated = {
        {-1, -1, 0}, {1, -1, 0}, {1, -1, 0.0005}, {1, 1, 0}, {-1, 1, 0}};
    // The plane keeps x >= 0, so the bottom side is cut at (0, -1) and the top side at (0, 1). The
    // third point lies 0.0005 from the second and is dropped as a repeat, which leaves four
    // points.
    ASSERT_TRUE(m_clip.ClipPointLoop(repeated));
    const std::vector<CPoint3d> expected = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(repeated.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE(repeated[i].IsEqual(expected[i], 1e-9)) << i;
    }
    std::vector<CPoint3d> empty;
    // A loop without points is refused, even though no plane cut anything away.
    EXPECT_FALSE(m_clip.ClipPointLoop(empty));
}

// Records each plane the polygon clipper is given; cuts away everything below z = 0.
std::vector<CPlane3d> g_clipperPlanes;

// The loops are not changed: d alone decides the answers. A d of 0 reports no cut and any other
// value reports one, while a d of -10 or less says that nothing is left. A plain function has to
// be handed over, so it records into a global.
bool RecordingClipper(CPolygonLoops3d& loops, const CPlane3d& plane, bool* clipped)
{
    g_clipperPlanes.push_back(plane);
    *clipped = plane.d() != 0.0;
    return plane.d() > -10.0 && !loops.vertices.empty();
}

TEST_F(SectionClipPlanesTest, PolygonsGoToTheClipperPlaneByPlane)
{
    CPolygonLoops3d loops;
    loops.vertices.resize(3);
    loops.loopEnds = {3};
    // Starts as true so that the false expected below must have been written by the call.
    bool clipped = true;
    EXPECT_TRUE(m_clip.ClipPolygon(loops, &clipped));
    EXPECT_FALSE(clipped);
    // The clipper is set on the class and shared by all stacks, which is why the test sets it back
    // to null at the end.
    CSectionClipPlanes::SetPolygonClipper(RecordingClipper);
    g_clipperPlanes.clear();
    m_clip.PushSectionPlane(Plane(CPlane3d(0, 0, 1, 0)));
    m_clip.PushSectionPlane(Plane(CPlane3d(0, 1, 0, 3)));
    EXPECT_TRUE(m_clip.ClipPolygon(loops, &clipped));
    // The first plane has d = 0 and reports no cut, the second has d = 3 and reports one. The
    // result for the whole stack is true.
    EXPECT_TRUE(clipped);
    ASSERT_EQ(g_clipperPlanes.size(), 2u);
    EXPECT_EQ(g_clipperPlanes[1].d(), 3.0);
    // With d = -20 the clipper says that nothing is left. The fourth plane is pushed so that the
    // count below can show it is not reached: three calls for four planes.
    m_clip.PushSectionPlane(Plane(CPlane3d(0, 1, 0, -20)));
    m_clip.PushSectionPlane(Plane(CPlane3d(0, 1, 0, 1)));
    g_clipperPlanes.clear();
    // The caller may pass null for the flag. The clipper writes through its pointer without
    // checking it, so the stack has to give it a valid one.
    EXPECT_FALSE(m_clip.ClipPolygon(loops, nullptr));
    EXPECT_EQ(g_clipperPlanes.size(), 3u) << "stops at the plane that leaves nothing";
    m_clip.SetSuspended(true);
    // While suspended, the polygon is kept and reported as not cut, although the plane with d =
    // -20 is still on the stack.
    EXPECT_TRUE(m_clip.ClipPolygon(loops, &clipped));
    EXPECT_FALSE(clipped);
    CSectionClipPlanes::SetPolygonClipper(nullptr);
}

} // namespace
