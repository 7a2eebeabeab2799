#include "viewer/ToolBarTables.h"

#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "viewer/ToolBarBase.h"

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
    {57601, 439}, {0, 0}, {57607, 442}, {0, 0}, {10538, 444},
};
constexpr ToolbarButtonEntry kCamera[] = {
    {10508, 400}, {10523, 402}, {10509, 393}, {10526, 391},
    {10527, 396}, {10529, 389}, {10525, 403}, {10520, 397},
};
constexpr ToolbarButtonEntry kViews[] = {
    {10507, 450}, {10501, 456}, {10502, 448}, {10503, 454}, {10505, 446}, {10504, 453},
};
constexpr ToolbarButtonEntry kStyles[] = {
    {10513, 432}, {10619, 480}, {0, 0},       {10510, 424},
    {10511, 427}, {10512, 428}, {10539, 430}, {10593, 473},
};
constexpr ToolbarButtonEntry kShadows[] = {
    {1213, 459},
    {10632, 459},
    {10633, 459},
};

struct CommandText
{
    UINT command;
    const char* prompt;
    const char* tooltip;
};

// The string-table entries of the toolbar commands: status-bar prompt, then tooltip.
constexpr CommandText kCommandTexts[] = {
    {57601, "Open an existing model.", "Open"},
    {57607, "Print the active model.", "Print"},
    {10538, "Activate the Model Info window.", "Model Info"},
    {10508, "Orbit the camera view about the model.", "Orbit"},
    {10523, "Pan the camera view vertically or horizontally.", "Pan"},
    {10509, "Zoom the camera view in or out.", "Zoom"},
    {10526, "Zoom the camera to show everything inside the selected window.", "Zoom Window"},
    {10527, "Zoom the camera view in or out to show the entire model.", "Zoom Extents"},
    {10529, "Undo to the previous camera view.", "Previous"},
    {10525, "Pivot camera view about a stationary point.", "Look Around"},
    {10520, "Walk with the camera", "Walk"},
    {10507, "Move the camera to the nearest isometric view of the model.", "Iso"},
    {10501, "Move the camera to the top view of the model.", "Top"},
    {10502, "Move the camera to the front view of the model.", "Front"},
    {10503, "Move the camera to the right view of the model.", "Right"},
    {10505, "Move the camera to the back view of the model.", "Back"},
    {10504, "Move the camera to the left view of the model.", "Left"},
    {10513, "Display the model with globally transparent faces", "X-Ray"},
    {10619, "Display the model with back edges dashed", "Back Edges"},
    {10510, "Display only edges in the model", "Wireframe"},
    {10511, "Hide all back edges and face colors in the model.", "Hidden Line"},
    {10512, "Display the model with solid colored faces.", "Shaded"},
    {10539, "Display the model with textured faces", "Shaded With Textures"},
    {10593, "Display the model with only front and back face colors", "Monochrome"},
    {1213, "Toggle shadows on/off in the model.", "Show/Hide Shadows"},
    {10632, "Date", "Change the date to change the shadows."},
    {10633, "Time", "Change the time to change the shadows."},
};

} // namespace

const ToolbarTable kStandardToolbarTable = {"Standard", 303, kStandard, 5};
const ToolbarTable kCameraToolbarTable = {"Camera", 360, kCamera, 8};
const ToolbarTable kViewsToolbarTable = {"Views", 362, kViews, 6};
const ToolbarTable kStylesToolbarTable = {"Styles", 355, kStyles, 8};
const ToolbarTable kShadowsToolbarTable = {"Shadows", 103, kShadows, 3};

void RegisterToolbarCommandTexts()
{
    for (const CommandText& text : kCommandTexts)
    {
        CToolBarBase::SetCommandTexts(text.command,
                                      {Localized(text.prompt), Localized(text.tooltip)});
    }
}
