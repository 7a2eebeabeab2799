#pragma once

// The steps the component, definition, instance and definition-list checks share around
// their own tests.

#include "kernel/CEntity.h"
#include "kernel/CRuntimeClass.h"
#include "kernel/ValidityReport.h"

namespace orlend::model::component_checks
{

// The start every check shares; true when the check ends with result.
inline bool BeginCheck(CEntity& entity, const mfc::CRuntimeClass* wanted, const char16_t* className,
                       ValidityResultMap* results, int32_t& result)
{
    if (results != nullptr)
    {
        const auto stored = results->find(&entity);
        if (stored != results->end())
        {
            result = stored->second;
            return true;
        }
    }
    if (!entity.IsKindOf(wanted))
    {
        AppendLocalizedValidityMessage("Entity %s should be a %s but it is not\n",
                                       CEntity::GetDescription(&entity).c_str(), className);
        result = entity.RecordValidityResult(kNotFixable, results);
        return true;
    }
    return false;
}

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

inline int32_t Failed(CEntity& entity, ValidityResultMap* results)
{
    AppendLocalizedValidityMessage("Unknown Error while validating %s\n",
                                   CEntity::GetDescription(&entity).c_str());
    return entity.RecordValidityResult(kNotFixable, results);
}

inline void Record(CEntity* entity, int32_t result, ValidityResultMap* results)
{
    if (results != nullptr)
    {
        (*results)[entity] = result;
    }
}

} // namespace orlend::model::component_checks
