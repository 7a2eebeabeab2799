/*
 * Runs the file functions on real files in a temporary home and then looks at the disk through the
 * narrow helpers and POSIX calls. Most failure cases check two things: the value returned and what
 * is left behind, such as the old contents or a stray temporary file. Path splitting and the UTF-8
 * buffer copy need no disk, so they use plain or table-driven tests without the home. Where a test
 * changes the resource limit or writes outside the home, it undoes that before it checks the
 * results.
 */
#include "foundation/FileUtils.h"

#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "platform/win32/WinCrt.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/foundation/TableTest.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace orlend::utils;

namespace foundation_tests
{
namespace
{

using tarvio::testing::TempFolder;

} // namespace

TEST_F(FileTest, TestsFollowTheModeBits)
{
    WriteBytes(Path("a.txt"), "abc");
    MakeFolder(Path("folder"));
    EXPECT_TRUE(FileExists(WidePath("a.txt")));
    // A folder counts as existing too; IsFile and IsDirectory tell the two apart.
    EXPECT_TRUE(FileExists(WidePath("folder")));
    EXPECT_FALSE(FileExists(WidePath("missing")));
    EXPECT_FALSE(FileExists(u""));
    EXPECT_TRUE(IsFile(WidePath("a.txt")));
    EXPECT_FALSE(IsFile(WidePath("folder")));
    EXPECT_TRUE(IsDirectory(WidePath("folder")));
    EXPECT_FALSE(IsDirectory(WidePath("a.txt")));
    EXPECT_FALSE(IsDirectory(u""));
    EXPECT_TRUE(IsReadable(WidePath("a.txt")));

    // Root ignores permissions, so the read-only state is checked by its bits.
    EXPECT_TRUE(MakeReadOnly(WidePath("a.txt")));
    EXPECT_FALSE(IsWritable(WidePath("a.txt")));
    // 0222 covers the write bits of owner, group and others, so none of the three may remain.
    EXPECT_EQ(ModeOf(Path("a.txt")) & 0222, 0u);
    EXPECT_TRUE(MakeWritable(WidePath("a.txt")));
    EXPECT_TRUE(IsWritable(WidePath("a.txt")));
    // A folder is refused although it exists, and below a missing file fails as well.
    EXPECT_FALSE(MakeWritable(WidePath("folder")));
    EXPECT_FALSE(MakeReadOnly(WidePath("missing")));

    struct _stat64i32 status;
    ASSERT_TRUE(StatPath(WidePath("a.txt"), status));
    EXPECT_EQ(status.st_size, 3);
    EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFREG);
    EXPECT_FALSE(StatPath(u"", status));
}

TEST_F(FileTest, Times)
{
    WriteBytes(Path("a.txt"), "abc");
    // The first entry is the access time and the second the modification time. They differ, so
    // taking the wrong one would fail the check below.
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("a.txt").c_str(), times, 0), 0);
    EXPECT_EQ(GetFileModificationTime(WidePath("a.txt")).GetTime(), 1234567890);
    const int64_t now = DateTime().GetTime();
    // The modification time was just set far into the past, so a creation time within the last 60
    // seconds cannot have been taken from it.
    EXPECT_GE(GetFileCreationTime(WidePath("a.txt")).GetTime(), now - 60);
    // A missing file or an empty path answers with the current time, not zero. Since now was read
    // earlier, the answer must not be below it.
    EXPECT_GE(GetFileModificationTime(WidePath("missing")).GetTime(), now);
    EXPECT_GE(GetFileCreationTime(u"").GetTime(), now);
}

TEST_F(FileTest, DeleteClearsReadOnlyAndKeepsLinkTargets)
{
    WriteBytes(Path("a.txt"), "abc");
    ASSERT_EQ(chmod(Path("a.txt").c_str(), 0444), 0);
    EXPECT_EQ(DeleteFileAt(WidePath("a.txt")), 0);
    EXPECT_FALSE(Exists(Path("a.txt")));
    // Deleting a file that is already gone also returns 0, so callers need not check for it first.
    EXPECT_EQ(DeleteFileAt(WidePath("a.txt")), 0);

    // Deleting a link removes the link; its read-only target keeps its contents and mode.
    WriteBytes(Path("target.txt"), "keep");
    ASSERT_EQ(chmod(Path("target.txt").c_str(), 0444), 0);
    ASSERT_EQ(symlink(Path("target.txt").c_str(), Path("link").c_str()), 0);
    EXPECT_EQ(DeleteFileAt(WidePath("link")), 0);
    EXPECT_FALSE(Exists(Path("link")));
    EXPECT_EQ(ReadBytes(Path("target.txt")), "keep");
    // chmod follows links, so clearing the read-only state through the link would show here as a
    // changed mode.
    EXPECT_EQ(ModeOf(Path("target.txt")) & 0777, 0444u);
}

TEST_F(FileTest, WholeFileRoundTrip)
{
    // The explicit length keeps the zero byte in the string: a, 0, b, CR, LF and c make 6 bytes. A
    // text-mode write or a string-length shortcut would change them.
    const std::string bytes("a\0b\r\nc", 6);
    ASSERT_TRUE(
        WriteWholeFile(bytes.data(), static_cast<uint32_t>(bytes.size()), WidePath("data.bin")));
    // Starts at a wrong value, so the check below proves that the call sets it.
    uint32_t count = 99;
    std::unique_ptr<uint8_t[]> read(ReadWholeFile(WidePath("data.bin"), &count));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(count, bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.get()), count), bytes);
    // The buffer holds one zero byte past the counted contents, so text can be used as a C string.
    EXPECT_EQ(read[count], 0);
    // No temporary file stays behind.
    EXPECT_EQ(TempFolder::EntriesOf(m_home.Root()),
              (std::vector<std::string>{"data.bin", "home", "registry", "tmp"}));

    WriteBytes(Path("empty"), "");
    std::unique_ptr<uint8_t[]> empty(ReadWholeFile(WidePath("empty"), &count));
    // An empty file gives a buffer with a count of 0. Null is kept for failure, as with the
    // missing file and the folder below.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(ReadWholeFile(WidePath("missing")), nullptr);
    EXPECT_EQ(ReadWholeFile(WidePath("home")), nullptr);
}

TEST_F(FileTest, WholeFileWithTheLongestNameIsReplaced)
{
    // 251 + 4 = 255 bytes, the usual limit for one file name on Linux. A temporary name made by
    // adding a suffix to this one would be too long to create.
    const std::string name = std::string(251, 'w') + ".bin";
    for (const char* bytes : {"first", "second"})
    {
        // Six bytes cover "first" with its terminating zero, and "second" without one. The second
        // pass has to replace the file made by the first.
        ASSERT_TRUE(WriteWholeFile(bytes, 6, WidePath(name.c_str())));
    }
    uint32_t count = 0;
    std::unique_ptr<uint8_t[]> read(ReadWholeFile(WidePath(name.c_str()), &count));
    ASSERT_NE(read, nullptr);
    // The file holds no terminating zero this time, so building the string relies on the zero byte
    // that ReadWholeFile puts after the contents.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.get())), "second");
    EXPECT_EQ(TempFolder::EntriesOf(m_home.Root()),
              (std::vector<std::string>{"home", "registry", "tmp", name}));
}

TEST_F(FileTest, WholeFileReplacesReadOnlyFile)
{
    WriteBytes(Path("a.txt"), "old");
    ASSERT_EQ(chmod(Path("a.txt").c_str(), 0444), 0);
    ASSERT_TRUE(WriteWholeFile("new", 3, WidePath("a.txt")));
    EXPECT_EQ(ReadBytes(Path("a.txt")), "new");
    // The replacement does not take over the 0444 mode of the file it replaced.
    EXPECT_TRUE(IsWritable(WidePath("a.txt")));
}

TEST_F(FileTest, FailedWholeFileWriteKeepsTheOldFile)
{
    WriteBytes(Path("a.txt"), "old contents");
    // A folder that is a file.
    EXPECT_FALSE(WriteWholeFile("x", 1, Wide(Path("a.txt") + "/inner.txt")));
    // A target that is a folder.
    MakeFolder(Path("folder"));
    EXPECT_FALSE(WriteWholeFile("x", 1, WidePath("folder")));
    EXPECT_TRUE(IsDirectory(WidePath("folder")));

    // A file-size limit below the new contents: the write fails part way.
    const std::string big(8192, 'z');
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the function can report.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // 1024 bytes is less than the 8192 to be written. Lowering the soft limit and leaving the hard
    // one alone allows the old value to be put back afterwards.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written =
        WriteWholeFile(big.data(), static_cast<uint32_t>(big.size()), WidePath("a.txt"));
    // Limit and handler are restored before the checks, so neither the test output nor later tests
    // run under them.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(Path("a.txt")), "old contents");
    // The half-written temporary file must be gone as well.
    EXPECT_EQ(TempFolder::EntriesOf(m_home.Root()),
              (std::vector<std::string>{"a.txt", "folder", "home", "registry", "tmp"}));

    // A full device is written in place, never replaced by a rename.
    EXPECT_FALSE(WriteWholeFile(big.data(), static_cast<uint32_t>(big.size()), u"/dev/full"));
    // Still a character device: a rename would have put a regular file in its place when the tests
    // run as root.
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
}

TEST_F(FileTest, MoveReplacesAndKeepsTheTargetOnFailure)
{
    WriteBytes(Path("from.txt"), "new");
    WriteBytes(Path("to.txt"), "old");
    ASSERT_EQ(chmod(Path("to.txt").c_str(), 0444), 0);
    // A read-only target does not stop the move.
    EXPECT_TRUE(MoveFileReplacing(WidePath("from.txt"), WidePath("to.txt")));
    EXPECT_EQ(ReadBytes(Path("to.txt")), "new");
    EXPECT_FALSE(Exists(Path("from.txt")));

    // A missing source fails and leaves the destination.
    EXPECT_FALSE(MoveFileReplacing(WidePath("from.txt"), WidePath("to.txt")));
    EXPECT_EQ(ReadBytes(Path("to.txt")), "new");

    WriteBytes(Path("model.tmp"), "m");
    // The new extension is given without its dot: model.tmp becomes model.tvo.
    EXPECT_TRUE(ChangeFileExtension(WidePath("model.tmp"), u"tvo"));
    EXPECT_EQ(ReadBytes(Path("model.tvo")), "m");
    EXPECT_FALSE(Exists(Path("model.tmp")));
}

TEST_F(FileTest, MoveAcrossFileSystems)
{
    struct stat here;
    struct stat shm;
    ASSERT_EQ(stat(m_home.Root().c_str(), &here), 0);
    // A rename cannot cross file systems, so this case makes the move take another way. If
    // /dev/shm is absent, not writable or on the same device as the home, the test would prove
    // nothing and is skipped.
    if (stat("/dev/shm", &shm) != 0 || shm.st_dev == here.st_dev || access("/dev/shm", W_OK) != 0)
    {
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    }
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/dev/shm/tarvio-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    WriteBytes(Path("from.txt"), "across");
    const bool moved = MoveFileReplacing(WidePath("from.txt"), Wide(other + "/to.txt"));
    const std::string contents = ReadBytes(other + "/to.txt");
    // The folder lies outside the test home, so it is removed here, before the checks. rmdir needs
    // it empty, hence the file goes first.
    unlink((other + "/to.txt").c_str());
    rmdir(other.c_str());
    EXPECT_TRUE(moved);
    EXPECT_EQ(contents, "across");
    EXPECT_FALSE(Exists(Path("from.txt")));
}

TEST_F(FileTest, CopyMakesTheFolderAndHonoursFailIfExists)
{
    WriteBytes(Path("a.txt"), "one");
    // Neither x nor x/y exists yet; the copy makes both. The last argument is fail-if-exists,
    // which does no harm while b.txt is missing.
    EXPECT_TRUE(CopyFileCreatingFolder(WidePath("a.txt"), WidePath("x/y/b.txt"), true));
    EXPECT_EQ(ReadBytes(Path("x/y/b.txt")), "one");
    WriteBytes(Path("a.txt"), "two");
    EXPECT_FALSE(CopyFileCreatingFolder(WidePath("a.txt"), WidePath("x/y/b.txt"), true));
    EXPECT_EQ(ReadBytes(Path("x/y/b.txt")), "one");
    ASSERT_EQ(chmod(Path("x/y/b.txt").c_str(), 0444), 0);
    // Without fail-if-exists even a read-only destination is overwritten.
    EXPECT_TRUE(CopyFileCreatingFolder(WidePath("a.txt"), WidePath("x/y/b.txt"), false));
    EXPECT_EQ(ReadBytes(Path("x/y/b.txt")), "two");
    EXPECT_FALSE(CopyFileCreatingFolder(WidePath("missing"), WidePath("x/c.txt"), false));
    // A failed copy leaves no empty destination file.
    EXPECT_FALSE(Exists(Path("x/c.txt")));
}

TEST_F(FileTest, StreamsReadTextModeWithoutCarriageReturns)
{
    // Nine bytes: a CR LF b CR c CR LF CR. Text mode drops a CR only before LF, so the two CR LF
    // pairs shrink and seven bytes remain; the CR after b and the one at the end stay.
    WriteBytes(Path("t.txt"), "a\r\nb\rc\r\n\r");
    FILE* text = OpenFileStream(WidePath("t.txt"), u"rt");
    ASSERT_NE(text, nullptr);
    char buffer[64] = {};
    const size_t count = fread(buffer, 1, sizeof buffer, text);
    fclose(text);
    EXPECT_EQ(std::string(buffer, count), "a\nb\rc\n\r");

    FILE* binary = OpenFileStream(WidePath("t.txt"), u"rb");
    ASSERT_NE(binary, nullptr);
    // Binary mode hands over all nine bytes unchanged.
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, binary), 9u);
    fclose(binary);

    EXPECT_EQ(OpenFileStream(WidePath("t.txt"), u""), nullptr);
    EXPECT_EQ(OpenFileStream(u"", u"rb"), nullptr);
    EXPECT_EQ(OpenFileStream(WidePath("missing"), u"rb"), nullptr);
}

TEST(FileUtils, CopyToUtf8Buffer)
{
    char buffer[260];
    const orlend_ustring longText(std::string(300, 'x'));
    // A negative result means the text was cut, and its size is the full length. Of 300 bytes, 259
    // fit beside the terminating zero.
    EXPECT_EQ(CopyToUtf8Buffer(longText, buffer, 260), -300);
    EXPECT_EQ(std::string(buffer), std::string(259, 'x'));
    // Lengths count UTF-8 bytes: "é" is two.
    EXPECT_EQ(CopyToUtf8Buffer(orlend_ustring("caf\xc3\xa9"), buffer, 260), 5);
    EXPECT_STREQ(buffer, "caf\xc3\xa9");
    // Three bytes of text need four with the terminator, so a buffer of 3 keeps "ab" and the
    // result is -3.
    EXPECT_EQ(CopyToUtf8Buffer(orlend_ustring("abc"), buffer, 3), -3);
    EXPECT_STREQ(buffer, "ab");
}

// One path with the UTF-8 text expected from each splitting function. In the table, drive and
// directory together give folder, and nameOnly and extension together give nameWithExtension.
struct PartsRow
{
    std::string name;
    const char* path;
    const char* drive;
    const char* directory;
    const char* folder;
    const char* nameOnly;
    const char* nameWithExtension;
    const char* extension;
};

class PathParts : public testing::TestWithParam<PartsRow>
{
};

TEST_P(PathParts, SplitsLikeTheRuntime)
{
    const PartsRow& row = GetParam();
    const orlend_ustring path(row.path);
    EXPECT_EQ(GetPathDrive(path).ToUtf8(), row.drive);
    EXPECT_EQ(GetPathDirectory(path).ToUtf8(), row.directory);
    EXPECT_EQ(GetFolderFromPath(path).ToUtf8(), row.folder);
    EXPECT_EQ(GetFileNameFromPath(path, false).ToUtf8(), row.nameOnly);
    EXPECT_EQ(GetFileNameFromPath(path, true).ToUtf8(), row.nameWithExtension);
    EXPECT_EQ(GetPathExtension(path).ToUtf8(), row.extension);
}

// The rows fix the less obvious rules. Backslashes come back as slashes, and a folder drops its
// trailing slash unless it is the root: "C:/a" but "C:/". The extension starts at the last dot, so
// "c.tar.gz" gives "c.tar" and ".gz". A dot in a folder name does not count: "/a.d/b" has no
// extension.
INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    testing::Values(PartsRow{"Drive", "C:/a/b.txt", "C:", "/a", "C:/a", "b", "b.txt", ".txt"},
                    PartsRow{"DriveRoot", "C:/b.txt", "C:", "/", "C:/", "b", "b.txt", ".txt"},
                    PartsRow{"Backslashes", "C:\\a\\b\\c.tar.gz", "C:", "/a/b", "C:/a/b", "c.tar",
                             "c.tar.gz", ".gz"},
                    PartsRow{"BareName", "b.txt", "", "", "", "b", "b.txt", ".txt"},
                    PartsRow{"PosixRoot", "/b.txt", "", "/", "/", "b", "b.txt", ".txt"},
                    PartsRow{"Posix", "/home/u/models/house.tvo", "", "/home/u/models",
                             "/home/u/models", "house", "house.tvo", ".tvo"},
                    PartsRow{"NoExtension", "/a.d/b", "", "/a.d", "/a.d", "b", "b", ""}),
    RowName());

TEST(FileUtils, PartsPastTheLimitAreEmpty)
{
    // The name is 300 + 4 = 304 characters long. One part past the limit empties the others too:
    // "/a" and ".txt" would fit by themselves, yet they come back empty rather than cut.
    const orlend_ustring path("/a/" + std::string(300, 'x') + ".txt");
    EXPECT_EQ(GetFileNameFromPath(path, true), u"");
    EXPECT_EQ(GetFolderFromPath(path), u"");
    EXPECT_EQ(GetPathExtension(path), u"");
}

TEST_F(FileTest, UniqueAndTemporaryNames)
{
    WriteBytes(Path("name.ext"), "");
    WriteBytes(Path("name(2).ext"), "");
    // The plain name is tried first and numbering starts at 2. With name.ext and name(2).ext
    // taken, the result is name(3).ext.
    EXPECT_EQ(MakeUniquePath(Wide(m_home.Root()), u"name", u"ext"), WidePath("name(3).ext"));
    // The extension may be given with or without its dot; no second dot is added.
    EXPECT_EQ(MakeUniquePath(Wide(m_home.Root()), u"other", u".ext"), WidePath("other.ext"));

    const orlend_ustring first = MakeTempFilePath(u"texture", u"png");
    const orlend_ustring second = MakeTempFilePath(u"texture", u"png");
    ASSERT_FALSE(first.empty());
    // Each call creates its file, so the first name is already taken when the second is chosen.
    EXPECT_NE(first, second);
    // Made in the temporary folder, private, empty, with the name and extension kept.
    EXPECT_EQ(GetFolderFromPath(first), Wide(m_home.Temp()));
    // "texture" is 7 characters long; what follows it differs from call to call.
    EXPECT_EQ(GetFileNameFromPath(first, true).Left(7), u"texture");
    EXPECT_EQ(GetPathExtension(first), u".png");
    EXPECT_EQ(ModeOf(first.ToUtf8()) & 0777, 0600u);
    EXPECT_TRUE(IsFile(second));
}

TEST_F(FileTest, RecycleBinIsTheTrash)
{
    WriteBytes(Path("model.tvo"), "first");
    EXPECT_EQ(MoveToRecycleBin(WidePath("model.tvo")), 0);
    EXPECT_FALSE(Exists(Path("model.tvo")));
    // This is the layout of the freedesktop.org trash: contents under files, and a matching
    // .trashinfo under info that records the old path.
    const std::string trash = m_home.Home() + "/.local/share/Trash";
    EXPECT_EQ(ReadBytes(trash + "/files/model.tvo"), "first");
    const std::string info = ReadBytes(trash + "/info/model.tvo.trashinfo");
    // rfind with position 0 tests for a prefix. The text stops at "DeletionDate=" because the date
    // itself changes from run to run.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + Path("model.tvo") + "\nDeletionDate=", 0), 0u)
        << info;

    // A second file of the same name gets a name of its own in the trash.
    WriteBytes(Path("model.tvo"), "second");
    EXPECT_EQ(MoveToRecycleBin(WidePath("model.tvo")), 0);
    // The number goes after the whole name, extension included, and the info file carries the same
    // name so that the pair stays together.
    EXPECT_EQ(ReadBytes(trash + "/files/model.tvo.2"), "second");
    EXPECT_TRUE(Exists(trash + "/info/model.tvo.2.trashinfo"));

    EXPECT_NE(MoveToRecycleBin(WidePath("missing")), 0);
}

} // namespace foundation_tests
