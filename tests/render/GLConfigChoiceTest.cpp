// The pixel-format searches of the GL configuration on the fake driver: the enumeration's
// filters, the ARB search with its swap-method and describe checks, the ordering of
// candidates and the flows of the active format's choice with their log lines.

#include "tests/render/GLConfigFixture.h"

#include <gtest/gtest.h>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using namespace orlend::render::GLConfigUtils;

// The flags a format needs to be considered at all; kDouble adds the double buffer, which the
// searches insist on. Tests add swap copy or the generic bits to these.
const DWORD kWindow = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
const DWORD kDouble = kWindow | PFD_DOUBLEBUFFER;

// Leaves the pixel type at RGBA and the colours at 8-8-8, so a row differs from a suitable format
// only in what it names.
FakeFormat Format(DWORD flags, BYTE depth = 24, BYTE stencil = 8, BYTE alpha = 8)
{
    FakeFormat format;
    format.flags = flags;
    format.depth = depth;
    format.stencil = stencil;
    format.alpha = alpha;
    return format;
}

// One enumerated format against one request: taken or not.
struct FilterRow
{
    const char* name;
    FakeFormat format;
    // As the rows show, 0 takes software formats only and 1 accelerated ones only, while 7 takes
    // both kinds.
    int accelerated;
    // 0 makes no demand, 1 requires PFD_SWAP_COPY, and 2 would like it but takes a format without
    // it.
    int swapCopy;
    bool taken;
};

FakeFormat ColourIndex()
{
    FakeFormat format = Format(kDouble);
    format.pixelType = PFD_TYPE_COLORINDEX;
    return format;
}

FakeFormat SevenColourBits()
{
    FakeFormat format = Format(kDouble);
    // 2 + 2 + 3 = 7 bits, one below the least that is taken. EightColourBits raises blue to 4 and
    // so lands exactly on the limit.
    format.red = 2;
    format.green = 2;
    format.blue = 3;
    return format;
}

FakeFormat EightColourBits()
{
    FakeFormat format = SevenColourBits();
    format.blue = 4;
    return format;
}

// PFD_GENERIC_FORMAT alone marks Microsoft's software renderer. Together with
// PFD_GENERIC_ACCELERATED it is a generic format with driver help and counts as accelerated, and a
// format with neither bit belongs to the driver.
const FilterRow kFilterRows[] = {
    {"AcceleratedDoubleBuffered", Format(kDouble), 1, 0, true},
    {"SingleBuffered", Format(kWindow), 1, 0, false},
    {"ColourIndex", ColourIndex(), 1, 0, false},
    {"SwapCopyWantedNotOffered", Format(kDouble), 1, 1, false},
    {"SwapCopyWantedAndOffered", Format(kDouble | PFD_SWAP_COPY), 1, 1, true},
    {"SwapCopyAskedWhereItCanBeTakesAny", Format(kDouble), 1, 2, true},
    {"SoftwareOnlyRefusesDriverFormat", Format(kDouble), 0, 0, false},
    {"SoftwareOnlyTakesGeneric", Format(kDouble | PFD_GENERIC_FORMAT), 0, 0, true},
    {"SoftwareOnlyRefusesGenericAccelerated",
     Format(kDouble | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED), 0, 0, false},
    {"AcceleratedRefusesGeneric", Format(kDouble | PFD_GENERIC_FORMAT), 1, 0, false},
    {"AcceleratedTakesGenericAccelerated",
     Format(kDouble | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED), 1, 0, true},
    {"EitherTakesGeneric", Format(kDouble | PFD_GENERIC_FORMAT), 7, 0, true},
    {"EitherTakesDriverFormat", Format(kDouble), 7, 0, true},
    {"DepthBelowSixteen", Format(kDouble, 15), 1, 0, false},
    {"DepthSixteen", Format(kDouble, 16), 1, 0, true},
    {"SevenColourBits", SevenColourBits(), 1, 0, false},
    {"EightColourBits", EightColourBits(), 1, 0, true},
};

// Sends one format at a time through the enumeration, so the size of the result is the verdict of
// the filter.
class CandidateFilter : public GLConfigTest, public testing::WithParamInterface<FilterRow>
{
};

TEST_P(CandidateFilter, TakesOnlyMatchingFormats)
{
    const FilterRow& row = GetParam();
    // No WGL_ARB_pixel_format: the enumeration decides.
    fake_.extensions = "WGL_ARB_extensions_string";
    fake_.formats = {row.format};
    PixelFormatRequest request;
    request.accelerated = row.accelerated;
    request.swapCopy = row.swapCopy;
    std::vector<PixelFormatInfo> list;
    EXPECT_EQ(GetCompatibleGLDevCaps(FakeWgl::Dc(), request, list), row.taken ? 1 : 0);
    ASSERT_EQ(list.size(), row.taken ? 1u : 0u);
    if (row.taken)
    {
        // Pixel formats are numbered from 1, so the first row of the fake's table is format 1.
        EXPECT_EQ(list[0].pixelFormat, 1);
        EXPECT_EQ(list[0].samples, 0);
    }
    EXPECT_TRUE(Logged("nPfds=1\n"));
    // The line is expected exactly where swap copy was demanded and is missing. A mere wish, value
    // 2, must not log it.
    EXPECT_EQ(Logged("Pixel format 1 does not do a swap copy.\n"),
              row.swapCopy == 1 && (row.format.flags & PFD_SWAP_COPY) == 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, CandidateFilter, testing::ValuesIn(kFilterRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Unlike the enumeration, the ARB search treats the wish 2 like the demand 1: both ask for
// WGL_SWAP_COPY_ARB, and a format that swaps by exchange is then turned down.
TEST_F(GLConfigTest, ArbSearchAsksForTheRequestedSwapMethod)
{
    for (int swapCopy : {0, 1, 2})
    {
        // The fake keeps adding requests, so they are dropped on each pass for index 0 to be this
        // pass's search.
        fake_.arbRequests.clear();
        fake_.formats = {Format(kDouble)};
        PixelFormatRequest request;
        request.accelerated = 1;
        request.swapCopy = swapCopy;
        request.depthBits = 24;
        std::vector<PixelFormatInfo> list;
        GetCompatibleGLDevCapsARB(FakeWgl::Dc(), request, list);
        ASSERT_EQ(fake_.arbRequests.size(), 1u) << "no WGL_ARB_multisample: one search";
        const std::vector<int>& asked = fake_.arbRequests[0];
        EXPECT_EQ(FakeWgl::AttributeOf(asked, WGL_SWAP_METHOD_ARB),
                  swapCopy != 0 ? WGL_SWAP_COPY_ARB : WGL_SWAP_EXCHANGE_ARB);
        EXPECT_EQ(FakeWgl::AttributeOf(asked, WGL_DEPTH_BITS_ARB), 24);
        EXPECT_EQ(FakeWgl::AttributeOf(asked, WGL_ACCELERATION_ARB), WGL_FULL_ACCELERATION_ARB);
        // -1 means that the attribute was not in the request at all. Without the multisample
        // extension it must not be asked for.
        EXPECT_EQ(FakeWgl::AttributeOf(asked, WGL_SAMPLES_ARB), -1);
        // The format swaps by exchange: only the exchange search takes it.
        EXPECT_EQ(list.size(), swapCopy == 0 ? 1u : 0u);
    }
}

// Three searches run one after the other, without samples, with 4 and with 2, and the list keeps
// that order. That is why the 4-sample format, number 2, stands before the 2-sample one.
TEST_F(GLConfigTest, ArbSearchWithMultisampleAddsFourThenTwoSamples)
{
    fake_.extensions += " WGL_ARB_multisample";
    FakeFormat four = Format(kDouble);
    four.samples = 4;
    FakeFormat two = Format(kDouble);
    two.samples = 2;
    fake_.formats = {Format(kDouble), four, two};
    PixelFormatRequest request;
    request.accelerated = 1;
    std::vector<PixelFormatInfo> list;
    ASSERT_EQ(GetCompatibleGLDevCapsARB(FakeWgl::Dc(), request, list), 3);
    EXPECT_EQ(list[0].pixelFormat, 1);
    EXPECT_EQ(list[0].samples, 0);
    EXPECT_EQ(list[1].pixelFormat, 2);
    EXPECT_EQ(list[1].samples, 4);
    EXPECT_EQ(list[2].pixelFormat, 3);
    EXPECT_EQ(list[2].samples, 2);
    EXPECT_EQ(FakeWgl::AttributeOf(fake_.arbRequests[1], WGL_SAMPLES_ARB), 4);
    EXPECT_EQ(FakeWgl::AttributeOf(fake_.arbRequests[2], WGL_SAMPLES_ARB), 2);
    EXPECT_TRUE(Logged("WGL_SWAP_EXCHANGE_ARB\n"));
    // The plain and the 4-sample format agree in every bit: the plain one is chosen.
    EXPECT_EQ(ChooseBestPixelFormat(list), 1);
}

// A driver takes the asked samples as a least number: the 2-sample search finds the 4-sample
// format again. The list holds it once, as what it is, so no two rows of the OpenGL page's
// capability list carry one number.
TEST_F(GLConfigTest, ArbSearchListsAFormatFoundTwiceOnceWithItsOwnSamples)
{
    fake_.extensions += " WGL_ARB_multisample";
    fake_.samplesAtLeast = true;
    FakeFormat eight = Format(kDouble);
    eight.samples = 8;
    // The format with 8 samples meets both the request for 4 and the one for 2, so it is found
    // twice.
    fake_.formats = {Format(kDouble), eight};
    PixelFormatRequest request;
    request.accelerated = 1;
    std::vector<PixelFormatInfo> list;
    ASSERT_EQ(GetCompatibleGLDevCapsARB(FakeWgl::Dc(), request, list), 2);
    EXPECT_EQ(list[0].pixelFormat, 1);
    EXPECT_EQ(list[0].samples, 0);
    EXPECT_EQ(list[1].pixelFormat, 2);
    EXPECT_EQ(list[1].samples, 8) << "the samples the format has, not the number asked for";
    EXPECT_EQ(fake_.arbRequests.size(), 3u) << "the 2-sample search still asks";
}

// One ARB situation: what the search answers and how many candidates it keeps.
struct ArbRow
{
    const char* name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing.
    void (*arrange)(FakeWgl&);
    int expected;
    // nullptr where the row makes no claim about the log.
    const char* logged;
};

const ArbRow kArbRows[] = {
    {"Found", [](FakeWgl&) {}, 1, "WGL_SWAP_EXCHANGE_ARB\n"},
    {"SwapMethodDiffers", [](FakeWgl& f) { f.answeredSwapMethod = WGL_SWAP_UNDEFINED_ARB; }, 0,
     "WGL_SWAP_UNDEFINED_ARB\n"},
    {"FoundButNotDescribed", [](FakeWgl& f) { f.failDescribe = 1; }, 0, "WGL_SWAP_EXCHANGE_ARB\n"},
    {"AttributeQueryFails", [](FakeWgl& f) { f.failAttributeQueryFrom = 1; }, 0, nullptr},
    {"NothingFound", [](FakeWgl& f) { f.formats[0].depth = 8; }, 0,
     "wglChoosePixelFormatARB did NOT find PF.\n"},
    {"NoEntryPoints", [](FakeWgl& f) { f.arbEntryPoints = false; }, 0, nullptr},
    {"MultisampleQueryFails",
     [](FakeWgl& f)
     {
         // The first query, for the plain format, succeeds and logs its swap method; the second
         // one, in the search with samples, fails. The expected count is 0 and not 1: a failing
         // query gives up the candidates already found as well.
         f.extensions += " WGL_ARB_multisample";
         f.formats.push_back(f.formats[0]);
         f.formats[1].samples = 4;
         f.failAttributeQueryFrom = 2;
     },
     0, "WGL_SWAP_EXCHANGE_ARB\n"},
};

class ArbSearch : public GLConfigTest, public testing::WithParamInterface<ArbRow>
{
};

TEST_P(ArbSearch, AnswersItsCandidates)
{
    const ArbRow& row = GetParam();
    // Set before arrange runs, since some rows change formats[0] and need it to exist.
    fake_.formats = {Format(kDouble)};
    row.arrange(fake_);
    PixelFormatRequest request;
    request.accelerated = 1;
    std::vector<PixelFormatInfo> list;
    EXPECT_EQ(GetCompatibleGLDevCapsARB(FakeWgl::Dc(), request, list), row.expected);
    if (row.logged != nullptr)
    {
        EXPECT_TRUE(Logged(row.logged)) << AllLines();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ArbSearch, testing::ValuesIn(kArbRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A software request ends before the driver is asked, so no ARB request is recorded, although the
// entry points are there.
TEST_F(GLConfigTest, ArbSearchAddsNothingForSoftware)
{
    fake_.formats = {Format(kDouble)};
    PixelFormatRequest request;
    request.accelerated = 0;
    std::vector<PixelFormatInfo> list;
    EXPECT_EQ(GetCompatibleGLDevCapsARB(FakeWgl::Dc(), request, list), 0);
    EXPECT_TRUE(fake_.arbRequests.empty());
}

// The second format has the greater depth but swaps by exchange. It stays out of the first result,
// which shows that the enumeration adds nothing once the ARB search has found something.
TEST_F(GLConfigTest, AcceleratedRequestTakesTheArbCandidatesAlone)
{
    fake_.formats = {Format(kDouble | PFD_SWAP_COPY, 24), Format(kDouble, 32)};
    fake_.formats[0].swapMethod = WGL_SWAP_COPY_ARB;
    PixelFormatRequest request;
    request.accelerated = 1;
    request.swapCopy = 1;
    std::vector<PixelFormatInfo> list;
    ASSERT_EQ(GetCompatibleGLDevCaps(FakeWgl::Dc(), request, list), 1);
    EXPECT_EQ(list[0].pixelFormat, 1);
    EXPECT_TRUE(Logged("ARB functions available.\n"));
    EXPECT_FALSE(Logged("ARB functions NOT available.\n"));
    // Either acceleration: the ARB candidates are dropped for the enumeration.
    request.accelerated = 2;
    request.swapCopy = 0;
    list.clear();
    EXPECT_EQ(GetCompatibleGLDevCaps(FakeWgl::Dc(), request, list), 2);
    EXPECT_TRUE(Logged("Did not find PF from GetCompatibleGLDevCapsARB.\n"));
}

// Candidates and the format the choice takes.
struct OrderRow
{
    const char* name;
    std::vector<PixelFormatInfo> candidates;
    // The number of the chosen format, not its place in the list; 0 when there is nothing to
    // choose from.
    int chosen;
};

// Builds a candidate without the fake's table, so its number is free and need not match any row
// there.
PixelFormatInfo Candidate(int number, BYTE stencil, BYTE depth, BYTE alpha, int samples = 0,
                          DWORD flags = kDouble)
{
    FakeFormat format = Format(flags, depth, stencil, alpha);
    PixelFormatInfo info;
    info.pixelFormat = number;
    info.descriptor = DescriptorOf(format);
    info.samples = samples;
    return info;
}

// 5-6-5 colour without alpha, stencil 8 and depth 24.
PixelFormatInfo Candidate565(int number)
{
    // Alpha is 0 on purpose. Less alpha wins between equals, so the loss of this candidate shows
    // that colour bits are weighed before alpha.
    PixelFormatInfo info = Candidate(number, 8, 24, 0);
    info.descriptor.cRedBits = 5;
    info.descriptor.cGreenBits = 6;
    info.descriptor.cBlueBits = 5;
    // 5 + 6 + 5 = 16. The total has to be changed along with the channels, because the descriptor
    // came from an 8-8-8 format.
    info.descriptor.cColorBits = 16;
    return info;
}

// The rows give the order of the criteria: stencil before depth, depth before colour bits, then
// less alpha and fewer samples. Stencil 8 with depth 24 thus beats stencil 0 with depth 32.
// Between full equals the higher number wins, whatever their order in the list.
const OrderRow kOrderRows[] = {
    {"Empty", {}, 0},
    {"MoreStencilWins", {Candidate(1, 8, 24, 8), Candidate(2, 0, 32, 8)}, 1},
    {"EqualStencilMoreDepthWins", {Candidate(1, 8, 16, 8), Candidate(2, 8, 24, 0)}, 2},
    {"EqualDepthMoreColourBitsWin", {Candidate(1, 8, 24, 8), Candidate565(2)}, 1},
    {"EquivalentWithLessAlphaSurvives", {Candidate(1, 8, 24, 8), Candidate(2, 8, 24, 0)}, 2},
    {"FewerSamplesWin", {Candidate(1, 8, 24, 8, 4), Candidate(2, 8, 24, 8, 0)}, 2},
    {"EqualCandidatesGiveTheHigherNumber", {Candidate(3, 8, 24, 8), Candidate(5, 8, 24, 8)}, 5},
    {"EqualCandidatesInAnyOrder", {Candidate(5, 8, 24, 8), Candidate(3, 8, 24, 8)}, 5},
};

class Ordering : public GLConfigTest, public testing::WithParamInterface<OrderRow>
{
};

TEST_P(Ordering, ChoosesTheHighestCandidate)
{
    EXPECT_EQ(ChooseBestPixelFormat(GetParam().candidates), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Rows, Ordering, testing::ValuesIn(kOrderRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Formats 4 and 2 differ in alpha alone and count as equivalent. Format 7 differs in acceleration
// and 9 in samples, so both stay in either case.
TEST_F(GLConfigTest, EquivalentCandidatesKeepTheLowestAndTheOneToKeep)
{
    std::vector<PixelFormatInfo> list = {Candidate(4, 8, 24, 8), Candidate(2, 8, 24, 0),
                                         Candidate(7, 8, 24, 8, 0, kDouble | PFD_GENERIC_FORMAT),
                                         Candidate(9, 8, 24, 8, 2)};
    // The function changes the list it is given, so the first call works on a copy and the second
    // starts from the same four candidates.
    std::vector<PixelFormatInfo> copy = list;
    // 0 names no format to keep, as numbers start at 1.
    ASSERT_EQ(RemoveEquivalentPixelFormats(copy, 0), 3);
    // Alpha 0 survives its equal with alpha 8; acceleration and samples keep the others.
    EXPECT_EQ(copy[0].pixelFormat, 2);
    EXPECT_EQ(copy[1].pixelFormat, 7);
    EXPECT_EQ(copy[2].pixelFormat, 9);
    ASSERT_EQ(RemoveEquivalentPixelFormats(list, 4), 4) << "the format to keep stays";
    // The input began with 4, but 2 comes out first: the list is reordered as well as thinned out.
    EXPECT_EQ(list[0].pixelFormat, 2);
    EXPECT_EQ(list[1].pixelFormat, 4);
}

TEST_F(GLConfigTest, NoSectionTakesTheArbSwapCopyFormat)
{
    fake_.formats = {Format(kDouble, 24), Format(kDouble | PFD_SWAP_COPY, 24)};
    fake_.formats[1].swapMethod = WGL_SWAP_COPY_ARB;
    // Starts as true, so the false expected below must have been written by the call.
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 2);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(GetActivePixelFormatRequest().pixelFormat, 2);
    EXPECT_EQ(GetActivePixelFormatRequest().accelerated, 1);
    EXPECT_EQ(GetActivePixelFormatRequest().swapCopy, 1);
    EXPECT_TRUE(Logged(">GetActivePixelFormat\n"));
    EXPECT_TRUE(Logged("GLConfigUtils::GetActivePixelFormat ... returning 2\n")) << AllLines();
    // Choosing a format must not create the section; the result lives in the active request only.
    EXPECT_FALSE(Store().SectionExists(kSection));
}

TEST_F(GLConfigTest, NoSectionWithoutTheExtensionTakesTheBestEnumeratedFormat)
{
    fake_.extensions = "WGL_ARB_extensions_string";
    // Format 2 is generic and 3 has a single buffer, so their depth of 32 does not help them. Of
    // the two left, 4 wins with depth 24 against 16.
    fake_.formats = {Format(kDouble | PFD_SWAP_COPY, 16),
                     Format(kDouble | PFD_SWAP_COPY | PFD_GENERIC_FORMAT, 32),
                     Format(kWindow | PFD_SWAP_COPY, 32), Format(kDouble | PFD_SWAP_COPY, 24)};
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 4);
    EXPECT_FALSE(invalid);
    EXPECT_TRUE(Logged("ChoosePixelFormat returning 4\n"));
}

TEST_F(GLConfigTest, StoredValidFormatIsReturned)
{
    // The second format is deeper and would win a fresh choice, so getting 1 shows that the stored
    // number was honoured.
    fake_.formats = {Format(kDouble), Format(kDouble, 32)};
    ASSERT_TRUE(Store().SetInt(kSection, u"PixelFormat", 1));
    // Neither format offers swap copy, so the wish for it is turned off before the stored format
    // is checked.
    orlend::prefs::Preferences::SetUseFastFeedback(0);
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 1);
    EXPECT_FALSE(invalid);
    EXPECT_TRUE(Logged("Got PF= 1 from registry\n"));
    EXPECT_TRUE(Logged("Pixel format 1 is valid\n"));
    EXPECT_TRUE(Logged("GLConfigUtils::GetActivePixelFormat ... returning specified format 1\n"));
}

// There is one format, so the stored 99 can't exist. The section is cleared of its pixel-format
// data, DebugFlags is carried over, HW_OK is written as 0, and the choice then runs as if nothing
// had been stored.
TEST_F(GLConfigTest, StoredInvalidFormatDeletesTheSectionAndChoosesAfresh)
{
    fake_.formats = {Format(kDouble | PFD_SWAP_COPY)};
    fake_.formats[0].swapMethod = WGL_SWAP_COPY_ARB;
    ASSERT_TRUE(Store().SetInt(kSection, u"PixelFormat", 99));
    ASSERT_TRUE(Store().SetInt(kSection, u"DebugFlags", 5));
    ASSERT_TRUE(Store().SetInt(kSection, u"ColorBits", 32));
    bool invalid = false;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 1);
    EXPECT_TRUE(invalid);
    EXPECT_TRUE(Logged("GLConfigUtils::GetActivePixelFormat ... encountered invalid registry "
                       "data\n"));
    EXPECT_TRUE(Logged("The pixel format is invalid.\n")) << AllLines();
    EXPECT_TRUE(Logged("Invalid pixel format # 99\n"));
    EXPECT_EQ(Store().GetInt(kSection, u"DebugFlags", 0), 5);
    // The default of 7 tells a stored 0 from a missing key.
    EXPECT_EQ(Store().GetInt(kSection, u"HW_OK", 7), 0);
    EXPECT_FALSE(Store().KeyExists(kSection, u"PixelFormat"));
    EXPECT_FALSE(Store().KeyExists(kSection, u"ColorBits"));
    // The next choice reads what the store has now, not what this run had set before.
    PixelFormatRequest loaded;
    ASSERT_TRUE(LoadPixelFormatConfig(loaded));
    // 0 and 24 are what a request holds without stored values; the old 99 and 32 must not come
    // back.
    EXPECT_EQ(loaded.pixelFormat, 0);
    EXPECT_EQ(loaded.colorBits, 24);
}

TEST_F(GLConfigTest, StoredInvalidFormatWithoutDebugFlagsWritesOnlyHwOk)
{
    fake_.formats = {Format(kDouble)};
    ASSERT_TRUE(Store().SetInt(kSection, u"PixelFormat", 3));
    bool invalid = false;
    GetActivePixelFormat(FakeWgl::Dc(), invalid);
    EXPECT_TRUE(invalid);
    // A flag that was not stored before is not made up with a default value.
    EXPECT_FALSE(Store().KeyExists(kSection, u"DebugFlags"));
    EXPECT_TRUE(Store().KeyExists(kSection, u"HW_OK"));
}

TEST_F(GLConfigTest, NoSwapCopyFormatDropsTheWish)
{
    fake_.formats = {Format(kDouble)};
    // The wish has to be on at the start, or its being 0 at the end would prove nothing.
    ASSERT_EQ(orlend::prefs::Preferences::GetUseFastFeedback(), 1);
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 1);
    EXPECT_EQ(orlend::prefs::Preferences::GetUseFastFeedback(), 0);
    EXPECT_EQ(GetActivePixelFormatRequest().swapCopy, 0);
    // The first search, with swap copy, comes back empty and logs 0. The second one, without it,
    // finds format 1, and only then is the preference turned off.
    EXPECT_TRUE(Logged("ChoosePixelFormat returning 0\n"));
    EXPECT_TRUE(Logged("GLConfigUtils::GetActivePixelFormat ... returning 1\n"));
}

// Losing acceleration comes with a new try for swap copy: format 2 has it and is taken, so the
// preference stays on. Compare the test above, where an accelerated format was there and the wish
// was given up instead.
TEST_F(GLConfigTest, OnlySoftwareFormatsFallBackToSoftwareWithSwapCopy)
{
    fake_.formats = {Format(kDouble | PFD_GENERIC_FORMAT),
                     Format(kDouble | PFD_GENERIC_FORMAT | PFD_SWAP_COPY)};
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 2);
    EXPECT_EQ(orlend::prefs::Preferences::GetUseFastFeedback(), 1);
    EXPECT_EQ(GetActivePixelFormatRequest().accelerated, 0);
    EXPECT_EQ(GetActivePixelFormatRequest().swapCopy, 1);
    EXPECT_EQ(GetActivePixelFormatRequest().pixelFormat, 2);
}

TEST_F(GLConfigTest, NoFormatAtAllGivesZero)
{
    // The only format has a single buffer, which fails the accelerated and the software search
    // alike.
    fake_.formats = {Format(kWindow)};
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 0);
    EXPECT_TRUE(Logged("GLConfigUtils::GetActivePixelFormat ... returning 0\n"));
}

TEST_F(GLConfigTest, FailingSearchFallsBackToSoftware)
{
    fake_.extensions = "";
    fake_.formats = {Format(kDouble | PFD_GENERIC_FORMAT | PFD_SWAP_COPY)};
    // Just one description throws, which ends the accelerated search. The software search that
    // follows can read the format and takes it.
    fake_.describeThrows = 1;
    bool invalid = true;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 1);
    EXPECT_EQ(GetActivePixelFormatRequest().accelerated, 0);
    EXPECT_EQ(orlend::prefs::Preferences::GetUseFastFeedback(), 1);
    // A search that fails again gives 0.
    fake_.describeThrows = 100;
    EXPECT_EQ(GetActivePixelFormat(FakeWgl::Dc(), invalid), 0);
}

// The format would suit the request, so the false comes from the exception, which is caught and
// logged inside the check.
TEST_F(GLConfigTest, ValidityCheckThatThrowsAnswersFalse)
{
    fake_.extensions = "";
    fake_.formats = {Format(kDouble)};
    fake_.describeThrows = 1;
    PixelFormatRequest request;
    request.pixelFormat = 1;
    request.accelerated = 1;
    EXPECT_FALSE(IsValidPixelFormatInfo(FakeWgl::Dc(), request));
    EXPECT_TRUE(Logged("Invalid pixel format exception\n"));
}

TEST_F(GLConfigTest, HardwareAvailableTriesSwapCopySecond)
{
    fake_.extensions = "";
    fake_.formats = {Format(kDouble | PFD_GENERIC_FORMAT)};
    EXPECT_FALSE(IsHardwareAccelerationAvailable(FakeWgl::Dc()));
    // This format lacks PFD_SWAP_COPY. It is found by the second try, which does without swap
    // copy, while the generic format before it failed both.
    fake_.formats = {Format(kDouble)};
    EXPECT_TRUE(IsHardwareAccelerationAvailable(FakeWgl::Dc()));
}

} // namespace

} // namespace render_tests
