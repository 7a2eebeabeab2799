#pragma once

// The steps the component, definition, instance and definition-list checks share inside
// their own tests (the opening steps and the guard are the validity protocol's).

#include "kernel/CEntity.h"
#include "kernel/ValidityReport.h"

namespace orlend::model::component_checks
{

// Ends a line left open: " - fixed\n" and true in fix mode, else "\n" and false.
inline bool EndLine(const CEntity& entity, int32_t mode)
{
    if (entity.ReportFixed(mode))
    {
        return true;
    }
    AppendValidityMessage(u"\n");
    return false;
}

inline void Record(CEntity* entity, int32_t result, ValidityResultMap* results)
{
    if (results != nullptr)
    {
        (*results)[entity] = result;
    }
}

} // namespace orlend::model::component_checks
