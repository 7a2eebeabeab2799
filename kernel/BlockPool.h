#pragma once

// Fixed-size blocks for the many small objects of a model (vertices, edges, edge uses, loops,
// faces), instead of one heap allocation each: no header per object, no rounding, and no
// work for the heap's bookkeeping. Blocks come from large chunks of memory (advised for huge
// pages) that the pool keeps for the life of the process; a freed block is reused by the next
// allocation. When asked (after a model closes), a pool gives the memory of every chunk whose
// blocks are all free back to the system; the chunk stays the pool's and serves again, in
// fresh pages, before any new one is taken.
//
// Any thread may allocate and free any block. Each thread keeps its own list of free blocks
// and a run of fresh memory, so that the usual allocation and free take no lock; a thread
// that frees many blocks hands them back to the pool in batches, and a thread that ends hands
// back all it kept.
//
// With pooling off (builds with AddressSanitizer or LeakSanitizer, or TARVIO_ENTITY_POOL=0 in
// the environment, so that memory checkers see every object on its own) the blocks come from
// the global operator new.

#include <cstddef>
#include <cstdint>

namespace orlend::model
{

class BlockPool
{
public:
    // Blocks for objects of the size, rounded up to a multiple of 8 bytes.
    explicit BlockPool(size_t objectSize);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    // Pools live as long as the process: their blocks may still be in use at its end.
    ~BlockPool() = delete;

    size_t GetObjectSize() const { return m_objectSize; }
    size_t GetBlockSize() const { return m_blockSize; }

    // A block of the pool's size; throws std::bad_alloc when no memory is left.
    void* Allocate();
    // Gives back a block that Allocate answered.
    void Free(void* block);

    // Whether pools hand out blocks of their own; the same for the whole run.
    static bool IsPoolingOn();

    // Pools cut their blocks from chunks of this size, aligned to it; the blocks of a chunk
    // lie at multiples of their pool's block size from the chunk's first byte.
    static constexpr size_t kChunkBytes = size_t{8} << 20;
    struct ChunkPlace
    {
        const char* chunk = nullptr;
        size_t blockSize = 0;
    };
    // Whether the address lies in a chunk of some pool, and if so which and its block size.
    // Lock-free; any thread may ask about any address.
    static bool FindChunk(const void* address, ChunkPlace& place);

    // The memory the pool holds from the system, the free blocks it holds outside the
    // threads' own lists, and the memory of its chunks given back (not held until used again).
    struct Usage
    {
        size_t reservedBytes = 0;
        size_t sharedFreeBlocks = 0;
        size_t releasedBytes = 0;
    };
    Usage GetUsage() const;

    // Gives back to the system the memory of each chunk whose blocks are all free, after
    // the calling thread hands its own free blocks of the pool back. A chunk with a block in
    // use, or free in another thread's own list or run, is kept whole, so every block in use
    // stays valid. Any thread may call it at any time; it walks the pool's free blocks, so it
    // is meant for the moment a model has closed.
    void ReleaseFreeChunks();
    // The same for every pool.
    static void ReleaseAllFreeChunks();

private:
    size_t m_objectSize;
    size_t m_blockSize;
    uint32_t m_index;
};

// Asks for huge pages for the whole huge pages that a large array's bytes cover, so that the
// first touch of its pages not yet touched costs one fault a huge page instead of 512 (on
// virtual machines each small page's first touch is dear). Nothing for an array of less than
// a few huge pages, or where the kernel says no; the array's contents stay as they are.
void AdviseHugePagesWithin(const void* data, size_t bytes);

// The class-level allocation of a pooled class: objects of exactly the class's size come from
// its pool, others (a subclass without its own operators) from the global operator new.
void* AllocateFromPool(BlockPool& pool, size_t size);
void FreeToPool(BlockPool& pool, void* block, size_t size);

} // namespace orlend::model

// Declares the class's own operator new and delete, taking its objects from its pool.
#define ORLEND_DECLARE_POOLED(Class)                                                               \
public:                                                                                            \
    static void* operator new(size_t size);                                                        \
    static void operator delete(void* block, size_t size);

// Defines them and the class's pool, made on first use, in the class's source file.
#define ORLEND_IMPLEMENT_POOLED(Class)                                                             \
    static ::orlend::model::BlockPool& Class##Pool()                                               \
    {                                                                                              \
        static ::orlend::model::BlockPool& pool = *new ::orlend::model::BlockPool(sizeof(Class));  \
        return pool;                                                                               \
    }                                                                                              \
    void* Class::operator new(size_t size)                                                         \
    {                                                                                              \
        return ::orlend::model::AllocateFromPool(Class##Pool(), size);                             \
    }                                                                                              \
    void Class::operator delete(void* block, size_t size)                                          \
    {                                                                                              \
        ::orlend::model::FreeToPool(Class##Pool(), block, size);                                   \
    }
