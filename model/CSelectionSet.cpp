// The selection set: membership, the selected flags of drawing elements, and the reports to
// the selection observers.

#include "model/CSelectionSet.h"

#include "appearance/CRenderingOptions.h"
#include "components/CDrawingElement.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "render/api/ISSListener.h"

#include <algorithm>
#include <cstring>

namespace orlend::model
{

namespace
{

// The options change that hides the section planes.
constexpr int32_t kSectionPlanesHidden = 26;

void SetSelectedFlag(CEntity* entity, bool on)
{
    // The IsDrawingElement test is what permits the static cast. Null and other kinds of entity
    // pass through unchanged.
    if (entity != nullptr && entity->IsDrawingElement())
    {
        static_cast<CDrawingElement*>(entity)->SetSelected(on);
    }
}

} // namespace

CSelectionSet::CSelectionSet()
{
    ::GetNotificationCenter().AddObserver(notifications::kRenderingOptionsChange, this);
}

// Leaves the notification center, which would otherwise keep a pointer to a destroyed observer.
CSelectionSet::~CSelectionSet()
{
    ::GetNotificationCenter().RemoveObserver(this);
}

void CSelectionSet::NotifyObservers(int event, CEntity* entity)
{
    // Silence and hold are separate switches, and either one is enough to keep the observers
    // uncalled. The event and entity are not kept, so the later report is a kSelectionChanged
    // without an entity.
    if (!m_notify || m_held)
    {
        m_changePending = true;
        return;
    }
    CallObservers(event, entity);
}

void CSelectionSet::CallObservers(int event, CEntity* entity)
{
    // An observer may remove itself or others while called: walk a copy and call only
    // those still listed.
    const std::vector<render::ISSListener*> observers = m_observers;
    for (render::ISSListener* observer : observers)
    {
        // The test reads the live list, while the loop walks the copy. An observer added during
        // the calls is therefore first called for the next event.
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        {
            observer->OnSelectionChanged(this, event, entity);
        }
    }
}

bool CSelectionSet::Add(CEntity* entity, bool setFlag)
{
    const bool inserted = Insert(entity);
    if (setFlag)
    {
        SetSelectedFlag(entity, true);
    }
    // Adding an entity that is already selected may still set its flag, but posts nothing and
    // calls no observer.
    if (inserted)
    {
        PostEntityChanged(entity);
        NotifyObservers(render::kSelectionAdded, entity);
    }
    return inserted;
}

bool CSelectionSet::Remove(CEntity* entity, bool clearFlag)
{
    const bool removed = CEntitySet::Remove(entity);
    if (clearFlag)
    {
        SetSelectedFlag(entity, false);
    }
    if (removed)
    {
        PostEntityChanged(entity);
        NotifyObservers(render::kSelectionRemoved, entity);
    }
    return removed;
}

bool CSelectionSet::Toggle(CEntity* entity, bool followFlag)
{
    // Membership is read before the change; this one value then picks the set operation, the flag,
    // the event and the answer.
    const bool selected = !Contains(entity);
    if (selected)
    {
        Insert(entity);
    }
    else
    {
        CEntitySet::Remove(entity);
    }
    PostEntityChanged(entity);
    if (followFlag)
    {
        SetSelectedFlag(entity, selected);
    }
    // Observers come last, when the set and the flag already show the new state.
    NotifyObservers(selected ? render::kSelectionAdded : render::kSelectionRemoved, entity);
    return selected;
}

bool CSelectionSet::Modify(CEntity* entity, int operation, bool flag)
{
    // The meaning of the answer depends on the operation: for -1 and 1 it tells whether the
    // membership changed, for 0 whether the entity ends up selected.
    switch (operation)
    {
    case -1:
        return Remove(entity, flag);
    case 1:
        return Add(entity, flag);
    case 0:
        return Toggle(entity, flag);
    default:
        return false;
    }
}

void CSelectionSet::Clear(bool clearFlags)
{
    // Clearing an empty set reports nothing.
    if (IsEmpty())
    {
        return;
    }
    // The loop runs over a copy, so code reached from PostEntityChanged may alter the set without
    // upsetting it. The entities are still members while they are posted; the set is emptied
    // afterwards.
    std::vector<CEntity*> members;
    CopyToVector(members);
    for (CEntity* entity : members)
    {
        if (clearFlags)
        {
            SetSelectedFlag(entity, false);
        }
        PostEntityChanged(entity);
    }
    CEntitySet::Clear();
    NotifyObservers(render::kSelectionCleared, nullptr);
}

void CSelectionSet::SetEntityFlags(bool on)
{
    std::vector<CEntity*> members;
    CopyToVector(members);
    for (CEntity* entity : members)
    {
        SetSelectedFlag(entity, on);
        // Membership does not change here, so the entity is posted but the selection observers are
        // not called.
        PostEntityChanged(entity);
    }
}

void CSelectionSet::RemoveEntitiesOnLayer(const CLayer* layer)
{
    if (IsEmpty())
    {
        return;
    }
    // While silent, each Remove below only marks a change pending, and EndBatch turns that into
    // one report. Three elements on the layer give one kSelectionChanged; none gives no report.
    m_notify = false;
    std::vector<CEntity*> onLayer;
    // Gathered first, since Remove changes the set that this loop walks.
    for (CEntity* entity : *this)
    {
        if (entity->IsDrawingElement() &&
            static_cast<CDrawingElement*>(entity)->GetLayer() == layer)
        {
            onLayer.push_back(entity);
        }
    }
    for (CEntity* entity : onLayer)
    {
        Remove(entity, true);
    }
    EndBatch(true);
}

void CSelectionSet::AddObserver(render::ISSListener* listener)
{
    if (std::find(m_observers.begin(), m_observers.end(), listener) == m_observers.end())
    {
        m_observers.push_back(listener);
    }
}

void CSelectionSet::RemoveObserver(render::ISSListener* listener)
{
    const auto found = std::find(m_observers.begin(), m_observers.end(), listener);
    if (found != m_observers.end())
    {
        m_observers.erase(found);
    }
}

void CSelectionSet::ReleaseNotifications()
{
    // The hold ends before the observers are called, so a change that one of them makes is
    // reported at once unless the set is silent.
    m_held = false;
    if (m_changePending && m_notify)
    {
        CallObservers(render::kSelectionChanged, nullptr);
    }
    m_changePending = false;
}

void CSelectionSet::EndBatch(bool report)
{
    m_notify = true;
    if (m_changePending && report)
    {
        // While the set is held this call only marks the change pending again. The mark then
        // survives the test below, and ReleaseNotifications makes the report.
        NotifyObservers(render::kSelectionChanged, nullptr);
    }
    if (!m_held)
    {
        m_changePending = false;
    }
}

void CSelectionSet::OnNotification(const char* name, void* data)
{
    // The order of the tests matters: data is cast only when the name matches and the pointer is
    // not null, because other notifications may carry other data.
    if (std::strcmp(name, notifications::kRenderingOptionsChange) != 0 || data == nullptr ||
        static_cast<const appearance::RenderingOptionsChange*>(data)->code != kSectionPlanesHidden)
    {
        return;
    }
    // The same silent batch as for a layer: the planes are gathered, removed with their flags
    // cleared, and reported as one change.
    m_notify = false;
    std::vector<CEntity*> planes;
    for (CEntity* entity : *this)
    {
        if (entity->GetEntityType() == etSectionPlane)
        {
            planes.push_back(entity);
        }
    }
    for (CEntity* entity : planes)
    {
        Remove(entity, true);
    }
    EndBatch(true);
}

} // namespace orlend::model
