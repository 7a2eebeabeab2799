// The pictures a model holds: finding one equal to a given picture, loading picture files with
// that sharing, and, after a read, letting holders of equal pictures share one.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "appearance/CTvoStyle.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/detail/ComponentManagers.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace orlend::model
{

namespace
{
// Every scene that has a background picture, by page index.
void ForEachScenePicture(const CPageList* pages,
                         const std::function<void(CBackgroundImage*)>& visit)
{
    if (pages == nullptr)
    {
        return;
    }
    for (int32_t index = 0; index < pages->GetCount(); ++index)
    {
        // The cast gives null both for a missing page and for a page that is no scene, so one test
        // skips both.
        auto* scene = dynamic_cast<CViewPage*>(pages->GetPage(index));
        if (scene != nullptr && scene->GetBackgroundImage() != nullptr)
        {
            visit(scene->GetBackgroundImage());
        }
    }
}

// The watermarks of the manager by index, then those of each style's list, styles in order.
void ForEachWatermark(const CWatermarkManager* watermarks, const CTvoStyleManager* styles,
                      const std::function<void(CWatermark*)>& visit)
{
    if (watermarks != nullptr)
    {
        for (int32_t index = 0; index < watermarks->GetCount(); ++index)
        {
            if (CWatermark* watermark = watermarks->GetAt(index))
            {
                visit(watermark);
            }
        }
    }
    if (styles == nullptr)
    {
        return;
    }
    for (const CTvoStyle* style : styles->GetStyles())
    {
        // A null style and a style without a watermark list both leave this null, and the loop
        // condition then ends the loop before GetCount is called.
        const CWatermarkList* list =
            style != nullptr ? style->GetDocument().GetWatermarkList() : nullptr;
        for (int32_t index = 0; list != nullptr && index < list->GetCount(); ++index)
        {
            if (CWatermark* watermark = list->GetAt(index))
            {
                visit(watermark);
            }
        }
    }
}

// Null when the material, its texture or the texture's picture is missing. FindEqualImage stores
// the result unchecked and skips the nulls when it compares.
CDib* TextureImage(const CMaterial* material)
{
    CTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
    return texture != nullptr ? texture->GetImage() : nullptr;
}

// One holder of a picture for ShareEqualImages.
struct ImageRecord
{
    // The picture the holder had when the record was made; it is not updated when the holder gets
    // another one.
    CDib* image;
    // A material, a background image or a watermark. For a texture the material is kept, since
    // GiveReplacement tells the holders apart by entity type.
    CEntity* holder;
    // Null while no earlier record has the same or an equal picture. The same pointer as image
    // means that the holder already shares and stays as it is; another pointer is the picture it
    // is to get.
    CDib* replacement = nullptr;
};

void AddMaterialRecord(CMaterial* material, std::vector<ImageRecord>& records)
{
    CTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
    if (texture == nullptr)
    {
        return;
    }
    // This comes before the picture is read, so the record holds what the texture has after the
    // call, and a texture left without a picture gets no record.
    texture->DropEmptyImage();
    if (CDib* image = texture->GetImage())
    {
        records.push_back({image, material});
    }
}

// The entity type picks the static cast, so it has to match the holder's real class. The texture
// of a material needs no null test here, because AddMaterialRecord makes records only for
// materials that have one.
void GiveReplacement(ImageRecord& record)
{
    switch (record.holder->GetEntityType())
    {
    case etMaterial:
        static_cast<CMaterial*>(record.holder)->GetTexture()->SetImage(record.replacement);
        break;
    case etBackgroundImage:
        static_cast<CBackgroundImage*>(record.holder)->SetImage(record.replacement);
        break;
    case etWatermark:
        static_cast<CWatermark*>(record.holder)->SetImage(record.replacement);
        break;
    default:
        break;
    }
}
} // namespace

// Candidates are gathered in a fixed order: materials, layer materials, the model's background,
// scene backgrounds, watermarks. The first equal one wins, so with several equal pictures the
// result is the one met earliest. It is a picture that some holder in the model already uses, not
// a copy.
CDib* CTarvioModel::FindEqualImage(CDib* image) const
{
    if (image == nullptr)
    {
        return nullptr;
    }
    std::vector<CDib*> candidates;
    if (const CMaterialManager* materials = MaterialsOf(m_root))
    {
        for (int32_t index = 0; index < materials->GetCount(); ++index)
        {
            candidates.push_back(TextureImage(materials->GetMaterial(index)));
        }
    }
    if (const CLayerManager* layers = LayersOf(m_root))
    {
        for (int32_t index = 0; index < layers->GetCount(); ++index)
        {
            const CLayer* layer = layers->GetLayerAt(index);
            candidates.push_back(layer != nullptr ? TextureImage(layer->GetMaterial()) : nullptr);
        }
    }
    if (m_backgroundImage != nullptr)
    {
        candidates.push_back(m_backgroundImage->GetImage());
    }
    ForEachScenePicture(m_pageList, [&](CBackgroundImage* picture)
                        { candidates.push_back(picture->GetImage()); });
    ForEachWatermark(m_watermarkManager, m_styleManager,
                     [&](CWatermark* watermark) { candidates.push_back(watermark->GetImage()); });
    for (CDib* candidate : candidates)
    {
        if (candidate != nullptr && candidate->IsEqual(image))
        {
            return candidate;
        }
    }
    return nullptr;
}

// Null for an empty path or a file that does not load. With share set the result can be a picture
// already held in the model; without it a success is a new picture that nothing else refers to
// yet.
CDib* CTarvioModel::LoadImageFile(const utils::orlend_ustring& path, bool share)
{
    if (path.empty())
    {
        return nullptr;
    }
    auto image = std::make_unique<CDib>();
    if (!image->LoadFile(path))
    {
        return nullptr;
    }
    if (share)
    {
        if (CDib* equal = FindEqualImage(image.get()))
        {
            // The picture just loaded is deleted here when the unique_ptr goes out of scope; only
            // the one found in the model is handed back.
            return equal;
        }
    }
    return image.release();
}

// Works in two passes over one list of records: the first compares pairs and notes a replacement,
// the second changes the holders. The order of the records decides which of several equal pictures
// stays: the earliest.
void CTarvioModel::ShareEqualImages()
{
    std::vector<ImageRecord> records;
    if (const CMaterialManager* materials = MaterialsOf(m_root))
    {
        for (int32_t index = 0; index < materials->GetCount(); ++index)
        {
            AddMaterialRecord(materials->GetMaterial(index), records);
        }
    }
    if (const CLayerManager* layers = LayersOf(m_root))
    {
        for (int32_t index = 0; index < layers->GetCount(); ++index)
        {
            if (const CLayer* layer = layers->GetLayerAt(index))
            {
                AddMaterialRecord(layer->GetMaterial(), records);
            }
        }
    }
    // Each distinct picture and watermark once, in the order first met.
    std::vector<const CEntity*> seen;
    // The same watermark can be reached through the manager and through a style's list. A holder
    // is remembered even when it turns out to have no picture.
    auto firstTime = [&seen](const CEntity* holder)
    {
        if (std::find(seen.begin(), seen.end(), holder) != seen.end())
        {
            return false;
        }
        seen.push_back(holder);
        return true;
    };
    auto addPicture = [&](CBackgroundImage* picture)
    {
        if (firstTime(picture) && picture->GetImage() != nullptr)
        {
            records.push_back({picture->GetImage(), picture});
        }
    };
    if (m_backgroundImage != nullptr)
    {
        addPicture(m_backgroundImage);
    }
    ForEachScenePicture(m_pageList, addPicture);
    ForEachWatermark(m_watermarkManager, m_styleManager,
                     [&](CWatermark* watermark)
                     {
                         if (!firstTime(watermark))
                         {
                             return;
                         }
                         watermark->DropEmptyImage();
                         if (watermark->GetImage() != nullptr)
                         {
                             records.push_back({watermark->GetImage(), watermark});
                         }
                     });

    for (size_t i = 0; i < records.size(); ++i)
    {
        for (size_t j = i + 1; j < records.size(); ++j)
        {
            ImageRecord& later = records[j];
            // Already settled by an earlier record, which has precedence over this one.
            if (later.replacement != nullptr)
            {
                continue;
            }
            if (later.image == records[i].image)
            {
                // Marking a holder that already shares keeps a later pass from changing it. With
                // pictures A, B, A and B equal to A, the first pass gives record 1 the replacement
                // A and marks record 2 with its own A. Without that mark the pass for record 1
                // would find B equal to A and move record 2 to B, while record 1 moves to A.
                later.replacement = later.image;
            }
            else if (records[i].image->IsEqual(later.image))
            {
                later.replacement = records[i].image;
            }
        }
    }
    // Holders change only after the last comparison, so during the comparisons each record still
    // names the picture its holder really has.
    for (ImageRecord& record : records)
    {
        if (record.replacement != nullptr && record.replacement != record.image)
        {
            GiveReplacement(record);
        }
    }
}

} // namespace orlend::model
