#pragma once

// Memory pools: where engine objects and their blocks live. vlMemoryPool is the abstract
// pool; vlMallocMemoryPool takes its blocks from the C heap. Pools count what they hand out,
// so a pool that ends with blocks still allocated shows a leak.

#include "platform/engine/VLCore/vlObject.h"

#include <atomic>

namespace Vor::Core
{

class VL_CORE_API vlMemoryPool : public vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlMemoryPool)

    // A raw block of at least `size` bytes, null on failure; freeBlock returns it.
    virtual void* allocateBlock(size_t size) = 0;
    virtual void freeBlock(void* block) = 0;

    // Blocks handed out and not yet returned, and their bytes.
    long getBlockCount() const { return _blockCount.load(); }
    long long getByteCount() const { return _byteCount.load(); }

    // Book-keeping of vlMemory (called for every block of this pool).
    void noteAllocated(size_t bytes);
    void noteFreed(size_t bytes);

private:
    std::atomic<long> _blockCount{0};
    std::atomic<long long> _byteCount{0};
};

class VL_CORE_API vlMallocMemoryPool : public vlMemoryPool
{
    VL_ENGINE_CLASS(vlMallocMemoryPool)

    void* allocateBlock(size_t size) override;
    void freeBlock(void* block) override;
};

// Names the class of the default pool that the engine start creates ("vlMallocMemoryPool"
// when never named, or when the named class is unknown or no pool class).
VL_CORE_API void vlSetDefaultMemoryPoolClassName(const char* className);
VL_CORE_API const char* vlGetDefaultMemoryPoolClassName();

// The bytes of the mappings that hold blocks of their own (the large blocks of every
// vlMallocMemoryPool), which the C heap's statistics do not see.
VL_CORE_API size_t vlGetMappedBlockBytes();

} // namespace Vor::Core
