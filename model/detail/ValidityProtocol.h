#pragma once

// The steps that every class's validity check takes around its own tests: 0 while checks
// are skipped, the stored result of an entity already checked, 3 for an object of the wrong
// class, then the base class's check; and any exception inside becoming 3 with the
// "Unknown Error while validating %s\n" line.

#include "kernel/CEntity.h"
#include "kernel/CRuntimeClass.h"
#include "kernel/ValidityReport.h"

#include <optional>

namespace orlend::model::detail
{

// The result that ends the check before the class's own tests, or nothing when they follow.
// baseCheck runs the base class's check; a non-zero result of it is stored and ends the check.
template <typename BaseCheck>
std::optional<int32_t> BeginValidityCheck(const CEntity& entity, const mfc::CRuntimeClass* record,
                                          const char* className, ValidityResultMap* results,
                                          BaseCheck&& baseCheck)
{
    if (GetSkipValidityChecks())
    {
        return kValid;
    }
    if (results != nullptr)
    {
        const auto stored = results->find(&entity);
        if (stored != results->end())
        {
            return stored->second;
        }
    }
    if (!entity.IsKindOf(record))
    {
        AppendLocalizedValidityMessage("Entity %s should be a %s but it is not\n",
                                       CEntity::GetDescription(&entity).c_str(),
                                       utils::orlend_ustring(className).c_str());
        return entity.RecordValidityResult(kNotFixable, results);
    }
    const int32_t base = baseCheck();
    if (base != kValid)
    {
        return entity.RecordValidityResult(base, results);
    }
    return std::nullopt;
}

// Runs the check; an exception inside appends "Unknown Error while validating %s\n" and
// gives 3, stored for the entity.
template <typename Check>
int32_t GuardValidityCheck(const CEntity& entity, ValidityResultMap* results, Check&& check)
{
    try
    {
        return check();
    }
    catch (...)
    {
        AppendLocalizedValidityMessage("Unknown Error while validating %s\n",
                                       CEntity::GetDescription(&entity).c_str());
        return entity.RecordValidityResult(kNotFixable, results);
    }
}

} // namespace orlend::model::detail
