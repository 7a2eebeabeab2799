// Reading the model file's top level. V is the combined version of the file's version
// record, m the version its version map gives the model's class; every field after the
// version map stands behind one of them. A file that is not a model and one of a newer
// version end the read with their load status and no exception; anything else that goes
// wrong leaves by the archive's exception, after the frame's guards are restored.

#include "annotations/CDimension.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyle.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CDefinitionList.h"
#include "components/CDrawingElement.h"
#include "components/ComponentNesting.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CException.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeContainer.h"
#include "model/CContributorManager.h"
#include "model/CMaterialManager.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "model/detail/ModelArchive.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"
#include "scenes/CViewPage.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace orlend::model
{

namespace
{
const char16_t kModelHeader[] = u"Tarvio Model";
const char16_t kPageHeader[] = u"eMorrel page";
constexpr int kReservedWordsAfterAxes = 16;
// The least bytes one object reference takes (a 16-bit tag).
constexpr uint64_t kLeastObjectBytes = 2;
// The least bytes one archive string takes (its length byte).
constexpr uint64_t kLeastStringBytes = 1;

// The pictures read without image data. The reader holds one reference on each until the read
// ends, so that a later object reference naming the same picture finds it alive; the last
// holder's release then frees it.
class DroppedPictures
{
public:
    DroppedPictures() = default;
    DroppedPictures(const DroppedPictures&) = delete;
    DroppedPictures& operator=(const DroppedPictures&) = delete;
    ~DroppedPictures()
    {
        for (CDib* picture : m_pictures)
        {
            picture->Release();
        }
    }

    // The picture, or null when it was dropped.
    CDib* Keep(CDib* picture)
    {
        if (picture == nullptr || picture->HasImageData())
        {
            return picture;
        }
        picture->AddRef();
        m_pictures.push_back(picture);
        return nullptr;
    }

    bool Holds(const CDib* picture) const
    {
        return std::find(m_pictures.begin(), m_pictures.end(), picture) != m_pictures.end();
    }

private:
    std::vector<CDib*> m_pictures;
};

// The vertices of the old files' vertex list. Those that no edge read afterwards uses are
// erased: nothing else would ever free them. Vertices that edges use belong to the edges.
class OldVertexList
{
public:
    OldVertexList() = default;
    OldVertexList(const OldVertexList&) = delete;
    OldVertexList& operator=(const OldVertexList&) = delete;
    ~OldVertexList() { EraseUnused(); }

    void Read(mfc::CArchive& archive)
    {
        const int32_t count = mfc::ArchiveReadInt32(archive);
        if (count <= 0)
        {
            return;
        }
        archive.EnsureRemaining(static_cast<uint64_t>(count) * kLeastObjectBytes);
        for (int32_t index = 0; index < count; ++index)
        {
            if (CVertex* vertex = ArchiveReadVertex(archive))
            {
                m_vertices.push_back(vertex);
            }
        }
    }

    // Called once every edge that may name them has been read. The list may name a vertex
    // more than once; it is erased once.
    void EraseUnused()
    {
        std::unordered_set<CVertex*> met;
        for (CVertex* vertex : m_vertices)
        {
            if (met.insert(vertex).second && !vertex->HasEdges())
            {
                vertex->Erase();
            }
        }
        m_vertices.clear();
    }

private:
    std::vector<CVertex*> m_vertices;
};

// Empties the curve list when the read of the entities fails, so that no later read meets
// curves and edges that the failure freed.
class CurveLoadListReset
{
public:
    CurveLoadListReset() = default;
    CurveLoadListReset(const CurveLoadListReset&) = delete;
    CurveLoadListReset& operator=(const CurveLoadListReset&) = delete;
    ~CurveLoadListReset() { CurveLoadList::Clear(); }
};

// The record of the file being read, for the classes that ask it, until the read ends.
class FileVersionScope
{
public:
    explicit FileVersionScope(const CVersionInfo& record) { SetFileVersionInfo(record); }
    ~FileVersionScope() { ResetFileVersionInfo(); }
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;
};

// A count of items that each take at least leastBytes; negative counts read nothing.
int32_t ReadItemCount(mfc::CArchive& archive, uint64_t leastBytes)
{
    const int32_t count = mfc::ArchiveReadInt32(archive);
    if (count > 0)
    {
        archive.EnsureRemaining(static_cast<uint64_t>(count) * leastBytes);
    }
    return count;
}

// The header; false for anything but the two accepted texts, and for bytes that are no
// archive string at all.
bool ReadHeader(mfc::CArchive& archive)
{
    utils::orlend_ustring header;
    try
    {
        mfc::ArchiveReadString(archive, header);
    }
    catch (mfc::CException* exception)
    {
        exception->Delete();
        return false;
    }
    catch (...)
    {
        return false;
    }
    return header == utils::orlend_ustring(kModelHeader) ||
           header == utils::orlend_ustring(kPageHeader);
}

void ReadOldDrawingElements(mfc::CArchive& archive, CComponent& root)
{
    const int32_t count = ReadItemCount(archive, kLeastObjectBytes);
    for (int32_t index = 0; index < count; ++index)
    {
        root.Add(ArchiveReadDrawingElement(archive));
    }
}

void ReadOldPages(mfc::CArchive& archive, CPageList& pages)
{
    const int32_t count = ReadItemCount(archive, kLeastObjectBytes);
    for (int32_t index = 0; index < count; ++index)
    {
        CTarvioPage* page = nullptr;
        ArchiveReadPage(archive, page);
        pages.AppendReadPage(archive, page);
    }
    pages.SetSelectedPage(nullptr);
}

void SkipOldStrings(mfc::CArchive& archive)
{
    const int32_t count = ReadItemCount(archive, kLeastStringBytes);
    for (int32_t index = 0; index < count; ++index)
    {
        static_cast<void>(mfc::ArchiveReadString(archive));
    }
}

// The material list that old files kept beside the root component: its materials move into
// the root component's list.
void ReadOldMaterials(mfc::CArchive& archive, CComponent& root)
{
    auto* list = dynamic_cast<CMaterialManager*>(root.GetMaterialManager());
    CMaterialManager* old = new CMaterialManager();
    struct EraseOld
    {
        CMaterialManager* manager;
        ~EraseOld() { manager->Erase(); }
    } eraseOld{old};
    old->Serialize(archive);
    while (old->GetCount() > 0)
    {
        auto* material = mfc::DynamicDownCast<CMaterial>(old->GetAt(0));
        if (material == nullptr || !old->Remove(material))
        {
            break;
        }
        if (list != nullptr)
        {
            list->AddMaterialRecorded(material);
        }
        else
        {
            material->Erase();
        }
    }
}

// The root names its own material in its part, before its material list is read (and old
// files list their materials after the root): a read that stopped before the list, or a list
// that leaves it out, leaves the material unowned. The root's list takes it, so that erasing
// the model frees it.
void ListRootMaterial(CTarvioModel& model)
{
    CComponent* root = model.GetRootComponent();
    if (root == nullptr)
    {
        return;
    }
    CMaterial* own = root->GetMaterial();
    auto* list = dynamic_cast<CMaterialManager*>(root->GetMaterialManager());
    if (own != nullptr && own->GetParent() == nullptr && list != nullptr)
    {
        list->Add(own);
    }
}

// Lists the root's material however the read ends.
class RootMaterialListedOnExit
{
public:
    explicit RootMaterialListedOnExit(CTarvioModel& model) : m_model(model) {}
    ~RootMaterialListedOnExit() { ListRootMaterial(m_model); }
    RootMaterialListedOnExit(const RootMaterialListedOnExit&) = delete;
    RootMaterialListedOnExit& operator=(const RootMaterialListedOnExit&) = delete;

private:
    CTarvioModel& m_model;
};
} // namespace

void ModelFileReader::HoldUnheld(CTarvioModel& model, UnheldReadEntities& unheld)
{
    // A scene names its style, read first by the scene when the file has not listed it yet;
    // one that the style manager did not take (the read stopped before it, or it left the
    // style out) belongs to no one. The scene lets go of it and it goes with the unheld.
    if (CPageList* pages = model.GetPageList())
    {
        for (int32_t index = 0; index < pages->GetCount(); ++index)
        {
            auto* scene = mfc::DynamicDownCast<CViewPage>(pages->GetPage(index));
            CTvoStyle* style = scene != nullptr ? scene->GetStyle() : nullptr;
            if (style != nullptr && style->GetParent() == nullptr)
            {
                scene->SetStyle(nullptr);
                NoteUnheldReadEntity(style);
            }
        }
    }
    // The model's attribute container has no parent; an entity list of the file may also have
    // named it (and skipped it as no element), which noted it as unheld: the model holds it.
    ForgetUnheldReadEntity(model.GetAttributeContainer());
    CComponent* root = model.GetRootComponent();
    if (root != nullptr && root->GetDefinitionList() != nullptr)
    {
        root->GetDefinitionList()->HoldUnheldReadEntities(unheld);
    }
}

void ModelFileReader::Read(CTarvioModel& model, mfc::CArchive& archive)
{
    // The entities of the whole file: a scene read after the root may still name one.
    UnheldReadEntities unheld;
    try
    {
        ReadFields(model, archive, unheld);
    }
    catch (...)
    {
        HoldUnheld(model, unheld);
        throw;
    }
    HoldUnheld(model, unheld);
    // Every walk of the view recurses once per level of nesting and visits every instance
    // once for each path that reaches it: a model nested deeper than they can follow, or
    // placing more instances than they can visit, is refused before anything draws it.
    CComponent* root = model.FindRootComponent();
    if (model.m_loadStatus == CTarvioModel::kLoaded && root != nullptr)
    {
        switch (CheckComponentPlacements(*root))
        {
        case ComponentPlacementLimit::kNestedTooDeep:
            model.m_loadStatus = CTarvioModel::kNestedTooDeep;
            break;
        case ComponentPlacementLimit::kTooManyInstances:
            model.m_loadStatus = CTarvioModel::kTooManyInstances;
            break;
        case ComponentPlacementLimit::kWithinLimits:
            break;
        }
    }
}

void ModelFileReader::ReadFields(CTarvioModel& model, mfc::CArchive& archive,
                                 UnheldReadEntities& unheld)
{
    // 1.-3. Nothing of the read is recorded; a file that is no model ends here.
    UndoRecordingSuspender suspender;
    RootMaterialListedOnExit rootMaterial(model);
    if (!ReadHeader(archive))
    {
        model.m_loadStatus = CTarvioModel::kNotAModel;
        return;
    }

    model.CreateMembers();

    // 4.-8. Version record, identity, save time and version map.
    model.m_versionInfo.Serialize(archive);
    const uint32_t v = model.m_versionInfo.GetCombinedVersion();
    FileVersionScope fileVersion(model.m_versionInfo);
    if (v >= 1046)
    {
        ArchiveSerializeGuid(model.m_guid, archive);
        static_cast<void>(mfc::ArchiveReadString(archive));
    }
    int64_t savedAt = 0;
    mfc::ArchiveReadTime(archive, savedAt);
    std::unique_ptr<CVersionMap> map(v >= 1022 ? ArchiveReadVersionMap(archive)
                                               : new CVersionMap());
    if (IsNewerVersionMap(map.get()))
    {
        model.m_loadStatus = CTarvioModel::kNewerVersion;
        return;
    }
    SetActiveVersionMap(map.release());
    const uint32_t m = GetLoadedSchema(CTarvioModel::GetThisClass());

    // 9.-16. Legacy words, pictures, behaviour, description, options and properties.
    DroppedPictures dropped;
    if (m >= 7)
    {
        static_cast<void>(mfc::ArchiveReadInt32(archive));
        static_cast<void>(mfc::ArchiveReadInt32(archive));
    }
    if (m >= 18)
    {
        model.m_reservedWord = mfc::ArchiveReadInt32(archive);
    }
    if (m >= 4)
    {
        CDib* thumbnail = nullptr;
        ArchiveReadDib(archive, thumbnail);
        model.SetThumbnail(dropped.Keep(thumbnail));
        model.m_redefineThumbnail = mfc::ArchiveReadBool(archive);
    }
    if (v >= 1055)
    {
        if (model.m_componentBehavior == nullptr)
        {
            model.m_componentBehavior = new CComponentBehavior(&model);
        }
        model.m_componentBehavior->Serialize(archive);
    }
    utils::orlend_ustring description;
    if (v >= 1059)
    {
        mfc::ArchiveReadString(archive, description);
    }
    if (m >= 21)
    {
        model.m_optionsManager->Serialize(archive);
        CAttributeContainer* container = ArchiveReadAttributeContainer(archive);
        // A container that an entity already holds would be erased twice.
        if (container != nullptr && container->GetParent() != nullptr)
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::genericException,
                                       archive.GetFileName(),
                                       static_cast<int64_t>(archive.GetStreamPosition()));
        }
        model.SetAttributeContainer(container);
    }
    else
    {
        model.SetAttributeContainer(nullptr);
    }
    if (!description.empty())
    {
        model.SetDescription(description);
    }
    if (m >= 21)
    {
        CDib* picture = nullptr;
        ArchiveReadDib(archive, picture);
        if (picture != nullptr && (picture == model.m_thumbnail || dropped.Holds(picture)))
        {
            // A back reference to the thumbnail: the model deletes each of its pictures, so
            // it keeps a copy.
            auto* copy = new CDib;
            copy->CopyFrom(*picture);
            picture = copy;
        }
        model.SetSecondPicture(picture);
    }
    else
    {
        model.SetSecondPicture(nullptr);
    }

    // 17.-21. Camera, rendering options, the old vertex list, the entities, shadows.
    model.m_camera.SerializeEmbedded(archive, m <= 10);
    if (v >= 1023)
    {
        model.m_renderingOptions->Serialize(archive);
    }
    int32_t cleanOnSave = 0;
    {
        // Every entity of this block is made by the read.
        QuietEntityChanges readScope;
        OldVertexList oldVertices;
        oldVertices.Read(archive);
        CComponent* root = model.GetRootComponent();
        if (m == 0)
        {
            ReadOldDrawingElements(archive, *root);
            oldVertices.EraseUnused();
        }
        else
        {
            if (m >= 17)
            {
                cleanOnSave = mfc::ArchiveReadInt32(archive);
            }
            CurveLoadListReset curveReset;
            CurveLoadList::Clear();
            try
            {
                root->Serialize(archive);
            }
            catch (...)
            {
                // The edges that the failure freed have left the list: the curves of those
                // read before it are chained as after a whole read, so that erasing the
                // model releases them (an old edge form curve counts its edges only then).
                oldVertices.EraseUnused();
                CurveLoadList::CheckCurves(true);
                throw;
            }
            // Before the curves are checked: dissolving one may erase edges and with them
            // the vertices they were the last to use.
            oldVertices.EraseUnused();
            CurveLoadList::CheckCurves(true);
        }
    }
    if (m >= 2)
    {
        model.m_shadowInfo->Serialize(archive);
        model.m_shadowInfo->SetDisplayShadowsSilently(
            model.m_renderingOptions->GetDisplayShadows());
    }

    // 22.-27. Scenes, old lists, axes, reserved words, options of the middle versions.
    if (m >= 12)
    {
        model.m_pageList->Serialize(archive);
    }
    else if (v >= 1043)
    {
        ReadOldPages(archive, *model.m_pageList);
    }
    if (v >= 1047 && m < 6)
    {
        SkipOldStrings(archive);
    }
    if (v >= 1054 && m < 3)
    {
        ReadOldMaterials(archive, *model.GetRootComponent());
    }
    if (v >= 1154)
    {
        model.m_axes.Serialize(archive);
    }
    if (v >= 1199)
    {
        for (int word = 0; word < kReservedWordsAfterAxes; ++word)
        {
            static_cast<void>(mfc::ArchiveReadInt32(archive));
        }
    }
    if (m >= 5 && m <= 20)
    {
        model.m_optionsManager->Serialize(archive);
    }

    // 28.-34. Annotation styles and fonts, the background picture, styles and watermarks.
    if (m >= 8)
    {
        model.m_dimensionStyle->Serialize(archive);
        if (GetLoadedSchema(annotations::CDimension::GetThisClass()) == 0)
        {
            model.ApplyDimensionStyle();
        }
    }
    if (m >= 10)
    {
        model.m_textStyle->Serialize(archive);
    }
    if (m >= 9)
    {
        model.m_fontManager->Serialize(archive);
    }
    if (m == 13 || m >= 15)
    {
        CBackgroundImage* picture = nullptr;
        ArchiveReadBackgroundImage(archive, picture);
        model.ReleaseBackgroundImage();
        model.m_backgroundImage = picture;
        if (picture != nullptr)
        {
            picture->AddRef();
            picture->ApplyToCamera(model.m_camera);
        }
    }
    if (model.m_textStyle != nullptr)
    {
        model.m_textStyle->EnsureFont();
    }
    if (m >= 14)
    {
        model.m_styleManager->Serialize(archive);
    }
    else
    {
        model.m_styleManager->CreateDefaultStyle();
    }
    if (m >= 16)
    {
        const bool modified = model.m_styleManager->IsModified();
        model.m_watermarkManager->Serialize(archive);
        model.m_styleManager->SetModified(modified);
    }

    // 35. The settings word and the mipmapping flag.
    model.m_modelSettings = 0;
    model.m_mipmapping = false;
    if (m == 19)
    {
        model.m_modelSettings = mfc::ArchiveReadBool(archive) ? 0 : 2;
    }
    else if (m >= 20)
    {
        model.m_modelSettings = mfc::ArchiveReadInt32(archive);
        model.m_mipmapping = m == 21 || (m >= 22 && mfc::ArchiveReadBool(archive));
    }

    // 36. Classification schemas.
    if (m >= 23)
    {
        ReadSchemaPackages(archive, model, m);
    }

    // 37. After the last field: nothing more can name what the read left unheld.
    HoldUnheld(model, unheld);
    if (model.m_secondPicture != nullptr && !model.m_secondPicture->HasImageData())
    {
        model.SetSecondPicture(nullptr);
    }
    model.RefreshBackgroundPictures();
    model.ShareEqualImages();
    SetActiveVersionMap(nullptr);
    CComponent* root = model.GetRootComponent();
    root->InvalidateBounds();
    static_cast<void>(root->GetBounds());
    model.CompleteGeoReference();
    if (model.GetContributorManager() != nullptr)
    {
        model.GetContributorManager()->ApplyAfterLoad();
    }

    // Before the check, which would find it unowned.
    ListRootMaterial(model);

    // 38. The check after reading, unless the file records a clean one.
    if (cleanOnSave == 0 && !GetSkipValidityChecks())
    {
        RunModelFileValidityCheck(model, true);
    }
}

} // namespace orlend::model
