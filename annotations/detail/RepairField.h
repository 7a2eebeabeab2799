#pragma once

// The repair step of the annotation entities' validity checks: a bad field is reported and,
// in fix mode, set to its fixed value (the entity marked changed first); outside fix mode the
// line is ended and the check keeps a problem left.

#include "kernel/CEntity.h"
#include "kernel/ValidityReport.h"

namespace orlend::annotations::detail
{

template <typename T, typename U>
void RepairField(model::CEntity& entity, int32_t mode, bool bad, const char* format,
                 const utils::orlend_ustring& description, T& field, U fixed, int32_t& result)
{
    if (!bad)
    {
        return;
    }
    model::AppendLocalizedValidityMessage(format, description.c_str());
    if (entity.ReportFixed(mode))
    {
        entity.MarkChanged(true);
        field = static_cast<T>(fixed);
    }
    else
    {
        model::AppendValidityMessage(u"\n");
        result = model::kProblemsLeft;
    }
}

} // namespace orlend::annotations::detail
