/*
 * Tests the debug and trace channels, which format printf-style text and write it to stderr and,
 * when one is open, to a log file for each channel. The files and the silencing of the console are
 * shared by the whole process, so a test that changes them has to put them back; for the files the
 * fixture does this in TearDown. Console output is caught between CaptureStderr and
 * GetCapturedStderr, which must come in pairs around the logging.
 */
#include "xml/DebugLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(DebugLogTest, LongMessageIsCutTo2047Characters)
{
    // Of 3000 characters exactly the first 2047 arrive, with no mark or line break added at the
    // cut.
    std::string long_text(3000, 'x');
    CaptureStderr();
    orlend::DebugLog("%s", long_text.c_str());
    std::string written = GetCapturedStderr();
    EXPECT_EQ(written, std::string(2047, 'x'));
}

TEST(DebugLogTest, PercentInArgumentsArrivesUnchanged)
{
    CaptureStderr();
    // The percent signs are in the argument. Text that was formatted and then used as a format
    // again would look for arguments to %d and %s that do not exist.
    orlend::DebugLog("value %s\n", "100% %d %s");
    EXPECT_EQ(GetCapturedStderr(), "value 100% %d %s\n");
}

TEST(DebugLogTest, TraceChannelWritesAndReportsNoFile)
{
    CaptureStderr();
    int result = orlend::TraceLog("trace %d", 7);
    EXPECT_EQ(GetCapturedStderr(), "trace 7");
    // With no file open there is nothing to flush, and the answer is 0.
    EXPECT_EQ(result, 0);
}

TEST(DebugLogTest, SilencedChannelsWriteNothing)
{
    CaptureStderr();
    orlend::SilenceDebugConsole();
    orlend::DebugLog("hidden\n");
    orlend::TraceLog("hidden too\n");
    orlend::UnsilenceDebugConsole();
    orlend::DebugLog("shown\n");
    // Silenced text is dropped and not held back: it doesn't turn up once the console is heard
    // again.
    EXPECT_EQ(GetCapturedStderr(), "shown\n");
}

// The channels' log files in a folder of the test's own. Afterwards both channels are left
// without a file again (a name that cannot be opened does that) and the console is heard.
class DebugLogFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the chosen name in place of the X letters.
        char pattern[] = "/tmp/debuglog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        const std::string nowhere = m_folder + "/missing/none.log";
        // Done before the folder is removed, so that neither channel still holds a file inside it.
        orlend::OpenDebugLogFiles(nowhere.c_str(), nowhere.c_str());
        orlend::UnsilenceDebugConsole();
        std::filesystem::remove_all(m_folder);
    }
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    // A file that can't be opened also reads as "", so a comparison with "" says nothing about
    // whether the file exists.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text)
    {
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // when Write returns.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string m_folder;
};

TEST_F(DebugLogFilesTest, EachChannelWritesItsOwnFileAsFormatted)
{
    orlend::OpenDebugLogFiles(Path("trace.log").c_str(), Path("debug.log").c_str());
    CaptureStderr();
    orlend::DebugLog("value %s\n", "100% %d %s");
    // The cut to 2047 characters holds for the file as well as for the console.
    orlend::DebugLog("%s", std::string(3000, 'y').c_str());
    EXPECT_EQ(orlend::TraceLog("trace %d", 7), 0);
    // The console gets both channels as before.
    EXPECT_EQ(GetCapturedStderr(), "value 100% %d %s\n" + std::string(2047, 'y') + "trace 7");
    // Each file is flushed at once: it holds the text before anything is closed.
    EXPECT_EQ(Read(Path("debug.log")), "value 100% %d %s\n" + std::string(2047, 'y'));
    EXPECT_EQ(Read(Path("trace.log")), "trace 7");
}

TEST_F(DebugLogFilesTest, AnExistingDebugLogIsAppendedToAndATraceFileEmptied)
{
    Write(Path("trace.log"), "old trace\n");
    Write(Path("debug.log"), "old debug\n");
    orlend::OpenDebugLogFiles(Path("trace.log").c_str(), Path("debug.log").c_str());
    // Opening alone empties the trace file; nothing has been logged yet.
    EXPECT_EQ(Read(Path("trace.log")), "");
    orlend::DebugLog("new debug\n");
    orlend::TraceLog("new trace\n");
    EXPECT_EQ(Read(Path("debug.log")), "old debug\nnew debug\n");
    EXPECT_EQ(Read(Path("trace.log")), "new trace\n");
}

TEST_F(DebugLogFilesTest, ANullNameLeavesThatChannelsFileAsItWas)
{
    orlend::OpenDebugLogFiles(Path("trace.log").c_str(), Path("debug.log").c_str());
    // Only the debug channel moves here. The trace file stays open through this call and through
    // the next one, which has two nulls and changes nothing.
    orlend::OpenDebugLogFiles(nullptr, Path("debug2.log").c_str());
    orlend::OpenDebugLogFiles(nullptr, nullptr);
    orlend::TraceLog("still here\n");
    orlend::DebugLog("moved\n");
    EXPECT_EQ(Read(Path("trace.log")), "still here\n");
    // The first debug file was opened and then replaced before anything was logged, so it exists
    // but is empty.
    EXPECT_EQ(Read(Path("debug.log")), "");
    EXPECT_EQ(Read(Path("debug2.log")), "moved\n");
}

TEST_F(DebugLogFilesTest, SilencedOutputStillReachesAnOpenFile)
{
    orlend::OpenDebugLogFiles(Path("trace.log").c_str(), Path("debug.log").c_str());
    orlend::SilenceDebugConsole();
    CaptureStderr();
    orlend::DebugLog("quiet %d\n", 1);
    orlend::TraceLog("quiet %d\n", 2);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(Read(Path("debug.log")), "quiet 1\n");
    EXPECT_EQ(Read(Path("trace.log")), "quiet 2\n");
    // The console is heard again without the files being opened anew.
    orlend::UnsilenceDebugConsole();
    CaptureStderr();
    orlend::DebugLog("loud\n");
    EXPECT_EQ(GetCapturedStderr(), "loud\n");
}

TEST_F(DebugLogFilesTest, AFileThatCannotBeOpenedLeavesTheChannelWithoutOne)
{
    orlend::OpenDebugLogFiles(Path("trace.log").c_str(), Path("debug.log").c_str());
    // A folder can be opened neither for appending nor for writing.
    orlend::OpenDebugLogFiles(m_folder.c_str(), m_folder.c_str());
    CaptureStderr();
    orlend::DebugLog("console only\n");
    EXPECT_EQ(orlend::TraceLog("console only\n"), 0);
    EXPECT_EQ(GetCapturedStderr(), "console only\nconsole only\n");
    // The files opened first are still empty, which shows that the failed opening dropped them and
    // did not leave them in use.
    EXPECT_EQ(Read(Path("debug.log")), "");
    EXPECT_EQ(Read(Path("trace.log")), "");
}

TEST_F(DebugLogFilesTest, TraceLogAnswersTheFlushOfItsFile)
{
    if (!std::filesystem::exists("/dev/full"))
    {
        GTEST_SKIP() << "no device that refuses every write";
    }
    orlend::OpenDebugLogFiles("/dev/full", nullptr);
    CaptureStderr();
    // Writes to /dev/full fail as on a full disk. Buffered text meets that failure when it is
    // flushed, so EOF comes back, while the console has received the message all the same.
    EXPECT_EQ(orlend::TraceLog("lost\n"), EOF);
    EXPECT_EQ(GetCapturedStderr(), "lost\n");
}

} // namespace
