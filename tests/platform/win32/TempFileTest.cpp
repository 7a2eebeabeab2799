// Temporary files of saves: their names fit beside a target with the longest legal name, and
// the ones a killed save left are removed by the next save of the same target, nothing else.

#include "platform/win32/AtomicReplace.h"
#include "tests/support/KilledProcess.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using tarvio::testing::ReadWholeFile;
using tarvio::testing::TempFolder;
using tarvio::testing::WriteWholeFile;
using namespace tarvio::win32;

// Runs a whole save: opens a temporary file beside the target, writes it and commits it over the
// target, returning false at the first step that fails. The descriptor ends in either
// AbandonTempFile or CommitTempFile and is not used here afterwards.
bool Save(const std::string& target, const std::string& bytes)
{
    std::string temp;
    const int fd = OpenTempBeside(target, temp);
    if (fd < 0)
    {
        return false;
    }
    if (!WriteAll(fd, bytes.data(), bytes.size()))
    {
        AbandonTempFile(fd, temp);
        return false;
    }
    return CommitTempFile(fd, temp, target, DefaultFileMode(), false);
}

// A name of the length in bytes, of characters of the width in bytes (then ASCII to fill).
std::string NameOf(size_t bytes, size_t characterWidth)
{
    const std::string character = characterWidth == 1   ? "n"
                                  : characterWidth == 2 ? "\xc3\xa9"
                                                        : "\xe2\x82\xac";
    std::string name;
    // Adds whole characters while they fit, so the ASCII fill is shorter than one character: 10
    // bytes of width 3 give three characters and one 'x'.
    while (name.size() + character.size() <= bytes)
    {
        name += character;
    }
    return name + std::string(bytes - name.size(), 'x');
}

// One target name to try. The length is in bytes, not characters, because the 255 limit on a file
// name counts bytes.
struct LongNameRow
{
    const char* name;
    size_t bytes;
    size_t characterWidth;
};

class LongNameSave : public testing::TestWithParam<LongNameRow>
{
};

TEST_P(LongNameSave, TempNameFitsAndNamesTheTarget)
{
    TempFolder folder;
    const std::string name = NameOf(GetParam().bytes, GetParam().characterWidth);
    const std::string target = folder.File(name);
    std::string temp;
    const int fd = OpenTempBeside(target, temp);
    ASSERT_GE(fd, 0) << temp;
    const std::string tempName = temp.substr(temp.rfind('/') + 1);
    EXPECT_LE(tempName.size(), 255u);
    EXPECT_EQ(tempName.rfind(TempFilePrefix(name), 0), 0u);
    // A cut stem is the name's beginning, ended between characters.
    const std::string prefix = TempFilePrefix(name);
    // The prefix is a dot, the stem, then '~' if the name was cut or else a closing dot. For
    // ".model.tvo." there is no '~', so min picks 10 and substr(1, 9) gives "model.tvo".
    const std::string stem = prefix.substr(1, std::min(prefix.find('~'), prefix.size() - 1) - 1);
    EXPECT_EQ(name.rfind(stem, 0), 0u);
    if (stem.size() < name.size())
    {
        // UTF-8 continuation bytes have the form 10xxxxxx. If the first byte left out were one,
        // the cut would have split a character.
        EXPECT_NE(static_cast<unsigned char>(name[stem.size()]) & 0xC0, 0x80u);
    }
    AbandonTempFile(fd, temp);

    // The second save replaces an existing target, and the listing then shows that neither save
    // left its temporary file.
    ASSERT_TRUE(Save(target, "first"));
    ASSERT_TRUE(Save(target, "second"));
    EXPECT_EQ(ReadWholeFile(target), "second");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
}

// An uncut name gains three dots, a process id and six random characters, so 248 bytes pass the
// limit even with a one-digit id: 248 + 3 + 1 + 6 = 258.
INSTANTIATE_TEST_SUITE_P(
    Names, LongNameSave,
    testing::Values(LongNameRow{"Short", 9, 1}, LongNameRow{"Ascii236", 236, 1},
                    LongNameRow{"Ascii248", 248, 1}, LongNameRow{"Ascii250", 250, 1},
                    LongNameRow{"Ascii255", 255, 1}, LongNameRow{"TwoByte250", 250, 2},
                    LongNameRow{"ThreeByte255", 255, 3}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

// Both names are 245 bytes and differ only near the end. With equal prefixes, a save of one could
// take the other's temporary files for its own leftovers.
TEST(TempFilePrefix, LongNamesWithOneBeginningStayApart)
{
    const std::string a = std::string(240, 'a') + "1.tvo";
    const std::string b = std::string(240, 'a') + "2.tvo";
    EXPECT_NE(TempFilePrefix(a), TempFilePrefix(b));
    EXPECT_EQ(TempFilePrefix("model.tvo"), ".model.tvo.");
}

TEST(StaleTempFiles, KilledSaveIsRemovedByTheNextSaveAndNothingElse)
{
    TempFolder folder;
    const std::string name = "model.tvo";
    const std::string target = folder.File(name);
    WriteWholeFile(target, "old");
    // A save killed after it wrote its temporary file.
    std::string killedTemp;
    // The child writes but never commits, so its file stays behind, named with the id of a process
    // that no longer runs.
    const pid_t killed = tarvio::testing::RunThenKill(
        [&]
        {
            std::string temp;
            const int fd = OpenTempBeside(target, temp);
            (void)!::write(fd, "partial", 7);
        });
    ASSERT_GT(killed, 0);
    const std::string stale = "." + name + "." + std::to_string(killed) + ".";
    std::vector<std::string> before = folder.Entries();
    ASSERT_EQ(before.size(), 2u);
    // '.' sorts before 'm', so the leftover is listed ahead of the target.
    ASSERT_EQ(before[0].rfind(stale, 0), 0u) << before[0];

    // Names that a save must leave alone.
    const std::string ended = std::to_string(tarvio::testing::EndedProcessId());
    const std::vector<std::string> kept = {
        "." + name + ".AbC12z",                                    // no process id
        "." + name + "." + ended + ".abc",                         // too few random characters
        "." + name + "." + ended + ".abcdefg",                     // too many
        "." + name + "." + ended + ".ab-def",                      // not mkstemp's characters
        ".other.tvo." + ended + ".abcdef",                         // another target
        name + "." + ended + ".abcdef",                            // not hidden
        "." + name + ".1.abcdef",                                  // a running process
        "." + name + "." + std::to_string(::getpid()) + ".abcdef", // this process
    };
    for (const std::string& keep : kept)
    {
        WriteWholeFile(folder.File(keep), "keep");
    }
    // The folder and the link have a leftover's full name pattern, so only the kind of entry tells
    // them apart from one.
    const std::string folderEntry = "." + name + "." + ended + ".folder";
    ASSERT_EQ(::mkdir(folder.File(folderEntry).c_str(), 0700), 0);
    const std::string link = "." + name + "." + ended + ".linked";
    WriteWholeFile(folder.File("linked-to"), "keep");
    ASSERT_EQ(::symlink("linked-to", folder.File(link).c_str()), 0);

    ASSERT_TRUE(Save(target, "new"));
    EXPECT_EQ(ReadWholeFile(target), "new");
    std::vector<std::string> expected = kept;
    expected.push_back(name);
    expected.push_back(folderEntry);
    expected.push_back(link);
    expected.push_back("linked-to");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
}

} // namespace
