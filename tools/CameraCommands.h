#pragma once

// The camera commands the view's command handlers call: each start command pushes its tool
// on the current tool manager, replacing a camera tool already on top; the others leave a
// camera tool, zoom to the model's extents and switch the fog.

namespace orlend::render
{

class CTarvioMenu;

// Command ids of the camera tools and commands.
enum CameraCommandId : int
{
    kOrbitCommand = 10508,
    kZoomCommand = 10509,
    kWalkCommand = 10520,
    kPanCommand = 10523,
    kLookAroundCommand = 10525,
    kZoomWindowCommand = 10526,
    kZoomExtentsCommand = 10527,
    kExitCameraToolCommand = 10530,
    kFieldOfViewCommand = 21494,
};

void StartOrbitTool();
void StartPanTool();
void StartLookAroundTool();
void StartWalkTool();
void StartZoomTool();
void StartZoomWindowTool();
void StartFieldOfViewTool();
// Pops the current tool when it is a camera tool.
void ExitCameraTool();
// Zooms the current view to the whole of the current model; nothing without either.
void ZoomExtentsCommand();
// Switching fog on with no fog range set takes the current view's clip range.
void ToggleFog(bool on);
// The camera context menu (owned by the caller); null when the menu service makes none.
CTarvioMenu* BuildCameraContextMenu();

} // namespace orlend::render
