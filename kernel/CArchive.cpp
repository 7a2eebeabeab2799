#include "kernel/CArchive.h"

#include "kernel/CArchiveException.h"
#include "kernel/CFile.h"
#include "kernel/CObject.h"
#include "kernel/LargeStack.h"
#include "kernel/PresentPages.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>
#include <vector>

namespace orlend::mfc
{

namespace
{
// Stack allowed per nested object: a ReadObject frame and the Serialize between two of them,
// with room for classes whose Serialize keeps large locals. Sanitizers widen every frame.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackBytesPerLevel = 8192;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStackBytesPerLevel = 8192;
#else
constexpr size_t kStackBytesPerLevel = 2048;
#endif
#else
constexpr size_t kStackBytesPerLevel = 2048;
#endif
// Kept free below the deepest level for what the innermost Serialize calls.
constexpr size_t kStackReserve = size_t{256} << 10;

uint32_t DepthLimitForStack(size_t bytesLeft)
{
    if (bytesLeft <= kStackReserve)
    {
        return 0;
    }
    return static_cast<uint32_t>(std::min<size_t>((bytesLeft - kStackReserve) / kStackBytesPerLevel,
                                                  CArchive::kMaxMapCount));
}
// Buffers from this size on are made present when they are made: a whole file's read or
// write fills them at once.
constexpr uint32_t kPresentBufferBytes = uint32_t{64} << 10;
} // namespace

CArchive::CArchive(CFile* file, uint32_t mode, int32_t bufferSize, void* buffer)
    : m_strFileName(file->GetFilePath()), m_nMode(mode), m_pFile(file)
{
    m_nGrowSize = IsLoading() ? 64 : 16;
    m_nMaxDepth = DepthLimitForStack(StackBytesLeft());
    if (bufferSize < static_cast<int32_t>(kMinBufferSize))
    {
        bufferSize = kMinBufferSize;
        buffer = nullptr;
    }
    m_nBufSize = static_cast<uint32_t>(bufferSize);

    if (buffer == nullptr && m_pFile->GetBufferPtr(CFile::bufferCheck) != 0)
    {
        // The file lends its own memory: windows of it serve as the buffer.
        m_bDirectBuffer = true;
        m_bUserBuf = true;
        if (IsStoring())
        {
            TakeWindow(CFile::bufferWrite);
        }
        return;
    }
    if (buffer == nullptr)
    {
        m_lpBufStart = new uint8_t[m_nBufSize];
        if (m_nBufSize >= kPresentBufferBytes)
        {
            MakePagesPresent(m_lpBufStart, m_nBufSize);
        }
    }
    else
    {
        m_lpBufStart = static_cast<uint8_t*>(buffer);
        m_bUserBuf = true;
    }
    m_lpBufMax = m_lpBufStart + m_nBufSize;
    // Loading starts with nothing unread, storing with the whole buffer free.
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0)
    {
        try
        {
            Flush();
        }
        catch (CException* exception)
        {
            std::fputs("Warning: archive flush failed while the archive was destroyed\n", stderr);
            exception->Delete();
        }
        catch (...)
        {
            std::fputs("Warning: archive flush failed while the archive was destroyed\n", stderr);
        }
    }
    Abort();
    // The deletion set may name an object more than once (see RegisterForDelete): each is
    // deleted once, in the order it was first registered.
    std::vector<CObject*> sorted(m_deleteSet);
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> deleted(sorted.size(), false);
    for (CObject* object : m_deleteSet)
    {
        const auto first = static_cast<size_t>(
            std::lower_bound(sorted.begin(), sorted.end(), object) - sorted.begin());
        if (!deleted[first])
        {
            deleted[first] = true;
            delete object;
        }
    }
}

void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    if (!m_bUserBuf)
    {
        delete[] m_lpBufStart;
    }
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    m_bUserBuf = true;
    m_pFile = nullptr;
    m_pSchemaMap.reset();
    m_pStoreMap.reset();
    m_loadTable.Clear();
}

void CArchive::Flush()
{
    assert(m_pFile != nullptr);
    if (IsLoading())
    {
        if (m_lpBufMax != m_lpBufCur)
        {
            m_pFile->Seek(-static_cast<int64_t>(m_lpBufMax - m_lpBufCur), CFile::current);
        }
        m_lpBufCur = m_lpBufMax;
        return;
    }
    if (!m_bDirectBuffer)
    {
        if (m_lpBufCur != m_lpBufStart)
        {
            m_pFile->Write(m_lpBufStart, static_cast<uint32_t>(m_lpBufCur - m_lpBufStart));
        }
        m_lpBufCur = m_lpBufStart;
        return;
    }
    m_pFile->GetBufferPtr(CFile::bufferCommit, static_cast<uint32_t>(m_lpBufCur - m_lpBufStart));
    TakeWindow(CFile::bufferWrite);
}

void CArchive::TakeWindow(uint32_t command)
{
    void* start = nullptr;
    void* end = nullptr;
    m_pFile->GetBufferPtr(command, m_nBufSize, &start, &end);
    m_lpBufStart = static_cast<uint8_t*>(start);
    m_lpBufMax = static_cast<uint8_t*>(end);
    m_lpBufCur = m_lpBufStart;
}

void CArchive::MakeRoom(uint32_t count)
{
    assert(IsStoring());
    Flush();
    // Only a file that cannot grow hands out a window smaller than asked for.
    if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < count)
    {
        ThrowMemoryException();
    }
}

void CArchive::RefillBuffer(uint32_t wanted)
{
    const uint32_t unread = static_cast<uint32_t>(m_lpBufMax - m_lpBufCur);
    if (m_bDirectBuffer)
    {
        if (unread != 0)
        {
            m_pFile->Seek(-static_cast<int64_t>(unread), CFile::current);
        }
        TakeWindow(CFile::bufferRead);
        return;
    }
    if (m_lpBufCur != m_lpBufStart && unread != 0)
    {
        std::memmove(m_lpBufStart, m_lpBufCur, unread);
    }
    m_lpBufCur = m_lpBufStart;
    uint32_t present = unread;
    while (present < wanted && present < m_nBufSize)
    {
        const uint32_t got = m_pFile->Read(m_lpBufStart + present, m_nBufSize - present);
        if (got == 0)
        {
            break;
        }
        present += got;
    }
    m_lpBufMax = m_lpBufStart + present;
}

void CArchive::FillBuffer(uint32_t missing)
{
    assert(IsLoading() && m_pFile != nullptr);
    const uint64_t wanted = static_cast<uint64_t>(m_lpBufMax - m_lpBufCur) + missing;
    if (wanted <= m_nBufSize)
    {
        RefillBuffer(static_cast<uint32_t>(wanted));
    }
    if (static_cast<uint64_t>(m_lpBufMax - m_lpBufCur) < wanted)
    {
        std::fputs("not enough data read\n", stderr);
        // The end-of-file cause carries no file name.
        ThrowArchiveException(CArchiveException::endOfFile, {}, FaultOffset(0),
                              static_cast<int64_t>(wanted),
                              static_cast<int64_t>(GetBytesRemaining()));
    }
}

uint32_t CArchive::Read(void* destination, uint32_t count)
{
    assert(IsLoading() && m_pFile != nullptr);
    auto* target = static_cast<uint8_t*>(destination);
    uint32_t left = count;
    const uint32_t buffered = std::min(left, static_cast<uint32_t>(m_lpBufMax - m_lpBufCur));
    if (buffered != 0)
    {
        std::memcpy(target, m_lpBufCur, buffered);
        m_lpBufCur += buffered;
        target += buffered;
        left -= buffered;
    }
    if (left == 0)
    {
        return count;
    }
    // The buffer is empty now, so the file stands exactly at the read position.
    const uint32_t whole = left - left % m_nBufSize;
    if (whole != 0)
    {
        const uint32_t got = m_pFile->Read(target, whole);
        target += got;
        left -= got;
        if (got < whole)
        {
            return count - left;
        }
    }
    if (left != 0)
    {
        RefillBuffer(left);
        const uint32_t tail = std::min(left, static_cast<uint32_t>(m_lpBufMax - m_lpBufCur));
        std::memcpy(target, m_lpBufCur, tail);
        m_lpBufCur += tail;
        left -= tail;
    }
    return count - left;
}

void CArchive::Write(const void* data, uint32_t count)
{
    assert(IsStoring() && m_pFile != nullptr);
    if (count == 0)
    {
        return;
    }
    const auto* source = static_cast<const uint8_t*>(data);
    uint32_t left = count;
    const uint32_t fits = std::min(left, static_cast<uint32_t>(m_lpBufMax - m_lpBufCur));
    if (fits != 0)
    {
        std::memcpy(m_lpBufCur, source, fits);
        m_lpBufCur += fits;
        source += fits;
        left -= fits;
    }
    if (left == 0)
    {
        return;
    }
    Flush();
    const uint32_t whole = left - left % m_nBufSize;
    if (whole != 0)
    {
        m_pFile->Write(source, whole);
        source += whole;
        left -= whole;
        if (m_bDirectBuffer)
        {
            // The window was taken before the write moved the file on (and may have been
            // reallocated by it): take the one at the new position.
            TakeWindow(CFile::bufferWrite);
        }
    }
    if (left != 0)
    {
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < left)
        {
            ThrowMemoryException();
        }
        std::memcpy(m_lpBufCur, source, left);
        m_lpBufCur += left;
    }
}

uint64_t CArchive::GetBytesRemaining()
{
    assert(IsLoading() && m_pFile != nullptr);
    const uint64_t unread = static_cast<uint64_t>(m_lpBufMax - m_lpBufCur);
    const uint64_t position = m_pFile->GetPosition();
    const uint64_t length = m_pFile->GetLength();
    return unread + (length > position ? length - position : 0);
}

void CArchive::EnsureRemaining(uint64_t count)
{
    if (count <= static_cast<uint64_t>(m_lpBufMax - m_lpBufCur))
    {
        return;
    }
    const uint64_t remaining = GetBytesRemaining();
    if (count > remaining)
    {
        ThrowArchiveException(
            CArchiveException::endOfFile, {}, FaultOffset(0),
            static_cast<int64_t>(std::min<uint64_t>(count, std::numeric_limits<int64_t>::max())),
            static_cast<int64_t>(remaining));
    }
}

int32_t CArchive::GetObjectSchema()
{
    const int32_t schema = m_nObjectSchema;
    m_nObjectSchema = -1;
    return schema;
}

void CArchive::SetGrowthStep(int32_t step)
{
    if (step > 0)
    {
        m_nGrowSize = step;
    }
}

void CArchive::SetStoreMapHashSize(uint32_t size)
{
    m_nHashSize = size;
}

void CArchive::RegisterForDelete(CObject* object)
{
    // No search for an earlier registration: a read registers an object per nested level
    // (a definition's thumbnail camera), so searching the set would make a deep read
    // quadratic. A repeat is dropped when the set is used; each registration came from a read
    // reference, so the set stays within the file's size.
    if (object != nullptr && (m_deleteSet.empty() || m_deleteSet.back() != object))
    {
        m_deleteSet.push_back(object);
    }
}

uint64_t CArchive::GetStreamPosition() const
{
    assert(m_pFile != nullptr);
    // Loading: the file stands past the unread bytes. Storing: it stands at the buffer's
    // start, the own buffer's and a direct window's alike.
    const uint64_t position = m_pFile->GetPosition();
    return IsLoading() ? position - static_cast<uint64_t>(m_lpBufMax - m_lpBufCur)
                       : position + static_cast<uint64_t>(m_lpBufCur - m_lpBufStart);
}

int64_t CArchive::FaultOffset(uint32_t back) const
{
    if (m_pFile == nullptr)
    {
        return -1;
    }
    const uint64_t position = GetStreamPosition();
    return static_cast<int64_t>(position >= back ? position - back : 0);
}

void CArchive::Throw(int32_t cause, uint32_t back) const
{
    ThrowArchiveException(cause, m_strFileName, FaultOffset(back));
}

void CArchive::Throw(int32_t cause, uint32_t back, int64_t expected, int64_t found) const
{
    ThrowArchiveException(cause, m_strFileName, FaultOffset(back), expected, found);
}

} // namespace orlend::mfc
