#include "kernel/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace orlend::model
{

namespace
{

// At most this many pools (one per pooled class).
constexpr uint32_t kMaxPools = 32;
// Chunks are taken from the system in this size, page-aligned.
constexpr size_t kChunkBytes = size_t{8} << 20;
constexpr size_t kPageBytes = size_t{1} << 12;
// A pool that has taken this many chunks prepares its next one ahead.
constexpr size_t kChunksBeforeSpare = 2;
// A thread takes fresh memory from its pool in runs of this size.
constexpr size_t kRunBytes = size_t{256} << 10;
// A thread keeps at most this many freed blocks, and hands back half when it has more.
constexpr uint32_t kMaxThreadFreeBlocks = 8192;

struct FreeBlock
{
    FreeBlock* next;
};

// Free blocks linked through their first word.
struct FreeList
{
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
    size_t count = 0;

    void Push(void* block)
    {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = head;
        head = free;
        if (tail == nullptr)
        {
            tail = free;
        }
        ++count;
    }
    void* Pop()
    {
        FreeBlock* free = head;
        head = free->next;
        if (head == nullptr)
        {
            tail = nullptr;
        }
        --count;
        return free;
    }
    // Moves every block of the other list to the front of this one.
    void Splice(FreeList& other)
    {
        if (other.head == nullptr)
        {
            return;
        }
        other.tail->next = head;
        head = other.head;
        if (tail == nullptr)
        {
            tail = other.tail;
        }
        count += other.count;
        other = FreeList{};
    }
    // Takes the first count blocks off into a list of their own.
    FreeList Split(size_t taken)
    {
        FreeList front;
        front.head = head;
        FreeBlock* last = head;
        for (size_t i = 1; i < taken; ++i)
        {
            last = last->next;
        }
        head = last->next;
        if (head == nullptr)
        {
            tail = nullptr;
        }
        last->next = nullptr;
        front.tail = last;
        front.count = taken;
        count -= taken;
        return front;
    }
};

// Fresh memory not yet cut into blocks.
struct Run
{
    char* next = nullptr;
    char* end = nullptr;
};

} // namespace

// The part of a pool that all threads share, behind its lock.
struct BlockPoolShared
{
    std::mutex lock;
    FreeList freeBlocks;
    std::vector<Run> leftovers;
    Run chunk;
    std::vector<void*> chunks;
    size_t reservedBytes = 0;
    // The next chunk of a pool that fills chunk after chunk (a large model being read),
    // prepared on a thread of its own: its pages are touched there, so that the reader meets
    // them present (on virtual machines a page's first touch costs tens of microseconds even
    // after it was made present). The thread owns the chunk until it sets spareReady; a
    // spare that is not ready when needed stays for the next chunk (a forked child, which
    // lacks the thread, never uses it).
    void* spare = nullptr;
    std::atomic<bool> spareReady{false};

    // A new chunk: the spare when it is ready, else fresh memory.
    void* TakeChunk()
    {
        void* memory = nullptr;
        if (spare != nullptr && spareReady.load(std::memory_order_acquire))
        {
            memory = spare;
            spare = nullptr;
        }
        else
        {
            memory = std::aligned_alloc(kPageBytes, kChunkBytes);
            if (memory == nullptr)
            {
                throw std::bad_alloc();
            }
            reservedBytes += kChunkBytes;
        }
        // Chunks are never given back; the list keeps them reachable for leak checkers.
        chunks.push_back(memory);
        if (spare == nullptr && chunks.size() >= kChunksBeforeSpare)
        {
            PrepareSpare();
        }
        return memory;
    }

    void PrepareSpare()
    {
        void* memory = std::aligned_alloc(kPageBytes, kChunkBytes);
        if (memory == nullptr)
        {
            return;
        }
        spareReady.store(false, std::memory_order_relaxed);
        try
        {
            std::thread(
                [memory, ready = &spareReady]
                {
                    auto* bytes = static_cast<volatile char*>(memory);
                    ::madvise(memory, kChunkBytes, MADV_POPULATE_WRITE);
                    for (size_t offset = 0; offset < kChunkBytes; offset += kPageBytes)
                    {
                        bytes[offset] = 0;
                    }
                    ready->store(true, std::memory_order_release);
                })
                .detach();
        }
        catch (const std::system_error&)
        {
            // No thread to spare: chunks stay fresh memory.
            std::free(memory);
            return;
        }
        spare = memory;
        reservedBytes += kChunkBytes;
    }

    // A run of fresh memory for a thread, room for one block at least: a run a finished
    // thread left, else the next part of the present chunk, else a new chunk.
    Run TakeRun(size_t blockSize)
    {
        if (!leftovers.empty())
        {
            const Run run = leftovers.back();
            leftovers.pop_back();
            return run;
        }
        const size_t runBytes =
            (std::max(kRunBytes, blockSize) + kPageBytes - 1) / kPageBytes * kPageBytes;
        if (static_cast<size_t>(chunk.end - chunk.next) < runBytes)
        {
            void* memory = TakeChunk();
            chunk.next = static_cast<char*>(memory);
            chunk.end = chunk.next + kChunkBytes;
        }
        Run run{chunk.next, chunk.next + runBytes};
        chunk.next += runBytes;
        // The run's pages are made present in one call, which costs far less than taking a
        // page fault at the first touch of each (ignored where the system lacks it).
        ::madvise(run.next, runBytes, MADV_POPULATE_WRITE);
        return run;
    }

    // Keeps what is left of a run for the next thread that needs one.
    void KeepLeftover(Run run, size_t blockSize)
    {
        if (static_cast<size_t>(run.end - run.next) >= blockSize)
        {
            leftovers.push_back(run);
        }
    }
};

namespace
{

BlockPoolShared* g_shared[kMaxPools];
size_t g_blockSizes[kMaxPools];
std::atomic<uint32_t> g_poolCount{0};

// What one thread keeps of each pool; handed back when the thread ends.
struct ThreadBlocks
{
    FreeList freeBlocks[kMaxPools];
    Run runs[kMaxPools];
    bool ended = false;

    ~ThreadBlocks()
    {
        ended = true;
        const uint32_t pools = g_poolCount.load(std::memory_order_acquire);
        for (uint32_t i = 0; i < pools && i < kMaxPools; ++i)
        {
            BlockPoolShared& shared = *g_shared[i];
            std::lock_guard<std::mutex> guard(shared.lock);
            shared.freeBlocks.Splice(freeBlocks[i]);
            shared.KeepLeftover(runs[i], g_blockSizes[i]);
            runs[i] = Run{};
        }
    }
};

thread_local ThreadBlocks t_blocks;

bool ReadPoolingSetting()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
    return false;
#endif
#endif
    const char* setting = std::getenv("TARVIO_ENTITY_POOL");
    return setting == nullptr || std::strcmp(setting, "0") != 0;
}

} // namespace

BlockPool::BlockPool(size_t objectSize)
    : m_objectSize(objectSize),
      m_blockSize(std::max<size_t>((objectSize + 7) / 8 * 8, sizeof(FreeBlock)))
{
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    m_index = g_poolCount.load(std::memory_order_relaxed);
    if (m_index >= kMaxPools)
    {
        throw std::bad_alloc();
    }
    g_shared[m_index] = new BlockPoolShared;
    g_blockSizes[m_index] = m_blockSize;
    g_poolCount.store(m_index + 1, std::memory_order_release);
}

bool BlockPool::IsPoolingOn()
{
    static const bool on = ReadPoolingSetting();
    return on;
}

void* BlockPool::Allocate()
{
    ThreadBlocks& mine = t_blocks;
    if (mine.ended) [[unlikely]]
    {
        // A thread that is ending allocates after its own lists were handed back.
        BlockPoolShared& shared = *g_shared[m_index];
        std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.freeBlocks.head != nullptr)
        {
            return shared.freeBlocks.Pop();
        }
        Run run = shared.TakeRun(m_blockSize);
        void* block = run.next;
        run.next += m_blockSize;
        shared.KeepLeftover(run, m_blockSize);
        return block;
    }
    FreeList& freeBlocks = mine.freeBlocks[m_index];
    if (freeBlocks.head != nullptr)
    {
        return freeBlocks.Pop();
    }
    Run& run = mine.runs[m_index];
    if (static_cast<size_t>(run.end - run.next) < m_blockSize)
    {
        BlockPoolShared& shared = *g_shared[m_index];
        std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.freeBlocks.head != nullptr)
        {
            const size_t taken =
                std::min<size_t>(shared.freeBlocks.count, kMaxThreadFreeBlocks / 2);
            FreeList batch = shared.freeBlocks.Split(taken);
            freeBlocks.Splice(batch);
            return freeBlocks.Pop();
        }
        run = shared.TakeRun(m_blockSize);
    }
    void* block = run.next;
    run.next += m_blockSize;
    return block;
}

void BlockPool::Free(void* block)
{
    ThreadBlocks& mine = t_blocks;
    BlockPoolShared& shared = *g_shared[m_index];
    if (mine.ended) [[unlikely]]
    {
        // A thread that is ending frees after its own lists were handed back.
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.freeBlocks.Push(block);
        return;
    }
    FreeList& freeBlocks = mine.freeBlocks[m_index];
    freeBlocks.Push(block);
    if (freeBlocks.count > kMaxThreadFreeBlocks)
    {
        FreeList batch = freeBlocks.Split(kMaxThreadFreeBlocks / 2);
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.freeBlocks.Splice(batch);
    }
}

BlockPool::Usage BlockPool::GetUsage() const
{
    BlockPoolShared& shared = *g_shared[m_index];
    std::lock_guard<std::mutex> guard(shared.lock);
    return Usage{shared.reservedBytes, shared.freeBlocks.count};
}

void* AllocateFromPool(BlockPool& pool, size_t size)
{
    if (size == pool.GetObjectSize() && BlockPool::IsPoolingOn())
    {
        return pool.Allocate();
    }
    return ::operator new(size);
}

void FreeToPool(BlockPool& pool, void* block, size_t size)
{
    if (block == nullptr)
    {
        return;
    }
    if (size == pool.GetObjectSize() && BlockPool::IsPoolingOn())
    {
        pool.Free(block);
        return;
    }
    ::operator delete(block);
}

} // namespace orlend::model
