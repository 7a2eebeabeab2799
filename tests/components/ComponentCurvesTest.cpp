// Letting go of every curve after a failed read: edges of the component and of its
// definitions leave their curves, which go away with their last edge, and the list of curves
// met while loading is emptied.

#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"
#include "tests/components/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;

class ComponentCurvesTest : public ComponentFixture
{
protected:
    UndoRecordingSuspender m_noUndo;
};

TEST_F(ComponentCurvesTest, EveryEdgeLeavesItsCurve)
{
    std::vector<CEdge*> edges = AddCurveChain(Root(), {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    CComponentDefinition* door = Definition(u"Door");
    for (CEdge* edge : AddCurveChain(*door, {{0, 0, 5}, {0, 1, 5}}))
    {
        edges.push_back(edge);
    }
    ASSERT_GT(CurveLoadList::GetEntryCount(), 0);

    Root().DetachAllCurves();
    for (CEdge* edge : edges)
    {
        EXPECT_EQ(edge->GetCurve(), nullptr);
    }
    EXPECT_EQ(CurveLoadList::GetEntryCount(), 0);
}

} // namespace
} // namespace componenttest
