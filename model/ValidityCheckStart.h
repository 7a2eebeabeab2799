#pragma once

// The steps that the validity check of a model-level entity (settings, managers, layers)
// begins with, in their fixed order: answer 0 while checks are switched off, a result the
// map already holds, 3 with "Entity %s should be a %s but it is not\n" for an object of
// another class, then the CEntity check, whose non-zero result is recorded and answered.

#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::model
{

// True when the check ends here, with its answer in result; false when the class's own
// tests follow.
bool BeginValidityCheck(CEntity& entity, const mfc::CRuntimeClass* wanted,
                        const char16_t* className, int32_t mode, ValidityResultMap* results,
                        int32_t& result);

} // namespace orlend::model
