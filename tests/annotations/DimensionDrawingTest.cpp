// Arrowheads and segments on the recording helper: the vertices of every arrow type, the
// slash's mirroring against the camera frame, and the arrows that draw nothing.

#include "annotations/DimensionDrawing.h"

#include "annotations/CDimension.h"
#include "annotations/CTvFont.h"
#include "foundation/SystemQueries.h"
#include "geometry/CTransformation.h"
#include "scenes/CViewDefinition.h"
#include "tests/support/CallText.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using tarvio::testing::CallText;

// Checks the free functions that draw arrowheads and lines around text, and those that measure a
// text offset or tell whether a plane is seen edge on, without a model or a dimension. Each test
// sets up a fake view, adding a view definition where the camera matters, calls one function and
// reads the result or the recorded calls. Vertices reduces the recording to Begin and Vertex
// calls, so the expected lists fix the primitives and their points but say nothing of widths or
// transformations. V writes an expected vertex in the same text form.
std::vector<std::string> Vertices(const std::vector<std::string>& calls)
{
    std::vector<std::string> vertices;
    for (const std::string& call : calls)
    {
        if (call.rfind("Vertex", 0) == 0 || call.rfind("Begin", 0) == 0)
        {
            vertices.push_back(call);
        }
    }
    return vertices;
}

// The z is fixed at 0 because arrowheads are drawn flat in the plane of their own frame.
std::string V(double x, double y)
{
    return CallText("Vertex", x, y, 0.0);
}

TEST(DimensionDrawing, ArrowHeadVerticesPerType)
{
    // The expected points scale with this size: the slash reaches s / 2 = 3, the dot's radius and
    // the closed head's half width are s / 3 = 2, and the open head reaches 3s / 4 = 4.5.
    const double s = 6.0;
    std::vector<std::string> dot = {CallText("Begin", 9)};
    // Ten points, a tenth of a turn (2 pi / 10) apart and starting on the x axis. For k = 1 the
    // point is about (1.618, 1.176). The last is k = 9; the first is not repeated to close the
    // outline.
    for (int k = 0; k < 10; ++k)
    {
        dot.push_back(
            V(std::cos(k * 0.6283185307179586) * 2.0, std::sin(k * 0.6283185307179586) * 2.0));
    }
    struct Row
    {
        const char* name;
        int32_t type;
        bool mirrored;
        std::vector<std::string> expected;
    };
    // The slash is one stroke in two halves that meet at the tip, followed by a tail in a batch of
    // its own. Mirroring negates y, so (-3, -3) becomes (-3, 3), while the tail on the x axis
    // stays as it was. An unknown type draws nothing and does not fall back to another head.
    const std::vector<Row> rows = {
        {"slash",
         kArrowSlash,
         false,
         {CallText("Begin", 1), V(-3, -3), V(0, 0), V(0, 0), V(3, 3), CallText("Begin", 1), V(0, 0),
          V(-3, 0)}},
        {"mirrored slash",
         kArrowSlash,
         true,
         {CallText("Begin", 1), V(-3, 3), V(0, 0), V(0, 0), V(3, -3), CallText("Begin", 1), V(0, 0),
          V(-3, 0)}},
        {"dot", kArrowDot, false, dot},
        {"closed", kArrowClosed, false, {CallText("Begin", 9), V(0, 0), V(s, -2), V(s, 2)}},
        {"open", kArrowOpen, false, {CallText("Begin", 3), V(4.5, -4.5), V(0, 0), V(4.5, 4.5)}},
        {"none", kArrowNone, false, {}},
        {"unknown", 5, false, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tarvio::testing::FakeModelView view;
        DrawArrowHead(&view.Helper(), &view, 1.0, s, true, row.type, row.mirrored);
        EXPECT_EQ(Vertices(view.Helper().Calls()), row.expected);
        // This holds for the types that draw nothing as well, with zero calls on both sides.
        EXPECT_EQ(view.Helper().CountCalls("Begin"), view.Helper().CountCalls("End"));
    }
}

TEST(DimensionDrawing, SlashAndOpenArrowsDrawAtTwiceTheLineWidth)
{
    tarvio::testing::FakeModelView view;
    DrawArrowHead(&view.Helper(), &view, 1.5, 4.0, true, kArrowOpen, false);
    // The line width 1.5 doubled gives the single call with 3.0, and the line's own width is set
    // once too.
    EXPECT_EQ(view.Helper().CountCalls(CallText("SetLineWidth", 3.0)), 1);
    EXPECT_EQ(view.Helper().CountCalls(CallText("SetLineWidth", 1.5)), 1);
}

TEST(DimensionDrawing, ArrowsThatDrawNothing)
{
    orlend::scenes::CViewDefinition definition(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    const CPlane3d ground(0, 0, 1, 0);
    struct Row
    {
        const char* name;
        int32_t type;
        CVector3d direction;
    };
    // The first three rows have a usable direction and a type without a head; the last has a
    // drawable type and a direction of no length, which gives the arrow no axis to lie along.
    const Row rows[] = {
        {"type 0", 0, {1, 0, 0}},
        {"type 5", 5, {1, 0, 0}},
        {"type -1", -1, {1, 0, 0}},
        {"zero direction", kArrowClosed, {0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tarvio::testing::FakeModelView view;
        view.answers.viewDefinition = &definition;
        DrawArrow(&view.Helper(), &view, ground, CPoint3d(), row.direction, row.type, 3.0, 1);
        // Not even an empty batch may be opened.
        EXPECT_FALSE(view.Helper().Called("Begin"));
    }
}

TEST(DimensionDrawing, SlashMirroringFollowsTheFrameAgainstTheScreen)
{
    // Looking down on the ground plane: right is +x, up is +y.
    orlend::scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    struct Row
    {
        const char* name;
        CVector3d direction;
        CPlane3d plane;
        bool mirrored;
    };
    // Turning the arrow within the plane keeps the sense of its axes on the screen, so pointing
    // left is not mirrored. Turning the plane's normal away from the eye reverses that sense, and
    // the mirroring makes up for it.
    const Row rows[] = {
        {"pointing right, seen from the front", {1, 0, 0}, CPlane3d(0, 0, 1, 0), false},
        {"pointing left, seen from the front", {-1, 0, 0}, CPlane3d(0, 0, 1, 0), false},
        {"pointing right, seen from behind", {1, 0, 0}, CPlane3d(0, 0, -1, 0), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tarvio::testing::FakeModelView view;
        view.answers.viewDefinition = &definition;
        DrawArrow(&view.Helper(), &view, row.plane, CPoint3d(1, 1, 0), row.direction, kArrowSlash,
                  2.0, 1);
        const std::vector<std::string> vertices = Vertices(view.Helper().Calls());
        // Entry 0 is the Begin call, so the first vertex is entry 1, and the list needs two
        // entries before it can be read.
        ASSERT_GE(vertices.size(), 2u);
        // A size of 2 gives half a stroke of 1. The arrow's position (1, 1, 0) does not show up in
        // the vertices, which are written in the arrow's own frame.
        EXPECT_EQ(vertices[1], row.mirrored ? V(-1, 1) : V(-1, -1));
        EXPECT_TRUE(view.BalanceReport().empty()) << view.BalanceReport();
    }
}

TEST(DimensionDrawing, TextHeightOffsetAlongTheRightAxisPerCode)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    CTvFont font;
    font.SetPointSize(12);
    // Points become pixels by dpi / 72 and then model units by the pixel size. At 96 dpi and 0.01
    // units a pixel, 12 points are 16 pixels or 0.16 units.
    const double length = 12.0 * orlend::utils::GetScreenDpi() / 72.0 * view.answers.pixelSize;
    // Codes 3 and 9 shift by one text height along the camera's right axis, here +x, codes 5 and
    // 10 by as much the other way, and 4 and 0 not at all.
    const struct
    {
        int32_t code;
        double x;
    } rows[] = {{3, length}, {9, length}, {5, -length}, {10, -length}, {4, 0.0}, {0, 0.0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.code);
        const CVector3d offset = GetTextHeightOffset(&view, &font, CPoint3d(1, 2, 0), row.code);
        EXPECT_NEAR(offset.x, row.x, 1e-12);
        EXPECT_NEAR(offset.y, 0.0, 1e-12);
        EXPECT_TRUE(view.BalanceReport().empty()) << view.BalanceReport();
    }
    // Code 3 would shift the text, so the zero vector here comes from the missing font.
    EXPECT_FALSE(GetTextHeightOffset(&view, nullptr, CPoint3d(), 3).IsNonZero());
}

TEST(DimensionDrawing, PlanesSeenEdgeOn)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    EXPECT_FALSE(IsSeenEdgeOn(CPlane3d(0, 0, 1, 0), CPoint3d(), &view, 0.001));
    // The plane x = 0 contains the eye (0, 0, 10), so it is seen edge on from there. The second
    // point, (5, 0, 0), lies off the plane and projects to the origin; the ray from the eye to the
    // point itself would lean by 5 / 11.18 = 0.447 in x, far over the tolerance of 0.001.
    EXPECT_TRUE(IsSeenEdgeOn(CPlane3d(1, 0, 0, 0), CPoint3d(0, 3, 0), &view, 0.001));
    // The point is projected onto the plane first.
    EXPECT_TRUE(IsSeenEdgeOn(CPlane3d(1, 0, 0, 0), CPoint3d(5, 0, 0), &view, 0.001));
}

TEST(DimensionDrawing, LineAroundTextInsideBesideAndAcross)
{
    tarvio::testing::FakeModelView view;
    CTvFont font;
    font.SetFaceName(u"Arial");
    font.SetPointSize(12);
    const orlend::geometry::CBoundingBox2d bounds =
        font.GetScreenTextBounds(&view, u"Hi", CPoint3d());
    // With an empty box there would be no inside for the line to avoid, and the rows below would
    // prove nothing.
    ASSERT_GT(bounds.x.Length(), 0.0);
    // Centred on the origin, in model units of 0.01 a pixel, grown by 3 pixels.
    const double halfWidth = bounds.x.Length() / 2.0 * 0.01 + 0.03;
    struct Row
    {
        const char* name;
        CPoint3d from;
        CPoint3d to;
        std::vector<std::string> expected;
    };
    // A line with an end inside the box is dropped whole, one that misses the box is drawn whole,
    // and one that crosses it is cut into two batches. A text 20 pixels wide gives a half width of
    // 0.1 + 0.03 = 0.13, so the gap runs from -0.13 to 0.13.
    const std::vector<Row> rows = {
        {"an end inside", {0, 0, 0}, {5, 0, 0}, {}},
        {"beside", {-5, 5, 0}, {5, 5, 0}, {CallText("Begin", 1), V(-5, 5), V(5, 5)}},
        {"across",
         {-5, 0, 0},
         {5, 0, 0},
         {CallText("Begin", 1), V(-5, 0), V(-halfWidth, 0), CallText("Begin", 1), V(halfWidth, 0),
          V(5, 0)}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The view is shared by the rows, so the calls of the row before have to go first.
        view.Helper().ClearCalls();
        DrawLineAroundText(&view.Helper(), &view, row.from, row.to, CPoint3d(), &font, u"Hi", 4,
                           true);
        EXPECT_EQ(Vertices(view.Helper().Calls()), row.expected);
    }
}

} // namespace
} // namespace annotationtest
