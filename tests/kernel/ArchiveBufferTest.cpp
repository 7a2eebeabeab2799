// The archive's buffer rules: raw transfers that bypass the buffer, refills, and the direct
// windows of a memory file, with small and usual buffer sizes.

#include "kernel/CFile.h"
#include "kernel/CMemFile.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;

// Checks that the archive stores and loads the same byte stream whichever file or buffer lies
// under it. Each parameterised case pairs a carrier with a buffer size, and the fixture hides the
// difference, so one writer and one reader callback serve every case. The expected bytes are built
// without an archive, and both directions are compared with them. The last two tests stand apart
// from the fixture: one pins the smallest buffer size, the other what destroying a storing archive
// does with bytes still buffered.
enum class Carrier
{
    memoryFile,   // the file lends its memory: direct windows
    diskFile,     // the archive's own buffer
    callerBuffer, // a buffer the caller gives
};

struct BufferCase
{
    Carrier carrier;
    // Passed to the archive as the requested size, and also the length of the vector that serves
    // as the caller's buffer.
    int32_t bufferSize;
};

// Test names must be unique and made of letters, digits or underscores, so carrier and size are
// simply joined, as in "DiskFile4096".
std::string CaseName(const ::testing::TestParamInfo<BufferCase>& info)
{
    const char* carrier = info.param.carrier == Carrier::memoryFile ? "MemoryFile"
                          : info.param.carrier == Carrier::diskFile ? "DiskFile"
                                                                    : "CallerBuffer";
    return std::string(carrier) + std::to_string(info.param.bufferSize);
}

// Block sizes around both buffer sizes and their multiples.
const uint32_t kBlockSizes[] = {0,   1,    7,    127,  128,  129,   255, 256,
                                300, 4095, 4096, 4097, 8192, 10000, 3};

// Neighbouring bytes differ by 31 and equal positions in neighbouring blocks by 7, modulo 256, so
// a dropped, doubled or misplaced byte shows up. Byte 3 of block 2 is 93 + 14 + 1 = 108.
uint8_t PatternByte(uint32_t block, uint32_t i)
{
    return static_cast<uint8_t>(i * 31 + block * 7 + 1);
}

// The stream: per block a marker int32, one byte, then the raw block.
Bytes ExpectedStream()
{
    // Built by hand, so that a mistake the archive makes alike in writing and reading cannot
    // cancel itself out.
    Bytes bytes;
    for (uint32_t block = 0; block < std::size(kBlockSizes); ++block)
    {
        const uint32_t marker = 0xA0000000u | block;
        for (int shift = 0; shift < 32; shift += 8)
        {
            // Low byte first: block 2 has the marker 0xA0000002 and gives 02 00 00 A0.
            bytes.push_back(static_cast<uint8_t>(marker >> shift));
        }
        bytes.push_back(0x5A);
        for (uint32_t i = 0; i < kBlockSizes[block]; ++i)
        {
            bytes.push_back(PatternByte(block, i));
        }
    }
    return bytes;
}

void WriteStream(CArchive& archive)
{
    for (uint32_t block = 0; block < std::size(kBlockSizes); ++block)
    {
        ArchiveWriteUInt32(archive, 0xA0000000u | block);
        // The single byte makes the head five bytes long, so the raw blocks start at changing,
        // often odd, offsets within the buffer.
        ArchiveWriteByte(archive, 0x5A);
        Bytes data(kBlockSizes[block]);
        for (uint32_t i = 0; i < data.size(); ++i)
        {
            data[i] = PatternByte(block, i);
        }
        archive.Write(data.data(), static_cast<uint32_t>(data.size()));
    }
}

// Must consume the stream to its exact end, as the closing checks count on nothing being left.
void ReadStream(CArchive& archive)
{
    for (uint32_t block = 0; block < std::size(kBlockSizes); ++block)
    {
        ASSERT_EQ(ArchiveReadUInt32(archive), 0xA0000000u | block);
        ASSERT_EQ(ArchiveReadByte(archive), 0x5A);
        Bytes data(kBlockSizes[block]);
        ASSERT_EQ(archive.Read(data.data(), static_cast<uint32_t>(data.size())), data.size());
        for (uint32_t i = 0; i < data.size(); ++i)
        {
            ASSERT_EQ(data[i], PatternByte(block, i)) << "block " << block << " byte " << i;
        }
    }
    // At the end a raw read delivers nothing and a primitive fails with end of file.
    uint8_t spare[300];
    EXPECT_EQ(archive.Read(spare, sizeof(spare)), 0u);
    const Thrown thrown = Catch([&] { ArchiveReadByte(archive); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::endOfFile);
}

class ArchiveBuffer : public ::testing::TestWithParam<BufferCase>
{
protected:
    // Writes the stream through the carrier and returns what reached the file.
    Bytes WriteThrough(const std::function<void(CArchive&)>& write)
    {
        const BufferCase& param = GetParam();
        if (param.carrier == Carrier::memoryFile)
        {
            CMemFile file(512);
            CArchive archive(&file, CArchive::store, param.bufferSize);
            write(archive);
            // Closing comes before the memory is looked at, since bytes still in the archive's
            // buffer would be missing from the file's length.
            archive.Close();
            return Bytes(file.GetMemory(), file.GetMemory() + file.GetLength());
        }
        CFile file;
        // EXPECT rather than ASSERT, which can only be used in a function returning void.
        EXPECT_TRUE(file.Open(orlend::utils::orlend_ustring(m_path.c_str()),
                              CFile::modeCreate | CFile::modeReadWrite));
        // Declared before the archive, so it is destroyed after it and outlives every use the
        // archive makes of it.
        std::vector<uint8_t> buffer(static_cast<size_t>(param.bufferSize));
        CArchive archive(&file, CArchive::store, param.bufferSize,
                         param.carrier == Carrier::callerBuffer ? buffer.data() : nullptr);
        write(archive);
        archive.Close();
        file.Close();
        const std::string contents = ReadWholeFile(m_path);
        return Bytes(contents.begin(), contents.end());
    }

    void ReadThrough(const Bytes& bytes, const std::function<void(CArchive&)>& read)
    {
        const BufferCase& param = GetParam();
        if (param.carrier == Carrier::memoryFile)
        {
            Load(bytes, read, param.bufferSize);
            return;
        }
        WriteWholeFile(m_path, std::string(bytes.begin(), bytes.end()));
        CFile file;
        ASSERT_TRUE(file.Open(orlend::utils::orlend_ustring(m_path.c_str()), CFile::modeRead));
        std::vector<uint8_t> buffer(static_cast<size_t>(param.bufferSize));
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, param.bufferSize,
                         param.carrier == Carrier::callerBuffer ? buffer.data() : nullptr);
        read(archive);
    }

    TempFolder m_folder;
    // Initialised from the folder, so it must stay declared after it.
    std::string m_path = m_folder.File("stream.bin");
};

TEST_P(ArchiveBuffer, RawTransfersKeepEveryByteInOrder)
{
    const Bytes expected = ExpectedStream();
    EXPECT_EQ(WriteThrough(WriteStream), expected);
    // Loads the hand-built bytes, not those just written, so a fault in storing does not disturb
    // this half.
    ReadThrough(expected, ReadStream);
}

TEST_P(ArchiveBuffer, LoadingFlushGivesUnreadBytesBack)
{
    const Bytes expected = ExpectedStream();
    ReadThrough(expected,
                [&](CArchive& archive)
                {
                    ArchiveReadUInt32(archive);
                    archive.Flush();
                    // Four bytes were consumed, so whatever was read ahead must be handed back:
                    // the file stands at 4, not at the end of a buffer fill.
                    EXPECT_EQ(archive.GetFile()->GetPosition(), 4u);
                    EXPECT_EQ(archive.GetBytesRemaining(), expected.size() - 4);
                    // The byte after the marker, which shows that loading goes on correctly after
                    // the flush.
                    EXPECT_EQ(ArchiveReadByte(archive), 0x5A);
                });
}

INSTANTIATE_TEST_SUITE_P(Carriers, ArchiveBuffer,
                         ::testing::Values(BufferCase{Carrier::memoryFile, 128},
                                           BufferCase{Carrier::memoryFile, 4096},
                                           BufferCase{Carrier::diskFile, 128},
                                           BufferCase{Carrier::diskFile, 4096},
                                           BufferCase{Carrier::callerBuffer, 128},
                                           BufferCase{Carrier::callerBuffer, 4096}),
                         CaseName);

TEST(ArchiveBufferSize, RequestBelow128GivesA128ByteBuffer)
{
    TempFolder folder;
    const std::string path = folder.File("small.bin");
    CFile file;
    ASSERT_TRUE(file.Open(orlend::utils::orlend_ustring(path.c_str()),
                          CFile::modeCreate | CFile::modeWrite));
    uint8_t tooSmall[64];
    // The array has 64 bytes while 128 are expected to stay buffered, so it cannot be what holds
    // them.
    CArchive archive(&file, CArchive::store, 64, tooSmall);
    const Bytes block(128, 0x11);
    archive.Write(block.data(), 128);
    // The keyword is needed because stat is also the name of the function called below.
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0) << "128 bytes still fit in the buffer";
    ArchiveWriteByte(archive, 0x22);
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The 129th byte pushes out the full buffer and waits there itself, so the file has 128 bytes,
    // not 129.
    EXPECT_EQ(status.st_size, 128);
    archive.Close();
}

TEST(ArchiveBufferSize, DestroyingAStoringArchiveFlushesUnlessAsked)
{
    CMemFile flushed;
    {
        CArchive archive(&flushed, CArchive::store);
        ArchiveWriteInt32(archive, 1);
    }
    // The inner scope has ended the archive without a Close, so these four bytes can only come
    // from its destructor.
    EXPECT_EQ(flushed.GetLength(), 4u);
    CMemFile kept;
    {
        CArchive archive(&kept, CArchive::store | CArchive::bNoFlushOnDelete);
        ArchiveWriteInt32(archive, 1);
    }
    EXPECT_EQ(kept.GetLength(), 0u);
}

} // namespace
} // namespace kerneltest
