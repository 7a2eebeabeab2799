#pragma once

// One menu into which code adds items, separators and submenus at run time, without the
// window system: each item carries a command of the registry (its id comes from there when
// the item is inserted). Every default does nothing; the shell's menus replace them.

#include "foundation/orlend_ustring.h"
#include "tools/CommandRegistry.h"

namespace orlend::render
{

class CTarvioMenu
{
public:
    CTarvioMenu() = default;
    CTarvioMenu(const CTarvioMenu&) = delete;
    CTarvioMenu& operator=(const CTarvioMenu&) = delete;
    virtual ~CTarvioMenu() = default;

    // At the menu's natural insertion place. Flags are the command's menu flags (0x1 grayed,
    // 0x8 checked); the shortcut command's shortcut text follows the item's text; 0 none.
    virtual void AddItem(const utils::orlend_ustring& /*text*/, CCommand* /*command*/,
                         unsigned int /*flags*/, int /*shortcutCommandId*/)
    {
    }
    virtual void InsertItem(const utils::orlend_ustring& /*text*/, CCommand* /*command*/,
                            unsigned int /*position*/, unsigned int /*flags*/,
                            int /*shortcutCommandId*/)
    {
    }
    virtual void AddSeparator() {}
    // A new object for the new submenu, which the caller deletes; null when none was made.
    virtual CTarvioMenu* AddSubMenu(const utils::orlend_ustring& /*text*/) { return nullptr; }
    virtual CTarvioMenu* InsertSubMenu(const utils::orlend_ustring& /*text*/,
                                       unsigned int /*position*/)
    {
        return nullptr;
    }

    // An item calling the function; the menu's registry holds the command made for it.
    void AddItem(const utils::orlend_ustring& text, CCommandFunction::Callback callback,
                 unsigned int flags, int shortcutCommandId);
};

} // namespace orlend::render
