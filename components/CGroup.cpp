#include "components/CGroup.h"

#include "kernel/ValidityReport.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CGroup, CComponentInstance, mfc::kSchemaVersionable | 1)

int32_t CGroup::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    if (GetSkipValidityChecks())
    {
        return kValid;
    }
    try
    {
        if (results != nullptr)
        {
            const auto stored = results->find(this);
            if (stored != results->end())
            {
                return stored->second;
            }
        }
        if (!IsKindOf(GetThisClass()))
        {
            AppendLocalizedValidityMessage("Entity %s should be a %s but it is not\n",
                                           GetDescription(this).c_str(), u"CGroup");
            return RecordValidityResult(kNotFixable, results);
        }
        const int32_t result = CComponentInstance::CheckValidity(mode, results);
        return result != kValid ? RecordValidityResult(result, results) : kValid;
    }
    catch (...)
    {
        AppendLocalizedValidityMessage("Unknown Error while validating %s\n",
                                       GetDescription(this).c_str());
        return RecordValidityResult(kNotFixable, results);
    }
}

} // namespace orlend::model
