#include "kernel/PresentPages.h"

#include <cstdint>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace orlend::mfc
{

namespace
{
constexpr uintptr_t kPageBytes = 4096;
} // namespace

void MakePagesPresent(const void* data, size_t bytes)
{
    if (data == nullptr || bytes == 0)
    {
        return;
    }
    // The first page may start before the bytes: making it present writes nothing.
    const auto start = reinterpret_cast<uintptr_t>(data) / kPageBytes * kPageBytes;
    const auto end = reinterpret_cast<uintptr_t>(data) + bytes;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

} // namespace orlend::mfc
