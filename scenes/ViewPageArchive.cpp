// The scene's stored form in the model file: class versions 0 to 12 when read, and the form
// of the save version in progress when written.

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyle.h"
#include "components/CDrawingElement.h"
#include "components/CSectionPlane.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "model/CLayer.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "scenes/CViewPage.h"
#include "scenes/ThumbnailArchive.h"

namespace orlend::model
{

namespace
{
constexpr int32_t kInlineCameraSave = 3000;
// Besides the camera's form, this gates the full layer list and the transition and delay times.
constexpr int32_t kObjectCameraSave = 4000;
// From here on the style and the background image are written, and the constant flag after the
// animation flag is left out.
constexpr int32_t kStyleSave = 6000;
// Gates the background image flag together with the thumbnail.
constexpr int32_t kThumbnailSave = 8000;

// The form of each count-prefixed list of references.
template <typename Container>
void WriteReferences(mfc::CArchive& archive, const Container& items)
{
    // The reader loops by this count, so null items are written too and not skipped.
    mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(items.size()));
    for (const auto* item : items)
    {
        mfc::WriteObject(archive, item);
    }
}
} // namespace

// Writing is steered by the save version, reading by the class schema found in the file. These are
// separate number scales, so a change of layout needs a matching condition in both WriteParts and
// ReadParts.
void CViewPage::Serialize(mfc::CArchive& archive)
{
    CTarvioPage::Serialize(archive);
    if (archive.IsStoring())
    {
        WriteParts(archive, GetSaveVersion());
    }
    else
    {
        ReadParts(archive, GetLoadedSchema(GetThisClass()));
    }
}

// Writes the flags, then each stored part in a fixed order that ReadParts follows. Nothing in the
// stream marks where a part begins, so a value added, dropped or moved on one side alone shifts
// all that comes after it.
void CViewPage::WriteParts(mfc::CArchive& archive, int32_t saveVersion)
{
    // A part the scene claims but lacks is dropped from its flags.
    if (m_renderingOptions == nullptr)
    {
        // This changes the scene itself, not just the file, and the bit stays cleared after
        // saving. The blocks below rely on it when they use the pointers without a test.
        m_flags &= ~kStoreRenderingOptions;
    }
    if (m_shadowInfo == nullptr)
    {
        m_flags &= ~kStoreShadowInfo;
    }
    if (m_axes == nullptr)
    {
        m_flags &= ~kStoreAxes;
    }
    // Must come first, and only after the clearing above, because the reader decides from these
    // bits which parts to expect.
    mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_flags));
    if (Stores(kStoreCamera))
    {
        m_camera.SerializeEmbedded(archive, saveVersion < kObjectCameraSave);
    }
    if (Stores(kStoreRenderingOptions))
    {
        m_renderingOptions->Serialize(archive);
        if (saveVersion >= kStyleSave)
        {
            // The style travels inside the rendering options part, so a scene that does not store
            // options does not store its style either.
            mfc::WriteObject(archive, m_style);
        }
    }
    if (Stores(kStoreShadowInfo))
    {
        m_shadowInfo->Serialize(archive);
        mfc::ArchiveWriteBool(archive, m_shadowInfo->GetDisplayShadows());
    }
    if (Stores(kStoreAxes))
    {
        m_axes->Serialize(archive);
        // The axes' visibility belongs to the rendering options, not to the axes. The scene's own
        // options are asked first, then the current model's; with neither, false is written.
        const appearance::CRenderingOptions* options = m_renderingOptions;
        if (options == nullptr && GetCurrentModel() != nullptr)
        {
            options = GetCurrentModel()->GetRenderingOptions();
        }
        mfc::ArchiveWriteBool(archive, options != nullptr && options->GetDisplayMorrelAxes());
    }
    if (Stores(kStoreHiddenEntities))
    {
        WriteReferences(archive, m_hidden);
    }
    if (Stores(kStoreLayers))
    {
        if (saveVersion >= kObjectCameraSave)
        {
            WriteReferences(archive, m_layers);
        }
        else
        {
            // The older form lists just the layers hidden by default, which are the ones
            // ApplyLayers would show. Null entries and other layers are left out, in the file
            // only; m_layers is not changed.
            std::vector<CLayer*> hiddenByDefault;
            for (CLayer* layer : m_layers)
            {
                if (layer != nullptr && (layer->GetBehavior() & kLayerHiddenByDefault) != 0)
                {
                    hiddenByDefault.push_back(layer);
                }
            }
            WriteReferences(archive, hiddenByDefault);
        }
    }
    if (Stores(kStoreSectionPlanes))
    {
        WriteReferences(archive, m_sectionPlanes);
    }
    mfc::ArchiveWriteBool(archive, m_includeInAnimation);
    if (saveVersion < kStyleSave)
    {
        // Fills the place where ReadParts takes the watermark flag for versions 6 to 10.
        mfc::ArchiveWriteBool(archive, true);
    }
    if (saveVersion >= kObjectCameraSave)
    {
        mfc::ArchiveWriteDouble(archive, m_transitionTime);
        mfc::ArchiveWriteDouble(archive, m_delayTime);
    }
    if (saveVersion >= kStyleSave)
    {
        mfc::WriteObject(archive, m_backgroundImage);
    }
    if (saveVersion >= kThumbnailSave)
    {
        mfc::ArchiveWriteBool(archive, m_backgroundImageFlag);
        // Two flags precede the picture: this one says whether the scene has a thumbnail, and
        // ArchiveSerializeImageRep writes another saying whether it could be encoded.
        mfc::ArchiveWriteBool(archive, m_thumbnail != nullptr);
        if (m_thumbnail != nullptr)
        {
            scenes::ArchiveSerializeImageRep(archive, *m_thumbnail);
        }
    }
}

// Reads what WriteParts writes, plus the older layouts. A value that an old version lacks is
// reset, given a default or left as it was, depending on the member, so a scene that is already
// filled keeps some of its state.
void CViewPage::ReadParts(mfc::CArchive& archive, uint32_t version)
{
    // Replaces the flags before the first call of Stores, which decides on them for the rest of
    // the function.
    m_flags = static_cast<uint32_t>(mfc::ArchiveReadInt32(archive));
    if (Stores(kStoreCamera))
    {
        m_camera.SerializeEmbedded(archive, version < 7);
    }
    if (Stores(kStoreRenderingOptions))
    {
        if (m_renderingOptions == nullptr)
        {
            m_renderingOptions = new appearance::CRenderingOptions;
        }
        m_renderingOptions->Serialize(archive);
        if (version >= 10)
        {
            ArchiveReadStyle(archive, m_style);
        }
    }
    if (Stores(kStoreShadowInfo))
    {
        if (m_shadowInfo == nullptr)
        {
            m_shadowInfo = new appearance::CShadowInfo;
        }
        m_shadowInfo->Serialize(archive);
        if (version >= 2)
        {
            m_shadowInfo->SetDisplayShadowsSilently(mfc::ArchiveReadBool(archive));
        }
    }
    if (Stores(kStoreAxes))
    {
        EnsureAxes().Serialize(archive);
        // Read even when there are no rendering options to receive it; otherwise the following
        // reads would start one value early.
        const bool displayAxes = mfc::ArchiveReadBool(archive);
        if (m_renderingOptions != nullptr)
        {
            m_renderingOptions->SetDisplayMorrelAxes(displayAxes);
        }
    }
    // Cleared outside the condition, so a file without this part leaves no earlier entries behind.
    // The layers and section planes are handled the same way.
    m_hidden.clear();
    if (Stores(kStoreHiddenEntities))
    {
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            // Null references are dropped here because Activate uses the entries without testing
            // them.
            if (CDrawingElement* element = ArchiveReadDrawingElement(archive))
            {
                m_hidden.insert(element);
            }
        }
    }
    m_layers.clear();
    if (version >= 1 && Stores(kStoreLayers))
    {
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            CLayer* layer = nullptr;
            ArchiveReadLayer(archive, layer);
            // ApplyLayers dereferences each entry, so nulls must not enter the list.
            if (layer != nullptr)
            {
                m_layers.push_back(layer);
            }
        }
    }
    m_sectionPlanes.clear();
    // Version 4 holds a single plane with no count before it. From version 5 on there is a counted
    // list, and planes without a parent are dropped from it.
    if (version == 4 && Stores(kStoreSectionPlanes))
    {
        if (CSectionPlane* plane = ArchiveReadSectionPlane(archive))
        {
            m_sectionPlanes.push_back(plane);
        }
    }
    else if (version >= 5 && Stores(kStoreSectionPlanes))
    {
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            CSectionPlane* plane = ArchiveReadSectionPlane(archive);
            if (plane != nullptr && plane->GetParent() != nullptr)
            {
                m_sectionPlanes.push_back(plane);
            }
        }
    }
    if (version >= 3)
    {
        m_includeInAnimation = mfc::ArchiveReadBool(archive);
    }
    if (version >= 6 && version <= 10)
    {
        const bool watermarks = mfc::ArchiveReadBool(archive);
        if (m_renderingOptions != nullptr)
        {
            m_renderingOptions->SetDisplayWatermarks(watermarks);
        }
    }
    // A time the file does not hold becomes -1.0: version 8 added the transition time and version
    // 9 the delay.
    m_transitionTime = version >= 8 ? mfc::ArchiveReadDouble(archive) : -1.0;
    m_delayTime = version >= 9 ? mfc::ArchiveReadDouble(archive) : -1.0;
    if (version >= 10)
    {
        CBackgroundImage* picture = nullptr;
        ArchiveReadBackgroundImage(archive, picture);
        if (picture != nullptr)
        {
            // The new picture gains its reference before the old one is released, so the count
            // cannot fall to zero in between if both are the same object.
            picture->AddRef();
            // Relies on the camera having been read already; applying the picture earlier would
            // let the camera's own data overwrite the result.
            picture->ApplyToCamera(m_camera);
        }
        if (m_backgroundImage != nullptr)
        {
            m_backgroundImage->Release();
        }
        m_backgroundImage = picture;
    }
    if (version >= 12)
    {
        m_backgroundImageFlag = mfc::ArchiveReadBool(archive);
        // Dropped before the flag is read, so an absent or undecodable picture leaves the scene
        // with no thumbnail instead of an outdated one.
        m_thumbnail.reset();
        if (mfc::ArchiveReadBool(archive))
        {
            auto image = std::make_unique<imageutils::ImageRep>();
            scenes::ArchiveSerializeImageRep(archive, *image);
            if (image->IsValid())
            {
                m_thumbnail = std::move(image);
            }
        }
    }
    else if (m_backgroundImage != nullptr)
    {
        // Versions before 12 have no such flag. It is turned off when there is a background image
        // and otherwise keeps its value.
        m_backgroundImageFlag = false;
    }
}

} // namespace orlend::model
