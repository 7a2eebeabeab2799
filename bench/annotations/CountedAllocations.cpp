// The global operator new and delete over malloc, counting the allocations.

#include "bench/annotations/CountedAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// The constant initial value is in place before any dynamic initialisation runs, so allocations
// made by other files' static constructors are counted too.
std::atomic<long> s_allocations{0};
} // namespace

long AllocationCount()
{
    return s_allocations.load();
}

void* operator new(size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size))
    {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    // Counted once, by the single-object form it forwards to.
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}
