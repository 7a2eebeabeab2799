#include "kernel/CMemFile.h"

#include "kernel/CException.h"
#include "kernel/CFileException.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace orlend::mfc
{

ORLEND_IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace
{
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();

// position + count as a 32-bit size; the memory exception when it does not fit.
uint32_t EndOf(uint32_t position, uint64_t count)
{
    const uint64_t end = uint64_t{position} + count;
    if (end > kMaxSize)
    {
        ThrowMemoryException();
    }
    return static_cast<uint32_t>(end);
}
} // namespace

CMemFile::CMemFile(uint32_t growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(uint8_t* buffer, uint32_t size, uint32_t growBytes)
    : m_nGrowBytes(growBytes), m_nBufferSize(size), m_nFileSize(growBytes == 0 ? size : 0),
      m_lpBuffer(buffer), m_bAutoDelete(false)
{
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
    {
        Free(m_lpBuffer);
    }
    m_lpBuffer = nullptr;
}

uint8_t* CMemFile::Alloc(uint32_t bytes)
{
    return static_cast<uint8_t*>(std::malloc(bytes));
}

uint8_t* CMemFile::Realloc(uint8_t* block, uint32_t bytes)
{
    return static_cast<uint8_t*>(std::realloc(block, bytes));
}

uint8_t* CMemFile::Memcpy(uint8_t* target, const uint8_t* source, uint32_t bytes)
{
    return static_cast<uint8_t*>(std::memcpy(target, source, bytes));
}

void CMemFile::Free(uint8_t* block)
{
    std::free(block);
}

void CMemFile::GrowFile(uint32_t needed)
{
    if (needed <= m_nBufferSize)
    {
        return;
    }
    if (m_nGrowBytes == 0)
    {
        ThrowMemoryException();
    }
    // The block at least doubles, so a stream written in small pieces is moved a bounded
    // number of times and does not touch fresh pages at every step; the grow step is the
    // smallest increase and sizes stay whole steps. Near the 32-bit limit the block takes only
    // the steps that are needed.
    const auto sizeFor = [this](uint64_t wanted)
    {
        return m_nBufferSize +
               (wanted - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    };
    uint64_t newSize = sizeFor(std::max<uint64_t>(needed, uint64_t{m_nBufferSize} * 2));
    if (newSize > kMaxSize)
    {
        newSize = sizeFor(needed);
    }
    if (newSize > kMaxSize)
    {
        ThrowMemoryException();
    }
    uint8_t* block;
    if (m_lpBuffer != nullptr && !m_bAutoDelete)
    {
        // The caller's memory is not ours to reallocate: move into a block of our own.
        block = Alloc(static_cast<uint32_t>(newSize));
        if (block == nullptr)
        {
            ThrowMemoryException();
        }
        Memcpy(block, m_lpBuffer, m_nBufferSize);
        m_bAutoDelete = true;
    }
    else
    {
        block = m_lpBuffer == nullptr ? Alloc(static_cast<uint32_t>(newSize))
                                      : Realloc(m_lpBuffer, static_cast<uint32_t>(newSize));
        if (block == nullptr)
        {
            ThrowMemoryException();
        }
    }
    m_lpBuffer = block;
    m_nBufferSize = static_cast<uint32_t>(newSize);
}

void CMemFile::SetLength(uint32_t length)
{
    if (length > m_nBufferSize)
    {
        GrowFile(length);
    }
    if (length > m_nFileSize)
    {
        std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
    }
    m_nPosition = std::min(m_nPosition, length);
    m_nFileSize = length;
}

uint64_t CMemFile::GetPosition() const
{
    return m_nPosition;
}

uint64_t CMemFile::Seek(int64_t offset, uint32_t origin)
{
    int64_t base;
    switch (origin)
    {
    case begin:
        base = 0;
        break;
    case current:
        base = m_nPosition;
        break;
    case end:
        base = m_nFileSize;
        break;
    default:
        return static_cast<uint64_t>(-1);
    }
    // offset is checked first so that base + offset cannot overflow.
    if (offset < -base || offset > static_cast<int64_t>(kMaxSize) - base)
    {
        ThrowFileException(CFileException::badSeek, -1);
    }
    m_nPosition = static_cast<uint32_t>(base + offset);
    return m_nPosition;
}

uint32_t CMemFile::Read(void* buffer, uint32_t count)
{
    if (count == 0 || m_nPosition >= m_nFileSize)
    {
        return 0;
    }
    const uint32_t available = std::min(count, m_nFileSize - m_nPosition);
    Memcpy(static_cast<uint8_t*>(buffer), m_lpBuffer + m_nPosition, available);
    m_nPosition += available;
    return available;
}

void CMemFile::Write(const void* data, uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    const uint32_t written = EndOf(m_nPosition, count);
    if (written > m_nBufferSize)
    {
        GrowFile(written);
    }
    // Bytes skipped by a seek past the end read as zeros, not as stale heap contents.
    if (m_nPosition > m_nFileSize)
    {
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    }
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const uint8_t*>(data), count);
    m_nPosition = written;
    m_nFileSize = std::max(m_nFileSize, m_nPosition);
}

void CMemFile::Abort()
{
    Close();
}

void CMemFile::Flush() {}

void CMemFile::Close()
{
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != nullptr && m_bAutoDelete)
    {
        Free(m_lpBuffer);
    }
    m_lpBuffer = nullptr;
}

void CMemFile::SetWindow(uint32_t size, void** start, void** stop) const
{
    // A position past the buffer (after a seek) gives an empty window at the buffer's end.
    uint8_t* first =
        m_lpBuffer == nullptr ? nullptr : m_lpBuffer + std::min(m_nPosition, m_nBufferSize);
    if (start != nullptr)
    {
        *start = first;
    }
    if (stop != nullptr)
    {
        *stop = first == nullptr ? nullptr : first + size;
    }
}

uint32_t CMemFile::GetBufferPtr(uint32_t command, uint32_t count, void** start, void** stop)
{
    switch (command)
    {
    case bufferCheck:
        return 1;
    case bufferCommit:
        m_nPosition = EndOf(m_nPosition, count);
        m_nFileSize = std::max(m_nFileSize, m_nPosition);
        return 0;
    case bufferWrite:
    {
        const uint32_t wanted = EndOf(m_nPosition, count);
        if (wanted > m_nBufferSize)
        {
            GrowFile(wanted);
        }
        const uint32_t windowEnd = std::min(wanted, m_nBufferSize);
        const uint32_t size = windowEnd > m_nPosition ? windowEnd - m_nPosition : 0;
        SetWindow(size, start, stop);
        return size;
    }
    case bufferRead:
    {
        // A count of -1 asks for the rest of the buffer.
        const uint64_t wanted = count == static_cast<uint32_t>(-1)
                                    ? m_nBufferSize
                                    : std::min<uint64_t>(uint64_t{m_nPosition} + count, kMaxSize);
        const uint32_t windowEnd = static_cast<uint32_t>(std::min<uint64_t>(wanted, m_nFileSize));
        const uint32_t size = windowEnd > m_nPosition ? windowEnd - m_nPosition : 0;
        SetWindow(size, start, stop);
        m_nPosition += size;
        return size;
    }
    default:
        return 0;
    }
}

} // namespace orlend::mfc
