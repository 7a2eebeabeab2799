#pragma once

// The menus code builds at run time and the view's context menus, without the window system:
// the shell installs one TarvioMenuHelper::UI at start-up; until then every function answers
// its default (no menu, nothing shown, no shortcut text) and no key asks for a context menu.

#include "foundation/orlend_ustring.h"

namespace orlend::render
{
class CTarvioMenu;
class IMorrelView;
} // namespace orlend::render

namespace orlend::render::TarvioMenuHelper
{

class UI
{
public:
    virtual ~UI() = default;
    // A new, empty popup menu that the caller fills, shows and deletes.
    virtual CTarvioMenu* NewPopupMenu() { return nullptr; }
    // A new object for one menu of the main window's menu bar; the caller deletes it.
    virtual CTarvioMenu* GetMenuBarMenu(int /*which*/) { return nullptr; }
    // Shows the view's context menu at the client point; true when a menu was shown.
    virtual bool ShowContextMenu(int /*flags*/, int /*x*/, int /*y*/, IMorrelView* /*view*/)
    {
        return false;
    }
    // The keyboard shortcut of a resource command, as shown after a tab in a menu item.
    virtual utils::orlend_ustring GetShortcutText(int /*commandId*/) { return {}; }
    // The point is in the view's client pixels, or on the screen without a view.
    virtual bool ShowPopupMenu(CTarvioMenu* /*menu*/, int /*x*/, int /*y*/, IMorrelView* /*view*/)
    {
        return false;
    }
    // The key asks for a context menu; x and y (preset to 0) give where, in client pixels.
    virtual bool IsContextMenuKey(int /*key*/, IMorrelView* /*view*/, int& /*x*/, int& /*y*/)
    {
        return false;
    }
};

// Installs the process-wide instance (not owned; null removes it); returns the previous one.
UI* SetUI(UI* ui);
UI* GetUI();

CTarvioMenu* NewPopupMenu();
CTarvioMenu* GetMenuBarMenu(int which);
bool ShowContextMenu(int flags, int x, int y, IMorrelView* view);
utils::orlend_ustring GetShortcutText(int commandId);
bool ShowPopupMenu(CTarvioMenu* menu, int x, int y, IMorrelView* view);
bool IsContextMenuKey(int key, IMorrelView* view, int& x, int& y);

} // namespace orlend::render::TarvioMenuHelper
