#pragma once

// The engine's allocator. Every block carries a small header naming the pool it came from,
// its size and its alignment, so a block can always be freed, resized or copied without the
// caller remembering where it came from. A null pool means the default pool; failure
// returns null.

#include "platform/engine/VLCore/vlCoreTypes.h"

namespace Vor::Core
{

class VL_CORE_API vlMemory
{
public:
    // The alignment of blocks when none is asked for (enough for any scalar and for SSE).
    static constexpr unsigned short kDefaultAlignment = 16;

    static void* vlMalloc(size_t size);
    static void* vlMallocFromPool(size_t size, vlMemoryPool* pool);
    static void* vlMallocAligned(size_t size, unsigned short alignment);
    static void* vlMallocAlignedFromPool(size_t size, unsigned short alignment, vlMemoryPool* pool);

    // Tracked forms: the tracking arguments (an id, three texts, two numbers) describe the
    // caller for leak reports; this allocator keeps only the count of tracked blocks.
    static void* vlMallocTracked(size_t size, unsigned id, const char* file, const char* function,
                                 const char* note, int line, int extra);
    static void* vlMallocFromPoolTracked(size_t size, vlMemoryPool* pool, unsigned id,
                                         const char* file, const char* function, const char* note,
                                         int line, int extra);
    static void* vlMallocAlignedTracked(size_t size, unsigned short alignment, unsigned id,
                                        const char* file, const char* function, const char* note,
                                        int line, int extra);
    static void* vlMallocAlignedFromPoolTracked(size_t size, unsigned short alignment,
                                                vlMemoryPool* pool, unsigned id, const char* file,
                                                const char* function, const char* note, int line,
                                                int extra);

    // Frees a block of this allocator to the pool it came from; null is ignored. The pool
    // argument of the pool forms is checked against the block's own pool only in debug builds.
    static void vlFree(void* block);
    static void vlFreeToPool(void* block, vlMemoryPool* pool);
    static void vlFreeTracked(void* block, unsigned id, const char* file, const char* function,
                              const char* note, int line, int extra);
    static void vlFreeToPoolTracked(void* block, vlMemoryPool* pool, unsigned id, const char* file,
                                    const char* function, const char* note, int line, int extra);

    // Resizes a block keeping its pool, alignment and the leading min(old, new) bytes; a
    // null block allocates from the default pool. On failure returns null and the old block
    // stays valid.
    static void* vlRealloc(void* block, size_t size);

    // Size asked for when the block was allocated (0 for null), its pool and alignment.
    static size_t getBlockSize(const void* block);
    static vlMemoryPool* getBlockPool(const void* block);
    static unsigned short getBlockAlignment(const void* block);

    // Copies a block into a new one of the same size and alignment in the given pool (null
    // gives the default pool); null gives null.
    static void* duplicate(const void* block, vlMemoryPool* pool);

    // Number of tracked blocks allocated and not yet freed.
    static long getTrackedBlockCount();
};

} // namespace Vor::Core
