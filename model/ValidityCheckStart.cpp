/*
 * Runs the opening steps of an entity's validity check and tells the caller whether to stop. True
 * means the result is final: checks are skipped, a result is stored already, the class is wrong or
 * the base check failed. False means the caller continues with its own checks; result has not been
 * set then.
 */
#include "model/ValidityCheckStart.h"

#include "kernel/ValidityReport.h"

namespace orlend::model
{

bool BeginValidityCheck(CEntity& entity, const mfc::CRuntimeClass* wanted,
                        const char16_t* className, int32_t mode, ValidityResultMap* results,
                        int32_t& result)
{
    if (GetSkipValidityChecks())
    {
        result = kValid;
        return true;
    }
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
    // The qualified name bypasses virtual dispatch; otherwise an override that calls this function
    // would be entered again from here.
    const int32_t base = entity.CEntity::CheckValidity(mode, results);
    if (base != kValid)
    {
        result = entity.RecordValidityResult(base, results);
        return true;
    }
    return false;
}

} // namespace orlend::model
