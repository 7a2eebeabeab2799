// The model's properties in its "ModelProperties" dictionary, the rendering options assigned
// from others and the release of the GL objects that the model's parts hold.

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CContributorManager.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/GeoReference.h"
#include "model/UndoRecording.h"
#include "model/detail/ModelFileAccess.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

// A null entity, an entity without an attribute container and a container without that dictionary
// all give null, so the helpers below can take m_root without testing it first.
const CAttributeNamed* FindDictionaryOf(const CEntity* entity, const char* name)
{
    const CAttributeContainer* container =
        entity != nullptr ? entity->GetAttributeContainer() : nullptr;
    return container != nullptr ? mfc::DynamicDownCast<CAttributeNamed>(container->FindDictionary(
                                      etAttributeNamed, orlend_ustring(name)))
                                : nullptr;
}

// The entity's "dynamic_attributes" dictionary holds a "_hasbehaviors" that converts to true.
bool HasBehaviors(const CEntity* entity)
{
    const CAttributeNamed* dynamic = FindDictionaryOf(entity, "dynamic_attributes");
    bool has = false;
    // GetBool reports whether the value converts and puts the converted value in has, so both must
    // be true. The order of the && matters: has is read only after the call has filled it. A
    // stored value that converts to false gives true && false, hence false.
    return dynamic != nullptr && dynamic->GetValue(orlend_ustring("_hasbehaviors")).GetBool(has) &&
           has;
}

bool HasAppliedSchemaTypes(const CEntity* entity)
{
    return FindDictionaryOf(entity, "AppliedSchemaTypes") != nullptr;
}

} // namespace

CAttributeNamed* CTarvioModel::FindModelProperties() const
{
    // Reading must not create anything, so a model without attributes answers null here; only
    // GetModelProperties adds the container and the dictionary.
    if (m_attributes == nullptr)
    {
        return nullptr;
    }
    return mfc::DynamicDownCast<CAttributeNamed>(
        m_attributes->FindDictionary(etAttributeNamed, orlend_ustring(kModelPropertiesName)));
}

CAttributeNamed* CTarvioModel::GetModelProperties()
{
    // Creating the container and the dictionary is bookkeeping, so it happens with undo recording
    // suspended. The suspension ends with this method, which is why callers that go on to write
    // values take a suspender of their own.
    UndoRecordingSuspender suspender;
    if (m_attributes == nullptr)
    {
        SetAttributeContainer(new CAttributeContainer);
    }
    // Searched only after the container exists. An existing dictionary is reused, so repeated
    // calls don't add a second one, and the result is not null.
    CAttributeNamed* properties = FindModelProperties();
    if (properties == nullptr)
    {
        properties = new CAttributeNamed(orlend_ustring(kModelPropertiesName));
        m_attributes->Add(properties);
    }
    return properties;
}

orlend_ustring CTarvioModel::GetModelProperty(const orlend_ustring& key) const
{
    orlend_ustring text;
    if (const CAttributeNamed* properties = FindModelProperties())
    {
        properties->GetValue(key).ToString(text);
        // The text "NULL" in upper or lower case stands for no value: a stored "Null" is returned
        // as an empty string, the same answer as for a model without the dictionary.
        if (utils::CompareNoCase(text, orlend_ustring("NULL")) == 0)
        {
            text.clear();
        }
    }
    return text;
}

// The first write creates the dictionary. An empty text is stored as a string value under the key;
// the entry is not removed.
void CTarvioModel::SetModelProperty(const orlend_ustring& key, const orlend_ustring& text)
{
    CAttributeNamed* properties = GetModelProperties();
    UndoRecordingSuspender suspender;
    utils::CTypedValue value;
    value.SetString(text);
    properties->SetValue(key, value);
}

orlend_ustring CTarvioModel::GetName() const
{
    return GetModelProperty(orlend_ustring("Name"));
}

void CTarvioModel::SetName(const orlend_ustring& name)
{
    SetModelProperty(orlend_ustring("Name"), name);
}

orlend_ustring CTarvioModel::GetDescription() const
{
    return GetModelProperty(orlend_ustring("Description"));
}

void CTarvioModel::SetDescription(const orlend_ustring& description)
{
    SetModelProperty(orlend_ustring("Description"), description);
}

orlend_ustring CTarvioModel::GetTags() const
{
    return GetModelProperty(orlend_ustring("Tags"));
}

void CTarvioModel::SetTags(const orlend_ustring& tags)
{
    SetModelProperty(orlend_ustring("Tags"), tags);
}

// Recomputes the entries derived from the model's present state, overwriting the stored flags.
// Without a root component both flags are written as false, since the helpers accept null.
void CTarvioModel::UpdateModelProperties()
{
    CAttributeNamed* properties = GetModelProperties();
    UndoRecordingSuspender suspender;
    properties->SetValue(orlend_ustring("IsDynamic"), utils::CTypedValue(HasBehaviors(m_root)));
    properties->SetValue(orlend_ustring("IsClassified"),
                         utils::CTypedValue(HasAppliedSchemaTypes(m_root)));
    if (m_contributorManager != nullptr)
    {
        m_contributorManager->RefreshContributorsProperty();
    }
}

// Looked up from the root component, unlike the model properties, which hang on the model's own
// attribute container.
CAttributeNamed* CTarvioModel::GetGeoReference() const
{
    return GetGeoReferenceDictionary(m_root);
}

void CTarvioModel::SetRenderingOptions(const appearance::CRenderingOptions& options)
{
    if (m_renderingOptions != nullptr)
    {
        // The values go into the existing options object, so pointers to it stay valid. A model
        // without one ignores the call.
        m_renderingOptions->Assign(options);
    }
}

void CTarvioModel::ReleaseGLResources(render::IDrawingHelper* context)
{
    // This test guards the whole release: without a root or its material manager, the styles,
    // watermarks and background pictures below are left untouched too.
    if (m_root == nullptr || m_root->GetMaterialManager() == nullptr)
    {
        return;
    }
    if (auto* materials = dynamic_cast<CMaterialManager*>(m_root->GetMaterialManager()))
    {
        materials->InvalidateMaterialTextures();
    }
    if (auto* layers = dynamic_cast<CLayerManager*>(m_root->GetLayerManager()))
    {
        layers->InvalidateLayerTextures();
    }
    if (m_styleManager != nullptr)
    {
        m_styleManager->ReleaseNPREdgeCache(context);
    }
    // Undo recording stays suspended from here to every later return, covering the root, the
    // watermarks and the pictures of the model and its scenes.
    UndoRecordingSuspender suspender;
    m_root->ReleaseGLResources(context);
    if (m_watermarkManager != nullptr)
    {
        m_watermarkManager->ReleaseGLResources(context);
    }
    if (m_backgroundImage != nullptr)
    {
        m_backgroundImage->ReleaseTextures(context);
    }
    if (m_pageList == nullptr)
    {
        return;
    }
    // Each scene can hold a background picture of its own besides the model's, so its textures
    // need a separate release. Pages of another type or without a picture are skipped.
    for (int32_t index = 0; index < m_pageList->GetCount(); ++index)
    {
        auto* page = mfc::DynamicDownCast<CViewPage>(m_pageList->GetPage(index));
        if (page != nullptr && page->GetBackgroundImage() != nullptr)
        {
            page->GetBackgroundImage()->ReleaseTextures(context);
        }
    }
}

} // namespace orlend::model
