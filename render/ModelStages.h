#pragma once

// The model group of the render pipeline and its transparent stage. RenderModel brackets its
// children with the view's model set-up (a fresh view-frustum filter, the edit context) and
// tear-down (no geometry filter left, whatever the children pushed). RenderTransparent draws
// the transparent geometry after the opaque geometry and the annotations, by replaying what
// the opaque traversal recorded or through the view's legacy model drawing, and marks the
// transparent pass in the rendering options while it draws.
//
// The view is not owned. Interface thread only, inside the view's draw.

#include "render/LegacyStages.h"
#include "render/RenderStage.h"
#include "render/SceneGraphStages.h"

namespace orlend::render
{
class CMorrelView;
}

namespace tarvio::graphics
{

class RenderModel : public GroupRenderStage
{
public:
    explicit RenderModel(orlend::render::CMorrelView* view) : m_view(view) {}
    // Empties the view's geometry-filter stack when it holds a filter, pushes the view's
    // frustum filter, and starts the edit context when the edit context is shown.
    void Prepare(StageContext& context) override;
    // The children, then the geometry-filter stack emptied again.
    void Render(StageContext& context) override;

private:
    orlend::render::CMorrelView* m_view;
};

class RenderTransparent : public GroupRenderStage
{
public:
    // Children: the model-root stage, then the display-list stage (second list only).
    explicit RenderTransparent(orlend::render::CMorrelView* view);
    // Sorted transparency, or no scene graph (or no scene traversal) this frame: the legacy
    // model drawing; else the replay of the entries that the opaque traversal recorded.
    void Prepare(StageContext& context) override;
    // Pass marker 2 (and the sorted marker with the scene graph) while the children draw;
    // both are reset afterwards.
    void Render(StageContext& context) override;

    void SetUseSceneGraph(bool useSceneGraph) { m_useSceneGraph = useSceneGraph; }
    bool GetUseSceneGraph() const { return m_useSceneGraph; }
    DrawDisplayList& GetDisplayListStage() { return m_displayList; }
    LegacyDrawModelRoot& GetModelRootStage() { return m_modelRoot; }

private:
    bool IsSorted(StageContext& context) const;

    orlend::render::CMorrelView* m_view;
    bool m_useSceneGraph = false;
    DrawDisplayList m_displayList{false, true};
    LegacyDrawModelRoot m_modelRoot;
};

} // namespace tarvio::graphics
