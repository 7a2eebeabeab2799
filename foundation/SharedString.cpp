/*
 * Manual reference counting over a heap record: creation hands out the first hold, and the pointer
 * must not be used after the release that returns 0.
 */
#include "foundation/SharedString.h"

namespace orlend::utils
{

SharedString* CreateSharedString(const orlend_ustring& text)
{
    auto* record = new SharedString;
    record->text = text;
    return record;
}

const orlend_ustring& SharedStringText(const SharedString* record)
{
    return record->text;
}

int32_t AddRefSharedString(SharedString* record)
{
    // Null is not accepted here, unlike in ReleaseSharedString.
    return ++record->count;
}

int32_t ReleaseSharedString(SharedString* record)
{
    if (record == nullptr)
    {
        return 0;
    }
    if (record->count > 0)
    {
        --record->count;
    }
    if (record->count == 0)
    {
        delete record;
        return 0;
    }
    return record->count;
}

} // namespace orlend::utils
