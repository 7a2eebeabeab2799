#include "xml/DebugLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(DebugLogTest, LongMessageIsCutTo2047Characters)
{
    std::string long_text(3000, 'x');
    CaptureStderr();
    orlend::DebugLog("%s", long_text.c_str());
    std::string written = GetCapturedStderr();
    EXPECT_EQ(written, std::string(2047, 'x'));
}

TEST(DebugLogTest, PercentInArgumentsArrivesUnchanged)
{
    CaptureStderr();
    orlend::DebugLog("value %s\n", "100% %d %s");
    EXPECT_EQ(GetCapturedStderr(), "value 100% %d %s\n");
}

TEST(DebugLogTest, TraceChannelWritesAndReportsNoFile)
{
    CaptureStderr();
    int result = orlend::TraceLog("trace %d", 7);
    EXPECT_EQ(GetCapturedStderr(), "trace 7");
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
    EXPECT_EQ(GetCapturedStderr(), "shown\n");
}

} // namespace
