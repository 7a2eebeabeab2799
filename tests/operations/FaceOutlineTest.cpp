// The face outline in its plane's frame: points, outlines and loops against faces with
// holes, random faces against exact answers, the faces shared by edges and spike removal.

#include "components/CComponent.h"
#include "geometry/SegmentTests.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "operations/CFaceOutline2d.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <string>

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint2d;
using geometry::CPoint3d;
using kerneltest::BuildPolygonFace;
using kerneltest::Square;

namespace
{

// Short local names for the classification codes, so that the tables of expected answers below
// stay readable.
constexpr int32_t kIn = geometry::kPointInside;
constexpr int32_t kEdge = geometry::kPointOnEdge;
constexpr int32_t kVertex = geometry::kPointOnVertex;
constexpr int32_t kOut = geometry::kPointOutside;

// The loop of a face made only to be classified.
CLoop* LoopOf(kerneltest::Topology& topology, const std::vector<CPoint3d>& corners)
{
    // The loop is reached through its face and is only borrowed: the topology passed in has to
    // outlive the use made of the pointer.
    return BuildPolygonFace(topology, corners)->GetOuterLoop();
}

} // namespace

// Each point is asked for three ways: with the holes counted, against the outer loop alone in
// plane coordinates, and against the outer loop alone in space. The last two share one expected
// value, so projecting first must not change the answer.
TEST(FaceOutline, ClassifiesPointsAgainstLoopsAndHoles)
{
    kerneltest::Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    const CFaceOutline2d outline(face);
    // Four corners of the outer square and four of the hole. The outline keeps the points of all
    // its loops in one array.
    ASSERT_EQ(outline.GetPointCount(), 8);
    struct Case
    {
        // For each point, `all` is the answer with the hole taken into account and `outer` the
        // answer for the outer loop alone.
        CPoint3d point;
        int32_t all;
        int32_t outer;
    };
    // The hole spans 4 to 6, so (5, 5) is outside the face yet inside the outer loop. (4, 5) lies
    // on a side of the hole and (4, 4) on its corner, and the outer loop alone calls both plainly
    // inside. (10, 5) and (0, 0) lie on the outer loop itself and get the same code both ways.
    const Case cases[] = {
        {{2, 2, 0}, kIn, kIn},     {{5, 5, 0}, kOut, kIn},     {{4, 5, 0}, kEdge, kIn},
        {{4, 4, 0}, kVertex, kIn}, {{10, 5, 0}, kEdge, kEdge}, {{0, 0, 0}, kVertex, kVertex},
        {{30, 5, 0}, kOut, kOut},  {{-1, 5, 0}, kOut, kOut},
    };
    for (const Case& c : cases)
    {
        const CPoint2d projected = outline.Project(c.point);
        EXPECT_EQ(outline.ClassifyPoint(c.point), c.all) << c.point.x << " " << c.point.y;
        EXPECT_EQ(outline.ClassifyPoint2d(projected, true), c.outer) << c.point.x;
        EXPECT_EQ(outline.ClassifyPointOuter(c.point), c.outer) << c.point.x;
    }
    // The frame is the same for both orientations of the face's plane.
    face->ReversePlane();
    // A second outline is built after the reversal because the frame has to come out the same when
    // computed from the reversed plane, not merely stay as it was in the first outline.
    CFaceOutline2d reversed(face);
    EXPECT_EQ(reversed.GetOrigin(), outline.GetOrigin());
    EXPECT_EQ(reversed.GetXAxis(), outline.GetXAxis());
    EXPECT_EQ(reversed.GetYAxis(), outline.GetYAxis());
}

// An outline without a face must be harmless to query: each call has a defined answer and none may
// reach for a face. The same object is then given a face, which shows that nothing of the empty
// state lingers.
TEST(FaceOutline, OutlineWithoutFaceAnswersNothing)
{
    CFaceOutline2d empty;
    EXPECT_EQ(empty.GetPointCount(), 0);
    EXPECT_TRUE(empty.GetBounds().x.IsEmpty());
    // Without a face there is no plane to derive a frame from, and the X axis reads (0, 0, 1)
    // until one is set.
    EXPECT_EQ(empty.GetXAxis(), geometry::CVector3d(0, 0, 1));
    EXPECT_EQ(empty.ClassifyPoint(CPoint3d(0, 0, 0)), 0);
    EXPECT_EQ(empty.ClassifyPointOuter(CPoint3d(0, 0, 0)), 0);
    kerneltest::Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 1));
    const CFaceOutline2d other(face);
    // The missing face is on the receiver's side here; the outline passed in is a valid one.
    EXPECT_EQ(empty.Compare(other), kOutlineNoFace);
    EXPECT_EQ(empty.ClassifyLoop(face->GetOuterLoop()), kLoopNothing);
    EXPECT_EQ(empty.FindLoopPoints(face->GetOuterLoop()), nullptr);
    // Given a face later, it answers as a new outline would.
    empty.SetFace(face);
    EXPECT_EQ(empty.ClassifyPoint(CPoint3d(0.5, 0.5, 0)), kIn);
    // Both outlines now come from the same face. Boundaries that coincide all the way round count
    // as touching, not as overlapping or as one inside the other.
    EXPECT_EQ(empty.Compare(other), kOutlinesTouch);
}

// The squares are chosen so that each relation between two outlines occurs once without holes, and
// then again with a hole that changes the answer.
TEST(FaceOutline, ComparesOutlines)
{
    kerneltest::Topology topology;
    const CFaceOutline2d large(BuildPolygonFace(topology, Square(0, 10)));
    const CFaceOutline2d small(BuildPolygonFace(topology, Square(2, 3)));
    const CFaceOutline2d far(BuildPolygonFace(topology, Square(20, 30)));
    // Shares the whole side x = 10, from y = 0 to 10, with the large square but no area, which has
    // to give touching and not overlapping.
    const CFaceOutline2d neighbour(
        BuildPolygonFace(topology, {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}));
    // Covers 5 to 15 against 0 to 10. The two have the area from 5 to 10 in common and each sticks
    // out of the other, so neither is inside.
    const CFaceOutline2d crossing(BuildPolygonFace(topology, Square(5, 15)));
    CFace* holed = BuildPolygonFace(topology, Square(0, 10), {Square(1, 4)});
    const CFaceOutline2d withHole(holed);
    EXPECT_EQ(large.Compare(far), kOutlinesApart);
    // The result is told from the side of the object the call is made on. Swapping the two
    // outlines in the next line must therefore turn "other inside" into "this inside".
    EXPECT_EQ(large.Compare(small), kOutlineOtherInside);
    EXPECT_EQ(small.Compare(large), kOutlineThisInside);
    EXPECT_EQ(large.Compare(neighbour), kOutlinesTouch);
    EXPECT_EQ(large.Compare(crossing), kOutlinesOverlap);
    // The small square lies in the hole: apart from the face, inside its outer loop.
    EXPECT_EQ(withHole.Compare(small), kOutlinesApart);
    // The second argument set to true leaves the holes out of the comparison. The square from 2 to
    // 3 lies in the hole from 1 to 4, so only the outer loop from 0 to 10 is left to contain it.
    EXPECT_EQ(withHole.Compare(small, true), kOutlineOtherInside);
    // Here the face with the hole is the argument and is given as a face, not as an outline. Its
    // hole must still count, or the small square would be reported as inside.
    EXPECT_EQ(small.CompareFace(holed), kOutlinesApart);
}

// Loops are tested first on their own, then moved by a transformation, then as loops whose points
// another outline already holds. The same kinds of position must give the same codes along all
// three ways.
TEST(FaceOutline, ClassifiesLoops)
{
    kerneltest::Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    const CFaceOutline2d outline(face);
    // The square from 1 to 2 clears both the outer boundary at 0 and the hole that begins at 4.
    EXPECT_EQ(outline.ClassifyLoop(LoopOf(topology, Square(1, 2))), kLoopInside);
    EXPECT_EQ(outline.ClassifyLoop(LoopOf(topology, Square(-5, 15))), kLoopEncloses);
    // Has one corner, (8, 8), within the face and the other three beyond x = 10 or y = 10.
    EXPECT_EQ(outline.ClassifyLoop(LoopOf(topology, Square(8, 12))), kLoopCrosses);
    // The first vertex on the outer boundary.
    EXPECT_EQ(outline.ClassifyLoop(LoopOf(topology, {{0, 5, 0}, {2, 5, 0}, {2, 7, 0}})),
              kLoopCrosses);
    // A loop around the hole, within the outer loop: the hole's vertices fall inside it.
    EXPECT_EQ(outline.ClassifyLoop(LoopOf(topology, Square(3, 7))), kLoopCrosses);
    // Placed by a transformation.
    CLoop* distant = LoopOf(topology, Square(21, 22));
    geometry::CTransformation back;
    back.SetToTranslation(geometry::CVector3d(-20, -20, 0));
    // Unmoved, the loop from 21 to 22 lies wholly outside without meeting the face. The code for
    // crossing thus also covers loops that are simply elsewhere, and callers can't take it as
    // proof of an intersection.
    EXPECT_EQ(outline.ClassifyLoop(distant), kLoopCrosses);
    // Shifted by -20 in x and y the loop runs from 1 to 2, the position already found to be inside
    // above.
    EXPECT_EQ(outline.ClassifyLoop(distant, &back), kLoopInside);

    // Loops another outline holds.
    CFace* other = BuildPolygonFace(topology, Square(-20, 20), {Square(1, 2), Square(-15, -12)});
    const CFaceOutline2d otherOutline(other);
    // Points are stored loop after loop with the outer loop first. Its four corners take indices 0
    // to 3, so loop 1, the first hole, begins at index 4.
    EXPECT_EQ(otherOutline.FindLoopPoints(other->GetLoopAt(1)), otherOutline.GetPoints() + 4);
    EXPECT_EQ(otherOutline.FindLoopPoints(face->GetOuterLoop()), nullptr);
    EXPECT_EQ(outline.ClassifyOutlineLoop(otherOutline, other->GetLoopAt(1)), kLoopInside);
    EXPECT_EQ(outline.ClassifyOutlineLoop(otherOutline, other->GetOuterLoop()), kLoopEncloses);
    // Outside without enclosing the outline.
    EXPECT_EQ(outline.ClassifyOutlineLoop(otherOutline, other->GetLoopAt(2)), kLoopCrosses);
    // The loop belongs to a different face, so the other outline holds no points for it. The
    // answer is that there is nothing to classify, not a position.
    EXPECT_EQ(outline.ClassifyOutlineLoop(otherOutline, face->GetOuterLoop()), kLoopNothing);
}

// Reads faces with one hole each, and query points with their known codes, from a text fixture.
// The codes are stored there as plain integers and compared directly, so renumbering the point
// constants would invalidate the fixture.
TEST(FaceOutline, RandomFacesWithHolesMatchExactAnswers)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    // Has to stop the test here, because building a std::string from a null pointer on the next
    // line is undefined behaviour.
    ASSERT_NE(root, nullptr) << "TARVIO_SOURCE_DIR not set";
    std::ifstream in(std::string(root) + "/tests/fixtures/operations/face_outline_points.txt");
    // Makes the numbers parse with a point as the decimal separator, whatever global locale the
    // test runs under.
    in.imbue(std::locale::classic());
    std::string word;
    // The first line of the fixture is skipped unread; the face records start after it.
    std::getline(in, word);
    int faces = 0;
    // Ends at the end of the file or at the first word other than "face". A record that is out of
    // step therefore stops the reading early, and the count after the loop reports it.
    while (in >> word && word == "face")
    {
        std::string name;
        in >> name;
        // The outer loop first, then the single hole. Each is stored as a count followed by that
        // many x y pairs.
        std::vector<CPoint3d> loops[2];
        for (std::vector<CPoint3d>& loop : loops)
        {
            int count = 0;
            in >> count;
            for (int i = 0; i < count; ++i)
            {
                double x = 0;
                double y = 0;
                in >> x >> y;
                loop.emplace_back(x, y, 0);
            }
        }
        kerneltest::Topology topology;
        const CFaceOutline2d outline(BuildPolygonFace(topology, loops[0], {loops[1]}));
        int queries = 0;
        in >> word >> queries;
        for (int i = 0; i < queries; ++i)
        {
            double x = 0;
            double y = 0;
            int code = 0;
            int outerCode = 0;
            in >> x >> y >> code >> outerCode;
            EXPECT_EQ(outline.ClassifyPoint(CPoint3d(x, y, 0)), code) << name << " " << i;
            EXPECT_EQ(outline.ClassifyPointOuter(CPoint3d(x, y, 0)), outerCode) << name;
        }
        ++faces;
    }
    // If the file can't be opened the loop above never runs and no comparison fails, so this count
    // is what keeps the test from passing on no data.
    EXPECT_EQ(faces, 40);
}

TEST(FaceOutline, FaceInsideFace)
{
    kerneltest::Topology topology;
    CFace* outer = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    EXPECT_TRUE(IsFaceInsideFace(BuildPolygonFace(topology, Square(1, 2)), outer));
    // The square from 5 to 7 reaches into the hole, which spans 4 to 6, so part of it has no face
    // beneath.
    EXPECT_FALSE(IsFaceInsideFace(BuildPolygonFace(topology, Square(5, 7)), outer));
    // Shares the sides x = 0 and y = 0 with the outer loop. Touching the boundary is already too
    // much to count as inside.
    EXPECT_FALSE(IsFaceInsideFace(BuildPolygonFace(topology, Square(0, 2)), outer));
    // Only the third argument differs from the first call of this test, and it alone turns the
    // answer to false.
    EXPECT_FALSE(IsFaceInsideFace(BuildPolygonFace(topology, Square(1, 2, 1)), outer));
}

TEST(FaceOutline, FacesSharedByEdges)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    std::vector<CFace*> faces;
    CEdge* edge = cube.edges[0];
    // Each edge of a closed cube borders two faces, and with a single edge asked for both of them
    // qualify.
    EXPECT_EQ(FindFacesSharedByEdges(1, &edge, faces), 2);
    // Two edges of one face (its outer loop's first two).
    CLoop* loop = cube.faces[0]->GetOuterLoop();
    CEdge* pair[] = {loop->GetFirstEdgeUse()->GetEdge(),
                     loop->GetFirstEdgeUse()->GetNext()->GetEdge()};
    // Two neighbouring edges of a cube face meet at a corner, where the second face of one differs
    // from the second face of the other. Only the face they both bound is left.
    ASSERT_EQ(FindFacesSharedByEdges(2, pair, faces), 1);
    EXPECT_EQ(faces[0], cube.faces[0]);
    // Opposite edges of a face share only that face.
    CEdge* opposite[] = {pair[0], loop->GetFirstEdgeUse()->GetNext()->GetNext()->GetEdge()};
    EXPECT_EQ(FindFacesSharedByEdges(2, opposite, faces), 1);
    auto* free = new CEdge(new CVertex(CPoint3d(5, 5, 5)), new CVertex(CPoint3d(6, 5, 5)), false);
    // Listed with the cube's edges, so that the topology holding those also holds this loose one.
    cube.edges.push_back(free);
    EXPECT_EQ(FindFacesSharedByEdges(1, &free, faces), 0);
    CEdge* withFree[] = {pair[0], free};
    EXPECT_EQ(FindFacesSharedByEdges(2, withFree, faces), 0);
    // The vector still held one face after the call for the opposite edges. Finding it empty shows
    // that it is reset by the call and not appended to.
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(FindFacesSharedByEdges(0, pair, faces), 0);
}

namespace
{

// A face whose outer loop runs through the corners in order (a corner listed twice is the
// same vertex), one new edge per step unless the step retraces an earlier edge.
struct HandBuiltFace
{
    // The steps index into the corners and the path closes by itself. The steps 0, 1, 2, 4, 2, 3
    // give six edge uses but five edges, since 4 to 2 reuses the edge made for 2 to 4 in reverse
    // and 3 leads back to 0.
    explicit HandBuiltFace(const std::vector<int>& steps, const std::vector<CPoint3d>& corners)
        : path(steps)
    {
        for (const CPoint3d& corner : corners)
        {
            vertices.push_back(new CVertex(corner));
        }
        CEdgeUse* previous = nullptr;
        CEdgeUse* first = nullptr;
        for (size_t i = 0; i < path.size(); ++i)
        {
            CVertex* from = vertices[static_cast<size_t>(path[i])];
            CVertex* to = vertices[static_cast<size_t>(path[(i + 1) % path.size()])];
            CEdge* edge = nullptr;
            bool reversed = false;
            for (CEdge* known : edges)
            {
                // Only an edge running the opposite way counts as retraced. A step repeated in the
                // same direction would get a second edge of its own.
                if (known->GetStartVertex() == to && known->GetEndVertex() == from)
                {
                    edge = known;
                    reversed = true;
                }
            }
            if (edge == nullptr)
            {
                edge = new CEdge(from, to, false);
                edges.push_back(edge);
                component->Add(edge);
            }
            previous = new CEdgeUse(edge, reversed, previous, nullptr);
            first = first == nullptr ? previous : first;
        }
        // The plane goes through the first corner with its normal along z, so the list may not be
        // empty and all visited corners need the same z.
        face = new CFace(geometry::CPlane3d(corners[0], geometry::CVector3d(0, 0, 1)),
                         new CLoop(first, nullptr));
        component->Add(face);
    }
    ~HandBuiltFace()
    {
        // Corners the path never visits have no edge to erase them.
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            // The path is kept as it was built, so a corner whose spike has since been removed
            // still counts as visited and isn't erased a second time here.
            if (std::find(path.begin(), path.end(), static_cast<int>(i)) == path.end())
            {
                vertices[i]->Erase();
            }
        }
        component->Erase();
    }
    std::vector<CPoint3d> OuterCorners() const
    {
        std::vector<CPoint3d> corners;
        CEdgeUse* first = face->GetOuterLoop()->GetFirstEdgeUse();
        CEdgeUse* use = first;
        do
        {
            corners.push_back(use->GetStartVertex()->GetPosition());
            // The limit of 100 corners ends the walk if the loop no longer leads back to its first
            // use. The test then fails on a wrong list instead of hanging.
            use = use->GetNext();
        } while (use != first && corners.size() < 100);
        return corners;
    }

    std::vector<int> path;
    std::vector<CVertex*> vertices;
    // Filled only while building. Removing spikes doesn't update the list, so what is left
    // afterwards has to be read from the face's loop, as OuterCorners does.
    std::vector<CEdge*> edges;
    // Created by its initializer, before the constructor's body runs, because the body adds each
    // new edge to it.
    CComponent* component = new CComponent;
    CFace* face = nullptr;
};

} // namespace

TEST(FaceOutline, RemovesOuterLoopSpikes)
{
    // A square with a spike out of its corner C and straight back along one edge.
    const std::vector<CPoint3d> corners = {{0, 0, 0},   {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                           {15, 10, 0}, {5, 10, 0}, {5, 15, 0},  {5, 12, 0}};
    {
        // Runs from (10, 10) out to (15, 10) and back over the same edge. Both uses of that edge
        // go, and the corner, visited twice before, appears once. The comparison is by order, so
        // the loop must still start at (0, 0).
        HandBuiltFace square({0, 1, 2, 4, 2, 3}, corners);
        EXPECT_TRUE(RemoveOuterLoopSpikes(square.face, square.component));
        EXPECT_EQ(square.OuterCorners(),
                  (std::vector<CPoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    }
    {
        // Out to (5, 15) and back only to (5, 12): the longer leg is split at (5, 12).
        HandBuiltFace notch({0, 1, 2, 5, 6, 7, 3}, corners);
        EXPECT_TRUE(RemoveOuterLoopSpikes(notch.face, notch.component));
        EXPECT_EQ(notch.OuterCorners(),
                  (std::vector<CPoint3d>{
                      {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {5, 12, 0}, {0, 10, 0}}));
    }
    {
        // A triangle folded back on itself keeps two uses.
        HandBuiltFace folded({0, 1, 2, 1}, corners);
        EXPECT_FALSE(RemoveOuterLoopSpikes(folded.face, folded.component));
    }
}
