// The render pipeline: its construction, the per-frame enabling of its stages and the run of
// its stage tree.

#include "render/RenderPipeline.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CInstancePath.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/Scene.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>

namespace tarvio::graphics
{

using orlend::appearance::CRenderingOptions;
using orlend::render::CMorrelView;
namespace detail_flags = orlend::render::detail_flags;

namespace
{
// The share of the smaller viewport side that one minimum-detail step adds to the size below
// which the scene skips objects.
constexpr double kPointScalePerStep = 0.05;

// Null model or null options counts as no picture, so callers pass both unchecked. UseSceneGraph
// and UpdateStages share this test and so agree, within a frame, on whether a picture lies in
// front.
bool HasPictureInFront(orlend::model::CTarvioModel* model, CRenderingOptions* options)
{
    return model != nullptr && model->GetBackgroundImage() != nullptr && options != nullptr &&
           options->GetPictureInFrontShown();
}
} // namespace

std::unique_ptr<RenderPipeline> RenderPipeline::Build(CMorrelView* view)
{
    // The constructor is private, so std::make_unique could not reach it; the plain new inside
    // this member can.
    std::unique_ptr<RenderPipeline> pipeline(new RenderPipeline(view));
    pipeline->WireStages();
    return pipeline;
}

// m_root and m_opaque are missing from the list because they are default constructed. The opaque
// stage therefore has no view until WireStages attaches one.
RenderPipeline::RenderPipeline(CMorrelView* view)
    : m_view(view), m_model(view), m_horizon(view), m_backgroundWatermark(view), m_ground(view),
      m_backgroundImage(view), m_morrelCoordSystem(view), m_backgroundText(view), m_north(view),
      m_groundShadows(view), m_annotations(view), m_newGroundPlane(view), m_activePath(view),
      m_transparent(view), m_nprEdges(view), m_selectionSet(view), m_cameraBounds(view),
      m_endDrawing(view), m_activeComponentCoordSystem(view)
{
}

void RenderPipeline::WireStages()
{
    // The opaque stage must have its view before the first run reaches it.
    m_opaque.Attach(m_view);

    // The order of these calls is the order of drawing. The groups keep plain pointers to members
    // of this object, which stay valid because the pipeline cannot be copied. A second call would
    // append every stage again and draw each twice per frame.
    m_root.AddStage(&m_horizon);
    m_root.AddStage(&m_backgroundWatermark);
    m_root.AddStage(&m_ground);
    m_root.AddStage(&m_backgroundImage);
    m_root.AddStage(&m_morrelCoordSystem);
    m_root.AddStage(&m_model);
    m_root.AddStage(&m_backgroundText);

    // The end of drawing and the active component's axes come before the selection and the
    // camera bounds, although the members are declared the other way round.
    m_model.AddStage(&m_north);
    m_model.AddStage(&m_groundShadows);
    m_model.AddStage(&m_opaque);
    m_model.AddStage(&m_annotations);
    m_model.AddStage(&m_newGroundPlane);
    m_model.AddStage(&m_activePath);
    m_model.AddStage(&m_transparent);
    m_model.AddStage(&m_nprEdges);
    m_model.AddStage(&m_endDrawing);
    m_model.AddStage(&m_activeComponentCoordSystem);
    m_model.AddStage(&m_selectionSet);
    m_model.AddStage(&m_cameraBounds);
}

bool RenderPipeline::UseSceneGraph(CRenderingOptions* options)
{
    // The test is false for null options, so the dereference inside the block happens only when
    // options exist. An accelerated view without section cuts falls through to the view's own
    // answer even with a picture in front.
    if (HasPictureInFront(m_view->GetModel(), options))
    {
        // The picture in front is drawn over the legacy drawing's stencil; the engine's
        // drawing needs an accelerated context for it and cannot cut sections under it.
        if (!m_view->IsAccelerated() || options->GetDisplaySectionCuts())
        {
            return false;
        }
    }
    return m_view->UseSceneGraph();
}

void RenderPipeline::UpdateStages()
{
    CRenderingOptions* options = m_view->GetRenderingOptions();
    orlend::model::CTarvioModel* model = m_view->GetModel();
    if (options == nullptr)
    {
        // Without options no flag is touched: the stages keep what the previous call set, or stay
        // enabled as constructed.
        return;
    }
    const uint32_t detail = m_view->GetDetailFlags();
    const bool showEditContext = options->GetDisplayEditContext();

    m_horizon.m_enabled = options->GetDrawHorizon();
    // Fog switches the background watermark off even when watermarks are displayed.
    m_backgroundWatermark.m_enabled = options->GetDisplayWatermarks() && !options->GetDisplayFog();
    m_ground.m_enabled = options->GetDrawGround();
    m_morrelCoordSystem.m_enabled = options->GetDisplayMorrelAxes();
    m_model.m_enabled = m_view->GetDrawModelEnabled();

    // Decided once per frame and handed to the opaque and the transparent stage, so both draw the
    // model the same way. The annotations and the selection below depend on the same value.
    const bool sceneGraph = UseSceneGraph(options);
    m_opaque.SetUseSceneGraph(sceneGraph);
    m_transparent.SetUseSceneGraph(sceneGraph);

    orlend::appearance::CShadowInfo* shadows = m_view->GetShadowInfo();
    m_north.m_enabled = shadows != nullptr && shadows->GetDisplayNorth();
    // Two conditions must hold: shadows are allowed for the view, and the frame's detail flags
    // include ground shadows, so a frame at reduced detail can drop them.
    m_groundShadows.m_enabled =
        ShadowsAllowed(m_view, false) && (detail & detail_flags::kGroundShadows) != 0;
    // The legacy model drawing draws texts and dimensions itself.
    m_annotations.m_enabled = sceneGraph;
    m_newGroundPlane.m_enabled = m_view->IsFullDetail();
    const orlend::model::CInstancePath* editPath =
        model != nullptr ? model->FindEditPath() : nullptr;
    // A missing model gives a null path, and an empty path counts as none.
    m_activePath.m_enabled = editPath != nullptr && !editPath->IsEmpty() && showEditContext;
    // The stage also runs with transparency mode 0 when back edges are drawn together with faces.
    m_transparent.m_enabled = m_view->GetTransparencyMode() != 0 ||
                              (options->GetDrawBackEdges() && options->DrawsEdgesWithFaces());
    m_nprEdges.m_enabled = m_view->IsEdgeModeWithDetail() && m_view->HasEdgeEffects();
    m_activeComponentCoordSystem.m_enabled = showEditContext;
    // Runs only when the legacy drawing is used and a picture lies in front. Flags not assigned in
    // this method, such as those of the background image and the end of drawing, keep their
    // values.
    m_selectionSet.m_enabled = !sceneGraph && HasPictureInFront(model, options);
}

float RenderPipeline::ComputePointScale() const
{
    const int count = m_view->GetMinimumDetailCount();
    if (count == 0)
    {
        // Returning here means the view definition is not read when no steps are counted.
        return 0.0f;
    }
    const orlend::scenes::CViewDefinition* definition = m_view->GetViewDefinition();
    const int smaller = std::min(definition->GetViewportWidth(), definition->GetViewportHeight());
    // For a 1200 x 800 viewport and a count of 2 this gives 800 x 0.05 x 2 = 80.
    return static_cast<float>(static_cast<double>(smaller) * kPointScalePerStep * count);
}

void RenderPipeline::Run(orlend::render::RenderSurface* surface, Scene* scene)
{
    const float pointScale = ComputePointScale();
    if (scene != nullptr)
    {
        ViewFrustumInfo frustum;
        frustum.Set(*m_view->GetViewDefinition());
        // Flags and point scale are set before the scene runs the tree, so they apply to this
        // frame and not the next.
        scene->SetFrameFlags(static_cast<int>(m_view->GetDetailFlags()), pointScale);
        scene->RenderWithStage(&m_root, surface, frustum);
        return;
    }
    // The surface, scene context and traversal stay null here, so HasSceneTraversal answers false
    // for every stage, and the surface argument is not used.
    StageContext context;
    context.m_fallbackOptions = m_view->GetRenderingOptions();
    context.m_fallbackModel = m_view->GetModel();
    m_root.Execute(context);
}

void RenderPipeline::Execute(orlend::render::RenderSurface* surface, Scene* scene)
{
    // The flags must be set first, because a group reads each child's flag when its turn comes
    // during the run.
    UpdateStages();
    Run(surface, scene);
}

} // namespace tarvio::graphics

namespace orlend::render
{

// Constructor and destructor are defined here because the holder's header only declares
// RenderPipeline, while deleting it through the unique_ptr needs the complete type.
RenderPipelineHolder::RenderPipelineHolder() = default;

RenderPipelineHolder::~RenderPipelineHolder() = default;

void RenderPipelineHolder::Build(CMorrelView* view)
{
    // A second call with another view keeps the pipeline of the first; Reset must come before a
    // rebuild.
    if (m_pipeline == nullptr)
    {
        m_pipeline = tarvio::graphics::RenderPipeline::Build(view);
    }
}

void RenderPipelineHolder::Reset()
{
    m_pipeline.reset();
}

} // namespace orlend::render
