// The section cut of a building: definitions sliced once per plane in their coordinates and
// drawn through every instance, edges in the plane drawn once, nested section planes
// limiting their part, selected elements highlighted.

#include "appearance/CRenderingOptions.h"
#include "components/CSectionPlane.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CUndoManager.h"
#include "operations/CSectionPlaneSlice.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

using namespace orlend;
using namespace orlend::model;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

namespace
{

class SectionSliceTest : public componenttest::ComponentFixture
{
protected:
    // The view is handed the address of m_options, so both are members and the options stay valid
    // through the whole test. The highlight colour is an unusual one that the selection test can
    // recognise in the recorded calls.
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_view.answers.renderingOptions = &m_options;
        m_options.SetHighlightColor(utils::CColor(9, 8, 7, 255));
    }
    void TearDown() override
    {
        // Pane has put these faces and edges into components as well. The lists are emptied before
        // the base class tears down, so m_topology no longer refers to the elements when it is
        // destroyed itself.
        m_topology.faces.clear();
        m_topology.edges.clear();
        ComponentFixture::TearDown();
    }
    // A vertical square in the plane y = 0 from (x, 0, 0) to (x + 1, 0, 1), into the
    // component with its edges.
    CFace* Pane(CComponent& into, double x)
    {
        // Building a face appends its edges to the shared topology. Remembering the earlier count
        // lets the loop below add just this pane's edges, so an earlier pane's edges are not added
        // again.
        const size_t known = m_topology.edges.size();
        CFace* face = kerneltest::BuildPolygonFace(
            m_topology, {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 1}, {x, 0, 1}}, {},
            CVector3d(0, -1, 0));
        into.Add(face);
        for (size_t i = known; i < m_topology.edges.size(); ++i)
        {
            into.Add(m_topology.edges[i]);
        }
        return face;
    }

    // As the first member it is constructed before the others and destroyed after them, so it is
    // in place for the whole life of m_topology.
    UndoRecordingSuspender m_noUndo;
    appearance::CRenderingOptions m_options;
    tarvio::testing::FakeModelView m_view;
    kerneltest::Topology m_topology;
};

} // namespace

TEST_F(SectionSliceTest, HundredEqualWindowsAreSlicedOnceAndDrawnEach)
{
    CComponentDefinition* window = Definition(u"Window");
    Pane(*window, 0);
    for (int i = 0; i < 100; ++i)
    {
        // The windows are shifted along x only. The plane z = 0.5 therefore has the same position
        // in the coordinates of every window, and one slice of the definition serves all hundred.
        Place(window, Root(), CTransformation(CVector3d(2.0 * i, 0, 0)));
    }
    CSectionPlaneSlice slice(&Root());
    slice.Build(CPlane3d(0, 0, 1, -0.5), &m_view);
    EXPECT_EQ(slice.GetDefinitionSliceCount(), 1u);
    ASSERT_EQ(slice.GetRoot().children.size(), 100u);
    m_view.ClearCalls();
    slice.Draw(&m_view);
    // Each pane is cut in one line at half height. Its upright edges meet the plane in single
    // points and add no lines.
    EXPECT_EQ(m_view.CountCalls("DrawLine("), 100);
    for (const auto& child : slice.GetRoot().children)
    {
        // Compares addresses, not contents: every instance must refer to the same slice object as
        // the first one. The cast relies on the root holding nothing but instances here.
        EXPECT_EQ(static_cast<const CInstanceSlice&>(*child).GetDefinitionSlice(),
                  &static_cast<const CInstanceSlice&>(*slice.GetRoot().children[0])
                       .GetDefinitionSlice()[0]);
    }

    // A second build changes nothing; a window placed higher meets the plane elsewhere in
    // its own coordinates and gets a slice of its own.
    slice.Build(CPlane3d(0, 0, 1, -0.5), &m_view);
    // Building again on the same object must not append the children a second time, which would
    // give 200.
    EXPECT_EQ(slice.GetRoot().children.size(), 100u);
    // Raised by 0.25, this window meets the plane at z = 0.25 in its own coordinates, while the
    // others meet it at 0.5. That makes two slices for 101 instances; the shift of 5 along y has
    // no influence on a horizontal plane.
    Place(window, Root(), CTransformation(CVector3d(0, 5, 0.25)));
    CSectionPlaneSlice other(&Root());
    other.Build(CPlane3d(0, 0, 1, -0.5), &m_view);
    EXPECT_EQ(other.GetDefinitionSliceCount(), 2u);
    EXPECT_EQ(other.GetRoot().children.size(), 101u);
}

TEST_F(SectionSliceTest, EdgeInThePlaneIsDrawnOnce)
{
    CFace* pane = Pane(Root(), 0);
    CSectionPlaneSlice slice(&Root());
    // The plane z = 0 holds the pane's bottom edge.
    slice.Build(CPlane3d(0, 0, 1, 0), &m_view);
    // The bottom edge and the pane each get one child. The two upright edges only touch the plane
    // in a point and the top edge is away from it, so neither kind is counted.
    int edges = 0;
    int faces = 0;
    for (const auto& child : slice.GetRoot().children)
    {
        edges += child->GetElement()->GetEntityType() == etEdge ? 1 : 0;
        faces += child->GetElement() == pane ? 1 : 0;
    }
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(faces, 1);
    m_view.ClearCalls();
    slice.Draw(&m_view);
    // Although the edge and the face both have a child, the line they share must be drawn a single
    // time.
    EXPECT_EQ(m_view.CountCalls("DrawLine("), 1);
    // With drawing purpose 1 nothing is drawn.
    m_view.answers.drawingPurpose = 1;
    // The slice is not built again: the purpose is looked at while drawing, so the same stored
    // slice now yields no line.
    m_view.ClearCalls();
    slice.Draw(&m_view);
    EXPECT_EQ(m_view.CountCalls("DrawLine("), 0);
}

TEST_F(SectionSliceTest, NestedSectionPlaneLimitsItsPart)
{
    CComponentDefinition* wall = Definition(u"Wall");
    Pane(*wall, 0);
    auto* limit = new CSectionPlane;
    limit->StorePlane(CPlane3d(-1, 0, 0, 0.5)); // keeps x <= 0.5
    wall->Add(limit);
    // The plane is first added to the definition and then made its active one. It is given in the
    // wall's coordinates and concerns the wall's contents.
    wall->SetActiveSectionPlane(limit);
    Place(wall, Root());
    CSectionPlaneSlice slice(&Root());
    slice.Build(CPlane3d(0, 0, 1, -0.5), &m_view);
    ASSERT_EQ(slice.GetDefinitionSliceCount(), 1u);
    m_view.ClearCalls();
    slice.Draw(&m_view);
    // The limit leaves the half of the pane from x = 0 to 0.5, so its line is shortened and not
    // dropped; the count stays at one.
    ASSERT_EQ(m_view.CountCalls("DrawLine("), 1);
    EXPECT_NE(m_view.Calls().end(), std::find_if(m_view.Calls().begin(), m_view.Calls().end(),
                                                 [](const std::string& call) {
                                                     return call.find("DrawLine(") == 0 &&
                                                            call.find("0.5") != std::string::npos;
                                                 }));
}

TEST_F(SectionSliceTest, SelectedElementsDrawInTheHighlightColour)
{
    CFace* pane = Pane(Root(), 0);
    // Only the face is selected, not its edges, so a single switch to the highlight colour is
    // expected.
    pane->SetSelected(true);
    CSectionPlaneSlice slice(&Root());
    slice.Build(CPlane3d(0, 0, 1, -0.5), &m_view);
    // Gives the view a known colour to return to. It is set before the calls are cleared, so the
    // log holds just what Draw does.
    m_view.SetColor(utils::CColor(1, 1, 1, 255));
    m_view.ClearCalls();
    slice.Draw(&m_view);
    EXPECT_EQ(m_view.CountCalls("SetColor(9 8 7 255)"), 1);
    // Draw has to put back the colour it found, or whatever is drawn next would appear
    // highlighted.
    EXPECT_EQ(m_view.GetColor(), utils::CColor(1, 1, 1, 255));
}
