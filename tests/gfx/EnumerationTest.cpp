// The run-time enumerations of the library.

#include "tests/gfx/GfxTables.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;

namespace
{

// Compares the run-time enumerations with two tables. One gives each enumeration's getter, name
// and count, and the other lists the expected names and values, tied to the first by label. The
// parameterised tests walk an enumeration by index, and the plain tests pin single values where
// names share a value, fill a whole word or differ between two classes.
class Enumerations : public ::testing::TestWithParam<EnumRow>
{
};

TEST_P(Enumerations, NamesAndValuesMatchTheTypes)
{
    const EnumRow& row = GetParam();
    vlMetaEnum* metaEnum = row.getter();
    ASSERT_NE(metaEnum, nullptr);
    EXPECT_EQ(row.getter(), metaEnum) << "one object for every call";
    EXPECT_STREQ(metaEnum->getName(), row.name);
    EXPECT_EQ(metaEnum->getCount(), row.count);
    // Looking each name up again must give the value stored at the same index, which fails if one
    // name appears twice with different values.
    for (uint32_t i = 0; i < metaEnum->getCount(); ++i)
    {
        int32_t value = 0;
        ASSERT_TRUE(metaEnum->getValue(metaEnum->getNameAt(i), value));
        EXPECT_EQ(value, metaEnum->getValueAt(i)) << metaEnum->getNameAt(i);
    }
}

TEST_P(Enumerations, NamesAndValuesMatchTheIndependentTable)
{
    const EnumRow& row = GetParam();
    vlMetaEnum* metaEnum = row.getter();
    ASSERT_NE(metaEnum, nullptr);
    // Rows are gathered in table order and compared by index, so a change in the order of names
    // fails as well as a wrong value.
    std::vector<const EnumValueRow*> expected;
    for (size_t i = 0; i < kEnumValueRowCount; ++i)
        if (std::string(kEnumValueRows[i].label) == row.label)
            expected.push_back(&kEnumValueRows[i]);
    ASSERT_EQ(metaEnum->getCount(), expected.size());
    for (uint32_t i = 0; i < metaEnum->getCount(); ++i)
    {
        EXPECT_STREQ(metaEnum->getNameAt(i), expected[i]->name) << "at " << i;
        EXPECT_EQ(metaEnum->getValueAt(i), expected[i]->value) << expected[i]->name;
    }
}

INSTANTIATE_TEST_SUITE_P(All, Enumerations,
                         ::testing::ValuesIn(kEnumRows, kEnumRows + kEnumRowCount),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

int32_t valueOf(vlMetaEnum* metaEnum, const char* name)
{
    // Stays in place when the name is unknown, since the result of getValue() is ignored; -1 would
    // not do as a marker because real names such as VL_GFX_TEXTURE_FORMAT_INVALID hold it.
    int32_t value = 0x7FFFFFFF;
    metaEnum->getValue(name, value);
    return value;
}

TEST(EnumerationValues, TextureFormatHoldsBothNameSetsFirstSetFirst)
{
    vlMetaEnum* formats = getVL_GFX_TEXTURE_FORMATMetaEnum();
    EXPECT_EQ(valueOf(formats, "VL_GFX_TEXTURE_FORMAT_RGBA_8888_32"), 7);
    EXPECT_EQ(valueOf(formats, "VL_GFX_TEXTURE_FORMAT_RGBA_32"), 7);
    // Two names hold 7 and the reverse lookup returns the earlier one, so the order of the two
    // name sets matters.
    EXPECT_STREQ(formats->getNameOfValue(7), "VL_GFX_TEXTURE_FORMAT_RGBA_8888_32");
    EXPECT_STREQ(formats->getNameOfValue(0x10000), "VL_GFX_TEXTURE_FORMAT_X_8");
    EXPECT_EQ(valueOf(formats, "VL_GFX_TEXTURE_FORMAT_CLUT_INDEX_ALPHA_16"), 0x10002);
    // The mask is 0xFFFF0000 read as a signed 32-bit number: 0x10002 keeps 0x10000 under it, while
    // 7 gives 0.
    EXPECT_EQ(valueOf(formats, "VL_GFX_TEXTURE_FORMAT_HAS_CLUT_MASK"), -65536);
    EXPECT_EQ(VL_GFX_TEXTURE_FORMAT_HAS_CLUT_MASK, static_cast<int32_t>(0xFFFF0000u));
    EXPECT_EQ(valueOf(formats, "VL_GFX_TEXTURE_FORMAT_INVALID"), -1);
}

TEST(EnumerationValues, SharedValuesAndWholeWords)
{
    vlMetaEnum* orders = getVL_GFX_IMAGE_ORDERMetaEnum();
    EXPECT_EQ(valueOf(orders, "VL_GFX_IMAGE_ORDER_DEFAULT"), 100);
    EXPECT_EQ(valueOf(orders, "VL_GFX_IMAGE_ORDER_OGL"), 100);
    EXPECT_EQ(valueOf(orders, "VL_GFX_IMAGE_ORDER_PS3"), 100);
    EXPECT_EQ(valueOf(orders, "VL_GFX_IMAGE_ORDER_INVALID"), -1);
    EXPECT_EQ(VL_GFX_PIXEL_PIPELINE_MODE_DX_PIXEL_SHADER, VL_GFX_PIXEL_PIPELINE_MODE_SHADER);
    EXPECT_EQ(VL_GFX_USAGE_DO_NOT_MIRROR_DATA, 0x3000003);
    // Masking must return the other flag whole, which proves that all its bits are contained in
    // 0x3000003.
    EXPECT_EQ(VL_GFX_USAGE_DO_NOT_MIRROR_DATA & VL_GFX_USAGE_WRITE_ONLY, VL_GFX_USAGE_WRITE_ONLY);
    EXPECT_EQ(VL_GFX_USAGE_DO_NOT_MIRROR_DATA & VL_GFX_USAGE_FREQUENT_UPDATES,
              VL_GFX_USAGE_FREQUENT_UPDATES);
    EXPECT_EQ(valueOf(getVL_GFX_DEFAULT_STATEMetaEnum(), "VL_GFX_DEFAULT_STATE_ALL"), -1);
    EXPECT_EQ(valueOf(getVL_GFX_IMAGE_CMPNTMetaEnum(), "VL_GFX_IMAGE_CMPNT_INVALID"), -1);
    EXPECT_EQ(vlOglVisualContext::VL_OGL_ERR_CODE_BAD_OGL_CONTEXT, 10000);
    EXPECT_EQ(vlVisualContext::VL_GFX_MAX_VERTEX_STREAM_DEFAULT, 16);
}

TEST(EnumerationValues, BlendEquationExistsTwiceAsDistinctObjects)
{
    vlMetaEnum* base = vlBlendEquationExt::getBLEND_EQUATIONMetaEnum();
    vlMetaEnum* gl = vlOglBlendEquationExt::getBLEND_EQUATIONMetaEnum();
    EXPECT_NE(base, gl);
    EXPECT_STREQ(base->getName(), "BLEND_EQUATION");
    EXPECT_STREQ(gl->getName(), "BLEND_EQUATION");
    // The numbering overlaps: 3 is the count in one object and MIN in the other, so a value means
    // nothing without its own enumeration.
    EXPECT_EQ(valueOf(base, "BLEND_EQUATION_COUNT"), 3);
    EXPECT_EQ(valueOf(gl, "MIN"), 3);
    EXPECT_EQ(valueOf(gl, "MAX"), 4);
    EXPECT_EQ(valueOf(gl, "ADD"), 0x7FFFFFFF) << "the GL form has only MIN and MAX";
}

} // namespace
