// The slider controls' drawing geometry, read from a recording drawing surface: gradient
// bands, colour-list segments, the thin thumb, the compact rectangles, the date and time
// labels, the disabled channel and the order of the custom-draw parts; and the click that
// moves the position straight to the pointer.

#include "dialogs/CDateSliderCtrl.h"
#include "dialogs/CGradientSliderCtrl.h"
#include "dialogs/CTimeSliderCtrl.h"
#include "platform/win32/DisplayHook.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/dialogs/SliderTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/panel.h>

namespace dialogstest
{
namespace
{

// Writes the edges in the order left, top, right, bottom. SameRect yields just true or false, so a
// failed check shows the rectangle that was drawn only because this text is streamed after it.
std::string Describe(const gdi::RECT& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

// Fixed rectangles instead of the control's layout, and the gradients a colour list asks for.
template <typename Base>
class Probe : public Base
{
public:
    // While this and channel are empty, the overridden getters fall through to the control's own
    // layout. A set value wins wherever the control asks through the virtual getter, so tests can
    // set it after Make has created the control.
    std::optional<gdi::RECT> thumb;
    std::optional<gdi::RECT> channel;
    // When true, DrawGradient stores its arguments and draws nothing, so a test can compare whole
    // segments instead of the many bands each would be split into. When false, the call goes on to
    // the real drawing.
    bool recordGradients = false;
    struct Gradient
    {
        gdi::RECT rect;
        gdi::COLORREF from;
        gdi::COLORREF to;
        bool horizontal;
    };
    std::vector<Gradient> gradients;
    // Names of the custom-draw parts in the order they were asked for, one entry per call, so a
    // part drawn twice would show up twice.
    std::vector<std::string> parts;

    gdi::RECT GetThumbRect() const override { return thumb ? *thumb : Base::GetThumbRect(); }
    gdi::RECT GetChannelRect() const override
    {
        return channel ? *channel : Base::GetChannelRect();
    }
    void DrawGradient(CSliderDC& dc, const gdi::RECT& rect, gdi::COLORREF from, gdi::COLORREF to,
                      bool horizontal) override
    {
        if (recordGradients)
        {
            gradients.push_back({rect, from, to, horizontal});
            return;
        }
        Base::DrawGradient(dc, rect, from, to, horizontal);
    }
    int DrawTics(CSliderDC& dc) override
    {
        // Noted before the base class draws, so the list gives the order in which the parts begin.
        // The base's result is passed on unchanged because it says whether the default drawing is
        // still wanted.
        parts.push_back("tics");
        return Base::DrawTics(dc);
    }
    int DrawChannel(CSliderDC& dc, const gdi::RECT& rect, bool horizontal) override
    {
        parts.push_back("channel");
        return Base::DrawChannel(dc, rect, horizontal);
    }
    int DrawThumb(CSliderDC& dc) override
    {
        parts.push_back("thumb");
        return Base::DrawThumb(dc);
    }
};

// Gives each test a fresh host frame and a log of the scroll codes that reach it. A slider is a
// local variable of the test body, so it is gone before TearDown destroys the frame it was created
// on.
class SliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "sliders", wxPoint(0, 0), wxSize(500, 200));
        // The codes are kept in order of arrival, which lets a test check both how many
        // notifications a click caused and their sequence.
        frame->Bind(wxEVT_TRACKBAR_HSCROLL,
                    [this](CSliderScrollEvent& event) { codes.push_back(event.GetScrollCode()); });
    }
    void TearDown() override
    {
        // gtest runs TearDown even when SetUp ended early, and then no frame was created.
        if (frame != nullptr)
        {
            frame->Destroy();
        }
    }

    // Creates the control on the fixture's frame, adding the given style bits to child and
    // visible. It returns void because ASSERT_TRUE can only be used in functions without a result.
    template <typename Slider>
    void Make(Slider& slider, DWORD style, const gdi::RECT& rect)
    {
        ASSERT_TRUE(slider.Create(CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible | style, rect,
                                  frame, 1097));
    }

    wxFrame* frame = nullptr;
    std::vector<int> codes;
};

// One expected fill, checked at its place in the recorded list. A row names just the bands worth
// checking, while GradientRow's count covers the total.
struct Band
{
    size_t index;
    gdi::RECT rect;
    gdi::COLORREF colour;
};

struct GradientRow
{
    const char* name;
    gdi::RECT rect;
    gdi::COLORREF from;
    gdi::COLORREF to;
    bool horizontal;
    size_t count;
    std::vector<Band> bands;
};

// A gradient of N steps is expected to give N + 1 fills, since both end colours get a band: 10
// steps give 11, 4 give 5 and 5 give 6. In the vertical row, 5 steps over 20 pixels make bands 4
// tall plus the extra pixel: band 0 spans 16 to 21 and band 1 spans 12 to 17. The row with equal
// colours keeps its rectangle exactly, with no extra pixel.
const GradientRow kGradientRows[] = {
    // N = 10 steps over 20 pixels: bands 2 wide, each one pixel longer and lower, the last
    // one at the right edge.
    {"TenStepsTwoPixelsEach",
     {0, 0, 20, 4},
     RGB(0, 0, 0),
     RGB(10, 0, 0),
     true,
     11,
     {{0, {0, 0, 3, 5}, RGB(0, 0, 0)},
      {1, {2, 0, 5, 5}, RGB(1, 0, 0)},
      {10, {20, 0, 21, 5}, RGB(10, 0, 0)}}},
    // 255 steps on 4 pixels: N is the length, colours step by 63.75, truncated.
    {"StepsLimitedByLength",
     {0, 0, 4, 4},
     RGB(0, 0, 0),
     RGB(255, 255, 255),
     true,
     5,
     {{1, {1, 0, 3, 5}, RGB(63, 63, 63)}, {4, {4, 0, 5, 5}, RGB(255, 255, 255)}}},
    // Vertical gradients start at the bottom.
    {"VerticalRunsUpwards",
     {0, 0, 4, 20},
     RGB(0, 0, 0),
     RGB(0, 0, 5),
     false,
     6,
     {{0, {0, 16, 4, 21}, RGB(0, 0, 0)}, {1, {0, 12, 4, 17}, RGB(0, 0, 1)}}},
    // No step at all: one fill of the colour instead of a division by zero.
    {"EqualColoursOneFill",
     {0, 0, 10, 4},
     RGB(5, 6, 7),
     RGB(5, 6, 7),
     true,
     1,
     {{0, {0, 0, 10, 4}, RGB(5, 6, 7)}}},
};

class GradientBands : public SliderTest, public ::testing::WithParamInterface<GradientRow>
{
};

TEST_P(GradientBands, AreLaidOutByTheColourSteps)
{
    const GradientRow& row = GetParam();
    // The slider is never created as a window: DrawGradient gets its rectangle, colours and
    // direction as arguments and its surface from the test.
    CGradientSliderCtrl slider;
    RecordingSliderDC dc;
    slider.DrawGradient(dc, row.rect, row.from, row.to, row.horizontal);
    // Must be a fatal check, because the loop below indexes the fills by the row's band numbers.
    ASSERT_EQ(dc.fills.size(), row.count);
    for (const Band& band : row.bands)
    {
        const RecordingSliderDC::Fill& fill = dc.fills[band.index];
        EXPECT_TRUE(SameRect(fill.rect, band.rect))
            << "band " << band.index << " is " << Describe(fill.rect);
        EXPECT_EQ(fill.colour, band.colour) << "band " << band.index;
    }
}

// The row's name becomes part of the test's name, so names within a table must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, GradientBands, ::testing::ValuesIn(kGradientRows),
                         [](const ::testing::TestParamInfo<GradientRow>& row)
                         { return std::string(row.param.name); });

// Segment j blends colours[j] into colours[j + 1], so a row with segments lists one more colour
// than it has segments.
struct SegmentRow
{
    const char* name;
    gdi::RECT rect;
    std::vector<gdi::COLORREF> colours;
    std::vector<gdi::RECT> segments;
    bool horizontal;
};

// The direction follows the longer side. In the 4 by 9 row two segments share 9 pixels, so each is
// ceil(9 / 2) = 5 long: the first runs from 0 to 5, the second starts at 6 and ends at 8, one
// pixel inside the bottom edge. A single colour has no partner to blend into and so yields no
// segment.
const SegmentRow kSegmentRows[] = {
    // Three segments of ceil(10 / 3) = 4 pixels; each later one starts a pixel after the
    // previous end, the last one ends a pixel inside the right edge.
    {"CeilingLengths",
     {0, 0, 10, 4},
     {RGB(255, 255, 255), RGB(1, 1, 1), RGB(2, 2, 2), RGB(0, 0, 0)},
     {{0, 0, 4, 4}, {5, 0, 8, 4}, {9, 0, 9, 4}},
     true},
    {"AlongTheLongerSide",
     {0, 0, 4, 9},
     {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
     {{0, 0, 4, 5}, {0, 6, 4, 8}},
     false},
    {"OneColourDrawsNothing", {0, 0, 10, 4}, {RGB(9, 9, 9)}, {}, true},
};

class ColourListSegments : public SliderTest, public ::testing::WithParamInterface<SegmentRow>
{
};

TEST_P(ColourListSegments, SpanTheRectangle)
{
    const SegmentRow& row = GetParam();
    Probe<CGradientSliderCtrl> slider;
    // Without this the segments would reach the surface as separate bands and the list compared
    // below would stay empty.
    slider.recordGradients = true;
    RecordingSliderDC dc;
    slider.DrawColorList(dc, row.rect, row.colours);
    ASSERT_EQ(slider.gradients.size(), row.segments.size());
    for (size_t j = 0; j < row.segments.size(); ++j)
    {
        EXPECT_TRUE(SameRect(slider.gradients[j].rect, row.segments[j]))
            << "segment " << j << " is " << Describe(slider.gradients[j].rect);
        EXPECT_EQ(slider.gradients[j].from, row.colours[j]);
        EXPECT_EQ(slider.gradients[j].to, row.colours[j + 1]);
        EXPECT_EQ(slider.gradients[j].horizontal, row.horizontal);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ColourListSegments, ::testing::ValuesIn(kSegmentRows),
                         [](const ::testing::TestParamInfo<SegmentRow>& row)
                         { return std::string(row.param.name); });

// The position is judged against the middle of minimum and maximum; expected is the part of the
// full thumb rectangle that gets filled.
struct ThumbRow
{
    const char* name;
    int minimum;
    int maximum;
    int position;
    gdi::RECT expected;
};

// The full thumb set by the test spans 100 to 111, and the thin one is 5 wide: 100 to 105 in the
// lower half, 106 to 111 in the upper. For the range 300 to 1200 the middle is 750, so 400 lies in
// the lower half and 1100 in the upper.
const ThumbRow kThumbRows[] = {
    {"LowerHalfHugsTheLeft", 0, 100, 10, {100, 2, 105, 14}},
    {"UpperHalfHugsTheRight", 0, 100, 90, {106, 2, 111, 14}},
    // Minutes of the day: the halves count from the range's minimum.
    {"RangeAwayFromZeroLowerHalf", 300, 1200, 400, {100, 2, 105, 14}},
    {"RangeAwayFromZeroUpperHalf", 300, 1200, 1100, {106, 2, 111, 14}},
};

class ThinThumb : public SliderTest, public ::testing::WithParamInterface<ThumbRow>
{
};

TEST_P(ThinThumb, TakesTheSideOfThePositionsHalf)
{
    const ThumbRow& row = GetParam();
    Probe<CTimeSliderCtrl> slider;
    Make(slider, 0, {0, 0, 200, 30});
    slider.thumb = gdi::RECT{100, 2, 111, 14};
    slider.SetRange(row.minimum, row.maximum);
    slider.SetPos(row.position);
    RecordingSliderDC dc;
    // The skip result belongs to the thin thumb: it tells the caller that the thumb has been drawn
    // here and the default one is not wanted.
    EXPECT_EQ(slider.DrawThumb(dc), CSliderCtrl::kSkipDefault);
    ASSERT_FALSE(dc.fills.empty());
    EXPECT_TRUE(SameRect(dc.fills[0].rect, row.expected)) << Describe(dc.fills[0].rect);
    // The expected colour is read from the display hook at run time, so the check does not depend
    // on one fixed system colour.
    EXPECT_EQ(dc.fills[0].colour, GetDisplayHook().GetSystemColor(COLOR_BTNFACE));
}

INSTANTIATE_TEST_SUITE_P(Rows, ThinThumb, ::testing::ValuesIn(kThumbRows),
                         [](const ::testing::TestParamInfo<ThumbRow>& row)
                         { return std::string(row.param.name); });

// The counterpart of the thin thumb: a plain gradient slider answers with the default result and
// must leave the surface untouched.
TEST_F(SliderTest, WithoutAThumbWidthTheControlDrawsItsOwnThumb)
{
    CGradientSliderCtrl slider;
    Make(slider, 0, {0, 0, 200, 30});
    RecordingSliderDC dc;
    EXPECT_EQ(slider.DrawThumb(dc), CSliderCtrl::kDoDefault);
    EXPECT_TRUE(dc.fills.empty());
}

struct CompactRow
{
    const char* name;
    bool compact;
    gdi::RECT thumb;
    gdi::RECT channel;
};

// A toolbar-sized slider (161 x 22) with a selection range: its thumb is 14 tall from 4 and
// its channel 10 tall from 6; the compact form squeezes both to the top.
const CompactRow kCompactRows[] = {
    {"Plain", false, {3, 4, 14, 18}, {3, 6, 158, 16}},
    {"Compact", true, {3, 2, 14, 14}, {3, 2, 158, 11}},
};

class CompactRects : public SliderTest, public ::testing::WithParamInterface<CompactRow>
{
};

TEST_P(CompactRects, SqueezeThumbAndChannel)
{
    const CompactRow& row = GetParam();
    CGradientSliderCtrl slider;
    Make(slider, CSliderCtrl::kEnableSelRange, {0, 0, 161, 22});
    // Compact mode moves only the top and bottom edges. The thumb shrinks from 14 to 12 pixels and
    // the channel from 10 to 9, both then starting at 2, while left and right stay as they were.
    slider.SetCompact(row.compact);
    EXPECT_TRUE(SameRect(slider.GetThumbRect(), row.thumb)) << Describe(slider.GetThumbRect());
    EXPECT_TRUE(SameRect(slider.GetChannelRect(), row.channel))
        << Describe(slider.GetChannelRect());
}

INSTANTIATE_TEST_SUITE_P(Rows, CompactRects, ::testing::ValuesIn(kCompactRows),
                         [](const ::testing::TestParamInfo<CompactRow>& row)
                         { return std::string(row.param.name); });

// The channel is 300 wide and the thumb 5, which leaves 295 pixels of travel. Twelve labels have
// 11 gaps between them, and 295 / 11 rounded down is 26. The first box starts at 12, the channel's
// left edge of 10 plus half the thumb's width rounded down, so labels line up with thumb centres.
TEST_F(SliderTest, TwelveMonthLettersGetBoxesOf26PixelsFromTwoPixelsIn)
{
    Probe<CDateSliderCtrl> slider;
    Make(slider, 0, {0, 0, 400, 60});
    slider.channel = gdi::RECT{10, 20, 310, 30};
    slider.thumb = gdi::RECT{50, 18, 55, 32};
    slider.m_labels = "J,F,M,A,M,J,J,A,S,O,N,D";
    RecordingSliderDC dc;
    EXPECT_EQ(slider.DrawTics(dc), CSliderCtrl::kSkipDefault);
    ASSERT_EQ(dc.texts.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
    {
        // Label 1 starts at 38 and label 11 at 298. Each box lies 5 pixels below the channel's
        // bottom edge of 30 and is 10 tall, hence 35 to 45.
        const int left = 12 + 26 * static_cast<int>(i);
        EXPECT_TRUE(SameRect(dc.texts[i].box, gdi::RECT{left, 35, left + 26, 45}))
            << i << ": " << Describe(dc.texts[i].box);
        EXPECT_EQ(dc.texts[i].format, static_cast<UINT>(DT_LEFT));
    }
    EXPECT_EQ(dc.texts[1].text, "F");
    ASSERT_FALSE(dc.fonts.empty());
    // No font was set on the slider, so these are the defaults; the next test replaces the face.
    EXPECT_EQ(dc.fonts[0].face, "Arial");
    EXPECT_EQ(dc.fonts[0].height, 12);
}

// With a single label there are no gaps to divide by, so its box gets all 295 pixels of travel,
// from 12 to 307.
TEST_F(SliderTest, OneDateLabelTakesTheWholeTravel)
{
    Probe<CDateSliderCtrl> slider;
    Make(slider, 0, {0, 0, 400, 60});
    slider.channel = gdi::RECT{10, 20, 310, 30};
    slider.thumb = gdi::RECT{50, 18, 55, 32};
    slider.m_labels = "Year";
    slider.m_fontFace = "Tahoma";
    RecordingSliderDC dc;
    slider.DrawTics(dc);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_TRUE(SameRect(dc.texts[0].box, gdi::RECT{12, 35, 307, 45})) << Describe(dc.texts[0].box);
    EXPECT_EQ(dc.fonts[0].face, "Tahoma");
}

// An inner or leading empty piece stays in the list, so the labels after it keep their index. A
// comma at the very end adds no piece, and an empty string gives an empty list rather than one
// empty label.
TEST(DateLabelSplit, KeepsInnerEmptyPiecesAndDropsATrailingComma)
{
    EXPECT_EQ(CDateSliderCtrl::SplitLabels("A,,B,"), (std::vector<wxString>{"A", "", "B"}));
    EXPECT_EQ(CDateSliderCtrl::SplitLabels(""), std::vector<wxString>{});
    EXPECT_EQ(CDateSliderCtrl::SplitLabels(",A"), (std::vector<wxString>{"", "A"}));
}

// boxes and formats run in parallel and list only the labels that are drawn, so a row with an
// empty label has fewer than three entries.
struct TimeLabelRow
{
    const char* name;
    const char* left;
    const char* center;
    const char* right;
    std::vector<gdi::RECT> boxes;
    std::vector<UINT> formats;
};

// The channel set by the test is 300 wide with its bottom at 10, so each third is 100 wide and the
// boxes run from 15 to 25. When the left label is empty, the other two keep their own thirds and
// alignment instead of moving up.
const TimeLabelRow kTimeLabelRows[] = {
    {"Thirds",
     "6:00 AM",
     "Noon",
     "8:00 PM",
     {{0, 15, 100, 25}, {100, 15, 200, 25}, {200, 15, 300, 25}},
     {DT_LEFT, DT_CENTER, DT_RIGHT}},
    {"EmptyLeftIsNotDrawn",
     "",
     "Noon",
     "8:00 PM",
     {{100, 15, 200, 25}, {200, 15, 300, 25}},
     {DT_CENTER, DT_RIGHT}},
};

class TimeLabels : public SliderTest, public ::testing::WithParamInterface<TimeLabelRow>
{
};

TEST_P(TimeLabels, SitInTheChannelsThirds)
{
    const TimeLabelRow& row = GetParam();
    Probe<CTimeSliderCtrl> slider;
    Make(slider, 0, {0, 0, 400, 60});
    slider.channel = gdi::RECT{0, 0, 300, 10};
    slider.SetLeftLabel(row.left);
    slider.SetCenterLabel(row.center);
    slider.SetRightLabel(row.right);
    RecordingSliderDC dc;
    slider.DrawTics(dc);
    // A fatal check, since the loop reads one recorded text for each expected box.
    ASSERT_EQ(dc.texts.size(), row.boxes.size());
    for (size_t i = 0; i < row.boxes.size(); ++i)
    {
        EXPECT_TRUE(SameRect(dc.texts[i].box, row.boxes[i])) << Describe(dc.texts[i].box);
        EXPECT_EQ(dc.texts[i].format, row.formats[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TimeLabels, ::testing::ValuesIn(kTimeLabelRows),
                         [](const ::testing::TestParamInfo<TimeLabelRow>& row)
                         { return std::string(row.param.name); });

// Setting a label replaces the tick list rather than adding to it: after the left label it holds
// just 1, and after InitTimeSlider just 2. The range is set first and no window is created.
TEST_F(SliderTest, EachTimeLabelLeavesExactlyOneTickMark)
{
    CTimeSliderCtrl slider;
    slider.SetRange(300, 1200);
    slider.SetLeftLabel("a");
    EXPECT_EQ(slider.GetTics(), std::vector<int>{1});
    slider.InitTimeSlider("Noon");
    EXPECT_EQ(slider.GetTics(), std::vector<int>{2});
    // Four colours make three blended segments when DrawColorList draws them.
    EXPECT_EQ(slider.GetColorList().size(), 4u);
    EXPECT_EQ(slider.GetPageSize(), 60);
}

// The range starts at 10 so that a result of 0 could not pass for the minimum. The click at x = 0
// lies left of where the thumb can travel, so the position has to be held at the range's lower
// end.
TEST_F(SliderTest, AFarLeftClickGivesTheMinimumAndOneEndOfScroll)
{
    CGradientSliderCtrl slider;
    Make(slider, 0, {0, 0, 200, 30});
    slider.SetRange(10, 50);
    slider.SetPos(30);
    slider.OnLButtonDown(wxPoint(0, 10));
    EXPECT_EQ(slider.GetPos(), 10);
    // Counts just the end code, so other notifications from the same click do not affect the
    // check.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CSliderCtrl::kEndScroll), 1);
}

TEST_F(SliderTest, AClickOnTheChannelMovesThePositionThere)
{
    CGradientSliderCtrl slider;
    Make(slider, 0, {0, 0, 211, 30});
    slider.SetRange(0, 100);
    // The channel runs from 3 to 208 and the thumb is 11 wide: 194 pixels of travel.
    const gdi::RECT channel = slider.GetChannelRect();
    // The 5 is half the 11-pixel thumb, rounded down, because the thumb's centre goes to the
    // pointer. The 97 is half of the 194 pixels of travel, so the range 0 to 100 gives exactly 50.
    const int x = channel.left + 5 + 97;
    slider.OnLButtonDown(wxPoint(x, 10));
    EXPECT_EQ(slider.GetPos(), 50);
}

TEST_F(SliderTest, AChannelAsWideAsTheThumbKeepsThePosition)
{
    Probe<CGradientSliderCtrl> slider;
    Make(slider, 0, {0, 0, 200, 30});
    slider.SetRange(0, 100);
    slider.SetPos(40);
    // Thumb and channel both span 20 to 31, so the travel is 11 - 11 = 0 pixels.
    slider.thumb = gdi::RECT{20, 4, 31, 25};
    slider.channel = gdi::RECT{20, 9, 31, 13};
    slider.OnLButtonDown(wxPoint(150, 10));
    // No travel to divide by: the position stays, and the press beside the control's own
    // thumb then pages once towards the pointer as usual.
    EXPECT_EQ(slider.GetPos(), 40 + slider.GetPageSize());
    // The order matters here as well as the content. The click at 150 lies on the side of larger
    // values, and paging that way is reported as page down although the position grows.
    EXPECT_EQ(codes, (std::vector<int>{CSliderCtrl::kEndScroll, CSliderCtrl::kPageDown}));
}

TEST_F(SliderTest, ADisabledChannelIsFilledWithTheButtonFace)
{
    CGradientSliderCtrl slider;
    // With a selection range the channel is tall enough for an interior.
    Make(slider, CSliderCtrl::kEnableSelRange, {0, 0, 200, 30});
    slider.SetRange(0, 10);
    slider.SetStartColor(RGB(255, 0, 0));
    slider.SetEndColor(RGB(0, 0, 255));
    slider.Enable(false);
    RecordingSliderDC dc;
    // Runs the channel's drawing step alone, without a full paint, so every recorded fill belongs
    // to the channel.
    EXPECT_EQ(slider.NotifyCustomDraw(CSliderCtrl::kItemPrePaint, CSliderCtrl::kChannel, dc),
              CSliderCtrl::kSkipDefault);
    ASSERT_EQ(dc.fills.size(), 1u);
    EXPECT_TRUE(dc.fills[0].solid);
    EXPECT_EQ(dc.fills[0].colour, GetDisplayHook().GetSystemColor(COLOR_BTNFACE));
    // Disabling changes what is drawn but not the stored colours; the gradient below relies on
    // them still being there.
    EXPECT_EQ(slider.GetStartColor(), RGB(255, 0, 0));
    EXPECT_EQ(slider.GetEndColor(), RGB(0, 0, 255));
    // Enabled again, the gradient comes back (255 steps: one band per pixel of the interior).
    slider.Enable(true);
    // A second surface, so that the fill from the disabled state is not counted with the
    // gradient's bands.
    RecordingSliderDC enabled;
    slider.NotifyCustomDraw(CSliderCtrl::kItemPrePaint, CSliderCtrl::kChannel, enabled);
    EXPECT_GT(enabled.fills.size(), 1u);
    // The first band carries the start colour unblended.
    EXPECT_EQ(enabled.fills[0].colour, RGB(255, 0, 0));
}

// The slider's background is the one its host hands the common control: the colour of the
// window it stands on (a dialog's face colour on Windows, the window's own background here),
// or the colour given to the slider itself, as a toolbar button does.
enum class Host
{
    Window,
    PanelWithItsOwnColour,
    // The panel sets no colour of its own, so the colour set on the frame has to show through it.
    PanelOnAColouredWindow,
    OwnColour
};

struct BackgroundRow
{
    const char* name;
    Host host;
};

// gtest uses this operator to print the parameter; without it the object's raw bytes would be
// printed. It has to live in the row type's namespace to be found.
std::ostream& operator<<(std::ostream& out, const BackgroundRow& row)
{
    return out << row.name;
}

class SliderBackground : public SliderTest, public ::testing::WithParamInterface<BackgroundRow>
{
};

TEST_P(SliderBackground, IsTheColourOfWhatItStandsOn)
{
    // Three clearly different colours, so a background taken from the wrong window cannot match
    // the expected one by chance.
    const wxColour panelColour(20, 120, 60);
    const wxColour windowColour(200, 90, 30);
    const wxColour ownColour(70, 70, 160);
    wxWindow* parent = frame;
    wxColour expected = frame->GetBackgroundColour();
    if (GetParam().host != Host::Window && GetParam().host != Host::OwnColour)
    {
        parent = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 100));
        if (GetParam().host == Host::PanelWithItsOwnColour)
        {
            parent->SetBackgroundColour(panelColour);
            expected = panelColour;
        }
        else
        {
            // The frame is coloured after the panel exists but before the slider is created on it.
            frame->SetBackgroundColour(windowColour);
            expected = windowColour;
        }
    }
    CTimeSliderCtrl slider;
    ASSERT_TRUE(slider.Create(CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible, {0, 0, 200, 30},
                              parent, 1098));
    if (GetParam().host == Host::OwnColour)
    {
        // Set after creation, and it must win over the colour of the window below.
        slider.SetBackgroundColour(ownColour);
        expected = ownColour;
    }
    RecordingSliderDC dc;
    slider.PaintTo(dc);
    // The background has to be the first fill and cover the whole 200 by 30 area, since anything
    // drawn earlier would be painted over.
    ASSERT_FALSE(dc.fills.empty());
    EXPECT_TRUE(SameRect(dc.fills[0].rect, gdi::RECT{0, 0, 200, 30})) << Describe(dc.fills[0].rect);
    // Rebuilt from its components because the surface records a COLORREF while wx holds a
    // wxColour.
    EXPECT_EQ(dc.fills[0].colour, RGB(expected.Red(), expected.Green(), expected.Blue()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SliderBackground,
    ::testing::Values(BackgroundRow{"OnItsWindow", Host::Window},
                      BackgroundRow{"OnAPanelWithItsOwnColour", Host::PanelWithItsOwnColour},
                      BackgroundRow{"OnAPanelOnAColouredWindow", Host::PanelOnAColouredWindow},
                      BackgroundRow{"WithItsOwnColour", Host::OwnColour}),
    [](const ::testing::TestParamInfo<BackgroundRow>& row) { return std::string(row.param.name); });

// The thumb must come last, as later drawing covers earlier drawing and the thumb sits on the
// channel. Probe only notes the calls, so the real drawing still runs.
TEST_F(SliderTest, PaintingAsksForTicsChannelAndThumbInOrder)
{
    Probe<CDateSliderCtrl> slider;
    Make(slider, 0, {0, 0, 200, 40});
    slider.SetDateRange(365, 172);
    RecordingSliderDC dc;
    slider.PaintTo(dc);
    EXPECT_EQ(slider.parts, (std::vector<std::string>{"tics", "channel", "thumb"}));
}

// Each component is averaged on its own, and a half goes up in these cases: 160 and 105 average
// 132.5 and give 133, 255 and 0 give 128.
TEST(GradientSliderColours, DarkEdgeIsTheMidpointTowardsTheDarkShadow)
{
    EXPECT_EQ(CGradientSliderCtrl::MidpointColor(RGB(128, 128, 128), RGB(64, 64, 64)),
              RGB(96, 96, 96));
    EXPECT_EQ(CGradientSliderCtrl::MidpointColor(RGB(160, 0, 255), RGB(105, 0, 0)),
              RGB(133, 0, 128));
}

} // namespace
} // namespace dialogstest
