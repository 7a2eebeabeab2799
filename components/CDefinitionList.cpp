/*
 * Keeps definitions in list order with the list as their parent, finds them, makes names unique
 * and erases the ones no instance uses. Add and Remove change the list and post notifications,
 * while AddDefinition, RemoveDefinition and InsertBefore also record the change in an open undo
 * operation. Name questions are answered from a prepared index when it holds entries, else from a
 * count table that RefreshNameTable must bring up to date first. Erasing a definition can take
 * away the last instance of another, so the purging and erasing methods repeat until nothing more
 * comes free.
 */
#include "components/CDefinitionList.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "components/CInstancePath.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CDefinitionList, CEntity, mfc::kSchemaVersionable | 0)

namespace
{

// Null while undo recording is off, so callers need to test only the returned pointer.
CUndoOperation* RecordingOperationOf(const CEntity* entity)
{
    return IsUndoRecordingOn() ? entity->GetOpenOperation() : nullptr;
}

// Decides by the entity type code, and gives null for null or another type. The const is cast away
// so that const lookups can share it.
CComponentDefinition* AsDefinition(const CEntity* entity)
{
    if (entity == nullptr || entity->GetEntityType() != etComponentDefinition)
    {
        return nullptr;
    }
    return static_cast<CComponentDefinition*>(const_cast<CEntity*>(entity));
}

// Name tables are keyed by this form, which makes uniqueness ignore case; a key that skipped it
// would miss its entry.
utils::orlend_ustring UpperCase(const utils::orlend_ustring& text)
{
    utils::orlend_ustring upper(text);
    upper.MakeUpper();
    return upper;
}

// Erases the definition's instances from their components, last first.
void EraseInstancesOf(CComponentDefinition* definition)
{
    // Walks a copy, because erasing an instance can change the definition's own list during the
    // loop.
    const std::vector<CComponentInstance*> instances = definition->GetInstances();
    for (auto it = instances.rbegin(); it != instances.rend(); ++it)
    {
        // An instance without a parent, or with one that is not a component, is passed over.
        if (auto* component = dynamic_cast<CComponent*>((*it)->GetParent()))
        {
            component->EraseEntity(*it);
        }
    }
}

} // namespace

// Keeps a position rather than an entity, so the list should not shrink during a walk: if the
// entry just handed out at 0 is removed, the old entry 1 moves to 0 and the next call gives the
// old entry 2.
bool CDefinitionIterator::Next(CEntity*& entity)
{
    if (m_index >= m_list->GetCount())
    {
        entity = nullptr;
        return false;
    }
    entity = m_list->GetDefinitionAt(m_index++);
    return true;
}

CDefinitionList* GetModelDefinitionList(const CTarvioModel* model)
{
    const CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    return root != nullptr ? root->GetDefinitionList() : nullptr;
}

// The copy lists the same definition pointers and leaves their parents alone; ReparentAll is what
// claims them for a list. Of the name state only the index is carried over, and the rest starts
// empty to be rebuilt on demand.
CDefinitionList::CDefinitionList(const CDefinitionList& other)
    : CEntity(other), IEntityContainer(), m_definitions(other.m_definitions),
      m_ordering(other.m_ordering),
      m_nameState(other.m_nameState
                      ? std::make_unique<NameState>(NameState{other.m_nameState->index, {}, {}})
                      : nullptr)
{
}

// Creates the state on first use, so a list that is never asked about names carries none. Const
// lookups may therefore allocate here.
CDefinitionList::NameState& CDefinitionList::Names() const
{
    if (!m_nameState)
    {
        m_nameState = std::make_unique<NameState>();
    }
    return *m_nameState;
}

bool CDefinitionList::Contains(const CEntity* entity) const
{
    const CComponentDefinition* definition = AsDefinition(entity);
    return std::find(m_definitions.begin(), m_definitions.end(), definition) != m_definitions.end();
}

bool CDefinitionList::Add(CEntity* entity)
{
    CComponentDefinition* definition = AsDefinition(entity);
    // Refusing a definition already present keeps it from being listed twice.
    if (definition == nullptr || Contains(definition))
    {
        return false;
    }
    // The parent is set before the notification goes out, so a listener finds the definition
    // attached and already in the list.
    SetEntityParent(definition, this);
    m_definitions.push_back(definition);
    PostComponentNotification(kDefinitionAdded, definition);
    return true;
}

bool CDefinitionList::Remove(CEntity* entity)
{
    const auto found = std::find(m_definitions.begin(), m_definitions.end(), AsDefinition(entity));
    if (entity == nullptr || found == m_definitions.end())
    {
        return false;
    }
    // Taken out first, since the erase below invalidates the iterator.
    CComponentDefinition* definition = *found;
    m_definitions.erase(found);
    // Sent when the definition has left the list but still has it as parent; the parent is cleared
    // only afterwards.
    PostComponentNotification(kDefinitionRemoved, definition);
    SetEntityParent(definition, nullptr);
    return true;
}

CEntity* CDefinitionList::GetAt(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_definitions[static_cast<size_t>(index)] : nullptr;
}

void CDefinitionList::AddDefinition(CComponentDefinition* definition, bool /*attach*/)
{
    if (CUndoOperation* operation = RecordingOperationOf(this))
    {
        operation->RecordAdd(definition, this);
    }
    // Entities join the model's reference bookkeeping as they are read or made, so there is
    // nothing more to attach here.
    Add(definition);
}

bool CDefinitionList::RemoveDefinition(CComponentDefinition* definition)
{
    const bool removed = Remove(definition);
    if (removed)
    {
        // Recorded only after a removal that took place, so undo cannot bring back a definition
        // the list never held.
        if (CUndoOperation* operation = RecordingOperationOf(this))
        {
            operation->RecordRemove(definition, this);
        }
    }
    return removed;
}

void CDefinitionList::InsertBefore(CComponentDefinition* definition, CComponentDefinition* other)
{
    if (CUndoOperation* operation = RecordingOperationOf(this))
    {
        operation->RecordAdd(definition, this);
    }
    const auto found = std::find(m_definitions.begin(), m_definitions.end(), other);
    // Inserting X before B in A, B, C gives A, X, B, C. When other is null or not listed, the
    // definition goes to the end through Add.
    if (other != nullptr && found != m_definitions.end())
    {
        // The list is the parent of each definition it holds, as Add makes it.
        SetEntityParent(definition, this);
        m_definitions.insert(found, definition);
        return;
    }
    Add(definition);
}

// The table describes the first entries of the list in order. While that stretch is unchanged only
// the entries after it are counted, so going from 100 to 103 definitions costs three additions; a
// removal, a reordering or a rename inside it forces a full rebuild.
void CDefinitionList::RefreshNameTable() const
{
    NameTable& table = Names().table;
    const size_t kept = table.definitions.size();
    // The size test must come first: it keeps the comparison from reading past the end of a list
    // that has become shorter than the table.
    bool current =
        kept <= m_definitions.size() &&
        std::equal(table.definitions.begin(), table.definitions.end(), m_definitions.begin());
    const uint64_t changes = GetDefinitionNameChanges();
    // The serials are compared only when the change counter has moved since the last refresh, so
    // with no rename anywhere the loop is skipped.
    for (size_t index = 0; current && table.changesSeen != changes && index < kept; ++index)
    {
        const CComponentDefinition* definition = m_definitions[index];
        current = definition == nullptr || definition->GetNameSerial() == table.serials[index];
    }
    if (!current)
    {
        // Drops the remembered first free numbers along with the counts. They may be kept while
        // names are only added, because a number once taken then stays taken, but a removal or
        // rename can free a lower one.
        table = NameTable();
    }
    table.changesSeen = changes;
    for (size_t index = table.definitions.size(); index < m_definitions.size(); ++index)
    {
        const CComponentDefinition* definition = m_definitions[index];
        table.definitions.push_back(definition);
        // A null entry still gets a serial, so that both arrays stay aligned with the list
        // positions.
        table.serials.push_back(definition != nullptr ? definition->GetNameSerial() : 0);
        if (definition != nullptr)
        {
            ++table.counts[UpperCase(definition->GetName())];
        }
    }
}

// Expects a name already in upper case and, without an index, a refreshed table. A non-empty index
// decides alone and does not consult except. In the table a name held by two definitions counts as
// taken even when except is one of them.
bool CDefinitionList::IsUpperNameFree(const utils::orlend_ustring& upper,
                                      const CComponentDefinition* except) const
{
    if (!Names().index.empty())
    {
        return Names().index.count(upper) == 0;
    }
    const auto found = Names().table.counts.find(upper);
    if (found == Names().table.counts.end() || found->second == 0)
    {
        return true;
    }
    // Taken only by the definition let through, when the list holds it.
    return found->second == 1 && except != nullptr && UpperCase(except->GetName()) == upper &&
           std::find(m_definitions.begin(), m_definitions.end(), except) != m_definitions.end();
}

bool CDefinitionList::IsNameUnique(const utils::orlend_ustring& name,
                                   const CComponentDefinition* except) const
{
    if (Names().index.empty())
    {
        RefreshNameTable();
    }
    return IsUpperNameFree(UpperCase(name), except);
}

// Returns the name as it is when it is free and no number is forced; otherwise strips a trailing
// number and appends the first free one. With Door and Door#1 in the list, asking for Door or for
// Door#1 gives Door#2.
utils::orlend_ustring CDefinitionList::MakeUniqueName(const utils::orlend_ustring& name,
                                                      bool forceNumbering,
                                                      const CComponentDefinition* except) const
{
    if (Names().index.empty())
    {
        RefreshNameTable();
    }
    if (!forceNumbering && IsUpperNameFree(UpperCase(name), except))
    {
        return name;
    }
    utils::orlend_ustring base(name);
    const size_t hash = base.rfind(u'#');
    // A # at the very start is not treated as a number mark, so #5 keeps its text and becomes
    // #5#1.
    if (hash != utils::orlend_ustring::npos && hash > 0)
    {
        const size_t after = hash + 1;
        // Only the first character after the # is looked at here, and the loops below strip from
        // the end. Door#3 and Door## both become Door, while Door#3x passes this test but loses
        // nothing, as it ends in a letter.
        if (after == base.size() || (base[after] >= u'0' && base[after] <= u'9'))
        {
            while (!base.empty() && base.back() >= u'0' && base.back() <= u'9')
            {
                base.pop_back();
            }
            while (!base.empty() && base.back() == u'#')
            {
                base.pop_back();
            }
        }
    }
    const utils::orlend_ustring upperBase = UpperCase(base);
    // The definition let through may hold a lower number than the first free one, so the
    // search with one starts at 1.
    auto& firstFree = Names().index.empty() ? Names().table.firstFree : Names().indexFirstFree;
    int32_t n = 1;
    if (except == nullptr)
    {
        // Lower numbers were found taken by an earlier search, so a long run of copies does not
        // start again from 1 for each new name.
        if (const auto found = firstFree.find(upperBase); found != firstFree.end())
        {
            n = found->second;
        }
    }
    for (;; ++n)
    {
        utils::orlend_ustring suffix;
        suffix.Format(u"#%d", n);
        // The test uses the upper case base and the result the caller's spelling; the suffix has
        // no letters, so it needs no conversion.
        if (IsUpperNameFree(upperBase + suffix, except))
        {
            if (except == nullptr)
            {
                // Stores n itself rather than n + 1, because the name is not taken until a
                // definition bears it. The next search tests n again and moves on only if it has
                // been used. Results found with except are left out, since its own name counts as
                // free only for it.
                firstFree[upperBase] = n;
            }
            return base + suffix;
        }
    }
}

// Searches in list order and, unlike the lookups by name and by extra text, steps over null
// entries.
CComponentDefinition* CDefinitionList::FindByGuid(const utils::GuidValue& guid) const
{
    for (CComponentDefinition* definition : m_definitions)
    {
        if (definition != nullptr && definition->GetGuid() == guid)
        {
            return definition;
        }
    }
    return nullptr;
}

// Ignores case, as the uniqueness test does. If several definitions share the name, the earliest
// in the list is returned.
CComponentDefinition* CDefinitionList::FindByName(const utils::orlend_ustring& name) const
{
    for (CComponentDefinition* definition : m_definitions)
    {
        if (definition->GetName().CompareNoCase(name) == 0)
        {
            return definition;
        }
    }
    return nullptr;
}

CComponentDefinition* CDefinitionList::FindByExtraText(const utils::orlend_ustring& text) const
{
    for (CComponentDefinition* definition : m_definitions)
    {
        if (definition->GetExtraText().CompareNoCase(text) == 0)
        {
            return definition;
        }
    }
    return nullptr;
}

bool CDefinitionList::HasUnusedDefinitions() const
{
    return std::any_of(m_definitions.begin(), m_definitions.end(),
                       [](const CComponentDefinition* d) { return d->GetInstanceCount() == 0; });
}

bool CDefinitionList::HasExtraTexts() const
{
    return std::any_of(m_definitions.begin(), m_definitions.end(),
                       [](const CComponentDefinition* d) { return !d->GetExtraText().empty(); });
}

int32_t CDefinitionList::CountGroups() const
{
    return static_cast<int32_t>(std::count_if(m_definitions.begin(), m_definitions.end(),
                                              [](const CComponentDefinition* d)
                                              { return d->GetKind() == kDefinitionGroup; }));
}

int32_t CDefinitionList::CountImages() const
{
    return static_cast<int32_t>(std::count_if(m_definitions.begin(), m_definitions.end(),
                                              [](const CComponentDefinition* d)
                                              { return d->GetKind() == kDefinitionImage; }));
}

void CDefinitionList::InvalidateAllBounds()
{
    for (CComponentDefinition* definition : m_definitions)
    {
        definition->InvalidateBounds();
    }
}

void CDefinitionList::ReparentAll()
{
    for (CComponentDefinition* definition : m_definitions)
    {
        SetEntityParent(definition, this);
    }
}

// Repeats whole passes because erasing one definition may free another that comes earlier. With
// Bolt before an unused Door that places the only Bolt, the first pass skips Bolt and erases Door,
// and the second erases Bolt.
void CDefinitionList::PurgeUnused(bool onlyGroupsAndImages)
{
    bool removedAny = true;
    while (removedAny && !m_definitions.empty())
    {
        removedAny = false;
        for (size_t index = 0; index < m_definitions.size();)
        {
            CComponentDefinition* definition = m_definitions[index];
            const bool qualifies =
                definition->GetInstanceCount() == 0 &&
                (!onlyGroupsAndImages || definition->GetKind() != kDefinitionComponent);
            if (!qualifies)
            {
                ++index;
                continue;
            }
            // The index is not advanced after this, as the following entry slides into the same
            // position. Removing first also lets an open undo operation record the definition
            // before it is erased.
            RemoveDefinition(definition);
            definition->Erase();
            removedAny = true;
        }
    }
}

void CDefinitionList::EraseDefinition(CComponentDefinition* definition)
{
    if (definition == nullptr)
    {
        return;
    }
    // Instances go first, while the definition is still whole and listed, so none is left placing
    // an erased definition.
    EraseInstancesOf(definition);
    RemoveDefinition(definition);
    definition->Erase();
}

void CDefinitionList::EraseEmptyDefinitions(const CInstancePath* path)
{
    // A copy, because EraseDefinition shrinks the list. Going backwards also catches an earlier
    // definition that becomes empty on the way: in Box, Lid, where Box holds only a Lid, erasing
    // Lid empties Box, which is visited next.
    const std::vector<CComponentDefinition*> definitions = m_definitions;
    for (auto it = definitions.rbegin(); it != definitions.rend(); ++it)
    {
        CComponentDefinition* definition = *it;
        if (!definition->IsEmpty())
        {
            continue;
        }
        // A definition placed by an instance on the path is being edited and is kept even when
        // empty. With a null path nothing is held back.
        bool edited = false;
        for (int32_t index = 0; path != nullptr && index < path->GetCount(); ++index)
        {
            const auto* instance =
                static_cast<const CComponentInstance*>(path->GetInstanceAt(index));
            if (instance != nullptr && instance->GetDefinition() == definition)
            {
                edited = true;
            }
        }
        if (!edited)
        {
            EraseDefinition(definition);
        }
    }
}

void CDefinitionList::EraseAll(bool emptyAfterwards)
{
    // All removals are announced up front, while the definitions still exist for the listeners.
    for (CComponentDefinition* definition : m_definitions)
    {
        PostComponentNotification(kDefinitionRemoved, definition);
    }
    // Passes over the list erase each definition without instances as they reach it, until a
    // pass erases none: erasing a definition erases its instances, which may leave the
    // definitions they place without any. Rather than walking the whole list once per pass
    // (a pass per level of nesting), each pass is a queue of list positions: a definition
    // left without instances joins the running pass when it comes later in the list, else
    // the next one. The definitions a definition places are looked at as it goes.
    const std::vector<CComponentDefinition*> order(m_definitions);
    // Turns a definition back into its list position, which decides whether it joins the running
    // pass or the next.
    std::unordered_map<const CComponentDefinition*, size_t> positions;
    positions.reserve(order.size());
    using Pass = std::priority_queue<size_t, std::vector<size_t>, std::greater<>>;
    // Ordered by smallest position first, so a pass visits its entries in list order even when
    // some join midway.
    Pass pass;
    Pass nextPass;
    for (size_t i = 0; i < order.size(); ++i)
    {
        positions.emplace(order[i], i);
        if (order[i]->GetInstanceCount() == 0)
        {
            pass.push(i);
        }
    }
    std::unordered_set<const CComponentDefinition*> erased;
    const auto eraseAt = [&](size_t position)
    {
        CComponentDefinition* definition = order[position];
        // A position can be queued more than once. The erased set is asked first, so that a
        // definition already erased is not used again, not even for its count.
        if (erased.count(definition) != 0 || definition->GetInstanceCount() != 0)
        {
            return;
        }
        // The list positions of the definitions it places, taken before the erasure: one it
        // places may be of its own list (a damaged file's) and go with it.
        CEntitySet placed;
        definition->CollectDefinitions(placed, false);
        std::vector<size_t> placedPositions;
        for (CEntity* entity : placed)
        {
            const auto found = positions.find(AsDefinition(entity));
            if (found != positions.end())
            {
                placedPositions.push_back(found->second);
            }
        }
        erased.insert(definition);
        definition->Erase();
        for (size_t placedPosition : placedPositions)
        {
            const CComponentDefinition* next = order[placedPosition];
            // Placed definitions that now have no instances are queued by position. After erasing
            // position 1, a freed definition at 2 is still ahead and joins this pass, while one at
            // 0 has been passed and waits for the next.
            if (erased.count(next) == 0 && next->GetInstanceCount() == 0)
            {
                (placedPosition > position ? pass : nextPass).push(placedPosition);
            }
        }
    };
    while (!pass.empty())
    {
        while (!pass.empty())
        {
            const size_t position = pass.top();
            pass.pop();
            eraseAt(position);
        }
        // The running pass is empty here, so the swap starts the next one and leaves an empty
        // queue to collect for the one after.
        std::swap(pass, nextPass);
    }
    // A definition whose instances went with something other than a definition the list
    // placed them in (a nested list erased with its owner) is caught by a last pass.
    for (bool erasedAny = true; erasedAny;)
    {
        erasedAny = false;
        for (size_t i = 0; i < order.size(); ++i)
        {
            // Matches the test in eraseAt, so setting erasedAny means a definition really went;
            // the rounds therefore end. Definitions that still have instances stay unerased.
            if (erased.count(order[i]) == 0 && order[i]->GetInstanceCount() == 0)
            {
                eraseAt(i);
                erasedAny = true;
            }
        }
    }
    // When this is false the list keeps its entries although their definitions were erased.
    if (emptyAfterwards)
    {
        RemoveAll();
    }
}

void CDefinitionList::FreeOwnedParts()
{
    // A definition made before the failed read began (the file named it again in this list)
    // is not the read's to free: it leaves the list, and the read's last holder takes it up as
    // one the file reached only through an instance. The list is emptied first, so that no
    // definition's release finds itself still listed.
    const std::vector<CComponentDefinition*> taken = std::move(m_definitions);
    // Clearing gives the moved-from vector a definite empty state, which the move alone does not
    // promise.
    m_definitions.clear();
    for (CComponentDefinition* definition : taken)
    {
        // Only definitions that have this list as parent are dealt with; one that belongs
        // elsewhere just drops out of the list.
        if (definition == nullptr || definition->GetParent() != this)
        {
            continue;
        }
        SetEntityParent(definition, nullptr);
        NoteUnheldReadEntity(definition);
        mfc::DeletePartlyRead(definition);
    }
}

void CDefinitionList::Erase()
{
    // The definitions are erased before the list itself, and they stay listed, as RemoveAll is not
    // run.
    EraseAll(false);
    CEntity::Erase();
}

} // namespace orlend::model
