/*
 * Checks that a GUID survives being written and read back as hex with dashes, as 22 base 64 digits
 * and as 20 base 85 digits, and that other text is refused. Example() ties the forms to known
 * strings, random values test each writer against its own parser, and a table of bad texts drives
 * the rejection test. The last test takes the digit functions alone, at the edges of their buffers
 * and number ranges.
 */
#include "foundation/GuidValue.h"

#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <random>

using namespace orlend::utils;

namespace foundation_tests
{

// All sixteen bytes differ, so swapping two of them or reading a field in the wrong byte order
// gives a different value.
GuidValue Example()
{
    GuidValue value;
    value.Data1 = 0xa1b2c3d4;
    value.Data2 = 0xe5f6;
    value.Data3 = 0xa7b8;
    const uint8_t rest[8] = {0xc9, 0xd0, 0xe1, 0xf2, 0xa3, 0xb4, 0xc5, 0xd6};
    std::copy(rest, rest + 8, value.Data4);
    return value;
}

TEST(GuidValue, NullAndCreated)
{
    EXPECT_TRUE(GuidValue().IsNull());
    GuidValue first;
    GuidValue second;
    ASSERT_EQ(CreateGuid(first), S_OK);
    ASSERT_EQ(CreateGuid(second), S_OK);
    EXPECT_FALSE(first.IsNull());
    EXPECT_NE(first, second);
    // Random GUIDs carry version 4 and the RFC 4122 variant.
    EXPECT_EQ(first.Data3 >> 12, 4);
    // The variant takes the top two bits, which must read binary 10, so this byte lies between
    // 0x80 and 0xBF.
    EXPECT_EQ(first.Data4[0] & 0xC0, 0x80);

    GuidValue oneByte;
    // One bit in the very last byte must be enough, so the null test has to reach the end of
    // Data4.
    oneByte.Data4[7] = 1;
    EXPECT_FALSE(oneByte.IsNull());
    EXPECT_NE(oneByte, GuidValue());
}

TEST(GuidValue, ExampleInEveryForm)
{
    const GuidValue example = Example();
    EXPECT_EQ(example.ToString(), u"a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6");
    EXPECT_EQ(example.ToUtf8String(), "a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6");
    // The 22 digits carry 6 bits each, 132 bits for a 128-bit value, so the first byte gets two
    // digits to itself: 0xa1 is 161 = 2 * 64 + 33, written "2X".
    EXPECT_EQ(example.ToString64(), "2XiiFKvVQdkCdGuVAZjCNM");

    // Upper case, braces and text behind a complete hex GUID are accepted, and all of these must
    // give the same value.
    for (const char* text :
         {"A1B2C3D4-E5F6-A7B8-C9D0-E1F2A3B4C5D6", "{a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6}",
          "2XiiFKvVQdkCdGuVAZjCNM", "a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6 and more"})
    {
        GuidValue parsed;
        EXPECT_TRUE(ParseGuid(text, parsed)) << text;
        EXPECT_EQ(parsed, example) << text;
        EXPECT_TRUE(IsGuidText(orlend_ustring(text))) << text;
    }
    GuidValue fromBase85;
    EXPECT_TRUE(fromBase85.FromText(example.ToString85()));
    EXPECT_EQ(fromBase85, example);
    // Five base 85 digits cover one 32-bit piece, since 85^5 is 4437053125, so four pieces make 20
    // digits.
    EXPECT_EQ(example.ToString85().size(), 20u);

    // Fewer digits than a field's width are allowed.
    GuidValue shortFields;
    EXPECT_TRUE(shortFields.FromHexText("1-2-3-0405-060708090a0b"));
    EXPECT_EQ(shortFields.ToUtf8String(), "00000001-0002-0003-0405-060708090a0b");
}

TEST(GuidValue, RandomValuesSurviveEveryTextForm)
{
    // The fixed seed repeats the same values on each run, so a failing round can be reproduced.
    std::mt19937 random(4122);
    for (int round = 0; round < 200; ++round)
    {
        GuidValue value;
        value.Data1 = uint32_t(random());
        value.Data2 = uint16_t(random());
        value.Data3 = uint16_t(random());
        for (uint8_t& byte : value.Data4)
        {
            byte = uint8_t(random());
        }
        // The first two rounds replace the random value with all zeros and all ones, the ends of
        // the range for each digit group.
        if (round == 0)
        {
            value = GuidValue();
        }
        else if (round == 1)
        {
            value.Data1 = 0xFFFFFFFF;
            value.Data2 = value.Data3 = 0xFFFF;
            std::fill(value.Data4, value.Data4 + 8, 0xFF);
        }

        GuidValue hex;
        GuidValue base64;
        GuidValue base85;
        // Each form goes to its own parser first, so a failure points at one form.
        ASSERT_TRUE(ParseGuidHexText(value.ToString(), hex));
        ASSERT_TRUE(ParseGuidBase64(value.ToString64(), base64));
        ASSERT_TRUE(ParseGuidBase85(value.ToString85(), base85));
        EXPECT_EQ(hex, value) << value.ToUtf8String();
        EXPECT_EQ(base64, value) << value.ToString64();
        EXPECT_EQ(base85, value) << value.ToString85();
        GuidValue any;
        // ParseGuid is not told the form and has to find it from the text.
        ASSERT_TRUE(ParseGuid(value.ToString64(), any));
        EXPECT_EQ(any, value);
        ASSERT_TRUE(ParseGuid(value.ToString85(), any));
        EXPECT_EQ(any, value);
    }
}

struct RejectedGuidCase
{
    const char* name;
    const char* text;
};

class GuidValueRejected : public testing::TestWithParam<RejectedGuidCase>
{
};

TEST_P(GuidValueRejected, LeavesTheValueUnchanged)
{
    // Starting from a non-null value shows both a reset and a partly written result.
    GuidValue value = Example();
    EXPECT_FALSE(ParseGuid(GetParam().text, value));
    EXPECT_FALSE(value.FromText(orlend_ustring(GetParam().text)));
    EXPECT_EQ(value, Example());
}

// The first length rows sit one below and one above 22 digits. Five base 85 digits can reach
// 4437053124, above the 32-bit limit of 4294967295, so a text of valid digits can still be
// refused.
const RejectedGuidCase kRejectedGuidCases[] = {
    {"Empty", ""},
    {"TwentyOneCharacters", "2XiiFKvVQdkCdGuVAZjCN"},
    {"TwentyThreeCharacters", "2XiiFKvVQdkCdGuVAZjCNMx"},
    {"OutsideBase64Alphabet", "2XiiFKvVQdkCdGuVAZjC-M"},
    {"OutsideBase85Alphabet", "0000000000 000000000"},
    {"Base85PieceBeyond32Bits", "____________________"},
    {"HexCutShort", "a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4"},
    {"HexWithoutDashes", "a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6"},
    {"NotHex", "g1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6"},
};

INSTANTIATE_TEST_SUITE_P(Table, GuidValueRejected, testing::ValuesIn(kRejectedGuidCases),
                         RowName());

TEST(GuidValue, DigitFunctionsCheckTheirLimits)
{
    char buffer[8];
    EXPECT_FALSE(EncodeBase64Digits(1, buffer, 6)) << "at most four digits";
    // The last argument is the buffer size with the closing null, so 2 leaves room for one digit,
    // while 64 is written "10".
    EXPECT_FALSE(EncodeBase64Digits(64, buffer, 2)) << "64 needs two digits";
    ASSERT_TRUE(EncodeBase64Digits(64, buffer, 3));
    EXPECT_STREQ(buffer, "10");
    ASSERT_TRUE(EncodeBase64Digits(0xFFFFFF, buffer, 5));
    EXPECT_STREQ(buffer, "$$$$");

    EXPECT_FALSE(EncodeBase85Digits(1, buffer, 5));
    // 86 is 1 * 85 + 1, and zeros pad it to the full five digits.
    ASSERT_TRUE(EncodeBase85Digits(86, buffer, 6));
    EXPECT_STREQ(buffer, "00011");
    ASSERT_TRUE(EncodeBase85Digits(0xFFFFFFFF, buffer, 6));
    uint32_t number = 0;
    ASSERT_TRUE(DecodeBase85Digits(buffer, number));
    EXPECT_EQ(number, 0xFFFFFFFFu);

    EXPECT_FALSE(DecodeBase64Digits("00000", number));
    EXPECT_FALSE(DecodeBase64Digits("0!", number));
    // "$" is the highest digit, 63, and the leading digit weighs 64, which gives 4033.
    ASSERT_TRUE(DecodeBase64Digits("$1", number));
    EXPECT_EQ(number, 63u * 64 + 1);
    EXPECT_FALSE(DecodeBase85Digits("000000", number));
    EXPECT_FALSE(DecodeBase85Digits("0 ", number));
}

} // namespace foundation_tests
