#include "platform/engine/VLCore/vlMemoryPool.h"

#include "platform/engine/VLCore/vlArkRegister.h"

#include <cstdlib>
#include <mutex>
#include <string>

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

void* vlMallocMemoryPool::allocateBlock(size_t size)
{
    return std::malloc(size);
}

void vlMallocMemoryPool::freeBlock(void* block)
{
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
