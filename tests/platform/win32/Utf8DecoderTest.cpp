// The UTF-8 decoder under its three policies: a table of byte sequences, each with what the
// strict, lenient and replacement policies make of it. The wide-text layer reads with the
// replacement policy and must agree with it.

#include "platform/win32/Utf8Decoder.h"

#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

using tarvio::win32::AppendUtf8AsUtf16;
using tarvio::win32::Utf8Policy;

// What a policy gives: the units decoded, and whether the whole text was accepted (when not,
// the units are those before the refused sequence).
struct Outcome
{
    bool accepted;
    std::u16string units;
};

struct DecoderRow
{
    const char* name;
    std::string bytes;
    Outcome strict;
    Outcome lenient;
    std::u16string replaced;
};

std::ostream& operator<<(std::ostream& out, const DecoderRow& row)
{
    return out << row.name;
}

class Utf8DecoderTest : public testing::TestWithParam<DecoderRow>
{
};

void ExpectOutcome(const std::string& bytes, Utf8Policy policy, const Outcome& expected)
{
    std::u16string out = u"<";
    EXPECT_EQ(AppendUtf8AsUtf16(bytes, policy, out), expected.accepted);
    EXPECT_EQ(out, u"<" + expected.units) << "appended behind what was there";
}

TEST_P(Utf8DecoderTest, DecodesUnderEachPolicy)
{
    const DecoderRow& row = GetParam();
    {
        SCOPED_TRACE("strict");
        ExpectOutcome(row.bytes, Utf8Policy::kStrict, row.strict);
    }
    {
        SCOPED_TRACE("lenient");
        ExpectOutcome(row.bytes, Utf8Policy::kLenient, row.lenient);
    }
    {
        SCOPED_TRACE("replacement");
        ExpectOutcome(row.bytes, Utf8Policy::kReplacement, {true, row.replaced});
    }
    EXPECT_EQ(tarvio::win32::Utf8ToWide(row.bytes), row.replaced);
}

const Outcome kRefused{false, u""};

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8DecoderTest,
    testing::Values(
        DecoderRow{"Empty", "", {true, u""}, {true, u""}, u""},
        DecoderRow{"Ascii", "abc", {true, u"abc"}, {true, u"abc"}, u"abc"},
        DecoderRow{"TwoBytes", "\xC3\xA9", {true, u"\u00E9"}, {true, u"\u00E9"}, u"\u00E9"},
        DecoderRow{"ThreeBytes", "\xE2\x82\xAC", {true, u"\u20AC"}, {true, u"\u20AC"}, u"\u20AC"},
        DecoderRow{"FourBytesArePair",
                   "\xF0\x9F\x98\x80",
                   {true, u"\xD83D\xDE00"},
                   {true, u"\xD83D\xDE00"},
                   u"\xD83D\xDE00"},
        DecoderRow{"LargestCodePoint",
                   "\xF4\x8F\xBF\xBF",
                   {true, u"\xDBFF\xDFFF"},
                   {true, u"\xDBFF\xDFFF"},
                   u"\xDBFF\xDFFF"},
        // Encoded surrogates: refused when strict, the lone unit otherwise.
        DecoderRow{
            "EncodedHighSurrogate", "a\xED\xA0\x80", {false, u"a"}, {true, u"a\xD800"}, u"a\xD800"},
        DecoderRow{"EncodedLowSurrogate", "\xED\xBF\xBF", kRefused, {true, u"\xDFFF"}, u"\xDFFF"},
        DecoderRow{"LastBeforeSurrogates",
                   "\xED\x9F\xBF",
                   {true, u"\xD7FF"},
                   {true, u"\xD7FF"},
                   u"\xD7FF"},
        // Ill-formed under every policy; one U+FFFD for each maximal ill-formed part.
        DecoderRow{"OverlongTwoBytes", "\xC0\xAF", kRefused, kRefused, u"\uFFFD\uFFFD"},
        DecoderRow{"OverlongThreeBytes", "\xE0\x80\xAF", kRefused, kRefused, u"\uFFFD\uFFFD\uFFFD"},
        DecoderRow{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", kRefused, kRefused,
                   u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecoderRow{"BeyondLargest", "\xF4\x90\x80\x80", kRefused, kRefused,
                   u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecoderRow{"NeverALead", "x\xF5\xFFy", {false, u"x"}, {false, u"x"}, u"x\uFFFD\uFFFDy"},
        DecoderRow{"StrayContinuation",
                   "a\x80"
                   "b",
                   {false, u"a"},
                   {false, u"a"},
                   u"a\uFFFD"
                   "b"},
        DecoderRow{"CutThreeBytesIsOnePart", "\xE2\x82", kRefused, kRefused, u"\uFFFD"},
        DecoderRow{"CutFourBytesThenAscii",
                   "\xF0\x9F\x98"
                   "A",
                   kRefused, kRefused,
                   u"\uFFFD"
                   "A"},
        DecoderRow{"BadSecondByteIsKept", "\xE2\x41", kRefused, kRefused,
                   u"\uFFFD"
                   "A"},
        DecoderRow{"LeadAfterLead", "\xC3\xC3\xA9", kRefused, kRefused, u"\uFFFD\u00E9"},
        DecoderRow{"EncodedSurrogateCut", "\xED\xA0", kRefused, kRefused, u"\uFFFD"}),
    [](const testing::TestParamInfo<DecoderRow>& paramInfo) { return paramInfo.param.name; });

} // namespace
