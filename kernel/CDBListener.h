#pragma once

// The interface of everything that follows a model's entity changes and undo operations.
// Every notification of the base does nothing, so a listener overrides only what it needs.
// Listeners register with the model's undo manager (CUndoManager::AddDBListener); the list
// does not own them, and a listener unregisters itself before it is destroyed.

#include <cstdint>

namespace orlend::model
{

class CEntity;
class CTarvioModel;
class IEntityContainer;

class CDBListener
{
public:
    CDBListener() = default;
    CDBListener(const CDBListener&) = default;
    CDBListener& operator=(const CDBListener&) = default;
    virtual ~CDBListener() = default;

    // kind 0 an operation starts, 1 a committed operation is undone and discarded, 2 an undo
    // begins, 3 a redo begins.
    virtual void OnOperationStart(int32_t /*kind*/, int32_t /*operationCode*/) {}
    // kind 0 committed, 1 aborted or undone and discarded, 2 undone, 3 redone, 4 an empty
    // operation dropped at commit.
    virtual void OnOperationEnd(int32_t /*kind*/, int32_t /*operationCode*/, int32_t /*flags*/) {}
    virtual void OnEntityCreated(CEntity* /*entity*/) {}
    virtual void OnEntityChanged(CEntity* /*entity*/) {}
    virtual void OnEntityErased(CEntity* /*entity*/) {}
    virtual void OnEntityAdded(CEntity* /*entity*/, IEntityContainer* /*container*/) {}
    virtual void OnEntityRemoved(CEntity* /*entity*/, IEntityContainer* /*container*/) {}
    // instance: the component instance or group whose editing was opened (opened 1) or
    // closed (0).
    virtual void OnOpenClose(CTarvioModel* /*model*/, CEntity* /*instance*/, int32_t /*opened*/) {}
    virtual void OnModelEvent(CTarvioModel* /*model*/) {}
    virtual void OnModelDeleted(CTarvioModel* /*model*/) {}
};

} // namespace orlend::model
