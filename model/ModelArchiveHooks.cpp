// Model operations that the model file calls, in the simple form they have until their own
// code takes over: the whole-model check over the members in their order, the repairs after a
// read, and the description in the "ModelProperties" dictionary.

#include "annotations/CFontManager.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "components/CDefinitionList.h"
#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"
#include "kernel/ValidityReport.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"

#include <algorithm>
#include <utility>

namespace orlend::model
{

namespace
{
const char16_t kModelProperties[] = u"ModelProperties";
const char16_t kDescription[] = u"Description";
constexpr int32_t kNamedDictionaryType = 47;
} // namespace

int32_t CTarvioModel::CheckValidity(int32_t mode, bool withResults)
{
    SkipValidityChecksScope checks(true);
    ValidityResultMap map;
    ValidityResultMap* results = withResults ? &map : nullptr;
    CComponent* root = FindRootComponent();
    // The members that must exist, with the message for a missing one.
    const std::pair<CEntity*, const char*> required[] = {
        {root != nullptr ? root->GetLayerManager() : nullptr,
         "The Layer Manager for this model is not valid\n"},
        {root != nullptr ? root->GetMaterialManager() : nullptr,
         "The Material Manager for this model is not valid\n"},
        {m_fontManager, "The Font Manager for this model is not valid\n"},
        {m_renderingOptions.get(), "The Rendering Options for this model are not valid\n"},
        {m_shadowInfo, "The Shadow Info for this model is not valid\n"},
        {&m_axes, "The Morrel Coordinate System for this model is not valid\n"},
    };
    int32_t result = 0;
    for (const auto& [member, message] : required)
    {
        if (member == nullptr)
        {
            AppendLocalizedValidityMessage(message);
            return kNotFixable;
        }
        result = std::max(result, CheckValidityOf(member, mode, results));
    }
    for (CEntity* member :
         {static_cast<CEntity*>(root->GetDefinitionList()), static_cast<CEntity*>(root),
          static_cast<CEntity*>(m_pageList), static_cast<CEntity*>(m_watermarkManager),
          static_cast<CEntity*>(m_backgroundImage)})
    {
        if (member != nullptr)
        {
            result = std::max(result, CheckValidityOf(member, mode, results));
        }
    }
    return mode == 2 && result != kNotFixable ? 0 : result;
}

bool CTarvioModel::RefreshBackgroundPictures()
{
    return false;
}

void CTarvioModel::ShareEqualImages() {}

void CTarvioModel::CompleteGeoReference() {}

void CTarvioModel::ApplyDimensionStyle() {}

utils::orlend_ustring CTarvioModel::GetDescription() const
{
    if (m_attributes == nullptr)
    {
        return {};
    }
    auto* properties = dynamic_cast<CAttributeNamed*>(
        m_attributes->FindDictionary(kNamedDictionaryType, kModelProperties));
    return properties != nullptr ? properties->GetValue(kDescription).AsString()
                                 : utils::orlend_ustring();
}

void CTarvioModel::SetDescription(const utils::orlend_ustring& description)
{
    UndoRecordingSuspender suspender;
    if (m_attributes == nullptr)
    {
        m_attributes = new CAttributeContainer();
    }
    auto* properties = dynamic_cast<CAttributeNamed*>(
        m_attributes->FindDictionary(kNamedDictionaryType, kModelProperties));
    if (properties == nullptr)
    {
        properties = new CAttributeNamed(kModelProperties);
        m_attributes->Add(properties);
    }
    properties->SetValue(kDescription, utils::CTypedValue(description));
}

void CTarvioModel::UpdateModelProperties() {}

} // namespace orlend::model
