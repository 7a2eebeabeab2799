#include "viewer/ToolBarTables.h"

#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "tools/CommandIds.h"
#include "viewer/ToolBarBase.h"

using namespace orlend::commands;

const ToolbarImageEntry kToolbarImages[kToolbarImageCount] = {
    {439, "tb_open.svg"},       {442, "tb_print.svg"},        {444, "tb_modelinfo.svg"},
    {400, "tb_orbit.svg"},      {402, "tb_pan.svg"},          {393, "tb_zoom.svg"},
    {391, "tb_zoomwindow.svg"}, {396, "tb_zoomextents.svg"},  {389, "tb_previousview.svg"},
    {475, "tb_nextview.svg"},   {397, "tb_walk.svg"},         {403, "tb_lookaround.svg"},
    {432, "tb_xray.svg"},       {480, "tb_backedges.svg"},    {424, "tb_wireframe.svg"},
    {427, "tb_hiddenline.svg"}, {428, "tb_shaded.svg"},       {430, "tb_textures.svg"},
    {473, "tb_monochrome.svg"}, {450, "tb_isoview.svg"},      {456, "tb_topview.svg"},
    {448, "tb_frontview.svg"},  {454, "tb_rightview.svg"},    {446, "tb_backview.svg"},
    {453, "tb_leftview.svg"},   {459, "tb_shadowtoggle.svg"},
};

namespace
{

constexpr ToolbarButtonEntry kStandard[] = {
    {kFileOpenCommand, 439}, {0, 0}, {ID_FILE_PRINT, 442}, {0, 0}, {kActivateModelInfoCommand, 444},
};
constexpr ToolbarButtonEntry kCamera[] = {
    {kOrbitToolCommand, 400},      {kPanToolCommand, 402},     {kZoomToolCommand, 393},
    {kZoomWindowToolCommand, 391}, {kZoomExtentsCommand, 396}, {kPreviousCameraCommand, 389},
    {kLookAroundToolCommand, 403}, {kWalkToolCommand, 397},
};
constexpr ToolbarButtonEntry kViews[] = {
    {kViewIsoCommand, 450},   {kViewTopCommand, 456},  {kViewFrontCommand, 448},
    {kViewRightCommand, 454}, {kViewBackCommand, 446}, {kViewLeftCommand, 453},
};
constexpr ToolbarButtonEntry kStyles[] = {
    {kXRayButton, 432},
    {kBackEdgesButton, 480},
    {0, 0},
    {kWireframeButton, 424},
    {kHiddenLineButton, 427},
    {kShadedButton, 428},
    {kShadedWithTexturesButton, 430},
    {kMonochromeButton, 473},
};
constexpr ToolbarButtonEntry kShadows[] = {
    {kToggleShadowsCommand, 459},
    {kShadowDatePlaceholder, 459},
    {kShadowTimePlaceholder, 459},
};

struct CommandText
{
    UINT command;
    const char* prompt;
    const char* tooltip;
};

// The string-table entries of the toolbar commands: status-bar prompt, then tooltip.
constexpr CommandText kCommandTexts[] = {
    {kFileOpenCommand, "Open an existing model.", "Open"},
    {ID_FILE_PRINT, "Print the active model.", "Print"},
    {kActivateModelInfoCommand, "Activate the Model Info window.", "Model Info"},
    {kOrbitToolCommand, "Orbit the camera view about the model.", "Orbit"},
    {kPanToolCommand, "Pan the camera view vertically or horizontally.", "Pan"},
    {kZoomToolCommand, "Zoom the camera view in or out.", "Zoom"},
    {kZoomWindowToolCommand, "Zoom the camera to show everything inside the selected window.",
     "Zoom Window"},
    {kZoomExtentsCommand, "Zoom the camera view in or out to show the entire model.",
     "Zoom Extents"},
    {kPreviousCameraCommand, "Undo to the previous camera view.", "Previous"},
    {kLookAroundToolCommand, "Pivot camera view about a stationary point.", "Look Around"},
    {kWalkToolCommand, "Walk with the camera", "Walk"},
    {kViewIsoCommand, "Move the camera to the nearest isometric view of the model.", "Iso"},
    {kViewTopCommand, "Move the camera to the top view of the model.", "Top"},
    {kViewFrontCommand, "Move the camera to the front view of the model.", "Front"},
    {kViewRightCommand, "Move the camera to the right view of the model.", "Right"},
    {kViewBackCommand, "Move the camera to the back view of the model.", "Back"},
    {kViewLeftCommand, "Move the camera to the left view of the model.", "Left"},
    {kXRayButton, "Display the model with globally transparent faces", "X-Ray"},
    {kBackEdgesButton, "Display the model with back edges dashed", "Back Edges"},
    {kWireframeButton, "Display only edges in the model", "Wireframe"},
    {kHiddenLineButton, "Hide all back edges and face colors in the model.", "Hidden Line"},
    {kShadedButton, "Display the model with solid colored faces.", "Shaded"},
    {kShadedWithTexturesButton, "Display the model with textured faces", "Shaded With Textures"},
    {kMonochromeButton, "Display the model with only front and back face colors", "Monochrome"},
    {kToggleShadowsCommand, "Toggle shadows on/off in the model.", "Show/Hide Shadows"},
    {kShadowDatePlaceholder, "Date", "Change the date to change the shadows."},
    {kShadowTimePlaceholder, "Time", "Change the time to change the shadows."},
};

} // namespace

const ToolbarTable kStandardToolbarTable = {"Standard", kStandardToolbarId, kStandard, 5};
const ToolbarTable kCameraToolbarTable = {"Camera", kCameraToolbarId, kCamera, 8};
const ToolbarTable kViewsToolbarTable = {"Views", kViewsToolbarId, kViews, 6};
const ToolbarTable kStylesToolbarTable = {"Styles", kStylesToolbarId, kStyles, 8};
const ToolbarTable kShadowsToolbarTable = {"Shadows", kShadowsToolbarId, kShadows, 3};

void RegisterToolbarCommandTexts()
{
    for (const CommandText& text : kCommandTexts)
    {
        CToolBarBase::SetCommandTexts(text.command,
                                      {Localized(text.prompt), Localized(text.tooltip)});
    }
}
