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
    int32_t result = 0;
    for (CEntity* member : std::initializer_list<CEntity*>{
             root != nullptr ? root->GetLayerManager() : nullptr,
             root != nullptr ? root->GetMaterialManager() : nullptr, m_fontManager,
             m_renderingOptions.get(), m_shadowInfo, &m_axes,
             root != nullptr ? root->GetDefinitionList() : nullptr, root, m_pageList,
             m_watermarkManager, m_backgroundImage})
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
