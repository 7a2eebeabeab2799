#include "tests/kernel/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<size_t> s_largest{0};
}

namespace kerneltest
{
void ResetLargestAllocation()
{
    s_largest = 0;
}

size_t LargestAllocation()
{
    return s_largest.load();
}
} // namespace kerneltest

void* operator new(size_t size)
{
    size_t seen = s_largest.load(std::memory_order_relaxed);
    while (size > seen && !s_largest.compare_exchange_weak(seen, size))
    {
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

// The nothrow form takes the same heap, so that what a library allocates with it and frees
// with the plain delete matches (a sanitizer's own nothrow new would not).
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ::operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
