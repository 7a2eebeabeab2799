// The pane layout text of a toolbar record: what a saved pane writes reads back; anything
// else is refused whole and leaves the layout as it was.

#include "viewer/PaneLayoutText.h"

#include <gtest/gtest.h>

#include <string>

namespace records_tests
{
namespace
{

// What a docked toolbar's pane writes.
const std::u16string kSaved =
    u"name=Views;caption=Views;state=2108156;dir=1;layer=10;row=0;pos=126;prop=100000;"
    u"bestw=194;besth=34;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;"
    u"floath=-1";

// Positive numbers, the -1 values and the name come back as written. The state is a multiple of
// four, so its two lowest bits are clear, and the pane counts as docked and shown; state 3 in the
// next test sets both and gives a floating, hidden pane.
TEST(PaneLayoutText, ASavedPaneReadsBack)
{
    PaneLayout layout;
    ASSERT_TRUE(ParsePaneLayoutText(kSaved, layout));
    EXPECT_EQ(layout.name, u"Views");
    EXPECT_EQ(layout.state, 2108156u);
    EXPECT_EQ(layout.direction, 1);
    EXPECT_EQ(layout.layer, 10);
    EXPECT_EQ(layout.row, 0);
    EXPECT_EQ(layout.position, 126);
    EXPECT_EQ(layout.bestWidth, 194);
    EXPECT_EQ(layout.floatX, -1);
    EXPECT_FALSE(layout.IsFloating());
    EXPECT_TRUE(layout.IsShown());
}

// A backslash before a semicolon or bar makes it part of the value. Keys match in any case, blanks
// around a key or value are dropped but those inside stay, and one closing semicolon is allowed.
TEST(PaneLayoutText, EscapesCaseAndBlanksAreRead)
{
    PaneLayout layout;
    ASSERT_TRUE(ParsePaneLayoutText(
        u"name=A\\;B\\|C; CAPTION = Two words ;State=3;dir=4;layer=0;row=2;pos=7;floatx=-20;",
        layout));
    EXPECT_EQ(layout.name, u"A;B|C");
    EXPECT_EQ(layout.caption, u"Two words");
    EXPECT_TRUE(layout.IsFloating());
    EXPECT_FALSE(layout.IsShown());
    EXPECT_EQ(layout.direction, 4);
    EXPECT_EQ(layout.floatX, -20);
    // No floaty is given, so the field keeps its default.
    EXPECT_EQ(layout.floatY, -1);
}

struct RefusedRow
{
    const char* name;
    std::u16string text;
};

class PaneLayoutTextRefused : public testing::TestWithParam<RefusedRow>
{
};

// The layout is filled before the call to catch a parser that stores values as it reads them: most
// rows hold row=0, which would overwrite the 3.
TEST_P(PaneLayoutTextRefused, LeavesTheLayoutAsItWas)
{
    PaneLayout layout;
    layout.name = u"kept";
    layout.row = 3;
    EXPECT_FALSE(ParsePaneLayoutText(GetParam().text, layout));
    EXPECT_EQ(layout.name, u"kept");
    EXPECT_EQ(layout.row, 3);
    EXPECT_EQ(layout.state, 0u);
}

// These five keys are enough for a valid text, as the limits test below shows, so whatever a row
// adds to them is the reason for its refusal. It must stay above the table, which is built from it
// in order of definition.
const std::u16string kPlace = u"state=0;dir=1;layer=0;row=0;pos=0";

// 2147483648 is one past the largest int32, and the longer number does not fit 64 bits either, so
// an overflow inside the number reader would show as well.
const RefusedRow kRefusedRows[] = {
    // The start of the damaged record that stopped every start in the toolkit's assertion.
    {"Garbage", std::u16string(u"\u0201\uac97\u4e5e\ue739\u5fa2\uf624\ue3ba\u30a0\u1559")},
    {"UnknownKey", kPlace + u";colour=3"},
    {"NoEquals", kPlace + u";pos"},
    {"EmptyPartInside", u"state=0;;dir=1;layer=0;row=0;pos=0"},
    {"RepeatedKey", kPlace + u";dir=2"},
    {"NotANumber", u"state=0;dir=one;layer=0;row=0;pos=0"},
    {"TrailingJunk", u"state=0;dir=1x;layer=0;row=0;pos=0"},
    {"SignOnly", u"state=0;dir=-;layer=0;row=0;pos=0"},
    {"PastInt32", u"state=0;dir=1;layer=0;row=0;pos=2147483648"},
    {"FarPastInt32", u"state=0;dir=1;layer=0;row=0;pos=99999999999999999999999"},
    {"NegativeState", u"state=-1;dir=1;layer=0;row=0;pos=0"},
    {"NoDirection", u"state=0;layer=0;row=0;pos=0"},
    {"NoState", u"dir=1;layer=0;row=0;pos=0"},
    {"EmptyKey", kPlace + u";=5"},
};

INSTANTIATE_TEST_SUITE_P(, PaneLayoutTextRefused, testing::ValuesIn(kRefusedRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The state is unsigned and reaches 4294967295, which a signed field would refuse; the other
// numbers use the whole signed range. A leading plus sign is accepted.
TEST(PaneLayoutText, TheInt32LimitsAreNumbers)
{
    PaneLayout layout;
    ASSERT_TRUE(ParsePaneLayoutText(
        u"state=4294967295;dir=1;layer=-2147483648;row=2147483647;pos=+5", layout));
    EXPECT_EQ(layout.state, 4294967295u);
    EXPECT_EQ(layout.layer, INT32_MIN);
    EXPECT_EQ(layout.row, INT32_MAX);
    EXPECT_EQ(layout.position, 5);
}

} // namespace
} // namespace records_tests
