// The definition list's merge, duplicate-name check, file order and file form.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <unordered_map>

namespace orlend::model
{

namespace
{

CUndoOperation* RecordingOperationOf(const CEntity* entity)
{
    return IsUndoRecordingOn() ? entity->GetOpenOperation() : nullptr;
}

utils::orlend_ustring UpperCase(const utils::orlend_ustring& text)
{
    utils::orlend_ustring upper(text);
    upper.MakeUpper();
    return upper;
}

} // namespace

void CDefinitionList::MergeFrom(CComponent* otherRoot, bool makeNamesUnique)
{
    CDefinitionList* other = otherRoot != nullptr ? otherRoot->GetDefinitionList() : nullptr;
    if (other == nullptr || other == this)
    {
        return;
    }
    std::vector<std::pair<CComponentDefinition*, CComponentDefinition*>> pairs;
    for (CComponentDefinition*& incoming : other->m_definitions)
    {
        if (incoming == nullptr)
        {
            continue;
        }
        if (CComponentDefinition* existing = FindByGuid(incoming->GetGuid()))
        {
            pairs.emplace_back(incoming, existing);
            incoming = nullptr;
        }
    }
    if (!pairs.empty())
    {
        for (auto& [incoming, existing] : pairs)
        {
            incoming->MoveInstancesTo(existing);
            SetEntityParent(incoming, nullptr);
            incoming->Erase();
        }
    }
    for (CComponentDefinition* incoming : other->m_definitions)
    {
        if (incoming == nullptr)
        {
            continue;
        }
        utils::orlend_ustring name = incoming->GetName();
        if (makeNamesUnique)
        {
            name = MakeUniqueName(name, false);
        }
        incoming->SetName(name);
        if (CUndoOperation* operation = RecordingOperationOf(this))
        {
            operation->RecordAdd(incoming, this);
        }
        Add(incoming);
    }
    other->m_definitions.clear();
}

int32_t CDefinitionList::CheckDuplicateNames(int32_t mode, ValidityResultMap* /*results*/)
{
    Names().index.clear();
    Names().indexFirstFree.clear();
    bool duplicate = false;
    for (CComponentDefinition* definition : m_definitions)
    {
        const utils::orlend_ustring upper = UpperCase(definition->GetName());
        if (Names().index.insert(upper).second)
        {
            continue;
        }
        duplicate = true;
        if (mode == kCheckAndFix)
        {
            const utils::orlend_ustring unique = MakeUniqueName(upper, false);
            Names().index.insert(UpperCase(unique));
            definition->SetName(unique);
        }
    }
    Names().index.clear();
    Names().indexFirstFree.clear();
    if (!duplicate)
    {
        return kValid;
    }
    AppendLocalizedValidityMessage("Duplicate component definition names found in the model");
    return ReportFixed(mode) ? kValid : kProblemsLeft;
}

void CDefinitionList::HoldUnheldReadEntities(UnheldReadEntities& collection)
{
    if (!collection.IsCollecting())
    {
        return;
    }
    UndoRecordingSuspender suspender;
    bool listed = false;
    for (CEntity* entity : collection.GetAlive())
    {
        if (entity->GetEntityType() == etComponentDefinition && entity->GetParent() == nullptr &&
            entity != GetParent())
        {
            m_definitions.push_back(static_cast<CComponentDefinition*>(entity));
            SetEntityParent(entity, this);
            listed = true;
        }
    }
    if (listed)
    {
        BreakCycles();
    }
    while (CEntity* entity = collection.TakeNext())
    {
        if (entity->GetParent() == nullptr)
        {
            entity->Erase();
        }
    }
}

void CDefinitionList::HandOverToUnheldReadEntities()
{
    std::vector<CComponentDefinition*> kept;
    for (CComponentDefinition* definition : m_definitions)
    {
        SetEntityParent(definition, nullptr);
        if (!NoteUnheldReadEntity(definition))
        {
            SetEntityParent(definition, this);
            kept.push_back(definition);
        }
    }
    m_definitions = std::move(kept);
}

void CDefinitionList::OrderForFile(const CComponent* root,
                                   std::vector<CComponentDefinition*>& definitions)
{
    // Level by level, each level in list order: a definition qualifies once every component
    // placing one of its instances is the root or a definition of an earlier level. Each
    // definition counts the placements still pending, and a definition that qualifies takes
    // one off for every instance it holds, so a deep chain is ordered in linear time.
    std::unordered_map<const CComponentDefinition*, size_t> position;
    for (size_t index = 0; index < definitions.size(); ++index)
    {
        position.emplace(definitions[index], index);
    }
    std::vector<size_t> pending(definitions.size(), 0);
    std::vector<bool> placed(definitions.size(), false);
    for (size_t index = 0; index < definitions.size(); ++index)
    {
        for (const CComponentInstance* instance : definitions[index]->GetInstances())
        {
            const CEntity* parent = instance->GetParent();
            if (dynamic_cast<const CComponent*>(parent) != nullptr && parent != root)
            {
                ++pending[index];
            }
        }
    }
    std::vector<size_t> level;
    for (size_t index = 0; index < definitions.size(); ++index)
    {
        if (pending[index] == 0)
        {
            level.push_back(index);
        }
    }
    std::vector<CComponentDefinition*> done;
    while (!level.empty())
    {
        std::vector<size_t> next;
        for (size_t index : level)
        {
            placed[index] = true;
            done.push_back(definitions[index]);
        }
        for (size_t index : level)
        {
            for (CDrawingElement* element : definitions[index]->GetEntitySet().Items())
            {
                if (!CInstancePath::IsInstanceType(element->GetEntityType()))
                {
                    continue;
                }
                const auto found =
                    position.find(static_cast<CComponentInstance*>(element)->GetDefinition());
                if (found != position.end() && !placed[found->second] &&
                    pending[found->second] > 0 && --pending[found->second] == 0)
                {
                    next.push_back(found->second);
                }
            }
        }
        std::sort(next.begin(), next.end());
        level = std::move(next);
    }
    std::vector<CComponentDefinition*> ordered(done.rbegin(), done.rend());
    // Those that never qualified follow in list order, so the count written still equals the
    // objects written.
    for (size_t index = 0; index < definitions.size(); ++index)
    {
        if (!placed[index])
        {
            ordered.push_back(definitions[index]);
        }
    }
    definitions = std::move(ordered);
}

void CDefinitionList::SortOwnOrder()
{
    OrderForFile(dynamic_cast<const CComponent*>(GetParent()), m_definitions);
}

void CDefinitionList::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, GetCount());
        if (m_definitions.empty())
        {
            return;
        }
        std::vector<CComponentDefinition*> ordered = m_definitions;
        if (const auto* root = dynamic_cast<const CComponent*>(GetParent());
            root != nullptr && m_ordering)
        {
            OrderForFile(root, ordered);
        }
        for (CComponentDefinition* definition : ordered)
        {
            mfc::WriteObject(archive, definition);
        }
        return;
    }
    const int32_t count = mfc::ArchiveReadInt32(archive);
    m_definitions.clear();
    if (count > 0)
    {
        // Each reference takes at least two bytes.
        archive.EnsureRemaining(2 * static_cast<uint64_t>(count));
    }
    try
    {
        for (int32_t index = 0; index < count; ++index)
        {
            auto* definition = static_cast<CComponentDefinition*>(
                mfc::ReadObject(archive, CComponentDefinition::GetThisClass()));
            // A definition this read listed has this list as its parent (only this loop makes
            // it so, and the read names no definition made before it): a repeat is listed
            // once. One listed by another list already is not listed: owning it twice would
            // free it twice.
            if (definition == nullptr || definition->GetParent() != nullptr)
            {
                continue;
            }
            m_definitions.push_back(definition);
            SetEntityParent(definition, this);
            // Held now: the read's collection of unheld entities need not keep it until the
            // end.
            ForgetUnheldReadEntity(definition);
        }
    }
    catch (...)
    {
        // A list cut short (a count larger than the definitions that follow) keeps those it
        // listed, each read whole. They may place each other in a ring, which no erasure
        // would open (a definition goes once it has no instances), and the read's last
        // holder lists nothing new that would break it: it is broken here, as after a whole
        // list.
        if (!m_definitions.empty())
        {
            BreakCycles();
        }
        throw;
    }
    if (!m_definitions.empty())
    {
        BreakCycles();
    }
}

} // namespace orlend::model
