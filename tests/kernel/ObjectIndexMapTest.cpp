// The storing archive's index map: keys in pool chunks (at block starts or inside blocks),
// on the heap and in static memory are found with their index, replaced, counted and copied
// into a hashed map; keys never entered are not found, in chunks with entries or without.

#include "kernel/ObjectIndexMap.h"

#include "kernel/BlockPool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace kerneltest
{
namespace
{

using orlend::mfc::CMapPtrToPtr;
using orlend::mfc::ObjectIndexMap;
using orlend::model::BlockPool;

uint32_t ValueOf(const CMapPtrToPtr& map, const void* key)
{
    void* value = nullptr;
    if (!map.Lookup(const_cast<void*>(key), value))
    {
        return 0;
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

struct KeyCase
{
    const char* name;
    // Blocks of this size from a pool of their own; 0 for heap keys.
    size_t pooledSize;
    // The key's offset from its block's start.
    size_t offset;
    size_t count;
};

class ObjectIndexMapKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(ObjectIndexMapKeys, AreFoundReplacedAndCopied)
{
    const KeyCase& row = GetParam();
    // One pool per block size for the whole run. Pools are never destroyed, so the map is
    // never destroyed either: its pools stay reachable to the leak checker at exit.
    static auto& pools = *new std::map<size_t, BlockPool*>();
    const size_t count = row.count;
    std::vector<char*> blocks;
    std::vector<std::unique_ptr<char[]>> heap;
    BlockPool* pool = nullptr;
    if (row.pooledSize != 0)
    {
        auto& slot = pools[row.pooledSize];
        if (slot == nullptr)
        {
            slot = new BlockPool(row.pooledSize);
        }
        pool = slot;
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (pool != nullptr)
        {
            blocks.push_back(static_cast<char*>(pool->Allocate()));
        }
        else
        {
            heap.push_back(std::make_unique<char[]>(32));
            blocks.push_back(heap.back().get());
        }
    }
    ObjectIndexMap map(137);
    // Every other block is entered; the others stay unknown.
    for (size_t i = 0; i < count; i += 2)
    {
        map.SetAt(blocks[i] + row.offset, static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(map.GetCount(), (count + 1) / 2);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t expected = i % 2 == 0 ? static_cast<uint32_t>(i + 1) : 0;
        ASSERT_EQ(map.Find(blocks[i] + row.offset), expected) << "key " << i;
    }
    // Replacing keeps the count.
    map.SetAt(blocks[0] + row.offset, 7777777);
    EXPECT_EQ(map.Find(blocks[0] + row.offset), 7777777u);
    EXPECT_EQ(map.GetCount(), (count + 1) / 2);
    static const char record[16] = {};
    map.SetAt(record, 99999999);
    EXPECT_EQ(map.Find(record), 99999999u);
    EXPECT_EQ(map.Find(record + 8), 0u);
    EXPECT_EQ(map.Find(nullptr), 0u);

    CMapPtrToPtr copy;
    map.CopyTo(copy);
    EXPECT_EQ(static_cast<size_t>(copy.GetCount()), map.GetCount());
    EXPECT_EQ(ValueOf(copy, blocks[0] + row.offset), 7777777u);
    EXPECT_EQ(ValueOf(copy, record), 99999999u);
    for (size_t i = 2; i < count; i += 2)
    {
        ASSERT_EQ(ValueOf(copy, blocks[i] + row.offset), i + 1) << "key " << i;
    }
    for (char* block : blocks)
    {
        if (pool != nullptr)
        {
            pool->Free(block);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ObjectIndexMapKeys,
    // More blocks than one part of a leaf holds; the large blocks span several chunks.
    ::testing::Values(KeyCase{"SmallestBlocks", 8, 0, 40000},
                      KeyCase{"EntitySizedBlocks", 72, 0, 40000},
                      KeyCase{"InsideBlocks", 72, 8, 40000}, KeyCase{"LargeBlocks", 3000, 0, 6000},
                      KeyCase{"HeapKeys", 0, 0, 5000}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Keys of several chunks met in turn (as a write goes between the pools of the entity kinds)
// keep their own indexes; maps made one after another start empty.
TEST(ObjectIndexMap, KeysOfManyChunksInTurnAndMapsOneAfterAnother)
{
    static BlockPool& small = *new BlockPool(16);
    static BlockPool& large = *new BlockPool(200);
    std::vector<char*> keys;
    for (size_t i = 0; i < 3 * BlockPool::kChunkBytes / 200; ++i)
    {
        keys.push_back(static_cast<char*>((i % 2 == 0 ? small : large).Allocate()));
    }
    for (int round = 0; round < 2; ++round)
    {
        ObjectIndexMap map(16);
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_EQ(map.Find(keys[i]), 0u);
            map.SetAt(keys[i], static_cast<uint32_t>(i + 1 + round));
        }
        for (size_t i = 0; i < keys.size(); ++i)
        {
            ASSERT_EQ(map.Find(keys[i]), i + 1 + round) << "key " << i;
        }
    }
    for (size_t i = 0; i < keys.size(); ++i)
    {
        (i % 2 == 0 ? small : large).Free(keys[i]);
    }
}

} // namespace
} // namespace kerneltest
