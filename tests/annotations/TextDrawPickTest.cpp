// Texts on the recording helpers, and the picks of texts and dimensions on the scripted
// pick helper: what is drawn for screen and leader text, when nothing is, the segments and
// points a pick tests, the text block picked as a quadrilateral, and the pixel queries.

#define GL_GLEXT_PROTOTYPES 1
#include "annotations/CDimensionLinear.h"
#include "annotations/CText.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/TextPlacement.h"
#include "model/CTarvioModel.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/annotations/DefinitionView.h"
#include "tests/annotations/DrawingView.h"
#include "tests/support/CallText.h"
#include "tests/support/FakePickHelper.h"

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
using tarvio::testing::CallText;
using tarvio::testing::FakePickHelper;
namespace model = orlend::model;

// Counts the calls that begin with the prefix. Searching backwards from position 0 can match only
// at the start, so a prefix further inside a call does not count.
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& call)
                                          { return call.rfind(prefix, 0) == 0; }));
}

class TextDrawPickTest : public AnnotationModelTest
{
};

// Each row builds its own text and view, so no recorded call carries over. Texts and depth calls
// are read from the drawer, leader segments from the view's helper.
TEST_F(TextDrawPickTest, WhatTextsDraw)
{
    struct Row
    {
        const char* name;
        int32_t leaderType;
        bool leaderShown;
        bool hidden;
        bool displayText;
        int purpose;
        int texts;
        // Expected number of Begin(1) calls on the view's helper.
        int segments;
        // When set, exactly two depth calls are expected, in the order listed below; otherwise
        // none at all. A shown pushpin leader expects none, while the same leader hidden expects
        // both.
        bool depthAlways;
    };
    const Row rows[] = {
        {"screen text", kLeaderNone, true, false, true, 0, 1, 0, false},
        {"view-based leader over the model", kLeaderViewBased, true, false, true, 0, 1, 2, true},
        {"pushpin leader", kLeaderPushpin, true, false, true, 0, 1, 2, false},
        {"hidden pushpin leader", kLeaderPushpin, false, false, true, 0, 1, 0, true},
        {"texts off", kLeaderPushpin, true, false, false, 0, 0, 0, false},
        {"entity ids", kLeaderPushpin, true, false, true, 1, 0, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CText text(u"note", row.leaderType, CPointReference(CPoint3d(0.1, 0.1, 0)),
                   CVector3d(0.2, 0.1, 0), true);
        text.SetLeaderShown(row.leaderShown, nullptr);
        DrawingView drawing;
        drawing.options.SetDisplayText(row.displayText);
        drawing.view.answers.drawingPurpose = row.purpose;
        text.Draw(&drawing.view);
        // Stops the test on a mismatch, because Texts()[0] is read below when one text is
        // expected.
        ASSERT_EQ(static_cast<int>(drawing.drawer.Texts().size()), row.texts);
        EXPECT_EQ(Count(drawing.view.Helper().Calls(), "Begin(1)"), row.segments);
        const std::vector<std::string> depth = {CallText("SetDepthFunc", 519),
                                                CallText("SetDepthFunc", 513)};
        // Only the depth calls are kept, in their order. Comparing the whole list then catches a
        // missing, extra or swapped call without depending on what else was drawn.
        std::vector<std::string> depthCalls;
        for (const std::string& call : drawing.drawer.Calls())
        {
            if (call.rfind("SetDepthFunc", 0) == 0)
            {
                depthCalls.push_back(call);
            }
        }
        EXPECT_EQ(depthCalls, row.depthAlways ? depth : std::vector<std::string>());
        if (row.texts == 1)
        {
            // Facing the camera, in the text style's font since the text has none.
            EXPECT_TRUE(drawing.drawer.Texts()[0].facing);
            EXPECT_EQ(drawing.drawer.Texts()[0].text, orlend::utils::orlend_ustring(u"note"));
        }
        // Checked for the rows that draw nothing as well, so an early way out of Draw must also
        // leave the view balanced.
        EXPECT_TRUE(drawing.view.BalanceReport().empty()) << drawing.view.BalanceReport();
    }
}

TEST_F(TextDrawPickTest, HiddenTextsDrawTheirOutlineStippled)
{
    CText text(u"note", 0.5, 0.5);
    text.SetHidden(true);
    DrawingView drawing;
    // Without this option a hidden text would not be expected to draw; with it, the text's outline
    // appears but not its letters.
    drawing.options.SetDrawHidden(true);
    text.Draw(&drawing.view);
    ASSERT_EQ(drawing.drawer.Texts().size(), 1u);
    EXPECT_TRUE(drawing.drawer.Texts()[0].outline);
    EXPECT_FALSE(drawing.drawer.Texts()[0].drawsText);
    // The stipple has to be the very first call and its reset the very last, so that everything
    // drawn for the hidden text lies between them and later drawing is not stippled.
    EXPECT_EQ(drawing.drawer.Calls().front(), CallText("SetLineStipple", "0x3333"));
    EXPECT_EQ(drawing.drawer.Calls().back(), CallText("SetLineStipple", "0x0000"));
    // Hidden by a view change, unless hidden geometry is shown.
    CText turned(u"note", 0.5, 0.5);
    turned.SetHideWhenViewChanges(true);
    turned.SetViewDirection(orlend::geometry::CUnitVector3d(1, 0, 0));
    // A fresh view on which SetDrawHidden has not been called. The one above has it switched on,
    // which would defeat the check.
    DrawingView other;
    turned.Draw(&other.view);
    EXPECT_TRUE(other.drawer.Texts().empty());
}

TEST_F(TextDrawPickTest, LeaderTextPicksItsSegmentsThenItsBlock)
{
    CText text(u"note", kLeaderPushpin, CPointReference(CPoint3d(0.1, 0.1, 0)),
               CVector3d(0.2, 0.1, 0), true);
    DrawingView drawing;
    FakePickHelper helper;
    helper.answers.view = &drawing.view;
    // Queued answers are used up one for each test: the first leader segment misses and the second
    // hits. The pick then ends with 1 after two tests and never gets to the block.
    helper.answers.segment.queued = {0, 1};
    EXPECT_EQ(text.Pick(&helper), 1);
    ASSERT_EQ(helper.Tests().size(), 2u);
    EXPECT_EQ(Count(helper.Tests(), "TestSegment"), 2);

    // Selecting everything: the leader's points and the block's corners must be inside, and
    // then the block's four corners are picked.
    FakePickHelper all;
    all.answers.view = &drawing.view;
    all.answers.pickMode = orlend::shadows::kPickSelectAll;
    // A standing answer serves every point test, however many there are, so nothing cuts the pick
    // short.
    all.answers.point.standing = 1;
    EXPECT_EQ(text.Pick(&all), 1);
    // Two tests for the leader, eight while checking that the block is inside and four for the
    // final pick, 14 together. The next test has no leader and so expects 12.
    EXPECT_EQ(Count(all.Tests(), "TestPoint"), 2 + 8 + 4);
    EXPECT_TRUE(all.BalanceReport().empty()) << all.BalanceReport();
}

TEST_F(TextDrawPickTest, TextWithoutItsOwnFontIsPickedInTheDisplayFont)
{
    CText text(u"note", 0.5, 0.5);
    // Makes sure the text really has no font of its own, as otherwise the pick would not show that
    // another font stands in.
    ASSERT_EQ(text.GetOwnFont(), nullptr);
    DrawingView drawing;
    FakePickHelper all;
    all.answers.view = &drawing.view;
    all.answers.pickMode = orlend::shadows::kPickSelectAll;
    all.answers.point.standing = 1;
    EXPECT_EQ(text.Pick(&all), 1);
    EXPECT_EQ(Count(all.Tests(), "TestPoint"), 8 + 4);
}

// The eye is at z = 10 looking straight down at the origin with +y up, so the plane through the
// attached point (1, 1, 2) that faces the camera is z = 2.
TEST_F(TextDrawPickTest, PixelsOnThePlaneThroughTheAttachedPoint)
{
    annotationtest::DefinitionView view(100, 100);
    view.definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    CText text(u"t", kLeaderPushpin, CPointReference(CPoint3d(1, 1, 2)), CVector3d(), true);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(text.PointToPixel(&view, text.GetAttachedPoint(), x, y));
    // Only z is compared: the pixel coordinates are whole numbers, so x and y may come back
    // slightly moved, but the point must still lie on the plane.
    EXPECT_NEAR(text.PixelToAttachedPlane(&view, x, y).z, 2.0, 1e-9);
    // Right on screen is +x, down on screen is -y, on the plane z = 2 facing the camera.
    const CVector3d right = text.PixelOffsetToModelVector(&view, 10, 0);
    const CVector3d down = text.PixelOffsetToModelVector(&view, 0, 10);
    EXPECT_GT(right.x, 0.0);
    EXPECT_NEAR(right.y, 0.0, 1e-9);
    EXPECT_NEAR(right.z, 0.0, 1e-9);
    EXPECT_LT(down.y, 0.0);
    // Ten pixels across and ten pixels down must span the same model length, so the conversion may
    // not stretch one axis.
    EXPECT_NEAR(right.Length(), down.Length(), 1e-9);
}

// The checks here are all EXPECT, so a failure still runs on to the end, where the current model
// is put back and the dimension is erased.
TEST_F(TextDrawPickTest, LinearDimensionPicks)
{
    auto* dimension =
        new CDimensionLinear(CPointReference(CPoint3d()), CPointReference(CPoint3d(1, 0, 0)));
    dimension->SetOffset(0.5);
    DrawingView drawing;
    FakePickHelper helper;
    helper.answers.view = &drawing.view;
    // The first extension line misses and the dimension line hits, so the second extension line is
    // not tested.
    helper.answers.segment.queued = {0, 1};
    EXPECT_EQ(dimension->Pick(&helper), 1);
    // The offset of 0.5 lifts the dimension line to y = 0.5. Comparing the full texts fixes the
    // order and the coordinates of the tests.
    const std::vector<std::string> tests = {
        CallText("TestSegment", "0 0 0", "0 0.5 0"),
        CallText("TestSegment", "0 0.5 0", "1 0.5 0"),
    };
    EXPECT_EQ(helper.Tests(), tests);

    // Window picks need all six points inside, then the text.
    FakePickHelper window;
    window.answers.view = &drawing.view;
    window.answers.pickMode = orlend::shadows::kPickWindow;
    // The third point is reported outside. That alone settles a window pick, so it returns 0 after
    // three tests and leaves the other three points and the text untested.
    window.answers.point.queued = {1, 1, 0};
    EXPECT_EQ(dimension->Pick(&window), 0);
    EXPECT_EQ(Count(window.Tests(), "TestPoint"), 3);

    // Selecting everything reaches the text block, and the frame pushed for it is popped.
    FakePickHelper all;
    all.answers.view = &drawing.view;
    all.answers.pickMode = orlend::shadows::kPickSelectAll;
    all.answers.point.standing = 1;
    EXPECT_EQ(dimension->Pick(&all), 1);
    // All six points pass, then the text block is picked by its four corners.
    EXPECT_EQ(Count(all.Tests(), "TestPoint"), 6 + 4);
    EXPECT_TRUE(all.BalanceReport().empty()) << all.BalanceReport();

    // Without a dimension style nothing is picked.
    model::SetCurrentModel(nullptr);
    FakePickHelper styleless;
    styleless.answers.view = &drawing.view;
    EXPECT_EQ(dimension->Pick(&styleless), 0);
    // The pick must give up before its first hit test, not just report a miss.
    EXPECT_TRUE(styleless.Tests().empty());
    // Put back before Erase, so that the dimension is erased with its model current again.
    model::SetCurrentModel(m_model.get());
    dimension->Erase();
}

} // namespace
} // namespace annotationtest
