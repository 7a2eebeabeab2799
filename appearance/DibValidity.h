#pragma once

// The check an entity makes of a picture it holds, inside its own validity check.

#include "appearance/CDib.h"
#include "kernel/CEntity.h"
#include "kernel/ValidityReport.h"

#include <optional>

namespace orlend::model
{

// The result that ends the holder's check for a picture that is missing or no CDib
// (kNotFixable) or whose encoded bytes do not hold together (kMustErase), each reported as
// "The DIB for %s is not valid\n" and recorded for the holder; nothing for a sound picture.
inline std::optional<int32_t> CheckHeldDib(const CEntity& holder, const CDib* image,
                                           ValidityResultMap* results)
{
    int32_t result = kValid;
    if (image == nullptr || !image->IsKindOf(CDib::GetThisClass()))
    {
        result = kNotFixable;
    }
    else if (!image->IsConsistent())
    {
        result = kMustErase;
    }
    if (result == kValid)
    {
        return std::nullopt;
    }
    AppendLocalizedValidityMessage("The DIB for %s is not valid\n",
                                   CEntity::GetDescription(&holder).c_str());
    return holder.RecordValidityResult(result, results);
}

} // namespace orlend::model
