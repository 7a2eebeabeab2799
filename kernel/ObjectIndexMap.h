#pragma once

// The storing archive's map from each object or class record written to its index. A model
// writes millions of objects, each looked up several times, so the map is built for them:
// objects whose memory comes from a block pool (the topology entities) have their index in
// an array per pool chunk, at the block's number in the chunk. Such an array takes 4 bytes
// per block, is made in parts of 64 KiB as objects of its part are written, and parts come
// from a pool of their own, so that the next write reuses them. Objects that lie next to each
// other in memory have their indexes next to each other: a write that follows the objects'
// order reads the arrays in order. Every other key goes to a hashed map.

#include "kernel/CMapPtrToPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::mfc
{

class ObjectIndexMap
{
public:
    // The hash size hint of the map of the other keys.
    explicit ObjectIndexMap(uint32_t hashSize);
    ~ObjectIndexMap();
    ObjectIndexMap(const ObjectIndexMap&) = delete;
    ObjectIndexMap& operator=(const ObjectIndexMap&) = delete;

    // The key's index, 0 when the key is not in the map.
    uint32_t Find(const void* key) const
    {
        const auto address = reinterpret_cast<uintptr_t>(key);
        const Leaf* leaf = CachedLeaf(address / kChunkBytes);
        if (leaf == nullptr)
        {
            return FindOther(key);
        }
        const uint64_t offset = address % kChunkBytes;
        const uint64_t block = (offset * leaf->reciprocal) >> kReciprocalShift;
        if (block * leaf->blockSize != offset)
        {
            return FindOther(key);
        }
        const uint32_t* part = leaf->parts[block / kPartEntries];
        return part != nullptr ? part[block % kPartEntries] : 0;
    }
    // Enters the key with a non-zero index, replacing the index it had.
    void SetAt(const void* key, uint32_t index);
    size_t GetCount() const { return m_count; }
    // Sets every entry into the map, the index as a pointer-sized number.
    void CopyTo(CMapPtrToPtr& map) const;

private:
    static constexpr size_t kChunkBytes = size_t{8} << 20;
    static constexpr uint32_t kPartEntries = uint32_t{1} << 14;
    // Parts of a chunk of the smallest blocks (8 bytes).
    static constexpr uint32_t kMaxParts = kChunkBytes / 8 / kPartEntries;

    // Blocks up to this size have their leaf; a block's number in its chunk is the offset
    // times the reciprocal of the block size, exact for every offset in a chunk.
    static constexpr uint64_t kMaxLeafBlockBytes = uint64_t{1} << 20;
    static constexpr uint32_t kReciprocalShift = 44;

    struct Leaf
    {
        uintptr_t number; // the chunk's address / kChunkBytes
        uint64_t blockSize;
        uint64_t reciprocal; // 2^kReciprocalShift / blockSize, rounded up
        uint32_t* parts[kMaxParts];
    };

    // The leaves of the chunks met last, by chunk number: a write goes back and forth
    // between the chunks of a few pools. A null leaf marks a chunk without one.
    static constexpr uint32_t kCacheEntries = 64;
    struct CacheEntry
    {
        uintptr_t number;
        const Leaf* leaf;
    };
    const Leaf* CachedLeaf(uintptr_t number) const
    {
        CacheEntry& entry = m_cache[number % kCacheEntries];
        if (entry.number != number)
        {
            entry = CacheEntry{number, FindLeaf(number)};
        }
        return entry.leaf;
    }

    const Leaf* FindLeaf(uintptr_t number) const;
    uint32_t FindOther(const void* key) const;
    void SetOther(const void* key, uint32_t index);

    std::vector<std::unique_ptr<Leaf>> m_leaves;
    // Chunk number to its leaf; few entries.
    CMapPtrToPtr m_leafOfChunk;
    mutable CacheEntry m_cache[kCacheEntries];
    CMapPtrToPtr m_others;
    size_t m_count = 0;
};

} // namespace orlend::mfc
