#pragma once

// The layout of the main window's menu bar (menu 303): its menus, submenus, separators and
// the commands in them, in order. A command's text and check mark are its row's in the command
// table, so the layout names ids only. Plain data; nothing here needs the window system.

#include <vector>

namespace orlend::viewer
{

// A command's item (id, its untranslated menu text and check mark from the command table), a
// separator (id 0, no text) or a submenu (its untranslated title and entries).
struct MenuNode
{
    int id = 0;
    const char* text = nullptr;
    bool checkable = false;
    std::vector<MenuNode> entries;
};

// The menus of the bar, each a submenu node, built on the first request.
const std::vector<MenuNode>& MenuBarLayout();

// The built-in toolbars' show commands, in the one order that both View > Toolbars and the
// toolbars' right-click menu list them.
const std::vector<int>& ToolbarShowCommands();

} // namespace orlend::viewer
