#include "viewer/CTarvioMenuWin.h"

#include "lunatra/WxText.h"
#include "render/api/IMorrelView.h"
#include "tools/CommandIds.h"
#include "tools/TarvioMenuHelper.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/window.h>

namespace orlend::viewer
{

namespace
{

void QueueCommandRemovals(wxMenu& menu)
{
    for (size_t position = 0; position < menu.GetMenuItemCount(); ++position)
    {
        wxMenuItem* item = menu.FindItemByPosition(position);
        if (item == nullptr)
        {
            continue;
        }
        if (wxMenu* submenu = item->GetSubMenu())
        {
            QueueCommandRemovals(*submenu);
            continue;
        }
        const int id = FromWxMenuId(item->GetId());
        if (id >= orlend::commands::kFirstRegistryCommandId &&
            id <= orlend::commands::kLastRoutedCommandId)
        {
            render::RemoveCommand(id, true);
        }
    }
}

} // namespace

int ToWxMenuId(int commandId)
{
    return commandId >= kFirstShiftedCommandId && commandId <= kLastShiftedCommandId
               ? commandId - kWxMenuIdShift
               : commandId;
}

int FromWxMenuId(int wxId)
{
    return wxId >= kFirstShiftedCommandId - kWxMenuIdShift &&
                   wxId <= kLastShiftedCommandId - kWxMenuIdShift
               ? wxId + kWxMenuIdShift
               : wxId;
}

CTarvioMenuWin::CTarvioMenuWin(wxMenu* menu, wxMenu* ownedMenu)
    : m_menu(menu), m_ownedMenu(ownedMenu)
{
}

CTarvioMenuWin::~CTarvioMenuWin()
{
    delete m_ownedMenu;
}

unsigned int CTarvioMenuWin::GetInsertPosition() const
{
    if (m_menu == nullptr || m_menu->GetMenuItemCount() == 0)
    {
        return 0;
    }
    const auto count = static_cast<unsigned int>(m_menu->GetMenuItemCount());
    unsigned int position = count;
    const int first = FromWxMenuId(m_menu->FindItemByPosition(0)->GetId());
    if (count > 2)
    {
        if (first == commands::kEditUndoCommand)
        {
            position = count - 2;
        }
        else if (first == commands::kHelpFinderCommand)
        {
            position = count - 4; // wraps for three items: clamped to the end below
        }
        else if (first == commands::kFileNewCommand)
        {
            for (unsigned int index = 1; index < count; ++index)
            {
                if (FromWxMenuId(m_menu->FindItemByPosition(index)->GetId()) ==
                    commands::kFirstRecentFileCommand)
                {
                    position = index - 1;
                    break;
                }
            }
        }
    }
    // wx refuses positions past the end, where the menus of other systems append.
    return std::min(position, count);
}

unsigned int CTarvioMenuWin::ClampPosition(unsigned int position) const
{
    return std::min(position, GetInsertPosition());
}

void CTarvioMenuWin::AddItem(const utils::orlend_ustring& text, render::CCommand* command,
                             unsigned int flags, int shortcutCommandId)
{
    InsertItem(text, command, GetInsertPosition(), flags, shortcutCommandId);
}

void CTarvioMenuWin::InsertItem(const utils::orlend_ustring& text, render::CCommand* command,
                                unsigned int position, unsigned int flags, int shortcutCommandId)
{
    if (command == nullptr)
    {
        return;
    }
    if (m_menu == nullptr)
    {
        // No item takes the command: one without an id, which nothing else holds (the callback
        // form of AddItem makes such commands), goes here. A registered one stays the
        // registry's.
        if (command->GetCommandId() == 0)
        {
            command->Release();
        }
        return;
    }
    const int id = render::AssignCommandId(command);
    if (id == 0)
    {
        // No id is left in the routed range: an item there would never run. The command,
        // which nothing else holds, goes with it.
        command->Release();
        return;
    }
    utils::orlend_ustring label = text;
    const utils::orlend_ustring shortcut =
        render::TarvioMenuHelper::GetShortcutText(shortcutCommandId);
    if (!shortcut.empty())
    {
        label += u"\t";
        label += shortcut;
    }
    // A wx item takes a check mark only when made checkable: an item made with the check bit
    // is; its mark itself comes from the update handler when the menu opens.
    const wxItemKind kind = (flags & render::kCommandChecked) != 0 ? wxITEM_CHECK : wxITEM_NORMAL;
    m_menu->Insert(ClampPosition(position), ToWxMenuId(id), ToWxString(label), wxString(), kind);
    command->SetMenuFlags(flags);
    if (shortcutCommandId != 0)
    {
        command->SetShortcutCommandId(shortcutCommandId);
    }
}

void CTarvioMenuWin::AddSeparator()
{
    if (m_menu != nullptr)
    {
        m_menu->InsertSeparator(GetInsertPosition());
    }
}

render::CTarvioMenu* CTarvioMenuWin::AddSubMenu(const utils::orlend_ustring& text)
{
    return InsertSubMenu(text, GetInsertPosition());
}

render::CTarvioMenu* CTarvioMenuWin::InsertSubMenu(const utils::orlend_ustring& text,
                                                   unsigned int position)
{
    if (m_menu == nullptr)
    {
        return nullptr;
    }
    const unsigned int at = ClampPosition(position);
    m_menu->Insert(at, wxID_ANY, ToWxString(text), new wxMenu());
    wxMenuItem* item = m_menu->FindItemByPosition(at);
    wxMenu* submenu = item != nullptr ? item->GetSubMenu() : nullptr;
    return submenu != nullptr ? new CTarvioMenuWin(submenu, nullptr) : nullptr;
}

bool CTarvioMenuWin::TrackPopup(int x, int y, render::IMorrelView* view)
{
    if (m_menu == nullptr)
    {
        return false;
    }
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (top == nullptr)
    {
        return false;
    }
    if (view != nullptr)
    {
        view->ClientToScreen(x, y);
    }
    const wxPoint at = top->ScreenToClient(wxPoint(x, y));
    const int chosenWxId = top->GetPopupMenuSelectionFromUser(*m_menu, at);
    if (chosenWxId == wxID_NONE)
    {
        return true;
    }
    const int chosen = FromWxMenuId(chosenWxId);
    if (!render::ExecuteRegistryCommand(chosen))
    {
        // The shell's own commands take their usual way through the top window.
        wxCommandEvent event(wxEVT_MENU, chosenWxId);
        event.SetEventObject(top);
        top->GetEventHandler()->ProcessEvent(event);
    }
    return true;
}

CTvoMenu::~CTvoMenu()
{
    QueueCommandRemovals(*this);
}

} // namespace orlend::viewer
