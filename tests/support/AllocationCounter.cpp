#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> s_allocations{0};
}

namespace tarvio::testing
{
long AllocationCount()
{
    return s_allocations.load();
}
} // namespace tarvio::testing

// Every plain form of new and delete is replaced, not only the one the standard library's
// other forms call by default: a sanitizer build brings its own forms, and memory from one
// of its forms freed by one of ours (or the other way round) is a reported mismatch. The
// aligned forms stay the library's own, new and delete alike.
namespace
{
void* CountedAllocation(size_t size) noexcept
{
    ++s_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(size_t size)
{
    if (void* memory = CountedAllocation(size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    if (void* memory = CountedAllocation(size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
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

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
