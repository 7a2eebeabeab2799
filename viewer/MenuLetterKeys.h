#pragma once

// The GTK side of the menu bar's keyboard use: letters typed in a menu opened by a click choose
// its items by their underlined letters, and F10 opens the first menu. Interface thread only.

class wxMenu;
class wxMenuBar;

namespace orlend::viewer
{

// Lets the letters typed in the menu, and in its submenus, choose items by their underlined
// letter while no item is selected.
void ChooseItemsByLetter(wxMenu* menu);
// Opens the menu bar's first menu that can open, as its underlined letter with Alt would
// open it; false when none can.
bool OpenFirstMenu(wxMenuBar* bar);

} // namespace orlend::viewer
