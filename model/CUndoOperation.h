#pragma once

// One named undo operation: what the entity kernel reported while it was open (entities
// created, erased, about to change, added to or removed from containers, edit contexts
// opened or closed). Entities erased in it are owned by it until it is deleted; Undo and
// Redo run the same replay, which exchanges states and lists so that replaying again
// restores what the previous replay changed.

#include "components/CEntitySet.h"
#include "foundation/orlend_ustring.h"
#include "model/CUndoOpenClose.h"
#include "model/OrderedSet.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace orlend::model
{

class CEntity;
class CTarvioModel;
class CUndoManager;
class CUndoRecord;
class IEntityContainer;

class CUndoOperation
{
public:
    using Pair = std::pair<CEntity*, IEntityContainer*>;

    CUndoOperation(int32_t code, const utils::orlend_ustring& name, CUndoManager* manager,
                   bool chained);
    CUndoOperation(const CUndoOperation&) = delete;
    CUndoOperation& operator=(const CUndoOperation&) = delete;
    // Deletes the change records with their copies and every entity still erased in it.
    virtual ~CUndoOperation();

    void RecordCreate(CEntity* entity);
    // Keeps the entity (identifier negated) for undo, or deletes it at once when it was
    // created in this operation, dropping every trace of it.
    void RecordErase(CEntity* entity);
    void RecordAdd(CEntity* entity, IEntityContainer* container);
    void RecordRemove(CEntity* entity, IEntityContainer* container);
    // Only the first change of an entity in the operation keeps its state.
    void RecordChange(CEntity* entity, bool takeCopy);
    void RecordOpen(CTarvioModel* model, CEntity* instance);
    void RecordClose(CTarvioModel* model, CEntity* instance);

    bool IsEmpty() const;
    void CollectTouchedComponents(CEntitySet& set);
    bool IsCreated(const CEntity* entity) const;
    bool IsErased(const CEntity* entity) const;

    void Undo();
    void Redo();

    int32_t GetCode() const { return m_code; }
    const utils::orlend_ustring& GetName() const { return m_name; }
    int32_t GetSerial() const { return m_serial; }
    bool IsChained() const { return m_chained; }
    void SetChained(bool chained) { m_chained = chained; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    const std::map<CEntity*, CUndoRecord*>& GetChangeRecords() const { return m_changes; }
    const std::vector<Pair>& GetAddedPairs() const { return m_added; }
    const std::vector<Pair>& GetRemovedPairs() const { return m_removed; }

private:
    void NotifyEntity(int32_t kind, CEntity* entity, IEntityContainer* container);
    void Replay(bool redo);
    // Adds a pair for every entity of the created set that a container outside the set still
    // lists without one.
    void ListUnrecordedAdditions();
    void ForgetPairsOf(CEntity* entity);

    int32_t m_code;
    utils::orlend_ustring m_name;
    int32_t m_serial;
    CUndoManager* m_manager;
    std::map<CEntity*, CUndoRecord*> m_changes;
    std::vector<Pair> m_added;
    std::vector<Pair> m_removed;
    OrderedSet<CEntity*> m_created;
    OrderedSet<CEntity*> m_erased;
    std::vector<CUndoOpenClose> m_openClose;
    bool m_chained;
    int32_t m_flags = 0;
    CEntitySet m_touched;
};

} // namespace orlend::model
