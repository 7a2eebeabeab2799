#pragma once

// The entities selected in a model. An entity set that tells its observers about every
// change, with a switch that silences them (the change is then only marked pending) and a
// hold that gathers the changes into one report. Selecting a drawing element also sets its
// selected flag, which keeps it out of the normal drawing pass so that the selection stage
// draws it highlighted. The set leaves section planes out once the rendering options hide
// them, and the layer manager asks it to drop the elements of a layer being hidden.

#include "components/CEntitySet.h"
#include "foundation/IObserver.h"

#include <vector>

namespace orlend::render
{
class ISSListener;
}

namespace orlend::model
{

class CLayer;

class CSelectionSet : public CEntitySet, public IObserver
{
public:
    // Empty, silent and not held; registered for "Rendering Options Change".
    CSelectionSet();
    CSelectionSet(const CSelectionSet&) = delete;
    CSelectionSet& operator=(const CSelectionSet&) = delete;
    ~CSelectionSet() override;

    // True when the entity was not yet selected. With setFlag a drawing element gets its
    // selected flag in either case.
    bool Add(CEntity* entity, bool setFlag);
    // True when the entity was selected. With clearFlag a drawing element loses its
    // selected flag in either case.
    bool Remove(CEntity* entity, bool clearFlag);
    // True when the entity ends selected; with followFlag a drawing element's selected flag
    // follows.
    bool Toggle(CEntity* entity, bool followFlag);
    // Operation -1 Remove, 1 Add, 0 Toggle; any other does nothing and answers false.
    bool Modify(CEntity* entity, int operation, bool flag);
    void Clear(bool clearFlags);
    // Drops the selected drawing elements on the layer, reporting one change.
    void RemoveEntitiesOnLayer(const CLayer* layer);
    // Sets or clears the selected flag of every selected drawing element.
    void SetEntityFlags(bool on);

    // Observers are not owned; each is listed once, in the order added.
    void AddObserver(render::ISSListener* listener);
    void RemoveObserver(render::ISSListener* listener);
    void HoldNotifications() { m_held = true; }
    void ReleaseNotifications();
    // Turns notifications on and reports a pending change as one change (event 3).
    void EndBatch(bool report);
    void DisableNotifications() { m_notify = false; }
    bool IsNotifying() const { return m_notify; }
    bool IsHeld() const { return m_held; }
    // Calls every observer, or only marks the change pending while silent or held. An
    // observer removed during the calls is not called after its removal.
    void NotifyObservers(int event, CEntity* entity);

    void OnNotification(const char* name, void* data) override;

private:
    void CallObservers(int event, CEntity* entity);

    std::vector<render::ISSListener*> m_observers;
    bool m_notify = false;
    bool m_changePending = false;
    bool m_held = false;
};

} // namespace orlend::model
