/*
 * Checks a value type that holds one of several kinds of payload: numbers, text or raw bits. A
 * table runs each stored kind through the numeric getters, and separate tests cover equality and
 * raw access. Text lives in a reference-counted record shared between copies, so other tests
 * follow its count through construction, assignment, replacement and destruction. The last test
 * exercises the functions that create, share and release such a record directly.
 */
#include "foundation/Variant.h"

#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orlend::utils;

namespace foundation_tests
{

struct ConversionCase
{
    const char* name;
    Variant value;
    // The number of the kind as GetType returns it, written out so that renumbering the kinds
    // makes the table fail.
    uint32_t type;
    bool asBool;
    int32_t asInt;
    uint32_t asUInt;
    // Also covers GetUShort, which must return the same 16 bits read as unsigned.
    short asShort;
    unsigned char asUChar;
    double asDouble; // also what GetFloat gives, rounded to float
};

class VariantConversions : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(VariantConversions, Convert)
{
    const ConversionCase& row = GetParam();
    const Variant& value = row.value;
    EXPECT_EQ(value.GetType(), row.type);
    EXPECT_EQ(value.GetBool(), row.asBool);
    EXPECT_EQ(value.GetInt(), row.asInt);
    // GetLong and GetULong share the expected values of the int getters, since a stored long has
    // 32 bits even where the platform's long is wider.
    EXPECT_EQ(value.GetLong(), row.asInt);
    EXPECT_EQ(value.GetUInt(), row.asUInt);
    EXPECT_EQ(value.GetULong(), row.asUInt);
    EXPECT_EQ(value.GetShort(), row.asShort);
    EXPECT_EQ(value.GetUShort(), static_cast<unsigned short>(row.asShort));
    EXPECT_EQ(value.GetUChar(), row.asUChar);
    EXPECT_EQ(value.GetChar(), static_cast<char>(row.asUChar));
    // NaN is unequal to itself, so an equality check could not pass and the row needs its own
    // branch.
    if (std::isnan(row.asDouble))
    {
        EXPECT_TRUE(std::isnan(value.GetDouble()));
        EXPECT_TRUE(std::isnan(value.GetFloat()));
    }
    else
    {
        EXPECT_DOUBLE_EQ(value.GetDouble(), row.asDouble);
        EXPECT_FLOAT_EQ(value.GetFloat(), static_cast<float>(row.asDouble));
    }
}

// Uses the setter because constructing from an int32_t would give the int kind (4), not the long
// kind (5).
Variant LongValue(int32_t value)
{
    Variant made;
    made.SetLong(value);
    return made;
}

Variant UnsignedLongValue(uint32_t value)
{
    Variant made;
    made.SetULong(value);
    return made;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Integers are cut to their low bits: 70000 is 0x11170, so the short is 0x1170 or 4464 and the
// byte 0x70. Unsigned input is kept as bits and read back signed, so 0xFFFFFFFB gives -5, also as
// a double. Truth is tested before truncation: 0.5 is true although its int is 0. 3e9 does not fit
// an int and gives INT32_MIN, but fits the unsigned result; its short is 0, the low half of
// INT32_MIN and not of 0xB2D05E00. Bool, text and raw kinds give 0 as numbers.
const ConversionCase kConversionCases[] = {
    {"Empty", Variant(), 0, false, 0, 0, 0, 0, 0.0},
    {"BoolIsNoNumber", Variant(true), 1, true, 0, 0, 0, 0, 0.0},
    {"BoolFalse", Variant(false), 1, false, 0, 0, 0, 0, 0.0},
    {"ByteWidensUnsigned", Variant(static_cast<unsigned char>(0xFF)), 2, true, 255, 255, 255, 0xFF,
     255.0},
    {"SignedCharIsStoredAsByte", Variant('\x80'), 2, true, 128, 128, 128, 0x80, 128.0},
    {"ShortWidensSigned", Variant(static_cast<short>(-1)), 3, true, -1, 0xFFFFFFFF, -1, 0xFF, -1.0},
    {"IntCutsToShortAndByte", Variant(70000), 4, true, 70000, 70000, 4464, 0x70, 70000.0},
    {"UnsignedIntKeepsBits", Variant(0xFFFFFFFFu), 4, true, -1, 0xFFFFFFFF, -1, 0xFF, -1.0},
    {"LongIs32Bits", LongValue(-2), 5, true, -2, 0xFFFFFFFE, -2, 0xFE, -2.0},
    {"UnsignedLongKeepsBits", UnsignedLongValue(0xFFFFFFFBu), 5, true, -5, 0xFFFFFFFB, -5, 0xFB,
     -5.0},
    {"FourBytesAreALong", Variant(Variant::Bits32{0xFFFFFFFF}), 5, true, -1, 0xFFFFFFFF, -1, 0xFF,
     -1.0},
    {"FloatHalf", Variant(0.5f), 6, true, 0, 0, 0, 0, 0.5},
    {"DoubleTruncates", Variant(2.9), 7, true, 2, 2, 2, 2, 2.9},
    {"NegativeDoubleTruncatesTowardZero", Variant(-2.9), 7, true, -2, 0xFFFFFFFE, -2, 0xFE, -2.9},
    {"UnsignedGoesThrough64Bits", Variant(3e9), 7, true, INT32_MIN, 3000000000u, 0, 0, 3e9},
    {"DoubleZero", Variant(0.0), 7, false, 0, 0, 0, 0, 0.0},
    {"NaNIsTrue", Variant(kNaN), 7, true, INT32_MIN, 0, 0, 0, kNaN},
    {"TextIsNoNumber", Variant(orlend_ustring(u"5")), 8, false, 0, 0, 0, 0, 0.0},
    {"RawIsNoNumber", Variant(Variant::Bits64{5}), 9, false, 0, 0, 0, 0, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Table, VariantConversions, testing::ValuesIn(kConversionCases), RowName());

TEST(Variant, CopiesShareOneTextRecord)
{
    // The new record starts with a count of 1, which belongs to the test; each Variant holding it
    // adds one.
    SharedString* record = CreateSharedString(u"shared");
    {
        Variant first(record);
        EXPECT_EQ(record->count, 2);
        Variant second(first);
        Variant third;
        third = second;
        EXPECT_EQ(record->count, 4);
        EXPECT_EQ(third.GetSharedString(), record);
        EXPECT_EQ(third.GetString(), u"shared");

        Variant& alias = first;
        first = alias;
        EXPECT_EQ(record->count, 4) << "assigning a value to itself keeps the record";
        first.SetSharedString(record);
        EXPECT_EQ(record->count, 4) << "holding the same record again changes nothing";

        second = 5;
        EXPECT_EQ(record->count, 3) << "a number replacing the text releases it";
        third = Variant();
        EXPECT_EQ(record->count, 2);
    }
    // The end of the block destroyed first, the last holder, leaving the test's own reference. The
    // release below gives that up and frees the record, so it must not be touched afterwards.
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(ReleaseSharedString(record), 0);
}

TEST(Variant, TextSetters)
{
    Variant value;
    // The returned pointer is borrowed: the count of 1 belongs to value, so the test must not
    // release it, and it is stale once value gets another text.
    SharedString* record = value.SetString(u"one");
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(value.GetType(), Variant::kString);

    // The new text may be the value's own: it is copied before the old record goes.
    value.SetString(value.GetString() + u"+");
    EXPECT_EQ(value.GetString(), u"one+");

    orlend_ustring out(u"untouched");
    EXPECT_TRUE(value.GetString(out));
    EXPECT_EQ(out, u"one+");
    Variant number(1);
    out = u"untouched";
    // On a value that is not text, this overload returns false and leaves the output alone, while
    // the one without arguments returns an empty string.
    EXPECT_FALSE(number.GetString(out));
    EXPECT_EQ(out, u"untouched");
    EXPECT_TRUE(number.GetString().empty());

    // A null record makes the value empty instead of leaving a text kind without text.
    value.SetSharedString(nullptr);
    EXPECT_EQ(value.GetType(), Variant::kEmpty);
}

TEST(Variant, Equality)
{
    EXPECT_FALSE(Variant() == Variant()) << "two empty values are unequal";
    EXPECT_TRUE(Variant(orlend_ustring(u"a")) == Variant(orlend_ustring(u"a")));
    EXPECT_FALSE(Variant(orlend_ustring(u"a")) == Variant(orlend_ustring(u"A")));
    EXPECT_FALSE(Variant(1.0) == Variant(1)) << "different kinds";
    EXPECT_FALSE(Variant(1) == LongValue(1)) << "int and long are different kinds";
    // Doubles are compared as numbers, not as bits: the two zeros differ in their sign bit yet are
    // equal, and NaN is unequal even to the same NaN.
    EXPECT_TRUE(Variant(0.0) == Variant(-0.0));
    EXPECT_FALSE(Variant(kNaN) == Variant(kNaN));
    EXPECT_TRUE(Variant(Variant::Bits64{0x1234567890ull}) ==
                Variant(Variant::Bits64{0x1234567890ull}));
    // The two differ only above the low 32 bits, so the comparison has to cover all 64.
    EXPECT_FALSE(Variant(Variant::Bits64{0x1234567890ull}) ==
                 Variant(Variant::Bits64{0x0034567890ull}));
    EXPECT_TRUE(Variant(true) == Variant(true));
    EXPECT_FALSE(Variant(true) == Variant(static_cast<unsigned char>(1)));
}

TEST(Variant, RawAccessorsIgnoreTheKind)
{
    const Variant raw(Variant::Bits64{0x1122334455667788ull});
    EXPECT_EQ(raw.GetRaw64(), 0x1122334455667788ull);
    EXPECT_EQ(raw.GetRaw32(), 0x55667788u);
    EXPECT_EQ(Variant(-1).GetRaw32(), 0xFFFFFFFFu);
    // Raw access does not extend the sign: the short -1 reads as 0xFFFF here, while GetInt gives
    // -1.
    EXPECT_EQ(Variant(static_cast<short>(-1)).GetRaw64(), 0xFFFFull)
        << "a smaller payload leaves the other bytes zero";
}

TEST(SharedString, ReleaseFreesAtZero)
{
    SharedString* record = CreateSharedString(u"x");
    EXPECT_EQ(AddRefSharedString(record), 2);
    EXPECT_EQ(ReleaseSharedString(record), 1);
    EXPECT_EQ(SharedStringText(record), u"x");
    EXPECT_EQ(ReleaseSharedString(record), 0);

    SharedString* orphan = CreateSharedString(u"y");
    // Forces a count that normal use does not reach; the release must return 0 and not -1. The
    // record is gone after it, so nothing more is released.
    orphan->count = 0;
    EXPECT_EQ(ReleaseSharedString(orphan), 0) << "a record already at 0 is freed";
    EXPECT_EQ(ReleaseSharedString(nullptr), 0);
}

} // namespace foundation_tests
