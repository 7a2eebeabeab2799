// Places read back from the settings file near the int limits: every result is a rectangle
// in the window system's range and no arithmetic on the stored numbers overflows (the
// sanitizer build aborts on a signed overflow).

#include "viewer/StoredPlaces.h"

#include "foundation/StoredGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace records_tests
{
namespace
{

// The expected rectangles in the start table are worked out for this screen size and change with
// it.
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 1024;

// The stored place is given by its edges (left, top, right, bottom), the expected one by corner
// and size.
struct StartRow
{
    const char* name;
    gdi::RECT stored;
    uint32_t showCmd;
    bool positioned;
    ScreenRect expected;
};

class StartPlaceTable : public testing::TestWithParam<StartRow>
{
};

TEST_P(StartPlaceTable, LiesOnTheScreen)
{
    const StartRow& row = GetParam();
    const StartPlace place =
        StartPlaceFromStored(row.stored, row.showCmd, kScreenWidth, kScreenHeight);
    ASSERT_EQ(place.positioned, row.positioned);
    // A place that was refused has no rectangle to compare.
    if (!row.positioned)
    {
        return;
    }
    EXPECT_EQ(place.rect.x, row.expected.x);
    EXPECT_EQ(place.rect.y, row.expected.y);
    EXPECT_EQ(place.rect.width, row.expected.width);
    EXPECT_EQ(place.rect.height, row.expected.height);
}

// Normal gives 1229 - 49 = 1180 by 961 - 37 = 924. With the right edge at the limit, the width is
// cut to 1280, which leaves 0 as the only x that fits, while the height stays 500 - 100 = 400.
// Empty, reversed and wholly off-screen rectangles are not positioned at all.
const StartRow kStartRows[] = {
    {"Normal", {49, 37, 1229, 961}, 1, true, {49, 37, 1180, 924}},
    {"None", {0, 0, 0, 0}, 1, false, {}},
    {"WholeIntRange", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1, true, {0, 0, 1280, 1024}},
    {"RightAtTheLimit", {100, 100, INT_MAX, 500}, 1, true, {0, 100, 1280, 400}},
    {"LeftAtTheLimit", {INT_MIN, 10, 300, 200}, 1, true, {0, 10, 1280, 190}},
    {"Maximised", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 3, true, {0, 0, 1280, 1024}},
    {"OffTheScreen", {INT_MAX - 10, 0, INT_MAX, 100}, 1, false, {}},
    {"Reversed", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 1, false, {}},
};

INSTANTIATE_TEST_SUITE_P(, StartPlaceTable, testing::ValuesIn(kStartRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct FloatingRow
{
    const char* name;
    int32_t x, y, width, height;
    bool accepted;
    ScreenRect expected;
};

class FloatingPlaceTable : public testing::TestWithParam<FloatingRow>
{
};

// The caption point lies half the smallest side in from the top left corner, so it is inside even
// the smallest tray that is accepted.
TEST_P(FloatingPlaceTable, IsInRangeOrRefused)
{
    const FloatingRow& row = GetParam();
    ScreenRect place;
    gdi::POINT caption{};
    ASSERT_EQ(FloatingPlaceFromStored(row.x, row.y, row.width, row.height, place, caption),
              row.accepted);
    if (!row.accepted)
    {
        return;
    }
    EXPECT_EQ(place.x, row.expected.x);
    EXPECT_EQ(place.y, row.expected.y);
    EXPECT_EQ(place.width, row.expected.width);
    EXPECT_EQ(place.height, row.expected.height);
    EXPECT_EQ(caption.x, place.x + kMinFloatingSide / 2);
    EXPECT_EQ(caption.y, place.y + kMinFloatingSide / 2);
}

// Position and size are treated differently: a position out of range is moved to the nearest
// limit, while a size out of range refuses the whole place.
const FloatingRow kFloatingRows[] = {
    {"Plain", 100, 120, 300, 400, true, {100, 120, 300, 400}},
    {"AtTheIntMaximum", INT_MAX, INT_MAX, 300, 300, true, {32767, 32767, 300, 300}},
    {"AtTheIntMinimum", INT_MIN, INT_MIN, 300, 300, true, {-32767, -32767, 300, 300}},
    {"TooSmall", 0, 0, 39, 300, false, {}},
    {"TooLarge", 0, 0, 300, INT_MAX, false, {}},
    {"NegativeSize", 0, 0, INT_MIN, INT_MIN, false, {}},
};

INSTANTIATE_TEST_SUITE_P(, FloatingPlaceTable, testing::ValuesIn(kFloatingRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The range is the same on both sides, so the lowest value is -32767 and not -32768. Each edge of
// a rectangle is clamped by itself and the edges are not put in order: here the bottom ends up
// above the top.
TEST(StoredGeometry, ClampsToTheSixteenBitRange)
{
    EXPECT_EQ(ClampStoredCoordinate(INT_MIN), -32767);
    EXPECT_EQ(ClampStoredCoordinate(INT_MAX), 32767);
    EXPECT_EQ(ClampStoredCoordinate(-5), -5);
    const gdi::RECT r = ClampStoredRect({INT_MIN, 7, INT_MAX, -40000});
    EXPECT_EQ(r.left, -32767);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 32767);
    EXPECT_EQ(r.bottom, -32767);
}

// The width is cut to the screen's 800 first, which leaves only x = 0. The height of 50 fits and
// is kept, and the y far above the screen moves to 0.
TEST(KeepRectOnScreen, ShrinksAndMovesInside)
{
    const ScreenRect kept = KeepRectOnScreen({INT_MAX, INT_MIN, INT_MAX, 50}, 800, 600);
    EXPECT_EQ(kept.x, 0);
    EXPECT_EQ(kept.y, 0);
    EXPECT_EQ(kept.width, 800);
    EXPECT_EQ(kept.height, 50);
}

} // namespace
} // namespace records_tests
