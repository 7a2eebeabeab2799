/*
 * Collects what happens to entities while an operation is open and plays it back in either
 * direction. The Record methods fill the created and erased sets, the container pairs and the
 * saved states, and drop steps that cancel each other. Replay reverses all of these, then swaps
 * created with erased and added with removed, so that the next run goes the other way through the
 * same code. The erased set therefore names the entities now outside the model, and the destructor
 * deletes those.
 */
#include "model/CUndoOperation.h"

#include "kernel/CEntity.h"
#include "model/CDBListenerList.h"
#include "model/CUndoManager.h"
#include "model/CUndoRecord.h"
#include "model/IEntityContainer.h"

#include <algorithm>
#include <set>

namespace orlend::model
{

namespace
{
// Incremented before use, so serials start at 1 and 0 stays free for the "no operation" result of
// CommitOperation. The count is shared by the operations of all managers.
int32_t s_operationCounter = 0;

// Entity event kinds of the listener list.
constexpr int32_t kCreated = 0;
constexpr int32_t kChanged = 1;
constexpr int32_t kErased = 2;
constexpr int32_t kAdded = 3;
constexpr int32_t kRemoved = 4;

// The undo kinds of CEntity::NotifyUndoEvent.
constexpr int32_t kRestored = 1;
constexpr int32_t kTakenAway = 2;

// The cast goes sideways from the container interface to the entity behind it. The result is null
// for a null container, for one that is no entity and for an entity of another type.
CEntity* AsComponent(IEntityContainer* container)
{
    CEntity* entity = dynamic_cast<CEntity*>(container);
    return entity != nullptr && entity->GetEntityType() == etComponent ? entity : nullptr;
}

// Takes a matching pair out of the list; false when there is none.
bool TakePair(std::vector<CUndoOperation::Pair>& pairs, const CUndoOperation::Pair& pair)
{
    // Both entity and container must match. Moving E from A to B therefore cancels nothing: it
    // leaves (E, A) as removed and (E, B) as added.
    const auto found = std::find(pairs.begin(), pairs.end(), pair);
    if (found == pairs.end())
    {
        return false;
    }
    pairs.erase(found);
    return true;
}
} // namespace

CUndoOperation::CUndoOperation(int32_t code, const utils::orlend_ustring& name,
                               CUndoManager* manager, bool chained)
    : m_code(code), m_name(name), m_serial(++s_operationCounter), m_manager(manager),
      m_chained(chained)
{
}

CUndoOperation::~CUndoOperation()
{
    for (auto& [entity, record] : m_changes)
    {
        delete record;
    }
    m_changes.clear();
    // The set is copied and emptied first, so that nothing an entity's destructor reaches can
    // disturb this loop.
    std::vector<CEntity*> erased = m_erased.Items();
    m_erased.Clear();
    for (CEntity* entity : erased)
    {
        delete entity;
    }
}

void CUndoOperation::NotifyEntity(int32_t kind, CEntity* entity, IEntityContainer* container)
{
    if (m_manager != nullptr)
    {
        m_manager->NotifyEntityEvent(kind, entity, container);
    }
}

void CUndoOperation::RecordCreate(CEntity* entity)
{
    NotifyEntity(kCreated, entity, nullptr);
    m_created.Insert(entity);
}

void CUndoOperation::ForgetPairsOf(CEntity* entity)
{
    IEntityContainer* asContainer = dynamic_cast<IEntityContainer*>(entity);
    for (std::vector<Pair>* pairs : {&m_added, &m_removed})
    {
        std::vector<Pair>& list = *pairs;
        for (const Pair& pair : list)
        {
            // A child that still names the dying entity as its parent would be left with a
            // dangling pointer. One that has moved to another parent keeps it.
            if (asContainer != nullptr && pair.second == asContainer && pair.first != nullptr &&
                pair.first->GetParent() == entity)
            {
                SetEntityParent(pair.first, nullptr);
            }
        }
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Pair& pair) {
                                      return pair.first == entity ||
                                             (asContainer != nullptr && pair.second == asContainer);
                                  }),
                   list.end());
    }
}

void CUndoOperation::RecordErase(CEntity* entity)
{
    if (!m_created.Contains(entity))
    {
        // The listeners hear of the erasure while the entity still has its normal identifier; the
        // negated one marks it as kept only for undo.
        NotifyEntity(kErased, entity, nullptr);
        m_erased.Insert(entity);
        entity->NegateId();
        return;
    }
    // Created and erased in the same operation: no trace may stay, or a replay would touch
    // the deleted entity. Every pair naming it goes, not only the last.
    m_created.Erase(entity);
    // The entity is still alive here, so listeners may look at it; the delete must stay the last
    // step.
    NotifyEntity(kErased, entity, nullptr);
    const auto change = m_changes.find(entity);
    if (change != m_changes.end())
    {
        delete change->second;
        m_changes.erase(change);
    }
    ForgetPairsOf(entity);
    m_touched.Remove(entity);
    delete entity;
}

void CUndoOperation::RecordAdd(CEntity* entity, IEntityContainer* container)
{
    NotifyEntity(kAdded, entity, container);
    // Putting an entity back where it was removed from cancels the removal, and no pair remains.
    // RecordRemove does the same with a pending addition.
    if (!TakePair(m_removed, {entity, container}))
    {
        m_added.emplace_back(entity, container);
    }
    if (CEntity* component = AsComponent(container))
    {
        m_touched.Insert(component);
    }
}

void CUndoOperation::RecordRemove(CEntity* entity, IEntityContainer* container)
{
    NotifyEntity(kRemoved, entity, container);
    if (!TakePair(m_added, {entity, container}))
    {
        m_removed.emplace_back(entity, container);
    }
    if (CEntity* component = AsComponent(container))
    {
        m_touched.Insert(component);
    }
}

void CUndoOperation::RecordChange(CEntity* entity, bool takeCopy)
{
    // Undo takes a created entity away whole, so its earlier states are not needed.
    if (entity == nullptr || m_created.Contains(entity))
    {
        return;
    }
    const auto found = m_changes.find(entity);
    if (found == m_changes.end())
    {
        m_changes.emplace(entity, new CUndoRecord(entity, takeCopy));
        // The parent component counts as touched although its own state is not recorded.
        CEntity* parent = entity->GetParent();
        if (parent != nullptr && parent->GetEntityType() == etComponent)
        {
            m_touched.Insert(parent);
        }
    }
    else if (takeCopy)
    {
        // The first report may have come without a copy; one is made now. An existing copy is
        // kept, since it holds the older state.
        found->second->EnsureCopy();
    }
}

void CUndoOperation::RecordOpen(CTarvioModel* model, CEntity* instance)
{
    m_openClose.emplace_back(model, instance, true);
    if (m_manager != nullptr)
    {
        m_manager->GetListeners().NotifyOpenClose(model, instance, 1);
    }
}

void CUndoOperation::RecordClose(CTarvioModel* model, CEntity* instance)
{
    m_openClose.emplace_back(model, instance, false);
    if (m_manager != nullptr)
    {
        m_manager->GetListeners().NotifyOpenClose(model, instance, 0);
    }
}

// The touched components are not counted. Adding an entity to a component and removing it again
// leaves the operation empty, and a commit without kCommitKeepEmpty then discards it.
bool CUndoOperation::IsEmpty() const
{
    return m_changes.empty() && m_added.empty() && m_removed.empty() && m_created.GetCount() == 0 &&
           m_erased.GetCount() == 0 && m_openClose.empty();
}

void CUndoOperation::CollectTouchedComponents(CEntitySet& set)
{
    // The caller's set is overwritten, not extended. Components and definitions that were
    // themselves created or erased are then added.
    set = m_touched;
    for (OrderedSet<CEntity*>* entities : {&m_created, &m_erased})
    {
        entities->ForEach(
            [&set](CEntity* entity)
            {
                const int32_t type = entity->GetEntityType();
                if (type == etComponent || type == etComponentDefinition)
                {
                    set.Insert(entity);
                }
            });
    }
}

bool CUndoOperation::IsCreated(const CEntity* entity) const
{
    return m_created.Contains(const_cast<CEntity*>(entity));
}

bool CUndoOperation::IsErased(const CEntity* entity) const
{
    return m_erased.Contains(const_cast<CEntity*>(entity));
}

void CUndoOperation::Undo()
{
    Replay(false);
}

void CUndoOperation::Redo()
{
    Replay(true);
}

void CUndoOperation::ListUnrecordedAdditions()
{
    // An entity this replay takes away that is still listed by a container that stays (one
    // it joined without a record) must leave it too: the container would otherwise keep an
    // entity that deleting the operation frees. The pair brings it back on the next replay.
    std::set<Pair> recorded;
    bool recordedListed = false;
    m_created.ForEach(
        [&](CEntity* entity)
        {
            CEntity* parent = entity->GetParent();
            auto* container = dynamic_cast<IEntityContainer*>(parent);
            if (container == nullptr || m_created.Contains(parent) || !container->Contains(entity))
            {
                return;
            }
            // The recorded pairs are copied into the lookup set only when the first candidate
            // turns up, so a replay without one pays nothing for it.
            if (!recordedListed)
            {
                recorded.insert(m_added.begin(), m_added.end());
                recordedListed = true;
            }
            const Pair pair{entity, container};
            if (recorded.insert(pair).second)
            {
                m_added.push_back(pair);
            }
        });
}

// Callers must have recording suspended, as the manager does, or the edits made here could be
// recorded in turn. The open and close records are never swapped, so they alone need the redo
// flag.
void CUndoOperation::Replay(bool redo)
{
    CDBListenerList* listeners = m_manager != nullptr ? &m_manager->GetListeners() : nullptr;
    // Edits made inside an opened component were recorded in model space: the component is
    // opened again before they are redone and closed only after they are undone.
    if (redo)
    {
        for (const CUndoOpenClose& record : m_openClose)
        {
            record.Replay();
            if (listeners != nullptr)
            {
                listeners->NotifyOpenClose(record.m_model, record.m_instance,
                                           record.m_opened ? 1 : 0);
            }
        }
    }
    // Erased entities get their normal identifier back before the pairs below return them to their
    // containers.
    m_erased.ForEach(
        [this](CEntity* entity)
        {
            entity->NegateId();
            NotifyEntity(kCreated, entity, nullptr);
            entity->NotifyUndoEvent(kRestored);
        });
    for (auto& [entity, record] : m_changes)
    {
        record->Apply();
        NotifyEntity(kChanged, entity, nullptr);
        PostEntityChanged(entity);
    }
    // This must come before the next loop, which also handles the pairs it appends.
    ListUnrecordedAdditions();
    // Removals run before additions: for E moved from A to B, undo takes E out of B and then puts
    // it into A.
    for (const Pair& pair : m_added)
    {
        if (pair.second != nullptr)
        {
            pair.second->Remove(pair.first);
        }
        NotifyEntity(kRemoved, pair.first, pair.second);
    }
    for (const Pair& pair : m_removed)
    {
        if (pair.second != nullptr)
        {
            pair.second->Add(pair.first);
        }
        NotifyEntity(kAdded, pair.first, pair.second);
    }
    m_created.ForEach(
        [this](CEntity* entity)
        {
            entity->NegateId();
            NotifyEntity(kErased, entity, nullptr);
            entity->NotifyUndoEvent(kTakenAway);
        });
    if (!redo)
    {
        // Last opened is first closed: after opening X and then Y, undo closes Y and then X. The
        // notified value is the opposite of the recorded one.
        for (auto record = m_openClose.rbegin(); record != m_openClose.rend(); ++record)
        {
            record->Revert();
            if (listeners != nullptr)
            {
                listeners->NotifyOpenClose(record->m_model, record->m_instance,
                                           record->m_opened ? 0 : 1);
            }
        }
    }
    // After undoing the creation of E, E is in the erased set: redo brings it back from there, and
    // deleting the operation instead frees it.
    std::swap(m_added, m_removed);
    m_created.SwapContents(m_erased);
}

} // namespace orlend::model
