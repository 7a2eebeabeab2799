// Guide lines and guide points: their draw colour, the dashed drawing on the fake view (the
// stipples, rays and segments, the end-on point, section cuts), picking with the clip-plane
// stack, hits by inference rays, bounds, the file forms by class version and save format,
// and the validity checks.

#include "appearance/CRenderingOptions.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "kernel/ValidityReport.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"
#include "tests/components/SectionTestSupport.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace orlend::model;
using kerneltest::Concat;
using orlend::appearance::CRenderingOptions;
using orlend::geometry::CLine3d;
using orlend::geometry::CLineInterval;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;
using sectiontest::Bytes;
using sectiontest::DoubleBytes;
using sectiontest::ElementPart;
using sectiontest::Int32Bytes;
using tarvio::testing::FakeModelView;
using tarvio::testing::FakePickHelper;

// The two colours differ in each of red, green and blue, so a recorded call or a returned colour
// shows which of them was used. The construction colour turns up in the expected draw calls as "10
// 20 30 255".
const CColor kConstruction(10, 20, 30, 255);
const CColor kHighlight(200, 0, 0, 255);

// Matches a whole recorded call, arguments included, so a changed coordinate or stipple counts as
// absent. Neither the order nor the number of the calls matters here.
bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The view keeps a pointer to the options, so m_options has to stay declared before m_view:
// members are destroyed in reverse order, and the view then goes first.
class GuideTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_options.SetConstructionColor(kConstruction);
        m_options.SetHighlightColor(kHighlight);
        // The address is handed over, not a copy, so an option that a test changes later takes
        // effect at its next draw.
        m_view.answers.renderingOptions = &m_options;
        m_view.answers.background = CColor(250, 250, 250, 255);
        m_view.ResetOriginAndNormal(CPoint3d(0, 0, 100), CVector3d(0, 0, -1));
        // Sets the starting state that ExpectBalanced compares with. It comes last, so that
        // nothing done during the setup can show up as a difference.
        m_view.MarkBalanced();
        m_view.Helper().MarkBalanced();
    }

    // View and pick helper keep separate reports, and both have to be empty: a state that a draw
    // changed and did not put back would show in one of them.
    void ExpectBalanced()
    {
        EXPECT_EQ(m_view.BalanceReport(), "");
        EXPECT_EQ(m_view.Helper().BalanceReport(), "");
    }

    UndoRecordingSuspender m_noUndo;
    CRenderingOptions m_options;
    FakeModelView m_view;
};

// Builds the guide with one finite end. The range starts at parameter 0, which is the point `from`
// itself, and has no end along `direction`.
CLineInterval HalfLine(const CPoint3d& from, const CVector3d& direction)
{
    CLineInterval line;
    line.InitFromLine(CLine3d(from, direction), false, true);
    line.SetRange(0.0, CLineInterval::kInfinite);
    return line;
}

// A stipple of 0 means that the guide has none of its own: it is then drawn with 0x0F0F, or with
// 0x3333 when hidden. A stipple of its own, 0x00FF here, wins in both states. Lines without an end
// go through DrawRay, where on or off tells a line infinite both ways from a half line. A segment
// goes through DrawStyledLine with its two ends and its colour.
TEST_F(GuideTest, GuideLinesDrawByTheirKind)
{
    struct Row
    {
        const char* name;
        CConstructionLine line;
        bool hidden;
        uint16_t stipple;
        std::string expected;
    };
    Row rows[] = {
        {"infinite", CConstructionLine(CLine3d(CPoint3d(1, 0, 0), CVector3d(0, 1, 0))), false, 0,
         "DrawRay(1 0 0, 0x0F0F, on, 0 0 0 0, 1)"},
        {"hidden infinite", CConstructionLine(CLine3d(CPoint3d(1, 0, 0), CVector3d(0, 1, 0))), true,
         0, "DrawRay(1 0 0, 0x3333, on, 0 0 0 0, 1)"},
        {"own stipple kept when hidden",
         CConstructionLine(CLine3d(CPoint3d(1, 0, 0), CVector3d(0, 1, 0))), true, 0x00FF,
         "DrawRay(1 0 0, 0x00FF, on, 0 0 0 0, 1)"},
        {"half line from its finite end",
         CConstructionLine(HalfLine(CPoint3d(2, 3, 0), CVector3d(1, 0, 0))), false, 0,
         "DrawRay(2 3 0, 0x0F0F, off, 0 0 0 0, 1)"},
        {"segment", CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(4, 0, 0)), false, 0,
         "DrawStyledLine(0 0 0, 4 0 0, 10 20 30 255, 1, 0x0F0F)"},
    };
    // Two of the rows hide their guide. With this option hidden guides are still drawn, so these
    // rows have a call to look for.
    m_options.SetDrawHidden(true);
    for (Row& row : rows)
    {
        row.line.SetHidden(row.hidden);
        row.line.SetStipple(row.stipple);
        m_view.ClearCalls();
        // The last helper call is the same for each row, so a leftover from the row before could
        // pass for this row's own reset.
        m_view.Helper().ClearCalls();
        row.line.Draw(&m_view);
        EXPECT_TRUE(Has(m_view.Calls(), row.expected)) << row.name;
        // Calling back() on an empty list is undefined, so an empty list has to end the test here.
        ASSERT_FALSE(m_view.Helper().Calls().empty());
        // The dashing is switched off as the last step, or the next thing drawn would come out
        // dashed too.
        EXPECT_EQ(m_view.Helper().Calls().back(), "SetLineStipple(0x0000)") << row.name;
        ExpectBalanced();
    }
}

TEST_F(GuideTest, HiddenGuidesBlendTowardsTheBackground)
{
    CConstructionLine line(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
    CColor color;
    line.GetDrawColor(color, &m_view);
    EXPECT_EQ(color, kConstruction);
    line.SetHidden(true);
    line.GetDrawColor(color, &m_view);
    // Halfway between the construction colour and the background of 250: (10 + 250) / 2 = 130, (20
    // + 250) / 2 = 135 and (30 + 250) / 2 = 140.
    EXPECT_EQ(color, CColor(130, 135, 140, 255));
    line.SetSelected(true);
    line.GetDrawColor(color, &m_view);
    // The line is still hidden here. Selection goes first and gives the plain highlight colour,
    // with no blending.
    EXPECT_EQ(color, kHighlight);
}

TEST_F(GuideTest, HiddenConstructionGeometryIsNeitherDrawnNorPicked)
{
    m_options.SetHideConstructionGeometry(true);
    CConstructionLine line;
    CConstructionPoint point(CPoint3d(1, 1, 1));
    line.Draw(&m_view);
    point.Draw(&m_view);
    EXPECT_TRUE(m_view.Calls().empty());
    FakePickHelper picker;
    picker.answers.view = &m_view;
    // The picker's answer is tied to the view's options, so picking and drawing follow the same
    // switch. The cast is needed because the answer gets a const element, while IsShownInView is
    // called on a non-const one.
    picker.answers.shown = [&](const CDrawingElement* element)
    { return const_cast<CDrawingElement*>(element)->IsShownInView(&m_view); };
    // 0 is the answer for a guide that is not shown. It is not the 2 that a guide gets when a
    // section cuts it away, and in neither case is the helper asked for a test.
    EXPECT_EQ(line.Pick(&picker), 0);
    EXPECT_EQ(point.Pick(&picker), 0);
    EXPECT_TRUE(picker.Tests().empty());
}

TEST_F(GuideTest, EndOnGuidesDrawAPointOnlyWithTheirMarker)
{
    // The eye at (0, 0, 100) looking down the z axis, the near plane 1 away.
    CConstructionLine line(CLine3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
    line.Draw(&m_view);
    // Seen end-on the line has no length on the screen, so no ray is drawn, and without the flag
    // there is nothing in its place.
    EXPECT_EQ(m_view.CountCalls("DrawRay"), 0);
    EXPECT_EQ(m_view.CountCalls("DrawPoint"), 0);
    line.SetFlagBit3(true);
    line.Draw(&m_view);
    // The calls are not cleared between the two draws. The count of 0 above shows that this point
    // can come only from the second one.
    EXPECT_TRUE(Has(m_view.Calls(), "DrawPoint(0 0 100, 5)"));
    EXPECT_EQ(m_view.Helper().Calls().back(), "SetLineStipple(0x0000)");
    ExpectBalanced();
}

TEST_F(GuideTest, SectionCutsClipGuideLines)
{
    CSectionPlane plane;
    // The plane x = 0 with its normal along +x keeps the side x >= 0. The segment from -3 to 3 is
    // therefore drawn from 0 to 3.
    plane.StorePlane(CPlane3d(1, 0, 0, 0));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&plane);
    m_view.InstallClipPlanes(&clip);
    CConstructionLine crossing(CPoint3d(-3, 0, 0), CPoint3d(3, 0, 0));
    crossing.Draw(&m_view);
    EXPECT_TRUE(Has(m_view.Calls(), "DrawStyledLine(0 0 0, 3 0 0, 10 20 30 255, 1, 0x0F0F)"));
    m_view.ClearCalls();
    m_view.Helper().ClearCalls();
    // Lies wholly on the side that is cut away, from x = -3 to -1, so no part of it is left to
    // draw.
    CConstructionLine behind(CPoint3d(-3, 0, 0), CPoint3d(-1, 0, 0));
    behind.Draw(&m_view);
    EXPECT_EQ(m_view.CountCalls("Draw"), 0);
    // The stipple is reset even when the cut leaves nothing to draw, so leaving early must not
    // skip this step.
    EXPECT_EQ(m_view.Helper().Calls().back(), "SetLineStipple(0x0000)");

    FakePickHelper picker;
    picker.answers.line.standing = 1;
    picker.InstallClipPlanes(&clip);
    // 2 is the answer for a guide that the section removes completely. The helper is not asked,
    // which is why the single test recorded below belongs to the crossing line.
    EXPECT_EQ(behind.Pick(&picker), 2);
    EXPECT_EQ(crossing.Pick(&picker), 1);
    ASSERT_EQ(picker.Tests().size(), 1u);
    // The line is given by its start and a range of distances along it, not by two clipped ends.
    // From x = -3 the cut at x = 0 is 3 along, and the end at x = 3 is 6 along.
    EXPECT_EQ(picker.Tests()[0], "TestLine(-3 0 0, 3, 6)");
    // The view belongs to the fixture and outlives the clip stack, which is local to this test, so
    // it has to let go of the stack before the test returns.
    m_view.InstallClipPlanes(nullptr);
    ExpectBalanced();
}

TEST_F(GuideTest, GuidePointsDrawTheirLineAndMarker)
{
    CConstructionPoint point(CPoint3d(2, 0, 0), CPoint3d(-2, 0, 0));
    point.Draw(&m_view);
    // The list is bound once because the iterator found below is compared with end(), and both
    // must come from the same list.
    const auto& calls = m_view.Helper().Calls();
    EXPECT_TRUE(Has(m_view.Calls(), "DrawLine(2 0 0, -2 0 0)"));
    const auto stipple = std::find(calls.begin(), calls.end(), "SetLineStipple(0x0F0F)");
    ASSERT_NE(stipple, calls.end());
    // The marker: 3 pixels of 0.01 either way along the screen axes.
    EXPECT_TRUE(Has(calls, "Vertex(1.97, 0, 0)"));
    EXPECT_TRUE(Has(calls, "Vertex(2, 0.03, 0)"));
    // The line width is put back to 1 as the last helper call, so the marker's width does not
    // carry over to later drawing.
    EXPECT_EQ(calls.back(), "SetLineWidth(1)");
    ExpectBalanced();

    // Cut away at the position: the line up to the cut, no marker.
    CSectionPlane plane;
    // The normal points along -x, so x <= 0 is kept. The position at x = 2 falls away, and the
    // line to x = -2 starts at the cut.
    plane.StorePlane(CPlane3d(-1, 0, 0, 0));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&plane);
    m_view.InstallClipPlanes(&clip);
    m_view.Helper().ClearCalls();
    m_view.ClearCalls();
    point.Draw(&m_view);
    EXPECT_TRUE(Has(m_view.Calls(), "DrawLine(0 0 0, -2 0 0)"));
    EXPECT_EQ(m_view.Helper().CountCalls("Begin"), 0);
    // Apart from ending the pointer's use, this leaves the detail flags as the difference from the
    // first draw, so the empty call list below is due to them and not to the cut.
    m_view.InstallClipPlanes(nullptr);

    // Not at reduced detail.
    m_view.ClearCalls();
    m_view.answers.detailFlags = 3;
    point.Draw(&m_view);
    EXPECT_TRUE(m_view.Calls().empty());
}

TEST_F(GuideTest, GuidePointsPickTheirLineOrThemselves)
{
    CSectionPlane plane;
    // Keeps z >= 0, so the guide at z = 2 stays and the one at z = -2 goes.
    plane.StorePlane(CPlane3d(0, 0, 1, 0));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&plane);
    FakePickHelper picker;
    // Point and segment give the same answer, so the number alone can't tell which test was made.
    // The recorded text does: a guide point without a line is tested as a point, one with a line
    // as the segment left after the cut.
    picker.answers.point.standing = 1;
    picker.answers.segment.standing = 1;
    picker.InstallClipPlanes(&clip);
    const struct
    {
        CConstructionPoint point;
        int32_t answer;
        const char* test;
    } rows[] = {
        {CConstructionPoint(CPoint3d(0, 0, 2)), 1, "TestPoint(0 0 2)"},
        {CConstructionPoint(CPoint3d(0, 0, -2)), 2, nullptr},
        {CConstructionPoint(CPoint3d(0, 0, 2), CPoint3d(0, 0, -2)), 1, "TestSegment(0 0 0, 0 0 2)"},
        // The position lies on the cut, the line below it: nothing of the line is left.
        {CConstructionPoint(CPoint3d(0, 0, 0), CPoint3d(0, 0, -2)), 2, nullptr},
    };
    for (const auto& row : rows)
    {
        // The picker is shared by the rows and its list keeps growing, so each row is judged by
        // what it adds: one test, or none when the guide is cut away.
        const size_t before = picker.Tests().size();
        EXPECT_EQ(const_cast<CConstructionPoint&>(row.point).Pick(&picker), row.answer);
        if (row.test != nullptr)
        {
            ASSERT_EQ(picker.Tests().size(), before + 1);
            EXPECT_EQ(picker.Tests().back(), row.test);
        }
        else
        {
            EXPECT_EQ(picker.Tests().size(), before);
        }
    }
}

TEST_F(GuideTest, RaysHitGuidesOnlyAheadOfTheirStart)
{
    CLineInterval ray;
    ray.InitSegment(CPoint3d(0, 0, 0), CPoint3d(10, 0, 0));
    CConstructionPoint point(CPoint3d(5, 0.0005, 0));
    CPoint3d hit;
    EXPECT_TRUE(point.IntersectRay(ray, 1.0, hit, nullptr, false));
    // The hit is the guide point itself, not its foot on the ray, which would be (5, 0, 0). The
    // tolerance of 1e-12 is tight enough to tell the two apart.
    EXPECT_TRUE(hit.IsEqual(CPoint3d(5, 0.0005, 0), 1e-12));
    const struct
    {
        CPoint3d position;
        bool hit;
    } pointRows[] = {{{-0.0005, 0, 0}, true},
                     {{-0.002, 0, 0}, false},
                     {{10.0005, 0, 0}, true},
                     {{10.002, 0, 0}, false},
                     {{5, 0.002, 0}, false}};
    for (const auto& row : pointRows)
    {
        CConstructionPoint candidate(row.position);
        EXPECT_EQ(candidate.IntersectRay(ray, 1.0, hit, nullptr, false), row.hit) << row.position.x;
    }
    CConstructionPoint hidden(CPoint3d(5, 0, 0));
    hidden.SetHidden(true);
    // The last argument decides about hidden guides: with true the hidden point is passed over,
    // with false the same point is hit.
    EXPECT_FALSE(hidden.IntersectRay(ray, 1.0, hit, nullptr, true));
    EXPECT_TRUE(hidden.IntersectRay(ray, 1.0, hit, nullptr, false));

    // A guide line across the ray at x = 3, and one that crosses the ray's line behind it.
    CConstructionLine across(CLine3d(CPoint3d(3, 5, 0), CVector3d(0, 1, 0)));
    // The line is given by a point at y = 5, away from the ray, so the hit (3, 0, 0) has to be
    // calculated from both lines.
    EXPECT_TRUE(across.IntersectRay(ray, 1.0, hit, nullptr, false));
    EXPECT_TRUE(hit.IsEqual(CPoint3d(3, 0, 0), 1e-9));
    CConstructionLine behind(CLine3d(CPoint3d(-3, 5, 0), CVector3d(0, 1, 0)));
    EXPECT_FALSE(behind.IntersectRay(ray, 1.0, hit, nullptr, false));
    // Its infinite line would meet the ray at (3, 0, 0), but the segment starts at y = 1. The
    // guide's own range has to be checked, not just the ray's.
    CConstructionLine shortSegment(CPoint3d(3, 1, 0), CPoint3d(3, 5, 0));
    EXPECT_FALSE(shortSegment.IntersectRay(ray, 1.0, hit, nullptr, false));
}

TEST_F(GuideTest, BoundsAndDepth)
{
    orlend::geometry::CBoundingBox3d box;
    CConstructionLine(HalfLine(CPoint3d(1, 2, 3), CVector3d(1, 0, 0))).GetBoundingBox(box);
    // A half line has no finite extent, so its box holds just the finite end and has a diagonal of
    // exactly 0.
    EXPECT_EQ(box.GetCenter(), CPoint3d(1, 2, 3));
    EXPECT_EQ(box.Diagonal(), 0.0);
    CConstructionLine(CPoint3d(1, 2, 3), CPoint3d(4, 6, 3)).GetBoundingBox(box);
    // The ends differ by (3, 4, 0), which gives 5. The box still holds (1, 2, 3) from the call
    // before, but as that is also an end of this segment, the result is the same whether the box
    // is replaced or extended.
    EXPECT_NEAR(box.Diagonal(), 5.0, 1e-12);

    FakePickHelper picker;
    picker.SetPickRay(CLine3d(CPoint3d(0, 0, 10), CVector3d(0, 0, -1)));
    double nearDistance = 0;
    double farDistance = 0;
    CConstructionLine across(CLine3d(CPoint3d(0, 0, 4), CVector3d(1, 0, 0)));
    ASSERT_TRUE(across.GetDepthRange(&picker, nearDistance, farDistance));
    // The ray starts at z = 10 and meets the guide at z = 4.
    EXPECT_NEAR(nearDistance, 6.0, 1e-12);
    CConstructionLine parallel(CLine3d(CPoint3d(1, 0, 0), CVector3d(0, 0, 1)));
    // A line parallel to the ray has no single nearest place, so there is no depth to give.
    EXPECT_FALSE(parallel.GetDepthRange(&picker, nearDistance, farDistance));
    CConstructionPoint point(CPoint3d(3, 0, 6));
    ASSERT_TRUE(point.GetDepthRange(&picker, nearDistance, farDistance));
    // For a point this is the straight distance from the start of the ray: the offset is (3, 0,
    // -4), which gives 5. Measured along the ray it would be 4.
    EXPECT_NEAR(nearDistance, 5.0, 1e-12);
}

TEST_F(GuideTest, FileFormsByClassVersionAndSaveFormat)
{
    const Bytes line6 = DoubleBytes({1, 2, 3, 0, 0, 1});
    CConstructionLine v0;
    // Version 0 has no stipple in the file. The value set here shows that reading puts it back to
    // 0 and does not leave the old one.
    v0.SetStipple(0x1234);
    sectiontest::ReadAs(v0, Concat({ElementPart(), line6}), "CConstructionLine", 0);
    // Six numbers are a point and a direction with no range, so the line read from them is
    // infinite both ways.
    EXPECT_TRUE(v0.GetLineInterval().IsStartInfinite());
    EXPECT_TRUE(v0.GetLineInterval().IsEndInfinite());
    EXPECT_EQ(v0.GetLineInterval().GetLine().GetPoint(), CPoint3d(1, 2, 3));
    EXPECT_EQ(v0.GetStipple(), 0);

    // Version 1 adds the range, -2 to 5, and a 32-bit stipple. Only the low 16 bits are kept:
    // 0x7FFF00FF is read as 0x00FF.
    const Bytes v1Bytes =
        Concat({ElementPart(), DoubleBytes({1, 2, 3, 1, 0, 0, -2, 5}), Int32Bytes(0x7FFF00FF)});
    CConstructionLine v1;
    sectiontest::ReadAs(v1, v1Bytes, "CConstructionLine", 1);
    EXPECT_EQ(v1.GetLineInterval().GetStart(), -2.0);
    EXPECT_EQ(v1.GetLineInterval().GetEnd(), 5.0);
    EXPECT_EQ(v1.GetStipple(), 0x00FF);
    // The top bit of the 16 is set, which shows that the stipple is written without sign
    // extension, as 0x00008001.
    v1.SetStipple(0x8001);
    EXPECT_EQ(sectiontest::WrittenFor(v1, 16000),
              Concat({ElementPart(), DoubleBytes({1, 2, 3, 1, 0, 0, -2, 5}), Int32Bytes(0x8001)}));
    const Bytes at3000 = sectiontest::WrittenFor(v1, 3000);
    // The part of the base class depends on the save format as well, so the expected bytes come
    // from a plain element written for the same format. After it the old format holds just the
    // point and the direction, and both the range and the stipple are lost.
    const Bytes part3000 = sectiontest::WrittenFor(*std::make_unique<CDrawingElement>(), 3000);
    EXPECT_EQ(at3000, Concat({part3000, DoubleBytes({1, 2, 3, 1, 0, 0})}));

    CConstructionPoint point(CPoint3d(4, 5, 6));
    // A point without a line still writes six numbers, with zeros for the missing from position,
    // and a closing byte of 0.
    const Bytes pointBytes = Concat({ElementPart(), DoubleBytes({4, 5, 6, 0, 0, 0}), Bytes{0x00}});
    EXPECT_EQ(sectiontest::WrittenFor(point, 16000), pointBytes);
    // Starts with other positions than the file's, so a value that reading failed to set would
    // show.
    CConstructionPoint read(CPoint3d(9, 9, 9), CPoint3d(1, 1, 1));
    sectiontest::ReadAs(read, Concat({ElementPart(), DoubleBytes({4, 5, 6, 7, 8, 9}), Bytes{0x02}}),
                        "CConstructionPoint", 0);
    EXPECT_EQ(read.GetPosition(), CPoint3d(4, 5, 6));
    EXPECT_EQ(read.GetFromPosition(), CPoint3d(7, 8, 9));
    EXPECT_TRUE(read.HasFromPosition());
}

TEST_F(GuideTest, ValidityOfLinesAndPoints)
{
    SetSkipValidityChecks(false);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CLineInterval bad;
    bad.InitSegment(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
    // The line itself is sound; only the end of its range is not a number. The check therefore has
    // to look at the range too.
    bad.SetRange(0, nan);
    CConstructionLine line(bad);
    ValidityResultMap results;
    // The milder check lets the bad range pass. With kCheckOnly the same line has to be erased,
    // and the verdict is also entered in the map under the line.
    EXPECT_EQ(line.CheckValidity(kCheckSkipSome, &results), kValid);
    EXPECT_EQ(line.CheckValidity(kCheckOnly, &results), kMustErase);
    EXPECT_EQ(results[&line], kMustErase);
    EXPECT_NE(GetValidityReport().ToUtf8().find("The line for CConstructionLine"),
              std::string::npos);

    const struct
    {
        CConstructionPoint point;
        const char* message;
    } rows[] = {
        {CConstructionPoint(CPoint3d(nan, 0, 0), CPoint3d(nan, 0, 0)), "The position for"},
        {CConstructionPoint(CPoint3d(0, 0, 0), CPoint3d(0, nan, 0)), "The from position for"},
    };
    for (const auto& row : rows)
    {
        // The message is expected at the very start of the report, so the text of the row before
        // has to go first.
        ClearValidityReport();
        EXPECT_EQ(const_cast<CConstructionPoint&>(row.point).CheckValidity(kCheckOnly, nullptr),
                  kMustErase);
        EXPECT_EQ(GetValidityReport().ToUtf8().rfind(row.message, 0), 0u) << row.message;
    }
    CConstructionPoint good(CPoint3d(1, 2, 3));
    EXPECT_EQ(good.CheckValidity(kCheckOnly, nullptr), kValid);
}

TEST_F(GuideTest, SectionsCutGuidesInsideNestedInstances)
{
    // The section keeps z >= 0 of the model; the guides sit in an instance moved up by 5 and,
    // inside it, one moved along x by 2 (which changes nothing for this plane).
    CSectionPlane plane;
    plane.StorePlane(CPlane3d(0, 0, 1, 0));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&plane);
    FakePickHelper picker;
    picker.answers.point.standing = 1;
    picker.answers.line.standing = 1;
    picker.InstallClipPlanes(&clip);
    const CTransformation up(CVector3d(0, 0, 5));
    const CTransformation along(CVector3d(2, 0, 0));
    picker.PushTransform(up, false);
    // Picker and clip stack each keep their own transformations. Every push is made on both, or
    // the guide's coordinates and the cut would no longer belong together.
    clip.PushTransform(up);
    picker.PushTransform(along, false);
    clip.PushTransform(along);
    CConstructionPoint kept(CPoint3d(0, 0, -4));
    CConstructionPoint cut(CPoint3d(0, 0, -6));
    // Moved up by 5, the local z = -4 is 1 in the model and is kept, while -6 becomes -1 and is
    // cut away.
    EXPECT_EQ(kept.Pick(&picker), 1);
    EXPECT_EQ(cut.Pick(&picker), 2);
    CConstructionLine vertical(CPoint3d(0, 0, -10), CPoint3d(0, 0, 0));
    EXPECT_EQ(vertical.Pick(&picker), 1);
    // The cut at z = 0 of the model is z = -5 inside the instance, 5 along from the start at -10.
    // The range stays in the guide's own coordinates.
    EXPECT_EQ(picker.Tests().back(), "TestLine(0 0 -10, 5, 10)");
    clip.PopTransform();
    picker.PopTransform(false);
    clip.PopTransform();
    picker.PopTransform(false);
    // With the transformations popped, the same point lies at z = -4 of the model, below the
    // plane. A transformation left on the clip stack could still keep it.
    EXPECT_EQ(kept.Pick(&picker), 2);
}

} // namespace
