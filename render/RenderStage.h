#pragma once

// The base types of a view's render stages. One frame of the model view is drawn by running
// a fixed tree of stages: each stage has a per-frame preparation step and a drawing step, and
// a group stage runs its children in order. Every step receives the frame's StageContext,
// which says what the frame draws (the model and its rendering options) and, when the frame
// goes through the view's engine scene, the render surface, the scene's state and its
// traversal.
//
// Ownership: a group does not own its children; the pipeline (or the stage that made them)
// does. The context is owned by whoever runs the tree and lives for one run.
// Interface thread only, inside the view's draw with its GL context current.
//
// This header is light on purpose (forward declarations only) so that the scene graph can
// implement IStageSceneContext and run stages without pulling in the view.

#include <cstdint>
#include <vector>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::render
{
class RenderSurface;
}

namespace Vor::Gfx
{
class vlVisualContext;
}

namespace Vor::Sg
{
class vlCommonTraversal;
enum VL_TRAVERSAL_RETURN : int32_t;
} // namespace Vor::Sg

namespace tarvio::graphics
{

// What the stages need of the scene's state: the model and its rendering options, and the
// traversal of the scene's graph. The scene's context implements it.
class IStageSceneContext
{
public:
    virtual orlend::model::CTarvioModel* GetModel() = 0;
    virtual orlend::appearance::CRenderingOptions* GetRenderingOptions() = 0;
    // Brings the scene's graph up to date and traverses it with the traversal, whose
    // matrices the caller has loaded: opaque packages are drawn, the others are recorded in
    // the traversal's display list. Answers the traversal's result.
    virtual Vor::Sg::VL_TRAVERSAL_RETURN Traverse(Vor::Sg::vlCommonTraversal* traversal) = 0;

protected:
    ~IStageSceneContext() = default;
};

// The record handed to every Prepare and Render of one frame. In the scene form it has the
// render surface, the scene's context and its traversal; in the fallback form all three are
// null and the fallback options and model say what is drawn.
struct StageContext
{
    orlend::render::RenderSurface* m_renderSurface = nullptr;
    IStageSceneContext* m_sceneContext = nullptr;
    Vor::Sg::vlCommonTraversal* m_traversal = nullptr;
    orlend::appearance::CRenderingOptions* m_fallbackOptions = nullptr;
    orlend::model::CTarvioModel* m_fallbackModel = nullptr;

    // The scene context's rendering options, else the fallback options.
    orlend::appearance::CRenderingOptions* GetRenderingOptions() const
    {
        return m_sceneContext != nullptr ? m_sceneContext->GetRenderingOptions()
                                         : m_fallbackOptions;
    }
    // The scene context's model, else the fallback model.
    orlend::model::CTarvioModel* GetModel() const
    {
        return m_sceneContext != nullptr ? m_sceneContext->GetModel() : m_fallbackModel;
    }
    // The render surface's engine context; null without a surface.
    Vor::Gfx::vlVisualContext* GetVisualContext() const;
};

// The base of every stage: enabled after construction.
class RenderStage
{
public:
    RenderStage() = default;
    RenderStage(const RenderStage&) = delete;
    RenderStage& operator=(const RenderStage&) = delete;
    virtual ~RenderStage() = default;

    // Called on an enabled stage right before its Render; may change the enabled flags of
    // the stage's own children and of later stages, and the run-time pass markers.
    virtual void Prepare(StageContext&) {}
    virtual void Render(StageContext& context) = 0;

    // Prepare, then Render, when the stage is enabled; nothing otherwise.
    void Execute(StageContext& context)
    {
        if (m_enabled)
        {
            Prepare(context);
            Render(context);
        }
    }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    bool m_enabled = true;
};

// A stage that runs its children in order. The children are not owned and never removed.
class GroupRenderStage : public RenderStage
{
public:
    // Appends the stage; null is ignored.
    void AddStage(RenderStage* stage)
    {
        if (stage != nullptr)
        {
            m_children.push_back(stage);
        }
    }
    // Runs each child whose flag is set when its turn comes: its Prepare, then its Render.
    // The flag is read before the child's Prepare, so a stage cannot skip itself for the
    // running frame, while a Prepare may still switch later siblings and its own children.
    void Render(StageContext& context) override
    {
        for (RenderStage* child : m_children)
        {
            if (child->m_enabled)
            {
                child->Prepare(context);
                child->Render(context);
            }
        }
    }

    const std::vector<RenderStage*>& GetChildren() const { return m_children; }

protected:
    std::vector<RenderStage*> m_children;
};

} // namespace tarvio::graphics
