// The render context's engine settings: the driver database that fills section 4, the
// settings the context reads, and the frame-rate text drawn or printed.

#include "platform/engine/VLCore/vlDriverDatabase.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "tests/gfx/ContextTestSupport.h"
#include "tests/support/TestFiles.h"

using namespace Vor::Gfx;
using tarvio::testing::TempFolder;
using tarvio::testing::WriteWholeFile;
using Vor::Core::vlDriverDatabase;
using Vor::Core::vlRegistry;

namespace
{

// Follows the render context's settings from a driver database file to the fields the context
// reads. A test writes settings text to a temporary file, makes it the default database, and lets
// the context load it into registry section 4 and then read its fields from there. The frame-rate
// tests feed chosen frame times to the recording context and check the text it draws or prints.
// The default database path and the frame-rate window outlive a single test, so the fixtures reset
// them.
class DriverDatabase : public ContextTest
{
protected:
    void TearDown() override
    {
        // The default path is static state that would otherwise still name a file in this test's
        // temporary folder when the next test loads its database.
        vlDriverDatabase::setDefaultDatabasePath(nullptr);
        ContextTest::TearDown();
    }
    vlRegistry* registry() { return Vor::Core::ArkCore->getRegistry(); }
    // Points the default database at a file holding the text.
    void useDatabase(const std::string& text)
    {
        const std::string path = folder_.File("vldriver.dat");
        WriteWholeFile(path, text);
        vlDriverDatabase::setDefaultDatabasePath(path.c_str());
    }

    TempFolder folder_;
};

TEST_F(DriverDatabase, SupportFileSettingsReachSectionFourAndTheContext)
{
    useDatabase("# test device\nshowFrameRate=true\ndiscardOriginalTextureImages=true\n"
                "maxTextureSize=2048\n");
    context().loadDefaultDriverDatabase();
    EXPECT_TRUE(context().showFrameRate());
    EXPECT_TRUE(context().discardOriginalTextureImages());
    EXPECT_FALSE(context().commandLineFrameRate());
    int size = 0;
    EXPECT_TRUE(registry()->getValue(4, "maxTextureSize", size, 0));
    EXPECT_EQ(size, 2048);
    EXPECT_TRUE(registry()->hasValue(4, "operatingSystem")) << "the internal settings too";
}

TEST_F(DriverDatabase, WithoutASupportFileOnlyTheInternalSettingsArrive)
{
    vlDriverDatabase::setDefaultDatabasePath(folder_.File("missing.dat").c_str());
    context().loadDefaultDriverDatabase();
    EXPECT_TRUE(registry()->hasValue(4, "operatingSystem"));
    // operatingSystem is the one entry, so a missing file adds nothing to section 4 and does not
    // stop the internal settings from arriving.
    EXPECT_EQ(registry()->getValueCount(4), 1u);
    EXPECT_FALSE(context().showFrameRate());
}

TEST_F(DriverDatabase, IgnoreSettingStopsBeforeTheDatabase)
{
    useDatabase("showFrameRate=true\n");
    // The flag has to be in section 4 before the load, which then skips the file, the internal
    // settings and the reading of the fields.
    registry()->setValue(4, "ignoreDriverDatabase", true);
    context().loadDefaultDriverDatabase();
    EXPECT_FALSE(registry()->hasValue(4, "showFrameRate"));
    EXPECT_FALSE(registry()->hasValue(4, "operatingSystem"));
    EXPECT_FALSE(context().showFrameRate()) << "the settings are not read either";
}

TEST_F(DriverDatabase, ShippedDatabaseHoldsNoSettings)
{
    const char* sourceDir = std::getenv("TARVIO_SOURCE_DIR");
    if (sourceDir == nullptr)
        GTEST_SKIP() << "TARVIO_SOURCE_DIR names the checkout; run through ctest";
    const std::string shipped = std::string(sourceDir) + "/resources/vldriver.dat";
    vlDriverDatabase::setDefaultDatabasePath(shipped.c_str());
    vlDriverDatabase* database = Vor::Core::ArkCore->getDriverDatabase();
    ASSERT_TRUE(database->load("")) << shipped;
    // Loading and applying by hand goes around loadDefaultDriverDatabase(), so operatingSystem is
    // not added and a count of 0 speaks for the file alone.
    database->applySettings(registry(), 4);
    EXPECT_EQ(registry()->getValueCount(4), 0u) << "comments only";
}

TEST_F(ContextTest, RegistrySettingsKeepTheFieldsWhenMissing)
{
    vlRegistry* registry = Vor::Core::ArkCore->getRegistry();
    registry->setValue(4, "commandLineFrameRate", true);
    context().readRegistrySettings();
    EXPECT_TRUE(context().commandLineFrameRate());
    EXPECT_FALSE(context().showFrameRate());
    registry->removeValue(4, "commandLineFrameRate");
    context().readRegistrySettings();
    EXPECT_TRUE(context().commandLineFrameRate()) << "a missing setting keeps the field";
}

class FrameRate : public ContextTest
{
protected:
    void SetUp() override
    {
        ContextTest::SetUp();
        // The frame-rate window is shared by the process: close whatever a test before left.
        context().updateFrameRateDisplay(1.5f, 0);
        context().clearCalls();
    }
};

TEST_F(FrameRate, TextIsDrawnEveryFrameAndRenewedAfterAWindow)
{
    // The first two frames add up to 0.75 s and leave the window open, so both draw the same older
    // text; the third brings the sum to 1.5 s and closes it.
    context().updateFrameRateDisplay(0.25f, 0.001f);
    context().updateFrameRateDisplay(0.5f, 0.002f);
    ASSERT_EQ(context().callsOf(24).size(), 2u) << "the last text is drawn every frame";
    const std::string before = context().callsOf(24).back();
    context().updateFrameRateDisplay(0.75f, 0.003f);
    const std::vector<std::string> drawn = context().callsOf(24);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], before);
    // Three frames in 1.5 s: 2 per second; the slowest 1 / 0.75, the fastest 1 / 0.25.
    EXPECT_EQ(drawn[2], "outputText(0, 0, \"[ 1: 4]   2 fps/f\")");
}

TEST_F(FrameRate, CommandLineFormPrintsOncePerWindow)
{
    Vor::Core::ArkCore->getRegistry()->setValue(4, "commandLineFrameRate", true);
    context().readRegistrySettings();
    ::testing::internal::CaptureStdout();
    // Frames 1 to 3 reach 1.5 s and print, frames 4 to 6 print again, and the seventh only starts
    // a third window; a sum of exactly 1.0 s after two frames does not close one.
    for (int frame = 0; frame < 7; ++frame)
        context().updateFrameRateDisplay(0.5f, 0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "FRAME RATE:       [ 2: 2]   2 fps/f\n"
                       "FRAME RATE:       [ 2: 2]   2 fps/f\n");
    EXPECT_TRUE(context().callsOf(24).empty()) << "nothing drawn";
}

TEST_F(FrameRate, ExtremeTimesStayInsideTheText)
{
    // A vanishing frame makes the fastest rate a 39-digit number; the text stays bounded.
    context().updateFrameRateDisplay(1.0e-38f, 0);
    context().updateFrameRateDisplay(1.5f, 0);
    const std::vector<std::string> drawn = context().callsOf(24);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[1].find("fps/f"), std::string::npos) << drawn[1];
    // The recorded call puts 20 characters around the text (the call name, two zeros, quotes and
    // brackets), so the text itself must be shorter than kFrameRateTextSize, which leaves room for
    // a terminating null.
    EXPECT_LT(drawn[1].size(), vlVisualContext::kFrameRateTextSize + 20);
}

} // namespace
