// Repairs after a model file is read: scene pictures whose files changed, the geo-location
// dictionary's missing entries, and the model's dimension style for old dimensions.

#include "annotations/CDimension.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CDefinitionList.h"
#include "foundation/FileUtils.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/GeoReference.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

#include <memory>

namespace orlend::model
{

namespace
{
void ApplyStyleToDimensionsOf(CComponent* component, annotations::CDimensionStyle* style)
{
    // The iterator belongs to the caller; unique_ptr deletes it on every exit, which also ends the
    // walk over the entities.
    std::unique_ptr<IEntityIterator> entities(component->CreateEntityIterator());
    CEntity* entity = nullptr;
    while (entities->Next(entity))
    {
        if (auto* dimension = dynamic_cast<annotations::CDimension*>(entity))
        {
            dimension->ApplyStyle(style);
        }
    }
}
} // namespace

// Covers the dimensions directly in the root and then those in each component definition, because
// the helper looks only at the entities that one component's iterator yields. A missing definition
// list just ends the work after the root.
void CTarvioModel::ApplyDimensionStyle()
{
    if (m_root == nullptr)
    {
        return;
    }
    ApplyStyleToDimensionsOf(m_root, m_dimensionStyle);
    const CDefinitionList* definitions = m_root->GetDefinitionList();
    for (int32_t index = 0; definitions != nullptr && index < definitions->GetCount(); ++index)
    {
        if (auto* definition = dynamic_cast<CComponent*>(definitions->GetAt(index)))
        {
            ApplyStyleToDimensionsOf(definition, m_dimensionStyle);
        }
    }
}

// Returns true when at least one scene's recorded file time was changed. Reloading an image does
// not by itself set the result, so a picture that merely lacked its image can be loaded while
// false is returned.
bool CTarvioModel::RefreshBackgroundPictures()
{
    bool changed = false;
    for (int32_t index = 0; m_pageList != nullptr && index < m_pageList->GetCount(); ++index)
    {
        auto* scene = dynamic_cast<CViewPage*>(m_pageList->GetPage(index));
        CBackgroundImage* picture = scene != nullptr ? scene->GetBackgroundImage() : nullptr;
        if (picture == nullptr)
        {
            continue;
        }
        const utils::orlend_ustring path = picture->GetFilePath();
        const bool exists = utils::FileExists(path);
        // A missing file counts as time 0. If 1000 was recorded and the file is gone, 0 is stored
        // and the result becomes true, but the picture keeps the image it has, because loading
        // requires that the file exists.
        const int64_t fileTime = exists ? utils::GetFileModificationTime(path).GetTime() : 0;
        if (fileTime != picture->GetFileTime())
        {
            picture->SetFileTime(fileTime);
            changed = true;
        }
        // Compares against the file time just updated above, so the order matters. With a recorded
        // time of 1000, an image time of 1000 and a file now at 1200, the difference is 200 and
        // the image is outdated.
        const bool imageOutdated =
            picture->GetImage() == nullptr || picture->GetFileTime() - picture->GetImageTime() > 0;
        if (!picture->IsShown() && exists && imageOutdated)
        {
            // When loading gives null, the old image stays in place.
            if (CDib* image = LoadImageFile(path, true))
            {
                picture->SetImage(image);
            }
        }
    }
    return changed;
}

// Only completes a dictionary that is already there; a model without one is left without a
// geo-location.
void CTarvioModel::CompleteGeoReference()
{
    CAttributeNamed* geo = GetGeoReferenceDictionary(m_root);
    if (geo == nullptr)
    {
        return;
    }
    // The position comes from the model's shadow settings, or from their defaults when the model
    // has none.
    const double longitude = m_shadowInfo != nullptr
                                 ? m_shadowInfo->GetLongitude()
                                 : appearance::CShadowInfo::GetDefaultLongitude();
    const double latitude = m_shadowInfo != nullptr ? m_shadowInfo->GetLatitude()
                                                    : appearance::CShadowInfo::GetDefaultLatitude();
    const std::pair<const char16_t*, utils::CTypedValue> entries[] = {
        {u"UsesGeoReferencing", utils::CTypedValue(true)},
        {u"LocationSource", utils::CTypedValue(u"Terravex")},
        {u"Longitude", utils::CTypedValue(longitude)},
        {u"Latitude", utils::CTypedValue(latitude)},
    };
    for (const auto& [key, value] : entries)
    {
        // Only empty entries are filled, so a stored value survives: with a Longitude present and
        // no Latitude, only the Latitude is taken from the shadow settings.
        if (geo->GetValue(key).IsEmpty())
        {
            geo->SetValue(key, value);
        }
    }
}

} // namespace orlend::model
