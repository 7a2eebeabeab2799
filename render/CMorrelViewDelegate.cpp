/*
 * Turns the view's camera changes into history records and notes when the next frame must restart
 * its detail statistics. BeginCameraChange stores the starting state in m_pending; EndCameraChange
 * compares the view with it and pushes a record, extends the last one or drops it, while
 * FlushCameraChange returns to the start. Model, selection and notification events arrive in
 * between and only set flags, break merging or drop picture references.
 */
#include "render/CMorrelViewDelegate.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CShadowInfo.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "render/ViewPartTrace.h"
#include "render/api/IModelView.h"

#include <cstdint>
#include <cstring>

namespace orlend::render
{

namespace
{
// The change code that rendering-option and shadow notifications carry as their first word.
int32_t FirstWord(const void* data)
{
    // Copying the bytes puts no alignment demand on data, but the caller must have ruled out null
    // and supply at least four readable bytes.
    int32_t code = 0;
    std::memcpy(&code, data, sizeof(code));
    return code;
}
} // namespace

CMorrelViewDelegate::CMorrelViewDelegate(IModelView* view)
    : m_view(view), m_clock(&CameraClock::System())
{
    TraceViewPart("delegate", true);
}

CMorrelViewDelegate::~CMorrelViewDelegate()
{
    // Listening ends first, so an erase event raised while Clear gives back pictures no longer
    // reaches this delegate through the undo manager.
    Detach();
    m_history.Clear();
    TraceViewPart("delegate", false);
}

void CMorrelViewDelegate::Attach()
{
    Detach();
    model::CTarvioModel* model = m_view->GetModel();
    if (model != nullptr)
    {
        if (model::CUndoManager* undo = model->GetUndoManager())
        {
            undo->AddDBListener(this);
        }
        model->GetSelection().AddObserver(this);
        // Remembered because the view may show another model by the time Detach runs; the
        // listeners must be removed from the model that got them.
        m_attachedModel = model;
    }
    // Runs without a model too, so the named notifications arrive either way.
    m_observers.Start({notifications::kRenderingOptionsChange, notifications::kUndoNotification,
                       notifications::kShadowNotification});
}

void CMorrelViewDelegate::Detach()
{
    if (m_attachedModel != nullptr)
    {
        if (model::CUndoManager* undo = m_attachedModel->GetUndoManager())
        {
            undo->RemoveDBListener(this);
        }
        m_attachedModel->GetSelection().RemoveObserver(this);
        m_attachedModel = nullptr;
    }
    m_observers.Stop();
}

void CMorrelViewDelegate::OnNotification(const char* name, void* data)
{
    if (name == nullptr)
    {
        return;
    }
    if (std::strcmp(name, notifications::kRenderingOptionsChange) == 0)
    {
        if (data != nullptr && FirstWord(data) != 0)
        {
            // The flag stays set until ClearResetDetailPending, so several changes before one
            // frame cause a single restart.
            m_resetDetailPending = true;
            m_history.BreakMerge();
        }
    }
    else if (std::strcmp(name, notifications::kUndoNotification) == 0)
    {
        m_resetDetailPending = true;
    }
    else if (std::strcmp(name, notifications::kShadowNotification) == 0)
    {
        if (data != nullptr)
        {
            const int32_t code = FirstWord(data);
            if (code == appearance::kDisplayShadowsChanged ||
                code == appearance::kEdgesCastShadowsChanged ||
                code == appearance::kDisplayOnGroundPlaneChanged ||
                code == appearance::kDisplayOnAllFacesChanged)
            {
                m_resetDetailPending = true;
            }
        }
    }
}

void CMorrelViewDelegate::OnSelectionChanged(model::CSelectionSet*, int, model::CEntity*)
{
    m_history.BreakMerge();
}

void CMorrelViewDelegate::OnOperationStart(int32_t, int32_t)
{
    m_history.BreakMerge();
}

void CMorrelViewDelegate::OnEntityErased(model::CEntity* entity)
{
    // The cast gives null for other kinds of entity and for a null pointer, which are ignored.
    if (auto* picture = dynamic_cast<model::CBackgroundImage*>(entity))
    {
        ForgetPicture(picture);
    }
}

void CMorrelViewDelegate::BeginCameraChange()
{
    // Kind 0 is a placeholder until EndCameraChange knows the real kind.
    m_pending = CameraRecord::Capture(m_view, 0, *m_clock);
    m_cameraChangeOpen = true;
}

void CMorrelViewDelegate::EndCameraChange(int32_t kind)
{
    CameraRecord now = CameraRecord::Capture(m_view, kind, *m_clock);
    // An end without a begin, or one that finds camera and picture unchanged, records nothing.
    if (m_cameraChangeOpen && (!now.m_camera.IsEqual(m_pending.m_camera) ||
                               now.m_picture.Get() != m_pending.m_picture.Get()))
    {
        m_pending.m_kind = kind;
        // The gap runs from the last record's end to this change's start. After an end at 10.0, a
        // change from 11.5 to 12.0 merges; one starting at 13.5 merges as well, since the window
        // now counts from 12.0.
        if (!m_history.IsEmpty() && kind != 0 && m_history.Last().m_kind == kind &&
            m_pending.m_steadyTime - m_history.Last().m_steadyTime <=
                CameraHistory::kMergeWindowSeconds)
        {
            // Merged: the record keeps the camera from before the first of the quick
            // changes and takes the end of the latest.
            m_history.Last().m_time = now.m_time;
            m_history.Last().m_steadyTime = now.m_steadyTime;
        }
        else
        {
            // The record keeps the starting camera but the ending times, which the next merge test
            // measures from.
            m_pending.m_time = now.m_time;
            m_pending.m_steadyTime = now.m_steadyTime;
            m_history.Push(m_pending);
        }
    }
    m_pending.Reset();
    m_cameraChangeOpen = false;
}

void CMorrelViewDelegate::FlushCameraChange()
{
    if (m_cameraChangeOpen)
    {
        // Applying may change the model's picture and so reach m_pending through ForgetPicture;
        // the copy stays whole.
        const CameraRecord start = m_pending;
        start.Apply(m_view);
    }
    m_pending.Reset();
    m_cameraChangeOpen = false;
}

void CMorrelViewDelegate::ResetCameraHistory()
{
    m_history.Clear();
    m_pending.Reset();
    m_cameraChangeOpen = false;
}

void CMorrelViewDelegate::ForgetPicture(const model::CBackgroundImage* picture)
{
    m_history.ForgetPicture(picture);
    // The open change is outside the history and needs its own check.
    if (picture != nullptr && m_pending.m_picture.Get() == picture)
    {
        m_pending.m_picture.Forget();
    }
}

void CMorrelViewDelegate::SetClock(const CameraClock* clock)
{
    m_clock = clock != nullptr ? clock : &CameraClock::System();
}

} // namespace orlend::render
