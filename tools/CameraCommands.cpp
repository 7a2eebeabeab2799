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
#include "tools/TarvioMenuHelper.h"

#include <memory>

namespace orlend::render
{

namespace
{
constexpr unsigned int kCheckedFlag = 0x8;
// Fog distances that were never set.
constexpr double kUnsetFogDistance = -1.0;

CToolManager* CurrentManager()
{
    return dynamic_cast<CToolManager*>(GetCurrentToolManager());
}

template <typename Tool>
void StartTool(int commandId)
{
    if (CToolManager* manager = CurrentManager())
    {
        manager->PushTool(new Tool(), commandId, true);
    }
}

unsigned int CheckedWhenCurrent(int commandId)
{
    return CToolManager::IsCurrentToolCommand(CurrentManager(), commandId) ? kCheckedFlag : 0u;
}
} // namespace

void StartOrbitTool()
{
    StartTool<CCameraOrbitTool>(kOrbitCommand);
}

void StartPanTool()
{
    StartTool<CCameraDollyTool>(kPanCommand);
}

void StartLookAroundTool()
{
    StartTool<CCameraPanTool>(kLookAroundCommand);
}

void StartWalkTool()
{
    StartTool<CCameraWalkTool>(kWalkCommand);
}

void StartZoomTool()
{
    StartTool<CCameraZoomTool>(kZoomCommand);
}

void StartZoomWindowTool()
{
    StartTool<CCameraZoomWindowTool>(kZoomWindowCommand);
}

void StartFieldOfViewTool()
{
    StartTool<CCameraFOVTool>(kFieldOfViewCommand);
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
    using utils::GetLocalizedString;
    menu->AddItem(GetLocalizedString("E&xit"), &ExitCameraTool, 0u, kExitCameraToolCommand);
    menu->AddSeparator();
    menu->AddItem(GetLocalizedString("&Orbit"), &StartOrbitTool, CheckedWhenCurrent(kOrbitCommand),
                  kOrbitCommand);
    menu->AddItem(GetLocalizedString("&Pan"), &StartPanTool, CheckedWhenCurrent(kPanCommand),
                  kPanCommand);
    menu->AddItem(GetLocalizedString("&Look Around"), &StartLookAroundTool,
                  CheckedWhenCurrent(kLookAroundCommand), kLookAroundCommand);
    menu->AddItem(GetLocalizedString("W&alk"), &StartWalkTool, CheckedWhenCurrent(kWalkCommand),
                  kWalkCommand);
    menu->AddItem(GetLocalizedString("&Zoom"), &StartZoomTool, CheckedWhenCurrent(kZoomCommand),
                  kZoomCommand);
    menu->AddSeparator();
    menu->AddItem(GetLocalizedString("Zoom &Window"), &StartZoomWindowTool,
                  CheckedWhenCurrent(kZoomWindowCommand), kZoomWindowCommand);
    menu->AddItem(GetLocalizedString("Zoom &Extents"), &ZoomExtentsCommand, 0u,
                  kZoomExtentsCommand);
    return menu;
}

} // namespace orlend::render
