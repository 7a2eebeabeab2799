#include "platform/engine/VLAttrs/vlDisplayListAttr.h"

#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"

namespace Vor::Attrs
{

VL_ATTRS_IMPLEMENT_CLASS(vlDisplayListAttr, vlVisualAttribute)

bool vlDisplayListAttr::append(vlAttr* entry)
{
    if (entry == nullptr)
        return false;
    _entries.push_back(entry);
    return true;
}

void vlDisplayListAttr::apply(Gfx::vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // An entry that appends to the list while it runs is not replayed in this pass.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count && i < _entries.size(); ++i)
        if (_entries[i] != this)
            _entries[i]->apply(context);
}

} // namespace Vor::Attrs
