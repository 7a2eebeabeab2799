// The material manager's list, names, finders, front material, use counts and purges.

#include "model/CMaterialManager.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "appearance/MaterialNotification.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace orlend::model
{

// Keeps a list of materials plus one front material, which may be listed or floating (held by
// m_front alone). AddMaterial, AddMaterialCopy and FindOrCreateColorMaterial first look for a
// listed match and otherwise list a new object through AddMaterialRecorded and Add. Being listed
// decides how a front ends: ClearFrontMaterial erases a floating one and only forgets a listed
// one, so the front has to be settled with care whenever the list is emptied. The purges rely on
// use counts being filled in again after ResetUseCounts. Texture positioning is copied and
// destroyed through a shared table of functions.
ORLEND_IMPLEMENT_SERIAL(CMaterialManager, CEntity, mfc::kSchemaVersionable | 4)

namespace
{
// Shared by every manager. Null entries are allowed: without isValid each positioning passes,
// without copyWithoutPins none is stored, and without destroy the pointer is only forgotten.
TexturePositioningOps s_positioningOps;

// Rendering-option codes after which textures are made again (texture quality changes).
constexpr int32_t kTextureOptionCodes[] = {39, 40};

// Sizes closer than this are the same.
constexpr double kSizeTolerance = 0.001;

// A managed material counts as listed unless its parent is a material manager that does not
// list it.
bool IsListedByParent(const CEntity* parent, const CMaterial* material)
{
    const auto* manager =
        mfc::DynamicDownCast<CMaterialManager>(static_cast<const mfc::CObject*>(parent));
    return manager == nullptr || manager->Contains(material);
}

// Holds the current model's change notifications for its scope.
class ChangeNotificationHold
{
public:
    ChangeNotificationHold() : m_model(GetCurrentModel())
    {
        if (m_model != nullptr)
        {
            m_wasSuppressed = m_model->GetSuppressChangeNotifications();
            m_model->SetSuppressChangeNotifications(true);
        }
    }
    ~ChangeNotificationHold()
    {
        if (m_model != nullptr)
        {
            // Puts back the former value, not false, so holds can nest: the inner one finds true
            // and leaves true, and the outer one ends the suppression.
            m_model->SetSuppressChangeNotifications(m_wasSuppressed);
        }
    }
    ChangeNotificationHold(const ChangeNotificationHold&) = delete;
    ChangeNotificationHold& operator=(const ChangeNotificationHold&) = delete;

private:
    CTarvioModel* m_model;
    bool m_wasSuppressed = false;
};

void ReleaseTextureOf(CMaterial* material)
{
    if (material != nullptr && material->GetTexture() != nullptr)
    {
        material->GetTexture()->ReleaseGLTexture(nullptr);
    }
}
} // namespace

void SetTexturePositioningOps(const TexturePositioningOps& ops)
{
    s_positioningOps = ops;
}

bool CMaterialManager::IsPositioningValid(const TextureSide& positioning)
{
    return s_positioningOps.isValid == nullptr || s_positioningOps.isValid(positioning);
}

bool CMaterialIterator::Next(CEntity*& entity)
{
    // Managed materials are passed over unless m_includeAll is set. With a managed material at 0
    // and a plain one at 1, the first call moves past 0, answers the one at 1 and leaves the index
    // at 2.
    while (m_manager != nullptr)
    {
        CMaterial* material = m_manager->GetMaterial(m_index);
        if (material == nullptr)
        {
            break;
        }
        ++m_index;
        if (m_includeAll || !material->IsManaged())
        {
            entity = material;
            return true;
        }
    }
    entity = nullptr;
    return false;
}

CMaterialManager::CMaterialManager()
{
    // Only once a manager exists can a material be listed or not.
    SetMaterialListTest(&IsListedByParent);
    ::GetNotificationCenter().AddObserver(notifications::kRenderingOptionsChange, this);
}

CMaterialManager::~CMaterialManager()
{
    ::GetNotificationCenter().RemoveObserver(this);
    DeletePositioning();
}

void CMaterialManager::PostMaterialNotification(int32_t code, CMaterial* material)
{
    MaterialNotificationData data{code, material, {}};
    ::GetNotificationCenter().PostNotification(notifications::kMaterialNotification, &data);
}

void CMaterialManager::OnNotification(const char* name, void* data)
{
    if (data == nullptr || std::string_view(name) != notifications::kRenderingOptionsChange)
    {
        return;
    }
    const int32_t code = static_cast<const appearance::RenderingOptionsChange*>(data)->code;
    if (std::find(std::begin(kTextureOptionCodes), std::end(kTextureOptionCodes), code) !=
        std::end(kTextureOptionCodes))
    {
        InvalidateMaterialTextures();
    }
}

bool CMaterialManager::IsListed(const CMaterial* material) const
{
    return material != nullptr &&
           std::find(m_materials.begin(), m_materials.end(), material) != m_materials.end();
}

bool CMaterialManager::Contains(const CEntity* entity) const
{
    return IsListed(mfc::DynamicDownCast<CMaterial>(static_cast<const mfc::CObject*>(entity)));
}

bool CMaterialManager::Add(CEntity* entity)
{
    auto* material = mfc::DynamicDownCast<CMaterial>(static_cast<mfc::CObject*>(entity));
    if (material == nullptr)
    {
        return false;
    }
    // The parent is set before the post, so observers of the add find it in place. Names are not
    // checked here: a caller that needs a unique one renames before Add.
    SetEntityParent(material, this);
    if (!IsListed(material))
    {
        m_materials.push_back(material);
        PostMaterialNotification(kMaterialAdded, material);
    }
    return true;
}

bool CMaterialManager::Remove(CEntity* entity)
{
    auto* material = mfc::DynamicDownCast<CMaterial>(static_cast<mfc::CObject*>(entity));
    // The front is settled while the material is still listed, so ClearFrontMaterial only forgets
    // it; taken off the list first, it would look floating and be erased. A floating front passed
    // in is erased that way, and the answer is still false because the list does not hold it.
    if (material != nullptr && material == m_front)
    {
        SetFrontMaterial(nullptr, nullptr);
    }
    const auto found = std::find(m_materials.begin(), m_materials.end(), material);
    if (material == nullptr || found == m_materials.end())
    {
        return false;
    }
    m_materials.erase(found);
    PostMaterialNotification(kMaterialRemoved, material);
    SetEntityParent(material, nullptr);
    return true;
}

void CMaterialManager::RemoveAll()
{
    const std::vector<CMaterial*> materials = std::move(m_materials);
    m_materials.clear();
    for (CMaterial* material : materials)
    {
        ReleaseTextureOf(material);
        // m_materials is already empty, so a front that was in it must be nulled by hand;
        // ClearFrontMaterial would take it for floating and erase it a second time. A front still
        // set after the loop was not listed.
        if (material == m_front)
        {
            m_front = nullptr;
        }
        PostMaterialNotification(kMaterialRemoved, material);
        material->Erase();
    }
    if (m_front != nullptr)
    {
        PostMaterialNotification(kMaterialRemoved, m_front);
        ClearFrontMaterial();
    }
}

CEntity* CMaterialManager::GetAt(int32_t index) const
{
    return GetMaterial(index);
}

CMaterial* CMaterialManager::GetMaterial(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_materials[static_cast<size_t>(index)];
}

void CMaterialManager::AddMaterialRecorded(CMaterial* material)
{
    if (material == nullptr)
    {
        return;
    }
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordAdd(material, this);
    }
    Add(material);
}

CMaterial* CMaterialManager::AddMaterial(CMaterial* material, bool reuseEquivalent)
{
    // Null and an already listed material come back as they are. Otherwise the answer is another
    // object, an equivalent or a copy, and the one passed in stays unlisted with the caller.
    if (material == nullptr || IsListed(material))
    {
        return material;
    }
    if (reuseEquivalent)
    {
        if (CMaterial* equivalent = FindEquivalentMaterial(*material))
        {
            return equivalent;
        }
    }
    auto* copy = new CMaterial;
    copy->CopyFrom(*material);
    // Both names of the copy are looked up among the listed display names, ignoring case; an empty
    // name finds nothing and so causes no rename.
    if (FindMaterialByName(copy->GetName()) != nullptr ||
        FindMaterialByName(copy->GetDisplayName()) != nullptr)
    {
        copy->SetName(MakeUniqueMaterialName(copy->GetName()));
    }
    AddMaterialRecorded(copy);
    return copy;
}

CMaterial* CMaterialManager::AddMaterialCopy(const CMaterial* material)
{
    if (material == nullptr)
    {
        return nullptr;
    }
    if (CMaterial* equivalent = FindEquivalentMaterial(*material))
    {
        return equivalent;
    }
    auto* copy = new CMaterial;
    copy->CopyFrom(*material);
    const utils::orlend_ustring display = copy->GetDisplayName();
    // Display names are compared exactly here, so brick may join a listed Brick, where AddMaterial
    // would give it a number.
    if (std::any_of(m_materials.begin(), m_materials.end(),
                    [&](const CMaterial* listed) { return listed->GetDisplayName() == display; }))
    {
        copy->SetName(MakeUniqueMaterialName(copy->GetName()));
    }
    AddMaterialRecorded(copy);
    return copy;
}

CMaterial* CMaterialManager::FindOrCreateColorMaterial(const utils::CColor& color)
{
    if (CMaterial* found = FindMaterialMatching(color, {}, 0.0, 0.0, false))
    {
        return found;
    }
    auto* material = new CMaterial;
    material->SetColor(color);
    material->SetName(NewMaterialName());
    AddMaterialRecorded(material);
    return material;
}

CMaterial* CMaterialManager::FindMaterialMatching(const utils::CColor& color,
                                                  const utils::orlend_ustring& file, double width,
                                                  double height, bool listedManaged) const
{
    for (CMaterial* material : m_materials)
    {
        const CTexture* texture = material->GetTexture();
        const utils::orlend_ustring ownFile =
            texture != nullptr ? texture->GetFileName() : utils::orlend_ustring();
        // No texture counts as size 0 by 0, so the tolerance test works for plain materials too.
        // Widths 10 and 10.0005 match, 10 and 10.002 do not.
        const double ownWidth = texture != nullptr ? texture->GetXScale() : 0.0;
        const double ownHeight = texture != nullptr ? texture->GetYScale() : 0.0;
        // Two empty files match, an empty one does not match a named one, and two names are
        // compared ignoring case.
        const bool sameFile =
            ownFile.empty() ? file.empty() : !file.empty() && ownFile.CompareNoCase(file) == 0;
        if (material->GetColor() == color && sameFile &&
            std::fabs(ownWidth - width) < kSizeTolerance &&
            std::fabs(ownHeight - height) < kSizeTolerance &&
            material->IsInMaterialManager() == listedManaged)
        {
            return material;
        }
    }
    return nullptr;
}

CMaterial* CMaterialManager::FindMaterialByName(const utils::orlend_ustring& name) const
{
    if (name.empty())
    {
        return nullptr;
    }
    for (CMaterial* material : m_materials)
    {
        if (material->GetDisplayName().CompareNoCase(name) == 0)
        {
            return material;
        }
    }
    return nullptr;
}

CMaterial* CMaterialManager::FindEquivalentMaterial(const CMaterial& material) const
{
    for (CMaterial* listed : m_materials)
    {
        if (listed->IsEquivalent(material))
        {
            return listed;
        }
    }
    return nullptr;
}

utils::orlend_ustring
CMaterialManager::MakeUniqueMaterialName(const utils::orlend_ustring& name) const
{
    const utils::orlend_ustring base = GetNameWithoutTrailingDigits(name);
    const auto taken = [&](const utils::orlend_ustring& candidate)
    {
        // A floating front is not in m_materials, so its name has to be checked apart.
        if (m_front != nullptr && m_front->GetName().CompareNoCase(candidate) == 0)
        {
            return true;
        }
        return std::any_of(m_materials.begin(), m_materials.end(),
                           [&](const CMaterial* material)
                           { return material->GetDisplayName().CompareNoCase(candidate) == 0; });
    };
    // Each material takes at most one candidate, so the search ends.
    for (int32_t number = 1;; ++number)
    {
        // A number is added even when the bare base is free: base Brick gives Brick1, or Brick2
        // when a listed BRICK1 exists.
        utils::orlend_ustring candidate;
        (void)candidate.Format(u"%s%d", base.c_str(), number);
        if (!taken(candidate))
        {
            return candidate;
        }
    }
}

CMaterial* CMaterialManager::GetFrontMaterial(bool ensureListed)
{
    if (ensureListed && m_front != nullptr && !IsListed(m_front))
    {
        // AddMaterial finds an equivalent or lists a copy, and SetFrontMaterial then erases the
        // floating original and drops the positioning, as null is passed. A pointer got earlier
        // with ensureListed false must not be used after this.
        SetFrontMaterial(AddMaterial(m_front, true), nullptr);
    }
    return m_front;
}

bool CMaterialManager::SetFrontMaterial(CMaterial* material, const TextureSide* positioning)
{
    // Setting the same front again must not clear it, as that would erase a floating material just
    // before it is stored. The positioning is still replaced and the change still posted.
    if (material != m_front)
    {
        ClearFrontMaterial();
    }
    m_front = material;
    SetFrontTexturePositioning(positioning);
    PostMaterialNotification(kFrontMaterialChanged, material);
    return true;
}

void CMaterialManager::ClearFrontMaterial()
{
    if (m_front != nullptr && !IsListed(m_front))
    {
        // m_front is nulled first, so code that Erase reaches does not find the dying material as
        // the front. The two guards suspend undo recording and hold the current model's change
        // notifications until the block ends.
        CMaterial* floating = m_front;
        m_front = nullptr;
        UndoRecordingSuspender suspender;
        ChangeNotificationHold hold;
        floating->Erase();
    }
    m_front = nullptr;
}

void CMaterialManager::DeletePositioning()
{
    if (m_frontPositioning != nullptr && s_positioningOps.destroy != nullptr)
    {
        s_positioningOps.destroy(m_frontPositioning);
    }
    m_frontPositioning = nullptr;
}

void CMaterialManager::SetFrontTexturePositioning(const TextureSide* positioning)
{
    // Given the stored copy itself, DeletePositioning would destroy the source before it is
    // copied, so nothing is done; this also covers null when nothing is stored.
    if (positioning == m_frontPositioning)
    {
        return;
    }
    DeletePositioning();
    if (positioning != nullptr && s_positioningOps.copyWithoutPins != nullptr)
    {
        m_frontPositioning = s_positioningOps.copyWithoutPins(*positioning);
    }
}

// Until counts are raised again, HasUnusedMaterials and the purges take every listed material but
// the front for unused, so recount before purging.
void CMaterialManager::ResetUseCounts()
{
    for (CMaterial* material : m_materials)
    {
        material->MarkChanged(true);
        material->ClearUseCount();
    }
}

bool CMaterialManager::HasUnusedMaterials() const
{
    return std::any_of(m_materials.begin(), m_materials.end(),
                       [&](const CMaterial* material)
                       { return material != m_front && material->GetUseCount() == 0; });
}

template <typename Pick>
void CMaterialManager::PurgeMaterials(Pick&& pick)
{
    std::vector<CMaterial*> unused;
    for (CMaterial* material : m_materials)
    {
        if (material != m_front && material->GetUseCount() == 0 && pick(*material))
        {
            unused.push_back(material);
        }
    }
    for (CMaterial* material : unused)
    {
        if (!Remove(material))
        {
            continue;
        }
        if (CUndoOperation* operation = GetRecordingOperation())
        {
            // Remove has already cleared the parent, so the manager is passed along with the
            // material. Erase comes after, so that the record still gets a live object.
            operation->RecordRemove(material, this);
        }
        material->Erase();
    }
}

void CMaterialManager::PurgeUnusedMaterials()
{
    PurgeMaterials([](const CMaterial&) { return true; });
}

void CMaterialManager::PurgeUnusedManagedMaterials()
{
    PurgeMaterials([](const CMaterial& material) { return material.IsManaged(); });
}

void CMaterialManager::InvalidateMaterialTextures()
{
    for (CMaterial* material : m_materials)
    {
        if (material->GetTexture() != nullptr && material->GetTexture()->GetImage() != nullptr)
        {
            material->GetTexture()->ReleaseGLTexture(nullptr);
        }
    }
}

void CMaterialManager::AdoptMaterials()
{
    for (CMaterial* material : m_materials)
    {
        SetEntityParent(material, this);
    }
}

void CMaterialManager::Clear()
{
    // Must come before the list is emptied, or a listed front would be taken for floating and
    // erased. The listed materials are only dropped: not erased, their parent kept, nothing
    // posted.
    ClearFrontMaterial();
    m_materials.clear();
}

void CMaterialManager::FreeOwnedParts()
{
    DeleteOwnedParts(m_materials, this);
}

void CMaterialManager::Erase()
{
    // Runs while the list is full, so a listed front is only forgotten here and then erased once
    // by the loop below.
    ClearFrontMaterial();
    // Erasing may delete a material at once: walk a copy. The list keeps its pointers so
    // that undoing the erase brings the manager back whole.
    const std::vector<CMaterial*> materials = m_materials;
    for (CMaterial* material : materials)
    {
        material->Erase();
    }
    CEntity::Erase();
}

bool CMaterialManager::IsRootComponentManager() const
{
    // The root component is the component of a model that no entity holds.
    const CEntity* parent = GetParent();
    return parent != nullptr && parent->GetEntityType() == etComponent &&
           parent->GetParent() == nullptr && parent->GetModel() != nullptr;
}

void CMaterialManager::EraseAllMaterials()
{
    if (IsRootComponentManager())
    {
        // Posted before anything changes, so observers can still look at the whole list; the
        // managers of other components skip it.
        PostMaterialNotification(kAllMaterialsDropped, nullptr);
    }
    ClearFrontMaterial();
    const std::vector<CMaterial*> materials = std::move(m_materials);
    m_materials.clear();
    for (CMaterial* material : materials)
    {
        // A material whose id is not above 0 only leaves the list; it is not erased here.
        if (material->GetId() > 0)
        {
            material->Erase();
        }
    }
    // ClearFrontMaterial leaves the positioning alone, so it is freed apart.
    DeletePositioning();
}

} // namespace orlend::model
