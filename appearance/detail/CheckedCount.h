#pragma once

// Counts read from the model file, checked against the bytes that remain before anything is
// allocated for them.

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"

#include <cstdint>

namespace orlend::model::detail
{

// An int32 count of items of at least bytesEach bytes; a negative count, or one the rest of
// the file cannot hold, fails the read.
inline int32_t ReadCheckedCount(mfc::CArchive& archive, uint64_t bytesEach)
{
    const auto offset = static_cast<int64_t>(archive.GetStreamPosition());
    const int32_t count = mfc::ArchiveReadInt32(archive);
    if (count < 0)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   offset);
    }
    archive.EnsureRemaining(static_cast<uint64_t>(count) * bytesEach);
    return count;
}

} // namespace orlend::model::detail
