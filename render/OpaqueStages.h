#pragma once

// The stages that draw the model's opaque geometry. RenderOpaqueStage holds two alternatives
// and enables one of them each frame: RenderOpaqueNoShadow draws the opaque geometry once;
// RenderOpaqueFullShadows draws it in three passes around stencil shadow volumes, so that
// the parts of faces in the sun's shadow keep only the dark light level. Each draws through
// the engine scene graph or through the view's legacy drawing of the root component, as the
// pipeline decides per frame (SetUseSceneGraph).
//
// The opaque stage owns its two children (made by Attach, deleted with it); the view is not
// owned. Interface thread only, inside the view's draw with its GL context current.

#include "render/LegacyStages.h"
#include "render/RenderStage.h"
#include "render/SceneGraphStages.h"

namespace orlend::geometry
{
class CVector3d;
}

namespace orlend::render
{
class CMorrelView;
}

namespace tarvio::graphics
{

// False unless the view's shadow settings show shadows and the rendering mode is not 0;
// then true when forced, or when the view's detail word keeps ground or face shadows.
bool ShadowsAllowed(orlend::render::CMorrelView* view, bool forced);
// ShadowsAllowed, and an 8-bit stencil buffer, shadows on all faces, no model transparency,
// and no background picture shown in front of the model.
bool FaceShadowsAllowed(orlend::render::CMorrelView* view, bool forced);

// Whether the sun stands at least the length tolerance above the horizon (its direction's z);
// below that everything lies in shadow and no stencil pass runs.
bool SunAboveHorizon(const orlend::geometry::CVector3d& sunDirection);

class RenderOpaqueNoShadow : public GroupRenderStage
{
public:
    // Children: the scene-graph stage (enabled), then the model-root stage (disabled).
    explicit RenderOpaqueNoShadow(orlend::render::CMorrelView* view);
    // The opaque pass: the pass marker of the context's rendering options becomes 1. A
    // frame without a scene traversal draws through the model-root child.
    void Prepare(StageContext& context) override;
    // The scene-graph child draws when true, the legacy model-root child otherwise.
    void SetUseSceneGraph(bool useSceneGraph);

    RenderSceneGraph& GetSceneGraphStage() { return m_sceneGraph; }
    LegacyDrawModelRoot& GetModelRootStage() { return m_modelRoot; }

private:
    RenderSceneGraph m_sceneGraph;
    LegacyDrawModelRoot m_modelRoot;
    bool m_useSceneGraph = true;
};

class RenderOpaqueFullShadows : public RenderOpaqueNoShadow
{
public:
    explicit RenderOpaqueFullShadows(orlend::render::CMorrelView* view);
    // With the sun below the horizon the model is drawn once with the sun light off. Else:
    // pass 1 draws everything in the shadow colours, writing depth; pass 2 draws the shadow
    // volumes into the stencil buffer; pass 3 redraws in the lit colours where the stencil
    // kept its cleared value; then the debug overlays of the volumes, when asked for.
    void Render(StageContext& context) override;

private:
    void RenderPasses(StageContext& context);
    void DrawDebugOverlays();

    orlend::render::CMorrelView* m_view;
};

class RenderOpaqueStage : public GroupRenderStage
{
public:
    RenderOpaqueStage() = default;
    // Deletes both children, the no-shadow child first.
    ~RenderOpaqueStage() override;

    // Stores the view and makes the no-shadow child, then the full-shadow child, as its
    // children. Called once, when the pipeline wires its stages.
    void Attach(orlend::render::CMorrelView* view);
    // Both children draw through the scene graph when true, the legacy drawing otherwise.
    void SetUseSceneGraph(bool useSceneGraph);
    // The full-shadow child when face shadows are allowed and the detail word keeps them,
    // else the no-shadow child.
    void Prepare(StageContext& context) override;

    RenderOpaqueNoShadow* GetNoShadowStage() const { return m_noShadow; }
    RenderOpaqueFullShadows* GetFullShadowStage() const { return m_fullShadows; }

private:
    orlend::render::CMorrelView* m_view = nullptr;
    RenderOpaqueNoShadow* m_noShadow = nullptr;
    RenderOpaqueFullShadows* m_fullShadows = nullptr;
};

} // namespace tarvio::graphics
