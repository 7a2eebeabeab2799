// The model group and the transparent stage.

#include "render/ModelStages.h"

#include "appearance/CRenderingOptions.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"

namespace tarvio::graphics
{

using orlend::appearance::CRenderingOptions;

void RenderModel::Prepare(StageContext&)
{
    if (m_view == nullptr)
    {
        return;
    }
    // A filter still on the stack would go on limiting what is drawn, so the stack is emptied
    // before this frame's frustum filter goes on.
    if (m_view->GetGeometryFilter() != nullptr)
    {
        m_view->ClearGeometryFilters();
    }
    m_view->PushViewFrustumFilter();
    CRenderingOptions* options = m_view->GetRenderingOptions();
    if (options != nullptr && options->GetDisplayEditContext())
    {
        m_view->BeginEditContext(m_view->GetModel());
    }
}

void RenderModel::Render(StageContext& context)
{
    GroupRenderStage::Render(context);
    if (m_view != nullptr)
    {
        m_view->ClearGeometryFilters();
    }
}

RenderTransparent::RenderTransparent(orlend::render::CMorrelView* view)
    : m_view(view), m_modelRoot(view)
{
    AddStage(&m_modelRoot);
    AddStage(&m_displayList);
}

bool RenderTransparent::IsSorted(StageContext& context) const
{
    CRenderingOptions* options = context.GetRenderingOptions();
    const uint32_t detail = m_view != nullptr ? m_view->GetDetailFlags() : 0;
    // A sort setting of 1 counts as unsorted here. From 2 up the detail bit is needed as well, so
    // a view that has dropped it for speed, or a missing view, draws unsorted.
    return options != nullptr && options->GetTransparencySort() > 1 &&
           (detail & orlend::render::detail_flags::kSortedTransparency) != 0;
}

void RenderTransparent::Prepare(StageContext& context)
{
    // The two flags are opposites, so exactly one child draws and the transparent geometry does
    // not appear twice.
    const bool legacy = IsSorted(context) || !m_useSceneGraph || !HasSceneTraversal(context);
    m_modelRoot.m_enabled = legacy;
    m_displayList.m_enabled = !legacy;
}

void RenderTransparent::Render(StageContext& context)
{
    CRenderingOptions* options = context.GetRenderingOptions();
    if (options == nullptr)
    {
        GroupRenderStage::Render(context);
        return;
    }
    // Sorting selects the legacy drawing even when a scene graph is there; the flag marks just
    // that combination.
    const bool sortedMarker = IsSorted(context) && m_useSceneGraph && HasSceneTraversal(context);
    if (sortedMarker)
    {
        options->SetViewStateFlag3(true);
    }
    options->SetViewStateValue1(orlend::appearance::kTransparentViewStatePass);
    GroupRenderStage::Render(context);
    // Reset right after the children, otherwise later drawing with the same options would still
    // count as the transparent pass.
    options->SetViewStateValue1(orlend::appearance::kNoViewStatePass);
    if (sortedMarker)
    {
        options->SetViewStateFlag3(false);
    }
}

} // namespace tarvio::graphics
