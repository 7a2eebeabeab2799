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
constexpr size_t kChunkBytes = BlockPool::kChunkBytes;
constexpr size_t kPageBytes = size_t{1} << 12;
// A pool that has taken this many chunks prepares its next one ahead.
constexpr size_t kChunksBeforeSpare = 2;
// The size of a huge page, to which every chunk is aligned.
constexpr size_t kHugePageBytes = size_t{2} << 20;
// A pool's first run is in small pages, so that a small model holds no whole huge page per
// pool; a pool that needs a second run is filling a larger model: the rest of its first chunk
// is in huge pages, and once half of it is cut, the next chunk is prepared ahead, so that the
// reader does not make that one present itself.
constexpr size_t kFirstChunkSpareBytes = kChunkBytes / 2;
// A thread takes fresh memory from its pool in runs of this size.
constexpr size_t kRunBytes = size_t{256} << 10;
// Freed blocks move between a thread and its pool in batches of this many: a thread keeps
// its list and one full batch beside it, and hands the older batch back when the list fills
// another. A batch moves whole, in constant time, whatever its length.
constexpr size_t kBatchBlocks = 4096;

struct FreeBlock
{
    FreeBlock* next;
};

// Free blocks linked through their first word.
struct FreeList
{
    FreeBlock* head = nullptr;
    size_t count = 0;

    void Push(void* block)
    {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = head;
        head = free;
        ++count;
    }
    void* Pop()
    {
        FreeBlock* free = head;
        head = free->next;
        --count;
        return free;
    }
};

// Fresh memory not yet cut into blocks.
struct Run
{
    char* next = nullptr;
    char* end = nullptr;
};

// The directory of chunks: for each chunk its number (address / kChunkBytes) and its pool,
// as (number << 8) | (pool + 1), 0 in a free entry. Entries are added under the lock and
// never removed, so that readers take none. A chunk that finds the directory full is left
// out: its blocks are simply not found by FindChunk.
constexpr size_t kChunkDirectorySize = 8192;
std::atomic<uint64_t> g_chunkDirectory[kChunkDirectorySize];
std::mutex g_chunkDirectoryLock;

size_t ChunkDirectoryStart(uint64_t number)
{
    return static_cast<size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & (kChunkDirectorySize - 1);
}

void RegisterChunk(const void* chunk, uint32_t pool)
{
    const uint64_t number = reinterpret_cast<uintptr_t>(chunk) / kChunkBytes;
    const uint64_t entry = (number << 8) | (pool + 1);
    std::lock_guard<std::mutex> guard(g_chunkDirectoryLock);
    size_t slot = ChunkDirectoryStart(number);
    for (size_t probe = 0; probe < kChunkDirectorySize / 2; ++probe)
    {
        if (g_chunkDirectory[slot].load(std::memory_order_relaxed) == 0)
        {
            g_chunkDirectory[slot].store(entry, std::memory_order_release);
            return;
        }
        slot = (slot + 1) & (kChunkDirectorySize - 1);
    }
}

// A chunk from the system, aligned to its size, so that the chunk of a block is found from
// the block's address alone; null when no memory is left.
void* MapChunk()
{
    void* mapped = ::mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
    {
        return nullptr;
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
    if (aligned > start)
    {
        ::munmap(mapped, aligned - start);
    }
    const uintptr_t end = start + 2 * kChunkBytes;
    if (end > aligned + kChunkBytes)
    {
        ::munmap(reinterpret_cast<void*>(aligned + kChunkBytes), end - aligned - kChunkBytes);
    }
    return reinterpret_cast<void*>(aligned);
}

// Asks for huge pages for a chunk (aligned to 2 MB, as every chunk is): their first touch costs
// far less than that of 512 small pages. Where the kernel says no (huge pages off, or an old
// kernel), the chunk stays in small pages. Only chunks a pool takes while it holds one already
// are asked for whole, so that a small model's pools, which touch a few runs of one chunk each,
// do not hold a whole huge page per run; a pool's first chunk is asked for beyond its first
// huge page once it needs a second run.
void AdviseHugePages(void* chunk)
{
    ::madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
}

// Makes the pages that hold the bytes present in one call, which costs far less than a page
// fault at the first touch of each (ignored where the system lacks it).
void PopulatePages(const char* from, const char* to)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(from) / kPageBytes * kPageBytes;
    const uintptr_t end =
        (reinterpret_cast<uintptr_t>(to) + kPageBytes - 1) / kPageBytes * kPageBytes;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

} // namespace

// A chunk a pool cuts blocks from, and how many blocks it has cut from it so far (handed to
// threads in runs).
struct ChunkRecord
{
    char* base = nullptr;
    size_t carvedBlocks = 0;
    // Whether the chunk's pages beyond its first huge page were asked for huge pages (every
    // chunk but a pool's first is asked for whole when it is taken).
    bool hugeRest = false;
};

// The part of a pool that all threads share, behind its lock.
struct BlockPoolShared
{
    explicit BlockPoolShared(uint32_t index) : pool(index) {}

    const uint32_t pool;
    std::mutex lock;
    // Free blocks handed back: whole lists, each taken back whole, and single blocks.
    std::vector<FreeList> batches;
    FreeList loose;
    size_t freeCount = 0;
    std::vector<Run> leftovers;
    // The part of the present chunk not yet cut into runs; the present chunk is the last of
    // chunks.
    Run chunk;
    std::vector<ChunkRecord> chunks;
    // Chunks whose memory went back to the system: still mapped and in the directory (so that
    // FindChunk stays lock-free and never names memory of someone else), taken first when a
    // chunk is needed.
    std::vector<char*> released;
    size_t reservedBytes = 0;
    size_t releasedBytes = 0;
    // The next chunk of a pool that fills chunk after chunk (a large model being read),
    // prepared on a thread of its own: its pages are touched there, so that the reader meets
    // them present (on virtual machines a page's first touch costs tens of microseconds even
    // after it was made present). The thread owns the chunk until it sets spareReady; a
    // spare that is not ready when needed stays for the next chunk (a forked child, which
    // lacks the thread, never uses it).
    void* spare = nullptr;
    std::atomic<bool> spareReady{false};

    // A new chunk: the spare when it is ready, else one given back before, else fresh memory.
    void* TakeChunk()
    {
        void* memory = nullptr;
        // The spare is in huge pages and present whole.
        bool hugeWhole = !chunks.empty();
        if (spare != nullptr && spareReady.load(std::memory_order_acquire))
        {
            memory = spare;
            spare = nullptr;
            hugeWhole = true;
        }
        else if (!released.empty())
        {
            memory = TakeReleased();
            if (!chunks.empty())
            {
                AdviseHugePages(memory);
            }
        }
        else
        {
            memory = MapChunk();
            if (memory == nullptr)
            {
                throw std::bad_alloc();
            }
            if (!chunks.empty())
            {
                AdviseHugePages(memory);
            }
            RegisterChunk(memory, pool);
            reservedBytes += kChunkBytes;
        }
        chunks.push_back(ChunkRecord{static_cast<char*>(memory), 0, hugeWhole});
        if (spare == nullptr && chunks.size() >= kChunksBeforeSpare)
        {
            PrepareSpare();
        }
        return memory;
    }

    // A chunk given back before, held again.
    void* TakeReleased()
    {
        void* memory = released.back();
        released.pop_back();
        releasedBytes -= kChunkBytes;
        reservedBytes += kChunkBytes;
        return memory;
    }

    // The spare is a chunk given back before, when there is one, else fresh memory.
    void PrepareSpare()
    {
        void* memory = nullptr;
        if (!released.empty())
        {
            memory = released.back();
            released.pop_back();
            releasedBytes -= kChunkBytes;
        }
        else
        {
            memory = MapChunk();
            if (memory == nullptr)
            {
                return;
            }
            RegisterChunk(memory, pool);
        }
        AdviseHugePages(memory);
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
            // No thread to spare: chunks stay fresh memory; this one serves as the next.
            spare = memory;
            spareReady.store(true, std::memory_order_release);
            reservedBytes += kChunkBytes;
            return;
        }
        spare = memory;
        reservedBytes += kChunkBytes;
    }

    // A run of fresh memory for a thread, room for one block at least: a run a finished
    // thread left, else the next part of the present chunk, else a new chunk. Runs are whole
    // blocks cut from the chunk's start on, so that every block of a chunk lies at a multiple
    // of the block size from the chunk's first byte.
    Run TakeRun(size_t blockSize)
    {
        if (!leftovers.empty())
        {
            const Run run = leftovers.back();
            leftovers.pop_back();
            return run;
        }
        const size_t runBlocks = std::max<size_t>(kRunBytes / blockSize, 1);
        const size_t runBytes = runBlocks * blockSize;
        if (chunks.size() == 1)
        {
            SkipToHugePages(chunks.back(), blockSize);
        }
        if (chunks.empty() || static_cast<size_t>(chunk.end - chunk.next) < runBytes)
        {
            void* memory = TakeChunk();
            chunk.next = static_cast<char*>(memory);
            chunk.end = chunk.next + kChunkBytes;
        }
        Run run{chunk.next, chunk.next + runBytes};
        chunk.next += runBytes;
        ChunkRecord& record = chunks.back();
        record.carvedBlocks += runBlocks;
        if (chunks.size() == 1 && spare == nullptr &&
            static_cast<size_t>(run.end - record.base) >= kFirstChunkSpareBytes)
        {
            PrepareSpare();
        }
        PopulatePages(run.next, run.end);
        return run;
    }

    // A pool's first chunk gives its first run in small pages. A second run means a model
    // larger than a run: it starts at the chunk's second huge page (the first block boundary
    // there), and the rest of the chunk is asked for huge pages, so that it is made present a
    // huge page at a time. The blocks skipped over are never cut and their pages never
    // touched, so they cost no memory. Only the chunk being cut moves on; one kept after
    // others were given back is not cut further.
    void SkipToHugePages(ChunkRecord& record, size_t blockSize)
    {
        if (record.hugeRest || record.carvedBlocks == 0 || chunk.next < record.base ||
            chunk.next > record.base + kChunkBytes)
        {
            return;
        }
        record.hugeRest = true;
        const size_t skipTo = (kHugePageBytes + blockSize - 1) / blockSize * blockSize;
        char* const start = record.base + skipTo;
        if (start >= chunk.end)
        {
            return;
        }
        chunk.next = std::max(chunk.next, start);
        ::madvise(record.base + kHugePageBytes, kChunkBytes - kHugePageBytes, MADV_HUGEPAGE);
    }

    // Gives the memory of every chunk whose blocks are all free here (in the shared lists or
    // in runs left here) back to the system; the chunks stay the pool's, for later use.
    // Blocks that a thread keeps in its own lists or run count as in use, so a chunk any
    // thread may still touch is never given back. Called with the lock held.
    void ReleaseFreeChunks(size_t blockSize)
    {
        // Room for every chunk given back, made first: GiveBack then cannot fail.
        released.reserve(released.size() + chunks.size() + 1);
        // A spare prepared ahead holds its pages too; once its thread is done with it, it
        // goes back like any free chunk.
        if (spare != nullptr && spareReady.load(std::memory_order_acquire))
        {
            GiveBack(static_cast<char*>(spare));
            spare = nullptr;
        }
        if (chunks.empty())
        {
            return;
        }
        size_t leftoverBlocks = 0;
        for (const Run& run : leftovers)
        {
            leftoverBlocks += static_cast<size_t>(run.end - run.next) / blockSize;
        }
        size_t carvedBlocks = 0;
        for (const ChunkRecord& record : chunks)
        {
            carvedBlocks += record.carvedBlocks;
        }
        // Every block ever cut is back here (a model closed and no other holds blocks): every
        // chunk goes, without a walk over the blocks.
        if (freeCount + leftoverBlocks == carvedBlocks)
        {
            batches.clear();
            loose = FreeList{};
            freeCount = 0;
            leftovers.clear();
            chunk = Run{};
            for (const ChunkRecord& record : chunks)
            {
                GiveBack(record.base);
            }
            chunks.clear();
            return;
        }
        // A chunk can be free only when a chunk's worth of free blocks is held; below that
        // the walk over the free lists would find little to give back.
        if ((freeCount + leftoverBlocks) * blockSize < kChunkBytes)
        {
            return;
        }
        // The free blocks of each chunk, found from their addresses (the chunks are aligned
        // to their size).
        std::vector<std::pair<uintptr_t, size_t>> numbers;
        numbers.reserve(chunks.size());
        for (size_t i = 0; i < chunks.size(); ++i)
        {
            numbers.emplace_back(reinterpret_cast<uintptr_t>(chunks[i].base) / kChunkBytes, i);
        }
        std::sort(numbers.begin(), numbers.end());
        std::vector<size_t> freeBlocks(chunks.size(), 0);
        uintptr_t lastNumber = ~uintptr_t{0};
        size_t lastIndex = 0;
        const auto chunkOf = [&](const void* address)
        {
            const uintptr_t number = reinterpret_cast<uintptr_t>(address) / kChunkBytes;
            if (number != lastNumber)
            {
                const auto found = std::lower_bound(numbers.begin(), numbers.end(),
                                                    std::pair<uintptr_t, size_t>{number, 0});
                lastNumber = number;
                lastIndex = found != numbers.end() && found->first == number ? found->second
                                                                             : chunks.size();
            }
            return lastIndex;
        };
        const auto countList = [&](const FreeList& list)
        {
            for (const FreeBlock* block = list.head; block != nullptr; block = block->next)
            {
                const size_t index = chunkOf(block);
                if (index < chunks.size())
                {
                    ++freeBlocks[index];
                }
            }
        };
        for (const FreeList& batch : batches)
        {
            countList(batch);
        }
        countList(loose);
        for (const Run& run : leftovers)
        {
            const size_t index = chunkOf(run.next);
            if (index < chunks.size())
            {
                freeBlocks[index] += static_cast<size_t>(run.end - run.next) / blockSize;
            }
        }
        std::vector<bool> empty(chunks.size(), false);
        bool any = false;
        for (size_t i = 0; i < chunks.size(); ++i)
        {
            empty[i] = chunks[i].carvedBlocks > 0 && freeBlocks[i] == chunks[i].carvedBlocks;
            any = any || empty[i];
        }
        if (!any)
        {
            return;
        }
        // Made before anything changes, so that a failure to make it changes nothing.
        std::vector<ChunkRecord> kept;
        kept.reserve(chunks.size());
        const auto inEmpty = [&](const void* address)
        {
            const size_t index = chunkOf(address);
            return index < chunks.size() && empty[index];
        };
        // The free lists without the blocks of those chunks.
        const auto filter = [&](FreeList& list)
        {
            FreeList kept;
            FreeBlock** tail = &kept.head;
            for (FreeBlock* block = list.head; block != nullptr;)
            {
                FreeBlock* next = block->next;
                if (!inEmpty(block))
                {
                    *tail = block;
                    tail = &block->next;
                    ++kept.count;
                }
                block = next;
            }
            *tail = nullptr;
            freeCount -= list.count - kept.count;
            list = kept;
        };
        for (FreeList& batch : batches)
        {
            filter(batch);
        }
        batches.erase(std::remove_if(batches.begin(), batches.end(),
                                     [](const FreeList& batch) { return batch.head == nullptr; }),
                      batches.end());
        filter(loose);
        leftovers.erase(std::remove_if(leftovers.begin(), leftovers.end(),
                                       [&](const Run& run) { return inEmpty(run.next); }),
                        leftovers.end());
        // The present chunk, when free, is left whole: the next run starts a chunk.
        if (empty.back())
        {
            chunk = Run{};
        }
        for (size_t i = 0; i < chunks.size(); ++i)
        {
            if (empty[i])
            {
                GiveBack(chunks[i].base);
            }
            else
            {
                kept.push_back(chunks[i]);
            }
        }
        // When the present chunk went, the last one kept is not cut further: the next run
        // takes a chunk of its own.
        chunks.swap(kept);
    }

    // Gives a chunk's pages back to the system. The mapping stays the pool's, and its pages
    // read as zero when touched again; it is in small pages until it serves as a pool's second
    // chunk or later.
    void GiveBack(char* base)
    {
        ::madvise(base, kChunkBytes, MADV_DONTNEED);
        ::madvise(base, kChunkBytes, MADV_NOHUGEPAGE);
        released.push_back(base);
        reservedBytes -= kChunkBytes;
        releasedBytes += kChunkBytes;
    }

    void PutBatch(FreeList& list)
    {
        if (list.head == nullptr)
        {
            return;
        }
        freeCount += list.count;
        batches.push_back(list);
        list = FreeList{};
    }

    // A whole list of free blocks (empty when none is held).
    FreeList TakeBatch()
    {
        FreeList taken;
        if (!batches.empty())
        {
            taken = batches.back();
            batches.pop_back();
        }
        else
        {
            taken = loose;
            loose = FreeList{};
        }
        freeCount -= taken.count;
        return taken;
    }

    // One free block, null when none is held.
    void* PopOne()
    {
        if (loose.head == nullptr)
        {
            if (batches.empty())
            {
                return nullptr;
            }
            loose = batches.back();
            batches.pop_back();
        }
        --freeCount;
        return loose.Pop();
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
    // A full batch kept beside the list.
    FreeList fullBatches[kMaxPools];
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
            shared.PutBatch(freeBlocks[i]);
            shared.PutBatch(fullBatches[i]);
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
    g_shared[m_index] = new BlockPoolShared(m_index);
    g_blockSizes[m_index] = m_blockSize;
    g_poolCount.store(m_index + 1, std::memory_order_release);
}

bool BlockPool::IsPoolingOn()
{
    static const bool on = ReadPoolingSetting();
    return on;
}

namespace
{
// The parts of Allocate and Free beyond the thread's own list, out of line, so that the usual
// allocation and free save no registers for them.
[[gnu::noinline]] void* AllocateBeyondList(ThreadBlocks& mine, uint32_t index, size_t blockSize)
{
    BlockPoolShared& shared = *g_shared[index];
    if (mine.ended)
    {
        // A thread that is ending allocates after its own lists were handed back.
        std::lock_guard<std::mutex> guard(shared.lock);
        if (void* block = shared.PopOne())
        {
            return block;
        }
        Run run = shared.TakeRun(blockSize);
        void* block = run.next;
        run.next += blockSize;
        shared.KeepLeftover(run, blockSize);
        return block;
    }
    FreeList& freeBlocks = mine.freeBlocks[index];
    if (FreeList& full = mine.fullBatches[index]; full.head != nullptr)
    {
        freeBlocks = full;
        full = FreeList{};
        return freeBlocks.Pop();
    }
    Run& run = mine.runs[index];
    if (static_cast<size_t>(run.end - run.next) < blockSize)
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        freeBlocks = shared.TakeBatch();
        if (freeBlocks.head != nullptr)
        {
            return freeBlocks.Pop();
        }
        run = shared.TakeRun(blockSize);
    }
    void* block = run.next;
    run.next += blockSize;
    return block;
}

// The block is null when it went on the thread's list, which is full now.
[[gnu::noinline]] void FreeBeyondList(ThreadBlocks& mine, uint32_t index, void* block)
{
    BlockPoolShared& shared = *g_shared[index];
    if (block != nullptr)
    {
        // A thread that is ending frees after its own lists were handed back.
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.loose.Push(block);
        ++shared.freeCount;
        return;
    }
    // The list is full: it becomes the batch kept beside, and the one kept before goes back.
    FreeList& freeBlocks = mine.freeBlocks[index];
    FreeList& full = mine.fullBatches[index];
    if (full.head != nullptr)
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.PutBatch(full);
    }
    full = freeBlocks;
    freeBlocks = FreeList{};
}
} // namespace

void* BlockPool::Allocate()
{
    ThreadBlocks& mine = t_blocks;
    FreeList& freeBlocks = mine.freeBlocks[m_index];
    // An ending thread's lists are empty.
    if (freeBlocks.head != nullptr) [[likely]]
    {
        return freeBlocks.Pop();
    }
    // Fresh memory of the thread's run, while no freed block is kept (a large read).
    Run& run = mine.runs[m_index];
    if (mine.fullBatches[m_index].head == nullptr &&
        static_cast<size_t>(run.end - run.next) >= m_blockSize)
    {
        void* block = run.next;
        run.next += m_blockSize;
        return block;
    }
    return AllocateBeyondList(mine, m_index, m_blockSize);
}

void BlockPool::Free(void* block)
{
    ThreadBlocks& mine = t_blocks;
    if (!mine.ended) [[likely]]
    {
        FreeList& freeBlocks = mine.freeBlocks[m_index];
        freeBlocks.Push(block);
        if (freeBlocks.count < kBatchBlocks) [[likely]]
        {
            return;
        }
        FreeBeyondList(mine, m_index, nullptr);
        return;
    }
    FreeBeyondList(mine, m_index, block);
}

bool BlockPool::FindChunk(const void* address, ChunkPlace& place)
{
    const uint64_t number = reinterpret_cast<uintptr_t>(address) / kChunkBytes;
    size_t slot = ChunkDirectoryStart(number);
    for (size_t probe = 0; probe < kChunkDirectorySize / 2; ++probe)
    {
        const uint64_t entry = g_chunkDirectory[slot].load(std::memory_order_acquire);
        if (entry == 0)
        {
            return false;
        }
        if (entry >> 8 == number)
        {
            place.chunk = reinterpret_cast<const char*>(number * kChunkBytes);
            place.blockSize = g_blockSizes[(entry & 0xFF) - 1];
            return true;
        }
        slot = (slot + 1) & (kChunkDirectorySize - 1);
    }
    return false;
}

BlockPool::Usage BlockPool::GetUsage() const
{
    BlockPoolShared& shared = *g_shared[m_index];
    std::lock_guard<std::mutex> guard(shared.lock);
    return Usage{shared.reservedBytes, shared.freeCount, shared.releasedBytes};
}

namespace
{
void ReleasePool(uint32_t index)
{
    BlockPoolShared& shared = *g_shared[index];
    ThreadBlocks& mine = t_blocks;
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!mine.ended)
    {
        // This thread's own blocks and run go back first, so that the chunks they lie in can
        // be found free; the thread's next allocations take them back from the pool.
        shared.PutBatch(mine.freeBlocks[index]);
        shared.PutBatch(mine.fullBatches[index]);
        shared.KeepLeftover(mine.runs[index], g_blockSizes[index]);
        mine.runs[index] = Run{};
    }
    try
    {
        shared.ReleaseFreeChunks(g_blockSizes[index]);
    }
    catch (const std::bad_alloc&)
    {
        // No room for the count: the chunks stay, which is always safe.
    }
}
} // namespace

void BlockPool::ReleaseFreeChunks()
{
    ReleasePool(m_index);
}

void BlockPool::ReleaseAllFreeChunks()
{
    const uint32_t pools = g_poolCount.load(std::memory_order_acquire);
    for (uint32_t i = 0; i < pools && i < kMaxPools; ++i)
    {
        ReleasePool(i);
    }
}

void AdviseHugePagesWithin(const void* data, size_t bytes)
{
    constexpr size_t kLeastBytes = 2 * kHugePageBytes;
    if (data == nullptr || bytes < kLeastBytes)
    {
        return;
    }
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const uintptr_t end = (start + bytes) / kHugePageBytes * kHugePageBytes;
    if (end > first)
    {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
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
