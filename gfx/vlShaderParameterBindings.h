#pragma once

// The named shader parameter bindings of one render context: each named parameter gets a
// handle (its entry's index) under which the caller points at data of its own. Entries are
// allocated in steps of 64 and never move their handle.

#include "gfx/vlGfxEnums.h"

#include <cstdint>
#include <vector>

namespace Vor::Gfx
{

class vlShaderParameterBindings
{
public:
    struct Entry
    {
        const char* name = nullptr; // interned in the engine's default string pool
        const void* data = nullptr; // the caller's memory, not owned
        VL_GFX_SHADER_CONSTANT_DATA_TYPE type = VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR;
        unsigned count = 0;
        bool allocated = false;
    };

    static constexpr uint32_t kGrowthStep = 64;

    // The handle of a name: an existing entry with the same interned name, else a new one; -1
    // for a null name.
    int getHandle(const char* name);
    // Points the entry at the caller's data; an unknown handle is ignored.
    void setData(int handle, const void* data, VL_GFX_SHADER_CONSTANT_DATA_TYPE type,
                 unsigned count);
    // The entry of a handle, or null.
    const Entry* find(int handle) const;
    // Room for entries, in steps of 64.
    size_t getCapacity() const { return _entries.size(); }

private:
    std::vector<Entry> _entries;
};

} // namespace Vor::Gfx
