#pragma once

// Run-time menus on wx: CTarvioMenuWin adds items, separators and submenus to a wxMenu it
// wraps (by position, after the menu's natural insertion place) and shows it as a popup;
// CTvoMenu is a wxMenu whose destruction queues the removal of its run-time commands from
// the command registry, so their ids are freed at the next idle time.

#include "tools/CTarvioMenu.h"

#include <wx/menu.h>

namespace orlend::render
{
class IMorrelView;
}

namespace orlend::viewer
{

// wx takes menu item ids below 0x7FFF only, while the registry's commands (50000 up) and the
// shell's own commands (57600 up) lie above. On wx menus the ids 49152 to 65534 are carried
// as the ids 16384 to 32766, 32768 lower; everything else as it is.
inline constexpr int kWxMenuIdShift = 32768;
inline constexpr int kFirstShiftedCommandId = 49152;
inline constexpr int kLastShiftedCommandId = 65534;
int ToWxMenuId(int commandId);
int FromWxMenuId(int wxId);

class CTarvioMenuWin : public render::CTarvioMenu
{
public:
    // menu: the menu added to (not owned, may be null: every operation then does nothing);
    // ownedMenu: a menu deleted with this object, or null.
    CTarvioMenuWin(wxMenu* menu, wxMenu* ownedMenu);
    ~CTarvioMenuWin() override;

    using render::CTarvioMenu::AddItem;
    void AddItem(const utils::orlend_ustring& text, render::CCommand* command, unsigned int flags,
                 int shortcutCommandId) override;
    void InsertItem(const utils::orlend_ustring& text, render::CCommand* command,
                    unsigned int position, unsigned int flags, int shortcutCommandId) override;
    void AddSeparator() override;
    render::CTarvioMenu* AddSubMenu(const utils::orlend_ustring& text) override;
    render::CTarvioMenu* InsertSubMenu(const utils::orlend_ustring& text,
                                       unsigned int position) override;

    // Where items go: before the last two of an Edit menu, the last four of a Help menu, just
    // before the recent files of a File menu, else at the end. Never past the end.
    unsigned int GetInsertPosition() const;
    // Shows the menu at the view's client point (the screen point without a view) over the
    // application's top window; the chosen run-time command is executed. False when no menu
    // or no top window.
    bool TrackPopup(int x, int y, render::IMorrelView* view);

    wxMenu* GetMenu() const { return m_menu; }

private:
    // The smaller of the position and the natural place.
    unsigned int ClampPosition(unsigned int position) const;

    wxMenu* m_menu = nullptr;
    wxMenu* m_ownedMenu = nullptr;
};

class CTvoMenu : public wxMenu
{
public:
    using wxMenu::wxMenu;
    // Queues the removal of every run-time command id of the menu and its submenus.
    ~CTvoMenu() override;
};

} // namespace orlend::viewer
