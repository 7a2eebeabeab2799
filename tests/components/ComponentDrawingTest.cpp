// The component's drawing passes on the recording fakes: which passes each view state runs,
// balance after every drawing, culling, the item-buffer curve, the transparent pass's sorter,
// and the instance frame (camera-facing turn, box substitutes, stipples, depth limit).

#include "appearance/CRenderingOptions.h"
#include "appearance/NPREdgeSettings.h"
#include "components/CComponentBehavior.h"
#include "geometry/IGeomFilter.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::appearance::CRenderingOptions;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;

class ComponentDrawingTest : public ComponentFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since the lines below already use the model.
        ComponentFixture::SetUp();
        m_view.answers.model = m_model.get();
        // The view is given the address of the model's own options, so what a test sets through
        // Options() is what the drawing code sees through the view.
        m_view.answers.renderingOptions = &Options();
        m_face =
            AddPolygonFace(Root(), Square(0.0), CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
        // Takes the present state of the view as the level that BalanceReport compares with. Tests
        // call it again just before a drawing, so that their own pushes do not count.
        m_view.MarkBalanced();
    }

    // The corners run counter-clockwise seen from above, which agrees with the upward normal
    // passed along with them.
    static std::vector<CPoint3d> Square(double z)
    {
        return {CPoint3d(0, 0, z), CPoint3d(1, 0, z), CPoint3d(1, 1, z), CPoint3d(0, 1, z)};
    }

    CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }

    std::vector<std::string> AllCalls()
    {
        std::vector<std::string> calls = m_view.Calls();
        const auto& helper = m_view.Helper().Calls();
        calls.insert(calls.end(), helper.begin(), helper.end());
        return calls;
    }

    // A member, so it exists before SetUp runs and the geometry built there is not recorded for
    // undo either.
    UndoRecordingSuspender m_noUndo;
    tarvio::testing::FakeModelView m_view;
    CFace* m_face = nullptr;
};

// What one DrawContents recorded.
struct Passes
{
    bool blend, offset;
    int faces, lines;
    bool ids;
    // Comparing whole records lets one EXPECT_EQ cover all five results, and the stream operator
    // below makes a mismatch readable.
    bool operator==(const Passes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Passes& p)
{
    return out << "{blend " << p.blend << ", offset " << p.offset << ", faces " << p.faces
               << ", lines " << p.lines << ", ids " << p.ids << "}";
}

TEST_F(ComponentDrawingTest, ViewStatesChooseThePasses)
{
    // Declared ahead of the loop because the view keeps only its address, which must stay valid
    // through every drawing.
    orlend::NPREdgeSettings strokes;
    const struct Row
    {
        const char* name;
        // A first value of 2 selects the transparent pass: blending comes on and the opaque face
        // is left out, while its edges still draw. A second value of 2 selects the shadow pass,
        // which draws the face without edges.
        int value1, value2;
        bool flag3;
        // 511 has the nine low bits set, while 0x7F lacks 0x80 and 0x100. At that lower detail the
        // item buffer still draws the face but drops the edges.
        uint32_t detail;
        int purpose;
        bool edgeEffects, edgeMode, facesOnlyIds;
        // Mode 3 goes with inactiveHidden and mode 2 with instanceHidden: the contents vanish only
        // when the matching option is on. Mode 1 draws them even with both options on.
        int editMode;
        bool inactiveHidden, instanceHidden;
        // The line counts add up by pass: 4 edges at two lines give 8 in the edge pass, and
        // strokes add 4 more, which makes 12. The item buffer alone gives 4.
        Passes expected;
    } rows[] = {
        // The square face's four edges draw two lines each in the edge pass and one each in
        // the item-buffer and stroke passes; only the item buffer colours them by id.
        {"normal",
         0,
         0,
         false,
         511,
         0,
         true,
         false,
         false,
         0,
         false,
         false,
         {false, true, 1, 8, false}},
        {"transparent pass",
         2,
         0,
         false,
         511,
         0,
         true,
         false,
         false,
         0,
         false,
         false,
         {true, true, 0, 8, false}},
        {"shadow pass",
         0,
         2,
         false,
         511,
         0,
         true,
         false,
         false,
         0,
         false,
         false,
         {false, true, 1, 0, false}},
        {"flag 3",
         0,
         0,
         true,
         511,
         0,
         true,
         false,
         false,
         0,
         false,
         false,
         {false, true, 1, 0, false}},
        {"no edge effects",
         0,
         0,
         false,
         511,
         0,
         false,
         false,
         false,
         0,
         false,
         false,
         {false, true, 1, 0, false}},
        {"ids with edges",
         0,
         0,
         false,
         511,
         1,
         true,
         false,
         false,
         0,
         false,
         false,
         {false, true, 1, 4, true}},
        {"ids of faces only",
         0,
         0,
         false,
         511,
         1,
         true,
         false,
         true,
         0,
         false,
         false,
         {false, false, 1, 0, false}},
        {"ids at reduced detail",
         0,
         0,
         false,
         0x7F,
         1,
         true,
         false,
         false,
         0,
         false,
         false,
         {false, true, 1, 0, false}},
        {"strokes",
         0,
         0,
         false,
         511,
         0,
         true,
         true,
         false,
         0,
         false,
         false,
         {false, true, 1, 12, false}},
        {"strokes in the transparent pass",
         2,
         0,
         false,
         511,
         0,
         true,
         true,
         false,
         0,
         false,
         false,
         {true, true, 0, 12, false}},
        {"outside, inactive hidden",
         0,
         0,
         false,
         511,
         0,
         true,
         false,
         false,
         3,
         true,
         false,
         {false, true, 0, 0, false}},
        {"outside, inactive shown",
         0,
         0,
         false,
         511,
         0,
         true,
         false,
         false,
         3,
         false,
         false,
         {false, true, 1, 8, false}},
        {"other instance, instance hidden",
         0,
         0,
         false,
         511,
         1,
         true,
         false,
         false,
         2,
         false,
         true,
         {false, true, 0, 0, false}},
        {"edit mode 1 with both hidden",
         0,
         0,
         false,
         511,
         0,
         true,
         false,
         false,
         1,
         true,
         true,
         {false, true, 1, 8, false}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every setting is written for every row, because the options and the view live on through
        // the loop and a row would otherwise inherit from the one before.
        Options().SetViewStateValue1(row.value1);
        Options().SetViewStateValue2(row.value2);
        Options().SetViewStateFlag3(row.flag3);
        Options().SetInactiveHidden(row.inactiveHidden);
        Options().SetInstanceHidden(row.instanceHidden);
        m_view.answers.detailFlags = row.detail;
        m_view.answers.drawingPurpose = row.purpose;
        m_view.answers.edgeEffects = row.edgeEffects;
        m_view.answers.edgeModeWithDetail = row.edgeMode;
        m_view.answers.itemBufferFacesOnly = row.facesOnlyIds;
        // Offered in all rows, so that edgeMode alone decides whether strokes are drawn.
        m_view.answers.nprEdgeSettings = &strokes;
        // Marked before the edit mode is pushed, so the pop after the drawing must come before the
        // balance is reported.
        m_view.MarkBalanced();
        m_view.PushEditMode(row.editMode);
        // The view and its helper record separately. Both are cleared after the setup calls, so
        // the counts below belong to DrawContents alone.
        m_view.ClearCalls();
        m_view.Helper().ClearCalls();
        Root().DrawContents(&m_view);
        m_view.PopEditMode();
        // The results are told from recorded calls: one Begin(7) stands for one face, and the
        // colour 1 0 0 255 is that of the first item id, which shows that edges were coloured by
        // id.
        const Passes got{m_view.Helper().CountCalls("SetBlendFunc(770, 771)") > 0,
                         m_view.CountCalls("PushPolygonOffset(on, 1, 1)") > 0,
                         m_view.Helper().CountCalls("Begin(7)"), m_view.CountCalls("DrawLine"),
                         m_view.CountCalls("SetColor(1 0 0 255)") > 0};
        EXPECT_EQ(got, row.expected);
        EXPECT_EQ(m_view.BalanceReport(), "");
        // Checked after every row, so a pass that turns on blending, as the transparent one does,
        // has to turn it off again before it returns.
        EXPECT_FALSE(m_view.Helper().IsTwoSidedLighting());
        EXPECT_FALSE(m_view.Helper().IsBlendEnabled());
        // The texture option belongs to the model and outlasts the drawing, so it must read true
        // again afterwards.
        EXPECT_EQ(Options().GetTexture(), true);
    }
}

TEST_F(ComponentDrawingTest, SelectedEdgesOfAnotherInstanceDrawAgainInHighlight)
{
    CEdge* edge = nullptr;
    // ForEach visits the whole set and is not stopped early, so the null test keeps the first edge
    // found.
    Root().GetEntitySet().ForEach(
        [&](CDrawingElement* entity)
        {
            if (edge == nullptr && entity->GetEntityType() == etEdge)
            {
                edge = static_cast<CEdge*>(entity);
            }
        });
    ASSERT_NE(edge, nullptr);
    edge->SetSelected(true);
    for (int mode : {0, 2})
    {
        m_view.MarkBalanced();
        m_view.Helper().ClearCalls();
        m_view.PushEditMode(mode);
        Root().DrawEdges(&m_view);
        m_view.PopEditMode();
        // The second, highlighted drawing is recognised by its own depth function. It appears once
        // in edit mode 2 and not in mode 0, although the edge is selected in both.
        EXPECT_EQ(m_view.Helper().CountCalls("SetDepthFunc(515)"), mode == 2 ? 1 : 0);
        EXPECT_EQ(m_view.BalanceReport(), "");
    }
    edge->SetSelected(false);
}

// A filter that answers one box test for everything.
class BoxAnswerFilter : public orlend::geometry::IGeomFilter
{
public:
    BoxAnswerFilter(bool passes, bool inside) : m_passes(passes), m_inside(inside) {}
    bool TestBox(const orlend::geometry::CBoundingBox3d&, bool& whollyInside) const override
    {
        // whollyInside is filled in whatever the return value, so the caller reads a defined value
        // even for a box that fails.
        whollyInside = m_inside;
        return m_passes;
    }
    bool BoxMayPass(const orlend::geometry::CBoundingBox3d&) const override { return m_passes; }
    bool TestSegment(const CPoint3d&, const CPoint3d&) const override { return m_passes; }
    bool TestPoint(const CPoint3d&) const override { return m_passes; }
    std::unique_ptr<IGeomFilter> Clone() const override
    {
        return std::make_unique<BoxAnswerFilter>(m_passes, m_inside);
    }
    // The answers do not depend on any geometry, so there is nothing to move, and a clone taken
    // into another space answers as before.
    void Transform(const CTransformation&) override {}
    const CPlane3d* GetPlane(int) const override { return nullptr; }

private:
    bool m_passes;
    bool m_inside;
};

TEST_F(ComponentDrawingTest, CullingAgainstTheViewFilter)
{
    // The cull value is 0 for a box outside, which draws nothing, 1 for a box partly inside, which
    // keeps the filter, and -1 for a box wholly inside, where filtering is no longer needed.
    const struct
    {
        bool passes, inside;
        int cull, faces;
    } rows[] = {{false, false, 0, 0}, {true, false, 1, 1}, {true, true, -1, 1}};
    for (const auto& row : rows)
    {
        m_view.PushGeometryFilter(std::make_unique<BoxAnswerFilter>(row.passes, row.inside));
        // Marked after the filter is pushed, so that the test's own filter counts as part of the
        // starting state and only what Draw leaves behind is reported.
        m_view.MarkBalanced();
        m_view.Helper().ClearCalls();
        Root().Draw(&m_view);
        // The null filter pushed for a component wholly inside is popped again.
        EXPECT_EQ(m_view.BalanceReport(), "");
        EXPECT_EQ(m_view.Helper().CountCalls("Begin(7)"), row.faces);
        // Called directly, without the clean-up that Draw does: on -1 it leaves a null filter on
        // the stack, which its caller must pop.
        EXPECT_EQ(Root().CullAgainstView(&m_view), row.cull);
        if (row.cull == -1)
        {
            EXPECT_EQ(m_view.GetGeometryFilter(), nullptr);
            m_view.PopGeometryFilter();
        }
        // Takes off the filter this row pushed. The null filter above it has to be gone by now, or
        // this pop would remove that one instead.
        m_view.PopGeometryFilter();
    }
}

TEST_F(ComponentDrawingTest, ACurveDrawsUnderOneItemId)
{
    CComponentDefinition* definition = Definition(u"Arc");
    // Six points make five edges, all on one curve.
    AddCurveChain(*definition,
                  {{0, 0, 0}, {1, 1, 0}, {2, 4, 0}, {3, 9, 0}, {4, 16, 0}, {5, 25, 0}});
    m_view.MarkBalanced();
    definition->DrawEdgesItemBuffer(&m_view);
    EXPECT_EQ(m_view.CountCalls("DrawLine"), 5);
    // Every edge takes an id; the whole curve is drawn on the first one's turn, in its colour.
    std::vector<std::string> drawn;
    for (const std::string& call : m_view.Calls())
    {
        // rfind with position 0 matches only at the start of the text, so this is a test for a
        // prefix.
        if (call.rfind("SetColor", 0) == 0 || call.rfind("DrawLine", 0) == 0)
        {
            // Both names are eight characters long, so this cuts off the arguments and keeps just
            // the order of the calls.
            drawn.push_back(call.substr(0, 8));
        }
    }
    // The first edge sets its colour and draws all five segments. The other four edges then set a
    // colour each and draw nothing, which makes ten calls and keeps the ids in step with the
    // edges.
    EXPECT_EQ(drawn, (std::vector<std::string>{"SetColor", "DrawLine", "DrawLine", "DrawLine",
                                               "DrawLine", "DrawLine", "SetColor", "SetColor",
                                               "SetColor", "SetColor"}));
    EXPECT_EQ(m_view.Calls().front(), "SetColor(1 0 0 255)");
    EXPECT_EQ(m_view.BalanceReport(), "");
    // Also empties the list of curves met while loading, which AddCurveChain fills, so no entries
    // are left for the next test.
    definition->DetachAllCurves();
}

TEST_F(ComponentDrawingTest, TheSorterOnlyWithDetailBit0x100)
{
    Options().SetViewStateValue1(2);
    Options().SetModelTransparency(true);
    Options().SetTransparencySort(1);
    CComponentDefinition* definition = Definition(u"Box");
    Place(definition, Root());
    // The second value is 511 without 0x100, which is 255.
    for (uint32_t detail : {511u, 511u & ~0x100u})
    {
        m_view.answers.detailFlags = detail;
        m_view.MarkBalanced();
        Root().Draw(&m_view);
        // The full detail runs first and leaves 2 in the counter. The 0 expected next therefore
        // shows that a drawing without the bit sets the counter back and does not just leave it
        // alone.
        EXPECT_EQ(Root().GetDrawCounter(), detail == 511u ? 2 : 0);
        EXPECT_EQ(m_view.BalanceReport(), "");
    }
}

TEST_F(ComponentDrawingTest, InstancesDrawTheirDefinitionsInEveryPass)
{
    CComponentDefinition* definition = Definition(u"Tile");
    AddPolygonFace(*definition, Square(0.0), CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
    CTransformation shift;
    // Moved by 5 along x, so the placed square does not lie on the root's own square.
    shift.SetToTranslation(CVector3d(5, 0, 0));
    Place(definition, Root(), shift);
    // Edge effects, the edge mode and stroke settings are all supplied, so that the edge and
    // stroke passes have work to do and are not balanced merely because they return early.
    m_view.answers.edgeEffects = true;
    m_view.answers.edgeModeWithDetail = true;
    orlend::NPREdgeSettings strokes;
    m_view.answers.nprEdgeSettings = &strokes;
    using Pass = void (CComponent::*)(orlend::render::IModelView*);
    // Each pass is run on its own, so an imbalance points at one method. DrawContents comes last
    // and runs them in combination.
    for (Pass pass : {&CComponent::DrawFaces, &CComponent::DrawEdges, &CComponent::DrawBackEdges,
                      &CComponent::DrawEdgesItemBuffer, &CComponent::DrawEdgesNPR,
                      &CComponent::DrawAnnotations, &CComponent::DrawContents})
    {
        m_view.MarkBalanced();
        m_view.ClearCalls();
        m_view.Helper().ClearCalls();
        (Root().*pass)(&m_view);
        EXPECT_EQ(m_view.BalanceReport(), "");
    }
    // Faces: the root's and the instance's.
    m_view.Helper().ClearCalls();
    Root().DrawFaces(&m_view);
    EXPECT_EQ(m_view.Helper().CountCalls("Begin(7)"), 2);
}

// A drawer that draws its instance again from inside, as a cycle of definitions would.
class ReenteringDrawer : public CComponentInstance::Drawer
{
public:
    // Calls DrawWith on the same instance, which calls back here. Nothing in this class ends the
    // recursion, so the limit has to come from DrawWith itself.
    void DrawDefinition(CComponentInstance* instance, orlend::render::IModelView* view) override
    {
        ++depth;
        instance->DrawWith(*this, view, true);
    }
    // Only goes up, so after a drawing it holds the number of nested calls that were let through.
    int depth = 0;
};

TEST_F(ComponentDrawingTest, InstanceRecursionStopsAtTheDepthLimit)
{
    // The definition is empty and contains no cycle; the drawer plays the part of one.
    CComponentInstance* instance = Place(Definition(u"Loop"), Root());
    ReenteringDrawer drawer;
    m_view.MarkBalanced();
    instance->DrawWith(drawer, &m_view, true);
    EXPECT_EQ(drawer.depth, CComponentInstance::kMaxDrawDepth);
    // The levels have all unwound by now, so a level that stopped at the limit must also take back
    // whatever it pushed on the view.
    EXPECT_EQ(m_view.BalanceReport(), "");
    // The count starts again for the next drawing.
    drawer.depth = 0;
    // Reaching the full depth a second time shows that the nesting count goes down again on the
    // way out. A count left at the limit would stop this drawing at once.
    instance->DrawWith(drawer, &m_view, true);
    EXPECT_EQ(drawer.depth, CComponentInstance::kMaxDrawDepth);
}

// An element whose pick answers what the test scripts.
class ScriptedPick : public CDrawingElement
{
public:
    ScriptedPick(int32_t type, int32_t answer) : m_type(type), m_answer(answer) {}
    int32_t GetEntityType() const override { return m_type; }
    // Ignores the helper and records no hit itself, so the hits the test finds were added by the
    // component that asked.
    int32_t Pick(orlend::shadows::IPickHelper*) override { return m_answer; }
    int32_t m_type;
    int32_t m_answer;
};

// An answer of 1 is a hit. In mode 2 a single 0 spoils the whole pick, while 2 neither hits nor
// spoils: {1, 2, 1} gives 1 and records index 2, {1, 0} gives 0 and records nothing, and {2, 2}
// gives 2. In mode 1 a 0 is just a miss, so {1, 0, 1} still records 0 and 2.
TEST_F(ComponentDrawingTest, PickModesInsideDefinitionsAndOut)
{
    const struct Row
    {
        const char* name;
        int mode;
        bool inDefinition;
        std::vector<int32_t> answers;
        int32_t result;
        // Positions in answers, in the order the hits were recorded, since the elements do not
        // exist yet when the table is built.
        std::vector<int> hitIndices;
    } rows[] = {
        {"point pick adds every hit", 1, false, {1, 0, 1}, 1, {0, 2}},
        {"point pick inside a definition adds none", 1, true, {1, 0, 1}, 1, {}},
        {"mode 3 stops at the first hit", 3, true, {2, 1, 1}, 1, {1}},
        {"mode 2 adds the last hit of a complete pick", 2, true, {1, 2, 1}, 1, {2}},
        {"mode 2 incomplete adds nothing", 2, true, {1, 0}, 0, {}},
        {"mode 2 complete without hits", 2, true, {2, 2}, 2, {}},
        {"mode 2 in model space adds each", 2, false, {1, 1}, 1, {0, 1}},
        {"a miss", 1, false, {0, 2}, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CComponentDefinition* definition = Definition(u"Pick");
        CComponent& target = *definition;
        // The elements are owned here, while the definition gets plain pointers to them.
        std::vector<std::unique_ptr<ScriptedPick>> elements;
        for (int32_t answer : row.answers)
        {
            // Added in the order of the answers, which is what lets "first hit" and "last hit" be
            // told by index.
            elements.push_back(std::make_unique<ScriptedPick>(etConstructionLine, answer));
            target.Add(elements.back().get());
        }
        tarvio::testing::FakePickHelper picker;
        picker.answers.view = &m_view;
        picker.answers.pickMode = row.mode;
        picker.answers.pickingInsideDefinition = row.inDefinition;
        EXPECT_EQ(target.Pick(&picker), row.result);
        std::vector<int> hits;
        for (const auto& hit : picker.Hits())
        {
            for (size_t index = 0; index < elements.size(); ++index)
            {
                // Turns the recorded pointer back into its position, so that the hits can be
                // compared with the table.
                if (hit.entity == elements[index].get())
                {
                    hits.push_back(static_cast<int>(index));
                    // Guides are hit with the guide-or-dimension flag.
                    EXPECT_TRUE(hit.ignoreDepthRange);
                }
            }
        }
        EXPECT_EQ(hits, row.hitIndices);
        for (auto& element : elements)
        {
            // Taken out before the vector goes out of scope, because the definition would
            // otherwise keep pointers to destroyed elements.
            target.Remove(element.get());
        }
    }
}

} // namespace
} // namespace componenttest
