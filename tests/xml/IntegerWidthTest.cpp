// Which stored type each C++ integer type selects in the two variant types, and that the
// value reads back whole: a 64-bit integer is never cut to a 32-bit type. The preference
// value has no 64-bit integer kind, so 64-bit integers do not build one at all.

#include "foundation/Variant.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/XmlVariant.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace xml_tests
{
namespace
{

using orlend::XmlVariant;
using orlend::utils::Variant;

// The preference value cannot be made from the type: the row's call does not compile.
constexpr int kDoesNotCompile = -1;

// One table row: what is expected, next to what Row() measured. Only type codes and decimal text
// are kept, so rows built from different C++ types fit one struct and the variants need not
// outlive Row().
struct WidthRow
{
    const char* name = "";
    std::string given;
    int expectedVariantType = kDoesNotCompile;
    int32_t expectedXmlType = -1;
    // Stays at kDoesNotCompile when Row() leaves out the Variant branch, which is how a 64-bit row
    // matches its expected value.
    int variantType = kDoesNotCompile;
    std::string variantRead;
    int32_t xmlType = -1;
    int32_t xmlAssignedType = -1;
    std::string xmlRead;
};

// The signedness of T picks the getter, because the stored type does not tell: both int and
// uint32_t are expected under kInt. A uint32_t of 4294967295 must therefore be read with GetUInt
// to give the text "4294967295".
template <typename T>
std::string ReadBack(const Variant& value)
{
    return std::is_signed_v<T> ? std::to_string(value.GetInt()) : std::to_string(value.GetUInt());
}

// Here the stored type picks the width and T picks the sign. A value stored under a 32-bit type is
// read with a 32-bit getter, so a lost upper half shows up as a different text.
template <typename T>
std::string ReadBack(const XmlVariant& value)
{
    if (value.GetType() == XmlVariant::kInt64)
    {
        return std::is_signed_v<T> ? std::to_string(value.GetInt64())
                                   : std::to_string(value.GetUInt64());
    }
    return std::is_signed_v<T> ? std::to_string(value.GetInt()) : std::to_string(value.GetUInt());
}

// Builds both variants from the value as a caller would (construction and assignment).
template <typename T>
WidthRow Row(const char* name, T value, int variantType, int32_t xmlType)
{
    WidthRow row;
    row.name = name;
    // Taken from the plain value before either variant is built, so it is independent of what they
    // store.
    row.given = std::to_string(value);
    row.expectedVariantType = variantType;
    row.expectedXmlType = xmlType;
    // Construction and assignment have to agree for each T, since the branch below asks about
    // construction alone.
    static_assert(std::is_constructible_v<Variant, T> == std::is_assignable_v<Variant&, T>);
    // Needs to be "if constexpr": with a plain "if" the body would still be compiled for int64_t
    // and the table would not build.
    if constexpr (std::is_constructible_v<Variant, T>)
    {
        Variant made(value);
        row.variantType = int(made.GetType());
        row.variantRead = ReadBack<T>(made);
    }
    XmlVariant made(value);
    row.xmlType = made.GetType();
    row.xmlRead = ReadBack<T>(made);
    // Starts from a default-made variant, so the type recorded next comes from the assignment.
    XmlVariant assigned;
    assigned = value;
    row.xmlAssignedType = assigned.GetType();
    return row;
}

// Needs 33 bits: cut to 32 it would become 705032704, so a narrowed value cannot pass by chance.
constexpr int64_t kFiveBillion = 5000000000;
// 2147483648, the first value above the int32_t range; taken as a signed 32-bit number it is
// negative.
constexpr uint64_t kTwoTo31 = 0x80000000u;
// 4294967295, with all 32 bits set; taken as a signed 32-bit number it is -1.
constexpr uint64_t kTwoTo32Less1 = 0xFFFFFFFFu;

// Carries the row type only. The plain TEST further down can use the same name because these tests
// are registered under "Types/IntegerWidthTest".
class IntegerWidthTest : public testing::TestWithParam<WidthRow>
{
};

TEST_P(IntegerWidthTest, SelectsItsOwnWidth)
{
    const WidthRow& row = GetParam();
    EXPECT_EQ(row.variantType, row.expectedVariantType);
    // Without a preference value there is no text to compare: variantRead is still empty.
    if (row.expectedVariantType != kDoesNotCompile)
    {
        EXPECT_EQ(row.variantRead, row.given);
    }
    EXPECT_EQ(row.xmlType, row.expectedXmlType);
    EXPECT_EQ(row.xmlAssignedType, row.expectedXmlType) << "assignment selects as construction";
    EXPECT_EQ(row.xmlRead, row.given);
}

// Row() runs while the suite is being set up, before the test bodies. The rows for long count on a
// 64-bit long, and the expected kInt64 covers signed and unsigned types alike.
INSTANTIATE_TEST_SUITE_P(
    Types, IntegerWidthTest,
    testing::Values(
        Row("IntMinusOne", int(-1), Variant::kInt, XmlVariant::kInt),
        Row("Int32MinusOne", int32_t(-1), Variant::kInt, XmlVariant::kInt),
        Row("UnsignedTwoTo31", unsigned(kTwoTo31), Variant::kInt, XmlVariant::kInt),
        Row("Uint32TwoTo32Less1", uint32_t(kTwoTo32Less1), Variant::kInt, XmlVariant::kInt),
        Row("LongFiveBillion", long(kFiveBillion), kDoesNotCompile, XmlVariant::kInt64),
        Row("LongMinusOne", long(-1), kDoesNotCompile, XmlVariant::kInt64),
        Row("UnsignedLongTwoTo32Less1", (unsigned long)kTwoTo32Less1, kDoesNotCompile,
            XmlVariant::kInt64),
        Row("LongLongFiveBillion", (long long)kFiveBillion, kDoesNotCompile, XmlVariant::kInt64),
        Row("UnsignedLongLongTwoTo31", (unsigned long long)kTwoTo31, kDoesNotCompile,
            XmlVariant::kInt64),
        Row("Int64FiveBillion", int64_t(kFiveBillion), kDoesNotCompile, XmlVariant::kInt64),
        Row("Int64MinusOne", int64_t(-1), kDoesNotCompile, XmlVariant::kInt64),
        Row("Int64TwoTo31", int64_t(kTwoTo31), kDoesNotCompile, XmlVariant::kInt64),
        Row("Int64TwoTo32Less1", int64_t(kTwoTo32Less1), kDoesNotCompile, XmlVariant::kInt64),
        Row("Uint64FiveBillion", uint64_t(kFiveBillion), kDoesNotCompile, XmlVariant::kInt64),
        Row("SizeFiveBillion", size_t(kFiveBillion), kDoesNotCompile, XmlVariant::kInt64),
        Row("SizeTwoTo32Less1", size_t(kTwoTo32Less1), kDoesNotCompile, XmlVariant::kInt64),
        Row("PtrdiffMinusOne", ptrdiff_t(-1), kDoesNotCompile, XmlVariant::kInt64)),
    RowName());

// The 32-bit long is set by name: SetLong and SetULong take exactly 32 bits.
TEST(IntegerWidthTest, ThirtyTwoBitLongIsSetByName)
{
    Variant value;
    XmlVariant xml;
    value.SetLong(-1);
    xml.SetLong(-1);
    EXPECT_EQ(value.GetType(), Variant::kLong);
    EXPECT_EQ(xml.GetType(), XmlVariant::kLong);
    EXPECT_EQ(value.GetLong(), -1);
    EXPECT_EQ(xml.GetLong(), -1);
    // kLong is expected for unsigned values too. Both patterns have the top bit set, so GetULong
    // has to return it as part of the number and not as a sign.
    for (uint32_t bits : {uint32_t(kTwoTo31), uint32_t(kTwoTo32Less1)})
    {
        value.SetULong(bits);
        xml.SetULong(bits);
        EXPECT_EQ(value.GetType(), Variant::kLong);
        EXPECT_EQ(xml.GetType(), XmlVariant::kLong);
        EXPECT_EQ(value.GetULong(), bits);
        EXPECT_EQ(xml.GetULong(), bits);
    }
}

} // namespace
} // namespace xml_tests
