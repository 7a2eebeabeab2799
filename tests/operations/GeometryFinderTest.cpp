// Finding the geometry at a point: paths through nested instances, a definition nested in
// itself, the first-edge rule of the collecting functions and the gluing face.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "components/CInstancePath.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "operations/CGeometryFinder.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using namespace orlend;
using namespace orlend::model;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

// Placements in these tests are pure translations, so a point in the root is found by adding the
// shifts of the nested instances.
CTransformation Shift(double x, double y, double z)
{
    CTransformation t;
    t.SetToTranslation(CPoint3d(x, y, z));
    return t;
}

// The four numbers are the coefficients of the plane equation, so this is z = 0. A last
// coefficient of -3 gives the plane z = 3.
const CPlane3d kGround(0.0, 0.0, 1.0, 0.0);

// Takes the lower left corner and a side length, unlike the kernel tests' Square, which takes the
// lower and upper coordinate. The corners run counter-clockwise seen from above.
std::vector<CPoint3d> Square(double x0, double y0, double size)
{
    return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

class GeometryFinderTest : public componenttest::ComponentFixture
{
protected:
    // The unit cube's faces and edges in the root.
    void AddCube()
    {
        kerneltest::Topology cube = kerneltest::BuildCube();
        for (CFace* face : cube.faces)
        {
            Root().AddEntity(face);
        }
        for (CEdge* edge : cube.edges)
        {
            Root().AddEntity(edge);
        }
        // The entities now belong to the root. The lists are emptied so that the local topology no
        // longer holds them when it goes out of scope.
        cube.faces.clear();
        cube.edges.clear();
    }
};

TEST_F(GeometryFinderTest, PointOnSharedEdgeGivesTheEdgeAndBothFaces)
{
    AddCube();
    std::vector<CInstancePath> paths;
    // The middle of the cube's edge along y = 0, z = 0, where the bottom face and the face y = 0
    // meet.
    FindAllAtPoint(Root(), CPoint3d(0.5, 0.0, 0.0), paths);
    ASSERT_EQ(paths.size(), 3u);
    int edges = 0;
    int faces = 0;
    for (const CInstancePath& path : paths)
    {
        // The cube lies directly in the root, so a path holds only the entity itself and no
        // instance.
        ASSERT_EQ(path.GetCount(), 1);
        edges += path.GetLast()->GetEntityType() == etEdge ? 1 : 0;
        faces += path.GetLast()->GetEntityType() == etFace ? 1 : 0;
    }
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(faces, 2);

    paths.clear();
    // One unit above the top face, so a search that ignored distance along z would still find
    // something.
    FindAllAtPoint(Root(), CPoint3d(0.5, 0.5, 2.0), paths);
    EXPECT_TRUE(paths.empty());
}

TEST_F(GeometryFinderTest, NestedInstancesGiveThePathFromTheOutermost)
{
    CComponentDefinition* inner = Definition(u"Inner");
    CFace* face = componenttest::AddPolygonFace(*inner, Square(0, 0, 1), kGround);
    CComponentDefinition* outer = Definition(u"Outer");
    CComponentInstance* innerInstance = Place(inner, *outer, Shift(10, 0, 0));
    CComponentInstance* outerInstance = Place(outer, Root(), Shift(0, 20, 0));

    std::vector<CInstancePath> paths;
    // The shifts add up to (10, 20, 0), so the face covers x from 10 to 11 and y from 20 to 21 in
    // the root, and this point is its middle.
    FindAllAtPoint(Root(), CPoint3d(10.5, 20.5, 0.0), paths);
    ASSERT_EQ(paths.size(), 1u);
    const std::vector<CEntity*> expected = {outerInstance, innerInstance, face};
    EXPECT_EQ(paths[0].GetElements(), expected);

    // A miss leaves nothing of the instances descended through on the path.
    CInstancePath path;
    // The point is given in the space outside the instance. Taken back through both shifts it
    // becomes (-9.5, -19.5, 0), well off the unit face.
    EXPECT_FALSE(FindEntityAtPoint(CPoint3d(0.5, 0.5, 0.0), outerInstance, path));
    EXPECT_TRUE(path.IsEmpty());
}

// A definition that contains an instance of itself would make a plain descent endless. The search
// has to skip a definition it is already inside, yet still find what lies directly in it.
TEST_F(GeometryFinderTest, DefinitionNestedInItselfIsNotEnteredAgain)
{
    CComponentDefinition* looping = Definition(u"Looping");
    CFace* face = componenttest::AddPolygonFace(*looping, Square(0, 0, 1), kGround);
    CComponentDefinition* stand = Definition(u"Stand");
    CComponentInstance* inside = Place(stand, *looping, Shift(5, 0, 0));
    CComponentInstance* top = Place(looping, Root());
    // The cycle is closed after placing, so that nothing else walks it.
    inside->SetDefinition(looping);

    CInstancePath path;
    // Behind the inner shift of 5 this point becomes (0.5, 0.5, 0) and would hit the face, so the
    // miss shows that the inner instance wasn't entered.
    EXPECT_FALSE(FindEntityAtPoint(CPoint3d(5.5, 0.5, 0.0), top, path));
    EXPECT_TRUE(path.IsEmpty());
    ASSERT_TRUE(FindEntityAtPoint(CPoint3d(0.5, 0.5, 0.0), top, path));
    EXPECT_EQ(path.GetCount(), 2);
    EXPECT_EQ(path.GetLast(), face);
    // Opens the cycle again before the fixture is torn down, so that the definitions are not
    // walked in a ring there either.
    inside->SetDefinition(stand);
}

TEST_F(GeometryFinderTest, InstancesBelowTheDepthCapAreNotSearched)
{
    CComponentDefinition* bottom = Definition(u"Level");
    componenttest::AddPolygonFace(*bottom, Square(0, 0, 1), kGround);
    std::vector<CComponentInstance*> chain;
    // Runs once more than the depth cap, so the chain ends with one instance too many. Each holder
    // contains an instance of the definition made before it, with the face at the very bottom.
    for (int level = 0; level <= kMaxInstanceDepth; ++level)
    {
        CComponentDefinition* holder = Definition(u"Holder");
        chain.push_back(Place(bottom, *holder));
        bottom = holder;
    }
    CInstancePath path;
    // The outermost instance has kMaxInstanceDepth further instances between it and the face, and
    // no shift moves the face, so only the depth can cause the miss.
    EXPECT_FALSE(FindEntityAtPoint(CPoint3d(0.5, 0.5, 0.0), chain.back(), path));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(FindEntityAtPoint(CPoint3d(0.5, 0.5, 0.0), chain[1], path));
    // The second link of the chain stands two instances above the face: both instances and the
    // face make three.
    EXPECT_EQ(path.GetCount(), 3);
}

TEST_F(GeometryFinderTest, CornerVertexAndItsEdgesAreCollectedOnce)
{
    AddCube();
    std::vector<CVertex*> vertices;
    std::vector<CEdge*> edges;
    std::vector<CFace*> faces;
    // Three edges and three faces of the cube meet at this corner. Each of these edges borders two
    // of the faces, so a collector that goes through the faces could meet it more than once.
    CollectAtPointInContainer(Root(), CPoint3d(0, 0, 0), &vertices, &edges, &faces);
    EXPECT_EQ(vertices.size(), 1u);
    EXPECT_EQ(faces.size(), 3u);
    ASSERT_EQ(edges.size(), 3u);
    std::sort(edges.begin(), edges.end());
    // std::unique only drops neighbouring duplicates, hence the sort before it. If it returns the
    // end, there were none.
    EXPECT_EQ(std::unique(edges.begin(), edges.end()), edges.end());
}

TEST_F(GeometryFinderTest, FreeEdgeEndIsCollected)
{
    auto* edge = new CEdge(new CVertex(CPoint3d(3, 0, 0)), new CVertex(CPoint3d(4, 0, 0)), false);
    Root().AddEntity(edge);
    std::vector<CVertex*> vertices;
    std::vector<CEdge*> edges;
    CollectAtPointInContainer(Root(), CPoint3d(4, 0, 0), &vertices, &edges, nullptr);
    // The point is the far end of the edge, so the end vertex alone is expected; the start vertex
    // at x = 3 must not come along with it.
    EXPECT_EQ(vertices, std::vector<CVertex*>{edge->GetEndVertex()});
    EXPECT_EQ(edges, std::vector<CEdge*>{edge});

    edges.clear();
    // A null pointer says that this kind isn't wanted. Here the point is in the middle of the
    // edge, with no vertex near.
    CollectAtPointInContainer(Root(), CPoint3d(3.5, 0, 0), nullptr, &edges, nullptr);
    EXPECT_EQ(edges, std::vector<CEdge*>{edge});
}

TEST_F(GeometryFinderTest, CollectOnPlaneTakesReversedFacesAndEdgesInThePlane)
{
    CFace* down = componenttest::AddPolygonFace(Root(), Square(0, 0, 1), kGround);
    down->Reverse();
    // Has the same corners as the face before but another plane, z = 3. It must be left out, which
    // shows that a face is judged by its plane and not by where its corners are.
    componenttest::AddPolygonFace(Root(), Square(0, 0, 1), CPlane3d(0, 0, 1, -3));
    auto* lying = new CEdge(new CVertex(CPoint3d(5, 0, 0)), new CVertex(CPoint3d(6, 0, 0)), false);
    // Starts in the plane and ends one unit above it, so it contributes its start vertex but
    // neither the edge nor its end.
    auto* rising = new CEdge(new CVertex(CPoint3d(8, 0, 0)), new CVertex(CPoint3d(8, 0, 1)), false);
    Root().AddEntity(lying);
    Root().AddEntity(rising);

    std::vector<CVertex*> vertices;
    std::vector<CEdge*> edges;
    std::vector<CFace*> faces;
    CollectOnPlane(Root(), kGround, &vertices, &edges, &faces);
    EXPECT_EQ(faces, std::vector<CFace*>{down});
    // The edges are searched for single members and not compared as a whole, since the faces on
    // the ground have edges in the plane too.
    EXPECT_NE(std::find(edges.begin(), edges.end(), lying), edges.end());
    EXPECT_EQ(std::find(edges.begin(), edges.end(), rising), edges.end());
    EXPECT_NE(std::find(vertices.begin(), vertices.end(), rising->GetStartVertex()),
              vertices.end());
    EXPECT_EQ(std::find(vertices.begin(), vertices.end(), rising->GetEndVertex()), vertices.end());
}

TEST_F(GeometryFinderTest, GluingFaceIsTheFaceUnderTheBaseInTheInstancePlane)
{
    CFace* floor = componenttest::AddPolygonFace(Root(), Square(0, 0, 10), kGround);
    CComponentDefinition* chair = Definition(u"Chair");
    componenttest::AddPolygonFace(*chair, Square(0, 0, 1), CPlane3d(0, 0, 1, -2));
    CComponentInstance* placed = Place(chair, Root(), Shift(4, 4, 0));
    // Same definition and same place over the floor, but one unit higher: only the height tells
    // the two instances apart.
    CComponentInstance* raised = Place(chair, Root(), Shift(4, 4, 1));

    CEntitySet excluded;
    // Both instances are excluded, so that neither can be found as the thing to glue to.
    excluded.Insert(placed);
    excluded.Insert(raised);
    EXPECT_EQ(FindGluingFace(placed, Root(), excluded, true), floor);
    EXPECT_EQ(FindGluingFace(raised, Root(), excluded, true), nullptr);
    excluded.Insert(floor);
    // With the floor excluded as well nothing is left under the base, and the answer is null, not
    // the excluded face.
    EXPECT_EQ(FindGluingFace(placed, Root(), excluded, true), nullptr);
}

TEST_F(GeometryFinderTest, GluingFaceInsideAnInstanceGivesTheInstance)
{
    CComponentDefinition* table = Definition(u"Table");
    componenttest::AddPolygonFace(*table, Square(0, 0, 10), kGround);
    // Raises the table's face to z = 1, the height at which the cup is placed below.
    CComponentInstance* tableInstance = Place(table, Root(), Shift(0, 0, 1));
    CComponentDefinition* cup = Definition(u"Cup");
    componenttest::AddPolygonFace(*cup, Square(0, 0, 1), kGround);
    CComponentInstance* cupInstance = Place(cup, Root(), Shift(2, 2, 1));

    CEntitySet excluded;
    excluded.Insert(cupInstance);
    // The face itself lives in the table's definition, which any number of instances may share.
    // The instance is returned because it is what stands in the root beside the cup.
    EXPECT_EQ(FindGluingFace(cupInstance, Root(), excluded, true), tableInstance);
}

} // namespace
