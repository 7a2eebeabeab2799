/*
 * Allocates blocks from memory pools and puts a header before each one that records its pool, size
 * and alignment. The allocation entry points lead to allocate, and the header lets vlFree,
 * vlRealloc and the queries work from the user pointer alone. The tracked variants add a
 * process-wide atomic count around the same calls. Pointers passed to the freeing and query
 * functions must come from this allocator, since the header is read from the bytes before them.
 */
#include "platform/engine/VLCore/vlMemory.h"

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace Vor::Core
{
namespace
{

// Sits right before every user block. The raw block of the pool starts `offset` bytes before
// the user pointer; the magic word catches frees of foreign pointers in debug builds.
struct BlockHeader
{
    vlMemoryPool* pool;
    // The size the caller asked for, without the header and alignment padding.
    size_t size;
    uint32_t offset;
    uint16_t alignment;
    uint16_t magic;
};

constexpr uint16_t kMagic = 0x5642;

// Counts only blocks that go through the tracked functions. Allocation and release have to be
// paired: freeing a tracked block with plain vlFree leaves the count one too high.
std::atomic<long> trackedBlocks{0};

BlockHeader* headerOf(const void* block)
{
    auto* header = reinterpret_cast<BlockHeader*>(
        const_cast<char*>(static_cast<const char*>(block)) - sizeof(BlockHeader));
    assert(header->magic == kMagic && "block not allocated by vlMemory");
    return header;
}

bool isPowerOfTwo(unsigned value)
{
    // A power of two has a single bit set, so clearing the lowest one leaves zero: 64 & 63 is 0,
    // while 48 & 47 is 32.
    return value != 0 && (value & (value - 1)) == 0;
}

void* allocate(size_t size, unsigned alignment, vlMemoryPool* pool)
{
    if (pool == nullptr)
        pool = vlArkCore::getDefaultMemoryPool();
    if (alignment < vlMemory::kDefaultAlignment)
        alignment = vlMemory::kDefaultAlignment;
    if (!isPowerOfTwo(alignment))
        return nullptr;
    // Room for the header and for moving the user pointer up to the next alignment boundary.
    const size_t overhead = sizeof(BlockHeader) + alignment - 1;
    // Checked by subtraction because size + overhead could wrap around and request a block far too
    // small.
    if (size > SIZE_MAX - overhead)
        return nullptr;
    const size_t rawSize = size + overhead;
    void* raw = pool->allocateBlock(rawSize);
    if (raw == nullptr)
        return nullptr;
    uintptr_t user = reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader);
    // Rounds up to the alignment. With a 24-byte header, alignment 64 and raw at 4096, user goes
    // from 4120 to 4160, the header sits at 4136 and offset is 64. For 100 bytes the raw size is
    // 187, so the block ends at 4260, within the raw end of 4283.
    user = (user + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    auto* header = reinterpret_cast<BlockHeader*>(user - sizeof(BlockHeader));
    header->pool = pool;
    header->size = size;
    header->offset = static_cast<uint32_t>(user - reinterpret_cast<uintptr_t>(raw));
    header->alignment = static_cast<uint16_t>(alignment);
    header->magic = kMagic;
    // The pool is told the user size, and vlFree reports the same number, so both sides of its
    // accounting match.
    pool->noteAllocated(size);
    return reinterpret_cast<void*>(user);
}

} // namespace

void* vlMemory::vlMalloc(size_t size)
{
    return allocate(size, kDefaultAlignment, nullptr);
}

void* vlMemory::vlMallocFromPool(size_t size, vlMemoryPool* pool)
{
    return allocate(size, kDefaultAlignment, pool);
}

void* vlMemory::vlMallocAligned(size_t size, unsigned short alignment)
{
    return allocate(size, alignment, nullptr);
}

void* vlMemory::vlMallocAlignedFromPool(size_t size, unsigned short alignment, vlMemoryPool* pool)
{
    return allocate(size, alignment, pool);
}

void* vlMemory::vlMallocTracked(size_t size, unsigned, const char*, const char*, const char*, int,
                                int)
{
    void* block = vlMalloc(size);
    // A failed allocation is not counted, because there will be no block to free. The unnamed
    // tracking arguments are ignored.
    if (block != nullptr)
        ++trackedBlocks;
    return block;
}

void* vlMemory::vlMallocFromPoolTracked(size_t size, vlMemoryPool* pool, unsigned, const char*,
                                        const char*, const char*, int, int)
{
    void* block = vlMallocFromPool(size, pool);
    if (block != nullptr)
        ++trackedBlocks;
    return block;
}

void* vlMemory::vlMallocAlignedTracked(size_t size, unsigned short alignment, unsigned, const char*,
                                       const char*, const char*, int, int)
{
    void* block = vlMallocAligned(size, alignment);
    if (block != nullptr)
        ++trackedBlocks;
    return block;
}

void* vlMemory::vlMallocAlignedFromPoolTracked(size_t size, unsigned short alignment,
                                               vlMemoryPool* pool, unsigned, const char*,
                                               const char*, const char*, int, int)
{
    void* block = vlMallocAlignedFromPool(size, alignment, pool);
    if (block != nullptr)
        ++trackedBlocks;
    return block;
}

void vlMemory::vlFree(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = headerOf(block);
    // Pool, size and raw address are taken out first, because the header lies inside the raw block
    // and must not be read after freeBlock.
    vlMemoryPool* pool = header->pool;
    const size_t size = header->size;
    void* raw = static_cast<char*>(block) - header->offset;
    // Clearing the magic word lets the assert in headerOf catch a second free in debug builds, as
    // long as the memory has not been reused.
    header->magic = 0;
    pool->noteFreed(size);
    pool->freeBlock(raw);
}

void vlMemory::vlFreeToPool(void* block, vlMemoryPool* pool)
{
    // The block's own pool decides; a different pool argument is a caller's mistake.
    assert(block == nullptr || pool == nullptr || headerOf(block)->pool == pool);
    (void)pool;
    vlFree(block);
}

void vlMemory::vlFreeTracked(void* block, unsigned, const char*, const char*, const char*, int, int)
{
    if (block != nullptr)
        --trackedBlocks;
    vlFree(block);
}

void vlMemory::vlFreeToPoolTracked(void* block, vlMemoryPool* pool, unsigned, const char*,
                                   const char*, const char*, int, int)
{
    if (block != nullptr)
        --trackedBlocks;
    vlFreeToPool(block, pool);
}

// Moves the contents to a new block even when shrinking, so old pointers are invalid after
// success. Pool and alignment carry over. On failure null is returned and the old block stays
// valid and owned by the caller.
void* vlMemory::vlRealloc(void* block, size_t size)
{
    if (block == nullptr)
        return vlMalloc(size);
    BlockHeader* header = headerOf(block);
    void* grown = allocate(size, header->alignment, header->pool);
    if (grown == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: going from 100 to 40 bytes copies 40, and going from 40
    // to 100 copies 40 and leaves the other 60 uninitialised.
    std::memcpy(grown, block, header->size < size ? header->size : size);
    vlFree(block);
    return grown;
}

size_t vlMemory::getBlockSize(const void* block)
{
    return block != nullptr ? headerOf(block)->size : 0;
}

vlMemoryPool* vlMemory::getBlockPool(const void* block)
{
    return block != nullptr ? headerOf(block)->pool : nullptr;
}

unsigned short vlMemory::getBlockAlignment(const void* block)
{
    return block != nullptr ? headerOf(block)->alignment : 0;
}

void* vlMemory::duplicate(const void* block, vlMemoryPool* pool)
{
    if (block == nullptr)
        return nullptr;
    const BlockHeader* header = headerOf(block);
    // The copy keeps the source's alignment but not its pool: a null pool means the default pool,
    // even if the source came from another one.
    void* copy = allocate(header->size, header->alignment, pool);
    if (copy != nullptr)
        std::memcpy(copy, block, header->size);
    return copy;
}

long vlMemory::getTrackedBlockCount()
{
    return trackedBlocks.load();
}

} // namespace Vor::Core
