// The block pool of the model's small objects: distinct aligned blocks, reuse of freed ones,
// blocks freed on another thread or left by an ended thread coming back, other sizes going to
// the global allocator, chunks whose blocks are all free given back to the system while every
// block in use (or kept by a thread) stays valid, and the pooled entity classes built on it.

#include "kernel/BlockPool.h"

#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kerneltest
{
namespace
{

using orlend::model::BlockPool;

struct Pooled
{
    BlockPool& pool;
    std::vector<void*> blocks;

    void Allocate(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            void* block = pool.Allocate();
            std::memset(block, 0xA5, pool.GetBlockSize());
            blocks.push_back(block);
        }
    }
    void FreeAll()
    {
        for (void* block : blocks)
        {
            pool.Free(block);
        }
        blocks.clear();
    }
};

TEST(BlockPool, BlocksAreDistinctAlignedAndReusedAfterFree)
{
    static BlockPool& pool = *new BlockPool(44);
    EXPECT_EQ(pool.GetObjectSize(), 44u);
    EXPECT_EQ(pool.GetBlockSize(), 48u);
    Pooled pooled{pool, {}};
    pooled.Allocate(10000);
    std::set<void*> distinct(pooled.blocks.begin(), pooled.blocks.end());
    EXPECT_EQ(distinct.size(), 10000u);
    for (void* block : pooled.blocks)
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    }
    const size_t reserved = pool.GetUsage().reservedBytes;
    EXPECT_GE(reserved, 10000u * 48u);
    // Freed blocks serve the next allocations: no fresh memory is taken.
    pooled.FreeAll();
    pooled.Allocate(10000);
    EXPECT_EQ(pool.GetUsage().reservedBytes, reserved);
    pooled.FreeAll();
}

TEST(BlockPool, BlocksFreedOnAnotherThreadOrLeftByAnEndedThreadAreReused)
{
    static BlockPool& pool = *new BlockPool(88);
    Pooled pooled{pool, {}};
    // Made on a thread that ends, freed here: more than a thread keeps, so batches go back.
    std::thread([&] { pooled.Allocate(50000); }).join();
    const size_t reserved = pool.GetUsage().reservedBytes;
    pooled.FreeAll();
    EXPECT_GT(pool.GetUsage().sharedFreeBlocks, 0u);
    // Another thread allocates as many again from what came back and ends, handing back
    // its own list.
    std::thread(
        [&]
        {
            pooled.Allocate(50000);
            pooled.FreeAll();
        })
        .join();
    EXPECT_EQ(pool.GetUsage().reservedBytes, reserved);
    EXPECT_GE(pool.GetUsage().sharedFreeBlocks, 50000u - 8192u);
}

TEST(BlockPool, ThreadsAllocatingAndFreeingAtOnceGetDistinctBlocks)
{
    static BlockPool& pool = *new BlockPool(64);
    std::vector<std::vector<void*>> made(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < made.size(); ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 5; ++round)
                {
                    for (int i = 0; i < 20000; ++i)
                    {
                        void* block = pool.Allocate();
                        std::memset(block, static_cast<int>(t), 64);
                        made[t].push_back(block);
                    }
                    for (size_t i = 0; i + 1 < made[t].size(); i += 2)
                    {
                        pool.Free(made[t][i]);
                    }
                    std::vector<void*> kept;
                    for (size_t i = 1; i < made[t].size(); i += 2)
                    {
                        kept.push_back(made[t][i]);
                    }
                    made[t] = kept;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::set<void*> distinct;
    for (size_t t = 0; t < made.size(); ++t)
    {
        for (void* block : made[t])
        {
            EXPECT_TRUE(distinct.insert(block).second);
            EXPECT_EQ(*static_cast<unsigned char*>(block), t);
        }
    }
    for (void* block : distinct)
    {
        pool.Free(block);
    }
}

TEST(BlockPool, OtherSizesComeFromTheGlobalAllocator)
{
    static BlockPool& pool = *new BlockPool(40);
    const size_t reserved = pool.GetUsage().reservedBytes;
    void* larger = orlend::model::AllocateFromPool(pool, 48);
    EXPECT_EQ(pool.GetUsage().reservedBytes, reserved);
    orlend::model::FreeToPool(pool, larger, 48);
    orlend::model::FreeToPool(pool, nullptr, 40);
}

// A pool filling chunk after chunk has its next chunk prepared on a thread of its own; the
// blocks cut from prepared and fresh chunks alike are distinct and keep what was written into
// them (the preparing thread never touches a chunk once the pool uses it).
TEST(BlockPool, ChunksPreparedAheadGiveDistinctBlocksThatKeepTheirContents)
{
    static BlockPool& pool = *new BlockPool(4000);
    std::vector<uint32_t*> blocks;
    // Five chunks of 8 MiB, with pauses that let the preparing thread finish its chunk.
    for (uint32_t i = 0; i < 10000; ++i)
    {
        if (i % 2000 == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        auto* block = static_cast<uint32_t*>(pool.Allocate());
        for (size_t word = 0; word < 1000; word += 64)
        {
            block[word] = i;
        }
        block[999] = ~i;
        blocks.push_back(block);
    }
    EXPECT_GE(pool.GetUsage().reservedBytes, size_t{10000} * 4000);
    std::set<uint32_t*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (uint32_t i = 0; i < blocks.size(); ++i)
    {
        bool kept = blocks[i][999] == ~i;
        for (size_t word = 0; word < 1000; word += 64)
        {
            kept = kept && blocks[i][word] == i;
        }
        EXPECT_TRUE(kept) << "block " << i;
        pool.Free(blocks[i]);
    }
}

// Every block, whatever thread cut it and across chunks, is found in its chunk: aligned to the
// chunk size, holding the block, at a multiple of the block size from the chunk's start.
// Memory of no pool is not found.
TEST(BlockPool, BlocksAreFoundInTheirChunkAtMultiplesOfTheBlockSize)
{
    static BlockPool& pool = *new BlockPool(44);
    std::vector<void*> blocks(3 * BlockPool::kChunkBytes / pool.GetBlockSize());
    std::thread([&] { blocks[0] = pool.Allocate(); }).join();
    for (size_t i = 1; i < blocks.size(); ++i)
    {
        blocks[i] = pool.Allocate();
    }
    std::set<const char*> chunks;
    for (void* block : blocks)
    {
        BlockPool::ChunkPlace place;
        ASSERT_TRUE(BlockPool::FindChunk(block, place));
        EXPECT_EQ(place.blockSize, 48u);
        const auto* address = static_cast<const char*>(block);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(place.chunk) % BlockPool::kChunkBytes, 0u);
        ASSERT_GE(address, place.chunk);
        ASSERT_LE(address + 48, place.chunk + BlockPool::kChunkBytes);
        EXPECT_EQ(static_cast<size_t>(address - place.chunk) % 48, 0u);
        chunks.insert(place.chunk);
    }
    EXPECT_GE(chunks.size(), 3u);
    const std::vector<char> heap(64);
    static const char staticBytes[8] = {};
    BlockPool::ChunkPlace place;
    EXPECT_FALSE(BlockPool::FindChunk(heap.data(), place));
    EXPECT_FALSE(BlockPool::FindChunk(staticBytes, place));
    EXPECT_FALSE(BlockPool::FindChunk(nullptr, place));
    for (void* block : blocks)
    {
        pool.Free(block);
    }
}

// Whether the page holding the address is in memory.
bool IsResident(const void* address)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(address) / page * page;
    unsigned char present = 0;
    return ::mincore(reinterpret_cast<void*>(start), page, &present) == 0 && (present & 1) != 0;
}

uintptr_t ChunkNumber(const void* block)
{
    return reinterpret_cast<uintptr_t>(block) / BlockPool::kChunkBytes;
}

// A pool whose blocks were all freed, on this thread and on one that ended, gives its chunks'
// memory back; the blocks it hands out next are fresh, distinct and usable, and come from the
// chunks given back before any new one is taken.
TEST(BlockPool, APoolWhoseBlocksAreAllFreedGivesBackItsChunks)
{
    static BlockPool& pool = *new BlockPool(64);
    const size_t perChunk = BlockPool::kChunkBytes / pool.GetBlockSize();
    Pooled here{pool, {}};
    Pooled ended{pool, {}};
    here.Allocate(2 * perChunk);
    std::thread([&] { ended.Allocate(perChunk); }).join();
    std::set<uintptr_t> chunks;
    for (void* block : here.blocks)
    {
        chunks.insert(ChunkNumber(block));
    }
    for (void* block : ended.blocks)
    {
        chunks.insert(ChunkNumber(block));
    }
    ASSERT_GE(chunks.size(), 3u);
    void* first = here.blocks.front();
    const size_t reserved = pool.GetUsage().reservedBytes;
    here.FreeAll();
    ended.FreeAll();
    // Freed but not yet given back: the pool keeps the memory until asked.
    EXPECT_EQ(pool.GetUsage().reservedBytes, reserved);
    EXPECT_TRUE(IsResident(first));

    pool.ReleaseFreeChunks();
    // The chunk prepared ahead goes back only once its thread has touched its pages: ask until
    // it has, so that asking again below finds nothing more.
    for (int wait = 0; wait < 500 && pool.GetUsage().reservedBytes != 0; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pool.ReleaseFreeChunks();
    }
    const BlockPool::Usage usage = pool.GetUsage();
    // Every chunk blocks were cut from, and the one prepared ahead.
    EXPECT_GE(usage.releasedBytes, chunks.size() * BlockPool::kChunkBytes);
    EXPECT_LE(usage.reservedBytes, BlockPool::kChunkBytes);
    EXPECT_EQ(usage.reservedBytes + usage.releasedBytes, reserved);
    EXPECT_EQ(usage.sharedFreeBlocks, 0u);
    EXPECT_FALSE(IsResident(first));
    // Asking again finds nothing more.
    pool.ReleaseFreeChunks();
    EXPECT_EQ(pool.GetUsage().releasedBytes, usage.releasedBytes);

    here.Allocate(2 * perChunk);
    std::set<void*> distinct(here.blocks.begin(), here.blocks.end());
    EXPECT_EQ(distinct.size(), here.blocks.size());
    EXPECT_EQ(pool.GetUsage().reservedBytes + pool.GetUsage().releasedBytes, reserved);
    here.FreeAll();
    pool.ReleaseFreeChunks();
}

// A pool still holding blocks keeps every chunk that has one: in use here, or free in the own
// list of a thread that runs on. Those blocks keep what was written into them; only the chunks
// whose blocks are all back in the pool go.
TEST(BlockPool, APoolStillHoldingBlocksKeepsThemValid)
{
    static BlockPool& pool = *new BlockPool(120);
    const size_t perChunk = BlockPool::kChunkBytes / pool.GetBlockSize();
    Pooled pooled{pool, {}};
    pooled.Allocate(6 * perChunk);
    std::set<uintptr_t> chunks;
    for (void* block : pooled.blocks)
    {
        chunks.insert(ChunkNumber(block));
    }
    ASSERT_GE(chunks.size(), 6u);
    // One block of the first chunk stays in use, one in the middle of the last chunk too.
    void* kept = pooled.blocks.front();
    void* keptLast = pooled.blocks[pooled.blocks.size() - perChunk / 2];
    std::memset(kept, 0x3C, pool.GetBlockSize());
    std::memset(keptLast, 0x3C, pool.GetBlockSize());
    for (void* block : pooled.blocks)
    {
        if (block != kept && block != keptLast)
        {
            pool.Free(block);
        }
    }
    pooled.blocks.clear();

    // A thread that runs on keeps a few freed blocks in its own list, in a chunk of their own.
    std::mutex lock;
    std::condition_variable changed;
    int step = 0;
    std::vector<void*> threadBlocks;
    bool threadKept = false;
    std::thread other(
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                void* block = pool.Allocate();
                std::memset(block, 0x5A, pool.GetBlockSize());
                threadBlocks.push_back(block);
            }
            for (void* block : threadBlocks)
            {
                pool.Free(block);
            }
            std::unique_lock<std::mutex> guard(lock);
            step = 1;
            changed.notify_all();
            changed.wait(guard, [&] { return step == 2; });
            // The same blocks come back from the thread's own list, with what they held past
            // the list's link.
            threadKept = true;
            for (int i = 0; i < 100; ++i)
            {
                auto* block = static_cast<unsigned char*>(pool.Allocate());
                threadKept = threadKept && block[pool.GetBlockSize() - 1] == 0x5A;
                pool.Free(block);
            }
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return step == 1; });
    }
    pool.ReleaseFreeChunks();
    {
        std::lock_guard<std::mutex> guard(lock);
        step = 2;
    }
    changed.notify_all();
    other.join();
    EXPECT_TRUE(threadKept);

    const auto* bytes = static_cast<const unsigned char*>(kept);
    const auto* lastBytes = static_cast<const unsigned char*>(keptLast);
    for (size_t i = 0; i < pool.GetBlockSize(); ++i)
    {
        ASSERT_EQ(bytes[i], 0x3C);
        ASSERT_EQ(lastBytes[i], 0x3C);
    }
    // The chunks between the two kept blocks went; the two that hold them stayed, and those
    // of the batch of freed blocks the other thread took into its own list (one or two)
    const size_t released = pool.GetUsage().releasedBytes;
    EXPECT_GE(released, (chunks.size() - 4) * BlockPool::kChunkBytes);
    // (and the one prepared ahead, once ready).
    EXPECT_LE(released, (chunks.size() - 1) * BlockPool::kChunkBytes);
    EXPECT_TRUE(IsResident(kept));
    EXPECT_TRUE(IsResident(keptLast));

    // The blocks handed out next are distinct from the two in use.
    pooled.Allocate(2 * perChunk);
    std::set<void*> distinct(pooled.blocks.begin(), pooled.blocks.end());
    EXPECT_EQ(distinct.size(), pooled.blocks.size());
    EXPECT_EQ(distinct.count(kept), 0u);
    EXPECT_EQ(distinct.count(keptLast), 0u);
    EXPECT_EQ(bytes[0], 0x3C);
    pooled.blocks.push_back(kept);
    pooled.blocks.push_back(keptLast);
    pooled.FreeAll();
}

// Threads allocating, writing and freeing while another gives chunks back: no block in use is
// ever given back (each keeps its thread's mark) nor handed out twice.
TEST(BlockPool, ChunksGivenBackWhileThreadsAllocateLeaveBlocksInUseAlone)
{
    static BlockPool& pool = *new BlockPool(200);
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                const auto mark = static_cast<unsigned char>(t + 1);
                for (int round = 0; round < 6; ++round)
                {
                    std::vector<unsigned char*> blocks;
                    for (int i = 0; i < 60000; ++i)
                    {
                        auto* block = static_cast<unsigned char*>(pool.Allocate());
                        std::memset(block, mark, 200);
                        blocks.push_back(block);
                    }
                    for (unsigned char* block : blocks)
                    {
                        if (block[8] != mark || block[199] != mark)
                        {
                            ++faults;
                        }
                        pool.Free(block);
                    }
                }
            });
    }
    std::thread releasing(
        [&]
        {
            while (!done.load())
            {
                pool.ReleaseFreeChunks();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    done = true;
    releasing.join();
    EXPECT_EQ(faults.load(), 0);
    // All blocks are free and the threads ended: everything can go.
    pool.ReleaseFreeChunks();
    EXPECT_EQ(pool.GetUsage().sharedFreeBlocks, 0u);
}

// The topology's entities are made, copied and deleted through their pools like any object.
TEST(BlockPool, PooledEntitiesAreMadeCopiedAndDeleted)
{
    std::vector<orlend::model::CEntity*> entities;
    for (int i = 0; i < 1000; ++i)
    {
        entities.push_back(new orlend::model::CVertex);
        entities.push_back(new orlend::model::CEdge);
        entities.push_back(new orlend::model::CEdgeUse);
        entities.push_back(new orlend::model::CLoop);
        entities.push_back(new orlend::model::CFace);
    }
    for (orlend::model::CEntity* entity : entities)
    {
        EXPECT_TRUE(std::string(entity->GetRuntimeClass()->m_className).rfind("C", 0) == 0);
        delete entity;
    }
}

} // namespace
} // namespace kerneltest
