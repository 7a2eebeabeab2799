// The OpenGL context's rules that need no device: extension detection from strings, the
// pixel-format walk, the multisample list and pick, the display-mode choice, the viewport
// clamp, the slot tables and the driver version read from GL_VERSION.

#include "gfx/vlArrayList.h"
#include "gfx/vlOglExtensionRecords.h"
#include "gfx/vlOglPixelFormat.h"
#include "gfx/vlOglVisualContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace Vor::Gfx;

namespace
{

// --- extension detection ---

struct ExtensionRow
{
    // GoogleTest appends this to the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* extensions;
    const char* flag;
    bool expected;
};

// Two rows look for a name that is only part of a longer token and expect nothing. The two OES
// rows expect an OES name to raise the flag of a differently named extension. A null string must
// read like a list without extensions.
const ExtensionRow kExtensionRows[] = {
    {"LastNameWithoutBlank", "GL_EXT_bgra GL_ARB_multitexture", "GL_ARB_multitexture", true},
    {"FirstName", "GL_EXT_bgra GL_ARB_multitexture", "GL_EXT_bgra", true},
    {"PrefixOfALongerName", "GL_EXT_texture3D_extra ", "GL_EXT_texture3D", false},
    {"SuffixOfALongerName", "GL_XEXT_abgr ", "GL_EXT_abgr", false},
    {"OesVertexBuffer", "GL_OES_vertex_buffer_object ", "GL_ARB_vertex_buffer_object", true},
    {"OesEtc", "GL_OES_compressed_ETC1_RGB8_texture", "GL_EXT_texture_compression_etc", true},
    {"EtcOwnNameIsNotLookedUp", "GL_EXT_texture_compression_etc ", "GL_EXT_texture_compression_etc",
     false},
    {"NameAfterTheVersionFlags", "GL_WIN_swap_hint", "GL_WIN_swap_hint", true},
    {"NullString", nullptr, "GL_EXT_bgra", false},
};

class ExtensionDetection : public ::testing::TestWithParam<ExtensionRow>
{
};

TEST_P(ExtensionDetection, WholeTokensOnly)
{
    const ExtensionRow& row = GetParam();
    GL_Ext ext;
    // The null third argument leaves out the settings callback, so the flags depend on the two
    // strings alone.
    ext.detect(row.extensions, "2.1", nullptr);
    EXPECT_EQ(ext.has(row.flag), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtensionDetection, ::testing::ValuesIn(kExtensionRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(GlExt, FlagNumbersFollowTheListAroundTheVersionFlags)
{
    // Flag numbers are positions in one list, so a name inserted or moved shifts the numbers after
    // it. The version flags have their own range between the names checked at 218 and 225.
    EXPECT_EQ(GL_Ext::flagOf("GL_3DFX_multisample"), 0);
    EXPECT_EQ(GL_Ext::flagOf("GL_ARB_vertex_buffer_object"), 28);
    EXPECT_EQ(GL_Ext::flagOf("GL_EXT_texture_compression_etc"), 89);
    EXPECT_EQ(GL_Ext::flagOf("GL_SUN_vertex"), 218);
    EXPECT_EQ(GL_Ext::flagOf("GL_WIN_phong_shading"), 225);
    EXPECT_EQ(GL_Ext::flagOf("GL_WIN_swap_hint"), 227);
    EXPECT_EQ(GL_Ext::flagOf("GL_NOT_an_extension"), -1);
    // Walks the whole range in both directions: each number outside the version range must have a
    // name that leads back to the same number. Version flags have no name, so the null result is
    // never passed on to flagOf.
    for (int flag = 0; flag < GL_Ext::kFlagCount; ++flag)
    {
        const bool version = flag >= GL_Ext::kVersion1_1 && flag <= GL_Ext::kVersion2_0;
        EXPECT_EQ(GL_Ext::nameOf(flag) == nullptr, version) << flag;
        if (!version)
        {
            EXPECT_EQ(GL_Ext::flagOf(GL_Ext::nameOf(flag)), flag);
        }
    }
    EXPECT_EQ(GL_WindowExt::flagOf("WGL_EXT_swap_control"), 16);
    EXPECT_STREQ(GL_WindowExt::nameOf(24), "WGL_OML_sync_control");
}

struct VersionRow
{
    const char* text;
    double version;
    // Version flags accumulate, so one number describes the whole row: all flags up to it are set
    // and those above are clear. kVersion1_1 - 1 stands for none.
    int highestFlag; // the highest version flag set
};

class VersionFlags : public ::testing::TestWithParam<VersionRow>
{
};

TEST_P(VersionFlags, FromTheLeadingNumber)
{
    const VersionRow& row = GetParam();
    GL_Ext ext;
    ext.detect("", row.text, nullptr);
    EXPECT_DOUBLE_EQ(ext.getVersion(), row.version);
    // For "1.5 Mesa 22.3.6" the flags from 1.1 to 1.5 must be set and the 2.0 flag clear.
    for (int flag = GL_Ext::kVersion1_1; flag <= GL_Ext::kVersion2_0; ++flag)
        EXPECT_EQ(ext.has(flag), flag <= row.highestFlag) << flag;
}

// A null string and a number below 1.0 both read as 1.0 with no flag set. At the other end 4.5 is
// reported unchanged, while the flags stop at 2.0.
const VersionRow kVersionRows[] = {
    {nullptr, 1.0, GL_Ext::kVersion1_1 - 1},
    {"0.9", 1.0, GL_Ext::kVersion1_1 - 1},
    {"1.1.0", 1.1, GL_Ext::kVersion1_1},
    {"1.2", 1.2, GL_Ext::kVersion1_2},
    {"1.5 Mesa 22.3.6", 1.5, GL_Ext::kVersion1_5},
    {"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5, GL_Ext::kVersion2_0},
};
INSTANTIATE_TEST_SUITE_P(Rows, VersionFlags, ::testing::ValuesIn(kVersionRows));

// The callback receives only a name, so the test hands it the settings through this global. It
// points to a map on the test's stack and has to be null again before that map dies.
std::map<std::string, bool>* gSettings = nullptr;
bool fakeSetting(const char* name)
{
    // The count check comes before the subscript because operator[] would insert a missing key
    // into the map.
    return gSettings != nullptr && gSettings->count(name) != 0 && (*gSettings)[name];
}

TEST(GlExt, DisableSettingClearsOnlyItsExtension)
{
    // The keys are "disable_" followed by the full extension name, for the GL and the
    // window-system list alike.
    std::map<std::string, bool> settings = {{"disable_GL_EXT_bgra", true},
                                            {"disable_WGL_ARB_pbuffer", true}};
    gSettings = &settings;
    GL_Ext ext;
    ext.detect("GL_EXT_bgra GL_EXT_abgr ", "2.1", &fakeSetting);
    GL_WindowExt window;
    window.detect("WGL_ARB_pbuffer WGL_ARB_pixel_format", &fakeSetting);
    gSettings = nullptr;
    EXPECT_FALSE(ext.has("GL_EXT_bgra"));
    EXPECT_TRUE(ext.has("GL_EXT_abgr"));
    EXPECT_FALSE(window.has("WGL_ARB_pbuffer"));
    EXPECT_TRUE(window.has("WGL_ARB_pixel_format"));
}

// --- window pixel formats ---

TEST(PixelFormatWalk, EqualFormatsTakeTheLater)
{
    // The numbers 3 and 7 differ from the list positions 0 and 1, which shows that the result is
    // the format's own number.
    const std::vector<vlPixelFormatBits> formats = {{3, 24, 8, 24, 8}, {7, 24, 8, 24, 8}};
    EXPECT_EQ(vlChooseClosestPixelFormat(formats, {0, 24, 8, 24, 8}), 7);
}

TEST(PixelFormatWalk, StencilRequestTakesTheFormatWithStencil)
{
    // The two formats differ only in the last field, the stencil bits, so that field alone decides
    // between them. A request of -1 states no preference.
    const std::vector<vlPixelFormatBits> formats = {{1, 24, 0, 24, 0}, {2, 24, 0, 24, 8}};
    EXPECT_EQ(vlChooseClosestPixelFormat(formats, {0, 24, -1, 24, 8}), 2);
    // Without a stencil request the walk keeps the first: the second is no closer in stencil.
    EXPECT_EQ(vlChooseClosestPixelFormat(formats, {0, 24, -1, 24, 0}), 1);
}

TEST(PixelFormatWalk, NoPreferenceTakesFewerBitsAndTooManyTakeTheNearest)
{
    const std::vector<vlPixelFormatBits> formats = {
        {1, 24, 8, 32, 8}, {2, 24, 8, 24, 8}, {3, 24, 8, 16, 8}};
    // With -1 in the fourth field the smallest value, 16, wins.
    EXPECT_EQ(vlChooseClosestPixelFormat(formats, {0, 24, 8, -1, 8}), 3);
    // For a wanted 20, the values 24 and 16 are both 4 away; the one that covers the request is
    // expected, so format 2 wins over format 3.
    EXPECT_EQ(vlChooseClosestPixelFormat(formats, {0, 24, 8, 20, 8}), 2);
    // An empty list gives 0, which is no valid number, since Windows counts pixel formats from 1.
    EXPECT_EQ(vlChooseClosestPixelFormat({}, {0, 24, 8, 24, 8}), 0);
}

// --- multisample formats ---

struct PickRow
{
    int wanted;
    int samples;
};

class MultiSamplePick : public ::testing::TestWithParam<PickRow>
{
};

TEST_P(MultiSamplePick, ExactElseSmallestAboveElseLargest)
{
    const std::vector<vlMultiSampleFormat> list = {{11, 8}, {12, 6}, {13, 4}, {14, 2}};
    // The pick is a position in the list, not a format number, and it must be checked for a
    // negative value before it serves as an index.
    const int pick = vlPickMultiSampleFormat(list, GetParam().wanted);
    ASSERT_GE(pick, 0);
    EXPECT_EQ(list[static_cast<size_t>(pick)].samples, GetParam().samples);
}

// Against 8, 6, 4 and 2 samples: 5 has no exact match and takes 6, 16 exceeds the list and takes
// 8, and 1 takes 2. The request -1 is expected to give the 4-sample format.
INSTANTIATE_TEST_SUITE_P(Rows, MultiSamplePick,
                         ::testing::Values(PickRow{-1, 4}, PickRow{5, 6}, PickRow{16, 8},
                                           PickRow{2, 2}, PickRow{1, 2}));

TEST(MultiSampleList, HalvesUntilAnsweredThenCountsDownEachFormatOnce)
{
    // A driver without 32, 16 and 8 samples whose 3-sample request answers its 4-sample
    // format, as a "at least n samples" query does.
    std::vector<int> asked;
    const auto query = [&asked](int samples)
    {
        asked.push_back(samples);
        if (samples == 4 || samples == 3)
            return vlMultiSampleFormat{40, 4};
        if (samples == 2)
            return vlMultiSampleFormat{20, 2};
        // A value-initialised format is the answer for "not available".
        return vlMultiSampleFormat{};
    };
    const std::vector<vlMultiSampleFormat> list = vlEnumerateMultiSampleFormats(query);
    // 32, 16 and 8 go unanswered, so the request is halved each time. After the first answer at 4
    // the count drops by one down to 1, which would also find odd sample counts.
    EXPECT_EQ(asked, (std::vector<int>{32, 16, 8, 4, 3, 2, 1}));
    // The requests for 4 and 3 both returned format 40, which may appear only once.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].format, 40);
    EXPECT_EQ(list[0].samples, 4);
    EXPECT_EQ(list[1].format, 20);
    // A query that never answers must end with an empty list.
    EXPECT_TRUE(vlEnumerateMultiSampleFormats([](int) { return vlMultiSampleFormat{}; }).empty());
}

TEST(MultiSampleList, ListedUnderTheRealCountMostFirst)
{
    // Every request answers a 16-sample format first, then an 8-sample one below 9.
    const auto query = [](int samples) {
        return samples > 8 ? vlMultiSampleFormat{5, 16} : vlMultiSampleFormat{6, 8};
    };
    const std::vector<vlMultiSampleFormat> list = vlEnumerateMultiSampleFormats(query);
    ASSERT_EQ(list.size(), 2u);
    // The first request was for 32 samples, yet the entry carries the 16 that the format really
    // has.
    EXPECT_EQ(list[0].samples, 16);
    EXPECT_EQ(list[1].samples, 8);
}

// --- display modes ---

TEST(DisplayMode, FrequencyTakesTheSmallestLargerOne)
{
    const std::vector<vlDisplayMode> modes = {
        {800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 85}, {1280, 1024, 32, 60}};
    // The wanted 75 lies between 60 and 85, and 85 is taken: position 2, not the nearer-sized 800
    // by 600 mode.
    EXPECT_EQ(vlChooseDisplayMode(modes, {1024, 768, 32, 75}), 2);
}

TEST(DisplayMode, SizeAndDepthFollowTheNearestRule)
{
    const std::vector<vlDisplayMode> modes = {
        {640, 480, 16, 60}, {1024, 768, 16, 60}, {1024, 768, 32, 60}};
    // No 900-wide mode: the next larger width; 24 bits: the next larger depth.
    EXPECT_EQ(vlChooseDisplayMode(modes, {900, 700, 24, 60}), 2);
    // Beyond every mode: the largest.
    EXPECT_EQ(vlChooseDisplayMode(modes, {2000, 2000, 16, 60}), 1);
    // Position 0 is a valid result, so an empty list is reported as -1.
    EXPECT_EQ(vlChooseDisplayMode({}, {640, 480, 16, 60}), -1);
}

// --- viewport clamp ---

struct ClampRow
{
    const char* name;
    int x, y, width, height;
    vlClampedRectangle expected;
};

class Clamp : public ::testing::TestWithParam<ClampRow>
{
};

TEST_P(Clamp, AgainstA640By480Destination)
{
    const ClampRow& row = GetParam();
    // The destination is always 640 by 480, so the last valid start is 639 across and 479 down.
    const vlClampedRectangle r = vlClampRectangle(row.x, row.y, row.width, row.height, 640, 480);
    EXPECT_EQ(r.x, row.expected.x);
    EXPECT_EQ(r.y, row.expected.y);
    EXPECT_EQ(r.width, row.expected.width);
    EXPECT_EQ(r.height, row.expected.height);
}

// The far edges cut 800 to 640 - 100 = 540 and 600 to 480 - 100 = 380. A start at 700 moves to
// 639, which leaves a width of 1. A negative corner moves to 0 and the size stays 100 instead of
// shrinking by the offset. Width and height never fall below 1.
const ClampRow kClampRows[] = {
    {"Inside", 10, 20, 100, 50, {10, 20, 100, 50}},
    {"CutAtTheFarEdges", 100, 100, 800, 600, {100, 100, 540, 380}},
    {"StartBeyondTheWidth", 700, 0, 100, 100, {639, 0, 1, 100}},
    {"NegativeCorner", -10, -20, 100, 100, {0, 0, 100, 100}},
    {"EmptySize", 0, 0, 0, -5, {0, 0, 1, 1}},
};
INSTANTIATE_TEST_SUITE_P(Rows, Clamp, ::testing::ValuesIn(kClampRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// --- slot tables ---

TEST(ArrayList, HandlesFromTheTopDownPerBlockAndFreedOnce)
{
    ArrayList<int> table(4);
    EXPECT_EQ(table.getFreeElement(4), 3);
    EXPECT_EQ(table.getFreeElement(4), 2);
    EXPECT_EQ(table.getFreeElement(4), 1);
    EXPECT_EQ(table.getFreeElement(4), 0);
    // The first block holds 0 to 3 and is used up; the second holds 4 to 7.
    EXPECT_EQ(table.getFreeElement(4), 7) << "a new block of four, highest first";
    EXPECT_EQ(table.size(), 8);
    EXPECT_TRUE(table.isIndexAllocated(7));
    // Slot 6 exists in the new block but has not been handed out, so get returns null for it just
    // as it does for 8, which is past the end.
    EXPECT_FALSE(table.isIndexAllocated(6));
    EXPECT_EQ(table.get(6), nullptr);
    EXPECT_EQ(table.get(8), nullptr);
    // The second free of slot 2 and the free of 99, outside the table, must both be without
    // effect.
    table.freeElement(2);
    table.freeElement(2);
    table.freeElement(99);
    EXPECT_EQ(table.getFreeElement(4), 2);
    EXPECT_EQ(table.getFreeElement(4), 6) << "a slot freed twice is handed out once";
}

// --- driver version ---

TEST(DriverVersion, ReadAfterMesaInTheVersionString)
{
    Vor::Core::vlDriverVersion version;
    ASSERT_TRUE(
        vlOglVisualContext::parseMesaVersion("4.5 (Compatibility Profile) Mesa 22.3.6", version));
    char text[32];
    version.formatString(text, sizeof(text));
    // The text names three parts; the fourth is filled with 0.
    EXPECT_STREQ(text, "22.3.6.0");
    // The version still holds 22.3.6 here, so the zero check that follows shows that a failed
    // parse clears it.
    EXPECT_FALSE(vlOglVisualContext::parseMesaVersion("2.1 Other 7.0", version));
    EXPECT_TRUE(version.isZero());
    EXPECT_FALSE(vlOglVisualContext::parseMesaVersion(nullptr, version));
    // A version made only of zeros counts as not found, even though the name is there.
    EXPECT_FALSE(vlOglVisualContext::parseMesaVersion("1.4 Mesa 0.0", version));
    ASSERT_TRUE(vlOglVisualContext::parseMesaVersion("1.4 Mesa 99999.1", version));
    // 99999 is held at the limit of 65535; plain truncation to 16 bits would have given 34463.
    EXPECT_EQ(version.parts[0], 0xFFFF) << "each part holds 16 bits";
}

} // namespace
