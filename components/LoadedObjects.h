#pragma once

// What a read through an archive made: objects a class reads and does not keep must not be
// deleted when another object of the file already owns them (a back-reference).

#include "kernel/CArchive.h"

#include <cstdint>

namespace orlend::model
{

// Whether the object was made by the reads since the archive held that many load entries:
// it is among the entries added since.
inline bool WasReadSince(const mfc::CArchive& archive, uint32_t before, const mfc::CObject* object)
{
    for (uint32_t index = before; index < archive.GetLoadedCount(); ++index)
    {
        if (archive.GetLoadedObject(index) == object)
        {
            return true;
        }
    }
    return false;
}

} // namespace orlend::model
