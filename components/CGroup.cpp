/*
 * Registers the group class for serialization and checks validity by passing the instance's own
 * check to the shared opening step, whose result is returned if it gives one, otherwise kValid.
 */
#include "components/CGroup.h"

#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CGroup, CComponentInstance, mfc::kSchemaVersionable | 1)

int32_t CGroup::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            return BeginValidityCheck(*this, GetThisClass(), u"CGroup", results,
                                      [&]
                                      { return CComponentInstance::CheckValidity(mode, results); })
                .value_or(kValid);
        });
}

} // namespace orlend::model
