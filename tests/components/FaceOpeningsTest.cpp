// Openings that glued instances cut into a face: the face's area and point classification
// leave them out, and a split hands each opening to the face whose outline holds it.

#include "components/CComponentBehavior.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CUndoManager.h"
#include "operations/CPerimeterFinder.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;
using kerneltest::Square;
using kerneltest::VertexAt;

namespace
{

// A wall from (0, 0) to (10, 10) with corners also at (3, 0) and (3, 10), where a cut
// can split it.
class FaceOpeningsTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_wall = kerneltest::BuildPolygonFaceIn(
            Root(), m_topology,
            {{0, 0, 0}, {3, 0, 0}, {10, 0, 0}, {10, 10, 0}, {3, 10, 0}, {0, 10, 0}});
    }
    void TearDown() override
    {
        // The model owns the faces and edges.
        m_topology.faces.clear();
        m_topology.edges.clear();
        ComponentFixture::TearDown();
    }
    // A window of 2 by 2 glued to the wall with its lower left corner at (x, y).
    CRelationship* GlueWindow(double x, double y)
    {
        CComponentDefinition* window = Definition(u"Window");
        window->GetBehavior()->SetCutsOpening(true);
        window->GetPerimeterFinder()->SetPerimeters(
            {kerneltest::BuildPolygonFaceIn(*window, m_topology, Square(0, 2))}, {});
        auto* glue =
            new CRelationship(m_wall, Place(window, Root(), CTransformation(CVector3d(x, y, 0))));
        Root().GetRelationshipMap()->AddRelationship(glue);
        return glue;
    }

    // Glues a window at (x, 4), cuts the wall along x = 3 and expects the window on the
    // part right of the cut, which alone loses the opening's area.
    void ExpectSplitHandsTheOpeningToTheRight(double x)
    {
        CRelationship* glue = GlueWindow(x, 4);
        CLoop* outer = m_wall->GetOuterLoop();
        auto* cut = new CEdge(VertexAt(outer, CPoint3d(3, 0, 0)),
                              VertexAt(outer, CPoint3d(3, 10, 0)), false);
        Root().Add(cut);
        CFace* created = m_wall->SplitByEdges(1, &cut, outer);
        ASSERT_NE(created, nullptr);
        Root().Add(created);
        const bool createdIsRight =
            created->ClassifyPoint(CPoint3d(9, 9, 0), 0.001, true) == kPointInside;
        CFace* right = createdIsRight ? created : m_wall;
        EXPECT_EQ(glue->GetDriving(), right);
        EXPECT_NEAR(right->GetArea(), 70.0 - 4.0, 1e-9);
        EXPECT_NEAR((createdIsRight ? m_wall : created)->GetArea(), 30.0, 1e-9);
    }

    UndoRecordingSuspender m_noUndo;
    kerneltest::Topology m_topology;
    CFace* m_wall = nullptr;
};

TEST_F(FaceOpeningsTest, AreaAndPointsLeaveTheOpeningOut)
{
    GlueWindow(4, 4);
    EXPECT_NEAR(m_wall->GetArea(), 100.0 - 4.0, 1e-9);
    const CTransformation doubled = CTransformation::UniformScaling(2.0);
    EXPECT_NEAR(m_wall->GetArea(&doubled), 400.0 - 16.0, 1e-9);
    struct Case
    {
        CPoint3d point;
        int32_t withOpenings;
        int32_t ignoringOpenings;
    };
    const Case cases[] = {
        {{5, 5, 0}, kPointOutside, kPointInside},
        {{4, 5, 0}, kPointOnEdge, kPointInside},
        {{6, 6, 0}, kPointOnVertex, kPointInside},
        {{1, 1, 0}, kPointInside, kPointInside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(m_wall->ClassifyPoint(c.point, 0.001), c.withOpenings);
        EXPECT_EQ(m_wall->ClassifyPoint(c.point, 0.001, true), c.ignoringOpenings);
    }
}

TEST_F(FaceOpeningsTest, ASplitHandsTheOpeningInsideAPartToIt)
{
    ExpectSplitHandsTheOpeningToTheRight(5.0);
}

TEST_F(FaceOpeningsTest, ASplitHandsTheOpeningAcrossItToThePartUnderItsCentre)
{
    ExpectSplitHandsTheOpeningToTheRight(2.5);
}

} // namespace
