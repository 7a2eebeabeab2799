#pragma once

// The camera commands the view's command handlers call: each start command pushes its tool
// on the current tool manager, replacing a camera tool already on top; the others leave a
// camera tool, zoom to the model's extents and switch the fog.

namespace orlend::render
{

class CTarvioMenu;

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
// The tool state of a tool command on the current tool manager: 1 when the current tool was
// started by the id, 2 when a tool of the id lies lower on the stack, else 0.
int CommandToolState(int commandId);
// The camera context menu (owned by the caller); null when the menu service makes none. Its
// items take their texts, handlers and check marks from the command table's rows.
CTarvioMenu* BuildCameraContextMenu();

} // namespace orlend::render
