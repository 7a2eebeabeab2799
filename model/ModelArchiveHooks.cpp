// Model operations that the model file calls, in the simple form they have until their own
// code takes over: the description in the "ModelProperties" dictionary.

#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CContributorManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"

namespace orlend::model
{

namespace
{
const char16_t kModelProperties[] = u"ModelProperties";
const char16_t kDescription[] = u"Description";
constexpr int32_t kNamedDictionaryType = 47;
} // namespace

// Only looks up and creates nothing. The result is empty when the container, the dictionary or a
// text value is missing, and also when the text is "NULL" in any letter case, so a description of
// "null" reads back as empty.
utils::orlend_ustring CTarvioModel::GetDescription() const
{
    if (m_attributes == nullptr)
    {
        return {};
    }
    auto* properties = dynamic_cast<CAttributeNamed*>(
        m_attributes->FindDictionary(kNamedDictionaryType, kModelProperties));
    utils::orlend_ustring text;
    // The order matters: properties is tested before it is used, and ToString fills text before
    // the comparison looks at it.
    if (properties == nullptr || !properties->GetValue(kDescription).ToString(text) ||
        text.CompareNoCase(utils::orlend_ustring("NULL")) == 0)
    {
        return {};
    }
    return text;
}

// Null stands for a missing container, a missing dictionary and one of another class alike.
CAttributeNamed* CTarvioModel::FindModelProperties() const
{
    return m_attributes != nullptr ? dynamic_cast<CAttributeNamed*>(m_attributes->FindDictionary(
                                         kNamedDictionaryType, kModelProperties))
                                   : nullptr;
}

// Creates what is missing, first the container and then the dictionary in it, so the setters can
// use the result without a null test. The suspender keeps this creation out of the undo record.
CAttributeNamed* CTarvioModel::GetModelProperties()
{
    UndoRecordingSuspender suspender;
    if (m_attributes == nullptr)
    {
        m_attributes = new CAttributeContainer();
    }
    CAttributeNamed* properties = FindModelProperties();
    if (properties == nullptr)
    {
        properties = new CAttributeNamed(kModelProperties);
        m_attributes->Add(properties);
    }
    return properties;
}

void CTarvioModel::SetDescription(const utils::orlend_ustring& description)
{
    CAttributeNamed* properties = GetModelProperties();
    // The suspender inside GetModelProperties ended when that call returned, so writing the value
    // needs its own.
    UndoRecordingSuspender suspender;
    properties->SetValue(kDescription, utils::CTypedValue(description));
}

void CTarvioModel::SetName(const utils::orlend_ustring& name)
{
    CAttributeNamed* properties = GetModelProperties();
    UndoRecordingSuspender suspender;
    properties->SetValue(utils::orlend_ustring(u"Name"), utils::CTypedValue(name));
}

void CTarvioModel::UpdateModelProperties()
{
    if (m_contributorManager != nullptr)
    {
        m_contributorManager->RefreshContributorsProperty();
    }
}

} // namespace orlend::model
