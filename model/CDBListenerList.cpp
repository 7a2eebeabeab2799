/*
 * Sends model events to the registered listeners by walking a vector that handlers may change
 * during the walk. Each Notify method wraps one listener call in a lambda and hands it to
 * Dispatch, which counts the nesting depth. Add and Remove look at that depth to choose between
 * changing the vector at once and deferring. Deferred additions collect in a second vector,
 * deferred removals leave null slots, and EndDispatch settles both when the depth is back at 0.
 */
#include "model/CDBListenerList.h"

#include "kernel/CDBListener.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"

#include <algorithm>

namespace orlend::model
{

void CDBListenerList::Add(CDBListener* listener)
{
    if (m_depth > 0)
    {
        // Kept out of m_listeners because a nested dispatch takes its own count and would already
        // reach the new listener.
        m_pendingAdditions.push_back(listener);
        return;
    }
    m_listeners.push_back(listener);
}

void CDBListenerList::Remove(CDBListener* listener)
{
    // Done at every depth: a listener added and removed within one dispatch would otherwise be put
    // in the list by EndDispatch, perhaps after its deletion.
    m_pendingAdditions.erase(
        std::remove(m_pendingAdditions.begin(), m_pendingAdditions.end(), listener),
        m_pendingAdditions.end());
    if (m_depth == 0)
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                          m_listeners.end());
        return;
    }
    // A dispatch is walking the vector: empty the slots now, so the listener (which may be
    // about to be deleted) is not called again; the slots go when the dispatch ends.
    for (CDBListener*& slot : m_listeners)
    {
        if (slot == listener)
        {
            slot = nullptr;
            m_hasEmptySlots = true;
        }
    }
}

template <class Call>
void CDBListenerList::Dispatch(Call call)
{
    ++m_depth;
    struct End
    {
        CDBListenerList& list;
        // As a destructor this also runs when a handler's exception unwinds the walk, so the depth
        // cannot stay above 0 and hold back later additions.
        ~End() { list.EndDispatch(); }
    } end{*this};
    // By index: the vector does not grow or shrink while the depth is above 0, but slots may
    // be emptied by handlers.
    const size_t count = m_listeners.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Read afresh at each step, since an earlier handler may have emptied this slot.
        if (CDBListener* listener = m_listeners[i])
        {
            call(*listener);
        }
    }
}

void CDBListenerList::EndDispatch()
{
    // With one dispatch nested in another, the inner end takes the depth from 2 to 1 and returns,
    // so the outer walk's index and count stay valid.
    if (--m_depth > 0)
    {
        return;
    }
    if (m_hasEmptySlots)
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr),
                          m_listeners.end());
        m_hasEmptySlots = false;
    }
    m_listeners.insert(m_listeners.end(), m_pendingAdditions.begin(), m_pendingAdditions.end());
    m_pendingAdditions.clear();
}

void CDBListenerList::NotifyEntityEvent(int32_t kind, mfc::CObject* object,
                                        IEntityContainer* container)
{
    // Cast once for all listeners; an object that is not an entity reaches them as null.
    CEntity* entity = kind >= 0 && kind <= 4 ? mfc::DynamicDownCast<CEntity>(object) : nullptr;
    switch (kind)
    {
    case 0:
        Dispatch([&](CDBListener& listener) { listener.OnEntityCreated(entity); });
        return;
    case 1:
        Dispatch([&](CDBListener& listener) { listener.OnEntityChanged(entity); });
        return;
    case 2:
        Dispatch([&](CDBListener& listener) { listener.OnEntityErased(entity); });
        return;
    case 3:
        Dispatch([&](CDBListener& listener) { listener.OnEntityAdded(entity, container); });
        return;
    case 4:
        Dispatch([&](CDBListener& listener) { listener.OnEntityRemoved(entity, container); });
        return;
    case 5:
    {
        CTarvioModel* model = mfc::DynamicDownCast<CTarvioModel>(object);
        Dispatch([&](CDBListener& listener) { listener.OnModelEvent(model); });
        return;
    }
    default:
        Dispatch([](CDBListener&) {});
        return;
    }
}

void CDBListenerList::NotifyOperationStart(int32_t kind, int32_t code)
{
    Dispatch([&](CDBListener& listener) { listener.OnOperationStart(kind, code); });
}

void CDBListenerList::NotifyOperationEnd(int32_t kind, int32_t code, int32_t flags)
{
    Dispatch([&](CDBListener& listener) { listener.OnOperationEnd(kind, code, flags); });
}

void CDBListenerList::NotifyOpenClose(CTarvioModel* model, CEntity* instance, int32_t opened)
{
    Dispatch([&](CDBListener& listener) { listener.OnOpenClose(model, instance, opened); });
}

void CDBListenerList::NotifyModelDeleted(CTarvioModel* model)
{
    Dispatch([&](CDBListener& listener) { listener.OnModelDeleted(model); });
}

std::vector<CDBListener*> CDBListenerList::GetListeners() const
{
    std::vector<CDBListener*> listeners;
    // Duplicates stay in, and registrations still pending are left out.
    std::copy_if(m_listeners.begin(), m_listeners.end(), std::back_inserter(listeners),
                 [](const CDBListener* listener) { return listener != nullptr; });
    return listeners;
}

} // namespace orlend::model
