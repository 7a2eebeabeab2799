// The undo log: the manager's lines, the file created privately and never through a link,
// and nothing left behind when the log ends.

#include "model/UndoLog.h"

#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using tarvio::testing::ReadWholeFile;
using tarvio::testing::WriteWholeFile;

constexpr int64_t kClock = 1700000000;

std::string ExpectedName()
{
    const time_t time = kClock;
    struct tm fields = {};
    localtime_r(&time, &fields);
    char text[100];
    std::strftime(text, sizeof(text), "TarvioUndo-%Y-%m-%d-%H:%M:%S.log", &fields);
    // Joining the name to the folder replaces the characters file names may not hold.
    std::string name = text;
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

class UndoLogTest : public ::testing::Test
{
protected:
    std::string Temp() const { return m_home.Root() + "/tmp"; }
    tarvio::testing::ScopedTempHome m_home;
};

TEST_F(UndoLogTest, StartAndCommitShareOneLine)
{
    // The process's log goes to this test's temporary folder when it writes first here.
    UndoLog& log = UndoLog::Instance();
    auto model = std::make_unique<CTarvioModel>();
    SetCurrentModel(model.get());
    CUndoManager& manager = *model->GetUndoManager();
    manager.StartOperation(95, u"Text");
    const int32_t serial = manager.CommitOperation(0x400);
    ASSERT_FALSE(log.GetPath().empty());
    const std::string text = ReadWholeFile(log.GetPath().ToUtf8());
    EXPECT_NE(text.find("Start(Text)Commit(" + std::to_string(serial) + ")\n"), std::string::npos)
        << text;
    SetCurrentModel(nullptr);
    model.reset();
    EXPECT_NE(ReadWholeFile(log.GetPath().ToUtf8()).find("File New\n"), std::string::npos);
}

TEST_F(UndoLogTest, PrivateFileNamedByTheFirstLineAndDeletedAtTheEnd)
{
    std::string path;
    {
        int64_t now = kClock;
        UndoLog log([&now] { return now; });
        log.WriteFormatted(u"Start(%s)", u"Text");
        now += 3600;
        log.Write(u"Commit(7)\n");
        path = log.GetPath().ToUtf8();
        EXPECT_EQ(path, Temp() + "/" + ExpectedName());
        EXPECT_EQ(ReadWholeFile(path), "Start(Text)Commit(7)\n");
        struct stat status = {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(UndoLogTest, PlantedLinkIsNotFollowed)
{
    const std::string target = m_home.Root() + "/victim";
    WriteWholeFile(target, "keep");
    const std::string planted = Temp() + "/" + ExpectedName();
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    {
        UndoLog log([] { return kClock; });
        log.Write(u"line\n");
        const std::string path = log.GetPath().ToUtf8();
        EXPECT_NE(path, planted);
        EXPECT_EQ(ReadWholeFile(path), "line\n");

        // A link put in place of the log's own file later gets no line either, and is not
        // deleted at the end.
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        log.Write(u"more\n");
        log.Shutdown();
        struct stat status = {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0);
        EXPECT_FALSE(log.IsEnabled());
        log.Write(u"after the end\n");
    }
    EXPECT_EQ(ReadWholeFile(target), "keep");
    struct stat status = {};
    EXPECT_EQ(::lstat(planted.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST_F(UndoLogTest, UnopenableFolderLosesOnlyTheLine)
{
    ::setenv("TMPDIR", (m_home.Root() + "/missing").c_str(), 1);
    UndoLog log([] { return kClock; });
    log.Write(u"lost\n");
    EXPECT_TRUE(log.GetPath().empty());
    ::setenv("TMPDIR", Temp().c_str(), 1);
    log.Write(u"kept\n");
    EXPECT_EQ(ReadWholeFile(log.GetPath().ToUtf8()), "kept\n");
}

} // namespace
} // namespace modeltest
