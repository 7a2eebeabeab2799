/*
 * Splits a key's address into a chunk number and an offset, and keeps the indexes of pool objects
 * in arrays reached through one leaf per chunk; other keys go to m_others. SetAt makes leaves and
 * parts on demand, Find reads them through the cache, and CopyTo turns them back into addresses.
 * With 48-byte blocks, offset 960000 is block 20000, held in part 1 at entry 3616. An index of 0
 * means absent throughout. Find fills the cache although it is const, so concurrent lookups on one
 * map need a lock outside.
 */
#include "kernel/ObjectIndexMap.h"

#include "kernel/BlockPool.h"

#include <cassert>
#include <cstring>

namespace orlend::mfc
{

namespace
{
constexpr size_t kPartBytes = size_t{1} << 16;

model::BlockPool& PartPool()
{
    // Shared by all maps and never destroyed, so a map that dies during program exit can still
    // give its parts back.
    static model::BlockPool& pool = *new model::BlockPool(kPartBytes);
    return pool;
}

void* NumberAsKey(uintptr_t number)
{
    return reinterpret_cast<void*>(number);
}
} // namespace

// The header repeats the pool's chunk size; with different values the address arithmetic would no
// longer match the pool's chunks.
static_assert(model::BlockPool::kChunkBytes == size_t{8} << 20);

ObjectIndexMap::ObjectIndexMap(uint32_t hashSize)
{
    static_assert(kPartEntries * sizeof(uint32_t) == kPartBytes);
    // Blocks are 8 bytes at least, so the reciprocal is at most 2^41 + 1 and its product with
    // an offset (below 2^23) fits in 64 bits; the rounding adds less than 2^-21 to the
    // quotient, less than the distance of any offset over a block size to the next integer.
    static_assert(kChunkBytes == uint64_t{1} << 23 && kReciprocalShift == 44);
    // A quotient that is not whole lies at least 1 / blockSize, so 2^-20 or more, below the next
    // integer; this bound keeps the rounding error too small to reach it.
    static_assert(kMaxLeafBlockBytes * kChunkBytes < uint64_t{1} << kReciprocalShift);
    for (CacheEntry& entry : m_cache)
    {
        // No chunk has this number: its address would be past the end of memory.
        entry = CacheEntry{UINTPTR_MAX, nullptr};
    }
    m_others.InitHashTable(hashSize);
}

ObjectIndexMap::~ObjectIndexMap()
{
    for (const auto& leaf : m_leaves)
    {
        for (uint32_t* part : leaf->parts)
        {
            if (part != nullptr)
            {
                // The leaf holds its parts as raw pointers, so deleting the leaf would not return
                // them.
                model::FreeToPool(PartPool(), part, kPartBytes);
            }
        }
    }
}

const ObjectIndexMap::Leaf* ObjectIndexMap::FindLeaf(uintptr_t number) const
{
    void* leaf = nullptr;
    if (!m_leafOfChunk.Lookup(NumberAsKey(number), leaf))
    {
        return nullptr;
    }
    return static_cast<const Leaf*>(leaf);
}

uint32_t ObjectIndexMap::FindOther(const void* key) const
{
    void* index = nullptr;
    if (!m_others.Lookup(const_cast<void*>(key), index))
    {
        return 0;
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(index));
}

void ObjectIndexMap::SetOther(const void* key, uint32_t index)
{
    void*& value = m_others[const_cast<void*>(key)];
    // Null marks a key just inserted, as stored indexes are not 0; replacing an index leaves the
    // count alone.
    if (value == nullptr)
    {
        ++m_count;
    }
    value = reinterpret_cast<void*>(uintptr_t{index});
}

void ObjectIndexMap::SetAt(const void* key, uint32_t index)
{
    assert(index != 0);
    const auto address = reinterpret_cast<uintptr_t>(key);
    const uintptr_t number = address / kChunkBytes;
    auto* leaf = const_cast<Leaf*>(FindLeaf(number));
    if (leaf == nullptr)
    {
        model::BlockPool::ChunkPlace place;
        if (!model::BlockPool::FindChunk(key, place) || place.blockSize > kMaxLeafBlockBytes)
        {
            SetOther(key, index);
            return;
        }
        auto made = std::make_unique<Leaf>();
        made->number = number;
        made->blockSize = place.blockSize;
        made->reciprocal =
            ((uint64_t{1} << kReciprocalShift) + place.blockSize - 1) / place.blockSize;
        std::memset(made->parts, 0, sizeof(made->parts));
        leaf = made.get();
        m_leaves.push_back(std::move(made));
        m_leafOfChunk.SetAt(NumberAsKey(number), leaf);
        // An earlier Find may have cached a null leaf for this chunk. Without this store, later
        // lookups would keep going to m_others and miss the entries made below.
        m_cache[number % kCacheEntries] = CacheEntry{number, leaf};
    }
    const uint64_t offset = address % kChunkBytes;
    const uint64_t block = offset / leaf->blockSize;
    if (block * leaf->blockSize != offset)
    {
        // Not at the start of a block: not an object the pool handed out.
        SetOther(key, index);
        return;
    }
    uint32_t*& part = leaf->parts[block / kPartEntries];
    if (part == nullptr)
    {
        part = static_cast<uint32_t*>(model::AllocateFromPool(PartPool(), kPartBytes));
        // A reused part still holds the indexes of an earlier map, which would read as entries
        // here.
        std::memset(part, 0, kPartBytes);
    }
    uint32_t& entry = part[block % kPartEntries];
    if (entry == 0)
    {
        ++m_count;
    }
    entry = index;
}

void ObjectIndexMap::CopyTo(CMapPtrToPtr& map) const
{
    for (const auto& leaf : m_leaves)
    {
        // Reverses the split made in SetAt: in chunk 3, block 2 of 48 bytes gives the key 3 *
        // 8388608 + 96 = 25165920.
        const uintptr_t chunk = leaf->number * kChunkBytes;
        for (uint32_t p = 0; p < kMaxParts; ++p)
        {
            const uint32_t* part = leaf->parts[p];
            if (part == nullptr)
            {
                continue;
            }
            for (uint32_t i = 0; i < kPartEntries; ++i)
            {
                if (part[i] != 0)
                {
                    const uintptr_t block = uintptr_t{p} * kPartEntries + i;
                    map.SetAt(reinterpret_cast<void*>(chunk + block * leaf->blockSize),
                              reinterpret_cast<void*>(uintptr_t{part[i]}));
                }
            }
        }
    }
    CPositionIterator* position = m_others.GetStartPosition();
    while (position != nullptr)
    {
        void* key = nullptr;
        void* value = nullptr;
        m_others.GetNextAssoc(position, key, value);
        map.SetAt(key, value);
    }
}

} // namespace orlend::mfc
