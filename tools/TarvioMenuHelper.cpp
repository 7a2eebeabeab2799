#include "tools/TarvioMenuHelper.h"

#include "tools/CTarvioMenu.h"

namespace orlend::render
{

void CTarvioMenu::AddItem(const utils::orlend_ustring& text, CCommandFunction::Callback callback,
                          unsigned int flags, int shortcutCommandId)
{
    AddItem(text, new CCommandFunction(callback), flags, shortcutCommandId);
}

} // namespace orlend::render

namespace orlend::render::TarvioMenuHelper
{

namespace
{
UI* g_ui = nullptr;
}

UI* SetUI(UI* ui)
{
    UI* previous = g_ui;
    g_ui = ui;
    return previous;
}

UI* GetUI()
{
    return g_ui;
}

CTarvioMenu* NewPopupMenu()
{
    return g_ui != nullptr ? g_ui->NewPopupMenu() : nullptr;
}

CTarvioMenu* GetMenuBarMenu(int which)
{
    return g_ui != nullptr ? g_ui->GetMenuBarMenu(which) : nullptr;
}

bool ShowContextMenu(int flags, int x, int y, IMorrelView* view)
{
    return g_ui != nullptr && g_ui->ShowContextMenu(flags, x, y, view);
}

utils::orlend_ustring GetShortcutText(int commandId)
{
    return g_ui != nullptr ? g_ui->GetShortcutText(commandId) : utils::orlend_ustring();
}

bool ShowPopupMenu(CTarvioMenu* menu, int x, int y, IMorrelView* view)
{
    return g_ui != nullptr && g_ui->ShowPopupMenu(menu, x, y, view);
}

bool IsContextMenuKey(int key, IMorrelView* view, int& x, int& y)
{
    return g_ui != nullptr && g_ui->IsContextMenuKey(key, view, x, y);
}

} // namespace orlend::render::TarvioMenuHelper
