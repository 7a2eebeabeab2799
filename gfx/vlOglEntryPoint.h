#pragma once

// Typed access to an entry point the OpenGL context fetched by name at open.

#include "gfx/vlOglExtensionRecords.h"

namespace Vor::Gfx
{

// The entry as a function pointer of type F; null when the records or the entry are missing.
template <class F>
F glEntry(const GL_Proc* procs, int index)
{
    return procs != nullptr ? reinterpret_cast<F>(procs->entries[index]) : nullptr;
}

} // namespace Vor::Gfx
