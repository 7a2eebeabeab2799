// The validity messages of vertices, edges, loops and curves in the three modes: what is
// reported, what the check answers, and what a fix leaves behind.

#include "geometry/CPlane3d.h"
#include "kernel/CArchiveException.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Table-driven checks of damaged topologies: a builder fills a Case with a small topology, one
// damage and the message expected for it, and a row of kRows pairs that builder with a mode, an
// answer and a form of report. The parameterized test builds the case, clears the validity report,
// runs the check, compares answer and report, and only then asks whether the repair took and runs
// the cleanup. The report outlives a single check, so each test clears it just before checking.
// The tests after the table cover undamaged topologies and exceptions thrown inside a check.
// Expected messages name entities through D, the text of the kernel's own description.
std::string D(const CEntity* entity)
{
    return CEntity::GetDescription(entity).ToUtf8();
}

// A damaged topology, the entity to check, the message its damage reports, and a test of
// what a fix left.
struct Case
{
    // Declared before the topology so that it is destroyed after it: the faces and edges are
    // erased while the component they have as parent still exists.
    std::unique_ptr<CTestComponent> component = std::make_unique<CTestComponent>();
    Topology topology;
    // Points into the topology or at a curve on its edges; the case does not own it separately.
    CEntity* checked = nullptr;
    // The message without the " - fixed" ending. A trailing line break is part of it for damage
    // that no row expects to be fixed, and it also decides how strictly the test compares the
    // report.
    std::string message;
    // Asked only in rows that expect kFixed. The default answers true, so a builder used in such a
    // row has to set its own test, or the repair goes unchecked.
    std::function<bool()> repaired = [] { return true; };
    // Undoes what a check that did not fix left, so the topology erases cleanly.
    std::function<void()> cleanup = [] {};
};

// One run of a builder in one mode. The same builder appears in several rows, and each row builds
// its damage afresh, so a fix in one row cannot affect another.
struct ValidityRow
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(Case&)> build;
    int32_t mode;
    int32_t result;
    // The report: the message alone, with " - fixed\n", or nothing.
    enum Report
    {
        kMessage,
        kFixed,
        kSilent,
    } report;
};

// A cube corner lists 3 edges; adding edge 0 to its start vertex again makes 4, with one of them a
// duplicate. The edge itself is unchanged.
void SharedEdgeListedTwice(Case& c)
{
    c.topology = BuildCube();
    CEdge* edge = c.topology.edges[0];
    CVertex* vertex = edge->GetStartVertex();
    vertex->AddEdge(edge, false);
    c.checked = vertex;
    c.message = D(vertex) + " references " + D(edge) + " more than once";
    c.repaired = [vertex] { return vertex->GetEdgeCount() == 3; };
    // Runs after a fix too. The count tells the cases apart: at 4 the duplicate is still there and
    // one listing is removed, at 3 the fix has done so and another removal would take the edge's
    // proper listing.
    c.cleanup = [vertex, edge]
    {
        if (vertex->GetEdgeCount() == 4)
        {
            vertex->RemoveEdge(edge, false);
        }
    };
}

void VertexWithParent(Case& c)
{
    c.topology = BuildCube();
    CVertex* vertex = c.topology.edges[0]->GetStartVertex();
    SetEntityParent(vertex, c.component.get());
    c.checked = vertex;
    c.message = "The parent for " + D(vertex) + " is not NULL";
}

void VertexNotANumber(Case& c)
{
    c.topology = BuildCube();
    CVertex* vertex = c.topology.edges[0]->GetStartVertex();
    vertex->SetPosition(CPoint3d(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    c.checked = vertex;
    c.message = "The position for " + D(vertex) + " is not valid";
    // NaN compares unequal to everything, so this equality can hold only once the fix has replaced
    // the coordinate.
    c.repaired = [vertex] { return vertex->GetPosition() == CPoint3d(); };
}

// Breaks the link from one side only: the vertex no longer lists the edge, but the edge still
// names the vertex. That is why GetStartVertex can still be used for the message and for the
// repair test.
void EdgeMissingFromItsVertex(Case& c)
{
    c.topology = BuildCube();
    CEdge* edge = c.topology.edges[0];
    edge->GetStartVertex()->RemoveEdge(edge, false);
    c.checked = edge;
    c.message = D(edge) + " is not referenced by " + D(edge->GetStartVertex());
    c.repaired = [edge] { return edge->GetStartVertex()->HasEdge(edge); };
}

void EdgeOfZeroLength(Case& c)
{
    c.topology = BuildCube();
    CEdge* edge = c.topology.edges[0];
    // The ends are 0.0005 apart, not equal, so the check has to treat vertices this close as
    // identical. A fix does not mend this: the row in fix mode expects the plain message and
    // kMustErase as well.
    edge->GetEndVertex()->SetPosition(edge->GetStartPosition() + CVector3d(0.0005, 0, 0));
    c.checked = edge;
    c.message = "The start and end vertices are identical for " + D(edge) + "\n";
}

void EdgeWithoutEnd(Case& c)
{
    auto* edge = new CEdge(new CVertex(CPoint3d()), nullptr, false);
    // Listed in the topology so that its destructor erases the edge, although it never joins a
    // component.
    c.topology.edges.push_back(edge);
    c.checked = edge;
    c.message = "One of the vertices for " + D(edge) + " is NULL.\n";
}

// A face bounded by two edges between the same two vertices.
void LoopOfTwoUses(Case& c)
{
    auto* a = new CVertex(CPoint3d(0, 0, 0));
    auto* b = new CVertex(CPoint3d(1, 0, 0));
    // The second edge runs back from b to a, so the ring a, b, a closes properly and its only
    // damage is having two uses.
    CEdge* edges[2] = {new CEdge(a, b, false), new CEdge(b, a, false)};
    c.topology.edges.assign(edges, edges + 2);
    auto* loop = new CLoop(CVector3d(0, 0, 1), 2, edges);
    auto* face = new CFace(CPlane3d(CPoint3d(), CVector3d(0, 0, 1)), loop);
    c.topology.faces.push_back(face);
    // Comes after the face and edges are in the topology's lists, because AddTo hands over what
    // those lists hold at the time of the call.
    c.topology.AddTo(*c.component);
    c.checked = loop;
    c.message = D(loop) + " for " + D(face) + " has too few edges\n";
}

void OuterLoopClockwise(Case& c)
{
    c.topology = BuildCube();
    c.topology.AddTo(*c.component);
    CFace* face = c.topology.faces[0];
    // Turns the plane's normal and leaves the loop's ring alone, so a loop that was
    // counter-clockwise about the old normal is clockwise about the new one. Reversing the whole
    // face would keep the two in agreement and damage nothing.
    face->ReversePlane();
    c.checked = face->GetOuterLoop();
    c.message = D(face->GetOuterLoop()) + " for " + D(face) + " is oriented wrong";
    // A copy taken after the damage. The fix is expected to turn the plane back, which gives
    // exactly the opposite normal; reversing the loop instead would leave the normal as it is and
    // fail the test.
    const CVector3d wrong = face->GetNormal();
    c.repaired = [face, wrong] { return face->GetNormal() == -wrong; };
}

void LoopWithoutFace(Case& c)
{
    c.topology = BuildCube();
    CLoop* loop = c.topology.faces[0]->GetOuterLoop();
    // The face still holds the loop; only the loop's link back is cut. The cleanup restores it
    // before the topology erases the face.
    loop->SetFace(nullptr);
    c.checked = loop;
    c.message = "The face for " + D(loop) + " is not a CFace\n";
    CFace* face = c.topology.faces[0];
    c.cleanup = [loop, face] { loop->SetFace(face); };
}

void CurveWithoutEnds(Case& c)
{
    c.topology = BuildCube();
    c.topology.AddTo(*c.component);
    // Does not go through Join, so the curve has an edge on it but its first and last edge are
    // never set.
    auto* curve = new CCurve;
    CEdge* edge = c.topology.edges[0];
    edge->SetCurve(curve);
    c.checked = curve;
    c.message = "The start or end edge for " + D(curve) + " is NULL";
    // The fix dissolves the curve instead of choosing ends for it, which shows as an edge without
    // a curve.
    c.repaired = [edge] { return edge->GetCurve() == nullptr; };
    c.cleanup = [edge] { edge->DetachCurve(); };
}

// Edges between the points, in the case's component and topology.
std::vector<CEdge*> Edges(Case& c, const std::vector<CPoint3d>& points,
                          const std::vector<std::pair<int, int>>& pairs)
{
    // Edges that name the same index share one vertex object, which is what connects them; equal
    // positions alone would not. A point that no pair names would give a vertex that no edge
    // reaches, so each point must be used.
    std::vector<CVertex*> vertices;
    for (const CPoint3d& p : points)
    {
        vertices.push_back(new CVertex(p));
    }
    std::vector<CEdge*> edges;
    for (const auto& [a, b] : pairs)
    {
        edges.push_back(
            new CEdge(vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)], false));
        c.component->Add(edges.back());
        c.topology.edges.push_back(edges.back());
    }
    return edges;
}

// Puts the edges on the curve, names its ends and then updates its geometry, in that order, so the
// update sees the finished chain. The ends are not required to be among the edges, which
// CurveEndOnAnotherCurve relies on.
CCurve* Join(CCurve* curve, const std::vector<CEdge*>& edges, CEdge* first, CEdge* last)
{
    for (CEdge* edge : edges)
    {
        edge->SetCurve(curve);
    }
    curve->SetFirstEdge(first);
    curve->SetLastEdge(last);
    curve->UpdateGeometry(true, false);
    return curve;
}

// Three chains of one curve meet at a vertex.
void CurveBranch(Case& c)
{
    // Edge 0 runs 1-2, edge 1 runs 0-1, edge 2 runs 0-3 and edge 3 runs 0-4. Three of them meet at
    // vertex 0, so the chains are 0-1-2, 0-3 and 0-4.
    const std::vector<CEdge*> edges =
        Edges(c, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 1, 0}, {-1, -1, 0}},
              {{1, 2}, {0, 1}, {0, 3}, {0, 4}});
    CCurve* curve = Join(new CCurve, edges, edges[0], edges[2]);
    c.checked = curve;
    c.message = "The connectivity for " + D(curve) + " is bad";
    c.repaired = [edges, curve]
    {
        // A fix must give each chain a new curve: four edges on three distinct curves, none of
        // them the old one. The old curve is compared by address only and never read, as the fix
        // may have erased it.
        std::set<CCurve*> curves;
        for (CEdge* edge : edges)
        {
            if (edge->GetCurve() == nullptr || edge->GetCurve() == curve)
            {
                return false;
            }
            curves.insert(edge->GetCurve());
        }
        for (CCurve* chain : curves)
        {
            // Messages from these checks cannot disturb the comparison, because the test has
            // already copied the report when it calls this.
            if (chain->CheckValidity(kCheckOnly, nullptr) != kValid)
            {
                return false;
            }
        }
        return curves.size() == 3;
    };
}

// A hard edge of another curve meets the chain at an interior vertex.
void CurveBreak(Case& c)
{
    // Edges 0 and 1 form the chain 0-1-2, edges 2 and 3 the chain 1-3-4. Vertex 1 is interior to
    // the first curve but only an end of the second, so the first alone is checked as broken.
    const std::vector<CEdge*> edges =
        Edges(c, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 2, 0}},
              {{0, 1}, {1, 2}, {1, 3}, {3, 4}});
    CCurve* curve = Join(new CCurve, {edges[0], edges[1]}, edges[0], edges[1]);
    Join(new CCurve, {edges[2], edges[3]}, edges[2], edges[3]);
    c.checked = curve;
    c.message = "The connectivity for " + D(curve) + " is bad";
    // Unlike the branch, where every chain gets its own curve, the fix here leaves both edges with
    // no curve.
    c.repaired = [edges]
    { return edges[0]->GetCurve() == nullptr && edges[1]->GetCurve() == nullptr; };
}

// The curve names as its first edge an edge of another curve: dissolving it must leave
// that edge to its own curve.
void CurveEndOnAnotherCurve(Case& c)
{
    const std::vector<CEdge*> edges =
        Edges(c, {{0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {1, 5, 0}}, {{0, 1}, {2, 3}});
    CCurve* other = Join(new CCurve, {edges[0]}, edges[0], edges[0]);
    // Edge 1 is the only edge on this curve, yet its first edge is edge 0, which belongs to the
    // other one.
    CCurve* curve = Join(new CCurve, {edges[1]}, edges[0], edges[1]);
    c.checked = curve;
    c.message = "The start or end edge for " + D(curve) + " is not on the curve";
    // Clearing the curve of both named ends would be wrong: edge 0 must still be on the other
    // curve, and only edge 1 loses its curve.
    c.repaired = [edges, other]
    { return edges[0]->GetCurve() == other && edges[1]->GetCurve() == nullptr; };
}

// A quarter arc of radius 2 over three edges, damaged by the change.
template <typename Damage>
CArcCurve* QuarterArc(Case& c, Damage&& damage)
{
    std::vector<CPoint3d> points;
    for (int i = 0; i <= 3; ++i)
    {
        // Steps of 30 degrees: i = 0 gives (2, 0), i = 1 about (1.73, 1), i = 2 about (1, 1.73)
        // and i = 3 (0, 2), up to rounding.
        points.push_back({2 * std::cos(i * M_PI / 6), 2 * std::sin(i * M_PI / 6), 0});
    }
    const std::vector<CEdge*> edges = Edges(c, points, {{0, 1}, {1, 2}, {2, 3}});
    auto* arc = static_cast<CArcCurve*>(
        Join(new CArcCurve(CPoint3d(0, 0, 0), CVector3d(2, 0, 0), CVector3d(0, 0, 1), 0, 2 * M_PI),
             edges, edges.front(), edges.back()));
    // The damage is done to a copy and written back after Join, so the geometry update in Join
    // runs before it and cannot undo it. A damage that does nothing gives a valid arc, which the
    // clean arc test uses.
    orlend::geometry::CArc3d changed = arc->GetArc();
    damage(changed);
    arc->SetArc(changed);
    c.checked = arc;
    CEdge* edge = edges.front();
    c.repaired = [edge] { return edge->GetCurve() == nullptr; };
    return arc;
}

void ArcRadius(Case& c)
{
    CArcCurve* arc =
        QuarterArc(c,
                   [](orlend::geometry::CArc3d& a)
                   {
                       // The x axis grows without the radius following.
                       a.SetCenterAndAxes(a.GetCenter(), a.GetXAxis() * 1.5, a.GetYAxis());
                   });
    c.message = "The curve radius for " + D(arc) + " is not valid";
}

void ArcEnds(Case& c)
{
    CArcCurve* arc =
        QuarterArc(c, [](orlend::geometry::CArc3d& a) { a.SetAngles(0.2, a.GetEndAngle()); });
    c.message = "The start or end vertex for " + D(arc) + " is not valid";
}

// The pattern to keep when adding rows: damage that can be repaired answers kProblemsLeft in
// kCheckOnly, and kValid with kFixed in kCheckAndFix. kCheckSkipSome passes over the damage
// silently with kValid, except for an edge without an end and a loop without a face, which it
// reports with the same answer as the full check.
const ValidityRow kRows[] = {
    {"VertexDuplicateCheck", SharedEdgeListedTwice, kCheckOnly, kProblemsLeft,
     ValidityRow::kMessage},
    {"VertexDuplicateFix", SharedEdgeListedTwice, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"VertexDuplicateLight", SharedEdgeListedTwice, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"VertexParentCheck", VertexWithParent, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"VertexParentLight", VertexWithParent, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"VertexPositionFix", VertexNotANumber, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"VertexPositionLight", VertexNotANumber, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"EdgeNotListedCheck", EdgeMissingFromItsVertex, kCheckOnly, kProblemsLeft,
     ValidityRow::kMessage},
    {"EdgeNotListedFix", EdgeMissingFromItsVertex, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"EdgeNotListedLight", EdgeMissingFromItsVertex, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"EdgeZeroLengthCheck", EdgeOfZeroLength, kCheckOnly, kMustErase, ValidityRow::kMessage},
    {"EdgeZeroLengthFix", EdgeOfZeroLength, kCheckAndFix, kMustErase, ValidityRow::kMessage},
    {"EdgeZeroLengthLight", EdgeOfZeroLength, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"EdgeWithoutEndCheck", EdgeWithoutEnd, kCheckOnly, kMustErase, ValidityRow::kMessage},
    {"EdgeWithoutEndLight", EdgeWithoutEnd, kCheckSkipSome, kMustErase, ValidityRow::kMessage},
    {"LoopTooFewCheck", LoopOfTwoUses, kCheckOnly, kMustErase, ValidityRow::kMessage},
    {"LoopTooFewLight", LoopOfTwoUses, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"LoopOrientationCheck", OuterLoopClockwise, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"LoopOrientationFix", OuterLoopClockwise, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"LoopOrientationLight", OuterLoopClockwise, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"LoopWithoutFaceCheck", LoopWithoutFace, kCheckOnly, kNotFixable, ValidityRow::kMessage},
    {"LoopWithoutFaceLight", LoopWithoutFace, kCheckSkipSome, kNotFixable, ValidityRow::kMessage},
    {"CurveEndsCheck", CurveWithoutEnds, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"CurveEndsFix", CurveWithoutEnds, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"CurveEndsLight", CurveWithoutEnds, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"CurveEndElsewhereCheck", CurveEndOnAnotherCurve, kCheckOnly, kProblemsLeft,
     ValidityRow::kMessage},
    {"CurveEndElsewhereFix", CurveEndOnAnotherCurve, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"CurveBranchCheck", CurveBranch, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"CurveBranchFix", CurveBranch, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"CurveBranchLight", CurveBranch, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"CurveBreakCheck", CurveBreak, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"CurveBreakFix", CurveBreak, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"ArcRadiusCheck", ArcRadius, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"ArcRadiusFix", ArcRadius, kCheckAndFix, kValid, ValidityRow::kFixed},
    {"ArcRadiusLight", ArcRadius, kCheckSkipSome, kValid, ValidityRow::kSilent},
    {"ArcEndsCheck", ArcEnds, kCheckOnly, kProblemsLeft, ValidityRow::kMessage},
    {"ArcEndsFix", ArcEnds, kCheckAndFix, kValid, ValidityRow::kFixed},
};

class TopologyValidity : public ::testing::TestWithParam<ValidityRow>
{
};

TEST_P(TopologyValidity, ReportsAnswersAndRepairs)
{
    const ValidityRow& row = GetParam();
    Case c;
    // Built before the report is cleared, so anything that building the damage might report does
    // not count.
    row.build(c);
    SkipValidityChecksScope checks(true);
    ClearValidityReport();
    ValidityResultMap results;
    EXPECT_EQ(c.checked->CheckValidity(row.mode, &results), row.result);
    std::string expected;
    if (row.report == ValidityRow::kMessage)
    {
        // A message that a fix could have followed ends its line when none did.
        expected = c.message.back() == '\n' ? c.message : c.message + "\n";
    }
    else if (row.report == ValidityRow::kFixed)
    {
        expected = c.message + " - fixed\n";
    }
    // Copied before the repair test runs, since that test may itself check validity and add to the
    // report.
    const std::string report = GetValidityReport().ToUtf8();
    if (row.report == ValidityRow::kMessage && c.message.back() != '\n')
    {
        // A message without its own line break is compared as the start of the report, so whatever
        // follows it is ignored. Messages with a line break, fixed ones and silent rows must match
        // the whole report.
        EXPECT_EQ(report.substr(0, c.message.size()), c.message);
    }
    else
    {
        EXPECT_EQ(report, expected);
    }
    if (row.report == ValidityRow::kFixed)
    {
        EXPECT_TRUE(c.repaired());
    }
    // The expectations above do not stop the test on failure, so this is reached even then and the
    // case is mended before its topology is erased.
    c.cleanup();
}

INSTANTIATE_TEST_SUITE_P(Messages, TopologyValidity, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ValidityRow>& row)
                         { return std::string(row.param.name); });

TEST(TopologyValidityReport, ACleanCubeReportsNothingInEveryMode)
{
    // Declared before the cube so that it outlives the cube's faces and edges.
    CTestComponent component;
    Topology cube = BuildCube();
    cube.AddTo(component);
    SkipValidityChecksScope checks(true);
    for (const int32_t mode : {kCheckOnly, kCheckAndFix, kCheckSkipSome})
    {
        ClearValidityReport();
        // A new map for each mode, so no answer recorded in one mode is there for the next.
        ValidityResultMap results;
        for (CLoop* loop : cube.Loops())
        {
            EXPECT_EQ(loop->CheckValidity(mode, &results), kValid);
        }
        EXPECT_EQ(GetValidityReport().ToUtf8(), "") << mode;
    }
}

TEST(TopologyValidityReport, ACleanArcReportsNothingInEveryMode)
{
    Case c;
    QuarterArc(c, [](orlend::geometry::CArc3d&) {});
    SkipValidityChecksScope checks(true);
    for (const int32_t mode : {kCheckOnly, kCheckAndFix, kCheckSkipSome})
    {
        ClearValidityReport();
        ValidityResultMap results;
        // The same arc is checked in all three modes in turn, so the fixing mode must also leave a
        // valid curve valid for the light check after it.
        EXPECT_EQ(c.checked->CheckValidity(mode, &results), kValid) << mode;
        EXPECT_EQ(GetValidityReport().ToUtf8(), "") << mode;
    }
}

// A kernel exception (thrown as a pointer) inside a check gives 3 and is deleted.
TEST(TopologyValidityReport, AnExceptionInsideACheckGivesThree)
{
    CVertex vertex(CPoint3d(0, 0, 0));
    SkipValidityChecksScope checks(true);
    for (const bool kernelException : {true, false})
    {
        ClearValidityReport();
        ValidityResultMap results;
        // The lambda needs its written return type: its body only throws, so the type would
        // otherwise be deduced as void.
        const int32_t result =
            GuardValidityCheck(vertex, &results,
                               [&]() -> int32_t
                               {
                                   if (kernelException)
                                   {
                                       // Thrown as a pointer to a heap object, so a handler for
                                       // std::exception does not catch it. The second pass throws
                                       // a standard exception by value and must end the same way.
                                       throw new orlend::mfc::CArchiveException(
                                           orlend::mfc::CArchiveException::genericException);
                                   }
                                   throw std::runtime_error("inside");
                               });
        EXPECT_EQ(result, kNotFixable);
        // The failure is also recorded for the vertex, not just returned. The report is one fixed
        // sentence for both kinds, without the text "inside" of the exception.
        EXPECT_EQ(results[&vertex], kNotFixable);
        EXPECT_EQ(GetValidityReport().ToUtf8(),
                  "Unknown Error while validating " + D(&vertex) + "\n");
    }
}

} // namespace
} // namespace kerneltest
