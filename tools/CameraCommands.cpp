/*
 * Starts, leaves and looks up camera tools on the current tool manager, and builds the context
 * menu that offers them. The start functions share one template that pushes a new tool under its
 * command id. CommandToolState later finds the tool by that same id, which decides the menu's
 * check marks. Zooming to extents and fog act on the current model and view without pushing a
 * tool.
 */
#include "tools/CameraCommands.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/LocalizedString.h"
#include "model/CTarvioModel.h"
#include "render/ShellServices.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "tools/CCameraWalkTool.h"
#include "tools/CCameraZoomTool.h"
#include "tools/CTarvioMenu.h"
#include "tools/CToolManager.h"
#include "tools/CameraTools.h"
#include "tools/CommandIds.h"
#include "tools/CommandTable.h"
#include "tools/TarvioMenuHelper.h"

#include <memory>

namespace orlend::render
{

namespace
{
constexpr unsigned int kCheckedFlag = 0x8;
// Fog distances that were never set.
constexpr double kUnsetFogDistance = -1.0;

// Null both when there is no current manager and when it is not a CToolManager; callers must
// handle null.
CToolManager* CurrentManager()
{
    return dynamic_cast<CToolManager*>(GetCurrentToolManager());
}

// PushTool takes ownership and discards the tool if it refuses it, so the pointer must not be used
// afterwards. Without a manager no tool is created.
template <typename Tool>
void StartTool(int commandId)
{
    if (CToolManager* manager = CurrentManager())
    {
        manager->PushTool(new Tool(), commandId, true);
    }
}

} // namespace

// The top tool is tested first, so 2 is left for tools further down.
int CommandToolState(int commandId)
{
    CToolManager* tools = CurrentManager();
    if (CToolManager::IsCurrentToolCommand(tools, commandId))
    {
        return 1;
    }
    return tools != nullptr && tools->HasTool(commandId) ? 2 : 0;
}

void StartOrbitTool()
{
    StartTool<CCameraOrbitTool>(commands::kOrbitToolCommand);
}

// Class and command names cross here: the pan command creates CCameraDollyTool, while look around
// creates CCameraPanTool.
void StartPanTool()
{
    StartTool<CCameraDollyTool>(commands::kPanToolCommand);
}

void StartLookAroundTool()
{
    StartTool<CCameraPanTool>(commands::kLookAroundToolCommand);
}

void StartWalkTool()
{
    StartTool<CCameraWalkTool>(commands::kWalkToolCommand);
}

void StartZoomTool()
{
    StartTool<CCameraZoomTool>(commands::kZoomToolCommand);
}

void StartZoomWindowTool()
{
    StartTool<CCameraZoomWindowTool>(commands::kZoomWindowToolCommand);
}

void StartFieldOfViewTool()
{
    StartTool<CCameraFOVTool>(commands::kFieldOfViewToolCommand);
}

void ExitCameraTool()
{
    CToolManager* manager = CurrentManager();
    if (manager != nullptr && dynamic_cast<CCameraTool*>(manager->GetCurrentTool()) != nullptr)
    {
        manager->PopTool();
    }
}

void ZoomExtentsCommand()
{
    if (model::GetCurrentModel() == nullptr)
    {
        return;
    }
    if (IMorrelView* view = GetCurrentMorrelView())
    {
        view->ZoomExtents(nullptr, nullptr);
    }
}

void ToggleFog(bool on)
{
    model::CTarvioModel* model = model::GetCurrentModel();
    appearance::CRenderingOptions* options =
        model != nullptr ? model->GetRenderingOptions() : nullptr;
    if (options == nullptr)
    {
        return;
    }
    options->SetDisplayFog(on);
    // Both distances must still be -1; if either was set, both are kept. Without a current view
    // the range becomes 0 to 1000.
    if (on && options->GetFogStartDist() == kUnsetFogDistance &&
        options->GetFogEndDist() == kUnsetFogDistance)
    {
        double nearDistance = 0.0;
        double farDistance = 1000.0;
        if (IMorrelView* view = GetCurrentMorrelView())
        {
            nearDistance = view->GetViewDefinition()->GetNearDistance();
            farDistance = view->GetViewDefinition()->GetFarDistance();
        }
        options->SetFogStartDist(nearDistance);
        options->SetFogEndDist(farDistance);
    }
    UpdateActiveDocumentViews();
}

CTarvioMenu* BuildCameraContextMenu()
{
    CTarvioMenu* menu = TarvioMenuHelper::NewPopupMenu();
    if (menu == nullptr)
    {
        return nullptr;
    }
    // The items in their order: a command, or 0 for a separator; each takes its text (the
    // context text where it differs from the menu bar's), handler and check rule from its row.
    static constexpr int kItems[] = {
        commands::kExitCameraToolCommand, 0,
        commands::kOrbitToolCommand,      commands::kPanToolCommand,
        commands::kLookAroundToolCommand, commands::kWalkToolCommand,
        commands::kZoomToolCommand,       0,
        commands::kZoomWindowToolCommand, commands::kZoomExtentsCommand,
    };
    for (const int command : kItems)
    {
        const commands::CommandRow* row = commands::FindCommandRow(command);
        // The separator entry 0 relies on having no row in the command table. A command without a
        // row would also become a separator.
        if (row == nullptr)
        {
            menu->AddSeparator();
            continue;
        }
        // States 1 and 2 both count, so a tool suspended beneath another keeps its check mark.
        const bool checked =
            row->check == commands::CommandCheck::ToolOnStack && CommandToolState(command) != 0;
        menu->AddItem(utils::GetLocalizedString(commands::CommandContextText(command)),
                      row->handler, checked ? kCheckedFlag : 0u, command);
    }
    return menu;
}

} // namespace orlend::render
