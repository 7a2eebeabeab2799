#pragma once

// The rules of toolbar customisation, on plain data: the catalogue of commands the Customize
// dialog offers (by category, the menu a command sits in, with its text and image), and the
// contents of every toolbar as lists of command ids (0 a separator) with the edits a user may
// make: add a command, move, remove, insert or take out a separator, make, rename and delete
// user-defined toolbars (ids 59432 to 59441), and reset a built-in toolbar to its table.
// Protected commands (the buttons that host the shadow sliders, the user toolbars' customise
// button) are never copied, moved or removed. Each edit answers false and changes nothing
// when a rule refuses it.
//
// The user-defined toolbars are kept as one binary value (SaveUserToolbars); a value that is
// damaged, cut short or not ours is refused whole, so that the program falls back to its
// built-in toolbars only. No window-system code; any thread, one at a time.

#include "platform/win32/WinTypes.h"
#include "viewer/ToolBarTables.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One entry of a menu tree the catalogue is built from: an item (id and text, texts may carry
// '&' mnemonics and a tab before the accelerator), a separator (id 0, no entries) or a submenu.
struct CustomizeMenuEntry
{
    int id = 0;
    std::string text;
    std::vector<CustomizeMenuEntry> entries;
};

// One command the Commands page offers.
struct CustomizeCommand
{
    UINT command = 0;
    std::string text;
    std::string category;
    // The image index in the toolbars' shared lists, -1 for none.
    int image = -1;
};

// The commands of the menus (each top-level menu a category, submenus included) and then of
// the toolbars' tables that no menu holds (in a category named after the toolbar). A command
// is listed once; excluded and protected commands are left out. The texts of toolbar-only
// commands come from tooltipOf; images from imageOf (-1 none).
std::vector<CustomizeCommand> BuildCommandCatalogue(
    const std::vector<CustomizeMenuEntry>& menus, const std::vector<const ToolbarTable*>& toolbars,
    const std::function<std::string(UINT)>& tooltipOf, const std::function<int(UINT)>& imageOf,
    const std::vector<UINT>& excluded, const std::vector<UINT>& protectedCommands);

// A menu text without its mnemonic marks and accelerator ("&Open...\tCtrl+O" is "Open...").
std::string StripMenuText(const std::string& text);

struct ToolbarLayout
{
    UINT id = 0;
    std::string name;
    bool user = false;
    std::vector<UINT> buttons;
};

class CToolbarLayouts
{
public:
    // Bounds of a restored value, which is outside input.
    static constexpr size_t kMaxButtons = 256;
    static constexpr size_t kMaxNameBytes = 256;

    // The built-in toolbars with their tables' buttons.
    CToolbarLayouts(const std::vector<const ToolbarTable*>& builtIns,
                    std::vector<UINT> protectedCommands);

    const std::vector<ToolbarLayout>& GetToolbars() const { return m_toolbars; }
    // Null for an id no toolbar has.
    const ToolbarLayout* Find(UINT id) const;
    bool IsProtected(UINT command) const;
    void SetProtectedCommands(std::vector<UINT> commands) { m_protected = std::move(commands); }

    // Replaces a toolbar's buttons with what its window holds; false for an unknown id.
    bool SetButtons(UINT toolbar, std::vector<UINT> buttons);

    // A copy of the command before the button at index (at the end when index is past it;
    // before a user toolbar's customise button, which stays last).
    bool AddButton(UINT toolbar, UINT command, int index);
    // Moves the button at fromIndex to stand before the button that is at toIndex before the
    // move (the end when past it), on the same or another toolbar.
    bool MoveButton(UINT fromToolbar, int fromIndex, UINT toToolbar, int toIndex);
    bool RemoveButton(UINT toolbar, int index);
    // A separator before the button at index: not before the first button, not next to
    // another separator.
    bool InsertSeparator(UINT toolbar, int index);
    // Takes out the separator just before the button at index.
    bool RemoveSeparatorBefore(UINT toolbar, int index);

    // A user toolbar with the name (surrounding blanks dropped) and its customise button: the
    // id it got, or 0 when the name is empty or used, or all ten ids are taken.
    UINT NewUserToolbar(const std::string& name);
    bool RenameUserToolbar(UINT id, const std::string& name);
    bool DeleteUserToolbar(UINT id);
    // A built-in toolbar's table back exactly; false for a user toolbar or an unknown id.
    bool Reset(UINT id);
    // The table of a built-in toolbar, or null.
    const ToolbarTable* GetTable(UINT id) const;

    // The user toolbars (id, name, buttons) as the stored value, and restored from one:
    // false (and no change) for a value that cannot be read whole or breaks a rule.
    std::vector<uint8_t> SaveUserToolbars() const;
    bool RestoreUserToolbars(const std::vector<uint8_t>& value);

private:
    ToolbarLayout* FindMutable(UINT id);
    bool IsNameFree(const std::string& name, UINT except) const;
    // The highest index a button may be put at (before a trailing customise button).
    static int InsertLimit(const ToolbarLayout& layout);

    std::vector<const ToolbarTable*> m_tables;
    std::vector<ToolbarLayout> m_toolbars;
    std::vector<UINT> m_protected;
};
