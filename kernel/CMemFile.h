#pragma once

// A file in a block of memory, growable in steps, or over the caller's memory. It lends its
// memory to an archive as the archive's buffer (GetBufferPtr), so primitives are read and
// written in place without a copy.

#include "kernel/CFile.h"

#include <cstdint>

namespace orlend::mfc
{

class CMemFile : public CFile
{
    ORLEND_DECLARE_DYNAMIC(CMemFile)

public:
    // Empty; allocates its own memory in multiples of growBytes (0: it cannot grow).
    explicit CMemFile(uint32_t growBytes = 1024);
    // Works on the caller's memory without owning it. With a grow step of 0 the file's length
    // is the size (the memory holds data to read); otherwise it starts empty, and growing
    // moves the contents into a block of the file's own, leaving the caller's memory alone.
    CMemFile(uint8_t* buffer, uint32_t size, uint32_t growBytes = 0);
    ~CMemFile() override;

    uint64_t GetPosition() const override;
    // Positions past the length are allowed; a negative result throws the bad-seek cause,
    // an unknown origin returns -1 without moving.
    uint64_t Seek(int64_t offset, uint32_t origin) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    // Throws the memory exception when the memory cannot grow.
    void Write(const void* data, uint32_t count) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    uint32_t GetBufferPtr(uint32_t command, uint32_t count = 0, void** start = nullptr,
                          void** end = nullptr) override;

    virtual uint8_t* Alloc(uint32_t bytes);
    virtual uint8_t* Realloc(uint8_t* block, uint32_t bytes);
    virtual uint8_t* Memcpy(uint8_t* target, const uint8_t* source, uint32_t bytes);
    virtual void Free(uint8_t* block);
    // Makes the buffer hold at least needed bytes, in whole grow steps: at least doubling it,
    // by one step at the least.
    virtual void GrowFile(uint32_t needed);
    virtual void SetLength(uint32_t length);

    uint32_t GetBufferSize() const { return m_nBufferSize; }
    const uint8_t* GetMemory() const { return m_lpBuffer; }

    uint32_t m_nGrowBytes;
    uint32_t m_nPosition = 0;
    uint32_t m_nBufferSize = 0;
    uint32_t m_nFileSize = 0;
    uint8_t* m_lpBuffer = nullptr;
    bool m_bAutoDelete = true;

private:
    void SetWindow(uint32_t size, void** start, void** end) const;
};

} // namespace orlend::mfc
