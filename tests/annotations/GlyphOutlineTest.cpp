// Glyph outlines: hand-built native outline buffers, the command list, flattening through a
// drawer, and texts laid out from the GDI's outlines at an em of 2048 pixels (the font's own
// units), where positions are exact.

#include "annotations/CTvFontOutline.h"
#include "annotations/OutlineDrawers.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint2d;

// Native outline records built by hand.
class NativeBuffer
{
public:
    // Starts a contour: a size still unknown, the type, then the start point, 16 bytes in all. The
    // size covers the curves that follow too, so Finish fills it in: with one line curve of one
    // point (4 + 8 bytes) it becomes 28.
    void Polygon(double x, double y, uint32_t type = TT_POLYGON_TYPE)
    {
        m_polygon = m_bytes.size();
        Dword(0);
        Dword(type);
        Point(x, y);
        Finish();
    }
    // Needs a Polygon call before it: without one, Finish would write the size over this curve's
    // own type and count. The count is stored in 16 bits.
    void Curve(uint16_t type, const std::vector<CPoint2d>& points)
    {
        Word(type);
        Word(uint16_t(points.size()));
        for (const auto& p : points)
        {
            Point(p.x, p.y);
        }
        Finish();
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // Runs after each record and measures from the polygon's start to the end of the bytes, so the
    // size is right however many curves have been added. The copy through memcpy works at any
    // alignment.
    void Finish()
    {
        const uint32_t size = uint32_t(m_bytes.size() - m_polygon);
        std::memcpy(m_bytes.data() + m_polygon, &size, 4);
    }
    void Word(uint16_t v) { m_bytes.insert(m_bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
    void Dword(uint32_t v)
    {
        Word(uint16_t(v));
        Word(uint16_t(v >> 16));
    }
    void Point(double x, double y)
    {
        for (double v : {x, y})
        {
            // Coordinates are 16.16 fixed point with the fraction word first: 1.5 becomes 0x18000,
            // written as 0x8000 and then 0x0001. The value goes to unsigned before the shift so
            // that a negative one, such as -1 with the words 0 and 0xFFFF, keeps its bits.
            const int32_t raw = int32_t(v * 65536.0);
            Word(uint16_t(raw & 0xFFFF));
            Word(uint16_t(uint32_t(raw) >> 16));
        }
    }
    std::vector<uint8_t> m_bytes;
    // Kept as an offset and not a pointer, since the vector may move its bytes as it grows.
    size_t m_polygon = 0;
};

// Implements the two builds so that the base can be instantiated. Both report failure and add
// nothing, so the tests fill the outline by its commands or through AppendGlyphOutline.
class TestOutline : public CTvFontOutline
{
public:
    bool BuildScaled(const orlend::utils::orlend_ustring&, int, const FontDescription&,
                     double) override
    {
        return false;
    }
    bool Build(const orlend::utils::orlend_ustring&, int, const FontDescription&) override
    {
        return false;
    }
};

// Gives each command as its type and points, so a whole outline compares as one string. A cubic
// (type 2) has three points and the others one; a close (type 3) shows the contour's start. %g
// keeps six significant digits, hence 1.33333 in the expected texts.
std::string Commands(const CTvFontOutline& outline)
{
    std::string text;
    for (int i = 0; i < outline.GetCommandCount(); ++i)
    {
        CPoint2d points[3];
        const int type = outline.GetCommand(i, points);
        text += std::to_string(type) + ":";
        for (int p = 0; p < (type == 2 ? 3 : 1); ++p)
        {
            char point[64];
            std::snprintf(point, sizeof point, "(%g %g)", points[p].x, points[p].y);
            text += point;
        }
        text += " ";
    }
    return text;
}

TEST(GlyphOutlineTest, NativeRecordsBecomeCommands)
{
    NativeBuffer buffer;
    buffer.Polygon(0, 0);
    buffer.Curve(TT_PRIM_LINE, {{3, 0}});
    buffer.Curve(TT_PRIM_QSPLINE, {{3, 3}, {0, 3}});
    TestOutline outline;
    // The offset {10, 1} is added to each point. The quadratic from (3, 0) over (3, 3) to (0, 3)
    // becomes a cubic whose controls lie two thirds of the way from each end to the old control:
    // (3, 2) and (2, 3), with the offset (13, 3) and (12, 4).
    ASSERT_TRUE(AppendGlyphOutline(outline, buffer.Bytes().data(), buffer.Bytes().size(), {10, 1}));
    EXPECT_EQ(Commands(outline), "0:(10 1) 1:(13 1) 2:(13 3)(12 4)(10 4) 3:(10 1) ");

    // Three spline points: two cubics joined halfway between the first two.
    NativeBuffer three;
    three.Polygon(0, 0);
    three.Curve(TT_PRIM_QSPLINE, {{2, 0}, {2, 2}, {0, 2}});
    TestOutline joined;
    // The joint is the middle of (2, 0) and (2, 2), so (2, 1). The first cubic's controls follow
    // from the start (0, 0), the control (2, 0) and that joint: (1.33333, 0) and (2, 0.333333).
    ASSERT_TRUE(AppendGlyphOutline(joined, three.Bytes().data(), three.Bytes().size(), {}));
    EXPECT_EQ(Commands(joined),
              "0:(0 0) 2:(1.33333 0)(2 0.333333)(2 1) 2:(2 1.66667)(1.33333 2)(0 2) 3:(0 0) ");
    // No bytes count as success, not as a damaged record: a glyph may have no contours.
    EXPECT_TRUE(AppendGlyphOutline(joined, nullptr, 0, {}));
}

TEST(GlyphOutlineTest, UnknownRecordsStopTheGlyph)
{
    NativeBuffer curve;
    curve.Polygon(1, 1);
    curve.Curve(TT_PRIM_LINE, {{2, 1}});
    // 3 is neither TT_PRIM_LINE nor TT_PRIM_QSPLINE, so reading stops at this record.
    curve.Curve(3, {{5, 5}});
    TestOutline outline;
    EXPECT_FALSE(AppendGlyphOutline(outline, curve.Bytes().data(), curve.Bytes().size(), {}));
    // A failure does not roll back: the move and the line read before it stay, and no close
    // follows. Callers have to look at the result.
    EXPECT_EQ(Commands(outline), "0:(1 1) 1:(2 1) ");

    NativeBuffer polygon;
    // The type is checked before the start point is added, so a polygon of another type leaves the
    // outline empty.
    polygon.Polygon(1, 1, 23);
    TestOutline other;
    EXPECT_FALSE(AppendGlyphOutline(other, polygon.Bytes().data(), polygon.Bytes().size(), {}));
    EXPECT_EQ(other.GetCommandCount(), 0);

    // A record longer than the buffer is not read past its end.
    NativeBuffer cut;
    cut.Polygon(0, 0);
    cut.Curve(TT_PRIM_LINE, {{1, 0}, {1, 1}});
    TestOutline truncated;
    // Four bytes less cut off the last point's y, while the sizes and counts in the records still
    // claim the whole.
    EXPECT_FALSE(AppendGlyphOutline(truncated, cut.Bytes().data(), cut.Bytes().size() - 4, {}));
}

TEST(GlyphOutlineTest, CommandsAndBounds)
{
    TestOutline outline;
    EXPECT_FALSE(outline.GetBounds().IsValid() && outline.GetBounds().x.IsNonEmpty());
    outline.CloseContour(); // no contour begun: nothing
    EXPECT_EQ(outline.GetCommandCount(), 0);
    outline.MoveTo({1, 2});
    // The bounds are those of the points, controls included, not of the drawn curve: x up to 5 and
    // y down to -1 both come from the first control (5, -1), which the curve does not reach.
    outline.CubicTo({5, -1}, {0, 0}, {3, 4});
    outline.CloseContour();
    // Three commands exist, so 5 and -1 lie outside and read as a close. The point array may be
    // null, for a valid index such as 1 as well.
    EXPECT_EQ(outline.GetCommand(5, nullptr), 3);
    EXPECT_EQ(outline.GetCommand(-1, nullptr), 3);
    EXPECT_EQ(outline.GetCommand(1, nullptr), 2);
    const auto bounds = outline.GetBounds();
    EXPECT_EQ(bounds.x.GetMax(), 5);
    EXPECT_EQ(bounds.y.GetMin(), -1);
    outline.Scale(2);
    EXPECT_EQ(outline.GetBounds().x.GetMax(), 10);
    outline.Clear();
    EXPECT_EQ(outline.GetCommandCount(), 0);
    // Clear forgets the contour too, so closing afterwards adds nothing, just as on a new outline.
    outline.CloseContour();
    EXPECT_EQ(outline.GetCommandCount(), 0);
}

// Turns each callback into one line of text, so that order and positions are checked together.
class RecordingDrawer : public CTvFontOutline::IDrawer
{
public:
    void BeginContour(const CPoint2d& p) override { Add("begin", p); }
    void LineTo(const CPoint2d& p) override { Add("line", p); }
    void EndContour(const CPoint2d& p) override { Add("end", p); }
    std::vector<std::string> calls;

private:
    void Add(const char* name, const CPoint2d& p)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%s %g %g", name, p.x, p.y);
        calls.push_back(text);
    }
};

TEST(GlyphOutlineTest, FlattenedCurvesDoNotRepeatTheStart)
{
    TestOutline outline;
    outline.MoveTo({0, 0});
    outline.LineTo({4, 0});
    // A curve that bulges and comes back to the contour's start.
    outline.CubicTo({4, 4}, {0, 4}, {0, 0});
    outline.CloseContour();
    RecordingDrawer drawer;
    outline.DrawThrough(&drawer, 0.5);
    // Begin, the line, at least two curve points and end make five; the assertion also guards the
    // indexing below.
    ASSERT_GE(drawer.calls.size(), 5u);
    EXPECT_EQ(drawer.calls.front(), "begin 0 0");
    EXPECT_EQ(drawer.calls[1], "line 4 0");
    EXPECT_EQ(drawer.calls.back(), "end 0 0");
    // The curve ends on the contour's start, which EndContour delivers already. A line to it as
    // well would give the same point twice in a row.
    EXPECT_NE(drawer.calls[drawer.calls.size() - 2], "line 0 0");
    outline.DrawThrough(nullptr, 0.5);

    // A straight curve costs one point.
    TestOutline straight;
    straight.MoveTo({0, 0});
    // Both controls lie on the chord, so the curve is within the tolerance at once and gives just
    // its end point. The contour is not closed, hence no end call below.
    straight.CubicTo({1, 0}, {2, 0}, {3, 0});
    RecordingDrawer line;
    straight.DrawThrough(&line, 0.5);
    EXPECT_EQ(line.calls, (std::vector<std::string>{"begin 0 0", "line 3 0"}));
}

TEST(GlyphOutlineTest, LineStripsCloseEachContour)
{
    tarvio::testing::RecordingDrawingHelper helper;
    TestOutline outline;
    outline.MoveTo({0, 0});
    outline.LineTo({2, 0});
    outline.LineTo({2, 2});
    outline.CloseContour();
    CTvFontOutlineDrawerGLLines drawer(helper);
    // GL_LINE_STRIP (3) does not close itself, so the drawer repeats the first vertex before End.
    outline.DrawThrough(&drawer, 0.5);
    EXPECT_EQ(helper.Calls(),
              (std::vector<std::string>{"Begin(3)", "Vertex(0, 0, 0)", "Vertex(2, 0, 0)",
                                        "Vertex(2, 2, 0)", "Vertex(0, 0, 0)", "End"}));
}

// 1536 points at 96 dpi: an em of 2048 pixels, the font's units.
FontDescription ArialAtItsUnits()
{
    FontDescription font;
    font.faceName = u"Arial";
    // A point is 1/72 inch: 1536 * 96 / 72 = 2048. At another size the exact unit counts in the
    // tests below would not hold.
    font.size = 1536;
    return font;
}

// A failed build is reported but does not stop the test; the outline comes back as it is, owned by
// the caller.
std::unique_ptr<CTvFontOutline> Built(const char16_t* text, int alignment)
{
    std::unique_ptr<CTvFontOutline> outline(NewTvFontOutline());
    EXPECT_TRUE(outline->Build(text, alignment, ArialAtItsUnits()));
    return outline;
}

TEST(GlyphOutlineTest, TextsAreLaidOutByCellIncrements)
{
    // Liberation Sans: A and B advance 1366 units, a space 569.
    const auto a = Built(u"A", 0);
    const auto ab = Built(u"AB", 0);
    const auto spaced = Built(u"A A", 0);
    // The baseline is y = 0, and both letters stand on it.
    EXPECT_EQ(ab->GetBounds().y.GetMin(), 0.0);
    const size_t aPoints = a->Points().size();
    ASSERT_GT(ab->Points().size(), aPoints);
    const auto twoA = Built(u"AA", 0);
    // The space adds no points but still moves the pen on by its advance, as the loop shows.
    EXPECT_EQ(spaced->Points().size(), twoA->Points().size());
    for (size_t i = 0; i < aPoints; ++i)
    {
        // Glyphs are appended in text order, so the second A's points begin at aPoints and match
        // the first's index by index, shifted by one advance; across the space the shift is 1366 +
        // 569 = 1935.
        EXPECT_DOUBLE_EQ(twoA->Points()[aPoints + i].x, a->Points()[i].x + 1366);
        EXPECT_DOUBLE_EQ(spaced->Points()[aPoints + i].x, a->Points()[i].x + 1366 + 569);
        EXPECT_DOUBLE_EQ(twoA->Points()[aPoints + i].y, a->Points()[i].y);
    }
}

TEST(GlyphOutlineTest, LinesGoDownAndAlign)
{
    // Line height: typo ascender 1491 + descender 431 + internal leading 240 + gap 307.
    const double lineHeight = 1491 + 431 + 240 + 307;
    const auto single = Built(u"A", 1);
    const auto left = Built(u"AAA\nA", 0);
    const auto centred = Built(u"AAA\nA", 1);
    const auto right = Built(u"AAA\nA", 2);
    // The number of points in the first line is also the index of the second line's first point.
    const size_t firstLine = Built(u"AAA", 0)->Points().size();
    const auto a = Built(u"A", 0);
    // Alignment works against the widest line, so a single line has no room to move and stays
    // where left alignment puts it.
    EXPECT_DOUBLE_EQ(single->Points()[0].x, a->Points()[0].x);
    // The second line's A lies a line height below the first line's.
    EXPECT_DOUBLE_EQ(left->Points()[0].y - left->Points()[firstLine].y, lineHeight);
    // The spare room is the widest line's extent less this line's, both taken from the drawn
    // bounds and not from advances. Centring moves the short line by half of it and right
    // alignment by all: extents of 4000 and 1300 give 1350 and 2700.
    const double total = left->GetBounds().x.GetMax() - left->GetBounds().x.GetMin();
    const double lineWidth = a->GetBounds().x.GetMax() - a->GetBounds().x.GetMin();
    EXPECT_DOUBLE_EQ(centred->Points()[firstLine].x - left->Points()[firstLine].x,
                     (total - lineWidth) / 2);
    EXPECT_DOUBLE_EQ(right->Points()[firstLine].x - left->Points()[firstLine].x, total - lineWidth);
    EXPECT_DOUBLE_EQ(right->Points()[0].x, left->Points()[0].x);
}

TEST(GlyphOutlineTest, ScaledBuildsPutTheAscentAtTheSize)
{
    std::unique_ptr<CTvFontOutline> outline(NewTvFontOutline());
    FontDescription font = ArialAtItsUnits();
    font.size = 3; // unused by the scaled build
    // The ascent of 1491 units is to become 14.91, a factor of 0.01, so a point at x = 500 in the
    // reference would land at 5.
    ASSERT_TRUE(outline->BuildScaled(u"A", 0, font, 14.91));
    const auto reference = Built(u"A", 0);
    EXPECT_NEAR(outline->Points()[0].x, reference->Points()[0].x * 14.91 / 1491, 1e-9);
    FontDescription none;
    std::unique_ptr<CTvFontOutline> empty(NewTvFontOutline());
    // An empty text is a successful build with no commands, not a failure.
    EXPECT_TRUE(empty->Build(u"", 0, ArialAtItsUnits()));
    EXPECT_EQ(empty->GetCommandCount(), 0);
}

} // namespace
