/*
 * Checks that numbers are read in the user's notation while the process itself stays in the "C"
 * locale. The texts take their separators from the helpers in LocaleTestSupport.h, so the same
 * rows hold whether the user's locale writes a point or a comma.
 */
#include "foundation/LocaleNumbers.h"

#include "tests/foundation/LocaleTestSupport.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

using namespace orlend::utils;

namespace foundation_tests
{

TEST(LocaleNumbers, SeparatorOfTheUserLocale)
{
    EXPECT_EQ(GetDecimalSeparator(), ExpectedSeparator());
    // Asking never changes the process locale.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

struct LocaleParseRow
{
    const char* name;
    const char* text; // '@' stands for the user's decimal separator
    bool ok;
    double value;
};

// Reading stops at the first character that does not fit, so "0x10" succeeds with 0, while "-0"
// and the overflowing "1e999" are refused.
const LocaleParseRow kParseRows[] = {
    {"ZeroBehindBlanks", "  0", true, 0},  {"Letters", "abc", false, 0},
    {"NegativeZero", "-0", false, 0},      {"UserSeparator", "1@5", true, 1.5},
    {"TrailingText", "2@5xyz", true, 2.5}, {"NoWholePart", "@5", true, 0.5},
    {"SeparatorAlone", "@", false, 0},     {"Exponent", "1@5e3", true, 1500},
    {"TabAndSign", "\t-7", true, -7},      {"PlusSign", "+3", true, 3},
    {"UnitAfterBlank", "5 cm", true, 5},   {"Empty", "", false, 0},
    {"OnlyBlanks", "  ", false, 0},        {"Infinity", "inf", false, 0},
    {"NotANumber", "nan", false, 0},       {"HexReadsItsZero", "0x10", true, 0},
    {"Overflow", "1e999", false, 0},       {"LineFeedBeforeNumber", " \n4", true, 4},
};

class ParseLocale : public testing::TestWithParam<LocaleParseRow>
{
};

TEST_P(ParseLocale, ReadsTheUserNotation)
{
    const LocaleParseRow& row = GetParam();
    // Refused rows expect 0, so starting at 99 shows that a failed parse also writes its output.
    double value = 99;
    EXPECT_EQ(ParseLocaleDouble(InLocale(row.text), value), row.ok);
    EXPECT_DOUBLE_EQ(value, row.value);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseLocale, testing::ValuesIn(kParseRows), RowName());

TEST(LocaleNumbers, OtherSeparatorEndsTheNumber)
{
    // The foreign separator must end the number, giving 1, and not be skipped as a grouping mark,
    // which would give 15.
    orlend_ustring text = u"1";
    text += OtherSeparator();
    text += u"5";
    double value = 0;
    EXPECT_TRUE(ParseLocaleDouble(text, value));
    EXPECT_EQ(value, 1);
}

} // namespace foundation_tests
