// The texture rules of the OpenGL context that need no device: internal formats from
// component sizes, memory estimates, the mip pyramid and the format map.

#include "gfx/vlOglTexture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

using namespace Vor::Gfx;

namespace
{

// One requested set of component bits and the GL format that must come back. The name becomes part
// of the test's name, so it has to be unique in the table and hold only letters, digits and
// underscores.
struct SizeRow
{
    const char* name;
    unsigned red, green, blue, alpha;
    GLenum expected;
};

class ComponentSizes : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(ComponentSizes, ChooseTheInternalFormat)
{
    const SizeRow& row = GetParam();
    EXPECT_EQ(vlOglTextureRules::internalFormatForSizes(row.red, row.green, row.blue, row.alpha),
              static_cast<uint32_t>(row.expected));
}

// Sizes are rounded up to a stored format: 8, 8, 8, 12 needs GL_RGBA12 because of its alpha, and
// 5, 6, 5 needs GL_RGB8 because six bits do not fit GL_RGB5. Sizes past a group's largest form
// give the unsized format, already at 16 bits for RGBA but only above 16 for RGB. One lone colour
// component counts as luminance whichever it is: L12A4 uses green, Luminance4 uses blue.
const SizeRow kSizeRows[] = {
    {"Rgba2222", 2, 2, 2, 2, GL_RGBA2},
    {"Rgba4444", 4, 4, 4, 4, GL_RGBA4},
    {"Rgb5A1", 5, 5, 5, 1, GL_RGB5_A1},
    {"Rgba8888", 8, 8, 8, 8, GL_RGBA8},
    {"Rgb10A2", 10, 10, 10, 2, GL_RGB10_A2},
    {"Rgba12", 8, 8, 8, 12, GL_RGBA12},
    {"Rgba16", 12, 12, 12, 12, GL_RGBA16},
    {"RgbaWide", 16, 16, 16, 16, GL_RGBA},
    {"R3G3B2", 3, 3, 2, 0, GL_R3_G3_B2},
    {"Rgb4", 4, 4, 4, 0, GL_RGB4},
    {"Rgb5", 5, 5, 5, 0, GL_RGB5},
    {"Rgb565", 5, 6, 5, 0, GL_RGB8},
    {"Rgb10", 10, 10, 10, 0, GL_RGB10},
    {"Rgb12", 12, 12, 12, 0, GL_RGB12},
    {"Rgb16", 16, 16, 16, 0, GL_RGB16},
    {"RgbWide", 20, 20, 20, 0, GL_RGB},
    {"Alpha4", 0, 0, 0, 4, GL_ALPHA4},
    {"Alpha8", 0, 0, 0, 8, GL_ALPHA8},
    {"Alpha16", 0, 0, 0, 16, GL_ALPHA16},
    {"AlphaWide", 0, 0, 0, 32, GL_ALPHA},
    {"L6A2", 8, 0, 0, 2, GL_LUMINANCE6_ALPHA2},
    {"L4A4", 4, 0, 0, 4, GL_LUMINANCE4_ALPHA4},
    {"L8A8", 8, 0, 0, 8, GL_LUMINANCE8_ALPHA8},
    {"L12A4", 0, 12, 0, 4, GL_LUMINANCE12_ALPHA4},
    {"L12A12", 12, 0, 0, 12, GL_LUMINANCE12_ALPHA12},
    {"L16A16", 16, 0, 0, 16, GL_LUMINANCE16_ALPHA16},
    {"LWideA", 24, 0, 0, 8, GL_LUMINANCE_ALPHA},
    {"Luminance", 0, 0, 0, 0, GL_LUMINANCE},
    {"Luminance4", 0, 0, 4, 0, GL_LUMINANCE4},
    {"Luminance8", 8, 0, 0, 0, GL_LUMINANCE8},
    {"Luminance12", 12, 0, 0, 0, GL_LUMINANCE12},
    {"Luminance16", 16, 0, 0, 0, GL_LUMINANCE16},
};

INSTANTIATE_TEST_SUITE_P(Rows, ComponentSizes, ::testing::ValuesIn(kSizeRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct MemoryRow
{
    const char* name;
    GLenum internalFormat;
    // mipLevels is the index of the last level, not a count: 0 means the base level alone, and 4
    // on a 16 x 16 texture means five levels down to 1 x 1.
    int width, height, mipLevels;
    bool cubeMap;
    int64_t expected;
};

class MemoryEstimate : public ::testing::TestWithParam<MemoryRow>
{
};

TEST_P(MemoryEstimate, FollowsTheBitsAndLevels)
{
    const MemoryRow& row = GetParam();
    EXPECT_EQ(vlOglTextureRules::estimateMemory(row.internalFormat, row.width, row.height,
                                                row.mipLevels, row.cubeMap),
              row.expected);
}

// Bits per texel times area, rounded up to at least one byte: GL_RGB is 64 x 32 x 3 = 6144,
// GL_RGB5_A1 is 8 x 8 x 2 = 128, DXT1 at half a byte is 4 x 4 / 2 = 8. A cube map counts its six
// faces, and an empty texture still counts 1.
const MemoryRow kMemoryRows[] = {
    {"Rgb", GL_RGB, 64, 32, 0, false, 6144},
    {"RgbaMips", GL_RGBA, 16, 16, 4, false, 1024 + 256 + 64 + 16 + 4},
    {"Rgb5A1", GL_RGB5_A1, 8, 8, 0, false, 128},
    {"Dxt1HalfByte", GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 4, 4, 0, false, 8},
    {"TinyIsOneByte", GL_ALPHA4, 1, 1, 0, false, 1},
    {"LuminanceCube", GL_LUMINANCE, 8, 8, 0, true, 6 * 64},
    {"Rgba16Wide", GL_RGBA16, 4, 4, 0, false, 128},
    {"NeverBelowOne", GL_RGBA, 0, 0, 0, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, MemoryEstimate, ::testing::ValuesIn(kMemoryRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TextureRules, PyramidAndPowersOfTwo)
{
    // The result is the index of the 1 x 1 level, decided by the larger side: 1024 is 2 to the
    // 10th, and 300 halves to 1 after eight steps even though the other side is only 2.
    EXPECT_EQ(vlOglTextureRules::fullPyramid(1024, 1024), 10);
    EXPECT_EQ(vlOglTextureRules::fullPyramid(300, 2), 8);
    EXPECT_EQ(vlOglTextureRules::fullPyramid(1, 1), 0);
    EXPECT_EQ(vlOglTextureRules::nextPowerOfTwo(300), 512);
    // An exact power must stay as it is and not move on to 512.
    EXPECT_EQ(vlOglTextureRules::nextPowerOfTwo(256), 256);
    EXPECT_EQ(vlOglTextureRules::nextPowerOfTwo(1000), 1024);
    // Zero needs its own case because the usual test, n & (n - 1) == 0, would accept it.
    EXPECT_FALSE(vlOglTextureRules::isPowerOfTwo(0));
    EXPECT_TRUE(vlOglTextureRules::isPowerOfTwo(1));
}

TEST(TextureRules, FormatMapAndPixelTypes)
{
    uint32_t internalFormat = 0, glFormat = 0;
    ASSERT_TRUE(
        vlOglTextureRules::formatsOf(VL_GFX_TEXTURE_FORMAT_LA_44_8, internalFormat, glFormat));
    EXPECT_EQ(internalFormat, static_cast<uint32_t>(GL_LUMINANCE4_ALPHA4));
    EXPECT_EQ(glFormat, static_cast<uint32_t>(GL_LUMINANCE_ALPHA));
    ASSERT_TRUE(vlOglTextureRules::formatsOf(VL_GFX_TEXTURE_FORMAT_X_8, internalFormat, glFormat));
    EXPECT_EQ(internalFormat, static_cast<uint32_t>(GL_COLOR_INDEX8_EXT));
    // This format has no entry in the map, so only the false result is checked and not the two
    // outputs.
    EXPECT_FALSE(
        vlOglTextureRules::formatsOf(VL_GFX_TEXTURE_FORMAT_Z_16, internalFormat, glFormat));
    // 5-6-5 pixels are packed into one short, while four 8-bit components are plain bytes to GL.
    EXPECT_EQ(vlOglTextureRules::typeOf(VL_GFX_TEXTURE_FORMAT_RGB_565_16),
              static_cast<uint32_t>(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(vlOglTextureRules::typeOf(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32),
              static_cast<uint32_t>(GL_UNSIGNED_BYTE));
    // With false as the second argument the old GL_CLAMP is expected; the parameter rows in
    // OglTextureTest.cpp expect GL_CLAMP_TO_EDGE for the same mode from a running context.
    EXPECT_EQ(vlOglTextureRules::wrapOf(VL_GFX_TEXTURE_WRAP_CLAMP, false),
              static_cast<uint32_t>(GL_CLAMP));
    // A number that is no known filter gives 0.
    EXPECT_EQ(vlOglTextureRules::filterOf(42), 0u);
}

} // namespace
