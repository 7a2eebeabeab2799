// The opaque stages: the choice between the plain and the stencil-shadow drawing, the three
// stencil passes and the debug overlays of the shadow volumes.

#include "render/OpaqueStages.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/ShadowStencil.h"
#include "geometry/Tolerance.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/RenderSurface.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/ViewRecord.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowMaster.h"
#include "shadows/shadows/ShadowVertexArrays.h"

namespace tarvio::graphics
{

using orlend::appearance::CRenderingOptions;
using orlend::appearance::CShadowInfo;
using orlend::render::CMorrelView;
using orlend::render::IDrawingHelper;
namespace gl = orlend::render::gl;
namespace detail_flags = orlend::render::detail_flags;

namespace
{
// The light levels of the shadowed passes: the model's ambient light, and the shadow
// settings' Dark and Light options, which are percentages.
constexpr double kShadowAmbient = 0.2;
// Turns a percentage setting into a light level: a Dark of 45 becomes 0.45.
constexpr double kPercent = 0.01;

// Bits of the debug-volume word and the selectors added to it for the overlays.
constexpr int32_t kDebugFrontSides = 0x1;
constexpr int32_t kDebugBackSides = 0x2;
constexpr int32_t kDebugZpassPlusCaps = 0x4;
// These two selectors are added to the debug word by DrawDebugOverlays itself. They pick which
// geometry an overlay draws, while the three bits above decide which overlays run.
constexpr int32_t kSelectSidesAndCaps = 0x8;
constexpr int32_t kSelectEdgeSlabs = 0x10;

// A missing model or missing options counts as no picture, so the callers need no null tests of
// their own for either.
bool PictureInFront(CMorrelView* view)
{
    orlend::model::CTarvioModel* model = view->GetModel();
    CRenderingOptions* options = view->GetRenderingOptions();
    return model != nullptr && model->GetBackgroundImage() != nullptr && options != nullptr &&
           options->GetPictureInFrontShown();
}

// The blend state, the blend factors and the depth mask, put back in reverse order.
struct OverlayBlendState
{
    // The old values are read before the new ones are set, so the constructor must run before any
    // other blend or depth mask change of the overlay. There is no destructor to undo the change:
    // each user has to call Restore on its way out.
    explicit OverlayBlendState(IDrawingHelper& helper) : m_helper(helper)
    {
        m_blend = helper.IsBlendEnabled();
        helper.GetBlendFunc(&m_source, &m_destination);
        m_depthMask = helper.GetDepthMask();
        helper.SetBlendEnabled(true);
        helper.SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
        // With depth writes off, an overlay surface cannot hide the overlay surfaces drawn after
        // it, so they blend over one another.
        helper.SetDepthMask(false);
    }
    void Restore()
    {
        m_helper.SetDepthMask(m_depthMask);
        m_helper.SetBlendFunc(m_source, m_destination);
        m_helper.SetBlendEnabled(m_blend);
    }

    IDrawingHelper& m_helper;
    bool m_blend = false;
    int m_source = 0;
    int m_destination = 0;
    bool m_depthMask = true;
};

// The alpha of 0.5 works with the blend factors set by OverlayBlendState: red over a white pixel
// gives 0.5 * (1, 0, 0) + 0.5 * (1, 1, 1) = (1, 0.5, 0.5).
orlend::utils::CColor HalfAlpha(uint8_t red, uint8_t green, uint8_t blue)
{
    orlend::utils::CColor color(red, green, blue, 255);
    color.SetAlphaF(0.5);
    return color;
}
} // namespace

bool ShadowsAllowed(CMorrelView* view, bool forced)
{
    CShadowInfo* info = view != nullptr ? view->GetShadowInfo() : nullptr;
    CRenderingOptions* options = view != nullptr ? view->GetRenderingOptions() : nullptr;
    // A null view leaves both pointers null, so this one test also covers it, and the view can be
    // used without a check below.
    if (info == nullptr || options == nullptr || !info->GetDisplayShadows() ||
        options->GetRenderMode() == orlend::appearance::kRenderWireframe)
    {
        return false;
    }
    const uint32_t shadowBits = detail_flags::kGroundShadows | detail_flags::kFaceShadows;
    // Forcing skips only the test of the detail bits. Hidden shadows and wireframe mode have
    // already returned false above, forced or not.
    return forced || (view->GetDetailFlags() & shadowBits) != 0;
}

bool FaceShadowsAllowed(CMorrelView* view, bool forced)
{
    // ShadowsAllowed has to come first: once it returns true, the view, its shadow settings and
    // its rendering options are known to be non-null, and the lines below rely on that.
    if (!ShadowsAllowed(view, forced) || !view->HasStencilBuffer())
    {
        return false;
    }
    CShadowInfo* info = view->GetShadowInfo();
    return info->GetDisplayOnAllFaces() && view->GetTransparencyMode() != 1 &&
           !PictureInFront(view);
}

bool SunAboveHorizon(const orlend::geometry::CVector3d& sunDirection)
{
    return sunDirection.z >= orlend::geometry::kLengthTolerance;
}

RenderOpaqueNoShadow::RenderOpaqueNoShadow(CMorrelView* view) : m_modelRoot(view)
{
    // The model root starts disabled to match m_useSceneGraph, which starts true. Exactly one of
    // the two children may be enabled, or the model would be drawn twice or not at all.
    m_modelRoot.m_enabled = false;
    AddStage(&m_sceneGraph);
    AddStage(&m_modelRoot);
}

void RenderOpaqueNoShadow::Prepare(StageContext& context)
{
    if (CRenderingOptions* options = context.GetRenderingOptions())
    {
        options->SetViewStateValue1(orlend::appearance::kOpaqueViewStatePass);
    }
    // The pipeline's choice stays in m_useSceneGraph and only the enabled flags follow the frame.
    // One frame without a traversal therefore falls back to the model root, and the next frame
    // with one returns to the scene graph by itself.
    const bool graph = m_useSceneGraph && HasSceneTraversal(context);
    m_sceneGraph.m_enabled = graph;
    m_modelRoot.m_enabled = !graph;
}

void RenderOpaqueNoShadow::SetUseSceneGraph(bool useSceneGraph)
{
    m_useSceneGraph = useSceneGraph;
    m_sceneGraph.m_enabled = useSceneGraph;
    m_modelRoot.m_enabled = !useSceneGraph;
}

RenderOpaqueFullShadows::RenderOpaqueFullShadows(CMorrelView* view)
    : RenderOpaqueNoShadow(view), m_view(view)
{
}

void RenderOpaqueFullShadows::Render(StageContext& context)
{
    IDrawingHelper* helper = m_view != nullptr ? m_view->GetDrawingHelper() : nullptr;
    CShadowInfo* info = m_view != nullptr ? m_view->GetShadowInfo() : nullptr;
    if (helper == nullptr || info == nullptr)
    {
        // Without a helper or shadow settings the stencil passes cannot be set up, so the children
        // draw once in the plain way.
        GroupRenderStage::Render(context);
        return;
    }
    if (!SunAboveHorizon(info->GetSunDirection()))
    {
        // The sun is below the horizon: everything lies in shadow, no volume is needed.
        helper->SetLightEnabled(false);
        GroupRenderStage::Render(context);
        helper->End();
        helper->SetLightEnabled(true);
        return;
    }
    RenderPasses(context);
}

void RenderOpaqueFullShadows::RenderPasses(StageContext& context)
{
    // Render has already checked the helper and the shadow settings for null, which is why neither
    // is tested again here. Any new caller has to make the same checks.
    IDrawingHelper& helper = *m_view->GetDrawingHelper();
    CShadowInfo* info = m_view->GetShadowInfo();
    orlend::shadows::ShadowDrawContext shadowContext;
    orlend::model::BuildShadowViewRecord(shadowContext, m_view, info, m_view->HasStencilBuffer(),
                                         m_view->GetTransparencyMode() == 1,
                                         m_view->ViewsGroundFromAbove());
    // The stencil depth decides the lit pass's reference: the middle value the buffer was
    // cleared to, over every bit of the buffer. The frame cleared it by the depth of the
    // view's GL context, so the same depth is taken here, whatever surface the frame draws on.
    const int32_t bits = m_view->GetStencilBits();
    CRenderingOptions* options = context.GetRenderingOptions();
    if (!shadowContext.groundPlaneInUse || bits < 1 || options == nullptr)
    {
        // Without face shadows or without a stencil buffer to count volumes in, the model
        // is drawn once, lit, rather than left out of the frame.
        GroupRenderStage::Render(context);
        return;
    }
    const int reference = static_cast<int>(orlend::appearance::LowBitsMask(bits));
    const int mask = static_cast<int>(orlend::appearance::AllBitsMask(bits));
    const double dark = info->GetDark() * kPercent;

    // Pass 1: the whole opaque model in its shadow colours, writing depth.
    options->SetViewStateValue2(1);
    // The test passes everywhere and each operation keeps the stored value, so pass 1 leaves the
    // stencil at its cleared value, from which the volumes of pass 2 start to count.
    helper.SetStencilTestEnabled(true);
    helper.SetStencilFunc(gl::kAlways, 0, -1);
    helper.SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
    m_view->SetLightLevels(kShadowAmbient, dark, 0.0);
    helper.SetDepthFunc(gl::kLess);
    GroupRenderStage::Render(context);

    // Pass 2: the shadow volumes count into the stencil buffer; nothing else is written.
    const bool offset = orlend::shadows::ShadowDebug::GetPolygonOffset();
    if (offset)
    {
        m_view->PushPolygonOffset(true, 1.0, 1.0);
    }
    // Colour and depth are both masked off. Depth written by a volume would replace the depth of
    // the model's surfaces, and pass 3 would then fail to find those surfaces again.
    helper.SetColorMask(false, false, false, false);
    helper.SetDepthMask(false);
    helper.SetStencilTestEnabled(true);
    helper.SetStencilFunc(gl::kAlways, 0, 0);
    helper.SetLightingEnabled(false);
    helper.SetFrontFace(gl::kCCW);
    m_view->DrawShadowVolumes(shadowContext);
    if (offset)
    {
        m_view->PopPolygonOffset();
    }

    // Pass 3: the lit colours where no volume changed the stencil. Depth writes stay off, so
    // only the surfaces of pass 1 are recoloured.
    helper.SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
    // Only a pixel whose count came back to the cleared value passes. One that a volume raised and
    // lowered again is lit; one left a step above or below the reference keeps the dark colour of
    // pass 1.
    helper.SetStencilFunc(gl::kEqual, reference, mask);
    // Pass 3 draws the same surfaces at the depths pass 1 stored, so kLess would reject them all;
    // equal depths have to pass.
    helper.SetDepthFunc(gl::kLessEqual);
    helper.SetColorMask(true, true, true, true);
    options->SetViewStateValue2(2);
    // Hidden-line mode takes fixed levels here and ignores the Dark and Light settings.
    if (options->GetRenderMode() == orlend::appearance::kRenderHiddenLine)
    {
        m_view->SetLightLevels(0.0, 1.0, 0.0);
    }
    else
    {
        // Ambient and dark are the same as in pass 1, and only the third level differs: it was 0
        // there, and a Light of 80 makes it 0.8 here.
        m_view->SetLightLevels(kShadowAmbient, dark, info->GetLight() * kPercent);
    }
    GroupRenderStage::Render(context);
    // From here the pass marker, stencil, depth function and depth mask are put back to fixed
    // values, not to saved ones. The depth mask has been off since pass 2, and without this reset
    // later drawing would write no depth.
    options->SetViewStateValue2(0);
    helper.SetStencilTestEnabled(false);
    helper.SetStencilFunc(gl::kAlways, 0, -1);
    helper.SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
    helper.SetDepthFunc(gl::kLess);
    helper.SetDepthMask(true);

    DrawDebugOverlays();
}

void RenderOpaqueFullShadows::DrawDebugOverlays()
{
    const int32_t word = orlend::shadows::ShadowDebug::GetDebugVolumeFlags();
    orlend::shadows::ShadowMaster* master = m_view->GetShadowMaster();
    CShadowInfo* info = m_view->GetShadowInfo();
    // A zero word means that no overlay was asked for. The test has to precede the selection
    // below, which is never zero because a selector is always added to it.
    if (word == 0 || master == nullptr)
    {
        return;
    }
    IDrawingHelper& helper = *m_view->GetDrawingHelper();
    // A word of 0x1 becomes 0x9, and 0x19 when edges cast shadows as well.
    int32_t selection = word | kSelectSidesAndCaps;
    if (info != nullptr && info->GetEdgesCastShadows())
    {
        selection |= kSelectEdgeSlabs;
    }
    orlend::shadows::ShadowVolumesBuilder& volumes = master->GetVolumesBuilder();
    const orlend::utils::CColor grey = HalfAlpha(128, 128, 128);

    if ((selection & (kDebugFrontSides | kDebugBackSides)) != 0)
    {
        // Called once for the lines and once for each fill, so that all of them show the same
        // geometry under different colours and culling.
        auto drawSelected = [&]
        {
            if ((selection & kSelectSidesAndCaps) != 0)
            {
                volumes.DrawSides(helper);
            }
            if ((selection & kSelectEdgeSlabs) != 0)
            {
                volumes.DrawEdgeSlabs(helper);
            }
        };
        // The blend state is saved first and restored last, around the colour, culling, polygon
        // mode and offset saved below.
        OverlayBlendState blend(helper);
        const orlend::utils::CColor color = helper.GetColor();
        const int cullFace = helper.GetCullFace();
        const int polygonMode = helper.GetPolygonMode();
        const bool polygonOffset = helper.IsPolygonOffsetEnabled();
        helper.SetPolygonOffsetEnabled(false);
        helper.SetColor(grey);
        helper.SetCullFace(0);
        helper.SetPolygonMode(gl::kLine);
        drawSelected();
        helper.SetPolygonMode(gl::kFill);
        if ((selection & kDebugBackSides) != 0)
        {
            // Culling the front faces leaves the back sides, in green. The front sides follow in
            // red, so where both cover a pixel the red is blended over the green.
            helper.SetColor(HalfAlpha(0, 255, 0));
            helper.SetCullFace(gl::kFront);
            drawSelected();
        }
        if ((selection & kDebugFrontSides) != 0)
        {
            helper.SetColor(HalfAlpha(255, 0, 0));
            helper.SetCullFace(gl::kBack);
            drawSelected();
        }
        helper.SetPolygonOffsetEnabled(polygonOffset);
        helper.SetPolygonMode(polygonMode);
        helper.SetCullFace(cullFace);
        helper.SetColor(color);
        blend.Restore();
    }

    orlend::shadows::ShadowZpassPlusDrawHandle& handle = master->GetZpassPlusHandle();
    // The debug bit alone is not enough: the handle must also be in use, since the overlay is
    // drawn with the projection stored in it.
    if ((selection & kDebugZpassPlusCaps) != 0 && handle.m_useZpassPlus)
    {
        orlend::shadows::ShadowZpassPlusBuilder& occluders = master->GetZpassPlusBuilder();
        auto drawSelected = [&]
        {
            if ((selection & kSelectSidesAndCaps) != 0)
            {
                // The triangles are kept separately for passes 1 to 3, and the overlay shows all
                // three sets together.
                for (int pass = 1; pass <= 3; ++pass)
                {
                    orlend::shadows::ShadowVertexArrayTrianglesDrawer(
                        &occluders.PassTriangles(pass))
                        .Draw(helper);
                }
            }
            if ((selection & kSelectEdgeSlabs) != 0)
            {
                orlend::shadows::ShadowVertexArrayQuadsDrawer(&volumes.EdgeSlabCaps()).Draw(helper);
            }
        };
        // The push has to come before the load, which overwrites the current projection. The pop
        // below brings the view's projection back, and an early return between them would leave it
        // replaced.
        helper.PushMatrix(gl::kProjection);
        helper.LoadMatrix(gl::kProjection, handle.m_zpassPlusProjection);
        OverlayBlendState blend(helper);
        const orlend::utils::CColor color = helper.GetColor();
        const int cullFace = helper.GetCullFace();
        const int polygonMode = helper.GetPolygonMode();
        helper.SetColor(grey);
        helper.SetCullFace(0);
        helper.SetPolygonMode(gl::kLine);
        drawSelected();
        helper.SetPolygonMode(gl::kFill);
        // Unlike the sides above, the caps are filled in one colour and one draw, with the cull
        // setting of the line drawing still in force.
        helper.SetColor(HalfAlpha(0, 0, 255));
        drawSelected();
        helper.PopMatrix(gl::kProjection);
        helper.SetPolygonMode(polygonMode);
        helper.SetCullFace(cullFace);
        helper.SetColor(color);
        blend.Restore();
    }
}

RenderOpaqueStage::~RenderOpaqueStage()
{
    // Both pointers are still null when Attach was never called, and deleting null does nothing.
    delete m_noShadow;
    delete m_fullShadows;
}

void RenderOpaqueStage::Attach(CMorrelView* view)
{
    // A second call changes nothing, even with another view: the children made first stay, so they
    // are neither leaked nor added twice.
    if (m_noShadow != nullptr)
    {
        return;
    }
    m_view = view;
    m_noShadow = new RenderOpaqueNoShadow(view);
    m_fullShadows = new RenderOpaqueFullShadows(view);
    AddStage(m_noShadow);
    AddStage(m_fullShadows);
}

void RenderOpaqueStage::SetUseSceneGraph(bool useSceneGraph)
{
    // Before Attach there are no children to pass the choice to, and it is not remembered, so the
    // call only has an effect after Attach.
    if (m_noShadow != nullptr)
    {
        m_noShadow->SetUseSceneGraph(useSceneGraph);
        m_fullShadows->SetUseSceneGraph(useSceneGraph);
    }
}

void RenderOpaqueStage::Prepare(StageContext&)
{
    if (m_noShadow == nullptr)
    {
        return;
    }
    // The second test is needed because the first also passes when the detail word keeps only
    // ground shadows. In that case the model is drawn once by the no-shadow child.
    const bool full = FaceShadowsAllowed(m_view, false) &&
                      (m_view->GetDetailFlags() & detail_flags::kFaceShadows) != 0;
    // The two flags are set as opposites on each call, so the group draws the opaque model through
    // exactly one child.
    m_fullShadows->m_enabled = full;
    m_noShadow->m_enabled = !full;
}

} // namespace tarvio::graphics
