// The whole-model validity check: every member's own check in a fixed order, reduced to the
// worst result.

#include "annotations/CFontManager.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "components/CDefinitionList.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "scenes/CPageList.h"

#include <optional>

namespace orlend::model
{

namespace
{
int32_t s_wholeModelResult = 0;

// The check of one member that the model must have: its result merged, or, when the member
// is missing, its message and the end of the whole check.
template <typename Member>
std::optional<int32_t> CheckRequired(Member* member, const char* missingMessage, int32_t mode,
                                     ValidityResultMap* results)
{
    if (member == nullptr)
    {
        AppendLocalizedValidityMessage(missingMessage);
        return MergeValidityResult(3);
    }
    MergeValidityResult(CheckValidityOf(member, mode, results));
    return std::nullopt;
}

template <typename Member>
void CheckOptional(Member* member, int32_t mode, ValidityResultMap* results)
{
    if (member != nullptr)
    {
        MergeValidityResult(CheckValidityOf(member, mode, results));
    }
}
} // namespace

int32_t MergeValidityResult(int32_t result)
{
    if (result > s_wholeModelResult)
    {
        s_wholeModelResult = result;
    }
    return s_wholeModelResult;
}

int32_t CTarvioModel::CheckValidity(int32_t mode, bool withResults)
{
    // The members' own checks run whatever the switch says; it comes back on every exit.
    SkipValidityChecksScope checking(true);
    s_wholeModelResult = 0;
    std::optional<ValidityResultMap> resultMap;
    if (withResults)
    {
        resultMap.emplace();
    }
    ValidityResultMap* results = resultMap ? &*resultMap : nullptr;

    CComponent* root = m_root;
    const auto required = {
        std::pair<CEntity*, const char*>{root != nullptr ? root->GetLayerManager() : nullptr,
                                         "The Layer Manager for this model is not valid\n"},
        {root != nullptr ? root->GetMaterialManager() : nullptr,
         "The Material Manager for this model is not valid\n"},
        {m_fontManager, "The Font Manager for this model is not valid\n"},
        {m_renderingOptions.get(), "The Rendering Options for this model are not valid\n"},
        {m_shadowInfo, "The Shadow Info for this model is not valid\n"},
        {&m_axes, "The Morrel Coordinate System for this model is not valid\n"},
    };
    for (const auto& [member, message] : required)
    {
        if (const std::optional<int32_t> missing = CheckRequired(member, message, mode, results))
        {
            return *missing;
        }
    }
    CheckOptional(root->GetDefinitionList(), mode, results);
    CheckOptional(root, mode, results);
    CheckOptional(m_pageList, mode, results);
    CheckOptional(m_watermarkManager, mode, results);
    CheckOptional(m_backgroundImage, mode, results);

    const int32_t result = s_wholeModelResult;
    // Without the identifier test only what cannot be fixed counts.
    if (mode == 2 && result != 3)
    {
        return 0;
    }
    return result;
}

} // namespace orlend::model
