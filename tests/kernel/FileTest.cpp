/*
 * Exercises files on disk and files in memory through the interface they share: open, read, write,
 * seek and direct buffer access. Open returns false and fills in the exception passed to it, while
 * later failures are thrown and caught by the Catch helper, which records their kind, cause and
 * system error. Two tests also put an archive on top of a file, to see that a failing or empty
 * file surfaces there as the right exception. The memory file tests pin down when the block grows,
 * by how much, and who owns the memory.
 */
#include "kernel/CFile.h"
#include "kernel/CMemFile.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;
using orlend::utils::orlend_ustring;

orlend_ustring Path(const std::string& path)
{
    return orlend_ustring(path.c_str());
}

TEST(File, OpeningAMissingFileReportsFileNotFound)
{
    TempFolder folder;
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Path(folder.File("missing.tvo")), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, 2);
    EXPECT_EQ(error.m_strFileName.ToUtf8(), folder.File("missing.tvo"));
    // The path is kept even though the open failed.
    EXPECT_EQ(file.GetFilePath().ToUtf8(), folder.File("missing.tvo"));
    EXPECT_FALSE(file.IsOpen());
}

TEST(File, OpeningBelowAMissingOrFileFolderReportsBadPath)
{
    TempFolder folder;
    WriteWholeFile(folder.File("plain"), "x");
    // The first path has a parent folder that does not exist, the second has a plain file in its
    // place. Create mode makes no folders, so both must report a bad path, not a missing file.
    for (const std::string& path :
         {folder.File("nowhere/model.tvo"), folder.File("plain/model.tvo")})
    {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(Path(path), CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, CFileException::badPath) << path;
    }
}

TEST(File, OpeningAFolderIsRefused)
{
    TempFolder folder;
    CFile file;
    CFileException error;
    // Linux lets a folder be opened for reading, so a successful system call is not enough to
    // accept the path.
    EXPECT_FALSE(file.Open(Path(folder.Path()), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(File, CreateTruncatesUnlessNoTruncate)
{
    TempFolder folder;
    const std::string path = folder.File("data.bin");
    WriteWholeFile(path, "old contents");
    {
        CFile file;
        // This mode and the 0x1012 below differ only in bit 0x2000, which keeps the 12 old bytes.
        // Without it the file is cut to zero length on opening.
        ASSERT_TRUE(file.Open(Path(path), 0x3012));
        EXPECT_EQ(file.GetLength(), 12u);
        char start[3] = {};
        EXPECT_EQ(file.Read(start, 3), 3u);
        EXPECT_EQ(std::string(start, 3), "old");
    }
    // The block above ends the life of the file object, so the disk is read only after the file
    // has been closed.
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    {
        CFile file;
        ASSERT_TRUE(file.Open(Path(path), 0x1012));
        EXPECT_EQ(file.GetLength(), 0u);
        file.Write("new", 3);
    }
    EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST(File, ReadWriteSeekAndNames)
{
    TempFolder folder;
    const std::string path = folder.File("model.v2.tvo");
    CFile file;
    ASSERT_TRUE(
        file.Open(Path(path), CFile::modeCreate | CFile::modeReadWrite | CFile::modeNoInherit));
    EXPECT_EQ(file.GetFileName(), u"model.v2.tvo");
    // Only the last extension is dropped, so a dot inside the name stays.
    EXPECT_EQ(file.GetFileTitle(), u"model.v2");
    file.Write("0123456789", 10);
    file.Write("", 0);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
    // The zeroed array is longer than the four bytes read, which leaves a terminator for the
    // string comparison below.
    char tail[8] = {};
    EXPECT_EQ(file.Read(tail, 8), 4u);
    EXPECT_EQ(std::string(tail), "6789");
    // Reading at the end returns 0 and does not throw.
    EXPECT_EQ(file.Read(tail, 8), 0u);
    EXPECT_EQ(file.Read(tail, 0), 0u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    EXPECT_EQ(file.Seek(3, CFile::current), 5u);
    const Thrown negative = Catch([&] { file.Seek(-1, CFile::begin); });
    EXPECT_EQ(negative.kind, Thrown::file);
    EXPECT_EQ(negative.cause, CFileException::badSeek);
    file.Flush();
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // Close forgets the path, unlike a failed open, which keeps it.
    EXPECT_TRUE(file.GetFilePath().empty());
    // A disk file answers 0 to bufferCheck, as it has no memory to lend. A memory file answers 1.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferCheck), 0u);
}

TEST(File, WritingToAFullDeviceReportsDiskFull)
{
    CFile file;
    if (!file.Open(Path("/dev/full"), CFile::modeWrite))
    {
        GTEST_SKIP() << "/dev/full is not available";
    }
    const Thrown thrown = Catch([&] { file.Write("abc", 3); });
    EXPECT_EQ(thrown.kind, Thrown::file);
    EXPECT_EQ(thrown.cause, CFileException::diskFull);
    // 112 is the Windows code for a full disk. Linux itself reports ENOSPC, which is 28, so the
    // error number has to be translated.
    EXPECT_EQ(thrown.osError, 112);

    // The same through an archive: the failure shows at Close, the last flush.
    CFile target;
    ASSERT_TRUE(target.Open(Path("/dev/full"), CFile::modeWrite));
    // With bNoFlushOnDelete the destructor does not try to flush again after Close has already
    // failed.
    CArchive archive(&target, CArchive::store | CArchive::bNoFlushOnDelete);
    ArchiveWriteString(archive, orlend_ustring("model"));
    const Thrown closing = Catch([&] { archive.Close(); });
    EXPECT_EQ(closing.kind, Thrown::file);
    EXPECT_EQ(closing.cause, CFileException::diskFull);
}

TEST(File, WritingPastTheFileSizeLimitReportsDiskFull)
{
    TempFolder folder;
    CFile file;
    ASSERT_TRUE(file.Open(Path(folder.File("big.bin")), CFile::modeCreate | CFile::modeWrite));
    // The limit is set after the file is open and applies to the write of 4000 bytes, which must
    // end in an exception, not in a silently shortened file.
    FileSizeLimit limit(1000);
    const Bytes block(4000, 1);
    const Thrown thrown = Catch([&] { file.Write(block.data(), 4000); });
    EXPECT_EQ(thrown.kind, Thrown::file);
    EXPECT_EQ(thrown.cause, CFileException::diskFull);
}

TEST(MemFile, GrowsInWholeSteps)
{
    CMemFile file(1024);
    const Bytes data(3000, 7);
    file.Write(data.data(), 3000);
    // 3000 bytes need three steps of 1024, which makes 3072.
    EXPECT_EQ(file.GetBufferSize(), 3072u);
    EXPECT_EQ(file.GetLength(), 3000u);
    EXPECT_EQ(file.GetPosition(), 3000u);
    // Growing at least doubles the block, in whole steps.
    file.SetLength(5000);
    // 5000 bytes would fit in five steps, 5120, but twice the old block is 6144, and the larger
    // size wins.
    EXPECT_EQ(file.GetBufferSize(), 6144u);
    EXPECT_EQ(file.GetMemory()[4999], 0);
    file.SetLength(10);
    // Shortening the file pulls the position back from 3000 to the new end.
    EXPECT_EQ(file.GetPosition(), 10u);
    file.Close();
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetBufferSize(), 0u);
}

// Counts the block moves of a memory file.
class CountingMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    // Overrides the hook through which the memory file resizes its block, and passes each request
    // on so that growth works as usual.
    uint8_t* Realloc(uint8_t* block, uint32_t bytes) override
    {
        ++m_reallocs;
        return CMemFile::Realloc(block, bytes);
    }
    int m_reallocs = 0;
};

TEST(MemFile, SmallWritesGrowTheBlockGeometrically)
{
    // 4 MiB in 4 KiB pieces with a 1 KiB step: one move per step would be 4096 moves.
    CountingMemFile file(1024);
    const Bytes piece(4096, 3);
    for (int i = 0; i < 1024; ++i)
    {
        file.Write(piece.data(), 4096);
    }
    EXPECT_EQ(file.GetLength(), 4u << 20);
    // The first write makes a block of 4096 bytes, and ten doublings take it to 4 MiB. That is 11
    // moves, with one to spare.
    EXPECT_LE(file.m_reallocs, 12);
    EXPECT_EQ(file.GetBufferSize() % 1024, 0u);
    EXPECT_LT(file.GetBufferSize(), 2 * file.GetLength());
    EXPECT_EQ(file.GetMemory()[(4u << 20) - 1], 3);
}

TEST(MemFile, CallerMemoryWithoutGrowStepRefusesToGrow)
{
    uint8_t memory[16] = {};
    CMemFile file(memory, sizeof(memory));
    // Without a grow step the caller's bytes count as existing contents, so the length is 16 at
    // once. With a step, as in the next test, the file starts empty.
    EXPECT_EQ(file.GetLength(), 16u);
    file.Write("abcd", 4);
    EXPECT_EQ(memory[0], 'a');
    file.Seek(14, CFile::begin);
    // Three bytes from position 14 would end at 17, one past the caller's 16.
    EXPECT_EQ(Catch([&] { file.Write("xyz", 3); }).kind, Thrown::memory);
    EXPECT_EQ(Catch([&] { file.GetBufferPtr(CFile::bufferWrite, 100); }).kind, Thrown::memory);
}

TEST(MemFile, GrowingCallerMemoryLeavesItUntouched)
{
    uint8_t memory[4] = {'a', 'b', 'c', 'd'};
    CMemFile file(memory, sizeof(memory), 8);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("1234567890", 10);
    EXPECT_NE(file.GetMemory(), memory);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetMemory()), 10), "1234567890");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory), 4), "abcd");
}

TEST(MemFile, SeekRules)
{
    CMemFile file;
    file.Write("hello", 5);
    const Thrown thrown = Catch([&] { file.Seek(-1, CFile::begin); });
    EXPECT_EQ(thrown.kind, Thrown::file);
    EXPECT_EQ(thrown.cause, CFileException::badSeek);
    EXPECT_EQ(thrown.osError, -1);
    // An unknown origin returns -1 without throwing and leaves the position alone.
    EXPECT_EQ(file.Seek(0, 7), static_cast<uint64_t>(-1));
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.Seek(20, CFile::begin), 20u);
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    // Bytes skipped by the seek read back as zeros.
    file.Write("!", 1);
    // The seek to 20 did not lengthen the file. The write does: bytes 5 to 19 are the zero gap,
    // and the new byte is number 20.
    EXPECT_EQ(file.GetLength(), 21u);
    EXPECT_EQ(file.GetMemory()[10], 0);
    EXPECT_EQ(file.Seek(-2, CFile::end), 19u);
}

TEST(MemFile, BufferWindows)
{
    CMemFile file(100);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferCheck), 1u);

    void* start = nullptr;
    void* end = nullptr;
    // Write: the window from the position, grown as needed; the position stays.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferWrite, 150, &start, &end), 150u);
    // 150 bytes take two steps of 100.
    EXPECT_EQ(file.GetBufferSize(), 200u);
    EXPECT_EQ(static_cast<uint8_t*>(end) - static_cast<uint8_t*>(start), 150);
    EXPECT_EQ(file.GetPosition(), 0u);
    std::memset(start, 'w', 150);
    // Commit: the bytes become the file's.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferCommit, 120), 0u);
    EXPECT_EQ(file.GetPosition(), 120u);
    EXPECT_EQ(file.GetLength(), 120u);

    // Read: up to the length, and the position moves past the window.
    file.Seek(100, CFile::begin);
    // From position 100 only 20 of the 50 bytes asked for lie before the length of 120.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 50, &start, &end), 20u);
    EXPECT_EQ(static_cast<const uint8_t*>(start), file.GetMemory() + 100);
    EXPECT_EQ(file.GetPosition(), 120u);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 50, &start, &end), 0u);
    // A count of -1 asks for the rest.
    file.Seek(0, CFile::begin);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, static_cast<uint32_t>(-1), &start, &end), 120u);
    // A position past the buffer gives an empty window.
    file.Seek(500, CFile::begin);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 10, &start, &end), 0u);
    EXPECT_EQ(start, end);
}

TEST(MemFile, EmptyFileLendsEmptyWindows)
{
    CMemFile file;
    // Both pointers start out non-null, so the null checks below prove that the call has set them.
    void* start = &file;
    void* end = &file;
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 10, &start, &end), 0u);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(end, nullptr);
    CArchive archive(&file, CArchive::load);
    // The archive gets an empty window from the file and must report the end of the file instead
    // of reading through the null pointer.
    EXPECT_EQ(Catch([&] { ArchiveReadInt32(archive); }).cause, CArchiveException::endOfFile);
}

} // namespace
} // namespace kerneltest
