/*
 * Holds the constant tables the toolbars are built from: a list pairing numeric image keys with
 * SVG file names, and five toolbars, each with a name, an id and an ordered run of buttons. Each
 * button takes its image key from the command table at compile time, so the two cannot drift
 * apart. Compile-time checks then stop the build if a button has no key. Nothing here runs or
 * changes while the program is running.
 */
#include "viewer/ToolBarTables.h"

#include "tools/CommandIds.h"
#include "tools/CommandTable.h"

#include <iterator>

using namespace orlend::commands;

// The array size is fixed by the declared count: one entry too many fails to compile, while one
// too few compiles and leaves a zeroed entry at the end, so change the count together with the
// rows.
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

// A button of the command, with the command's own toolbar image; {0, 0} is a separator.
constexpr ToolbarButtonEntry Button(int command)
{
    // Being used in constexpr arrays, this needs a key lookup that the compiler can evaluate.
    return {command, CommandImageKey(command)};
}
constexpr ToolbarButtonEntry kSeparator = {0, 0};

// Array order is button order, and separators count as entries: three buttons and two separators
// make five.
constexpr ToolbarButtonEntry kStandard[] = {
    Button(kFileOpenCommand),          kSeparator, Button(ID_FILE_PRINT), kSeparator,
    Button(kActivateModelInfoCommand),
};
constexpr ToolbarButtonEntry kCamera[] = {
    Button(kOrbitToolCommand),      Button(kPanToolCommand),     Button(kZoomToolCommand),
    Button(kZoomWindowToolCommand), Button(kZoomExtentsCommand), Button(kPreviousCameraCommand),
    Button(kLookAroundToolCommand), Button(kWalkToolCommand),
};
constexpr ToolbarButtonEntry kViews[] = {
    Button(kViewIsoCommand),   Button(kViewTopCommand),  Button(kViewFrontCommand),
    Button(kViewRightCommand), Button(kViewBackCommand), Button(kViewLeftCommand),
};
constexpr ToolbarButtonEntry kStyles[] = {
    Button(kXRayButton),
    Button(kBackEdgesButton),
    kSeparator,
    Button(kWireframeButton),
    Button(kHiddenLineButton),
    Button(kShadedButton),
    Button(kShadedWithTexturesButton),
    Button(kMonochromeButton),
};
// The two placeholders are checked like ordinary buttons, so their commands need a positive image
// key too.
constexpr ToolbarButtonEntry kShadows[] = {
    Button(kToggleShadowsCommand),
    Button(kShadowDatePlaceholder),
    Button(kShadowTimePlaceholder),
};

// Every button has its image: a command whose row lost its image would show the unknown one.
constexpr bool AllHaveImages(const ToolbarButtonEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Separators are exempt because their command is 0. Only the key's sign is tested, not
        // whether the image list above has a row for it.
        if (entries[i].command != 0 && entries[i].imageKey <= 0)
        {
            return false;
        }
    }
    return true;
}
// A new button array needs its own line here, or its keys go unchecked.
static_assert(AllHaveImages(kStandard, std::size(kStandard)));
static_assert(AllHaveImages(kCamera, std::size(kCamera)));
static_assert(AllHaveImages(kViews, std::size(kViews)));
static_assert(AllHaveImages(kStyles, std::size(kStyles)));
static_assert(AllHaveImages(kShadows, std::size(kShadows)));

} // namespace

// The count is taken from the array, so adding or removing a button needs no other edit; kStandard
// gives 5. Separators are included in it.
const ToolbarTable kStandardToolbarTable = {"Standard", kStandardToolbarId, kStandard,
                                            static_cast<int>(std::size(kStandard))};
const ToolbarTable kCameraToolbarTable = {"Camera", kCameraToolbarId, kCamera,
                                          static_cast<int>(std::size(kCamera))};
const ToolbarTable kViewsToolbarTable = {"Views", kViewsToolbarId, kViews,
                                         static_cast<int>(std::size(kViews))};
const ToolbarTable kStylesToolbarTable = {"Styles", kStylesToolbarId, kStyles,
                                          static_cast<int>(std::size(kStyles))};
const ToolbarTable kShadowsToolbarTable = {"Shadows", kShadowsToolbarId, kShadows,
                                           static_cast<int>(std::size(kShadows))};
