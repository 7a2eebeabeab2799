/*
 * Checks the conversion between typed values and their XML text: XmlValueText for writing and
 * ScanXmlValue for reading. Tables of rows fix the exact text of each type and what a scan
 * accepts, with CheckScan as the common check for all scans of ordinary numbers. The later tests
 * join the two directions, comparing floating-point values bit by bit, and repeat the conversion
 * under a locale with a decimal comma.
 */
#include "xml/XMLValueText.h"

#include "tests/xml/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace xml_tests
{
namespace
{

struct TextRow
{
    const char* name;
    // A function and not a finished string, so that the conversion runs inside the test and each
    // row picks the overload for its own type.
    std::function<std::string()> text;
    const char* expected;
};

class ValueTextTest : public testing::TestWithParam<TextRow>
{
};

TEST_P(ValueTextTest, WritesTheTypedText)
{
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

// A char is written as the number of its unsigned byte, so char(-1) gives 255. A float gets up to
// 9 significant digits and a double up to 17, which makes 0.1f appear as 0.100000001.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTextTest,
    testing::Values(
        TextRow{"BoolTrue", [] { return orlend::XmlValueText(true); }, "1"},
        TextRow{"BoolFalse", [] { return orlend::XmlValueText(false); }, "0"},
        TextRow{"CharMinusOneAsByte", [] { return orlend::XmlValueText(char(-1)); }, "255"},
        TextRow{"UnsignedChar", [] { return orlend::XmlValueText((unsigned char)200); }, "200"},
        TextRow{"ShortNegative", [] { return orlend::XmlValueText(short(-32768)); }, "-32768"},
        TextRow{"UnsignedShort", [] { return orlend::XmlValueText((unsigned short)65535); },
                "65535"},
        TextRow{"IntMinimum", [] { return orlend::XmlValueText(INT32_MIN); }, "-2147483648"},
        TextRow{"UnsignedLongLongMaximum",
                [] { return orlend::XmlValueText(std::numeric_limits<unsigned long long>::max()); },
                "18446744073709551615"},
        TextRow{"FloatNineDigits", [] { return orlend::XmlValueText(0.1f); }, "0.100000001"},
        TextRow{"FloatWhole", [] { return orlend::XmlValueText(2.0f); }, "2"},
        TextRow{"DoubleSeventeenDigits", [] { return orlend::XmlValueText(1.0 / 3.0); },
                "0.33333333333333331"},
        TextRow{"DoubleExponent", [] { return orlend::XmlValueText(1e300); },
                "1.0000000000000001e+300"},
        TextRow{"DoubleSmall", [] { return orlend::XmlValueText(0.5); }, "0.5"}),
    RowName());

// Scanning rows: the text, whether it reads, and what it reads as.
template <typename T>
struct ScanRow
{
    const char* name;
    const char* text;
    bool reads;
    // Not used when reads is false; such rows just hold a 0.
    T expected;
};

// Scans the row's text into a value preset to 77 and checks both the result and the value. The
// row's name goes into each message, because many rows can run within one test.
template <typename T>
void CheckScan(const ScanRow<T>& row)
{
    // A sentinel shows that a failed read leaves the output alone.
    T value = T(77);
    bool reads = orlend::ScanXmlValue(row.text, &value);
    EXPECT_EQ(reads, row.reads) << row.name;
    EXPECT_EQ(value, row.reads ? row.expected : T(77)) << row.name;
}

using IntRow = ScanRow<int>;
class ScanIntTest : public testing::TestWithParam<IntRow>
{
};
TEST_P(ScanIntTest, ReadsLikeScanfButRefusesOverflow)
{
    CheckScan(GetParam());
}
// Leading blanks and a plus sign are accepted, and reading stops at the first character that does
// not belong, so "4x" is 4. At least one digit is needed. 2147483648 is one above the int maximum
// and is refused, not wrapped to a negative number.
INSTANTIATE_TEST_SUITE_P(
    Int, ScanIntTest,
    testing::Values(IntRow{"SpacesAround", "  42 ", true, 42},
                    IntRow{"TrailingLetters", "4x", true, 4}, IntRow{"Empty", "", false, 0},
                    IntRow{"Letter", "x", false, 0}, IntRow{"Plus", "+5", true, 5},
                    IntRow{"Minimum", "-2147483648", true, INT32_MIN},
                    IntRow{"AboveMaximum", "2147483648", false, 0},
                    IntRow{"FarAboveMaximum", "99999999999999999999999", false, 0},
                    IntRow{"SignOnly", "-", false, 0}),
    RowName());

TEST(ScanRangeTest, NarrowTypesRefuseWhatDoesNotFit)
{
    CheckScan(ScanRow<unsigned char>{"UCharFits", "255", true, 255});
    CheckScan(ScanRow<unsigned char>{"UCharThreeHundred", "300", false, 0});
    CheckScan(ScanRow<unsigned char>{"UCharNegative", "-1", false, 0});
    // A char accepts both ways of writing a byte, from -128 to 255: "255" gives char(-1), the
    // counterpart of the written form, and only 256 is too large.
    CheckScan(ScanRow<char>{"CharAsUnsignedByte", "255", true, char(-1)});
    CheckScan(ScanRow<char>{"CharNegative", "-128", true, char(-128)});
    CheckScan(ScanRow<char>{"CharTooLarge", "256", false, 0});
    CheckScan(ScanRow<short>{"ShortTooLarge", "32768", false, 0});
    CheckScan(ScanRow<unsigned short>{"UShortFits", "65535", true, 65535});
    CheckScan(ScanRow<unsigned short>{"UShortTooLarge", "65536", false, 0});
    CheckScan(ScanRow<unsigned int>{"UIntMaximum", "4294967295", true, 4294967295u});
    // The scanf family would turn -1 into 4294967295 here; the scan refuses it, but "-0" is
    // accepted as 0.
    CheckScan(ScanRow<unsigned int>{"UIntNegativeIsNotWrapped", "-1", false, 0});
    CheckScan(ScanRow<unsigned int>{"UIntMinusZero", "-0", true, 0});
    CheckScan(ScanRow<unsigned int>{"UIntTooLarge", "4294967296", false, 0});
    CheckScan(ScanRow<long long>{"LongLongMinimum", "-9223372036854775808", true, INT64_MIN});
    CheckScan(ScanRow<long long>{"LongLongTooLarge", "9223372036854775808", false, 0});
    CheckScan(
        ScanRow<unsigned long long>{"ULongLongMaximum", "18446744073709551615", true, UINT64_MAX});
    CheckScan(ScanRow<unsigned long long>{"ULongLongTooLarge", "18446744073709551616", false, 0});
    CheckScan(ScanRow<bool>{"BoolNonZero", "7", true, true});
    CheckScan(ScanRow<bool>{"BoolZero", "0", true, false});
    CheckScan(ScanRow<float>{"FloatTooLarge", "1e39", false, 0});
    // Too small is not an error as too large is: 1e-50 lies below the smallest float and reads as
    // 0.
    CheckScan(ScanRow<float>{"FloatTiny", "1e-50", true, 0.0f});
    CheckScan(ScanRow<double>{"DoubleTooLarge", "1e309", false, 0});
    CheckScan(ScanRow<double>{"DoubleStopsAtComma", "1.5,2", true, 1.5});
}

// Stands apart from CheckScan because NaN is unequal even to itself, so EXPECT_EQ could not
// confirm it.
TEST(ScanRangeTest, NotANumberReads)
{
    double value = 0;
    EXPECT_TRUE(orlend::ScanXmlValue("nan", &value));
    EXPECT_TRUE(std::isnan(value));
}

TEST(ValueRoundTripTest, DoublesAndFloatsReadBackToTheSameBits)
{
    // -2.5e-310 is a subnormal number, with fewer significant bits than usual, and -0.0 must keep
    // its sign.
    const double doubles[] = {0.1,       1.0 / 3.0,           1e300,
                              -2.5e-310, 123456789.123456789, std::numeric_limits<double>::max(),
                              -0.0};
    for (double written : doubles)
    {
        double read = 0;
        ASSERT_TRUE(orlend::ScanXmlValue(orlend::XmlValueText(written), &read));
        // Compares bytes because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << written;
    }
    // 1e-45f becomes the smallest subnormal float, and 16777217 is 2^24 + 1, which a float cannot
    // hold, so the value tested is 16777216.
    const float floats[] = {0.1f, 1.0f / 3.0f, 3.4e38f, 1e-45f, 16777217.0f};
    for (float written : floats)
    {
        float read = 0;
        ASSERT_TRUE(orlend::ScanXmlValue(orlend::XmlValueText(written), &read));
        EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << written;
    }
}

// The process locale must not change how numbers are written or read.
TEST(ValueLocaleTest, DecimalPointStaysADotUnderACommaLocale)
{
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string that saved points to.
    std::string restore = saved != nullptr ? saved : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    {
        // A refused setlocale changes nothing, so there is nothing to restore before leaving.
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    std::string text = orlend::XmlValueText(1.5);
    double read = 0;
    bool reads = orlend::ScanXmlValue("2.25", &read);
    // Restored before the checks, so that neither the messages nor later tests run under the comma
    // locale.
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(text, "1.5");
    EXPECT_TRUE(reads);
    EXPECT_EQ(read, 2.25);
}

} // namespace
} // namespace xml_tests
