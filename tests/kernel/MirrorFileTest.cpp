// Saving through a mirror file: the target is replaced only by a complete file, and a failed
// save leaves the old file as it was and nothing else behind. The failures are made without
// relying on permissions (tests run as root): a target folder that is a file, and the
// process's file-size limit.

#include "kernel/CMirrorFile.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;
using orlend::utils::orlend_ustring;

// Every test that expects a mirror passes modeCreate through these flags; the last test opens
// without it and finds the mirror name empty.
constexpr uint32_t kCreateFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;

// Saves a string of the given length through an archive on a mirror file.
void Save(CMirrorFile& file, size_t length)
{
    // When a write throws, unwinding destroys the archive. The no-flush flag keeps its destructor
    // from writing the buffered rest to a file that has already failed.
    CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ArchiveWriteString(archive, orlend_ustring(std::u16string(length, u'n')));
    // Closing the archive pushes its buffered tail into the file, so it must come before
    // file.Close(), which puts the mirror in the target's place.
    archive.Close();
    file.Close();
}

TEST(MirrorFile, ReplacesTheTargetOnlyAtClose)
{
    TempFolder folder;
    const std::string target = folder.File("model.tvo");
    WriteWholeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    CMirrorFile file;
    ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), kCreateFlags));
    EXPECT_EQ(file.GetFilePath().ToUtf8(), target);
    // A prefix test: rfind with position 0 can match only at the start, where it returns 0. The
    // mirror has to lie in the target's own folder under a dotted name.
    EXPECT_EQ(file.m_strMirrorName.ToUtf8().rfind(folder.Path() + "/.model.tvo.", 0), 0u);
    file.Write("new data", 8);
    EXPECT_EQ(ReadWholeFile(target), "old");
    file.Close();
    EXPECT_EQ(ReadWholeFile(target), "new data");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"model.tvo"});
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask drops the file-type bits. The replacement must carry the 0640 set on the old
    // target, not the mode a newly created file would get.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(MirrorFile, TargetWithTheLongestNameIsReplaced)
{
    TempFolder folder;
    // 251 + 4 = 255 bytes, the usual limit for one name on Linux. A mirror name that put a dot
    // before and a suffix after the whole target name would be too long to create.
    const std::string target = folder.File(std::string(251, 'm') + ".tvo");
    WriteWholeFile(target, "old");
    CMirrorFile file;
    ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), kCreateFlags));
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST(MirrorFile, NewTargetAppearsOnlyWhenComplete)
{
    TempFolder folder;
    const std::string target = folder.File("new.tvo");
    CMirrorFile file;
    ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), kCreateFlags));
    file.Write("abc", 3);
    // The single entry is the mirror, so the data is already on disk while the target's name does
    // not exist yet.
    EXPECT_EQ(folder.Entries().size(), 1u);
    EXPECT_NE(folder.Entries()[0], "new.tvo");
    file.Close();
    EXPECT_EQ(ReadWholeFile(target), "abc");
}

TEST(MirrorFile, FolderThatIsAFileFailsTheOpen)
{
    TempFolder folder;
    WriteWholeFile(folder.File("plain"), "not a folder");
    CMirrorFile file;
    CFileException error;
    // A path that runs through a regular file cannot be resolved. The failure must come back as a
    // false result with the cause in the error object, not as an exception.
    EXPECT_FALSE(
        file.Open(orlend_ustring(folder.File("plain/model.tvo").c_str()), kCreateFlags, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    EXPECT_EQ(ReadWholeFile(folder.File("plain")), "not a folder");
}

TEST(MirrorFile, FailedWriteKeepsTheOriginal)
{
    TempFolder folder;
    const std::string target = folder.File("model.tvo");
    WriteWholeFile(target, "precious");
    CMirrorFile file;
    ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), kCreateFlags));
    Thrown thrown;
    {
        // 100000 characters need at least 100000 bytes, twenty times this limit, so the save must
        // fail partway. The limit covers only this block, not the second Close or the checks
        // below.
        FileSizeLimit limit(5000);
        thrown = Catch([&] { Save(file, 100000); });
    }
    EXPECT_EQ(thrown.kind, Thrown::file);
    EXPECT_EQ(thrown.cause, CFileException::diskFull);
    // Closing after the failure still refuses to put the partial file in place.
    const Thrown closing = Catch([&] { file.Close(); });
    EXPECT_EQ(closing.kind, Thrown::file);
    EXPECT_EQ(closing.cause, CFileException::diskFull);
    EXPECT_EQ(ReadWholeFile(target), "precious");
    // Comparing the whole listing also proves that the partial mirror was removed.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"model.tvo"});
}

TEST(MirrorFile, DestroyingWithoutCloseOrAbortingKeepsTheOriginal)
{
    TempFolder folder;
    const std::string target = folder.File("model.tvo");
    WriteWholeFile(target, "precious");
    {
        // The inner scope makes the destructor run before the target is read; the second block
        // does the same after an explicit Abort.
        CMirrorFile file;
        ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), kCreateFlags));
        file.Write("half", 4);
    }
    EXPECT_EQ(ReadWholeFile(target), "precious");
    {
        CMirrorFile file;
        ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), kCreateFlags));
        file.Write("half", 4);
        file.Abort();
    }
    EXPECT_EQ(ReadWholeFile(target), "precious");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"model.tvo"});
}

TEST(MirrorFile, NoTruncateStartsFromTheOldContents)
{
    TempFolder folder;
    const std::string target = folder.File("log.txt");
    WriteWholeFile(target, "first;");
    CMirrorFile file;
    ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()),
                          kCreateFlags | CFile::modeNoTruncate | CFile::modeReadWrite));
    // The seek moves past the six bytes of "first;" carried over from the target, so "second"
    // fills offsets 6 to 11. An empty mirror would leave just "second".
    file.Seek(0, CFile::end);
    file.Write("second", 6);
    file.Close();
    EXPECT_EQ(ReadWholeFile(target), "first;second");
}

TEST(MirrorFile, WithoutCreateItIsAPlainFile)
{
    TempFolder folder;
    const std::string target = folder.File("plain.bin");
    WriteWholeFile(target, "abc");
    CMirrorFile file;
    ASSERT_TRUE(file.Open(orlend_ustring(target.c_str()), CFile::modeRead));
    // An empty mirror name shows that the target itself was opened.
    EXPECT_TRUE(file.m_strMirrorName.empty());
    char data[3];
    EXPECT_EQ(file.Read(data, 3), 3u);
    file.Close();
}

} // namespace
} // namespace kerneltest
