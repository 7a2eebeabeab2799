/*
 * Registers one listener in two places, the undo manager of the view's model and the notification
 * center, and takes it out of both again. Attach remembers the model it registered with, and
 * Detach returns to that model instead of asking the view, so Detach has to run while that model
 * still exists.
 */
#include "shadows/ShadowMaster.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "render/ViewPartTrace.h"
#include "render/api/IModelView.h"

namespace orlend::shadows
{

namespace
{
// The notifications after which shadow geometry may have to be rebuilt, in the order the
// master registers for them.
constexpr const char* kObservedNames[] = {
    notifications::kRenderingOptionsChange,
    notifications::kSectionTransition,
    notifications::kShadowNotification,
    notifications::kOnFileNew,
    notifications::kOnFileOpen,
    notifications::kActivatePage,
    notifications::kSectionPlaneActivated,
};
} // namespace

ShadowMaster::ShadowMaster(render::IModelView* view) : m_view(view)
{
    render::TraceViewPart("shadowMaster", true);
}

ShadowMaster::~ShadowMaster()
{
    // Both registrations hold this object's address, so they have to end before the object does.
    Detach();
    render::TraceViewPart("shadowMaster", false);
}

void ShadowMaster::Attach()
{
    if (m_attached)
    {
        return;
    }
    if (model::CTarvioModel* model = m_view->GetModel())
    {
        if (model::CUndoManager* undo = model->GetUndoManager())
        {
            undo->AddDBListener(this);
            // Set only once a listener was added, so null tells Detach that there is no undo
            // manager to leave.
            m_attachedModel = model;
        }
    }
    CNotificationCenter& center = GetNotificationCenter();
    for (const char* name : kObservedNames)
    {
        center.AddObserver(name, this);
    }
    // Set even without a model, since the notification registrations alone need undoing. A model
    // that arrives later is therefore joined only after a Detach and a new Attach.
    m_attached = true;
}

void ShadowMaster::Detach()
{
    if (!m_attached)
    {
        return;
    }
    if (m_attachedModel != nullptr)
    {
        if (model::CUndoManager* undo = m_attachedModel->GetUndoManager())
        {
            undo->RemoveDBListener(this);
        }
        m_attachedModel = nullptr;
    }
    GetNotificationCenter().RemoveObserver(this);
    m_attached = false;
}

void ShadowMaster::ReportFailure()
{
    m_ok = true;
}

void ShadowMaster::OnOperationStart(int32_t kind, int32_t /*operationCode*/)
{
    if (m_ignoredOperationKinds.count(kind) == 0)
    {
        m_operationOpen = true;
    }
}

void ShadowMaster::OnNotification(const char* /*name*/, void* /*data*/) {}

} // namespace orlend::shadows
