// The first-run rules of glcards.dat, the extension test, the stored configuration, the
// descriptor texts, the error texts and the GL log.

#include "render/GLContextError.h"
#include "tests/render/GLConfigFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using namespace orlend::render::GLConfigUtils;
using orlend::utils::orlend_ustring;

struct CardsRow
{
    // Becomes the suffix of the generated test name, so it must be unique within its table and
    // hold only letters, digits or underscores.
    const char* name;
    std::vector<const char16_t*> lines;
    const char* vendor;
    const char* renderer;
    bool expected;
};

// Each row isolates one rule of the matcher. The last matching line decides: for "RADEON 7000", an
// SW line for RADEON after the HW line gives false, and the same two lines swapped give true. No
// match at all also gives false. Doubled bars collapse, so "HW|ATI||ANY" reads as HW, ATI, ANY.
// "Company GPU" is there because it contains "any" in its own letters, which must not disturb the
// ANY keyword.
const CardsRow kCardsRows[] = {
    {"NoLines", {}, "ATI Technologies Inc.", "RADEON", false},
    {"SoftwareRendererOfItsVendor",
     {u"HW|NVIDIA|ANY|trusted\n", u"SW|NVIDIA|RIVA|too old\n"},
     "Nvidia Corporation",
     "RIVA TNT2/AGP",
     false},
    {"TrustedVendor", {u"HW|ATI|ANY|trusted\n"}, "ATI Technologies Inc.", "RADEON 9700", true},
    {"CommentedLineIgnored", {u"//HW|ATI|ANY|trusted\n"}, "ATI Technologies Inc.", "RADEON", false},
    {"CommentAnywhereInTheLine",
     {u"HW|ATI|ANY| see // notes\n"},
     "ATI Technologies Inc.",
     "RADEON",
     false},
    {"LastMatchWinsTrusted",
     {u"SW|ATI|RADEON|slow\n", u"HW|ATI|ANY|trusted\n"},
     "ATI Technologies Inc.",
     "RADEON 7000",
     true},
    {"LastMatchWinsSoftware",
     {u"HW|ATI|ANY|trusted\n", u"SW|ATI|RADEON|slow\n"},
     "ATI Technologies Inc.",
     "RADEON 7000",
     false},
    {"OtherVendorUntouched", {u"HW|ATI|ANY|trusted\n"}, "Mesa", "llvmpipe", false},
    {"TrustedEvenWhenTheRendererSaysAny", {u"HW|ACME|ANY|trusted\n"}, "Acme", "Company GPU", true},
    {"OneFieldSkipped", {u"HW\n"}, "ATI", "RADEON", false},
    {"EmptyFieldsCountAsOneSeparator", {u"HW|ATI||ANY\n"}, "ATI Technologies Inc.", "RADEON", true},
    {"MissingRendererFieldMatchesEveryRenderer",
     {u"HW|MESA|ANY\n", u"SW|MESA\n"},
     "Mesa",
     "llvmpipe",
     false},
    {"VendorAndRendererIgnoreCase", {u"HW|ati|ANY\n"}, "ATI Technologies", "radeon", true},
    {"ModeIsCaseSensitive", {u"hw|ATI|ANY\n"}, "ATI Technologies", "RADEON", false},
    {"AnyIsCaseSensitive", {u"HW|ATI|any\n"}, "ATI Technologies", "RADEON", false},
    {"HardwareLineNamingARendererDecidesNothing", {u"HW|ATI|RADEON\n"}, "ATI", "RADEON", false},
    {"CarriageReturnLineEnds", {u"HW|ATI|ANY\r\n"}, "ATI Technologies Inc.", "RADEON", true},
};

// Joins the fixture to the row parameter, so each row runs as its own test with a fresh store and
// an empty log.
class CardsRules : public GLConfigTest, public testing::WithParamInterface<CardsRow>
{
};

TEST_P(CardsRules, DecideAcceleration)
{
    const CardsRow& row = GetParam();
    std::vector<orlend_ustring> lines;
    for (const char16_t* line : row.lines)
    {
        lines.emplace_back(line);
    }
    EXPECT_EQ(MatchGLCardsLines(lines, row.vendor, row.renderer), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CardsRules, testing::ValuesIn(kCardsRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Covers what the in-memory rows cannot: splitting a file that mixes both line endings, and a path
// that does not exist. "RADEON" meets only the HW line and is accepted, while "RAGE 128" also
// meets the later SW line and is refused. A missing file answers false, the same as a file without
// rules.
TEST_F(GLConfigTest, CardsFileIsReadLineByLine)
{
    const std::string path = home_.PathTo("glcards.dat");
    tarvio::testing::ScopedTempHome::WriteFile(
        path, "// rules\nHW|ATI|ANY|trusted\r\nSW|ATI|RAGE|slow\n");
    EXPECT_TRUE(MatchGLCardsFile(orlend_ustring(path.c_str()), "ATI Technologies", "RADEON"));
    EXPECT_FALSE(MatchGLCardsFile(orlend_ustring(path.c_str()), "ATI Technologies", "RAGE 128"));
    EXPECT_FALSE(MatchGLCardsFile(orlend_ustring(home_.PathTo("missing.dat").c_str()),
                                  "ATI Technologies", "RADEON"));
}

// Driver strings of Linux drivers against the program's own rules file.
struct DriverRow
{
    const char* name;
    const char* vendor;
    const char* renderer;
    bool accelerated;
};

// The vendor alone cannot decide these rows: "Mesa" stands for both llvmpipe and virgl, and
// "VMware, Inc." for both llvmpipe and SVGA3D. The text "LLVM" is no sign of software either, as
// the accelerated Radeonsi and Svga rows contain it. Keep such pairs when editing the rules file,
// since they catch a rule that is too broad. An unknown driver must stay unaccelerated.
const DriverRow kDriverRows[] = {
    {"Llvmpipe", "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
    {"OlderLlvmpipe", "VMware, Inc.", "llvmpipe (LLVM 11.0.1, 256 bits)", false},
    {"Softpipe", "Mesa", "softpipe", false},
    {"ClassicSoftware", "Mesa Project", "Software Rasterizer", false},
    {"Radeonsi", "AMD", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true},
    {"Iris", "Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
    {"Nvidia", "NVIDIA Corporation", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
    {"Nouveau", "nouveau", "NV126", true},
    {"Virgl", "Mesa", "virgl (Intel UHD Graphics)", true},
    {"Svga", "VMware, Inc.", "SVGA3D; build: RELEASE;  LLVM;", true},
    {"Unknown", "Some Vendor", "Some Renderer", false},
};

class ProgramRules : public GLConfigTest, public testing::WithParamInterface<DriverRow>
{
};

TEST_P(ProgramRules, TrustTheHardwareDrivers)
{
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    // Has to be a fatal check, because building a std::string from a null pointer below is
    // undefined. The variable must therefore be set in the environment of the test run.
    ASSERT_NE(source, nullptr);
    const orlend_ustring path((std::string(source) + "/resources/glcards.dat").c_str());
    EXPECT_EQ(MatchGLCardsFile(path, GetParam().vendor, GetParam().renderer),
              GetParam().accelerated);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramRules, testing::ValuesIn(kDriverRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The order of calls is the test. Asking while the current request is unaccelerated answers false
// and leaves FIRST_TIME unwritten, so the one true answer is not used up. The first accelerated
// call answers true and stores the key, and later calls answer false.
TEST_F(GLConfigTest, FirstRunTestAnswersOncePerStoreForAcceleratedRequests)
{
    EXPECT_FALSE(IsFirstTime()) << "the current request is not accelerated";
    EXPECT_FALSE(Store().KeyExists(kSection, u"FIRST_TIME"));
    GetCurrentPixelFormatRequest().accelerated = 1;
    EXPECT_TRUE(IsFirstTime());
    EXPECT_TRUE(Store().GetBool(kSection, u"FIRST_TIME", false));
    EXPECT_FALSE(IsFirstTime());
    // The first run is already spent here, so this takes the early branch and returns true, as the
    // second log line confirms.
    EXPECT_TRUE(UseHWAccelerationFirstTime());
    EXPECT_TRUE(Logged("UseHWAccelerationFirstTime\n"));
    EXPECT_TRUE(Logged("Not first time ... returning true\n"));
}

struct FirstRunRow
{
    const char* name;
    const char* vendor;
    const char* renderer;
    bool result;
};

const FirstRunRow kFirstRunRows[] = {
    {"SoftwareRenderer", "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
    {"HardwareDriver", "AMD", "AMD Radeon RX 6600", true},
};

class FirstRun : public GLConfigTest, public testing::WithParamInterface<FirstRunRow>
{
};

// Needs the accelerated request set first, otherwise IsFirstTime answers false and the rules are
// never consulted. The verdict is only returned and logged: the on-screen preference still reads
// true with no key stored, even for the software row, and no pixel format is saved.
TEST_P(FirstRun, ReadsTheRulesBesideTheProgramAndChangesNoSetting)
{
    // The build copies glcards.dat beside the programs, the tests among them.
    GetCurrentPixelFormatRequest().accelerated = 1;
    fake_.vendor = GetParam().vendor;
    fake_.renderer = GetParam().renderer;
    EXPECT_EQ(UseHWAccelerationFirstTime(), GetParam().result);
    EXPECT_TRUE(Logged("Got vendor (" + fake_.vendor + ") renderer(" + fake_.renderer + ")\n"));
    EXPECT_TRUE(Logged(GetParam().result ? "Returning 1\n" : "Returning 0\n"));
    EXPECT_TRUE(orlend::prefs::Preferences::GetGfxUseAccelerationOnScreen());
    EXPECT_FALSE(Store().KeyExists(u"Preferences", u"GfxUseAccelerationOnScreen"));
    EXPECT_FALSE(Store().KeyExists(kSection, u"PixelFormat"));
}

INSTANTIATE_TEST_SUITE_P(Rows, FirstRun, testing::ValuesIn(kFirstRunRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct ExtensionRow
{
    const char* name;
    const char* extensions;
    bool found;
};

// The name must be bounded by blanks or by the ends of the list. In SuffixAfterAnEarlierLongerName
// the first hit is followed by an X, so the search has to go on past it to find the real entry;
// stopping at the first hit would wrongly give false.
const ExtensionRow kExtensionRows[] = {
    {"Only", "WGL_ARB_multisample", true},
    {"First", "WGL_ARB_multisample WGL_ARB_pbuffer", true},
    {"Last", "WGL_ARB_pbuffer WGL_ARB_multisample", true},
    {"TrailingBlank", "WGL_ARB_pbuffer WGL_ARB_multisample ", true},
    {"FollowedByLetters", "WGL_ARB_multisample_ext WGL_ARB_pbuffer", false},
    {"PrecededByLetters", "XWGL_ARB_multisample", false},
    {"SuffixAfterAnEarlierLongerName", "WGL_ARB_multisampleX WGL_ARB_multisample", true},
    {"Absent", "WGL_ARB_pbuffer", false},
    {"Empty", "", false},
};

class ExtensionTest : public GLConfigTest, public testing::WithParamInterface<ExtensionRow>
{
};

TEST_P(ExtensionTest, FindsWholeNamesOnly)
{
    fake_.extensions = GetParam().extensions;
    EXPECT_EQ(HasGLExtension("WGL_ARB_multisample"), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtensionTest, testing::ValuesIn(kExtensionRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// With the WGL entry point absent, the lookup falls back to the GL extension string, where the
// name is the second entry. A null list counts as having no extensions.
TEST_F(GLConfigTest, ExtensionTestReadsTheGlStringWithoutTheWglEntryPoint)
{
    fake_.extensionStringEntryPoint = false;
    fake_.glExtensions = "GL_ARB_multitexture WGL_ARB_multisample";
    EXPECT_TRUE(HasGLExtension("WGL_ARB_multisample"));
    EXPECT_FALSE(ExtensionListHas(nullptr, "WGL_ARB_multisample"));
}

// Saves a generic, unaccelerated format and reads it back into a fresh request. The off-screen
// preference starts as true so that its switch to false by the save is visible.
TEST_F(GLConfigTest, SavedFormatLoadsBack)
{
    FakeFormat format;
    format.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT;
    format.alpha = 0;
    format.depth = 32;
    format.stencil = 0;
    orlend::prefs::Preferences::SetGfxUseAccelerationOffScreen(true);
    SavePixelFormat(7, DescriptorOf(format), 4);
    EXPECT_EQ(Store().GetInt(kSection, u"PixelFormat", 0), 7);
    EXPECT_EQ(Store().GetInt(kSection, u"ColorBits", 0), 24);
    EXPECT_EQ(Store().GetInt(kSection, u"DepthBits", 0), 32);
    // The fallback of 8 differs from the expected 0, so a key that was never written would fail
    // here instead of passing by accident.
    EXPECT_EQ(Store().GetInt(kSection, u"StencilBits", 8), 0);
    EXPECT_FALSE(Store().GetBool(u"Preferences", u"GfxUseAccelerationOffScreen", true));
    EXPECT_FALSE(orlend::prefs::Preferences::GetGfxUseAccelerationOffScreen());
    PixelFormatRequest loaded;
    // Alpha is not restored by the load: the saved format has 0, yet the 8 set here must still be
    // there afterwards.
    loaded.alphaBits = 8;
    ASSERT_TRUE(LoadPixelFormatConfig(loaded));
    EXPECT_EQ(loaded.pixelFormat, 7);
    EXPECT_EQ(loaded.accelerated, 1) << "from the on-screen preference";
    EXPECT_EQ(loaded.colorBits, 24);
    EXPECT_EQ(loaded.alphaBits, 8);
    EXPECT_EQ(loaded.depthBits, 32);
    EXPECT_EQ(loaded.stencilBits, 0);
}

// A failed load must leave the caller's request alone, so the 3 set beforehand has to survive.
TEST_F(GLConfigTest, NoSectionLoadsNothing)
{
    PixelFormatRequest request;
    request.pixelFormat = 3;
    EXPECT_FALSE(LoadPixelFormatConfig(request));
    EXPECT_EQ(request.pixelFormat, 3);
}

// The argument is the fallback for a missing key: true comes back from an empty store, but once
// false is stored the same argument no longer matters.
TEST_F(GLConfigTest, ReversedPickIsStored)
{
    EXPECT_TRUE(GetReversedPick(true));
    SetReversedPick(false);
    EXPECT_FALSE(GetReversedPick(true));
}

// Committing carries the active request over to the current one, and a reset then puts the current
// one back to format 0, 16 depth bits and 24 colour bits.
TEST_F(GLConfigTest, RequestsResetAndCommit)
{
    GetActivePixelFormatRequest().pixelFormat = 5;
    GetActivePixelFormatRequest().accelerated = 1;
    CommitActivePixelFormatRequest();
    EXPECT_EQ(GetCurrentPixelFormatRequest().pixelFormat, 5);
    ResetPixelFormatRequest();
    EXPECT_EQ(GetCurrentPixelFormatRequest().pixelFormat, 0);
    EXPECT_EQ(GetCurrentPixelFormatRequest().depthBits, 16);
    EXPECT_EQ(GetCurrentPixelFormatRequest().colorBits, 24);
}

struct DescriptionRow
{
    const char* name;
    DWORD flags;
    BYTE pixelType;
    const char* expected;
};

// The two generic flags pick the first column: neither gives ICD, PFD_GENERIC_FORMAT alone gives
// GEN, and both together give MCD. Columns are separated by tabs, so the expected texts must match
// them exactly.
const DescriptionRow kDescriptionRows[] = {
    {"DriverDouble", PFD_DOUBLEBUFFER, PFD_TYPE_RGBA,
     "ICD\tDBL\tRGBA\t24 (8-8-8-8)\t24\t8\t64 (16-16-16-16)"},
    {"GenericSingle", PFD_GENERIC_FORMAT, PFD_TYPE_RGBA,
     "GEN\tSGL\tRGBA\t24 (8-8-8-8)\t24\t8\t64 (16-16-16-16)"},
    {"GenericAcceleratedIndexed", PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED, PFD_TYPE_COLORINDEX,
     "MCD\tSGL\tCI\t24 (8-8-8-8)\t24\t8\t64 (16-16-16-16)"},
};

class Description : public GLConfigTest, public testing::WithParamInterface<DescriptionRow>
{
};

TEST_P(Description, ReadsTheDescriptor)
{
    FakeFormat format;
    format.flags = GetParam().flags;
    format.pixelType = GetParam().pixelType;
    PIXELFORMATDESCRIPTOR pfd = DescriptorOf(format);
    // Filled in by hand to give the last column known values: four channels of 16 bits and a total
    // of 64, printed as "64 (16-16-16-16)".
    pfd.cAccumRedBits = pfd.cAccumGreenBits = pfd.cAccumBlueBits = pfd.cAccumAlphaBits = 16;
    pfd.cAccumBits = 64;
    EXPECT_EQ(FormatPixelFormatDescription(pfd).ToUtf8(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Description, testing::ValuesIn(kDescriptionRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Starts from a combination that passes, then spoils it: 24 index bits, then a software renderer,
// then a generic format. The index bits go back to 32 before the renderer changes, so that each
// refusal has its own cause.
TEST_F(GLConfigTest, RendererFamilyNeedsAnAcceleratedFormatAndThirtyTwoIndexBits)
{
    FakeFormat format;
    fake_.renderer = "GeForce 256";
    fake_.indexBits = 32;
    EXPECT_TRUE(IsNvidia32BitFormat(DescriptorOf(format)));
    fake_.indexBits = 24;
    EXPECT_FALSE(IsNvidia32BitFormat(DescriptorOf(format)));
    fake_.indexBits = 32;
    fake_.renderer = "llvmpipe";
    EXPECT_FALSE(IsNvidia32BitFormat(DescriptorOf(format)));
    fake_.renderer = "Quadro";
    format.flags |= PFD_GENERIC_FORMAT;
    EXPECT_FALSE(IsNvidia32BitFormat(DescriptorOf(format)));
}

// The array may be indexed directly only with codes inside it, such as 9, whose text is empty.
// GetGLContextErrorText also accepts codes outside the table, such as 10 and -1, and answers with
// an empty string instead of reading past the array.
TEST(GLContextErrorText, IndexesByCode)
{
    EXPECT_STREQ(GLContextErrorText[0], "No Error");
    EXPECT_STREQ(GLContextErrorText[1], "Unable to get a DC");
    EXPECT_STREQ(GLContextErrorText[3], "SelectPixelFormat failed");
    EXPECT_STREQ(GLContextErrorText[5], "wglMakeCurrent failed");
    EXPECT_STREQ(GLContextErrorText[9], "");
    EXPECT_STREQ(GetGLContextErrorText(4), "wglCreateContext failed");
    EXPECT_STREQ(GetGLContextErrorText(10), "");
    EXPECT_STREQ(GetGLContextErrorText(-1), "");
}

// A line holds at most 999 bytes, so the 1500 characters come out as 999.
TEST_F(GLConfigTest, LogLinesAreCutAndPrintWholePointers)
{
    const std::string longText(1500, 'x');
    GLConfigLog("%s", longText.c_str());
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back().size(), 999u);
    int value = 0;
    GLConfigLog("Got context @%p error=%d\n", static_cast<void*>(&value), 0);
    char expected[64];
    // Built with the same %p conversion because the C library decides how a pointer is spelled, so
    // a fixed text would not be portable.
    std::snprintf(expected, sizeof(expected), "Got context @%p error=0\n",
                  static_cast<void*>(&value));
    EXPECT_EQ(Lines().back(), expected);
    EXPECT_GT(std::string(expected).size(), std::string("Got context @0x12345678 error=0\n").size())
        << "a 64-bit address is printed whole";
    // A UTF-8 character split by the cut is dropped whole.
    const std::string accented = std::string(998, 'a') + "\xC3\xA9";
    GLConfigLog("%s", accented.c_str());
    EXPECT_EQ(Lines().back(), std::string(998, 'a'));
}

} // namespace

} // namespace render_tests
