// The layer manager's file form with the repairs of its load, and its validity check.

#include "appearance/CMaterial.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CVersionMap.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace orlend::model
{

namespace
{
// The smallest object reference in the file: a 16-bit tag.
constexpr uint64_t kMinReferenceBytes = 2;

const char16_t kOldDefaultLayerName[] = u"Default";

// The names a load has given out, so that each layer read gets its unique name without
// another walk over the list: the names compared as the list compares them (upper case, up
// to a zero unit), and per name the next counter to try. Names are only added while a load
// runs, so every counter below the stored one stays taken.
class LoadedNames
{
public:
    utils::orlend_ustring MakeUnique(const utils::orlend_ustring& name)
    {
        const utils::orlend_ustring key = Key(name);
        if (m_taken.insert(key).second)
        {
            return name;
        }
        int32_t& counter = m_next[key];
        for (;; ++counter)
        {
            utils::orlend_ustring candidate;
            (void)candidate.Format(u"%s%d", name.c_str(), counter);
            if (m_taken.insert(Key(candidate)).second)
            {
                ++counter;
                return candidate;
            }
        }
    }

private:
    static utils::orlend_ustring Key(const utils::orlend_ustring& name)
    {
        utils::orlend_ustring key(name.c_str());
        key.MakeUpper();
        return key;
    }

    std::unordered_set<std::u16string> m_taken;
    std::unordered_map<std::u16string, int32_t> m_next;
};

// A layer read as the current one that the list does not hold goes, with its material, to
// the archive, which deletes them after the load. The manager stays its parent, so that a
// later reference to it in the file cannot give it a holder.
void RegisterStrayLayer(mfc::CArchive& archive, CLayer* layer, CLayerManager* manager)
{
    if (layer->GetParent() != nullptr)
    {
        return;
    }
    RegisterDroppedMaterial(archive, layer->GetMaterial(), layer);
    archive.RegisterForDelete(layer);
    SetEntityParent(layer, manager);
}
} // namespace

void CLayerManager::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        CEntity::Serialize(archive);
        mfc::ArchiveWriteInt32(archive, GetCount());
        for (const CLayer* layer : m_layers)
        {
            mfc::WriteObject(archive, layer);
        }
        if (!m_layers.empty())
        {
            mfc::WriteObject(archive, m_current);
        }
        return;
    }
    ReadLayers(archive);
}

void CLayerManager::ReadLayers(mfc::CArchive& archive)
{
    const uint32_t version = GetLoadedSchema(GetThisClass());
    if (version >= 1)
    {
        CEntity::Serialize(archive);
    }
    const int64_t countOffset = static_cast<int64_t>(archive.GetStreamPosition());
    const int32_t count = mfc::ArchiveReadInt32(archive);
    if (count < 0)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   countOffset);
    }
    archive.EnsureRemaining(static_cast<uint64_t>(count) * kMinReferenceBytes);
    if (count == 0)
    {
        if (!m_layers.empty())
        {
            KeepOnlyFirstLayer();
        }
    }
    else
    {
        RemoveAll();
    }
    LoadedNames names;
    std::unordered_set<const CLayer*> listed;
    for (int32_t index = 0; index < count; ++index)
    {
        const int64_t offset = static_cast<int64_t>(archive.GetStreamPosition());
        CLayer* layer = nullptr;
        ArchiveReadLayer(archive, layer);
        // A layer of another manager would be held, and erased, twice.
        if (layer == nullptr || (layer->GetParent() != nullptr && layer->GetParent() != this))
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::genericException,
                                       archive.GetFileName(), offset);
        }
        if (version < 2 && layer->GetName() == kOldDefaultLayerName)
        {
            layer->AssignName(GetDefaultLayerName());
        }
        // As Add does: a unique name, then appended once.
        if (listed.insert(layer).second)
        {
            layer->AssignName(names.MakeUnique(layer->GetName()));
            Append(layer);
        }
    }

    utils::orlend_ustring currentName;
    CLayer* current = nullptr;
    if (version < 3)
    {
        currentName = mfc::ArchiveReadString(archive);
        if (version < 2 && currentName == kOldDefaultLayerName)
        {
            currentName = GetDefaultLayerName();
        }
    }
    else if (version == 3 || count > 0)
    {
        ArchiveReadLayer(archive, current);
    }
    if (version >= 3)
    {
        if (current == nullptr)
        {
            m_current = GetDefaultLayer();
        }
        else if (IsListed(current))
        {
            m_current = current;
        }
        else
        {
            CLayer* named = FindLayerByName(current->GetName());
            m_current = named != nullptr ? named : GetDefaultLayer();
            RegisterStrayLayer(archive, current, this);
        }
    }
    if (!m_layers.empty() && FindLayerByName(GetDefaultLayerName()) == nullptr)
    {
        m_layers.front()->AssignName(GetDefaultLayerName());
    }
    if (version < 3)
    {
        m_current = FindLayerByName(currentName);
    }
    if (m_current != nullptr && m_current->IsHidden())
    {
        m_current->SetHiddenFlag(false);
    }
    Post(kCurrentLayerChanged, m_current);
}

int32_t CLayerManager::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    if (const auto ended =
            BeginValidityCheck(*this, GetThisClass(), "CLayerManager", results,
                               [&] { return CEntity::CheckValidity(mode, results); }))
    {
        return *ended;
    }
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            const utils::orlend_ustring description = GetDescription(this);
            int32_t found = kValid;
            const auto notALayer = [](const CEntity* entry)
            { return entry == nullptr || !entry->IsKindOf(CLayer::GetThisClass()); };
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CEntity* entry = m_layers[static_cast<size_t>(index)];
                if (notALayer(entry))
                {
                    AppendLocalizedValidityMessage("Layer %d for %s is not valid\n", index,
                                                   description.c_str());
                    if (results != nullptr)
                    {
                        (*results)[entry] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                if (HeldEntityCheckEnds(entry, mode, results, found))
                {
                    return RecordValidityResult(found, results);
                }
            }
            if (notALayer(m_current))
            {
                AppendLocalizedValidityMessage("The current layer for %s is not valid\n",
                                               description.c_str());
                return RecordValidityResult(kNotFixable, results);
            }
            if (HeldEntityCheckEnds(m_current, mode, results, found))
            {
                return RecordValidityResult(found, results);
            }
            return found != kValid ? RecordValidityResult(found, results) : kValid;
        });
}

} // namespace orlend::model
