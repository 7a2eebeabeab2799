/*
 * Hands out zero-filled decode buffers in one of two ways chosen when building: plain calloc, or
 * whole pages mapped so that the buffer ends exactly where an inaccessible page begins and an
 * overrun faults at once. Freeing a guarded buffer works out the mapping from the byte count, so
 * it needs the same count as the allocation.
 */
#include "imageutils/detail/DecodeBuffer.h"

#include <cstdlib>

#if defined(TARVIO_GUARDED_DECODE_BUFFERS)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orlend::imageutils::detail
{

#if defined(TARVIO_GUARDED_DECODE_BUFFERS)

namespace
{

size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// The mapping's length: the bytes rounded up to whole pages, and the guard page after them.
size_t MappedBytes(size_t bytes)
{
    const size_t page = PageSize();
    // With 4096-byte pages, 5000 bytes round up to 8192, and the guard page makes 12288.
    return (bytes + page - 1) / page * page + page;
}

} // namespace

uint8_t* AllocateDecodeBuffer(size_t bytes)
{
    // The upper limit keeps the rounding in MappedBytes from overflowing.
    if (bytes == 0 || bytes > SIZE_MAX / 2)
    {
        return nullptr;
    }
    const size_t mapped = MappedBytes(bytes);
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
    {
        return nullptr;
    }
    auto* start = static_cast<uint8_t*>(base);
    uint8_t* guard = start + mapped - PageSize();
    if (mprotect(guard, PageSize(), PROT_NONE) != 0)
    {
        munmap(base, mapped);
        return nullptr;
    }
    // The buffer ends where the guard page begins.
    return guard - bytes;
}

void FreeDecodeBuffer(uint8_t* buffer, size_t bytes)
{
    if (buffer == nullptr)
    {
        return;
    }
    const size_t mapped = MappedBytes(bytes);
    uint8_t* guard = buffer + bytes;
    // The buffer's end is the guard page's start; one page further is the mapping's end, and going
    // back by its length gives the base.
    munmap(guard + PageSize() - mapped, mapped);
}

#else

uint8_t* AllocateDecodeBuffer(size_t bytes)
{
    return bytes == 0 ? nullptr : static_cast<uint8_t*>(std::calloc(bytes, 1));
}

void FreeDecodeBuffer(uint8_t* buffer, size_t)
{
    std::free(buffer);
}

#endif

} // namespace orlend::imageutils::detail
