// The dimensions' drawing flow on the recording helpers: when nothing is drawn, the dimmed
// drawing, the colours, and the linear kind's lines and text in its frame.

#include "annotations/CDimensionLinear.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/TextPlacement.h"
#include "model/CTarvioModel.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/annotations/DrawingView.h"
#include "tests/support/CallText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;
using tarvio::testing::CallText;
namespace model = orlend::model;

class DimensionDrawFlowTest : public AnnotationModelTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it makes the model that DimensionStyle() below reads from.
        AnnotationModelTest::SetUp();
        m_dimension =
            new CDimensionLinear(CPointReference(CPoint3d()), CPointReference(CPoint3d(100, 0, 0)));
        m_dimension->SetOffset(10.0);
        DimensionStyle().SetKeepUpright(false);
    }
    void TearDown() override
    {
        // Erased while the model still stands; the base's TearDown takes the model down.
        m_dimension->Erase();
        AnnotationModelTest::TearDown();
    }

    // The consecutive vertex pairs of the recorded lines.
    static bool DrewLine(const std::vector<std::string>& calls, const CPoint3d& from,
                         const CPoint3d& to)
    {
        // The ends are compared as text, so an expected coordinate has to print exactly like the
        // drawn one; there is no tolerance here as there is in ExpectPoint.
        const std::string a = CallText("Vertex", from.x, from.y, from.z);
        const std::string b = CallText("Vertex", to.x, to.y, to.z);
        // Written as i + 1 < size() so that an empty list ends the loop at once; size() - 1 would
        // wrap around to a huge unsigned number.
        for (size_t i = 0; i + 1 < calls.size(); ++i)
        {
            // Order counts: a line drawn from b to a is not found. Neighbours are matched without
            // regard to the primitive, so in a batch a, b, c, d the pair b, c would match as well.
            if (calls[i] == a && calls[i + 1] == b)
            {
                return true;
            }
        }
        return false;
    }

    CDimensionLinear* m_dimension = nullptr;
};

// Starts from a row that draws and changes one condition at a time, so a row that fails points at
// its own condition.
TEST_F(DimensionDrawFlowTest, WhenNothingIsDrawn)
{
    struct Row
    {
        const char* name;
        uint32_t detail;
        bool displayDims;
        int purpose;
        // The usual eye (0, 0, 100) looks at (50, 0, 0) along (50, 0, -100), which is not parallel
        // to the up vector (0, 0, 1); an eye straight above the target would be. The edge-on eye
        // (50, -100, 0) looks along +y, which lies in the dimension's own plane z = 0.
        CPoint3d eye;
        bool styleLess;
        bool drawn;
    };
    // Purposes 0 and 2 both draw and purpose 1 does not. The detail value 511 has its nine lowest
    // bits set, and 97 keeps only bits 0, 5 and 6 of them.
    const Row rows[] = {
        {"drawn", 511, true, 0, {0, 0, 100}, false, true},
        {"item buffer", 511, true, 2, {0, 0, 100}, false, true},
        {"reduced detail", 97, true, 0, {0, 0, 100}, false, false},
        {"dimensions off", 511, false, 0, {0, 0, 100}, false, false},
        {"entity ids", 511, true, 1, {0, 0, 100}, false, false},
        {"edge on", 511, true, 0, {50, -100, 0}, false, false},
        {"no style", 511, true, 0, {0, 0, 100}, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DrawingView drawing;
        drawing.definition.SetCameraEyeTargetUp(row.eye, CPoint3d(50, 0, 0), CVector3d(0, 0, 1));
        drawing.view.answers.detailFlags = row.detail;
        drawing.view.answers.drawingPurpose = row.purpose;
        drawing.options.SetDisplayDims(row.displayDims);
        // Taken before the current model is cleared, to show after the drawing that the model
        // still has the same style.
        orlend::annotations::CDimensionStyle* style = m_model->GetDimensionStyle();
        if (row.styleLess)
        {
            // The dimension finds its style through the current model, so without one it has no
            // style and must return without drawing.
            model::SetCurrentModel(nullptr);
        }
        m_dimension->Draw(&drawing.view);
        // Put back in each row and before the checks, since the next row and TearDown need a
        // current model again.
        model::SetCurrentModel(m_model.get());
        EXPECT_EQ(drawing.drawer.Texts().size(), row.drawn ? 1u : 0u);
        EXPECT_EQ(drawing.view.CountCalls("ResetDrawState"), row.drawn ? 1 : 0);
        EXPECT_EQ(m_model->GetDimensionStyle(), style);
        // Checked for the undrawn rows too: a drawing that gives up early must also leave the
        // view's state balanced.
        EXPECT_TRUE(drawing.view.BalanceReport().empty()) << drawing.view.BalanceReport();
    }
}

TEST_F(DimensionDrawFlowTest, HiddenAndOutOfPlaneDimensionsDrawDimmed)
{
    struct Row
    {
        const char* name;
        bool hidden;
        bool hideOutOfPlane;
        bool drawHidden;
        bool drawn;
        bool dimmed;
    };
    // A reason to hide and the option to draw hidden things together give a dimmed drawing; the
    // out-of-plane reason without that option gives none.
    const Row rows[] = {
        {"plain", false, false, false, true, false},
        {"hidden flag", true, false, true, true, true},
        {"out of plane", false, true, false, false, false},
        {"out of plane shown", false, true, true, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DrawingView drawing;
        // Seen at 45 degrees: beyond an out-of-plane value of 0.1.
        drawing.definition.SetCameraEyeTargetUp(CPoint3d(50, -100, 100), CPoint3d(50, 0, 0),
                                                CVector3d(0, 0, 1));
        drawing.options.SetDrawHidden(row.drawHidden);
        DimensionStyle().SetHideOutOfPlane(row.hideOutOfPlane);
        DimensionStyle().SetOutOfPlaneValue(0.1);
        // A width of 3 can be told from the width of 1 that a dimmed drawing uses.
        DimensionStyle().SetLineWidth(3);
        // Set in every row, as are the style's values, because the dimension outlives the row and
        // would keep the flag of the one before.
        m_dimension->SetHidden(row.hidden);
        m_dimension->Draw(&drawing.view);
        // An ASSERT, because the checks below index the first text.
        ASSERT_EQ(drawing.drawer.Texts().size(), row.drawn ? 1u : 0u);
        if (!row.drawn)
        {
            continue;
        }
        // The stipple is set before the text is prepared and goes back to 0x0000 after it, so
        // nothing drawn later is stippled.
        const std::vector<std::string> stippled = {CallText("SetLineStipple", "0x3333"),
                                                   CallText("PrepareTextCache", 0), "DrawText",
                                                   CallText("SetLineStipple", "0x0000")};
        const std::vector<std::string> plain = {CallText("PrepareTextCache", 0), "DrawText"};
        EXPECT_EQ(drawing.drawer.Calls(), row.dimmed ? stippled : plain);
        std::vector<std::string> widths;
        for (const std::string& call : drawing.view.Calls())
        {
            if (call.rfind("SetLineWidth", 0) == 0)
            {
                widths.push_back(call);
            }
        }
        ASSERT_FALSE(widths.empty());
        // Only the last width is compared; parts of the dimension may set others before it, as an
        // open arrowhead does by doubling the width.
        EXPECT_EQ(widths.back(), CallText("SetLineWidth", row.dimmed ? 1.0 : 3.0));
        // A dimmed dimension shows the outline of its text in place of the text itself.
        EXPECT_EQ(drawing.drawer.Texts()[0].outline, row.dimmed);
        EXPECT_EQ(drawing.drawer.Texts()[0].drawsText, !row.dimmed);
    }
}

// The steps build on each other: the flag colour replaces the style's colour, and selection
// replaces the flag colour although the flag is still on.
TEST_F(DimensionDrawFlowTest, ColoursOfSelectedMaterialAndFlaggedDimensions)
{
    DimensionStyle().SetDimensionColor(CColor(1, 2, 3, 255));
    DimensionStyle().SetFlagColor(CColor(200, 0, 0, 255));
    DrawingView drawing;
    CColor color;
    m_dimension->GetDrawColor(color, &drawing.view);
    EXPECT_EQ(color, CColor(1, 2, 3, 255));
    // Its points are free points: not associated, so an inexact-flagging style flags it.
    DimensionStyle().SetFlagInexact(true);
    m_dimension->GetDrawColor(color, &drawing.view);
    EXPECT_EQ(color, CColor(200, 0, 0, 255));
    m_dimension->SetSelected(true);
    m_dimension->GetDrawColor(color, &drawing.view);
    EXPECT_EQ(color, drawing.options.GetHighlightColor());
}

TEST_F(DimensionDrawFlowTest, LinearLinesAndTextInItsFrame)
{
    DimensionStyle().SetTextAligned(true);
    m_dimension->SetTextAligned(true);
    m_dimension->SetTextPosition(kLinearTextAbove);
    DrawingView drawing;
    // These options are switched off because they can change the lines; silhouettes, for one, move
    // the start of the extension lines, as the second drawing below shows.
    drawing.options.SetDrawSilhouettes(false);
    drawing.options.SetExtendLines(false);
    drawing.options.SetJitterEdges(false);
    m_dimension->Draw(&drawing.view);
    const std::vector<std::string>& calls = drawing.view.Helper().Calls();
    // Text above the line: the line is drawn whole, and the text sits 3 pixels above it.
    EXPECT_TRUE(DrewLine(calls, CPoint3d(0, 10, 0), CPoint3d(100, 10, 0)));
    ASSERT_EQ(drawing.drawer.Texts().size(), 1u);
    const auto& text = drawing.drawer.Texts()[0];
    ExpectPoint(text.anchor, CPoint3d(50, 10 + 3 * drawing.view.answers.pixelSize, 0));
    EXPECT_EQ(text.code, kAnchorBottomCentre);
    EXPECT_EQ(text.justification, 1);
    EXPECT_FALSE(text.facing);
    EXPECT_EQ(text.text, MeasuredLength(100));
    // Extension lines from one eighth of a font height off the feet to a quarter past the
    // dimension line.
    const double height = m_dimension->GetFont()->GetHeightInModel(&drawing.view, CPoint3d());
    EXPECT_TRUE(DrewLine(calls, CPoint3d(100, height / 8, 0), CPoint3d(100, 10 + height / 4, 0)));
    // Silhouettes keep their width in pixels clear as well.
    DrawingView silhouettes;
    // A silhouette 5 pixels wide moves the foot of the extension line out by 5 pixel sizes, added
    // to the eighth of a font height; its far end stays at 10 + height / 4.
    silhouettes.options.SetDrawSilhouettes(true);
    silhouettes.options.SetSilhouetteWidth(5);
    m_dimension->Draw(&silhouettes.view);
    EXPECT_TRUE(DrewLine(silhouettes.view.Helper().Calls(),
                         CPoint3d(100, 5 * drawing.view.answers.pixelSize + height / 8, 0),
                         CPoint3d(100, 10 + height / 4, 0)));

    // Text beside the second end: a leader from that end, the line whole, code by screen
    // direction (the text lies right of the end).
    m_dimension->SetTextSide(1.0);
    // A new view, so that lines recorded by the drawings above cannot satisfy the checks. The
    // leader is one font height long, from x = 100 to 100 + height, and the text starts at its far
    // end, hence the middle-left anchor.
    DrawingView beside;
    m_dimension->Draw(&beside.view);
    ASSERT_EQ(beside.drawer.Texts().size(), 1u);
    ExpectPoint(beside.drawer.Texts()[0].anchor, CPoint3d(100 + height, 10, 0));
    EXPECT_EQ(beside.drawer.Texts()[0].code, kAnchorMiddleLeft);
    EXPECT_TRUE(DrewLine(beside.view.Helper().Calls(), CPoint3d(100, 10, 0),
                         CPoint3d(100 + height, 10, 0)));
}

} // namespace
} // namespace annotationtest
