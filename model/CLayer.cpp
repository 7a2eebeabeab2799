// Layers: construction, names, visibility, colour, the file form and the validity check.

#include "model/CLayer.h"

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CLayerManager.h"
#include "model/CUndoOperation.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

#include <string_view>
#include <utility>

namespace orlend::model
{

// Schema 2 is the newest form Serialize reads: 0 holds a colour and a separate material object, 1
// the material's data in place, 2 also the behavior word. A further form needs a higher number
// here and a branch there.
ORLEND_IMPLEMENT_SERIAL(CLayer, CEntity, mfc::kSchemaVersionable | 2)

namespace
{
constexpr char16_t kDefaultLayerName[] = u"Layer0";

struct NameMapping
{
    const char16_t* current;
    const char16_t* legacy;
};
// Read in both directions: saving looks up the current name, loading the legacy one, so a name
// replaced on saving comes back on loading.
constexpr NameMapping kLocationLayerNames[] = {
    {u"Location Snapshot", u"Terravex Snapshot"},
    {u"Location Terrain", u"Terravex Terrain"},
};
} // namespace

// Null stands for the default layer, as it does in IsDefaultLayer.
utils::orlend_ustring GetLayerName(const CLayer* layer)
{
    return layer != nullptr ? layer->GetName() : utils::orlend_ustring(kDefaultLayerName);
}

utils::orlend_ustring GetDefaultLayerName()
{
    return kDefaultLayerName;
}

utils::orlend_ustring MapLayerNameForSave(const utils::orlend_ustring& name, int32_t saveVersion)
{
    if (!IsSaveVersion16000(saveVersion))
    {
        for (const NameMapping& mapping : kLocationLayerNames)
        {
            if (name == mapping.current)
            {
                return mapping.legacy;
            }
        }
    }
    return name;
}

// Takes no version: the name alone decides, and names outside the table pass through unchanged.
utils::orlend_ustring MapLayerNameOnLoad(const utils::orlend_ustring& name)
{
    for (const NameMapping& mapping : kLocationLayerNames)
    {
        if (name == mapping.legacy)
        {
            return mapping.current;
        }
    }
    return name;
}

void ArchiveReadLayer(mfc::CArchive& archive, CLayer*& layer)
{
    layer = static_cast<CLayer*>(mfc::ReadObject(archive, CLayer::GetThisClass()));
}

// Disposes of a material that was read but will not be kept, by registering it and its texture for
// deletion with the archive. A material whose parent is someone other than the claimant is left
// alone, since it is in use there.
void RegisterDroppedMaterial(mfc::CArchive& archive, CMaterial* material, CEntity* claimant)
{
    if (material == nullptr ||
        (material->GetParent() != nullptr && material->GetParent() != claimant))
    {
        return;
    }
    if (CTexture* texture = material->GetTexture())
    {
        archive.RegisterForDelete(texture);
    }
    archive.RegisterForDelete(material);
    SetEntityParent(material, claimant);
}

CLayer::CLayer() : m_material(new CMaterial)
{
    m_material->SetName(u"Layer");
    m_material->SetManaged(true);
    SetEntityParent(m_material, this);
}

// Copies the material pointer, not the material, and leaves the material's parent as it is. A
// layer made by Clone therefore refers to the same material as its source.
CLayer::CLayer(const CLayer& other)
    : CEntity(other), m_name(other.m_name), m_hidden(other.m_hidden), m_material(other.m_material),
      m_behavior(other.m_behavior)
{
}

// Does not free a material held before; Serialize calls this only when there is none.
void CLayer::AdoptMaterial(CMaterial* material)
{
    m_material = material;
    if (m_material != nullptr)
    {
        SetEntityParent(m_material, this);
    }
}

void CLayer::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        const int32_t saveVersion = GetSaveVersion();
        const bool withBehavior = IsSaveVersion4000OrLater(saveVersion);
        // Three outcomes: 4000 or later writes everything, 3000 everything but the behavior, and
        // other versions only the CEntity part.
        if (!withBehavior && saveVersion != 3000)
        {
            return;
        }
        mfc::ArchiveWriteString(archive, MapLayerNameForSave(m_name, saveVersion));
        mfc::ArchiveWriteBool(archive, m_hidden);
        if (m_material != nullptr)
        {
            m_material->Serialize(archive);
        }
        else
        {
            // A layer always writes a material, so the file stays readable.
            CMaterial stand;
            stand.Serialize(archive);
        }
        if (withBehavior)
        {
            mfc::ArchiveWriteInt32(archive, m_behavior);
        }
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    m_name = MapLayerNameOnLoad(mfc::ArchiveReadString(archive));
    m_hidden = mfc::ArchiveReadBool(archive);
    // Both forms below fill an existing material, so one must be there before either is read.
    if (m_material == nullptr)
    {
        AdoptMaterial(new CMaterial);
    }
    // The old form's colour goes to the layer's own material. The material object that follows
    // must still be read to bring the archive to the next value, and is then given up for
    // deletion.
    if (version == 0)
    {
        utils::CColor color;
        mfc::ArchiveReadColor(archive, color);
        m_material->SetColor(color);
        CMaterial* dropped = nullptr;
        ArchiveReadMaterial(archive, dropped);
        RegisterDroppedMaterial(archive, dropped, this);
    }
    else
    {
        m_material->Serialize(archive);
    }
    // A version 1 file holds no behavior, so reading one would consume the data that follows; the
    // layer gets 0 instead.
    m_behavior = version >= 2 ? mfc::ArchiveReadInt32(archive) : 0;
}

void CLayer::FreeOwnedParts()
{
    DeleteOwnedPart(m_material, this);
    m_material = nullptr;
}

void CLayer::Erase()
{
    if (m_material != nullptr)
    {
        CMaterial* material = m_material;
        // Comes before the IsErased query below, which asks whether the open operation kept this
        // very erase.
        material->Erase();
        // An operation that keeps the erased material keeps the layer too: the layer holds on
        // to it, so that undoing the erase brings the layer back with its material.
        CUndoOperation* operation = IsUndoRecordingOn() ? GetOpenOperation() : nullptr;
        if (operation == nullptr || !operation->IsErased(material))
        {
            m_material = nullptr;
        }
    }
    CEntity::Erase();
}

CEntity* CLayer::Clone() const
{
    return new CLayer(*this);
}

// Exchanges the layer's whole state, material pointers included, without changing either
// material's parent. The cast comes first, so an entity that is not a layer leaves both sides
// untouched. The change is posted for this layer only.
void CLayer::Swap(CEntity* other)
{
    auto* layer = mfc::DynamicDownCast<CLayer>(static_cast<mfc::CObject*>(other));
    if (layer == nullptr)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_name, layer->m_name);
    std::swap(m_hidden, layer->m_hidden);
    std::swap(m_behavior, layer->m_behavior);
    std::swap(m_material, layer->m_material);
    PostLayerChange(kLayerChangedOtherwise, this);
}

// Unlike SetName, this renames the material as well: "Roof" gives it "Layer_Roof". An equal name
// returns early and marks nothing. MarkChanged is called while the old name is still in place, an
// order the other setters here keep too.
void CLayer::AssignName(const utils::orlend_ustring& name)
{
    if (name == m_name)
    {
        return;
    }
    MarkChanged(true);
    m_name = name;
    if (m_material != nullptr)
    {
        m_material->SetName(u"Layer_" + name);
    }
}

void CLayer::SetName(const utils::orlend_ustring& name)
{
    if (name == m_name)
    {
        return;
    }
    MarkChanged(true);
    m_name = name;
}

void CLayer::SetHiddenFlag(bool hidden)
{
    if (hidden == m_hidden)
    {
        return;
    }
    MarkChanged(true);
    m_hidden = hidden;
}

void CLayer::SetBehavior(int32_t behavior)
{
    if (behavior == m_behavior)
    {
        return;
    }
    MarkChanged(true);
    m_behavior = behavior;
}

void CLayer::ApplyDefaultVisibility()
{
    SetHiddenFlag((m_behavior & kLayerHiddenByDefault) != 0);
}

// Compares the hidden state with the default one, after letting the new-scene flags override it if
// asked. The visible flag is tested last and wins when both are set. A hidden layer with only
// kLayerVisibleInNewScenes gives true for a new scene (false equals false) and false otherwise.
bool CLayer::IsInDefaultState(bool forNewScene) const
{
    bool hidden = m_hidden;
    if (forNewScene)
    {
        if ((m_behavior & kLayerHiddenInNewScenes) != 0)
        {
            hidden = true;
        }
        if ((m_behavior & kLayerVisibleInNewScenes) != 0)
        {
            hidden = false;
        }
    }
    return hidden == ((m_behavior & kLayerHiddenByDefault) != 0);
}

// A colour whose packed value is 0 is refused before anything is marked. There is no comparison
// with the present colour, so setting the same one again still marks and posts.
void CLayer::SetColor(const utils::CColor& color)
{
    if (color.GetPacked() == 0)
    {
        return;
    }
    MarkChanged(true);
    if (m_material != nullptr)
    {
        m_material->SetColor(color);
    }
    // A layer whose parent is not a layer manager changes its colour without a notification.
    if (GetLayerManager() != nullptr)
    {
        PostLayerChange(kLayerChangedOtherwise, this);
    }
}

CLayerManager* CLayer::GetLayerManager() const
{
    return mfc::DynamicDownCast<CLayerManager>(static_cast<mfc::CObject*>(GetParent()));
}

// Goes by name and not by identity, so whichever layer bears the default name counts, and so does
// null.
bool CLayer::IsDefaultLayer(const CLayer* layer)
{
    // Every element made asks this of the current layer: the length is compared first.
    constexpr std::u16string_view defaultName(kDefaultLayerName);
    return layer == nullptr || std::u16string_view(layer->m_name) == defaultName;
}

int32_t CLayer::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    // A result from this step is final, and the layer's own checks below are then skipped.
    if (const auto ended =
            BeginValidityCheck(*this, GetThisClass(), "CLayer", results,
                               [&] { return CEntity::CheckValidity(mode, results); }))
    {
        return *ended;
    }
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            const utils::orlend_ustring description = GetDescription(this);
            // A nameless layer is not repaired but reported for erasing, unless the mode skips
            // this test.
            if (mode != kCheckSkipSome && m_name.empty())
            {
                AppendLocalizedValidityMessage("The name for %s is not valid\n",
                                               description.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            int32_t found = kValid;
            // Must precede the held-entity check, which is given this pointer. It applies in every
            // mode and ends the check as not fixable.
            if (m_material == nullptr || !m_material->IsKindOf(CMaterial::GetThisClass()))
            {
                AppendLocalizedValidityMessage("The material for %s is not valid\n",
                                               description.c_str());
                return RecordValidityResult(kNotFixable, results);
            }
            // May set found even when it does not end the check; that value is carried to the
            // final return.
            if (HeldEntityCheckEnds(m_material, mode, results, found))
            {
                return RecordValidityResult(found, results);
            }
            if (mode != kCheckSkipSome && (m_behavior & ~kLayerBehaviorMask) != 0)
            {
                AppendLocalizedValidityMessage("The behavior for %s is not valid",
                                               description.c_str());
                // The repair resets the whole word, so valid bits are dropped along with the
                // unknown ones.
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    m_behavior = 0;
                }
                else
                {
                    AppendValidityMessage(u"\n");
                    found = kProblemsLeft;
                }
            }
            return found != kValid ? RecordValidityResult(found, results) : kValid;
        });
}

} // namespace orlend::model
