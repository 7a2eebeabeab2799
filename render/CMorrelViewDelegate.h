#pragma once

// The model view's observer bridge and camera history. While the view has a model the
// delegate listens on its behalf to the model's operations and selection and to a few named
// notifications: after a change that makes the picture differ a lot (rendering options,
// undo, some shadow settings) the next frame starts with fresh level-of-detail statistics,
// and after any model operation or selection change the next camera change becomes a record
// of its own instead of merging into the last one.

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "kernel/CDBListener.h"
#include "render/CameraHistory.h"
#include "render/api/ISSListener.h"

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::render
{

class IModelView;

class CMorrelViewDelegate : public IObserver, public ISSListener, public model::CDBListener
{
public:
    explicit CMorrelViewDelegate(IModelView* view);
    CMorrelViewDelegate(const CMorrelViewDelegate&) = delete;
    CMorrelViewDelegate& operator=(const CMorrelViewDelegate&) = delete;
    // Detaches, then frees the history.
    ~CMorrelViewDelegate() override;

    // Starts listening to the view's model (undo manager, selection) and to "Rendering
    // Options Change", "Undo Notification" and "ShadowNotification"; a delegate already
    // attached is detached first.
    void Attach();
    // Stops listening to the model it attached to and to the notification centre.
    void Detach();
    model::CTarvioModel* GetAttachedModel() const { return m_attachedModel; }

    void OnNotification(const char* name, void* data) override;
    void OnSelectionChanged(model::CSelectionSet* selection, int event,
                            model::CEntity* entity) override;
    void OnOperationStart(int32_t kind, int32_t operationCode) override;
    // A background picture taken away by undo (or erased) is forgotten by every record.
    void OnEntityErased(model::CEntity* entity) override;

    // Camera changes of the view's tools and commands.
    void BeginCameraChange();
    void EndCameraChange(int32_t kind);
    // Puts back the camera and picture of an open change's start and closes it.
    void FlushCameraChange();
    void ResetCameraHistory();
    bool IsCameraChangeOpen() const { return m_cameraChangeOpen; }

    // The previous and next camera commands.
    bool CanGoPrevious() const { return m_history.CanGoPrevious(); }
    bool CanGoNext() const { return m_history.CanGoNext(); }
    void GoPrevious() { m_history.GoPrevious(m_view, *m_clock); }
    void GoNext() { m_history.GoNext(m_view, *m_clock); }
    // Called before a scene's picture is deleted.
    void ForgetPicture(const model::CBackgroundImage* picture);

    CameraHistory& GetHistory() { return m_history; }
    const CameraRecord& GetPendingRecord() const { return m_pending; }

    // Read by the view at the start of every frame.
    bool IsResetDetailPending() const { return m_resetDetailPending; }
    void ClearResetDetailPending() { m_resetDetailPending = false; }

    // Tests give the history a clock of their own (not owned; null restores the system's).
    void SetClock(const CameraClock* clock);

private:
    IModelView* m_view;
    CameraHistory m_history;
    CameraRecord m_pending;
    bool m_cameraChangeOpen = false;
    bool m_resetDetailPending = false;
    model::CTarvioModel* m_attachedModel = nullptr;
    ObserverRegistration m_observers{this};
    const CameraClock* m_clock;
};

} // namespace orlend::render
