// Openings cut into a face by glued instances: loops per cutting face of the definition,
// nested instances with the product of the transformations, the reversed flag (inverted by
// a mirroring placement), hidden instances, areas, and the loops in the face's records.

#include "operations/OpeningLoops.h"

#include "components/CComponentBehavior.h"
#include "geometry/CPolygon2d.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CPolygonMesh.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CUndoManager.h"
#include "operations/CFaceToMesh.h"
#include "operations/CPerimeterFinder.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/MeshArea.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;
using kerneltest::Square;

namespace
{

// Builds each scene from a wall face in the root component and instances glued to it. The outlines
// are set by hand through List rather than found from edges, so what is checked is the walk from
// the wall to its opening loops.
class OpeningLoopsTest : public componenttest::ComponentFixture
{
protected:
    void TearDown() override
    {
        m_topology.faces.clear();
        m_topology.edges.clear();
        ComponentFixture::TearDown();
    }
    CFace* AddFace(CComponent& into, const std::vector<CPoint3d>& corners)
    {
        return kerneltest::BuildPolygonFaceIn(into, m_topology, corners);
    }
    // A definition that cuts openings, listing the given faces and nested instances.
    CComponentDefinition* Cutter(const char16_t* name, bool cuts = true)
    {
        CComponentDefinition* definition = Definition(name);
        definition->GetBehavior()->SetCutsOpening(cuts);
        return definition;
    }
    // Replaces what the finder holds. Loops come out in the order given here, a definition's own
    // faces before its nested instances.
    static void List(CComponentDefinition* definition, std::vector<CFace*> faces,
                     std::vector<CComponentInstance*> nested = {})
    {
        definition->GetPerimeterFinder()->SetPerimeters(std::move(faces), std::move(nested));
    }
    // The host face comes first and the instance second; COpening::Init refuses a relationship
    // built the other way round. The tests use the returned pointer to identify the glue.
    CRelationship* Glue(CFace* host, CComponentInstance* instance)
    {
        auto* relationship = new CRelationship(host, instance);
        Root().GetRelationshipMap()->AddRelationship(relationship);
        return relationship;
    }

    // As a member it is in place before the test body starts and goes only after TearDown has run.
    UndoRecordingSuspender m_noUndo;
    kerneltest::Topology m_topology;
    tarvio::testing::FakeModelView m_view;
};

} // namespace

TEST_F(OpeningLoopsTest, LoopsOfTheCuttingFacesOfGluedInstances)
{
    CFace* wall = AddFace(Root(), Square(0, 10));
    std::unique_ptr<CEnumOpeningLoopFace> none(NewOpeningLoopFaceEnumerator(wall, nullptr));
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(none->GetEdgeUseCount(), 0);

    CComponentDefinition* plain = Cutter(u"Plain", false);
    List(plain, {AddFace(*plain, Square(0, 1))});
    Glue(wall, Place(plain, Root(), CTransformation(CVector3d(1, 1, 0))));
    CComponentDefinition* window = Cutter(u"Window");
    CFace* pane = AddFace(*window, Square(0, 1));
    CFace* second = AddFace(*window, {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}});
    List(window, {pane, second});
    const CTransformation placement(CVector3d(4, 4, 0));
    CComponentInstance* instance = Place(window, Root(), placement);
    CRelationship* glue = Glue(wall, instance);

    std::unique_ptr<CEnumOpeningLoopFace> loops(NewOpeningLoopFaceEnumerator(wall, &m_view));
    ASSERT_EQ(loops->GetCount(), 2) << "the plain definition cuts nothing";
    // The square gives 4 edge uses and the triangle 3.
    EXPECT_EQ(loops->GetEdgeUseCount(), 7);
    const COpeningLoop* loop = nullptr;
    int seen = 0;
    while (loops->Next(loop))
    {
        EXPECT_EQ(loop->GetRelationship(), glue);
        EXPECT_EQ(loop->GetInstance(), instance);
        EXPECT_TRUE(loop->transformation == placement);
        // The cutting faces turn like the wall: fed backwards, as holes.
        EXPECT_TRUE(loop->reversed);
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    // The loop is the definition's own, not a placed copy; the placement is kept beside it in
    // transformation.
    EXPECT_EQ(loops->GetAt(0)->loop, pane->GetOuterLoop());
    // Areas are signed, and a reversed loop counts as negative: the 1 by 1 square gives -1, the
    // triangle with two sides of length 1 gives -0.5.
    EXPECT_NEAR(loops->GetAt(0)->GetArea(), -1.0, 1e-12);
    EXPECT_NEAR(loops->GetAt(1)->GetArea(), -0.5, 1e-12);
    std::vector<double> points;
    loops->GetAt(0)->GetPoints(points, true);
    // Four corners with six numbers each, the position and then the normal. The first x is 0 in
    // the definition plus 4 from the placement, and index 5 is the z of the first normal.
    ASSERT_EQ(points.size(), 24u);
    EXPECT_EQ(points[0], 4.0);
    EXPECT_EQ(points[5], wall->GetNormal().z);
    loops->Reset();
    EXPECT_TRUE(loops->Next(loop));

    // The wall's loop records carry the openings after its own loop.
    geometry::CPolygonLoops3d records(wall, &m_view, false);
    EXPECT_EQ(records.LoopCount(), 3);
    EXPECT_FALSE(records.singleLoop);
    EXPECT_EQ(records.VertexEdge(1, 0), nullptr);
    geometry::CPolygonLoops3d outer(wall, &m_view, true);
    EXPECT_EQ(outer.LoopCount(), 1);

    // Inside tests in the wall's plane frame.
    geometry::CPolygon2d around;
    wall->GetOuterLoop()->ToPolygon2d(wall->GetPlane(), around);
    COpening opening;
    ASSERT_TRUE(opening.Init(glue, &m_view));
    // Moved by 4, the two faces cover x from 4 to 7 and y from 4 to 5, within the wall's 0 to 10.
    // The polygon in small is the pane without its placement, from 0 to 1, so it does not contain
    // them.
    EXPECT_TRUE(opening.IsInside(around));
    geometry::CPolygon2d small;
    pane->GetOuterLoop()->ToPolygon2d(wall->GetPlane(), small);
    EXPECT_FALSE(opening.IsInside(small));
}

TEST_F(OpeningLoopsTest, NestedMirroredAndHiddenInstances)
{
    CFace* wall = AddFace(Root(), Square(0, 10));
    CComponentDefinition* pane = Cutter(u"Pane");
    List(pane, {AddFace(*pane, Square(0, 1))});
    CComponentDefinition* frame = Cutter(u"Frame");
    CComponentInstance* nested = Place(pane, *frame, CTransformation(CVector3d(0.5, 0, 0)));
    List(frame, {AddFace(*frame, Square(0, 2))}, {nested});
    CComponentInstance* instance = Place(frame, Root(), CTransformation(CVector3d(3, 0, 0)));
    CRelationship* glue = Glue(wall, instance);

    std::unique_ptr<CEnumOpeningLoopFace> loops(NewOpeningLoopFaceEnumerator(wall, &m_view));
    ASSERT_EQ(loops->GetCount(), 2);
    // The product of both placements: 0.5 inside the frame and 3 for the frame in the root give
    // 3.5. Index 0 is the frame's own face.
    EXPECT_TRUE(loops->GetAt(1)->transformation == CTransformation(CVector3d(3.5, 0, 0)));
    // Even a loop from a nested instance is reported under the relationship that glues the
    // outermost instance to the wall.
    EXPECT_EQ(loops->GetAt(1)->GetRelationship(), glue);

    // Mirrored, the same geometry runs the other way.
    instance->SetTransformation(CTransformation::Scaling(-1, 1, 1));
    std::unique_ptr<CEnumOpeningLoopFace> mirrored(NewOpeningLoopFaceEnumerator(wall, &m_view));
    ASSERT_EQ(mirrored->GetCount(), 2);
    // The first enumerator was filled before the instance was mirrored and still holds the old
    // flag, which is why the two can be compared.
    EXPECT_NE(mirrored->GetAt(0)->reversed, loops->GetAt(0)->reversed);
    EXPECT_TRUE(IsLoopReversed(CVector3d(0, 0, 1), CVector3d(0, 0, 1), CTransformation()));
    EXPECT_FALSE(
        IsLoopReversed(CVector3d(0, 0, 1), CVector3d(0, 0, 1), CTransformation::Scaling(1, 1, -1)));

    // A hidden instance cuts nothing, with or without a view.
    instance->SetHidden(true);
    EXPECT_EQ(std::unique_ptr<CEnumOpeningLoopFace>(NewOpeningLoopFaceEnumerator(wall, &m_view))
                  ->GetCount(),
              0);
    EXPECT_EQ(std::unique_ptr<CEnumOpeningLoopFace>(NewOpeningLoopFaceEnumerator(wall, nullptr))
                  ->GetCount(),
              0);
    // Shown again, since a hidden instance would give 0 below whatever the guard does.
    instance->SetHidden(false);

    // A definition listed inside itself is not followed again.
    List(pane, {pane->GetPerimeterFinder()->GetFace(0)}, {nested});
    std::unique_ptr<CEnumOpeningLoopFace> guarded(
        NewRelationshipOpeningLoopEnumerator(glue, &m_view));
    // The frame's face and the pane's face, each once. The pane now lists an instance of itself,
    // so a walk without a guard would never end.
    EXPECT_EQ(guarded->GetCount(), 2);
}

TEST_F(OpeningLoopsTest, OpeningWithoutCuttingFacesIsInsideAnything)
{
    CFace* wall = AddFace(Root(), Square(0, 10));
    CComponentDefinition* empty = Cutter(u"Empty");
    List(empty, {});
    CRelationship* glue = Glue(wall, Place(empty, Root()));
    COpening opening;
    ASSERT_TRUE(opening.Init(glue, nullptr));
    // With no cutting face there is no point that could lie outside, so even an empty polygon
    // passes.
    EXPECT_TRUE(opening.IsInside(geometry::CPolygon2d()));
    EXPECT_EQ(opening.GetFace(), wall);
    COpening refused;
    // Instance and face are swapped here. Init fails, and the opening is left with no face and an
    // identity transformation.
    CRelationship backwards(opening.GetInstance(), wall);
    EXPECT_FALSE(refused.Init(&backwards, nullptr));
    EXPECT_EQ(refused.GetFace(), nullptr);
    EXPECT_TRUE(refused.GetInstanceTransformation().IsIdentity());
}

TEST_F(OpeningLoopsTest, MeshOfAFaceWithOpeningsLeavesThemOut)
{
    CFace* wall = AddFace(Root(), Square(0, 10));
    CComponentDefinition* window = Cutter(u"Window");
    List(window, {AddFace(*window, Square(0, 2))});
    Glue(wall, Place(window, Root(), CTransformation(CVector3d(3, 3, 0))));
    for (const bool withOpenings : {false, true})
    {
        // A new mesh on each pass keeps the first triangles out of the second area. The window
        // takes 2 by 2 from 10 by 10, leaving 96.
        geometry::CPolygonMesh mesh(0);
        ASSERT_TRUE(CFaceToMesh(wall, &mesh).Tesselate(&m_view, withOpenings, false));
        EXPECT_NEAR(operationstest::MeshAreaZ(mesh), withOpenings ? 96.0 : 100.0, 1e-9)
            << withOpenings;
    }
}

TEST_F(OpeningLoopsTest, NonPlanarFaceSplitsAroundItsOpenings)
{
    // A wall with one corner lifted off its plane and a glued window: split without gluing,
    // the pieces leave the opening out and take its corners as new vertices.
    CFace* wall = AddFace(Root(), {{0, 0, 0}, {10, 0, 0}, {10, 10, 0.01}, {0, 10, 0}});
    CComponentDefinition* window = Cutter(u"Window");
    List(window, {AddFace(*window, Square(0, 2))});
    Glue(wall, Place(window, Root(), CTransformation(CVector3d(3, 3, 0))));
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    ASSERT_TRUE(wall->SplitNonPlanar(&Root(), nullptr, faces, edges, false));
    double area = 0.0;
    int corners = 0;
    for (const CFace* face : faces)
    {
        area += face->GetArea();
        CEnumVertexFace vertices(face);
        CVertex* vertex = nullptr;
        while (vertices.Next(vertex))
        {
            const CPoint3d& p = vertex->GetPosition();
            // The window's 0 to 2 moved by 3 puts the opening's corners at 3 and 5. Only x and y
            // are compared, because the lifted wall corner can move a point in z. A corner shared
            // by several pieces counts once for each, so the total may exceed 4.
            corners += (p.x == 3 || p.x == 5) && (p.y == 3 || p.y == 5) ? 1 : 0;
        }
    }
    // The pieces are slightly tilted, with a rise of 0.01 over 10, which adds only about 0.00005
    // to 96; the tolerance leaves room for that.
    EXPECT_NEAR(area, 96.0, 1e-3);
    EXPECT_GE(corners, 4); // every opening corner is a corner of some piece
}
