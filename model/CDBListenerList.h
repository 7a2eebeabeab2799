#pragma once

// The model's list of listeners, in registration order (a listener registered twice is called
// twice). Dispatches may nest. Registrations made during a dispatch wait until the outermost
// one ends; a listener removed during a dispatch is not called again by it or by any
// dispatch nested in it (its slots are emptied at once), so a listener may unregister and
// delete itself from inside its own handler. The list owns no listener.

#include <cstdint>
#include <vector>

namespace orlend::mfc
{
class CObject;
}

namespace orlend::model
{

class CDBListener;
class CEntity;
class CTarvioModel;
class IEntityContainer;

class CDBListenerList
{
public:
    CDBListenerList() = default;
    CDBListenerList(const CDBListenerList&) = delete;
    CDBListenerList& operator=(const CDBListenerList&) = delete;

    void Add(CDBListener* listener);
    // Removes every occurrence.
    void Remove(CDBListener* listener);

    // Kinds 0 created, 1 changed, 2 erased, 3 added, 4 removed (with the container), 5 the
    // model event (the object as a model, or null); other kinds call nothing.
    void NotifyEntityEvent(int32_t kind, mfc::CObject* object, IEntityContainer* container);
    void NotifyOperationStart(int32_t kind, int32_t code);
    void NotifyOperationEnd(int32_t kind, int32_t code, int32_t flags);
    void NotifyOpenClose(CTarvioModel* model, CEntity* instance, int32_t opened);
    void NotifyModelDeleted(CTarvioModel* model);

    // The registered listeners (emptied slots left out) and what waits to be added.
    std::vector<CDBListener*> GetListeners() const;
    const std::vector<CDBListener*>& GetPendingAdditions() const { return m_pendingAdditions; }
    int32_t GetDispatchDepth() const { return m_depth; }

private:
    template <class Call>
    void Dispatch(Call call);
    void EndDispatch();

    std::vector<CDBListener*> m_listeners;
    int32_t m_depth = 0;
    std::vector<CDBListener*> m_pendingAdditions;
    bool m_hasEmptySlots = false;
};

} // namespace orlend::model
