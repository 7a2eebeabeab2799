// Engine files: whole-element transfers, seeking and line reads.

#include "platform/engine/VLCore/vlFile.h"
#include "tests/platform/engine/EngineTestSupport.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace Vor::Core;

namespace
{

class Files : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base starts the core first, because the tests create engine objects as soon as their
        // bodies run.
        EngineTest::SetUp();
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vlfileXXXXXX";
        // mkstemp replaces the six X characters in place, so the buffer must be writable and path_
        // can be copied only afterwards. It also creates and opens the file. The descriptor is
        // closed at once because the tests open the file by name.
        int fd = mkstemp(pattern.data());
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = pattern;
    }
    void TearDown() override
    {
        unlink(path_.c_str());
        EngineTest::TearDown();
    }
    std::string path_;
};

TEST_F(Files, WriteReadSeekTell)
{
    vlFile* file = vlFile::_instantiate();
    ASSERT_TRUE(file->open(path_.c_str(), "wb"));
    const uint32_t words[3] = {1, 2, 3};
    EXPECT_EQ(file->write(words, sizeof(uint32_t), 3), 3u);
    file->close();
    ASSERT_TRUE(file->open(path_.c_str(), "rb"));
    uint32_t read[4] = {};
    // The file holds 12 bytes, so a request for four 4-byte elements yields three.
    EXPECT_EQ(file->read(read, sizeof(uint32_t), 4), 3u) << "a short file moves fewer elements";
    EXPECT_EQ(read[2], 3u);
    // Origin 0 counts from the start and lands on the second word. Origin 1 counts from the
    // current position, so 4 more bytes reach offset 8, where the word 3 is stored.
    EXPECT_EQ(file->seek(4, 0), 0);
    EXPECT_EQ(file->tell(), 4);
    EXPECT_EQ(file->seek(4, 1), 0);
    EXPECT_EQ(file->read(read, sizeof(uint32_t), 1), 1u);
    EXPECT_EQ(read[0], 3u);
    // 7 is not a seek origin, so the call reports -1.
    EXPECT_EQ(file->seek(0, 7), -1);
    EXPECT_EQ(file->read(read, SIZE_MAX, 2), 0u) << "an overflowing size moves nothing";
    file->release();
}

TEST_F(Files, RefusesBadModesAndMissingFiles)
{
    vlFile* file = vlFile::_instantiate();
    // The string begins with a valid mode, so it is refused only if the whole of it is checked and
    // not just the first letters.
    EXPECT_FALSE(file->open(path_.c_str(), "rb; rm"));
    EXPECT_FALSE(file->open(path_.c_str(), ""));
    EXPECT_FALSE(file->open((path_ + ".missing").c_str(), "rb"));
    EXPECT_FALSE(file->isOpen());
    char line[vlFile::kMaxLineLength + 1];
    // No open has succeeded on this object, so both kinds of read must report failure on a closed
    // file.
    EXPECT_FALSE(file->readLine(line));
    uint8_t byte;
    EXPECT_EQ(file->read(&byte, 1, 1), 0u);
    file->release();
}

TEST_F(Files, LinesDropTheirEndAndLongLinesSplit)
{
    vlFile* file = vlFile::_instantiate();
    ASSERT_TRUE(file->open(path_.c_str(), "wb"));
    // Covers each way a line can end: "\r\n", "\n", the length limit and the end of the file. The
    // 300 characters come back as 255 and then 45, and "last" is returned although no newline
    // follows it.
    const std::string text = "first\r\nsecond\n" + std::string(300, 'x') + "\nlast";
    file->write(text.data(), 1, text.size());
    file->close();
    ASSERT_TRUE(file->open(path_.c_str(), "rb"));
    // The extra byte is for the terminating zero of a line of full length.
    char line[vlFile::kMaxLineLength + 1];
    ASSERT_TRUE(file->readLine(line));
    EXPECT_STREQ(line, "first");
    ASSERT_TRUE(file->readLine(line));
    EXPECT_STREQ(line, "second");
    ASSERT_TRUE(file->readLine(line));
    EXPECT_EQ(std::string(line), std::string(255, 'x'));
    ASSERT_TRUE(file->readLine(line));
    EXPECT_EQ(std::string(line), std::string(45, 'x'));
    ASSERT_TRUE(file->readLine(line));
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(file->readLine(line));
    file->release();
}

} // namespace
