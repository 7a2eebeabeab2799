#pragma once

// The base of the application's document: it embeds the document's model and its tool
// manager, keeps both registered with the model's change events, makes them current when
// the document becomes active, and tidies the model after every operation (component
// caches, unused definitions, section slices, the selection's held change).

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "kernel/CDBListener.h"
#include "model/CTarvioModel.h"

#include <memory>

namespace orlend::render
{

class IToolManager;

class CBaseDoc : public model::CDBListener, public IObserver
{
public:
    // The model, then its tool manager (from the installed factory); both are registered
    // with the undo manager (the tool manager first) and the selection, and the document
    // observes "Rendering Options Change", "ModelMipmapChangedNotification" and
    // "ModelSwitchedNotification".
    CBaseDoc();
    CBaseDoc(const CBaseDoc&) = delete;
    CBaseDoc& operator=(const CBaseDoc&) = delete;
    ~CBaseDoc() override;

    void OnOperationStart(int32_t kind, int32_t operationCode) override;
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    void OnEntityErased(model::CEntity* entity) override;
    void OnEntityRemoved(model::CEntity* entity, model::IEntityContainer* container) override;
    // A component's editing opened or closed: the selection is cleared (the selected flag
    // of each entity first).
    void OnOpenClose(model::CTarvioModel* model, model::CEntity* instance, int32_t opened) override;

    // Makes the model and the tool manager current and posts "ModelActivatedNotification".
    virtual void ActivateModel();
    // The application document redraws its views.
    virtual void UpdateViews() {}
    // Pops every tool, clears the selection, drops the current view's GL resources and
    // empties the model.
    virtual void ResetContents();
    // Section cuts are recomputed at the next draw.
    virtual void DiscardSectionSlices();
    void ToggleSectionPlanes();
    void ToggleSectionCuts();

    void OnNotification(const char* name, void* data) override;

    model::CTarvioModel& GetModel() { return m_model; }
    IToolManager& GetToolManager() { return *m_toolManager; }

private:
    void ClearActiveComponentCache(bool blockBuilding);

    model::CTarvioModel m_model;
    std::unique_ptr<IToolManager> m_toolManager;
    ObserverRegistration m_observers{this};
};

} // namespace orlend::render
