// Opening outlines of cutting definitions: edges in the cutting plane closed into faces
// facing down, dangling chains dropped, shared edges absorbed, nested faces removed, nested
// cutting instances listed, and a window glued into a wall cutting its outline out of it.

#include "components/CComponentBehavior.h"
#include "geometry/CPolygonMesh.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "operations/CFaceToMesh.h"
#include "operations/CPerimeterFinder.h"
#include "operations/OpeningLoops.h"
#include "operations/PerimeterIterators.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/MeshArea.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

namespace
{

// Draws definitions as loose edges and leaves it to CPerimeterFinder to close them into outlines.
// The helpers remember their vertices and edges, so that polylines can join and outline edges can
// be traced to their source.
class PerimeterFinderTest : public componenttest::ComponentFixture
{
protected:
    void TearDown() override
    {
        m_topology.faces.clear();
        m_topology.edges.clear();
        ComponentFixture::TearDown();
    }
    CComponentDefinition* Cutter(const char16_t* name)
    {
        CComponentDefinition* definition = Definition(name);
        definition->GetBehavior()->SetCutsOpening(true);
        return definition;
    }
    // Plain edges through the corners (closed when asked) in the definition, sharing a
    // vertex wherever a corner was given before.
    void Edges(CComponentDefinition* definition, const std::vector<CPoint3d>& corners, bool closed)
    {
        // Four corners give four edges when closed and three when open; the modulo below leads the
        // last closed edge back to corner 0. An open polyline needs at least one corner, because
        // the unsigned size() - 1 would wrap.
        const size_t count = closed ? corners.size() : corners.size() - 1;
        for (size_t i = 0; i < count; ++i)
        {
            CVertex* a = VertexAt(corners[i]);
            CVertex* b = VertexAt(corners[(i + 1) % corners.size()]);
            auto* edge = new CEdge(a, b, false);
            definition->AddEntity(edge);
            m_definitionEdges.push_back(edge);
        }
    }
    // The list outlives a single call, so polylines drawn one after another meet in the same
    // vertex, as the two rectangles sharing an edge do at (2, 0, 0).
    CVertex* VertexAt(const CPoint3d& point)
    {
        for (CVertex* vertex : m_vertices)
        {
            if (vertex->GetPosition().IsEqual(point, geometry::kLengthTolerance))
            {
                return vertex;
            }
        }
        m_vertices.push_back(new CVertex(point));
        return m_vertices.back();
    }
    static std::vector<CPoint3d> Rectangle(double x0, double y0, double x1, double y1,
                                           double z = 0.0)
    {
        // Counterclockwise seen from above, while the outlines are expected to face down, so their
        // direction comes from the finder and not from the drawing.
        return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    }
    // Each face planar, facing down, without holes, with its own private edges that map to
    // edges of the definition; the faces' areas in order.
    std::vector<double> CheckedAreas(CPerimeterFinder& finder)
    {
        std::vector<double> areas;
        for (int32_t index = 0; index < finder.GetFaceCount(); ++index)
        {
            CFace* face = finder.GetFace(index);
            EXPECT_TRUE(face->IsPlanar());
            EXPECT_TRUE(face->GetNormal().IsEqual(CVector3d(0, 0, -1), 1e-9));
            EXPECT_EQ(face->GetLoopCount(), 1);
            std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
            CEdge* edge = nullptr;
            while (edges->Next(edge))
            {
                CEdge* source = finder.MapEdge(edge);
                EXPECT_NE(source, edge) << "the outline is a private copy";
                // The search compares pointers, so the source must be one of the edges made by
                // Edges, not merely one at the same place.
                EXPECT_NE(std::find(m_definitionEdges.begin(), m_definitionEdges.end(), source),
                          m_definitionEdges.end());
            }
            areas.push_back(face->GetArea());
        }
        return areas;
    }

    UndoRecordingSuspender m_noUndo;
    kerneltest::Topology m_topology;
    std::vector<CVertex*> m_vertices;
    std::vector<CEdge*> m_definitionEdges;
    tarvio::testing::FakeModelView m_view;
};

} // namespace

TEST_F(PerimeterFinderTest, OutlinesOfTheEdgesInTheCuttingPlane)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::vector<CPoint3d>, bool>> polylines;
        std::vector<double> areas;
    };
    // In order: a rectangle at z 0.5 gives nothing; a chain that leaves (2, 1) and ends loose is
    // dropped; 2 by 1 and 3 by 1 sharing a side become one face of 5, the second drawn open
    // because that side already exists; a 1 by 1 square inside a 4 by 4 one neither adds nor
    // subtracts, so the area stays 16.
    const std::vector<Case> cases = {
        {"nothing in the plane", {{Rectangle(0, 0, 2, 1, 0.5), true}}, {}},
        {"rectangle", {{Rectangle(0, 0, 2, 1), true}}, {2.0}},
        {"stray edges from a corner",
         {{Rectangle(0, 0, 2, 1), true}, {{{2, 1, 0}, {3, 2, 0}, {3, 4, 0}}, false}},
         {2.0}},
        {"two rectangles sharing an edge",
         {{Rectangle(0, 0, 2, 1), true}, {{{2, 0, 0}, {5, 0, 0}, {5, 1, 0}, {2, 1, 0}}, false}},
         {5.0}},
        {"rectangle inside a larger one",
         {{Rectangle(0, 0, 4, 4), true}, {Rectangle(1, 1, 2, 2), true}},
         {16.0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Only the pointers are forgotten. Without this, a corner such as (0, 0, 0) would reuse a
        // vertex carrying edges of the previous window, and CheckedAreas would accept that
        // window's edges as sources.
        m_vertices.clear();
        m_definitionEdges.clear();
        CComponentDefinition* window = Cutter(u"Window");
        for (const auto& [corners, closed] : test.polylines)
        {
            Edges(window, corners, closed);
        }
        // Asked for after all edges are in, since the finder is then kept with the definition.
        CPerimeterFinder* finder = window->GetPerimeterFinder();
        ASSERT_NE(finder, nullptr);
        const std::vector<double> areas = CheckedAreas(*finder);
        ASSERT_EQ(areas.size(), test.areas.size());
        for (size_t index = 0; index < areas.size(); ++index)
        {
            EXPECT_NEAR(areas[index], test.areas[index], 1e-9);
        }
        EXPECT_EQ(finder->GetNestedInstanceCount(), 0);
        EXPECT_EQ(window->GetPerimeterFinder(), finder) << "kept as the definition's cache";
    }
}

TEST_F(PerimeterFinderTest, NestedCuttingInstancesInTheSamePlaneAreListed)
{
    CComponentDefinition* pane = Cutter(u"Pane");
    Edges(pane, Rectangle(0, 0, 1, 1), true);
    CComponentDefinition* plain = Definition(u"Plain");
    CComponentDefinition* window = Cutter(u"Window");
    // A shift of (1, 1, 0) keeps the pane in the window's plane z = 0, so it is listed; the next
    // one is lifted by 2, and the third has a definition that was not set to cut.
    CComponentInstance* flat = Place(pane, *window, CTransformation(CVector3d(1, 1, 0)));
    Place(pane, *window, CTransformation(CVector3d(1, 1, 2)));
    Place(plain, *window);
    // Turned half over about x: the same plane, facing the other way.
    CComponentInstance* flipped =
        Place(pane, *window,
              CTransformation::Rotation(CPoint3d(0, 0, 0), geometry::CUnitVector3d(1, 0, 0),
                                        3.141592653589793));
    CPerimeterFinder* finder = window->GetPerimeterFinder();
    // The window has no edges of its own; its panes are listed as instances and not merged into
    // its faces.
    EXPECT_EQ(finder->GetFaceCount(), 0);
    ASSERT_EQ(finder->GetNestedInstanceCount(), 2);
    EXPECT_EQ(finder->GetNestedInstance(0), flat);
    EXPECT_EQ(finder->GetNestedInstance(1), flipped);
    EXPECT_EQ(finder->GetNestedInstance(2), nullptr);

    // A discarded cache is built again from the definition's current entities.
    window->DiscardCache();
    // The earlier finder pointer is not used after the discard; the window is asked again and now
    // finds the 3 by 3 outline.
    Edges(window, Rectangle(0, 0, 3, 3), true);
    EXPECT_EQ(window->GetPerimeterFinder()->GetFaceCount(), 1);
}

TEST_F(PerimeterFinderTest, GluedWindowCutsItsOutlineOutOfTheWall)
{
    CFace* wall = kerneltest::BuildPolygonFaceIn(Root(), m_topology, kerneltest::Square(0, 10));
    CComponentDefinition* window = Cutter(u"Window");
    // A frame outline in the cutting plane with a stray sill edge, and a pane set back.
    Edges(window, Rectangle(0, 0, 2, 3), true);
    // Starts at the outline's corner and ends loose, so it adds nothing to the 4 edge uses
    // expected below.
    Edges(window, {{2, 0, 0}, {2.5, 0, 0}}, false);
    Edges(window, Rectangle(0, 0, 2, 3, 0.1), true);
    CComponentInstance* instance = Place(window, Root(), CTransformation(CVector3d(3, 3, 0)));
    auto* glue = new CRelationship(wall, instance);
    Root().GetRelationshipMap()->AddRelationship(glue);

    std::unique_ptr<CEnumOpeningLoopFace> loops(NewOpeningLoopFaceEnumerator(wall, &m_view));
    // One outline only: the rectangle at z 0.1 lies off the cutting plane.
    ASSERT_EQ(loops->GetCount(), 1);
    EXPECT_EQ(loops->GetAt(0)->GetInstance(), instance);
    EXPECT_EQ(loops->GetEdgeUseCount(), 4);
    for (const bool withOpenings : {false, true})
    {
        geometry::CPolygonMesh mesh(0);
        ASSERT_TRUE(CFaceToMesh(wall, &mesh).Tesselate(&m_view, withOpenings, false));
        // The 2 by 3 outline takes 6 from the wall's 100.
        EXPECT_NEAR(operationstest::MeshAreaZ(mesh), withOpenings ? 94.0 : 100.0, 1e-9)
            << withOpenings;
    }
}

TEST_F(PerimeterFinderTest, SharedEdgeWalkEndsAtAnEdgeOfThreeFaces)
{
    // Fins on a common edge: triangles over the two vertices of each edge, one per apex.
    std::vector<CFace*> faces;
    // Makes one triangle per apex, so the edge returned is used by as many faces as there are
    // apexes. The other two edges of each triangle are its own.
    auto fins = [&](CPoint3d from, CPoint3d to, const std::vector<CPoint3d>& apexes)
    {
        auto* start = new CVertex(from);
        auto* end = new CVertex(to);
        auto* shared = new CEdge(start, end, false);
        for (const CPoint3d& apex : apexes)
        {
            auto* top = new CVertex(apex);
            CEdge* edges[] = {shared, new CEdge(end, top, false), new CEdge(top, start, false)};
            faces.push_back(new CFace(3, edges, geometry::CPlane3d(from, to, apex)));
        }
        return shared;
    };
    CEdge* twice = fins({5, 0, 0}, {6, 0, 0}, {{5.5, 1, 0}, {5.5, -1, 0}});
    CEdge* thrice = fins({0, 0, 0}, {1, 0, 0}, {{0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}});
    CEdge* later = fins({8, 0, 0}, {9, 0, 0}, {{8.5, 1, 0}, {8.5, -1, 0}});
    CEdge* unused = new CEdge(new CVertex({0, 5, 0}), new CVertex({1, 5, 0}), false);
    // The order matters: the walk has to pass over the edge without faces, give the one with two
    // and stop at the one with three, so that later is not reached although it has two faces as
    // well.
    const std::vector<CEdge*> edges = {unused, twice, thrice, later};

    CEnumMultiUseEdges walk(&edges);
    CEntity* entity = nullptr;
    ASSERT_TRUE(walk.Next(entity));
    EXPECT_EQ(entity, twice);
    EXPECT_FALSE(walk.Next(entity)) << "ends at the edge of three faces";
    // The failed call also clears the entity it was handed, so no earlier result is left in it.
    EXPECT_EQ(entity, nullptr);
    walk.Reset();
    EXPECT_TRUE(walk.Next(entity));
    CEnumUnusedEdges free(&edges);
    ASSERT_TRUE(free.Next(entity));
    EXPECT_EQ(entity, unused);
    EXPECT_FALSE(free.Next(entity));

    // Gathers the edges before their faces are erased, each once, because a shared edge turns up
    // in every face on it: 7 triangles have 21 edge uses but only 17 different edges.
    std::vector<CEdge*> all;
    for (CFace* face : faces)
    {
        std::unique_ptr<CEnumEdgeFace> own(face->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (own->Next(edge))
        {
            if (std::find(all.begin(), all.end(), edge) == all.end())
            {
                all.push_back(edge);
            }
        }
        face->Erase();
    }
    // No face leads to this edge, so the loop above cannot have found it.
    all.push_back(unused);
    // Erased after the faces, so that no face still uses an edge when it goes. Nothing here was
    // added to a component, so the test clears it up itself.
    for (CEdge* edge : all)
    {
        edge->Erase();
    }
}
