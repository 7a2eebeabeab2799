/*
 * Keeps the shadow geometry of one view up to date and draws it through three builders that share
 * a cache of face triangles. Each draw call first updates its builder, which rebuilds passes no
 * longer marked done, and then draws the result. Between Attach and Detach, model edits set a
 * dirty flag that takes effect when the operation ends, while notifications discard passes
 * directly: all of them, or just those from pass 2 on when only the sun moved. An exception during
 * a build stops all further building until ReportFailure has switched shadows off and told the
 * user.
 */
#include "shadows/shadows/ShadowMaster.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "kernel/CEdge.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "render/ViewPartTrace.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CViewPage.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowDrawContext.h"
#include "shadows/shadows/ShadowMasterUtils.h"
#include "shadows/shadows/ShadowWalkSupport.h"
#include "shadows/shadows/Stopwatch.h"

#include <cstring>
#include <iterator>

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

// Rendering-option changes that change which geometry casts: edge display and colour modes,
// section display, hidden and faded geometry, model and material transparency.
bool OptionChangeAffectsShadows(int32_t code)
{
    using namespace appearance;
    return code == kEdgeDisplayModeChanged || code == kEdgeColorModeChanged ||
           code == kSectionDisplayChanged || code == kFadeOrHideChanged ||
           code == kModelTransparencyChanged || code == kMaterialTransparencyChanged;
}

// Shadow-setting changes that move the sun: time, location, north, resynchronisation.
bool ShadowChangeMovesSun(int32_t code)
{
    using namespace appearance;
    return code == kShadowTimeChanged || code == kShadowLocationChanged ||
           code == kNorthAngleChanged || code == kShadowSettingsReplaced;
}

constexpr uint32_t kPageStoresHiddenGeometry = 0x10;
constexpr uint32_t kPageStoresLayers = 0x20;

// Instances (per occurrence) and shadow sides of a container and everything it holds.
void CountForStatistics(const model::CComponent& container, int& instances, int& sides)
{
    for (int32_t i = 0; i < container.GetCount(); ++i)
    {
        model::CEntity* entity = container.GetAt(i);
        if (entity == nullptr)
        {
            continue;
        }
        const int32_t type = entity->GetEntityType();
        if (IsInstanceType(type))
        {
            ++instances;
            const auto* instance = static_cast<const model::CComponentInstance*>(entity);
            if (instance->GetDefinition() != nullptr)
            {
                // The definition is walked again for each occurrence, so one with 4 counted edges
                // placed 3 times adds 12 sides and 3 instances.
                CountForStatistics(*instance->GetDefinition(), instances, sides);
            }
        }
        else if (type == model::etEdge)
        {
            const auto* edge = static_cast<const model::CEdge*>(entity);
            const int32_t uses = edge->GetUseCount();
            // Hard edges with 1, 2, 3 or 5 uses count as a side; those with none, 4 or 6 do not.
            if (!edge->IsSoft() && (uses % 2 == 1 || uses == 2))
            {
                ++sides;
            }
        }
    }
}

} // namespace

ShadowMaster::ShadowMaster(render::IModelView* view) : m_view(view)
{
    // The builders keep pointers to members of this object, so the cache and the builders have to
    // live and die together with it.
    m_groundShared.SetFaceTriangleCache(&m_faceTriangleCache);
    m_volumes.SetFaceTriangleCache(&m_faceTriangleCache);
    m_zpassPlus.SetFaceTriangleCache(&m_faceTriangleCache);
    m_groundShared.SetSource(&m_zpassPlus);
    m_zpassPlusHandle.zpassPlus = &m_zpassPlus;
    m_zpassPlusHandle.volumes = &m_volumes;
    render::TraceViewPart("shadowMaster", true);
}

ShadowMaster::~ShadowMaster()
{
    // The undo manager and the notification center hold this object as a listener, so it has to be
    // withdrawn before its members go.
    Detach();
    render::TraceViewPart("shadowMaster", false);
}

void ShadowMaster::Attach()
{
    // The state of the notification observers also stands for the undo listener, so a second
    // Attach does not register twice.
    if (m_observers.IsObserving())
    {
        return;
    }
    if (model::CTarvioModel* model = m_view->GetModel())
    {
        if (model::CUndoManager* undo = model->GetUndoManager())
        {
            undo->AddDBListener(this);
            // The model is remembered because the view may show another one by the time Detach
            // runs, and the listener must be removed from the one it was added to.
            m_attachedModel = model;
        }
    }
    m_observers.Start(kObservedNames, std::size(kObservedNames));
}

void ShadowMaster::Detach()
{
    if (!m_observers.IsObserving())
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
    m_observers.Stop();
}

model::CUndoManager* ShadowMaster::GetUndoManager() const
{
    model::CTarvioModel* model = m_view->GetModel();
    return model != nullptr ? model->GetUndoManager() : nullptr;
}

// Gives the loops over 0 to 2 a common access to the three separate members; an index other than 0
// or 1 yields the z-pass-plus builder.
ShadowBaseBuilder* ShadowMaster::Builder(int index)
{
    switch (index)
    {
    case 0:
        return &m_groundShared;
    case 1:
        return &m_volumes;
    default:
        return &m_zpassPlus;
    }
}

void ShadowMaster::ClearFaceTriangleCache()
{
    m_faceTriangleCache.clear();
}

// Discards the given pass and all later ones in each builder. Starting at 2 keeps the geometry of
// pass 1, which does not depend on the sun.
void ShadowMaster::InvalidatePasses(int firstPass)
{
    for (int index = 0; index < 3; ++index)
    {
        ShadowBaseBuilder* builder = Builder(index);
        for (int pass = firstPass; pass <= 3; ++pass)
        {
            // The mark is cleared for a disabled builder too, so that it does not take outdated
            // passes for finished ones when it is enabled later.
            builder->SetPassDone(pass, false);
            if (!builder->IsEnabled())
            {
                continue;
            }
            if (pass == 1)
            {
                builder->ResetPass1();
            }
            else if (pass == 2)
            {
                builder->ResetPass2();
            }
            else
            {
                builder->ResetPass3();
            }
        }
    }
}

void ShadowMaster::InvalidateAll()
{
    InvalidatePasses(1);
    // The cached triangles belong to faces that may have changed or gone. InvalidateSunDependent
    // keeps them, as a face's triangles do not depend on the sun.
    ClearFaceTriangleCache();
}

void ShadowMaster::InvalidateSunDependent()
{
    InvalidatePasses(2);
}

void ShadowMaster::ReleaseGeometry()
{
    for (int index = 0; index < 3; ++index)
    {
        Builder(index)->Release();
    }
    ClearFaceTriangleCache();
}

// Every build goes through here, so an exception never reaches the drawing code. After a failure
// m_ok stays false and further calls return false without building, until ReportFailure resets it.
bool ShadowMaster::UpdateBuilder(ShadowBaseBuilder& builder, const ShadowDrawContext& context)
{
    LogFirstBuildStatistics();
    if (m_ok)
    {
        try
        {
            builder.Update(m_view, context, m_operationOpen);
        }
        catch (...)
        {
            OnBuildFailure();
        }
    }
    return m_ok;
}

bool ShadowMaster::UpdateGroundShadows(const ShadowDrawContext& context)
{
    return UpdateBuilder(m_groundShared, context);
}

bool ShadowMaster::UpdateZpassPlus(const ShadowDrawContext& context)
{
    return UpdateBuilder(m_zpassPlus, context);
}

bool ShadowMaster::UpdateVolumes(const ShadowDrawContext& context)
{
    return UpdateBuilder(m_volumes, context);
}

bool ShadowMaster::DrawGroundShadows(render::IDrawingHelper& drawing,
                                     const ShadowDrawContext& context)
{
    // Edits discard geometry only when their operation ends. A draw in the middle of one would
    // show the state before it, so everything is rebuilt on each such draw.
    if (m_operationOpen)
    {
        InvalidateAll();
    }
    if (!UpdateGroundShadows(context))
    {
        return false;
    }
    DrawGroundShadowGeometry(drawing, context, m_groundShared);
    return true;
}

void ShadowMaster::DrawZpassPlusCaps(render::IDrawingHelper& drawing,
                                     const ShadowDrawContext& context)
{
    if (m_operationOpen)
    {
        InvalidateAll();
    }
    if (UpdateZpassPlus(context))
    {
        DrawZpassPlusCapGeometry(drawing, context, m_zpassPlusHandle);
    }
}

void ShadowMaster::DrawVolumes(render::IDrawingHelper& drawing, const ShadowDrawContext& context)
{
    if (m_operationOpen)
    {
        InvalidateAll();
    }
    if (!UpdateVolumes(context))
    {
        return;
    }
    // The choice is made at the first draw and kept, as it depends on what the drawing helper
    // supports. Without stencil wrap the per-primitive method is taken even if two-sided stencil
    // is available; with wrap, two-sided stencil is preferred to separate culled passes.
    if (m_stencilMethod == kStencilMethodNotChosen)
    {
        if (!drawing.SupportsStencilWrap())
        {
            m_stencilMethod = kPerPrimitive;
        }
        else if (drawing.SupportsTwoSidedStencil())
        {
            m_stencilMethod = kSeparateStencil;
        }
        else
        {
            m_stencilMethod = kCulledPasses;
        }
    }
    m_volumes.DrawWithMethod(drawing, context, m_stencilMethod);
}

void ShadowMaster::OnBuildFailure()
{
    // The exception may have left the walk inside nested instances with their transformations
    // still on the view, and later drawing would be displaced. The half-built geometry is dropped
    // as well.
    m_view->ResetTransformStacks();
    ReleaseGeometry();
    m_ok = false;
}

void ShadowMaster::ReportFailure()
{
    if (m_ok)
    {
        return;
    }
    // The failure is consumed and shadows are off before the message shows, so a repaint
    // while the message is up neither builds again nor stacks a second message.
    m_ok = true;
    model::CTarvioModel* model = m_view->GetModel();
    if (appearance::CShadowInfo* info = model != nullptr ? model->GetShadowInfo() : nullptr)
    {
        // Notifications may be disabled at this moment, but the change of the shadow setting has
        // to be heard. They are enabled around the one call and then put back as they were.
        CNotificationCenter& center = GetNotificationCenter();
        const bool wereEnabled = center.NotificationsEnabled();
        center.EnableNotifications();
        info->SetDisplayShadows(false);
        if (!wereEnabled)
        {
            center.DisableNotifications();
        }
    }
    ShadowMasterUtils::GetUI().ShowMessage(utils::GetLocalizedString("Shadow Drawing Failed"));
}

void ShadowMaster::LogFirstBuildStatistics()
{
    if (!m_firstBuild)
    {
        return;
    }
    // Cleared before counting, so the walk over the whole model runs once; opening or creating a
    // file in this model sets it again.
    m_firstBuild = false;
    const Stopwatch stopwatch;
    int instances = 0;
    int sides = 0;
    model::CTarvioModel* model = m_view->GetModel();
    if (const model::CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr)
    {
        CountForStatistics(*root, instances, sides);
    }
    const double seconds = stopwatch.GetElapsedSeconds();
    ShadowDebug::WriteDebugOutput("First time sides=%d inst=%d took %lf\n", sides, instances,
                                  seconds);
}

// Listed types cast no shadow, so changing them costs no rebuild. A type not listed counts as
// affecting shadows, which means a new entity type is handled correctly, if slowly, until it is
// added here.
bool ShadowMaster::AffectsShadows(const model::CEntity* entity)
{
    if (entity == nullptr)
    {
        return false;
    }
    switch (entity->GetEntityType())
    {
    case model::etAttribute:
    case model::etAttributeNamed:
    case model::etAttributeContainer:
    case model::etFaceTextureCoords:
    case model::etConstructionGeometry:
    case model::etConstructionLine:
    case model::etConstructionPoint:
    case model::etTvFont:
    case model::etPolyline3d:
    case model::etDimension:
    case model::etDimensionLinear:
    case model::etDimensionRadial:
    case model::etText:
        return false;
    default:
        return true;
    }
}

void ShadowMaster::MarkDirty(const model::CEntity* entity)
{
    // One relevant change is enough to rebuild everything, so later entities in the same operation
    // skip the type test.
    if (!m_dirty && AffectsShadows(entity))
    {
        m_dirty = true;
    }
}

void ShadowMaster::OnOperationStart(int32_t /*kind*/, int32_t operationCode)
{
    // The ignored kinds are operation codes (the event's kind says start, undo or redo).
    m_dirty = false;
    // For an ignored operation the flag is not raised, so OnOperationEnd returns at once and
    // changes made meanwhile do not discard geometry; the next start clears their dirty mark.
    if (m_ignoredOperationKinds.count(operationCode) == 0)
    {
        m_operationOpen = true;
    }
}

void ShadowMaster::OnOperationEnd(int32_t /*kind*/, int32_t /*operationCode*/, int32_t /*flags*/)
{
    if (!m_operationOpen)
    {
        return;
    }
    m_operationOpen = false;
    // An operation that touched only entities without shadows, such as texts or dimensions, keeps
    // the geometry.
    if (m_dirty)
    {
        InvalidateAll();
        m_dirty = false;
    }
}

void ShadowMaster::OnEntityChanged(model::CEntity* entity)
{
    MarkDirty(entity);
}

void ShadowMaster::OnEntityErased(model::CEntity* entity)
{
    MarkDirty(entity);
}

void ShadowMaster::OnEntityAdded(model::CEntity* entity, model::IEntityContainer* /*container*/)
{
    MarkDirty(entity);
}

void ShadowMaster::OnEntityRemoved(model::CEntity* entity, model::IEntityContainer* /*container*/)
{
    MarkDirty(entity);
}

void ShadowMaster::OnOpenClose(model::CTarvioModel* /*model*/, model::CEntity* /*instance*/,
                               int32_t /*opened*/)
{
    // Marked without a type test, and like any other mark it takes effect at the end of the open
    // operation.
    m_dirty = true;
}

void ShadowMaster::OnModelEvent(model::CTarvioModel* /*model*/)
{
    m_dirty = true;
}

void ShadowMaster::OnModelDeleted(model::CTarvioModel* model)
{
    if (model == nullptr)
    {
        return;
    }
    if (model::CUndoManager* undo = model->GetUndoManager())
    {
        undo->RemoveDBListener(this);
    }
    // Forgetting the pointer keeps a later Detach from reaching into a deleted model.
    if (model == m_attachedModel)
    {
        m_attachedModel = nullptr;
    }
}

// Notifications arrive for every open model, so each branch of OnNotification compares by identity
// and ignores those of other models; null never matches.
bool ShadowMaster::IsViewModel(const model::CTarvioModel* model) const
{
    return model != nullptr && model == m_view->GetModel();
}

// The name determines what data points to, and each static_cast relies on the sender using that
// type. Names are compared by content, not by address.
void ShadowMaster::OnNotification(const char* name, void* data)
{
    if (name == nullptr)
    {
        return;
    }
    if (std::strcmp(name, notifications::kRenderingOptionsChange) == 0)
    {
        const auto* change = static_cast<const appearance::RenderingOptionsChange*>(data);
        if (change != nullptr && change->options != nullptr &&
            IsViewModel(change->options->GetModel()) && OptionChangeAffectsShadows(change->code))
        {
            InvalidateAll();
        }
    }
    else if (std::strcmp(name, notifications::kSectionTransition) == 0 ||
             std::strcmp(name, notifications::kSectionPlaneActivated) == 0)
    {
        const auto* entity = static_cast<const model::CEntity*>(data);
        if (entity != nullptr && IsViewModel(entity->GetModel()))
        {
            InvalidateAll();
        }
    }
    else if (std::strcmp(name, notifications::kShadowNotification) == 0)
    {
        const auto* change = static_cast<const appearance::ShadowChange*>(data);
        // A change without shadow settings cannot be tied to a model and is taken to concern this
        // one.
        if (change != nullptr &&
            (change->shadowInfo == nullptr || IsViewModel(change->shadowInfo->GetModel())) &&
            ShadowChangeMovesSun(change->code))
        {
            InvalidateSunDependent();
        }
    }
    else if (std::strcmp(name, notifications::kOnFileOpen) == 0 ||
             std::strcmp(name, notifications::kOnFileNew) == 0)
    {
        if (IsViewModel(static_cast<const model::CTarvioModel*>(data)))
        {
            InvalidateAll();
            // Invalidating resets only enabled builders, so the release follows to free the
            // geometry of disabled ones too; the old contents are of no use to the new file.
            ReleaseGeometry();
            m_firstBuild = true;
        }
    }
    else if (std::strcmp(name, notifications::kActivatePage) == 0)
    {
        // Changing pages matters only if the page stores hidden geometry or layers, since these
        // decide what is shown and thus casts. Flags of 0x20 or 0x30 pass the test, 0x0F does not.
        const auto* page = static_cast<const model::CViewPage*>(data);
        if (page != nullptr && IsViewModel(page->GetModel()) &&
            (page->GetFlags() & (kPageStoresHiddenGeometry | kPageStoresLayers)) != 0)
        {
            InvalidateAll();
        }
    }
}

} // namespace orlend::shadows
