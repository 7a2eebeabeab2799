#pragma once

// The sun-shadow geometry of one model view. The master owns three builders (the shadow
// volumes, the z-pass-plus occluders and the ground shadows that share them) and the face
// triangle cache they all use. It follows the model's operations and the shadow-related
// notifications while attached, rebuilds stale geometry lazily when a render stage asks,
// chooses the stencil method for the volumes once, and turns shadows off with one message
// when a build throws.

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "kernel/CDBListener.h"
#include "shadows/shadows/ShadowFaceTriangles.h"
#include "shadows/shadows/ShadowGroundBuilders.h"
#include "shadows/shadows/ShadowVolumesBuilder.h"

#include <cstdint>
#include <set>

namespace orlend::model
{
class CEntity;
class CTarvioModel;
class CUndoManager;
} // namespace orlend::model

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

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
    bool IsAttached() const { return m_observers.IsObserving(); }
    model::CTarvioModel* GetAttachedModel() const { return m_attachedModel; }
    // The undo manager of the view's model; null without a model.
    model::CUndoManager* GetUndoManager() const;

    // Brings a builder's geometry up to date; false after a failed build.
    bool UpdateGroundShadows(const ShadowDrawContext& context);
    bool UpdateZpassPlus(const ShadowDrawContext& context);
    bool UpdateVolumes(const ShadowDrawContext& context);
    // Updates and draws; geometry is rebuilt from nothing while an operation is open.
    bool DrawGroundShadows(render::IDrawingHelper& drawing, const ShadowDrawContext& context);
    void DrawZpassPlusCaps(render::IDrawingHelper& drawing, const ShadowDrawContext& context);
    void DrawVolumes(render::IDrawingHelper& drawing, const ShadowDrawContext& context);

    // Every pass of every builder, and the face cache.
    void InvalidateAll();
    // Passes 2 and 3 only: model-only geometry and the face cache stay.
    void InvalidateSunDependent();
    // Frees every builder's buffers and the face cache.
    void ReleaseGeometry();

    // At the end of a frame: a failed build is reported once and shadows are switched off.
    void ReportFailure();
    // The statistics line of the first update after a model is opened.
    void LogFirstBuildStatistics();

    void OnOperationStart(int32_t kind, int32_t operationCode) override;
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    void OnEntityChanged(model::CEntity* entity) override;
    void OnEntityErased(model::CEntity* entity) override;
    void OnEntityAdded(model::CEntity* entity, model::IEntityContainer* container) override;
    void OnEntityRemoved(model::CEntity* entity, model::IEntityContainer* container) override;
    void OnOpenClose(model::CTarvioModel* model, model::CEntity* instance, int32_t opened) override;
    void OnModelEvent(model::CTarvioModel* model) override;
    void OnModelDeleted(model::CTarvioModel* model) override;
    void OnNotification(const char* name, void* data) override;

    // Whether a change of the entity can change shadows.
    static bool AffectsShadows(const model::CEntity* entity);

    ShadowGroundSharedBuilder& GetGroundBuilder() { return m_groundShared; }
    ShadowVolumesBuilder& GetVolumesBuilder() { return m_volumes; }
    ShadowZpassPlusBuilder& GetZpassPlusBuilder() { return m_zpassPlus; }
    ShadowZpassPlusDrawHandle& GetZpassPlusHandle() { return m_zpassPlusHandle; }
    ShadowFaceTriangleCache& GetFaceTriangleCache() { return m_faceTriangleCache; }
    bool IsOk() const { return m_ok; }
    bool IsOperationOpen() const { return m_operationOpen; }
    bool IsDirty() const { return m_dirty; }

    // Operation kinds that open no change tracking: the model operations 17, 90 and 95.
    std::set<int32_t> m_ignoredOperationKinds{17, 90, 95};
    // A StencilMethod; kStencilMethodNotChosen until the first drawing probes the helper.
    int32_t m_stencilMethod = kStencilMethodNotChosen;
    bool m_firstBuild = true;

private:
    // The builders in invalidation order: shared ground, volumes, z-pass-plus.
    ShadowBaseBuilder* Builder(int index);
    void InvalidatePasses(int firstPass);
    void ClearFaceTriangleCache();
    bool UpdateBuilder(ShadowBaseBuilder& builder, const ShadowDrawContext& context);
    void OnBuildFailure();
    void MarkDirty(const model::CEntity* entity);
    bool IsViewModel(const model::CTarvioModel* model) const;

    render::IModelView* m_view;
    model::CTarvioModel* m_attachedModel = nullptr;
    ObserverRegistration m_observers{this};
    bool m_operationOpen = false;
    bool m_dirty = false;
    ShadowFaceTriangleCache m_faceTriangleCache;
    ShadowGroundSharedBuilder m_groundShared;
    ShadowVolumesBuilder m_volumes;
    ShadowZpassPlusBuilder m_zpassPlus;
    ShadowZpassPlusDrawHandle m_zpassPlusHandle;
    bool m_ok = true;
};

} // namespace orlend::shadows
