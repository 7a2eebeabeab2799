/*
 * Checks how orlend_ustring::Format renders printf-style and numbered message formats, which
 * formats it refuses, and how ConvertMessageFormatSpecs turns the message style into positional
 * specifications. Each of the three tables feeds one parameterised test. Rows of the first table
 * carry a callable, because their argument lists differ in number and type; the refused formats
 * share one fixed argument list. The rewriting rows need no arguments, since that step works on
 * the format text alone.
 */
#include "foundation/orlend_ustring.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using orlend::utils::ConvertMessageFormatSpecs;
using orlend::utils::orlend_ustring;

namespace foundation_tests
{

struct FormatCase
{
    const char* name;
    std::function<orlend_ustring()> format;
    std::u16string expected;
};

class StringFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P(StringFormat, Formats)
{
    EXPECT_EQ(GetParam().format(), GetParam().expected);
}

// Starts from a text with content, so a result also shows that Format replaced the old text
// instead of adding to it. A refused format only records a failure here, and the row's comparison
// still runs.
template <typename... Args>
orlend_ustring Formatted(const char16_t* format, Args... args)
{
    orlend_ustring text(u"previous");
    EXPECT_TRUE(text.Format(format, args...));
    return text;
}

// %ld reads 32 bits, so its row passes int32_t, and %hd of 65535 keeps the low 16 bits and gives
// -1. In [%1$*2$d] with 7 and 4 the second argument is the width, hence three blanks before the 7.
// 2.25 is a tie at one decimal and goes to the even digit, 2.2.
const FormatCase kFormatCases[] = {
    {"Number", [] { return Formatted(u"Pane-%d", 3); }, u"Pane-3"},
    {"MessageStyle", [] { return Formatted(u"%1!d! Colors", 256); }, u"256 Colors"},
    {"MessageStyleReordered", [] { return Formatted(u"%2!s! before %1!s!", u"one", u"two"); },
     u"two before one"},
    {"BareMessageNumbers", [] { return Formatted(u"Total: %1 items in %2", u"3", u"x"); },
     u"Total: 3 items in x"},
    {"BareNumberBeforeFullStop", [] { return Formatted(u"Saved %1.", u"a.tvo"); }, u"Saved a.tvo."},
    {"PositionalMixedTypes", [] { return Formatted(u"%2$s=%1$d", 5, u"x"); }, u"x=5"},
    {"PositionalDoubleBeforeText", [] { return Formatted(u"%2$.2f|%1$s|%3$d", u"a", 3.14159, 7); },
     u"3.14|a|7"},
    {"PositionalReused", [] { return Formatted(u"%1$s-%1$s", u"ab"); }, u"ab-ab"},
    {"PositionalStarWidth", [] { return Formatted(u"[%1$*2$d]", 7, 4); }, u"[   7]"},
    {"WideAndNarrowText",
     [] { return Formatted(u"%s and %S", u"wide \u00E9\xD83D\xDE00", "narrow"); },
     u"wide \u00E9\xD83D\xDE00 and narrow"},
    {"NarrowBytesAreUnits", [] { return Formatted(u"%S", "caf\xE9"); }, u"caf\u00E9"},
    {"ExplicitTextWidths", [] { return Formatted(u"%hs %ls %ws", "n", u"l", u"w"); }, u"n l w"},
    {"FolderAndNarrowName", [] { return Formatted(u"%s%S", u"/opt/t/", "Lib.html"); },
     u"/opt/t/Lib.html"},
    {"TextPrecisionAndWidth", [] { return Formatted(u"[%.3s|%-6s|%4s]", u"abcdef", u"ab", u"x"); },
     u"[abc|ab    |   x]"},
    {"NullText", [] { return Formatted(u"%s", static_cast<const char16_t*>(nullptr)); }, u"(null)"},
    {"Characters", [] { return Formatted(u"%c%C%c", u'\u03A9', 'x', u'!'); }, u"\u03A9x!"},
    {"IntegerPadding", [] { return Formatted(u"%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 5, 5); },
     u"   42|42   |00042|+5| 5"},
    {"NegativeZeroPadded", [] { return Formatted(u"%06d|%.4d", -42, -42); }, u"-00042|-0042"},
    {"ZeroWithZeroPrecision", [] { return Formatted(u"[%.0d]", 0); }, u"[]"},
    {"Bases", [] { return Formatted(u"%x %X %#x %o %#o %#x", 255, 255, 255, 8, 8, 0); },
     u"ff FF 0xff 10 010 0"},
    {"Unsigned", [] { return Formatted(u"%u", -1); }, u"4294967295"},
    {"LongIs32Bits", [] { return Formatted(u"%ld %lu", int32_t(-5), uint32_t(7)); }, u"-5 7"},
    {"Short", [] { return Formatted(u"%hd %hu %hhd", 65535, 65535, 255); }, u"-1 65535 -1"},
    {"SixtyFourBits",
     [] { return Formatted(u"%lld %I64u %zu", LLONG_MIN, ULLONG_MAX, size_t(1) << 40); },
     u"-9223372036854775808 18446744073709551615 1099511627776"},
    {"StarWidthNegativeMeansLeft", [] { return Formatted(u"[%*d]", -3, 1); }, u"[1  ]"},
    {"Reals", [] { return Formatted(u"%f %lf %g %e", 1.5, 2.5, 0.0001, 12345.678); },
     u"1.500000 2.500000 0.0001 1.234568e+04"},
    {"RealWidth", [] { return Formatted(u"[%8.3f|%-8.1f|%08.2f]", 3.14159, 2.0, -1.5); },
     u"[   3.142|2.0     |-0001.50]"},
    {"LongDouble", [] { return Formatted(u"%.1Lf", 2.25L); }, u"2.2"},
    {"Percent", [] { return Formatted(u"100%% %d%%", 5); }, u"100% 5%"},
    {"NullPointer", [] { return Formatted(u"%p", static_cast<void*>(nullptr)); },
     u"0000000000000000"},
    {"Utf8Format",
     []
     {
         // The literal is split because a hex escape takes in every hex digit after it: the e of
         // the word would join \x9F.
         orlend_ustring text;
         text.Format("Gr\xC3\xB6\xC3\x9F"
                     "e %d %s",
                     5, u"\u00E9");
         return text;
     },
     u"Gr\u00F6\u00DFe 5 \u00E9"},
    {"EmptyFormatKeepsText",
     []
     {
         // An empty format succeeds but leaves the text as it was; it does not clear it.
         orlend_ustring text(u"kept");
         EXPECT_TRUE(text.Format(u""));
         return text;
     },
     u"kept"},
    {"OwnTextAsFormat",
     []
     {
         // The format points into the text's own buffer, so Format has to finish reading it before
         // that buffer is changed or released.
         orlend_ustring text(u"<%d>");
         text.Format(text.c_str(), 9);
         return text;
     },
     u"<9>"},
};

// gtest needs row names that are unique within the table and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, StringFormat, testing::ValuesIn(kFormatCases), RowName());

struct RejectedCase
{
    const char* name;
    const char16_t* format;
};

class StringFormatRejected : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(StringFormatRejected, LeavesTheTextUnchanged)
{
    orlend_ustring text(u"kept");
    int count = 0;
    // The pointer is there for the %n row: %d%d take 1 and 2, and a %n that was obeyed would store
    // 2 in count.
    EXPECT_FALSE(text.Format(GetParam().format, 1, 2, &count));
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(count, 0);
}

// Argument numbers start at one, numbered and ordered specifications cannot be mixed, and one
// argument cannot be read as two types.
const RejectedCase kRejectedCases[] = {
    {"MixedPositionalAndOrdered", u"%1$d %d"},
    {"OrderedThenPositional", u"%d %2$d"},
    {"WritesCount", u"%d%d%n"},
    {"UnknownConversion", u"%y"},
    {"PercentAtEnd", u"abc %"},
    {"ArgumentZero", u"%0$d"},
    {"SameArgumentTwoTypes", u"%1$d %1$f"},
};

INSTANTIATE_TEST_SUITE_P(Table, StringFormatRejected, testing::ValuesIn(kRejectedCases), RowName());

struct RewriteCase
{
    const char* name;
    std::u16string format;
    std::u16string expected;
};

class MessageFormatSpecs : public testing::TestWithParam<RewriteCase>
{
};

TEST_P(MessageFormatSpecs, Rewrites)
{
    EXPECT_EQ(ConvertMessageFormatSpecs(GetParam().format), GetParam().expected);
}

// A bare number becomes a text specification before a blank, before a closing full stop and at the
// end. In %1.5f a digit follows the full stop, so the 1 is a width and the text stays.
const RewriteCase kRewriteCases[] = {
    {"Conversion", u"%1!d! bit Color", u"%1$d bit Color"},
    {"ConversionWithFlags", u"%2!-5s!|", u"%2$-5s|"},
    {"BareBeforeBlank", u"%1 files", u"%1$s files"},
    {"BareBeforeFullStop", u"end %1.", u"end %1$s."},
    {"BareAtEnd", u"name: %1", u"name: %1$s"},
    {"WidthAndPrecisionStay", u"%1.5f", u"%1.5f"},
    {"TwoDigitsStay", u"%10d", u"%10d"},
    {"OtherCharacterStays", u"%1x", u"%1x"},
    {"PercentPair", u"100%% %1!s!", u"100%% %1$s"},
    {"ZeroIsNoArgument", u"%0 ", u"%0 "},
    {"AlreadyPositional", u"%1$d", u"%1$d"},
    {"NoSpecifications", u"plain text", u"plain text"},
};

INSTANTIATE_TEST_SUITE_P(Table, MessageFormatSpecs, testing::ValuesIn(kRewriteCases), RowName());

} // namespace foundation_tests
