// The component's drawing passes: the whole contents, faces and other elements with the
// active section plane's clipping and the frustum culling, edges, back edges, the item
// buffer, the stroke edges, annotations, the picture in front and the section planes.
// Every push is paired with a scope guard, so that a pass leaves the view as it found it on
// every exit.

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/NPREdgeSettings.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "components/CSectionPlane.h"
#include "components/detail/ScopeExit.h"
#include "foundation/CNotificationSuspender.h"
#include "geometry/IGeomFilter.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "operations/CSmoothNormalCache.h"
#include "operations/CTransparencySorter.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

#include <vector>

namespace orlend::model
{
namespace
{

using detail::ScopeExit;
using utils::CColor;

// Each pattern is a 16-bit mask: this one alternates two set bits with two clear ones, the next
// four with four, so hidden edges get finer dashes than soft ones. DrawOwnEdges uses 0 for a solid
// line.
constexpr uint16_t kHiddenStipple = 0x3333;
constexpr uint16_t kSoftStipple = 0x0F0F;

// Instances and groups, not images (whose definitions have no edges of their own to show).
bool HasDrawnEdges(int32_t type)
{
    return type == etComponentInstance || type == etGroup;
}

const appearance::CRenderingOptions* OptionsOf(render::IModelView* view)
{
    return view->GetRenderingOptions();
}

// Hiding takes both the edit mode on top of the view and the option that belongs to it: in
// kDrawModeOutside with GetInactiveHidden off, the component still draws. The mode belongs to the
// view's current state, so the passes ask again for each component. Without options nothing is
// hidden.
bool HiddenByEditContext(const CComponent* component, render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    if (options == nullptr)
    {
        return false;
    }
    const int mode = view->TopEditMode();
    (void)component;
    return (mode == render::kDrawModeOutside && options->GetInactiveHidden()) ||
           (mode == render::kDrawModeOtherInstance && options->GetInstanceHidden());
}

// The stencil test off for one element while it was on.
template <class Draw>
void WithoutStencil(render::IDrawingHelper* helper, bool off, Draw draw)
{
    // False for a null helper, a caller that did not ask, or a test that is already off. In a
    // nested use the inner call therefore finds the test off and does not switch it back on before
    // the outer one ends.
    const bool wasOn = off && helper != nullptr && helper->IsStencilTestEnabled();
    if (wasOn)
    {
        helper->SetStencilTestEnabled(false);
    }
    ScopeExit restore(
        [&]
        {
            if (wasOn)
            {
                helper->SetStencilTestEnabled(true);
            }
        });
    draw();
}

// Null options count as no shadow pass, so the stencil test is then left alone.
bool InShadowPass(const appearance::CRenderingOptions* options)
{
    return options != nullptr && options->GetViewStateValue2() == 2;
}

// Clip push and pop for the active section plane of one pass.
class ClipScope
{
public:
    // A null plane makes the whole scope do nothing, so passes can hand over the result of
    // ClippingSectionPlane untested.
    ClipScope(render::IModelView* view, CSectionPlane* plane) : m_view(view), m_plane(plane)
    {
        if (m_plane != nullptr)
        {
            m_view->AddClipPlane(m_plane);
        }
    }
    ~ClipScope()
    {
        if (m_plane != nullptr)
        {
            // The call names no plane, so it relies on scopes ending in the reverse order of their
            // start, as they do when instances recurse inside their parent's pass.
            m_view->RemoveClipPlane();
        }
    }
    // A copy would remove the plane a second time.
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    render::IModelView* m_view;
    CSectionPlane* m_plane;
};

// The frustum cull of one pass (CComponent::CullAgainstView): whether the pass draws
// anything, and the test-free filter pushed for a component wholly inside, popped when the
// pass ends.
class CullScope
{
public:
    // Pushes nothing itself: CullAgainstView has already pushed the filter when it returns -1.
    // Each of its results must therefore go straight into a scope, or the pushed filter would stay
    // on the view.
    CullScope(render::IModelView* view, int32_t cull) : m_view(view), m_cull(cull) {}
    ~CullScope()
    {
        if (m_cull == -1)
        {
            m_view->PopGeometryFilter();
        }
    }
    // A copy would pop the filter twice.
    CullScope(const CullScope&) = delete;
    CullScope& operator=(const CullScope&) = delete;
    bool IsCulled() const { return m_cull == 0; }

private:
    render::IModelView* m_view;
    int32_t m_cull;
};

// The component is selected through the view path and the new highlight is on.
bool InHighlightMode(CComponent* component, render::IModelView* view)
{
    return component->ViewPathHasFlagBit6(view) && appearance::GetUseNewComponentHighlight();
}

// The alpha shows while blending is on, which DrawBackEdgesOverlay arranges before it starts
// DrawBackEdges.
CColor WithQuarterAlpha(CColor color)
{
    color.SetAlphaF(0.25);
    return color;
}

// The colour an edge of the component draws in: the locked or the highlight colour while it
// is highlighted, else the edge's own.
CColor EdgeColor(CEdge* edge, render::IModelView* view,
                 const appearance::CRenderingOptions* options, bool highlighted, bool locked)
{
    // The options are read without a test, so callers must have ruled out null before asking for a
    // highlighted edge. Locked matters just here: an edge that is not highlighted keeps its own
    // colour even in a locked component.
    if (highlighted)
    {
        return locked ? options->GetLockedColor() : options->GetHighlightColor();
    }
    CColor color;
    edge->GetDrawColor(color, view);
    return color;
}

// Calls the pass on every edge among the entities, in their order.
template <class Call>
void ForEachEdge(CComponent::ElementSet& entities, Call call)
{
    entities.ForEach(
        [&](CDrawingElement* entity)
        {
            if (entity->GetEntityType() == etEdge)
            {
                call(static_cast<CEdge*>(entity));
            }
        });
}

// Calls the instance's pass on every entity of a type the pass descends into, in their order.
template <class Call>
void ForEachInstance(CComponent::ElementSet& entities, bool (*descendsInto)(int32_t), Call call)
{
    entities.ForEach(
        [&](CDrawingElement* entity)
        {
            if (descendsInto(entity->GetEntityType()))
            {
                call(static_cast<CComponentInstance*>(entity));
            }
        });
}

} // namespace

// Without options the cuts count as displayed. With no active plane the cast yields null, which
// ClipScope and DrawSectionPlanes take as nothing to clip or cut.
CSectionPlane* CComponent::ClippingSectionPlane(const appearance::CRenderingOptions* options) const
{
    const bool cuts = options == nullptr || options->GetDisplaySectionCuts();
    return dynamic_cast<CSectionPlane*>(GetActiveSectionPlane(cuts));
}

// Runs the passes in a fixed order: faces and other elements, the picture in front, back edges,
// edges, then item ids or strokes, and annotations. The later ones build on the depth the faces
// left. The guards run in reverse order on every return, so each state set here also has to be
// undone here.
void CComponent::DrawContents(render::IModelView* view)
{
    appearance::CRenderingOptions* options = view->GetRenderingOptions();
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    if (options == nullptr || helper == nullptr)
    {
        return;
    }
    const int purpose = view->GetDrawPurpose();
    const bool texture = options->GetTexture();
    const bool ids = purpose == render::kDrawEntityIds;
    // In the id pass a colour carries the id of an edge, and texturing would mix other values into
    // what is drawn. The option goes back to its earlier value at the end, again under a
    // suspender, so that neither change is announced.
    if (ids)
    {
        CNotificationSuspender quiet;
        options->SetTexture(false);
    }
    ScopeExit restoreTexture(
        [&]
        {
            if (ids)
            {
                CNotificationSuspender quiet;
                options->SetTexture(texture);
            }
        });
    // In the transparent pass the blend function is read before it is replaced, because the guard
    // below puts the old pair back.
    const bool transparentPass = options->GetViewStateValue1() == 2;
    int blendSource = 0;
    int blendDestination = 0;
    if (transparentPass)
    {
        helper->GetBlendFunc(&blendSource, &blendDestination);
        helper->SetBlendEnabled(true);
        helper->SetBlendFunc(770, 771);
    }
    ScopeExit blendOff(
        [&]
        {
            if (transparentPass)
            {
                helper->SetBlendEnabled(false);
                helper->SetBlendFunc(blendSource, blendDestination);
            }
        });
    // The offset pushes faces back in depth so that edges lying on them are not broken up. An id
    // pass without screen output goes without it, and DrawEdgesItemBuffer draws no edges there
    // either.
    const bool offset = !ids || view->IsScreenOutput();
    if (offset)
    {
        view->PushPolygonOffset(true, 1, 1);
    }
    ScopeExit popOffset(
        [&]
        {
            if (offset)
            {
                view->PopPolygonOffset();
            }
        });
    helper->SetTwoSidedLighting(true);
    {
        ScopeExit oneSided([&] { helper->SetTwoSidedLighting(false); });
        Draw(view);
        DrawPictureInFront(view);
        DrawBackEdgesOverlay(view);
        // Plain edges stay out of the id pass, which has its own edge walk, and out of the shadow
        // pass, where GetViewStateValue2 is 2.
        if (!options->GetViewStateFlag3() && view->HasEdgeEffects() && !ids &&
            options->GetViewStateValue2() != 2)
        {
            DrawEdges(view);
        }
    }
    // These views get neither item ids nor strokes for their edges. Annotations are left out of
    // the id pass, and out of the transparent pass too, so that a frame with both passes does not
    // draw them twice.
    if (options->GetViewStateFlag3() || !view->IsFullDetail() || !view->HasEdgeEffects())
    {
        if (!ids && !transparentPass)
        {
            DrawAnnotations(view);
        }
        return;
    }
    if (ids)
    {
        DrawEdgesItemBuffer(view);
        return;
    }
    if (view->IsEdgeModeWithDetail() && (view->GetDrawStage() == 0 || transparentPass))
    {
        if (NPREdgeSettings* strokes = view->GetNPREdgeSettings())
        {
            // The instances reached from DrawEdgesNPR draw between this one Begin and End as well,
            // which is why the pair stands here and not in the pass itself.
            strokes->Begin();
            ScopeExit end([strokes] { strokes->End(); });
            DrawEdgesNPR(view);
        }
    }
    if (!transparentPass)
    {
        DrawAnnotations(view);
    }
}

// The cull scope outlives the clip scope: the section planes are drawn after the clip plane is
// gone, so the active plane does not cut them, but still under the filter the cull may have
// pushed.
void CComponent::Draw(render::IModelView* view)
{
    GetSmoothNormalCache()->Build(*this);
    const CullScope cull(view, CullAgainstView(view));
    if (cull.IsCulled())
    {
        return;
    }
    const appearance::CRenderingOptions* options = OptionsOf(view);
    {
        ClipScope clip(view, ClippingSectionPlane(options));
        if (options != nullptr && options->GetViewStateValue1() == 2)
        {
            DrawSorted(view);
        }
        else
        {
            DrawUnsorted(view);
        }
    }
    DrawSectionPlanes(view);
}

// Returns 0 when the box fails the filter, 1 when the entities need their own tests, and -1 when
// the box lies wholly inside and a null filter has been pushed. The caller owes a pop for -1,
// which CullScope does.
int32_t CComponent::CullAgainstView(render::IModelView* view)
{
    const geometry::IGeomFilter* filter = view->GetGeometryFilter();
    if (filter == nullptr)
    {
        return 1;
    }
    const geometry::CBoundingBox3d bounds = GetBounds();
    // Construction lines and text, here or in a placed definition, set this flag. Their box does
    // not tell where they appear on screen, so such a component is drawn without a box test.
    if (HasViewDependentContent())
    {
        return 1;
    }
    bool inside = false;
    if (!filter->TestBox(bounds, inside))
    {
        return 0;
    }
    if (inside)
    {
        // The entities inside need no test of their own.
        view->PushGeometryFilter(nullptr);
        return -1;
    }
    return 1;
}

// The opaque half of a frame: faces that are not transparent, then the other elements, through
// which nested components draw. Fog stays off for entity ids because it would change their
// colours.
void CComponent::DrawUnsorted(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    if (options != nullptr && options->GetDisplayFog() &&
        view->GetDrawPurpose() != render::kDrawEntityIds)
    {
        view->ApplyFog(true);
    }
    DrawOwnFaces(view, false, nullptr);
    DrawOwnElements(view);
}

// The transparent half of a frame. With a sorter, faces and instances are first collected and then
// drawn together in its order; without one, the faces draw at once and the instances follow in
// entity order.
void CComponent::DrawSorted(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    const int32_t mode = options != nullptr && (view->GetDetailFlags() & 0x100) != 0
                             ? options->GetTransparencySort()
                             : 0;
    // The count sizes the sorter and is an upper bound: DrawOwnFaces may still leave faces out.
    // With three faces, one of them opaque, and two instances, Prepare is given 5 and four entries
    // are added. A count of 0 leaves the sorter unused.
    m_drawCounter = 0;
    if (mode != 0)
    {
        m_entities.ForEach(
            [&](CDrawingElement* entity)
            {
                const int32_t type = entity->GetEntityType();
                if (CInstancePath::IsInstanceType(type) || type == etFace)
                {
                    ++m_drawCounter;
                }
            });
    }
    CTransparencySorter sorter;
    CTransparencySorter* used = nullptr;
    if (mode != 0 && m_drawCounter > 0)
    {
        sorter.Prepare(mode, m_drawCounter, view);
        used = &sorter;
    }
    DrawOwnFaces(view, true, used);
    m_entities.ForEach(
        [&](CDrawingElement* entity)
        {
            if (!CInstancePath::IsInstanceType(entity->GetEntityType()))
            {
                return;
            }
            if (used != nullptr)
            {
                used->AddInstance(entity);
            }
            else
            {
                entity->Draw(view);
            }
        });
    // Nothing added to the sorter has been drawn until now, so this must follow both the faces and
    // the instances.
    if (used != nullptr)
    {
        used->Draw();
    }
}

// Draws the faces whose transparency equals the given flag, or hands them to the sorter when there
// is one. The opaque and the transparent pass use the same test with opposite flags, so between
// them a visible face draws once.
void CComponent::DrawOwnFaces(render::IModelView* view, bool transparent,
                              CTransparencySorter* sorter)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    if (options == nullptr || options->GetRenderMode() == appearance::kRenderWireframe ||
        HiddenByEditContext(this, view))
    {
        return;
    }
    // An id pass with id output takes opaque and transparent faces alike, since it must record a
    // face whatever its material.
    const bool shadowPass = InShadowPass(options);
    const bool anyTransparency =
        view->GetDrawPurpose() == render::kDrawEntityIds && view->IsIdOutput();
    m_entities.ForEach(
        [&](CDrawingElement* entity)
        {
            if (entity->GetEntityType() != etFace)
            {
                return;
            }
            auto* face = static_cast<CFace*>(entity);
            if (face->IsLayerHidden(view) || (face->HasHiddenFlag() && !options->GetDrawHidden()))
            {
                return;
            }
            // Model transparency makes every face count as transparent, so the opaque pass then
            // draws none. Otherwise the material of the side turned to the view decides, so one
            // face can change passes as the view turns.
            const bool isTransparent =
                options->GetModelTransparency() ||
                (options->GetMaterialTransparency() &&
                 face->HasTransparentMaterial(view, face->IsFrontFacing(view)));
            if (isTransparent != transparent && !anyTransparency)
            {
                return;
            }
            if (sorter != nullptr)
            {
                sorter->AddFace(face);
                return;
            }
            // In a shadow pass a face that receives no shadows is drawn with the stencil test off,
            // so that the stencil cannot mask it.
            WithoutStencil(view->GetDrawingHelper(), shadowPass && !face->ReceivesShadows(),
                           [&] { face->Draw(view); });
        });
}

// Draws what the other passes leave over, such as instances, groups, images and construction
// lines.
void CComponent::DrawOwnElements(render::IModelView* view)
{
    const bool shadowPass = InShadowPass(OptionsOf(view));
    // Read after Draw has culled: for a component wholly inside the view this is the null filter,
    // and the entities below are not tested one by one.
    const geometry::IGeomFilter* filter = view->GetGeometryFilter();
    m_entities.ForEach(
        [&](CDrawingElement* entity)
        {
            switch (entity->GetEntityType())
            {
            // These types have passes of their own: faces in DrawOwnFaces, edges in the edge
            // passes, text and dimensions in DrawAnnotations, section planes in DrawSectionPlanes.
            // Drawing them here as well would show them twice.
            case etDimension:
            case etDimensionLinear:
            case etDimensionRadial:
            case etEdge:
            case etFace:
            case etSectionPlane:
            case etText:
                return;
            default:
                break;
            }
            if (!entity->PassesFilter(filter))
            {
                return;
            }
            bool stencilOff = shadowPass && !entity->ReceivesShadows();
            if (auto* instance = dynamic_cast<CComponentInstance*>(entity))
            {
                // An instance whose definition turns to the camera is drawn without the stencil
                // test in a shadow pass, even if it is set to receive shadows.
                const CComponentDefinition* definition = instance->GetDefinition();
                if (definition != nullptr && definition->GetBehavior() != nullptr &&
                    definition->GetBehavior()->AlwaysFacesCamera())
                {
                    stencilOff = stencilOff || shadowPass;
                }
            }
            WithoutStencil(view->GetDrawingHelper(), stencilOff, [&] { entity->Draw(view); });
        });
}

// Passes false for transparent, so it covers opaque faces, here and through the instances.
// DrawPictureInFront uses it to mark where the picture may show, with the same clipping as the
// visible faces.
void CComponent::DrawFaces(render::IModelView* view)
{
    ClipScope clip(view, ClippingSectionPlane(OptionsOf(view)));
    DrawOwnFaces(view, false, nullptr);
    ForEachInstance(m_entities, CInstancePath::IsInstanceType,
                    [view](CComponentInstance* instance) { instance->DrawFacesRecursively(view); });
}

// The clip scope stays open while the instances recurse, so this component's active plane also
// cuts the edges nested in it.
void CComponent::DrawEdges(render::IModelView* view)
{
    ClipScope clip(view, ClippingSectionPlane(OptionsOf(view)));
    DrawOwnEdges(view);
    ForEachInstance(m_entities, HasDrawnEdges,
                    [view](CComponentInstance* instance) { instance->DrawEdgesRecursively(view); });
}

void CComponent::DrawOwnEdges(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    if (options == nullptr || HiddenByEditContext(this, view))
    {
        return;
    }
    const bool highlight = InHighlightMode(this, view);
    const bool locked = ViewPathHasFlagBit5(view);
    const bool detailEdges = (view->GetDetailFlags() & 0x80) != 0;
    const int renderMode = options->GetRenderMode();
    // Edges are skipped when the display mode is 0, unless silhouettes are on in a view with
    // detail edges, or the render mode is wireframe or hidden line, where edges carry the picture.
    // With mode 0, detail edges and no silhouette effect, a shaded view draws none.
    if (options->GetEdgeDisplayMode() == 0 &&
        (!detailEdges || !options->HasEdgeEffect(appearance::kEdgeEffectSilhouettes)) &&
        renderMode != appearance::kRenderWireframe && renderMode != appearance::kRenderHiddenLine)
    {
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    // The guard below puts stipple and width back after the loop, which sets both anew for each
    // edge, so a dashed last edge does not affect later passes.
    view->SetLightingEnabled(false);
    ScopeExit reset(
        [&]
        {
            helper->SetLineStipple(0);
            view->SetLineWidth(1.0);
        });
    const int purpose = view->GetDrawPurpose();
    ForEachEdge(m_entities,
                [&](CEdge* edge)
                {
                    if (edge->IsLayerHidden(view))
                    {
                        return;
                    }
                    // 0 is a solid line. A hidden edge gets the hidden pattern when hidden
                    // geometry is shown and is dropped otherwise. An edge with flag bit 3 as well
                    // ends with the soft pattern, because that test comes second. With hidden
                    // geometry off, a bit 3 edge draws solid in a detail view and not at all
                    // elsewhere.
                    uint16_t stipple = 0;
                    if (edge->HasHiddenFlag())
                    {
                        if (!options->GetDrawHidden())
                        {
                            return;
                        }
                        stipple = kHiddenStipple;
                    }
                    if (edge->GetFlagBit3())
                    {
                        if (options->GetDrawHidden())
                        {
                            stipple = kSoftStipple;
                        }
                        else if (!detailEdges)
                        {
                            return;
                        }
                    }
                    const CColor color = EdgeColor(edge, view, options, highlight, locked);
                    // In this mode the item buffer leaves solid edges out here, so what this pass
                    // adds to it are the dashed ones.
                    if (stipple == 0 && view->IsEdgeModeWithDetail() &&
                        purpose == render::kDrawItemBuffer)
                    {
                        return;
                    }
                    view->SetColor(color);
                    view->SetLineWidth(1.0);
                    helper->SetLineStipple(stipple);
                    edge->DrawSegment(view, 3);
                    // While another instance is being edited, a selected edge is drawn a second
                    // time in the highlight colour. The depth function is changed for that, since
                    // the second segment lies at the same depth as the first, and is set again
                    // before the next edge.
                    if (view->TopEditMode() == render::kDrawModeOtherInstance &&
                        purpose != render::kDrawEntityIds && edge->IsSelected())
                    {
                        helper->SetDepthFunc(515);
                        view->SetColor(options->GetHighlightColor());
                        edge->DrawSegment(view, 2);
                        helper->SetDepthFunc(513);
                    }
                });
}

// Relies on the caller for depth, blend and stipple state, which DrawBackEdgesOverlay sets once
// for the whole recursion. Each component adds its own clip plane and works out its own highlight
// and locked state.
void CComponent::DrawBackEdges(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    if (options == nullptr || HiddenByEditContext(this, view))
    {
        return;
    }
    const bool highlight = InHighlightMode(this, view);
    const bool locked = ViewPathHasFlagBit5(view);
    ClipScope clip(view, ClippingSectionPlane(options));
    ForEachEdge(m_entities,
                [&](CEdge* edge)
                {
                    // A selected edge shows in the highlight colour, locked or not.
                    const CColor color = !highlight && edge->IsSelected()
                                             ? options->GetHighlightColor()
                                             : EdgeColor(edge, view, options, highlight, locked);
                    view->SetColor(WithQuarterAlpha(color));
                    edge->DrawSegment(view, 1);
                });
    ForEachInstance(m_entities, HasDrawnEdges,
                    [view](CComponentInstance* instance) { instance->DrawBackEdges(view); });
}

void CComponent::DrawBackEdgesOverlay(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    // Runs when back edges are asked for and edges are drawn together with faces.
    if (options == nullptr || helper == nullptr || !options->GetDrawBackEdges() ||
        !options->DrawsEdgesWithFaces())
    {
        return;
    }
    view->SetLightingEnabled(false);
    // With the depth test off, edges behind faces show through them. With depth writes off, they
    // leave the stored depth as the faces set it, which the passes after this one still compare
    // against.
    helper->SetDepthTestEnabled(false);
    helper->SetDepthMask(false);
    view->SetLineWidth(1.0);
    helper->SetLineStipple(kSoftStipple);
    helper->SetBlendEnabled(true);
    helper->SetBlendFunc(770, 771);
    ScopeExit restore(
        [&]
        {
            helper->SetBlendEnabled(false);
            helper->SetDepthMask(true);
            helper->SetDepthTestEnabled(true);
            view->SetLightingEnabled(true);
        });
    DrawBackEdges(view);
}

namespace
{

// The walk the item-buffer and stroke passes share: every edge takes its item id, hidden
// edges draw nothing, the instances and groups met recurse through their pass; a component
// hidden by the edit context ends the walk at its first edge. The plane is popped on every
// exit, the early end included.
template <class DrawEdge, class Recurse>
void WalkIdEdges(CComponent& component, render::IModelView* view, CSectionPlane* plane, bool hidden,
                 DrawEdge drawEdge, Recurse recurse)
{
    ClipScope clip(view, plane);
    // ForEach goes on to the remaining entities after a callback returns, so this flag turns the
    // rest of the walk into no work.
    bool ended = false;
    component.GetEntitySet().ForEach(
        [&](CDrawingElement* entity)
        {
            if (ended)
            {
                return;
            }
            const int32_t type = entity->GetEntityType();
            if (type == etEdge)
            {
                if (hidden)
                {
                    ended = true;
                    return;
                }
                auto* edge = static_cast<CEdge*>(entity);
                CColor id;
                // The id is taken before the hidden test, so hidden edges use one up too. If the
                // second of three edges is hidden, the third still gets the third id, in the item
                // buffer and in the stroke pass alike. Moving this below the test would make the
                // numbers depend on what is shown.
                view->NextItemId(id, edge);
                if (!edge->HasHiddenFlag())
                {
                    drawEdge(edge, id);
                }
            }
            else if (HasDrawnEdges(type))
            {
                recurse(static_cast<CComponentInstance*>(entity));
            }
        });
}

} // namespace

// Draws edges in their id colours. A curve's first edge draws all its segments in its own id; the
// other edges of the curve draw nothing when their turn comes, although each has used up an id. A
// curve of four edges thus takes four ids and shows one.
void CComponent::DrawEdgesItemBuffer(render::IModelView* view)
{
    if (!view->IsScreenOutput())
    {
        return;
    }
    std::vector<CEdge*> curveEdges;
    WalkIdEdges(
        *this, view, ClippingSectionPlane(OptionsOf(view)), HiddenByEditContext(this, view),
        [&](CEdge* edge, CColor id)
        {
            view->SetColor(id);
            if (edge->GetCurve() == nullptr)
            {
                edge->DrawSegment(view, 2);
            }
            else if (edge->IsFirstInCurve())
            {
                // A whole curve picks as one item.
                curveEdges.clear();
                edge->GetCurveEdges(curveEdges);
                for (CEdge* part : curveEdges)
                {
                    part->DrawSegment(view, 2);
                }
            }
        },
        [view](CComponentInstance* instance) { instance->DrawEdgesItemBuffer(view); });
}

void CComponent::DrawEdgesNPR(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    if (options == nullptr)
    {
        return;
    }
    const bool highlight = InHighlightMode(this, view);
    // A component that is itself locked counts here, not just one locked through the view path. As
    // selection also sets highlighted below, a selected edge of a locked component strokes in the
    // locked colour, where DrawBackEdges would give it the highlight colour.
    const bool locked = IsLocked() || ViewPathHasFlagBit5(view);
    WalkIdEdges(
        *this, view, ClippingSectionPlane(options), HiddenByEditContext(this, view),
        [&](CEdge* edge, CColor)
        {
            view->SetColor(EdgeColor(edge, view, options, highlight || edge->IsSelected(), locked));
            edge->DrawSegment(view, 2);
        },
        [view](CComponentInstance* instance) { instance->DrawEdgesNPR(view); });
}

void CComponent::DrawAnnotations(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    // Text or dimensions being displayed is enough to go on; this test does not tell them apart.
    // An empty m_annotatedEntities ends the pass before any bounds are computed.
    if (options == nullptr || m_annotatedEntities.GetCount() == 0 ||
        !(options->GetDisplayText() || options->GetDisplayDims()) ||
        options->GetViewStateValue2() == 1 || (view->GetDetailFlags() & 0x4) == 0)
    {
        return;
    }
    const CullScope cull(view, CullAgainstView(view));
    if (cull.IsCulled())
    {
        return;
    }
    ClipScope clip(view, ClippingSectionPlane(options));
    view->ResetDrawState();
    // Has to be read after the cull, which may have replaced the view's filter with a null one.
    const geometry::IGeomFilter* filter = view->GetGeometryFilter();
    m_annotatedEntities.ForEach(
        [&](CDrawingElement* entity)
        {
            const int32_t type = entity->GetEntityType();
            if (type == etComponentInstance || type == etGroup)
            {
                auto* instance = static_cast<CComponentInstance*>(entity);
                const CComponentDefinition* definition = instance->GetDefinition();
                // Descends just into instances whose definition holds annotated entities, so
                // branches without text or dimensions cost no drawing calls.
                if (definition != nullptr && definition->GetAnnotatedEntities().GetCount() != 0 &&
                    entity->PassesFilter(filter))
                {
                    instance->DrawAnnotations(view);
                }
            }
            else if ((type == etDimensionLinear || type == etDimensionRadial || type == etText) &&
                     entity->PassesFilter(filter))
            {
                entity->Draw(view);
            }
        });
}

// Draws the model's background image over the visible opaque faces, in two steps: the faces are
// drawn again to mark the stencil, then the picture is drawn against that mark. It needs the depth
// of the faces, so DrawContents calls it after Draw.
void CComponent::DrawPictureInFront(render::IModelView* view)
{
    CTarvioModel* model = GetModel();
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    // A null model leaves the options null as well, so the early return below covers both, and
    // model can be used without a test afterwards.
    const appearance::CRenderingOptions* options =
        model != nullptr ? model->GetRenderingOptions() : nullptr;
    if (options == nullptr || helper == nullptr || options->GetViewStateValue1() == 2 ||
        !options->GetPictureInFrontShown() || view->GetDrawPurpose() == render::kDrawEntityIds ||
        model->GetBackgroundImage() == nullptr)
    {
        return;
    }
    // The state is read before any of it changes, so the guard can put back what the caller had
    // instead of assumed defaults.
    bool mask[4];
    helper->GetColorMask(&mask[0], &mask[1], &mask[2], &mask[3]);
    const bool depthTest = helper->IsDepthTestEnabled();
    const bool depthMask = helper->GetDepthMask();
    const int depthFunc = helper->GetDepthFunc();
    const bool stencilTest = helper->IsStencilTestEnabled();
    int stencilFunc = 0;
    int stencilRef = 0;
    int stencilMask = 0;
    helper->GetStencilFunc(&stencilFunc, &stencilRef, &stencilMask);
    ScopeExit restore(
        [&]
        {
            helper->SetColorMask(mask[0], mask[1], mask[2], mask[3]);
            helper->SetDepthTestEnabled(depthTest);
            helper->SetDepthMask(depthMask);
            helper->SetDepthFunc(depthFunc);
            helper->SetStencilTestEnabled(stencilTest);
            helper->SetStencilFunc(stencilFunc, stencilRef, stencilMask);
        });
    // The marking step must leave no trace except in the stencil: colour and depth writes are off,
    // while the depth test stays on to tell visible faces from covered ones.
    helper->SetColorMask(false, false, false, false);
    helper->SetDepthMask(false);
    helper->SetDepthTestEnabled(true);
    helper->SetDepthFunc(514);
    helper->SetStencilTestEnabled(true);
    helper->SetStencilFunc(519, 1, 1);
    // The helper takes (stencil fails, depth passes, depth fails): 1 is written where the
    // faces are the visible surface.
    helper->SetStencilOp(7680, 7681, 7680);
    DrawFaces(view);
    // Colour writes come back for the picture, and the stencil reference is the 1 written by the
    // faces. The new operations have to be set before drawing, or the picture would change the
    // mark it is tested against.
    helper->SetColorMask(true, true, true, true);
    helper->SetStencilFunc(514, 1, 1);
    helper->SetStencilOp(7680, 7680, 7680);
    model->GetBackgroundImage()->Draw(*view, true, false, true);
}

// Called after the component's clip scope has ended. The cut of the active plane is drawn first,
// and also when the list of planes is empty or the loop below is skipped.
void CComponent::DrawSectionPlanes(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = OptionsOf(view);
    view->ResetDrawState();
    if (CSectionPlane* active = ClippingSectionPlane(options))
    {
        active->DrawCut(view);
    }
    if (m_sectionPlanes.empty() || (options != nullptr && options->GetViewStateValue2() == 1))
    {
        return;
    }
    const bool shadowPass = InShadowPass(options);
    WithoutStencil(view->GetDrawingHelper(), shadowPass,
                   [&]
                   {
                       view->PushPolygonOffset(true, 3, 3);
                       ScopeExit pop([view] { view->PopPolygonOffset(); });
                       // ComputeBounds clears and refills m_sectionPlanes, so the loop walks a
                       // copy that stays valid if drawing a plane brings on a new computation.
                       for (CDrawingElement* plane : std::vector<CDrawingElement*>(m_sectionPlanes))
                       {
                           plane->Draw(view);
                       }
                   });
}

void CComponent::DrawBoundsBox(render::IModelView* view, double pixelMargin, double lineWidth)
{
    if (view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        return;
    }
    // GetBounds returns a copy, so growing the box leaves the cached bounds alone. An empty box is
    // not grown, as it has no centre at which pixels could be converted into model lengths.
    geometry::CBoundingBox3d box = GetBounds();
    if (pixelMargin > 0.0 && !box.IsEmpty())
    {
        geometry::CVector3d grow;
        // The margin is converted at the centre of the box and separately for each axis, so one
        // pixel margin can give three different lengths.
        view->PixelsToModelPerAxis(grow, pixelMargin, box.GetCenter());
        box.x.Grow(grow.x);
        box.y.Grow(grow.y);
        box.z.Grow(grow.z);
    }
    view->SetLightingEnabled(false);
    view->DrawBox(box, lineWidth);
}

} // namespace orlend::model
