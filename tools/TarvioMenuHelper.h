#pragma once

// The context menus of the view, without the window system: the shell installs one
// TarvioMenuHelper::UI; until then no menu is shown and no key asks for one.

namespace orlend::render
{
class IMorrelView;
}

namespace orlend::render::TarvioMenuHelper
{

class UI
{
public:
    virtual ~UI() = default;
    // Shows the view's context menu at the client point; true when a menu was shown.
    virtual bool ShowContextMenu(int /*flags*/, int /*x*/, int /*y*/, IMorrelView* /*view*/)
    {
        return false;
    }
    // The key asks for a context menu (the menu key, Shift+F10); point is where to show it,
    // in client pixels.
    virtual bool IsContextMenuKey(int /*key*/, IMorrelView* /*view*/, int& /*x*/, int& /*y*/)
    {
        return false;
    }
};

// Installs the process-wide instance (not owned; null removes it); returns the previous one.
UI* SetUI(UI* ui);
UI* GetUI();

bool ShowContextMenu(int flags, int x, int y, IMorrelView* view);
bool IsContextMenuKey(int key, IMorrelView* view, int& x, int& y);

} // namespace orlend::render::TarvioMenuHelper
