/*
 * Checks the conversions between UTF-8 and UTF-16 at two levels: counters and buffer converters
 * that work on pointer ranges, and orlend_ustring, which builds and encodes whole texts. The
 * counters return a length or a negative code, and the converters move the source and target
 * pointers on, so a test can see where they stopped. Lenient mode lets lone surrogates through as
 * three-byte sequences; strict mode refuses those sequences in UTF-8 input. Tables cover short
 * inputs in both directions and the borders between pieces, and a random test compares the two
 * levels with each other.
 */
#include "foundation/UnicodeConversion.h"

#include "foundation/orlend_ustring.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace orlend::utils;

namespace foundation_tests
{

// UTF-8 input; what the counter gives in both modes (-1 cut off, -3 ill-formed); where the
// converter stops in lenient mode; the UTF-16 result when the input is well-formed.
struct Utf8Case
{
    const char* name;
    std::string bytes;
    int64_t lenientCount;
    int64_t strictCount;
    // After a failure this is the start of the sequence that failed, not a place inside it: ab and
    // three bytes of a cut emoji give 2. After success it is the whole length.
    size_t stopsAt;
    std::u16string units;
};

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8ToUtf16, CountsConvertsAndBuildsText)
{
    const Utf8Case& row = GetParam();
    const char* first = row.bytes.data();
    const char* last = first + row.bytes.size();
    EXPECT_EQ(CountUtf16UnitsOfUtf8(first, last, kLenientConversion), row.lenientCount);
    EXPECT_EQ(CountUtf16UnitsOfUtf8(first, last, kStrictConversion), row.strictCount);

    // Larger than the longest row, 40 letters and a bad pair, so the target cannot run full and
    // only the input decides the result.
    char16_t buffer[64] = {};
    const char* source = first;
    char16_t* target = buffer;
    const ConversionResult result =
        ConvertUtf8ToUtf16(&source, last, &target, buffer + 64, kLenientConversion);
    // The converter has to agree with the lenient count: -1 stands for an input cut off, and the
    // other negative code, -3, for an ill-formed one.
    const ConversionResult expected = row.lenientCount >= 0    ? kConversionOK
                                      : row.lenientCount == -1 ? kSourceExhausted
                                                               : kSourceIllegal;
    EXPECT_EQ(result, expected);
    EXPECT_EQ(size_t(source - first), row.stopsAt) << "read position after the conversion";
    if (row.lenientCount >= 0)
    {
        EXPECT_EQ(std::u16string(buffer, target), row.units);
    }

    // A text built from the bytes is all of them or nothing.
    const orlend_ustring text(row.bytes.data(), int32_t(row.bytes.size()));
    // The constructor is lenient, so ED A0 80 gives the single unit D800. A bad sequence empties
    // the text even when good text stands before it, as in ok followed by 80.
    EXPECT_EQ(std::u16string(text), row.lenientCount >= 0 ? row.units : std::u16string());
}

// ED A0 is only cut off in lenient mode, where a third byte would complete a surrogate, but
// ill-formed in strict mode, which already refuses the second byte. C0 and C1 could only start
// overlong forms, and F4 90 80 80 would be 0x110000. The b after C3 is a literal of its own, or
// the hex escape would take it in.
const Utf8Case kUtf8Cases[] = {
    {"Ascii", "abc", 3, 3, 3, u"abc"},
    {"EmbeddedZero", std::string("a\0b", 3), 3, 3, 3, std::u16string(u"a\0b", 3)},
    {"TwoBytes", "\xC3\xA9", 1, 1, 2, u"\u00E9"},
    {"ThreeBytesCjk", "\xE4\xB8\xAD", 1, 1, 3, u"\u4E2D"},
    {"FourBytesEmoji", "\xF0\x9F\x98\x80", 2, 2, 4, u"\xD83D\xDE00"},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", 2, 2, 4, u"\xDBFF\xDFFF"},
    {"EncodedHighSurrogate", "\xED\xA0\x80", 1, -3, 3, u"\xD800"},
    {"EncodedLowSurrogate", "x\xED\xBF\xBF", 2, -3, 4, u"x\xDFFF"},
    {"CutTwoBytes", "\xC3", -1, -1, 0, u""},
    {"CutFourBytesAfterText", "ab\xF0\x9F\x98", -1, -1, 2, u""},
    // A byte that cannot continue the sequence makes it ill-formed, not cut off, even at
    // the end; so does a byte that starts no sequence.
    {"BadTrailingByteAtEnd", "\xE4\x41", -3, -3, 0, u""},
    {"NeverALeadAtEnd", "\xFF", -3, -3, 0, u""},
    {"CutEncodedSurrogate", "\xED\xA0", -1, -3, 0, u""},
    {"AsciiAfterLead",
     "a\xC3"
     "b",
     -3, -3, 1, u""},
    {"LeadC0", "\xC0\x80", -3, -3, 0, u""},
    {"LeadC1", "\xC1\xBF", -3, -3, 0, u""},
    {"LeadF5", "\xF5\x80\x80\x80", -3, -3, 0, u""},
    {"FiveByteForm", "\xF8\x88\x80\x80\x80", -3, -3, 0, u""},
    {"SixByteForm", "\xFC\x84\x80\x80\x80\x80", -3, -3, 0, u""},
    {"OverlongThreeBytes", "\xE0\x80\x80", -3, -3, 0, u""},
    {"OverlongFourBytes", "\xF0\x80\x80\x80", -3, -3, 0, u""},
    {"BeyondLargestCodePoint", "\xF4\x90\x80\x80", -3, -3, 0, u""},
    {"StrayTrailingByte", "ok\x80", -3, -3, 2, u""},
    {"BadThirdByte", "\xE4\xB8\x41", -3, -3, 0, u""},
    {"IllegalAfterLongAsciiRun", std::string(40, 'a') + "\xC0\x80", -3, -3, 40, u""},
};

INSTANTIATE_TEST_SUITE_P(Table, Utf8ToUtf16, testing::ValuesIn(kUtf8Cases), RowName());

// A sequence the text type must read across the borders of the 4 KiB pieces it converts
// in, and at the very end of the input; whether it is well-formed, and its units if so.
struct PieceBorderCase
{
    const char* name;
    std::string bytes;
    bool wellFormed;
    std::u16string units;
};

class Utf8AcrossPieceBorders : public testing::TestWithParam<PieceBorderCase>
{
};

TEST_P(Utf8AcrossPieceBorders, GivesTheWholeTextOrNothing)
{
    const PieceBorderCase& row = GetParam();
    for (const size_t border : {size_t(4096), size_t(8192)})
    {
        // Moves the sequence across the border one byte at a time. Four bytes at 4091 end before
        // 4096, at 4093 three bytes lie before it and one after, and at 4097 they start behind it.
        for (size_t lead = border - 5; lead <= border + 1; ++lead)
        {
            // Without a tail a cut sequence meets the end of the input; with one it meets a
            // letter. Both have to fail.
            for (const std::string& tail : {std::string(), std::string("tail")})
            {
                const std::string bytes = std::string(lead, 'a') + row.bytes + tail;
                // Old content shows that a failed conversion leaves the text empty, not as it was.
                orlend_ustring text("old");
                const bool converted = text.AssignUtf8(bytes.data(), int32_t(bytes.size()));
                EXPECT_EQ(converted, row.wellFormed) << "lead " << lead << ", tail " << tail;
                const std::u16string expected = row.wellFormed
                                                    ? std::u16string(lead, u'a') + row.units +
                                                          std::u16string(tail.begin(), tail.end())
                                                    : std::u16string();
                EXPECT_EQ(std::u16string(text), expected) << "lead " << lead << ", tail " << tail;
            }
        }
    }
}

// The overlong rows use the largest value of the next shorter form: C1 BF would be 7F, E0 9F BF
// 7FF and F0 8F BF BF FFFF. The eight bytes of FourBytesTwice, placed at 4091, put the border
// inside the second sequence.
const PieceBorderCase kPieceBorderCases[] = {
    {"TwoBytes", "\xC3\xA9", true, u"\u00E9"},
    {"ThreeBytes", "\xE4\xB8\xAD", true, u"\u4E2D"},
    {"FourBytes", "\xF0\x9F\x98\x80", true, u"\xD83D\xDE00"},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", true, u"\xDBFF\xDFFF"},
    {"EncodedSurrogatesStayLone", "\xED\xA0\x80\xED\xBF\xBF", true, u"\xD800\xDFFF"},
    {"FourBytesTwice", "\xF0\x9F\x98\x80\xF0\x90\x80\x80", true, u"\xD83D\xDE00\xD800\xDC00"},
    {"CutTwoBytes", "\xC3", false, u""},
    {"CutThreeBytes", "\xE4\xB8", false, u""},
    {"CutFourBytes", "\xF0\x9F\x98", false, u""},
    {"CutEncodedSurrogate", "\xED\xA0", false, u""},
    {"OverlongTwoBytes", "\xC1\xBF", false, u""},
    {"OverlongThreeBytes", "\xE0\x9F\xBF", false, u""},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", false, u""},
    {"BeyondLargestCodePoint", "\xF4\x90\x80\x80", false, u""},
    {"BadLastByteOfFour", "\xF0\x9F\x98\x41", false, u""},
    {"StrayContinuation", "\x80", false, u""},
};

INSTANTIATE_TEST_SUITE_P(Table, Utf8AcrossPieceBorders, testing::ValuesIn(kPieceBorderCases),
                         RowName());

// UTF-16 input; its lenient UTF-8 form; the strict count (-3 for lone surrogates).
struct Utf16Case
{
    const char* name;
    std::u16string units;
    std::string bytes;
    int64_t strictCount;
};

class Utf16ToUtf8 : public testing::TestWithParam<Utf16Case>
{
};

TEST_P(Utf16ToUtf8, EncodesAndSurvivesTheRoundTrip)
{
    const Utf16Case& row = GetParam();
    const char16_t* first = row.units.data();
    const char16_t* last = first + row.units.size();
    EXPECT_EQ(CountUtf8BytesOfUtf16(first, last, kLenientConversion), int64_t(row.bytes.size()));
    EXPECT_EQ(CountUtf8BytesOfUtf16(first, last, kStrictConversion), row.strictCount);

    const orlend_ustring text(row.units);
    const std::string utf8 = text.ToUtf8();
    EXPECT_EQ(utf8, row.bytes);
    // Lone surrogates come back unchanged because the text type is lenient in both directions.
    EXPECT_EQ(std::u16string(orlend_ustring(utf8.data(), int32_t(utf8.size()))), row.units);

    char buffer[32];
    const char16_t* source = first;
    char* target = buffer;
    // 32 bytes hold the longest row, 18 bytes, so the result is success or an ill-formed source,
    // not a full target.
    EXPECT_EQ(ConvertUtf16ToUtf8(&source, last, &target, buffer + 32, kStrictConversion),
              row.strictCount >= 0 ? kConversionOK : kSourceIllegal);
}

// 7FF is the last value with two bytes and 800 the first with three. In HighHighLow the first D800
// stands alone and the second forms U+10000 with DC00, hence F0 90 80 80. The pair after seven
// letters has its halves on both sides of an eight-unit border. A high surrogate at the very end
// is counted in strict mode too, 1 + 3 = 4 bytes, while one before text gives -3.
const Utf16Case kUtf16Cases[] = {
    {"Ascii", u"abc", "abc", 3},
    {"EmbeddedZero", std::u16string(u"a\0b", 3), std::string("a\0b", 3), 3},
    {"LastTwoByte", u"\u07FF", "\xDF\xBF", 2},
    {"FirstThreeByte", u"\u0800", "\xE0\xA0\x80", 3},
    {"LastOfPlane", u"\uFFFF", "\xEF\xBF\xBF", 3},
    {"Pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", 4},
    {"LoneHighBeforeText",
     u"\xD800"
     "a",
     "\xED\xA0\x80"
     "a",
     -3},
    {"LoneHighAtEnd", u"a\xDBFF", "a\xED\xAF\xBF", 4},
    {"LoneLow", u"\xDC00", "\xED\xB0\x80", -3},
    {"ReversedPair", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80", -3},
    {"TwoByteUnitsInABlock", u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 18},
    {"LoneLowAfterABlock", u"abcdefghij\xDC00", "abcdefghij\xED\xB0\x80", -3},
    {"PairAcrossBlocks", u"abcdefg\xD83D\xDE00", "abcdefg\xF0\x9F\x98\x80", 11},
    {"HighHighLow", u"\xD800\xD800\xDC00", "\xED\xA0\x80\xF0\x90\x80\x80", -3},
};

INSTANTIATE_TEST_SUITE_P(Table, Utf16ToUtf8, testing::ValuesIn(kUtf16Cases), RowName());

TEST(UnicodeConversion, FullTargetStopsAtTheUnitThatDoesNotFit)
{
    // A pair needs two units: with room for one the read position goes back to its lead.
    const std::string utf8 = "ab\xF0\x9F\x98\x80";
    char16_t units[3];
    const char* source = utf8.data();
    char16_t* target = units;
    EXPECT_EQ(ConvertUtf8ToUtf16(&source, utf8.data() + utf8.size(), &target, units + 3,
                                 kLenientConversion),
              kTargetExhausted);
    EXPECT_EQ(source - utf8.data(), 2);
    EXPECT_EQ(target - units, 2);

    // Inside a long ASCII run the fast path must stop exactly at the end of the area.
    const std::string ascii(40, 'x');
    // 21 is one block of 16 and five more, so a second whole block would write past the area.
    char16_t wide[21];
    source = ascii.data();
    target = wide;
    EXPECT_EQ(
        ConvertUtf8ToUtf16(&source, ascii.data() + 40, &target, wide + 21, kLenientConversion),
        kTargetExhausted);
    EXPECT_EQ(source - ascii.data(), 21);
    EXPECT_EQ(target - wide, 21);

    // Three bytes do not fit in two: nothing of the sequence is written.
    const std::u16string text = u"a\u4E2D";
    char bytes[3];
    const char16_t* from = text.data();
    char* to = bytes;
    EXPECT_EQ(
        ConvertUtf16ToUtf8(&from, text.data() + text.size(), &to, bytes + 3, kLenientConversion),
        kTargetExhausted);
    // Source and target both stop at a whole character, so a caller can empty the area and go on
    // from there.
    EXPECT_EQ(from - text.data(), 1);
    EXPECT_EQ(to - bytes, 1);
}

TEST(UnicodeConversion, RandomTextSurvivesBothWays)
{
    // Every unit value, lone surrogates included, in runs that cross the 16-byte blocks of
    // the ASCII fast paths at every offset.
    std::mt19937 random(12345);
    // The fixed seed makes a failing round repeatable with the same standard library; the results
    // of the distributions, unlike those of mt19937, may differ between libraries.
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> runLength(0, 40);
    for (int round = 0; round < 200; ++round)
    {
        std::u16string units;
        for (int piece = 0; piece < 30; ++piece)
        {
            switch (kind(random))
            {
            case 0:
                units.append(size_t(runLength(random)), char16_t(u'a' + piece % 26));
                break;
            case 1:
                // 80 to 7FF, the values that take two bytes.
                units.push_back(char16_t(0x80 + random() % 0x780));
                break;
            case 2:
                units.push_back(char16_t(0x800 + random() % 0xF800));
                break;
            case 3:
                units.push_back(char16_t(0xD800 + random() % 0x400));
                units.push_back(char16_t(0xDC00 + random() % 0x400));
                break;
            case 4:
                // A single half, D800 to DFFF. Next to another half it may form a pair by chance,
                // which takes four bytes instead of six; the checks only compare results and do
                // not rely on the kind of a piece.
                units.push_back(char16_t(0xD800 + random() % 0x800));
                break;
            default:
                // Zero is among these, so no conversion may stop at a zero unit.
                units.push_back(char16_t(random() % 0x80));
                break;
            }
        }
        const orlend_ustring text(units);
        const std::string utf8 = text.ToUtf8();
        ASSERT_EQ(
            CountUtf8BytesOfUtf16(units.data(), units.data() + units.size(), kLenientConversion),
            int64_t(utf8.size()));
        ASSERT_EQ(CountUtf16UnitsOfUtf8(utf8.data(), utf8.data() + utf8.size(), kLenientConversion),
                  int64_t(units.size()));

        // The buffer converters give the same as the text type's own path.
        std::string bytes(utf8.size(), '\0');
        // The area has exactly the counted size, so success also shows that the converter needs no
        // spare room, not even for a terminating zero.
        const char16_t* from = units.data();
        char* to = bytes.data();
        ASSERT_EQ(ConvertUtf16ToUtf8(&from, units.data() + units.size(), &to,
                                     bytes.data() + bytes.size(), kLenientConversion),
                  kConversionOK);
        EXPECT_EQ(bytes, utf8);
        std::u16string back(units.size(), u'\0');
        const char* source = utf8.data();
        char16_t* target = back.data();
        ASSERT_EQ(ConvertUtf8ToUtf16(&source, utf8.data() + utf8.size(), &target,
                                     back.data() + back.size(), kLenientConversion),
                  kConversionOK);
        EXPECT_EQ(back, units);
        ASSERT_EQ(std::u16string(orlend_ustring(utf8.data(), int32_t(utf8.size()))), units)
            << "round " << round;
    }
}

} // namespace foundation_tests
