// Writing the model file's top level: the header, the version record of the save version,
// the GUID, the save time and the version map, then the model's fields and members in their
// fixed order, each behind the test of the save version that has it.

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "foundation/GuidValue.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeContainer.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/detail/ModelArchive.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"

#include <ctime>

namespace orlend::model
{

namespace
{
const char16_t kModelHeader[] = u"Tarvio Model";
// Where the file of old programs held two words of their own, written with these values.
constexpr int32_t kLegacyWords[2] = {1, 1200};
// The reserved words after the axes.
constexpr int kReservedWordsAfterAxes = 16;
} // namespace

void ModelFileWriter::Write(CTarvioModel& model, mfc::CArchive& archive)
{
    const int32_t saveVersion = GetSaveVersion();

    // 1. The check before writing; it may abort the write.
    int32_t cleanOnSave = 0;
    if (!GetSkipValidityChecks())
    {
        cleanOnSave = RunModelFileValidityCheck(model, false) ? 1 : 0;
    }

    // A member that something took away is made again rather than written as nothing.
    model.CreateMembers();

    // 2.-8. Header, version record, identity, time, version map, the two legacy words.
    mfc::ArchiveWriteString(archive, utils::orlend_ustring(kModelHeader));
    model.m_versionInfo.Assign(CVersionInfo());
    model.m_versionInfo.Serialize(archive);
    if (model.m_guid.IsNull())
    {
        static_cast<void>(utils::CreateGuid(model.m_guid));
    }
    ArchiveSerializeGuid(model.m_guid, archive);
    mfc::ArchiveWriteString(archive, utils::orlend_ustring());
    mfc::ArchiveWriteTime(archive, static_cast<int64_t>(std::time(nullptr)));
    WriteSaveVersionMap(saveVersion, archive);
    mfc::ArchiveWriteInt32(archive, kLegacyWords[0]);
    mfc::ArchiveWriteInt32(archive, kLegacyWords[1]);
    if (IsSaveVersion6000OrLater(saveVersion))
    {
        mfc::ArchiveWriteInt32(archive, 0);
    }

    // 10.-13. Pictures, behaviour, description, options and properties.
    mfc::WriteObject(archive, model.m_thumbnail);
    mfc::ArchiveWriteBool(archive, model.m_redefineThumbnail);
    if (model.m_componentBehavior == nullptr)
    {
        model.m_componentBehavior = new CComponentBehavior(&model);
    }
    model.m_componentBehavior->Serialize(archive);
    mfc::ArchiveWriteString(archive, model.GetDescription());
    if (IsSaveVersion7000OrLater(saveVersion))
    {
        model.m_optionsManager->Serialize(archive);
        model.UpdateModelProperties();
        mfc::WriteObject(archive, model.m_attributes);
        mfc::WriteObject(archive, model.m_secondPicture);
    }

    // 14.-17. Camera, rendering options, the empty vertex list, the clean-on-save word.
    model.m_camera.SerializeEmbedded(archive, !IsSaveVersion4000OrLater(saveVersion));
    model.m_renderingOptions->SetDisplayShadows(model.m_shadowInfo->GetDisplayShadows());
    model.m_renderingOptions->Serialize(archive);
    mfc::ArchiveWriteInt32(archive, 0);
    if (IsSaveVersion6000OrLater(saveVersion))
    {
        mfc::ArchiveWriteInt32(archive, cleanOnSave);
    }

    // 18.-22. The entities, shadows, scenes, axes and the reserved words.
    model.GetRootComponent()->Serialize(archive);
    model.m_shadowInfo->Serialize(archive);
    if (IsSaveVersion4000OrLater(saveVersion))
    {
        model.m_pageList->Serialize(archive);
    }
    else
    {
        const int32_t count = model.m_pageList->GetCount();
        mfc::ArchiveWriteInt32(archive, count);
        for (int32_t index = 0; index < count; ++index)
        {
            mfc::WriteObject(archive, model.m_pageList->GetPage(index));
        }
    }
    model.m_axes.Serialize(archive);
    for (int word = 0; word < kReservedWordsAfterAxes; ++word)
    {
        mfc::ArchiveWriteInt32(archive, 0);
    }
    if (!IsSaveVersion7000OrLater(saveVersion))
    {
        model.m_optionsManager->Serialize(archive);
    }

    // 24.-27. Annotation styles and fonts, pictures and styles, settings, schemas.
    model.m_dimensionStyle->Serialize(archive);
    model.m_textStyle->Serialize(archive);
    model.m_fontManager->Serialize(archive);
    if (IsSaveVersion6000OrLater(saveVersion))
    {
        mfc::WriteObject(archive, model.m_backgroundImage);
        model.m_styleManager->Serialize(archive);
        model.m_watermarkManager->Serialize(archive);
    }
    if (IsSaveVersion7000OrLater(saveVersion))
    {
        mfc::ArchiveWriteInt32(archive, model.m_modelSettings);
        mfc::ArchiveWriteBool(archive, model.m_mipmapping);
    }
    if (IsSaveVersion14000OrLater(saveVersion))
    {
        WriteSchemaPackages(archive, model);
    }
    // 28. The save version goes back to 16000 in the frame, on every exit.
}

} // namespace orlend::model
