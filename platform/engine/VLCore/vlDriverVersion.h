#pragma once

// vlDriverVersion: the four 16-bit parts of a display driver's version (most significant
// first), as the render contexts publish it to the driver database.

#include "platform/engine/VLCore/VLCoreExport.h"

#include <cstddef>
#include <cstdint>

namespace Vor::Core
{

struct VL_CORE_API vlDriverVersion
{
    uint16_t parts[4] = {};

    bool isZero() const { return parts[0] == 0 && parts[1] == 0 && parts[2] == 0 && parts[3] == 0; }
    // Writes "a.b.c.d" into text (at most size bytes, always terminated); the length written.
    size_t formatString(char* text, size_t size) const;
};

} // namespace Vor::Core
