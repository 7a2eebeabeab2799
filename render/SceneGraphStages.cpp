// The scene-graph stages: the traversal of the view's engine scene and the replay of the
// display list it records.

#include "render/SceneGraphStages.h"

#include "appearance/CRenderingOptions.h"
#include "gfx/vlVisualContext.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLSg/vlTraversal.h"

namespace tarvio::graphics
{

namespace
{
// The traversal's camera into the engine context: projection, model view, and no texture
// bound. The hint tells the context the view matrix that the model-view stack starts from.
void LoadMatrices(Vor::Gfx::vlVisualContext* vc, Vor::Sg::vlCommonTraversal* traversal,
                  bool withHint)
{
    const Vor::Math::vlMatrix44f& projection = traversal->getProjectionMatrix();
    const Vor::Math::vlMatrix44f& view = traversal->getViewMatrix();
    vc->setMatrix(Vor::Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
    vc->setMatrix(Vor::Gfx::VL_GFX_MATRIX_STACK_MODELVIEW, view);
    if (withHint)
    {
        vc->setViewMatrixHint(view);
    }
    vc->setTexture(-1, 0);
}

// The engine context of the frame: the render surface's, else the one the traversal is bound
// to (a traversal run without a surface replays onto the context it recorded for).
Vor::Gfx::vlVisualContext* VisualContextOf(const StageContext& context)
{
    if (Vor::Gfx::vlVisualContext* vc = context.GetVisualContext())
    {
        return vc;
    }
    return context.m_traversal != nullptr ? context.m_traversal->getVisualContext() : nullptr;
}

void ApplyEntry(Vor::Attrs::vlDisplayListAttr* list, uint32_t index, Vor::Gfx::vlVisualContext* vc)
{
    if (Vor::Attrs::vlAttr* entry = list->get(index))
    {
        entry->apply(vc);
    }
}
} // namespace

bool HasSceneTraversal(const StageContext& context)
{
    return context.m_sceneContext != nullptr && context.m_traversal != nullptr;
}

void TraverseSceneGraph::Prepare(StageContext& context)
{
    Vor::Sg::vlCommonTraversal* traversal = context.m_traversal;
    Vor::Gfx::vlVisualContext* vc = VisualContextOf(context);
    if (traversal == nullptr || vc == nullptr)
    {
        return;
    }
    traversal->reset();
    traversal->bind(vc);
    traversal->start(0, 0);
}

void TraverseSceneGraph::Render(StageContext& context)
{
    Vor::Sg::vlCommonTraversal* traversal = context.m_traversal;
    Vor::Gfx::vlVisualContext* vc = VisualContextOf(context);
    if (traversal == nullptr || vc == nullptr || context.m_sceneContext == nullptr)
    {
        return;
    }
    LoadMatrices(vc, traversal, true);
    context.m_sceneContext->Traverse(traversal);
}

void DrawDisplayList::Render(StageContext& context)
{
    Vor::Sg::vlCommonTraversal* traversal = context.m_traversal;
    Vor::Gfx::vlVisualContext* vc = VisualContextOf(context);
    if (traversal == nullptr || vc == nullptr)
    {
        return;
    }
    LoadMatrices(vc, traversal, true);
    Vor::Attrs::vlDisplayListAttr* list = traversal->getDisplayList();
    const uint32_t count = list != nullptr ? list->getCount() : 0;
    if (count > 0 && m_drawFirstList)
    {
        // Every entry but the blending packages at count - 2; the closing entry last.
        for (uint32_t i = 0; i + 2 < count; ++i)
        {
            ApplyEntry(list, i, vc);
        }
        ApplyEntry(list, count - 1, vc);
    }
    if (count > 0 && m_drawSecondList)
    {
        for (uint32_t i = count >= 2 ? count - 2 : 0; i < count; ++i)
        {
            ApplyEntry(list, i, vc);
        }
    }
    // Whatever draws next starts from the camera again.
    LoadMatrices(vc, traversal, false);
}

RenderSceneGraph::RenderSceneGraph()
{
    AddStage(&m_traverse);
    AddStage(&m_displayList);
}

void RenderSceneGraph::Prepare(StageContext& context)
{
    orlend::model::CTarvioModel* model = context.GetModel();
    orlend::appearance::CRenderingOptions* options =
        model != nullptr ? model->GetRenderingOptions() : context.GetRenderingOptions();
    const bool transparentPass =
        options != nullptr &&
        options->GetViewStateValue1() == orlend::appearance::kTransparentViewStatePass;
    m_displayList.m_drawFirstList = !transparentPass;
    m_displayList.m_drawSecondList = transparentPass;
    m_traverse.m_enabled = !transparentPass;
}

} // namespace tarvio::graphics
