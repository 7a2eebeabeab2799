/*
 * Maps shader parameter names to integer handles and records, per handle, where the caller's
 * values lie. A name has to go through getHandle before setData or find accepts its handle.
 * setData stores just the pointer, so the caller's memory must stay valid for as long as the entry
 * is read.
 */
#include "gfx/vlShaderParameterBindings.h"

#include "platform/engine/VLCore/vlString.h"

namespace Vor::Gfx
{

int vlShaderParameterBindings::getHandle(const char* name)
{
    if (name == nullptr)
        return -1;
    const char* interned = Core::vlInternalStringPool::getDefault()->setString(name);
    size_t freeEntry = _entries.size();
    for (size_t i = 0; i < _entries.size(); ++i)
    {
        if (!_entries[i].allocated)
        {
            if (freeEntry == _entries.size())
                freeEntry = i;
            continue;
        }
        // Interned names compare by pointer.
        if (_entries[i].name == interned)
            return static_cast<int>(i);
    }
    // With no free slot, freeEntry still equals the old size, which is the first slot the growth
    // adds: the 65th name gets handle 64. Growth can relocate the entries, so don't hold a pointer
    // from find across this call.
    if (freeEntry == _entries.size())
        _entries.resize(_entries.size() + kGrowthStep);
    Entry& entry = _entries[freeEntry];
    entry = Entry();
    entry.name = interned;
    entry.allocated = true;
    return static_cast<int>(freeEntry);
}

void vlShaderParameterBindings::setData(int handle, const void* data,
                                        VL_GFX_SHADER_CONSTANT_DATA_TYPE type, unsigned count)
{
    if (handle < 0 || static_cast<size_t>(handle) >= _entries.size() ||
        !_entries[static_cast<size_t>(handle)].allocated)
        return;
    Entry& entry = _entries[static_cast<size_t>(handle)];
    entry.data = data;
    entry.type = type;
    entry.count = count;
}

const vlShaderParameterBindings::Entry* vlShaderParameterBindings::find(int handle) const
{
    if (handle < 0 || static_cast<size_t>(handle) >= _entries.size() ||
        !_entries[static_cast<size_t>(handle)].allocated)
        return nullptr;
    return &_entries[static_cast<size_t>(handle)];
}

} // namespace Vor::Gfx
