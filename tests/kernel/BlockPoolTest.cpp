// The block pool of the model's small objects: distinct aligned blocks, reuse of freed ones,
// blocks freed on another thread or left by an ended thread coming back, other sizes going to
// the global allocator, and the pooled entity classes built on it.

#include "kernel/BlockPool.h"

#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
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
