// The camera half of the view's command table: standard views, camera history, projections,
// the camera tools and the scenes.

#include "geometry/CVector3d.h"
#include "render/CMorrelView.h"
#include "tools/CToolManager.h"
#include "tools/CameraCommands.h"
#include "tools/CameraTools.h"
#include "tools/CommandIds.h"
#include "tools/CommandRegistry.h"
#include "tools/CommandTable.h"
#include "viewer/detail/ViewCommandParts.h"

#include <iterator>

using namespace orlend::commands;

using orlend::geometry::CVector3d;
using orlend::render::CMorrelView;
using orlend::render::CToolManager;

namespace viewcommands
{

namespace
{

// --- Camera and standard views

template <int X, int Y, int Z, int UpX, int UpY, int UpZ>
void StandardView(ViewCommandTarget& target)
{
    // The vectors are template arguments so that each view becomes a plain function whose address
    // fits a table row. Up must not be parallel to the first vector, so Top, with (0, 0, -1),
    // takes Y as up, while the side views take Z.
    if (CMorrelView* view = target.GetCommandView())
    {
        view->SetStandardView(CVector3d(X, Y, Z), CVector3d(UpX, UpY, UpZ));
    }
}

void ViewIso(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->SetIsometricView();
    }
}

void PreviousCamera(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->GoPreviousCamera();
        // The step itself is followed by a request to redraw, as in NextCamera.
        view->Invalidate(false);
    }
}

void CanGoPrevious(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    // Without a view the command is disabled; the null test also guards the call after it.
    update.enabled = view != nullptr && view->CanGoPreviousCamera();
}

void NextCamera(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->GoNextCamera();
        view->Invalidate(false);
    }
}

void CanGoNext(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->CanGoNextCamera();
}

void ToggleParallelProjection(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->ParallelProjectionCommand();
        // A change of projection marks the document modified, whereas the standard views and
        // history steps above do not do so here.
        target.MarkDocumentModified();
    }
}

void ParallelChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    // Sets only the check and leaves update.enabled as it came in.
    update.check = view != nullptr && !view->IsPerspective() ? 1 : 0;
}

void TogglePerspective(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->PerspectiveCommand();
        target.MarkDocumentModified();
    }
}

void PerspectiveChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    // Two-point perspective has its own check mark, so it is ruled out here. With IsPerspective
    // and IsPlanCamera both true, Parallel and Perspective show 0 and Two-Point shows 1.
    update.check = view != nullptr && view->IsPerspective() && !view->IsPlanCamera() ? 1 : 0;
}

// Entering two-point perspective makes the Pan tool current: a current one is cancelled and
// kept, one lower on the stack is popped down to, else the stack starts again with a new one.
void ToggleTwoPointPerspective(ViewCommandTarget& target)
{
    CMorrelView* view = target.GetCommandView();
    if (view == nullptr)
    {
        return;
    }
    // Already in two-point perspective, the command leaves it and the tool stack is not touched.
    if (view->IsPlanCamera())
    {
        view->TwoPointPerspectiveCommand();
        return;
    }
    // Tested before anything changes, so a view that cannot take this projection keeps both its
    // camera and its tool.
    if (!view->CanApplyPlanCamera())
    {
        return;
    }
    view->TwoPointPerspectiveCommand();
    // The projection has already changed by now; without a tool manager only the tool switch is
    // left out.
    CToolManager* tools = CurrentToolManager();
    if (tools == nullptr)
    {
        return;
    }
    // The current tool is asked about first, because a tool that is already on top needs no
    // popping. Only when neither test finds Pan is a new tool made.
    if (CToolManager::IsCurrentToolCommand(tools, kPanToolCommand))
    {
        tools->CancelTool(1, view);
    }
    else if (tools->HasTool(kPanToolCommand))
    {
        tools->PopToTool(kPanToolCommand);
    }
    else
    {
        tools->SelectTool(new orlend::render::CCameraDollyTool(), kPanToolCommand);
    }
}

void TwoPointState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    // The same test ToggleTwoPointPerspective makes before entering, so the row is enabled when
    // entry is possible.
    update.enabled = view != nullptr && view->CanApplyPlanCamera();
    update.check = view != nullptr && view->IsPlanCamera() ? 1 : 0;
}

void ZoomToPhoto(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->AdjustPhotoCamera(false);
    }
}

void CanZoomToPhoto(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    // Follows the view's own test, so the command is offered only when there is a photo camera to
    // adjust.
    update.enabled = view != nullptr && view->CanAdjustPhotoCamera();
}

// --- Commands whose row holds the handler and check rule: the camera tools, Exit and Zoom
// Extents, which the camera context menu runs alike.

template <int Id>
void RowHandler(ViewCommandTarget&)
{
    // Checked at compile time: an id without a row or handler stops the build, so the call below
    // needs no null test.
    static_assert(FindCommandRow(Id) != nullptr && FindCommandRow(Id)->handler != nullptr,
                  "the row holds the handler");
    // The row's handler takes no arguments, so the target is not passed on and the handler must
    // find what it works on by itself.
    FindCommandRow(Id)->handler();
}

template <int Id>
void RowCheck(ViewCommandUpdate& update)
{
    // A row with any other check rule leaves update.check alone. The row is not tested for null:
    // each id used here is also given to RowHandler in the table below, whose assertion covers it.
    if (FindCommandRow(Id)->check == CommandCheck::ToolOnStack)
    {
        update.check = ToolCommandState(Id);
    }
}

template <int Id>
void ToolState(ViewCommandTarget&, ViewCommandUpdate& update)
{
    // Touches the check only; unlike PerspectiveToolState it sets no enabled state.
    RowCheck<Id>(update);
}

// Walking and the field of view need a perspective camera.
template <int Id>
void PerspectiveToolState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->IsPerspective();
    // Runs whatever the line above decided, so a tool on the stack can still show its check while
    // the command is disabled.
    RowCheck<Id>(update);
}

// --- Scenes

void NextScene(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->NextPage();
    }
}

void PreviousScene(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->PreviousPage();
    }
}

void PlayScenes(ViewCommandTarget& target)
{
    // The view is only tested for, not used: playing is the target's work, while single scene
    // steps go to the view.
    if (target.GetCommandView() != nullptr)
    {
        target.PlayScenes();
    }
}

void SeveralScenes(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    // Serves the next, previous and play commands alike, since with a single scene none of them
    // has anywhere to go.
    update.enabled = view != nullptr && view->HasSeveralPages();
}

} // namespace

// Appends to the table and leaves the rows already in it, so it can be called along with other
// functions that add theirs. Calling it twice on one table would add every row twice.
void AddCameraCommands(std::vector<ViewCommandEntry>& table)
{
    // Each row gives the command id, the function that runs it and the one that reports its state.
    // For a template row the id appears again as the argument, and the copies must agree, or a
    // button would run or show another command.
    const ViewCommandEntry entries[] = {
        {kViewTopCommand, &StandardView<0, 0, -1, 0, 1, 0>, &AlwaysEnabled},
        {kViewBottomCommand, &StandardView<0, 0, 1, 0, 1, 0>, &AlwaysEnabled},
        {kViewFrontCommand, &StandardView<0, 1, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewBackCommand, &StandardView<0, -1, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewLeftCommand, &StandardView<1, 0, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewRightCommand, &StandardView<-1, 0, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewIsoCommand, &ViewIso, &AlwaysEnabled},
        {kPreviousCameraCommand, &PreviousCamera, &CanGoPrevious},
        {kNextCameraCommand, &NextCamera, &CanGoNext},
        {kParallelProjectionCommand, &ToggleParallelProjection, &ParallelChecked},
        {kPerspectiveCommand, &TogglePerspective, &PerspectiveChecked},
        {kTwoPointPerspectiveCommand, &ToggleTwoPointPerspective, &TwoPointState},
        {kZoomExtentsCommand, &RowHandler<kZoomExtentsCommand>, &AlwaysEnabled},
        {kZoomToPhotoCommand, &ZoomToPhoto, &CanZoomToPhoto},
        {kExitCameraToolCommand, &RowHandler<kExitCameraToolCommand>, &AlwaysEnabled},
        {kOrbitToolCommand, &RowHandler<kOrbitToolCommand>, &ToolState<kOrbitToolCommand>},
        {kPanToolCommand, &RowHandler<kPanToolCommand>, &ToolState<kPanToolCommand>},
        {kZoomToolCommand, &RowHandler<kZoomToolCommand>, &ToolState<kZoomToolCommand>},
        {kFieldOfViewToolCommand, &RowHandler<kFieldOfViewToolCommand>,
         &PerspectiveToolState<kFieldOfViewToolCommand>},
        {kZoomWindowToolCommand, &RowHandler<kZoomWindowToolCommand>,
         &ToolState<kZoomWindowToolCommand>},
        {kWalkToolCommand, &RowHandler<kWalkToolCommand>, &PerspectiveToolState<kWalkToolCommand>},
        {kLookAroundToolCommand, &RowHandler<kLookAroundToolCommand>,
         &ToolState<kLookAroundToolCommand>},
        {kNextSceneCommand, &NextScene, &SeveralScenes},
        {kPreviousSceneCommand, &PreviousScene, &SeveralScenes},
        {kPlayCommand, &PlayScenes, &SeveralScenes},
    };
    table.insert(table.end(), std::begin(entries), std::end(entries));
}

} // namespace viewcommands

namespace
{

// The command the view executes for a middle-button drag: it pushes the orbit tool.
class OrbitToolRegistryCommand : public orlend::render::CCommand
{
public:
    OrbitToolRegistryCommand() : CCommand(kOrbitToolCommand) {}
    // Goes through the same table row as the Orbit command, so the drag and the menu start the
    // tool alike. The row and its handler are known to exist, because RowHandler asserts that for
    // this id.
    void Execute() override { FindCommandRow(kOrbitToolCommand)->handler(); }
};

} // namespace

// Constructing the object is what registers it, so the result of new is dropped on purpose;
// nothing here may delete it.
void RegisterOrbitToolCommand()
{
    // The registry owns the command's first reference; a later one displaces it.
    new OrbitToolRegistryCommand();
}
