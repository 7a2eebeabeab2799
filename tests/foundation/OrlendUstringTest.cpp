/*
 * Pins down the behaviour of the UTF-16 text class: conversion from and to UTF-8, number parsing,
 * ASCII case mapping, comparison, trimming, substrings, replacing, splitting and concatenation.
 * The larger groups are tables whose rows hold the input and the exact result, run by one
 * parameterised test for each table; plain tests take the cases that need several steps on one
 * object. The edge cases matter most here: null pointers, embedded zeros, ill-formed input,
 * positions out of range, and a process locale with another decimal separator.
 */
#include "foundation/orlend_ustring.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <type_traits>

using orlend::utils::orlend_ustring;

namespace foundation_tests
{

TEST(OrlendUstring, NullPointersAndNarrowStrings)
{
    // The casts choose between the UTF-8 and the UTF-16 constructor; both treat null as an empty
    // text.
    EXPECT_TRUE(orlend_ustring(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(orlend_ustring(static_cast<const char16_t*>(nullptr)).empty());

    orlend_ustring text("kept");
    text = static_cast<const char*>(nullptr);
    // Assignment differs from construction here: null leaves the old text in place, where the
    // constructor gives an empty one.
    EXPECT_EQ(text, u"kept") << "assigning a null UTF-8 pointer keeps the text";

    // A narrow string object is read up to its first zero byte; a byte count is not.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(orlend_ustring(withZero), u"ab");
    text = withZero;
    EXPECT_EQ(text, u"ab");
    EXPECT_EQ(orlend_ustring(withZero.data(), 5), std::u16string(u"ab\0cd", 5));

    // Ill-formed UTF-8 empties an existing text rather than leaving a part of it.
    text = "old";
    // C3 opens a two-byte sequence, and its second byte is missing at the end of the text.
    text = "bad\xC3";
    EXPECT_TRUE(text.empty());
    text = "old";
    // FF cannot occur in UTF-8. The call reports failure by its result, and neither the old text
    // nor the valid x in front survives.
    EXPECT_FALSE(text.AssignUtf8("x\xFFy", 3));
    EXPECT_TRUE(text.empty());
    text = "old";
    // Zero bytes count as a valid, empty input: the call succeeds and clears the text, whatever
    // the pointer refers to.
    EXPECT_TRUE(text.AssignUtf8("anything", 0));
    EXPECT_TRUE(text.empty());
}

TEST(OrlendUstring, AnsiBytesBecomeUnitsOfTheSameValue)
{
    orlend_ustring text;
    // Byte 80 must become U+0080, not the character that a Windows code page would put there.
    text.AssignAnsi("caf\xE9 \x80\xFF");
    EXPECT_EQ(text, u"caf\u00E9 \u0080\u00FF");
}

TEST(OrlendUstring, Utf8FormAndComparison)
{
    // The pair D83D DE00 is the single code point U+1F600, so it must turn into one four-byte
    // UTF-8 sequence and not two three-byte ones.
    const orlend_ustring text(u"Gr\u00F6\u00DFe \xD83D\xDE00");
    // The literal is split because a hex escape takes in as many hex digits as follow; the letter
    // e would otherwise become part of \x9F.
    EXPECT_EQ(text.ToUtf8(), "Gr\xC3\xB6\xC3\x9F"
                             "e \xF0\x9F\x98\x80");
    EXPECT_TRUE(text.EqualsUtf8("Gr\xC3\xB6\xC3\x9F"
                                "e \xF0\x9F\x98\x80"));
    EXPECT_FALSE(text.EqualsUtf8("Gr\xC3\xB6\xC3\x9F"
                                 "e"));
    EXPECT_TRUE(text.DiffersUtf8("Gr\xC3\xB6\xC3\x9F"
                                 "e \xF0\x9F\x98\x80!"));
    // In a comparison, null counts as the empty text.
    EXPECT_TRUE(orlend_ustring().EqualsUtf8(nullptr));
    // A zero unit inside the text becomes a zero byte, so the text differs from its prefix.
    EXPECT_FALSE(orlend_ustring(std::u16string(u"a\0b", 3)).EqualsUtf8("a"));
}

struct NumberCase
{
    const char* name;
    const char* text;
    int32_t integer;
    double real;
};

class OrlendUstringNumbers : public testing::TestWithParam<NumberCase>
{
};

TEST_P(OrlendUstringNumbers, ParseLikeAtolAndAtof)
{
    const orlend_ustring text(GetParam().text);
    EXPECT_EQ(text.ToInt(), GetParam().integer);
    EXPECT_DOUBLE_EQ(text.ToDouble(), GetParam().real);
}

// Both parsers skip leading blanks and stop at the first character that does not fit, so "1e3" is
// 1 as an integer but 1000 as a double. Integers beyond 32 bits are clamped: 99999999999 gives
// 2147483647. The lowest value is written as a subtraction because 2147483648 does not fit an int.
const NumberCase kNumberCases[] = {
    {"Plain", "42", 42, 42.0},
    {"LeadingSpaceAndSign", " \t-17x", -17, -17.0},
    {"Fraction", "3.75", 3, 3.75},
    {"Exponent", "1e3", 1, 1000.0},
    {"NoDigits", "abc", 0, 0.0},
    {"Empty", "", 0, 0.0},
    {"PlusSign", "+8", 8, 8.0},
    {"SaturatesHigh", "99999999999", 2147483647, 99999999999.0},
    {"SaturatesLow", "-99999999999", -2147483647 - 1, -99999999999.0},
    {"CommaIsNoSeparator", "2,5", 2, 2.0},
};

INSTANTIATE_TEST_SUITE_P(Table, OrlendUstringNumbers, testing::ValuesIn(kNumberCases), RowName());

TEST(OrlendUstring, NumbersIgnoreTheProcessLocale)
{
    // A German numeric locale uses ',' as the decimal separator; the text type must not.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    const double parsed = orlend_ustring("2.5").ToDouble();
    orlend_ustring formatted;
    formatted.Format(u"%.2f", 2.5);
    // Restored ahead of the checks, so that neither they nor later tests run under the German
    // locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_DOUBLE_EQ(parsed, 2.5);
    EXPECT_EQ(formatted, u"2.50");
}

TEST(OrlendUstring, CaseMappingChangesOnlyAsciiLetters)
{
    // The surrogate pair is U+10428, a small letter with a capital form in Unicode, and must stay
    // as it is. The brackets and the underscore lie between Z and a in ASCII, next to the ranges
    // that are converted.
    orlend_ustring text(u"abc XYZ \u00E4\u00C4 \xD801\xDC28 [_]");
    text.MakeUpper();
    EXPECT_EQ(text, u"ABC XYZ \u00E4\u00C4 \xD801\xDC28 [_]");
    text.MakeLower();
    EXPECT_EQ(text, u"abc xyz \u00E4\u00C4 \xD801\xDC28 [_]");
}

struct CompareCase
{
    const char* name;
    std::u16string left;
    std::u16string right;
    int expected;
};

class OrlendUstringCompareNoCase : public testing::TestWithParam<CompareCase>
{
};

TEST_P(OrlendUstringCompareNoCase, Compares)
{
    const CompareCase& row = GetParam();
    // The member and the free function must agree, and the result is exactly -1, 0 or 1, not just
    // a sign.
    EXPECT_EQ(orlend_ustring(row.left).CompareNoCase(orlend_ustring(row.right)), row.expected);
    EXPECT_EQ(orlend::utils::CompareNoCase(row.left, row.right), row.expected);
}

// Units outside ASCII are compared by value: E4 is above C4, so the two forms of the same letter
// differ. The explicit length 3 keeps the zero inside the text, and x and y behind it are not
// compared.
const CompareCase kCompareCases[] = {
    {"EqualIgnoringCase", u"abc", u"ABC", 0},
    {"PrefixIsLower", u"ab", u"abc", -1},
    {"LongerIsHigher", u"abc", u"AB", 1},
    // Upper-cased 'a' is 41, below '_' (5F): a comparison that folded to lower case
    // would answer the other way.
    {"FoldsToUpperCase", u"a", u"_", -1},
    {"NonAsciiIsNotFolded", u"\u00E4", u"\u00C4", 1},
    {"SurrogateEqualsItself", u"\xD800", u"\xD800", 0},
    {"SurrogateAgainstLetter", u"\xD800", u"a", 1},
    {"StopsAtEmbeddedZero", std::u16string(u"a\0x", 3), std::u16string(u"A\0y", 3), 0},
    {"BothEmpty", u"", u"", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, OrlendUstringCompareNoCase, testing::ValuesIn(kCompareCases),
                         RowName());

enum class TrimKind
{
    kBoth,
    kLeft,
    kRight,
    kLeftSet,
    kRightSet,
    kSpanExcluding,
};

struct TrimCase
{
    const char* name;
    TrimKind kind;
    std::u16string text;
    // Read only by the kinds that take a set of characters; the blank-trimming rows leave it
    // empty.
    std::u16string set;
    std::u16string expected;
};

class OrlendUstringTrim : public testing::TestWithParam<TrimCase>
{
};

TEST_P(OrlendUstringTrim, Trims)
{
    const TrimCase& row = GetParam();
    orlend_ustring text(row.text);
    switch (row.kind)
    {
    case TrimKind::kBoth:
        // Trim works in place and returns the object itself, so calls can be chained.
        EXPECT_EQ(&text.Trim(), &text);
        break;
    case TrimKind::kLeft:
        text.TrimLeft();
        break;
    case TrimKind::kRight:
        text.TrimRight();
        break;
    case TrimKind::kLeftSet:
        text.TrimLeft(row.set);
        break;
    case TrimKind::kRightSet:
        // Cuts the trailing run of characters from the set: "Component#12" loses 2 and 1 and stops
        // at the # sign.
        text.TruncateAfterLastOf(row.set);
        break;
    case TrimKind::kSpanExcluding:
        // SpanExcluding returns its result and does not change the text, so it is assigned back
        // for the common check below.
        text = text.SpanExcluding(row.set);
        break;
    }
    EXPECT_EQ(text, row.expected);
}

// The order inside a set has no meaning: with ";=" the text "key=value;x" ends at the = sign,
// which comes first in the text.
const TrimCase kTrimCases[] = {
    {"BothEnds", TrimKind::kBoth, u" \t\r\n a b \v\f", u"", u"a b"},
    {"OnlySpace", TrimKind::kBoth, u" \t ", u"", u""},
    {"LeftOnly", TrimKind::kLeft, u"  a  ", u"", u"a  "},
    {"RightOnly", TrimKind::kRight, u"  a  ", u"", u"  a"},
    {"NonBreakingSpaceStays", TrimKind::kBoth, u"\u00A0a\u00A0", u"", u"\u00A0a\u00A0"},
    {"LeftSet", TrimKind::kLeftSet, u"xxyaxy", u"xy", u"axy"},
    {"LeftSetTakesAll", TrimKind::kLeftSet, u"xyyx", u"xy", u""},
    {"TrailingDigitsOfName", TrimKind::kRightSet, u"Component#12", u"0123456789", u"Component#"},
    {"RightSetTakesAll", TrimKind::kRightSet, u"123", u"0123456789", u""},
    {"SpanBeforeFirstOfSet", TrimKind::kSpanExcluding, u"key=value;x", u";=", u"key"},
    {"SpanWithoutSetMember", TrimKind::kSpanExcluding, u"plain", u";=", u"plain"},
};

INSTANTIATE_TEST_SUITE_P(Table, OrlendUstringTrim, testing::ValuesIn(kTrimCases), RowName());

TEST(OrlendUstring, SubstringsClampOrThrow)
{
    const orlend_ustring ten(u"0123456789");
    EXPECT_EQ(ten.Left(3), u"012");
    EXPECT_EQ(ten.Left(-3), u"");
    EXPECT_EQ(ten.Left(100), ten);
    EXPECT_EQ(ten.Right(3), u"789");
    EXPECT_EQ(ten.Right(-3), u"");
    EXPECT_EQ(ten.Right(100), ten);
    EXPECT_EQ(ten.Mid(20, 5), u"");
    // A negative start is moved to 0 and the count stays 3; it is not shortened by the two
    // positions before the text.
    EXPECT_EQ(ten.Mid(-2, 3), u"012");
    EXPECT_EQ(ten.Mid(8, 5), u"89");
    EXPECT_EQ(ten.Mid(10, 1), u"");
    EXPECT_EQ(ten.Mid(4), u"456789");
    EXPECT_EQ(ten.Mid(-1), ten);
    EXPECT_EQ(ten.Substring(7), u"789");
    EXPECT_EQ(ten.Substring(2, 3), u"234");
    // A start equal to the length is still valid and gives an empty text. One position further,
    // Substring throws where Mid returns an empty text.
    EXPECT_EQ(ten.Substring(10), u"");
    EXPECT_THROW(ten.Substring(11), std::out_of_range);
}

struct ReplaceCase
{
    const char* name;
    std::u16string text;
    std::u16string from;
    std::u16string to;
    std::u16string expected;
    int32_t count;
};

class OrlendUstringReplace : public testing::TestWithParam<ReplaceCase>
{
};

TEST_P(OrlendUstringReplace, Replaces)
{
    const ReplaceCase& row = GetParam();
    orlend_ustring text(row.text);
    EXPECT_EQ(text.Replace(row.from, row.to), row.count);
    EXPECT_EQ(text, row.expected);
}

// Matches are taken from left to right and the search goes on behind the inserted text: "aaa"
// matches at 0, continues at 2 and gives "ba" with a count of 1. Replacing a text by itself
// reports 0 although it occurs twice.
const ReplaceCase kReplaceCases[] = {
    {"ByItself", u"abcabc", u"abc", u"abc", u"abcabc", 0},
    {"NoOverlap", u"aaa", u"aa", u"b", u"ba", 1},
    {"EmptySearch", u"abc", u"", u"x", u"abc", 0},
    {"ReplacementNotSearchedAgain", u"a.b.c", u".", u"..", u"a..b..c", 2},
    {"GrowsFromWithin", u"xax", u"a", u"aa", u"xaax", 1},
    {"ToNothing", u"a-b-c-", u"-", u"", u"abc", 3},
    {"Absent", u"abc", u"q", u"r", u"abc", 0},
    {"Backslashes", u"C:\\a\\b", u"\\", u"/", u"C:/a/b", 2},
};

INSTANTIATE_TEST_SUITE_P(Table, OrlendUstringReplace, testing::ValuesIn(kReplaceCases), RowName());

struct TokenCase
{
    const char* name;
    std::u16string text;
    std::u16string delimiters;
    std::vector<std::u16string> tokens;
};

class OrlendUstringTokenize : public testing::TestWithParam<TokenCase>
{
};

TEST_P(OrlendUstringTokenize, Splits)
{
    const TokenCase& row = GetParam();
    const std::vector<orlend_ustring> tokens = orlend_ustring(row.text).Tokenize(row.delimiters);
    EXPECT_EQ(std::vector<std::u16string>(tokens.begin(), tokens.end()), row.tokens);
}

// Runs of delimiters, also at the ends, produce no empty tokens. Without delimiters the whole text
// is one token, blanks included.
const TokenCase kTokenCases[] = {
    {"CommasAtBothEnds", u",a,,b,", u",", {u"a", u"b"}},
    {"RunsOfBlanks", u"  a  b ", u" ", {u"a", u"b"}},
    {"EmptyText", u"", u" ", {}},
    {"OnlyDelimiters", u"   ", u" ", {}},
    {"NoDelimiters", u" a b ", u"", {u" a b "}},
    {"SeveralDelimiters", u"a;b,c;;d", u";,", {u"a", u"b", u"c", u"d"}},
    {"NoDelimiterInText", u"abc", u";", {u"abc"}},
};

INSTANTIATE_TEST_SUITE_P(Table, OrlendUstringTokenize, testing::ValuesIn(kTokenCases), RowName());

TEST(OrlendUstring, NextTokenKeepsThePosition)
{
    const orlend_ustring text(u"ab,,cd,");
    int32_t position = 0;
    // The token ends at the comma in position 2, so the position becomes 3. The next call skips
    // the comma there, reads cd from 4 and 5 and stops behind the last comma, at 7.
    EXPECT_EQ(text.NextToken(u",", position), u"ab");
    EXPECT_EQ(position, 3) << "just behind the delimiter that ended the token";
    EXPECT_EQ(text.NextToken(u",", position), u"cd");
    EXPECT_EQ(position, 7);
    EXPECT_EQ(text.NextToken(u",", position), u"");
    EXPECT_EQ(position, 7);

    position = -1;
    EXPECT_EQ(text.NextToken(u",", position), u"");
    EXPECT_EQ(position, -1) << "a negative position is left alone";

    const orlend_ustring trailing(u"ab,,,");
    // Starts on the second comma; the delimiters at 3 and 4 are skipped and no token follows.
    position = 3;
    EXPECT_EQ(trailing.NextToken(u",", position), u"");
    EXPECT_EQ(position, 5) << "only delimiters left: the position goes to the end";
}

TEST(OrlendUstring, ConcatenationConvertsUtf8AndStaysTheTextType)
{
    const orlend_ustring folder(u"/tmp/d\u00E9");
    const auto path = folder + "/f\xC3\xBC.tvo";
    static_assert(std::is_same_v<decltype(path), const orlend_ustring>);
    EXPECT_EQ(path, u"/tmp/d\u00E9/f\u00FC.tvo");
    // The narrow text may also stand on the left, and it is decoded as UTF-8 there too: two bytes
    // become the one unit E9.
    EXPECT_EQ("\xC3\xA9" + folder, u"\u00E9/tmp/d\u00E9");
    EXPECT_EQ(folder + folder, u"/tmp/d\u00E9/tmp/d\u00E9");
    EXPECT_EQ(ConcatenateUtf8(folder, "!"), u"/tmp/d\u00E9!");
    // Adding UTF-16 text or a single unit must also yield orlend_ustring, not the plain standard
    // string type.
    static_assert(std::is_same_v<decltype(folder + u"x"), orlend_ustring>);
    static_assert(std::is_same_v<decltype(folder + u'x'), orlend_ustring>);
}

} // namespace foundation_tests
