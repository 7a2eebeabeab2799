// The stages that call the model view's own drawing operations.

#include "render/LegacyStages.h"

#include "components/CComponent.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/SceneGraphStages.h"
#include "render/api/IDrawingHelper.h"

namespace tarvio::graphics
{

using orlend::render::CMorrelView;

namespace
{
// The watermark groups of CMorrelView::DrawWatermarks.
constexpr int kBackgroundWatermarks = 1;

void DrawHorizon(CMorrelView* view)
{
    // True selects the horizon part of a view operation that DrawGround also calls, with false.
    view->DrawSkyAndGround(true);
}

void DrawBackgroundWatermark(CMorrelView* view)
{
    view->DrawWatermarks(kBackgroundWatermarks);
}

void DrawGround(CMorrelView* view)
{
    view->DrawSkyAndGround(false);
}

void DrawBackgroundImage(CMorrelView* view)
{
    // The two flags are swapped between this function and DrawBackgroundText: true, false here and
    // false, true there.
    view->DrawPhotoOverlay(true, false);
}

void DrawMorrelCoordSystem(CMorrelView* view)
{
    // A view without a model draws no axes.
    if (orlend::model::CTarvioModel* model = view->GetModel())
    {
        model->GetAxes().Draw(view);
    }
}

void DrawBackgroundText(CMorrelView* view)
{
    view->DrawPhotoOverlay(false, true);
}

void DrawNorth(CMorrelView* view)
{
    view->DrawNorthArrow();
}

void DrawGroundShadows(CMorrelView* view)
{
    view->DrawLegacyGroundShadows();
}

void DrawModelRoot(CMorrelView* view)
{
    orlend::model::CTarvioModel* model = view->GetModel();
    // Either step can give null: with no model, or a model without a root component, nothing is
    // drawn.
    if (orlend::model::CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr)
    {
        root->DrawContents(view);
    }
}

void DrawAnnotations(CMorrelView* view)
{
    // This calls the view's member function, not the free function of the same name, so there is
    // no recursion.
    view->DrawAnnotations();
}

void DrawNewGroundPlane(CMorrelView* view)
{
    view->DrawGroundPlane();
}

void DrawActivePath(CMorrelView* view)
{
    view->DrawActivePath();
}

void DrawNPREdges(CMorrelView* view)
{
    view->DrawLegacyEdgeStrokes();
}

void DrawActiveComponentCoordSystem(CMorrelView* view)
{
    // The component axes are a separate object from the model axes that DrawMorrelCoordSystem
    // draws.
    if (orlend::model::CTarvioModel* model = view->GetModel())
    {
        model->GetComponentAxes().Draw(view);
    }
}

void DrawSelectionSet(CMorrelView* view)
{
    view->DrawSelection();
}

void DrawCameraBounds(CMorrelView* view)
{
    view->DrawCameraFrame();
}
} // namespace

// Runs the operation that the derived stage handed to the constructor. The functions above use the
// view without testing it, so the check here is what keeps a null view from being dereferenced.
void LegacyRenderStage::Render(StageContext&)
{
    if (m_view != nullptr && m_operation != nullptr)
    {
        m_operation(m_view);
    }
}

// The constructor only binds the view to one of the functions above; the drawing itself happens
// later, in LegacyRenderStage::Render. Another stage of this kind needs a function taking the view
// and a constructor that passes its address.
LegacyDrawHorizon::LegacyDrawHorizon(CMorrelView* view) : LegacyRenderStage(view, &DrawHorizon) {}

LegacyDrawBackgroundWatermark::LegacyDrawBackgroundWatermark(CMorrelView* view)
    : LegacyRenderStage(view, &DrawBackgroundWatermark)
{
}

LegacyDrawGround::LegacyDrawGround(CMorrelView* view) : LegacyRenderStage(view, &DrawGround) {}

LegacyDrawBackgroundImage::LegacyDrawBackgroundImage(CMorrelView* view)
    : LegacyRenderStage(view, &DrawBackgroundImage)
{
}

LegacyDrawMorrelCoordSystem::LegacyDrawMorrelCoordSystem(CMorrelView* view)
    : LegacyRenderStage(view, &DrawMorrelCoordSystem)
{
}

LegacyDrawBackgroundText::LegacyDrawBackgroundText(CMorrelView* view)
    : LegacyRenderStage(view, &DrawBackgroundText)
{
}

LegacyDrawNorth::LegacyDrawNorth(CMorrelView* view) : LegacyRenderStage(view, &DrawNorth) {}

LegacyDrawGroundShadows::LegacyDrawGroundShadows(CMorrelView* view)
    : LegacyRenderStage(view, &DrawGroundShadows)
{
}

LegacyDrawModelRoot::LegacyDrawModelRoot(CMorrelView* view)
    : LegacyRenderStage(view, &DrawModelRoot)
{
}

LegacyDrawAnnotations::LegacyDrawAnnotations(CMorrelView* view)
    : LegacyRenderStage(view, &DrawAnnotations)
{
}

void LegacyDrawAnnotations::Render(StageContext& context)
{
    // The context is asked on every call, so the same stage object can draw in one frame and skip
    // the next.
    if (HasSceneTraversal(context))
    {
        LegacyRenderStage::Render(context);
    }
}

LegacyDrawNewGroundPlane::LegacyDrawNewGroundPlane(CMorrelView* view)
    : LegacyRenderStage(view, &DrawNewGroundPlane)
{
}

LegacyDrawActivePath::LegacyDrawActivePath(CMorrelView* view)
    : LegacyRenderStage(view, &DrawActivePath)
{
}

LegacyDrawSelectionSet::LegacyDrawSelectionSet(CMorrelView* view)
    : LegacyRenderStage(view, &DrawSelectionSet)
{
}

LegacyDrawCameraBounds::LegacyDrawCameraBounds(CMorrelView* view)
    : LegacyRenderStage(view, &DrawCameraBounds)
{
}

LegacyDrawNPREdges::LegacyDrawNPREdges(CMorrelView* view) : LegacyRenderStage(view, &DrawNPREdges)
{
}

void LegacyDrawNPREdges::Render(StageContext& context)
{
    // Only forwards to the base, so the strokes run under the same null checks; any state set
    // around them has to come from the view's DrawLegacyEdgeStrokes.
    LegacyRenderStage::Render(context);
}

void LegacyEndDrawing::Render(StageContext&)
{
    // A null view and a view without a helper both end up as a null helper, and the stage then
    // does nothing.
    if (orlend::render::IDrawingHelper* helper =
            m_view != nullptr ? m_view->GetDrawingHelper() : nullptr)
    {
        helper->End();
    }
}

LegacyDrawActiveComponentCoordSystem::LegacyDrawActiveComponentCoordSystem(CMorrelView* view)
    : LegacyRenderStage(view, &DrawActiveComponentCoordSystem)
{
}

// Runs whether or not the view has a model, because the pop must balance an earlier push: skipping
// this preparation would leave the edit-context mode in place. Drawing the axes stays with the
// inherited Render.
void LegacyDrawActiveComponentCoordSystem::Prepare(StageContext&)
{
    if (m_view != nullptr)
    {
        m_view->EndEditContext();
    }
}

} // namespace tarvio::graphics
