// The replacement allocation functions, in a file of their own so that no caller sees
// malloc behind operator new.

#include "bench/appearance/LargeAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<uint64_t> s_largeBytes{0};
} // namespace

uint64_t LargeAllocationBytes()
{
    return s_largeBytes.load();
}

void* operator new(size_t size)
{
    if (size >= kLargeAllocation)
    {
        s_largeBytes += size;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}
