#pragma once

// The shadow builders of one model view. The master follows the model's operations and the
// shadow-related notifications while it is attached, so that it knows what to rebuild; the
// view attaches it whenever it gets a model, detaches it before the model changes, and asks
// it at the end of every frame to report a failed build.

#include "foundation/IObserver.h"
#include "kernel/CDBListener.h"

#include <cstdint>
#include <set>

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{

class ShadowMaster : public model::CDBListener, public IObserver
{
public:
    explicit ShadowMaster(render::IModelView* view);
    ShadowMaster(const ShadowMaster&) = delete;
    ShadowMaster& operator=(const ShadowMaster&) = delete;
    // Detaches first.
    ~ShadowMaster() override;

    // Registers with the undo manager of the view's model (when it has one) and for the
    // shadow notifications; nothing when already attached.
    void Attach();
    // The reverse; nothing when not attached.
    void Detach();
    bool IsAttached() const { return m_attached; }
    model::CTarvioModel* GetAttachedModel() const { return m_attachedModel; }

    // At the end of a frame: a failed build is reported once and shadows are switched off.
    void ReportFailure();

    void OnOperationStart(int32_t kind, int32_t operationCode) override;
    void OnNotification(const char* name, void* data) override;

    // Operation kinds that open no change tracking.
    std::set<int32_t> m_ignoredOperationKinds;
    // 0 not yet chosen, 1 two-sided stencil, 2 two passes with face culling, 3 one primitive
    // at a time.
    int32_t m_stencilMethod = 0;

private:
    render::IModelView* m_view;
    model::CTarvioModel* m_attachedModel = nullptr;
    bool m_attached = false;
    bool m_operationOpen = false;
    bool m_ok = true;
};

} // namespace orlend::shadows
