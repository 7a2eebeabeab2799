#pragma once

// Small entities, a container, a recording listener and a notification recorder for the
// tests of the entity root, the listener list and undo.

#include "foundation/IObserver.h"
#include "kernel/CDBListener.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <string>
#include <utility>
#include <vector>

namespace modeltest
{

// An entity with one value that undo saves and restores; counts live instances.
class CTestShape : public orlend::model::CEntity
{
    ORLEND_DECLARE_SERIAL(CTestShape)

public:
    CTestShape();
    CTestShape(const CTestShape& other);
    ~CTestShape() override;

    CEntity* Clone() const override { return new CTestShape(*this); }
    void Swap(CEntity* other) override;
    void OnRestore() override { ++m_restored; }
    void OnRemove() override { ++m_removed; }

    void SetValue(int value)
    {
        MarkChanged(true);
        m_value = value;
    }

    static int s_live;
    int m_value = 0;
    int m_restored = 0;
    int m_removed = 0;
};

// A class whose name does not start with 'C'.
class PlainEntity : public orlend::model::CEntity
{
    ORLEND_DECLARE_SERIAL(PlainEntity)
};

// An entity container that records its moves for undo, as the model's containers do.
class CTestBox : public orlend::model::CEntity, public orlend::model::IEntityContainer
{
    ORLEND_DECLARE_SERIAL(CTestBox)

public:
    int32_t GetCount() const override { return static_cast<int32_t>(m_items.size()); }
    bool Contains(const orlend::model::CEntity* entity) const override;
    bool Add(orlend::model::CEntity* entity) override;
    bool Remove(orlend::model::CEntity* entity) override;
    void RemoveAll() override { m_items.clear(); }
    orlend::model::CEntity* GetAt(int32_t index) const override;
    orlend::model::IEntityIterator* CreateIterator() override { return nullptr; }

    // The container operations with their undo records.
    void Insert(orlend::model::CEntity* entity);
    void Take(orlend::model::CEntity* entity);

    std::vector<orlend::model::CEntity*> m_items;
};

// Every listener call as one line, e.g. "created 3", "end 0 code 95 flags 0".
class RecordingListener : public orlend::model::CDBListener
{
public:
    void OnOperationStart(int32_t kind, int32_t code) override;
    void OnOperationEnd(int32_t kind, int32_t code, int32_t flags) override;
    void OnEntityCreated(orlend::model::CEntity* entity) override;
    void OnEntityChanged(orlend::model::CEntity* entity) override;
    void OnEntityErased(orlend::model::CEntity* entity) override;
    void OnEntityAdded(orlend::model::CEntity* entity,
                       orlend::model::IEntityContainer* container) override;
    void OnEntityRemoved(orlend::model::CEntity* entity,
                         orlend::model::IEntityContainer* container) override;
    void OnOpenClose(orlend::model::CTarvioModel* model, orlend::model::CEntity* instance,
                     int32_t opened) override;
    void OnModelEvent(orlend::model::CTarvioModel* model) override;
    void OnModelDeleted(orlend::model::CTarvioModel* model) override;

    std::vector<std::string> Take();

    std::vector<std::string> m_events;
};

// Records the named notifications of the kernel: "API 0", "Undo 4", "EntityChanged",
// "EntityDeleted", "ModelSwitched", "DeleteModel"; registered for its lifetime.
class NotificationRecorder : public orlend::IObserver
{
public:
    NotificationRecorder();
    ~NotificationRecorder() override;
    void OnNotification(const char* name, void* data) override;
    std::vector<std::string> Take();

    std::vector<std::string> m_seen;
    // The (previous, new) models of each "ModelSwitchedNotification", copied while posted.
    std::vector<std::pair<orlend::model::CTarvioModel*, orlend::model::CTarvioModel*>> m_switches;
};

// An entity's identifier as text, for the event lines.
std::string Id(const orlend::model::CEntity* entity);

} // namespace modeltest
