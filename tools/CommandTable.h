#pragma once

// The program's one command table: a row of plain data per command, with every text, image and
// key of the command written once. The menu bar, the toolbars, the context menus, the
// accelerators, the status-bar prompts, the tooltips and the Customize dialog's command list
// all read their texts from here; what a command does and when it is enabled or checked is
// answered by its target (the row names which), through the router of the shell. The table is
// constexpr, so other tables (the toolbars' buttons) can take a row's image at compile time,
// and nothing here needs the window system.
//
// Texts are untranslated, as written in the program's string tables: the shell translates them
// when it shows them. Menu texts keep their "&" mnemonics and their "\t" key names.

#include "tools/CameraCommands.h"
#include "tools/CommandIds.h"

#include <cstddef>
#include <iterator>

namespace orlend::commands
{

// Who answers a command: its handler and its update rule live with the target.
enum class CommandTarget
{
    // The application: files, printer set-up, preferences, About.
    Application,
    // The main frame: toolbars, scene tabs, trays, Customize..., Exit.
    Frame,
    // The active model view's command table.
    View,
    // The Model Info window.
    ModelInfo,
    // Commands made at run time, by id, in the command registry.
    Registry,
};

// An accelerator key: a letter, or one of the named keys.
enum class CommandKey
{
    None,
    Letter,
    PageUp,
    PageDown,
};

// A check rule every place that shows the command applies alike.
enum class CommandCheck
{
    // None of the table's: the target's update rule, if any, says.
    None,
    // Checked while the command's tool is on the current tool stack (the current tool, or one
    // lower on the stack).
    ToolOnStack,
};

struct CommandAccelerator
{
    CommandKey key = CommandKey::None;
    char letter = 0;
    bool control = false;
};

struct CommandRow
{
    int id = 0;
    CommandTarget target = CommandTarget::View;
    // The menu bar's text (with its "&" and "\t" key name); null for a command no menu shows.
    const char* menuText = nullptr;
    // The status-bar prompt and the tooltip; null where there is none.
    const char* prompt = nullptr;
    const char* tip = nullptr;
    // The toolbar image's key (see the shell's toolbar image list); 0 for none.
    int imageKey = 0;
    CommandAccelerator accelerator = {};
    // The item shows a check mark.
    bool checkable = false;
    // The text in a context menu, where it differs from the menu bar's; null for the same.
    const char* contextText = nullptr;
    // The handler, where it needs no target (the camera tools' commands): the view's table
    // and the camera context menu both run it. Null where the target holds the handler.
    void (*handler)() = nullptr;
    CommandCheck check = CommandCheck::None;
};

namespace detail
{
constexpr CommandAccelerator Ctrl(char letter)
{
    return CommandAccelerator{CommandKey::Letter, letter, true};
}
constexpr CommandAccelerator Key(CommandKey key)
{
    return CommandAccelerator{key, 0, false};
}
} // namespace detail

// Every command with a text, image or key, grouped as the menus list them; toolbar-only
// commands follow the menu command they twin. One row per command, so the table is laid out by
// hand: {id, target, menu text, prompt, tip, image, accelerator, check mark, context text,
// handler, check rule}.
// clang-format off
inline constexpr CommandRow kCommandTable[] = {
    // File
    {kFileNewCommand, CommandTarget::Application, nullptr, nullptr, nullptr, 0,
     detail::Ctrl('N')},
    {kFileOpenCommand, CommandTarget::Application, "&Open...\tCtrl+O", "Open an existing model.",
     "Open", 439, detail::Ctrl('O')},
    {ID_FILE_PRINT, CommandTarget::View, "&Print...\tCtrl+P", "Print the active model.", "Print",
     442, detail::Ctrl('P')},
    {ID_FILE_PRINT_DIRECT, CommandTarget::View},
    {ID_FILE_PRINT_PREVIEW, CommandTarget::View, "Print Pre&view"},
    {kPrintSetupCommand, CommandTarget::Application, "P&rint Setup..."},
    {kFirstRecentFileCommand, CommandTarget::Application, "Recent File"},
    {kExitCommand, CommandTarget::Frame, "E&xit"},
    // View > Toolbars, in the one order that the menu and the toolbars' context menu list them
    {kCameraToolbarCommand, CommandTarget::Frame, "&Camera", nullptr, nullptr, 0, {}, true},
    {kStylesToolbarCommand, CommandTarget::Frame, "St&yles", nullptr, nullptr, 0, {}, true},
    {kShadowsToolbarCommand, CommandTarget::Frame, "S&hadows", nullptr, nullptr, 0, {}, true},
    {kStandardToolbarCommand, CommandTarget::Frame, "&Standard", nullptr, nullptr, 0, {}, true},
    {kViewsToolbarCommand, CommandTarget::Frame, "&Views", nullptr, nullptr, 0, {}, true},
    {kLargeButtonsCommand, CommandTarget::Frame, "Large &Buttons", nullptr, nullptr, 0, {}, true},
    {kSceneTabsCommand, CommandTarget::Frame, nullptr, "Show or hide the scene tabs", nullptr, 0,
     {}, true},
    {kCustomizeCommand, CommandTarget::Frame, "Customize...", "Customize...", "Customize..."},
    // View
    {kHiddenGeometryCommand, CommandTarget::View, "&Hidden Geometry", nullptr, nullptr, 0, {},
     true},
    {kGuidesCommand, CommandTarget::View, "Guides", nullptr, nullptr, 0, {}, true},
    {kSectionPlanesCommand, CommandTarget::View, "Section Planes", nullptr, nullptr, 0, {}, true},
    {kSectionCutsCommand, CommandTarget::View, "Section Cuts", nullptr, nullptr, 0, {}, true},
    {kAxesCommand, CommandTarget::View, "&Axes", nullptr, nullptr, 0, {}, true},
    {kShadowsCommand, CommandTarget::View, "Shadows", nullptr, nullptr, 0, {}, true},
    {kShadowsButton, CommandTarget::View, nullptr, "Toggle shadows on and off.", nullptr, 0, {},
     true},
    {kToggleShadowsCommand, CommandTarget::View, nullptr, "Toggle shadows on/off in the model.",
     "Show/Hide Shadows", 459},
    {kShadowDatePlaceholder, CommandTarget::View, nullptr, "Date",
     "Change the date to change the shadows.", 459},
    {kShadowTimePlaceholder, CommandTarget::View, nullptr, "Time",
     "Change the time to change the shadows.", 459},
    // View > Face Style, each with its toolbar twin
    {kXRayCommand, CommandTarget::View, "X-ray", nullptr, nullptr, 0, {}, true},
    {kXRayButton, CommandTarget::View, nullptr,
     "Display the model with globally transparent faces", "X-Ray", 432, {}, true},
    {kBackEdgesButton, CommandTarget::View, nullptr, "Display the model with back edges dashed",
     "Back Edges", 480, {}, true},
    // Edge and display buttons
    {kEdgesButton, CommandTarget::View, nullptr, nullptr, nullptr, 0, {}, true},
    {kProfileEdgesButton, CommandTarget::View, nullptr, "Profile Edges", nullptr, 0, {}, true},
    {kDepthCueButton, CommandTarget::View, nullptr, nullptr, nullptr, 0, {}, true},
    {kExtendedEdgesButton, CommandTarget::View, nullptr, "Extended Edges", nullptr, 0, {}, true},
    {kEndpointsButton, CommandTarget::View, nullptr, nullptr, nullptr, 0, {}, true},
    {kJitterEdgesButton, CommandTarget::View, nullptr, "Jitter Edges", nullptr, 0, {}, true},
    {kTransparentMaterialsButton, CommandTarget::View, nullptr, "Transparent Materials", nullptr,
     0, {}, true},
    {kFogButton, CommandTarget::View, nullptr, nullptr, nullptr, 0, {}, true},
    {kWireframeCommand, CommandTarget::View, "Wireframe", nullptr, nullptr, 0, {}, true},
    {kWireframeButton, CommandTarget::View, nullptr, "Display only edges in the model",
     "Wireframe", 424, {}, true},
    {kHiddenLineCommand, CommandTarget::View, "Hidden Line", nullptr, nullptr, 0, {}, true},
    {kHiddenLineButton, CommandTarget::View, nullptr,
     "Hide all back edges and face colors in the model.", "Hidden Line", 427, {}, true},
    {kShadedCommand, CommandTarget::View, "Shaded", nullptr, nullptr, 0, {}, true},
    {kShadedButton, CommandTarget::View, nullptr, "Display the model with solid colored faces.",
     "Shaded", 428, {}, true},
    {kShadedWithTexturesCommand, CommandTarget::View, "Shaded With Textures", nullptr, nullptr, 0,
     {}, true},
    {kShadedWithTexturesButton, CommandTarget::View, nullptr,
     "Display the model with textured faces", "Shaded With Textures", 430, {}, true},
    {kMonochromeCommand, CommandTarget::View, "Monochrome", nullptr, nullptr, 0, {}, true},
    {kMonochromeButton, CommandTarget::View, nullptr,
     "Display the model with only front and back face colors", "Monochrome", 473, {}, true},
    // View > Animation
    {kPreviousSceneCommand, CommandTarget::View, "P&revious Scene\tPgUp",
     "Display the previous scene", nullptr, 0, detail::Key(CommandKey::PageUp)},
    {kNextSceneCommand, CommandTarget::View, "Ne&xt Scene\tPgDn", "Display the next scene",
     nullptr, 0, detail::Key(CommandKey::PageDown)},
    {kPlayCommand, CommandTarget::View, "&Play", "Play/pause scene-based animation in the model.",
     nullptr, 0, {}, true},
    // Camera
    {kPreviousCameraCommand, CommandTarget::View, "Previous", "Undo to the previous camera view.",
     "Previous", 389},
    {kNextCameraCommand, CommandTarget::View, "Next"},
    {kViewTopCommand, CommandTarget::View, "&Top", "Move the camera to the top view of the model.",
     "Top", 456},
    {kViewBottomCommand, CommandTarget::View, "B&ottom",
     "Move the camera to the bottom view of the model."},
    {kViewFrontCommand, CommandTarget::View, "&Front",
     "Move the camera to the front view of the model.", "Front", 448},
    {kViewBackCommand, CommandTarget::View, "&Back",
     "Move the camera to the back view of the model.", "Back", 446},
    {kViewLeftCommand, CommandTarget::View, "&Left",
     "Move the camera to the left view of the model.", "Left", 453},
    {kViewRightCommand, CommandTarget::View, "&Right",
     "Move the camera to the right view of the model.", "Right", 454},
    {kViewIsoCommand, CommandTarget::View, "&Iso",
     "Move the camera to the nearest isometric view of the model.", "Iso", 450},
    {kParallelProjectionCommand, CommandTarget::View, "P&arallel Projection", nullptr, nullptr, 0,
     {}, true},
    {kPerspectiveCommand, CommandTarget::View, "P&erspective",
     "Toggle perspective viewing on or off", nullptr, 0, {}, true},
    {kTwoPointPerspectiveCommand, CommandTarget::View, nullptr, nullptr, nullptr, 0, {}, true},
    {kExitCameraToolCommand, CommandTarget::View, nullptr, "Exit camera operation", nullptr, 0,
     {}, false, "E&xit", &render::ExitCameraTool},
    {kOrbitToolCommand, CommandTarget::View, "&Orbit", "Orbit the camera view about the model.",
     "Orbit", 400, {}, true, nullptr, &render::StartOrbitTool, CommandCheck::ToolOnStack},
    {kPanToolCommand, CommandTarget::View, "&Pan",
     "Pan the camera view vertically or horizontally.", "Pan", 402, {}, true, nullptr,
     &render::StartPanTool, CommandCheck::ToolOnStack},
    {kZoomToolCommand, CommandTarget::View, "&Zoom", "Zoom the camera view in or out.", "Zoom", 393,
     {}, true, nullptr, &render::StartZoomTool, CommandCheck::ToolOnStack},
    {kFieldOfViewToolCommand, CommandTarget::View, "Field Of View", "Field of View", nullptr, 0, {},
     true, nullptr, &render::StartFieldOfViewTool, CommandCheck::ToolOnStack},
    {kZoomWindowToolCommand, CommandTarget::View, "Zoom &Window",
     "Zoom the camera to show everything inside the selected window.", "Zoom Window", 391, {},
     true, nullptr, &render::StartZoomWindowTool, CommandCheck::ToolOnStack},
    {kZoomExtentsCommand, CommandTarget::View, "Zoom &Extents",
     "Zoom the camera view in or out to show the entire model.", "Zoom Extents", 396, {}, false,
     nullptr, &render::ZoomExtentsCommand},
    {kZoomToPhotoCommand, CommandTarget::View, "Zoom to P&hoto"},
    {kWalkToolCommand, CommandTarget::View, "&Walk", "Walk with the camera", "Walk", 397, {}, true,
     "W&alk", &render::StartWalkTool, CommandCheck::ToolOnStack},
    {kLookAroundToolCommand, CommandTarget::View, "&Look Around",
     "Pivot camera view about a stationary point.", "Look Around", 403, {}, true, nullptr,
     &render::StartLookAroundTool, CommandCheck::ToolOnStack},
    // Window
    {kTrayPlaceholderCommand, CommandTarget::Frame, "Tray Placeholder"},
    {kNewTrayCommand, CommandTarget::Frame, "New Tray"},
    // A tray's submenu in the tray list (the first tray's ids; each tray takes the next)
    {kFirstToggleTrayCommand, CommandTarget::Frame, "Hide Tray"},
    {kFirstRenameTrayCommand, CommandTarget::Frame, "Rename Tray"},
    {kFirstDeleteTrayCommand, CommandTarget::Frame, "Delete Tray"},
    {kFirstDisplaySettingsCommand, CommandTarget::Frame, "Display Settings", nullptr, nullptr, 0,
     {}, true},
    {kFirstShadowSettingsCommand, CommandTarget::Frame, "Shadow Settings", nullptr, nullptr, 0, {},
     true},
    {kModelInfoCommand, CommandTarget::ModelInfo, "Model Info", nullptr, nullptr, 0, {}, true},
    {kActivateModelInfoCommand, CommandTarget::ModelInfo, nullptr,
     "Activate the Model Info window.", "Model Info", 444},
    {kPreferencesCommand, CommandTarget::Application, "P&references..."},
    // Help
    {kAboutCommand, CommandTarget::Application, "&About Viewer..."},
};
// clang-format on

// The row of the id; null when the table has none.
constexpr const CommandRow* FindCommandRow(int id)
{
    for (const CommandRow& row : kCommandTable)
    {
        if (row.id == id)
        {
            return &row;
        }
    }
    return nullptr;
}

// The menu text of the id, which must have one (checked at compile time where it can be).
constexpr const char* CommandMenuText(int id)
{
    const CommandRow* row = FindCommandRow(id);
    return row != nullptr ? row->menuText : nullptr;
}

// The text of the id in a context menu: its own context text, else its menu text.
constexpr const char* CommandContextText(int id)
{
    const CommandRow* row = FindCommandRow(id);
    if (row == nullptr)
    {
        return nullptr;
    }
    return row->contextText != nullptr ? row->contextText : row->menuText;
}

// The toolbar image of the id; 0 for none.
constexpr int CommandImageKey(int id)
{
    const CommandRow* row = FindCommandRow(id);
    return row != nullptr ? row->imageKey : 0;
}

} // namespace orlend::commands
