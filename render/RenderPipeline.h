#pragma once

// The render pipeline of one model view: every stage of the frame's stage tree as a member,
// the per-frame decision which stages run, and the run of the root group, through the view's
// engine scene or directly. The tree is wired once, when the pipeline is built; afterwards
// only the enabled flags and the run-time pass markers change, every frame.
//
// The root group runs the horizon, the background watermark, the ground, the background
// picture behind the model, the model axes, the model group and the background picture in
// front of the model; the model group runs the north arrow, the ground shadows, the opaque
// geometry, the annotations, the ground plane, the active path, the transparent geometry, the
// edge strokes, the end of drawing, the active component's axes, the selection and the camera
// bounds.
//
// The view owns the pipeline (RenderPipelineHolder); the pipeline does not own the view.
// Interface thread only, inside the view's draw with its GL context current. The pipeline
// reports no errors: a missing scene is the fallback form, a missing background picture,
// shadow settings or edit path only switch off the stages that need them.

#include "render/LegacyStages.h"
#include "render/ModelStages.h"
#include "render/OpaqueStages.h"
#include "render/RenderPipelineHolder.h"
#include "render/RenderStage.h"

#include <memory>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::render
{
class CMorrelView;
class RenderSurface;
} // namespace orlend::render

namespace tarvio::graphics
{

class Scene;

class RenderPipeline
{
    orlend::render::CMorrelView* m_view;

public:
    // Constructs the members, every stage enabled, and wires the tree.
    static std::unique_ptr<RenderPipeline> Build(orlend::render::CMorrelView* view);
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;
    ~RenderPipeline() = default;

    // Whether this frame draws the model through the scene graph: not when a background
    // picture is shown in front of the model on an unaccelerated context or with section
    // cuts shown; else the view's own answer.
    bool UseSceneGraph(orlend::appearance::CRenderingOptions* options);
    // Enables and disables the stages for the frame from the view's options and state.
    void UpdateStages();
    // Runs the root group once: through the scene when there is one, else with the fallback
    // context on the view's rendering options and model. Either argument may be null.
    void Run(orlend::render::RenderSurface* surface, Scene* scene);
    // UpdateStages, then Run.
    void Execute(orlend::render::RenderSurface* surface, Scene* scene);

    orlend::render::CMorrelView* GetView() const { return m_view; }
    // The point scale of the frame: 0 unless the view counts minimum-detail steps, else
    // min(viewport width, height) x 0.05 x the count.
    float ComputePointScale() const;

    // The members, in the order of construction. Tests read and set their flags.
    GroupRenderStage m_root;
    RenderModel m_model;
    LegacyDrawHorizon m_horizon;
    LegacyDrawBackgroundWatermark m_backgroundWatermark;
    LegacyDrawGround m_ground;
    LegacyDrawBackgroundImage m_backgroundImage;
    LegacyDrawMorrelCoordSystem m_morrelCoordSystem;
    LegacyDrawBackgroundText m_backgroundText;
    LegacyDrawNorth m_north;
    LegacyDrawGroundShadows m_groundShadows;
    RenderOpaqueStage m_opaque;
    LegacyDrawAnnotations m_annotations;
    LegacyDrawNewGroundPlane m_newGroundPlane;
    LegacyDrawActivePath m_activePath;
    RenderTransparent m_transparent;
    LegacyDrawNPREdges m_nprEdges;
    LegacyDrawSelectionSet m_selectionSet;
    LegacyDrawCameraBounds m_cameraBounds;
    LegacyEndDrawing m_endDrawing;
    LegacyDrawActiveComponentCoordSystem m_activeComponentCoordSystem;

private:
    explicit RenderPipeline(orlend::render::CMorrelView* view);
    // Gives the opaque stage its view and children, then adds the children of the root and
    // of the model group in the order of the tree.
    void WireStages();
};

} // namespace tarvio::graphics
