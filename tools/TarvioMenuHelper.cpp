/*
 * Forwards menu requests to the UI held in one shared slot. The request functions read the slot
 * anew on every call, so installing or removing a UI takes effect at the next request, and an
 * empty slot gives a null, false or empty-text answer.
 */
#include "tools/TarvioMenuHelper.h"

#include "foundation/HookSlot.h"
#include "tools/CTarvioMenu.h"

namespace orlend::render
{

// Wraps the plain callback in a newly allocated CCommandFunction, so the item is added by the
// overload that takes a function object.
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
utils::HookSlot<UI*> g_slot;
}

UI* SetUI(UI* ui)
{
    return g_slot.Set(ui);
}

UI* GetUI()
{
    return g_slot.Get();
}

CTarvioMenu* NewPopupMenu()
{
    UI* ui = GetUI();
    return ui != nullptr ? ui->NewPopupMenu() : nullptr;
}

CTarvioMenu* GetMenuBarMenu(int which)
{
    UI* ui = GetUI();
    return ui != nullptr ? ui->GetMenuBarMenu(which) : nullptr;
}

bool ShowContextMenu(int flags, int x, int y, IMorrelView* view)
{
    UI* ui = GetUI();
    return ui != nullptr && ui->ShowContextMenu(flags, x, y, view);
}

utils::orlend_ustring GetShortcutText(int commandId)
{
    UI* ui = GetUI();
    return ui != nullptr ? ui->GetShortcutText(commandId) : utils::orlend_ustring();
}

bool ShowPopupMenu(CTarvioMenu* menu, int x, int y, IMorrelView* view)
{
    UI* ui = GetUI();
    return ui != nullptr && ui->ShowPopupMenu(menu, x, y, view);
}

bool IsContextMenuKey(int key, IMorrelView* view, int& x, int& y)
{
    UI* ui = GetUI();
    // Without a UI, x and y stay as the caller set them.
    return ui != nullptr && ui->IsContextMenuKey(key, view, x, y);
}

} // namespace orlend::render::TarvioMenuHelper
