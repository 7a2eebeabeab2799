/*
 * Builds the menu bar's tree once, as static data, from nested calls of small node helpers. Each
 * command id is looked up in the command table for its text and check mark, so the tree itself
 * fixes just the order and grouping. ToolbarShowCommands supplies the ids for the Toolbars
 * submenu, and both public functions return references to statics that live until the program
 * ends.
 */
#include "viewer/MenuBarLayout.h"

#include "tools/CommandIds.h"
#include "tools/CommandTable.h"

#include <cassert>
#include <utility>

using namespace orlend::commands;

namespace orlend::viewer
{

namespace
{

MenuNode Item(int id)
{
    // An id placed in the layout must have a row with menu text in the command table, since the
    // row is dereferenced right after this check.
    const CommandRow* row = FindCommandRow(id);
    assert(row != nullptr && row->menuText != nullptr);
    // The node takes over the row's text pointer without copying the characters, so that text must
    // live as long as the static layout does.
    return MenuNode{id, row->menuText, row->checkable, {}};
}
MenuNode Separator()
{
    // Id 0 together with a null text marks a separator; a submenu has id 0 too, so the text is
    // what tells them apart.
    return MenuNode{};
}
MenuNode Sub(const char* text, std::vector<MenuNode> entries)
{
    return MenuNode{0, text, false, std::move(entries)};
}

// View > Toolbars: a check item per built-in toolbar, then Large Buttons.
std::vector<MenuNode> ToolbarsMenu()
{
    std::vector<MenuNode> entries;
    for (const int command : ToolbarShowCommands())
    {
        entries.push_back(Item(command));
    }
    entries.push_back(Separator());
    entries.push_back(Item(kLargeButtonsCommand));
    return entries;
}

} // namespace

const std::vector<int>& ToolbarShowCommands()
{
    // The order of this list is the order of the items under View > Toolbars; a command added here
    // appears there without a change to ToolbarsMenu.
    static const std::vector<int> commands = {kCameraToolbarCommand, kStylesToolbarCommand,
                                              kShadowsToolbarCommand, kStandardToolbarCommand,
                                              kViewsToolbarCommand};
    return commands;
}

const std::vector<MenuNode>& MenuBarLayout()
{
    // The recent files and the tray list are filled in by the frame in place of their
    // placeholders (kFirstRecentFileCommand, kTrayPlaceholderCommand).
    static const std::vector<MenuNode> layout = {
        Sub("&File", {Item(kFileOpenCommand), Separator(), Item(ID_FILE_PRINT),
                      Item(ID_FILE_PRINT_PREVIEW), Item(kPrintSetupCommand), Separator(),
                      Item(kFirstRecentFileCommand), Separator(), Item(kExitCommand)}),
        Sub("&View",
            {Sub("&Toolbars", ToolbarsMenu()), Separator(), Item(kHiddenGeometryCommand),
             Item(kGuidesCommand), Item(kSectionPlanesCommand), Item(kSectionCutsCommand),
             Item(kAxesCommand), Item(kShadowsCommand), Separator(),
             Sub("Face Style", {Item(kXRayCommand), Separator(), Item(kWireframeCommand),
                                Item(kHiddenLineCommand), Item(kShadedCommand),
                                Item(kShadedWithTexturesCommand), Item(kMonochromeCommand)}),
             Sub("A&nimation",
                 {Item(kPreviousSceneCommand), Item(kNextSceneCommand), Item(kPlayCommand)})}),
        Sub("&Camera",
            {Item(kPreviousCameraCommand), Item(kNextCameraCommand),
             Sub("Standard &Views",
                 {Item(kViewTopCommand), Item(kViewBottomCommand), Item(kViewFrontCommand),
                  Item(kViewBackCommand), Item(kViewLeftCommand), Item(kViewRightCommand),
                  Item(kViewIsoCommand)}),
             Separator(), Item(kParallelProjectionCommand), Item(kPerspectiveCommand), Separator(),
             Item(kOrbitToolCommand), Item(kPanToolCommand), Item(kZoomToolCommand),
             Item(kFieldOfViewToolCommand), Item(kZoomWindowToolCommand), Item(kZoomExtentsCommand),
             Item(kZoomToPhotoCommand), Separator(), Item(kWalkToolCommand),
             Item(kLookAroundToolCommand)}),
        Sub("Window", {Item(kTrayPlaceholderCommand), Separator(), Item(kNewTrayCommand),
                       Separator(), Item(kModelInfoCommand), Item(kPreferencesCommand)}),
        Sub("&Help", {Item(kAboutCommand)}),
    };
    // The tree is const and shared by all callers, so whatever replaces the placeholders has to be
    // done in the menus built from it, not in these nodes.
    return layout;
}

} // namespace orlend::viewer
