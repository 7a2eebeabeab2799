#pragma once

// A display list: an ordered list of attributes (plain pointers, not referenced) that applies
// each entry in turn. The sorter hands out its drawing order as one.

#include "platform/engine/VLAttrs/vlAttr.h"

#include <vector>

namespace Vor::Attrs
{

class VL_ATTRS_API vlDisplayListAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlDisplayListAttr)

    uint32_t getCount() const { return static_cast<uint32_t>(_entries.size()); }
    // The entry at an index; null outside the list.
    vlAttr* get(uint32_t index) const
    {
        return index < _entries.size() ? _entries[index] : nullptr;
    }
    // Appends an entry (null is refused: false).
    bool append(vlAttr* entry);
    // Empties the list, keeping its room.
    void removeAll() { _entries.clear(); }
    // Applies every entry, first to last.
    void apply(Gfx::vlVisualContext* context) override;

protected:
    std::vector<vlAttr*> _entries;
};

} // namespace Vor::Attrs
