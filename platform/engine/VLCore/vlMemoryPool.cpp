#include "platform/engine/VLCore/vlMemoryPool.h"

#include "platform/engine/VLCore/vlArkRegister.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <unordered_map>

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(vlMemoryPool, vlObject, vlNoLibraryInit, nullptr, nullptr,
                                   nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlMallocMemoryPool, vlMemoryPool, vlNoLibraryInit, nullptr, nullptr,
                          nullptr)

void vlMemoryPool::noteAllocated(size_t bytes)
{
    ++_blockCount;
    _byteCount += static_cast<long long>(bytes);
}

void vlMemoryPool::noteFreed(size_t bytes)
{
    --_blockCount;
    _byteCount -= static_cast<long long>(bytes);
}

namespace
{

// Blocks of this size and more (the vertex and index arrays of a large model) get a mapping of
// their own: it goes back to the system the moment the block is freed, whatever the heap keeps,
// and it starts on a 2 MB boundary and is advised for huge pages, whose first touch costs far
// less than that of 512 small pages (where the kernel says no, it stays in small pages).
constexpr size_t kMappedBlockBytes = size_t{2} << 20;
constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr size_t kPageBytes = size_t{4} << 10;
// A mapped block starts this far into its mapping, so that it is told from a heap block by its
// address before the table below is asked; the space is left unused.
constexpr uintptr_t kMappedBlockOffset = 64;

// The mapped blocks and their mappings' lengths.
std::mutex& mappedBlocksLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<void*, size_t>& mappedBlocks()
{
    static auto* blocks = new std::unordered_map<void*, size_t>();
    return *blocks;
}

void* mapBlock(size_t size)
{
    if (size > SIZE_MAX - kHugePageBytes - kPageBytes - kMappedBlockOffset)
        return nullptr;
    const size_t length = (kMappedBlockOffset + size + kPageBytes - 1) / kPageBytes * kPageBytes;
    const size_t reserved = length + kHugePageBytes;
    void* mapped =
        ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const uintptr_t end = start + reserved;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    void* block = reinterpret_cast<void*>(aligned + kMappedBlockOffset);
    try
    {
        std::lock_guard<std::mutex> guard(mappedBlocksLock());
        mappedBlocks().emplace(block, length);
    }
    catch (...)
    {
        ::munmap(reinterpret_cast<void*>(aligned), length);
        return nullptr;
    }
    return block;
}

// Unmaps the block when it is a mapped one.
bool unmapBlock(void* block)
{
    if (reinterpret_cast<uintptr_t>(block) % kHugePageBytes != kMappedBlockOffset)
        return false;
    size_t length = 0;
    {
        std::lock_guard<std::mutex> guard(mappedBlocksLock());
        auto found = mappedBlocks().find(block);
        if (found == mappedBlocks().end())
            return false;
        length = found->second;
        mappedBlocks().erase(found);
    }
    ::munmap(static_cast<char*>(block) - kMappedBlockOffset, length);
    return true;
}

// Builds for memory checkers leave every block to the heap, which they watch.
bool mapsLargeBlocks()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#endif
#endif
    return true;
}

} // namespace

void* vlMallocMemoryPool::allocateBlock(size_t size)
{
    if (size >= kMappedBlockBytes && mapsLargeBlocks())
    {
        if (void* block = mapBlock(size))
            return block;
    }
    return std::malloc(size);
}

void vlMallocMemoryPool::freeBlock(void* block)
{
    if (block != nullptr && unmapBlock(block))
        return;
    std::free(block);
}

namespace
{

std::mutex& poolNameMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& poolClassName()
{
    static std::string name = "vlMallocMemoryPool";
    return name;
}

} // namespace

size_t vlGetMappedBlockBytes()
{
    std::lock_guard<std::mutex> guard(mappedBlocksLock());
    size_t bytes = 0;
    for (const auto& [block, length] : mappedBlocks())
        bytes += length;
    return bytes;
}

void vlSetDefaultMemoryPoolClassName(const char* className)
{
    std::lock_guard<std::mutex> lock(poolNameMutex());
    poolClassName() = className != nullptr && *className != '\0' ? className : "vlMallocMemoryPool";
}

const char* vlGetDefaultMemoryPoolClassName()
{
    std::lock_guard<std::mutex> lock(poolNameMutex());
    return poolClassName().c_str();
}

} // namespace Vor::Core
