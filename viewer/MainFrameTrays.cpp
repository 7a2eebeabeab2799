// The main frame's tray commands: the Window menu's tray list, New Tray, and the commands of
// each tray's submenu.

#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "tools/CommandIds.h"
#include "tools/CommandTable.h"
#include "viewer/CMainFrame.h"
#include "viewer/IDockingTrayManager.h"
#include "viewer/ToolBarBase.h"

#include <algorithm>
#include <optional>
#include <wx/menu.h>

using namespace orlend::commands;

namespace
{

// The submenu template of one tray (menu 586's first submenu): each kind's first id, whose row
// holds the text and check mark, or 0 for a separator.
constexpr int kTrayTemplate[] = {
    kFirstToggleTrayCommand,      kFirstRenameTrayCommand,     kFirstDeleteTrayCommand, 0,
    kFirstDisplaySettingsCommand, kFirstShadowSettingsCommand,
};

// What a per-tray command does: each kind takes kTrayCommandsPerKind ids from its first, in
// this order, one id per tray.
enum class TrayCommandKind
{
    // The values count from 0 and come from dividing an id's offset, so their order must follow
    // the id layout, not the order of the menu template.
    ToggleVisible, // kFirstToggleTrayCommand
    Delete,        // kFirstDeleteTrayCommand
    DisplaySettings,
    ShadowSettings,
    Rename,
};

struct TrayCommand
{
    TrayCommandKind kind;
    int tray;
};

// The kind and tray of a per-tray command id; none for any other id.
std::optional<TrayCommand> DecodeTrayCommand(int commandId)
{
    // The range runs from the first toggle id through the last rename id, Rename being the last
    // kind.
    if (commandId < kFirstToggleTrayCommand ||
        commandId >= kFirstRenameTrayCommand + kTrayCommandsPerKind)
    {
        return std::nullopt;
    }
    const int offset = commandId - kFirstToggleTrayCommand;
    // An offset of 2 * kTrayCommandsPerKind + 3 divides to 2, DisplaySettings, and leaves 3, the
    // fourth tray.
    return TrayCommand{static_cast<TrayCommandKind>(offset / kTrayCommandsPerKind),
                       offset % kTrayCommandsPerKind};
}

// The first id of a kind, as the ids are laid out.
constexpr int FirstIdOf(TrayCommandKind kind)
{
    return kFirstToggleTrayCommand + static_cast<int>(kind) * kTrayCommandsPerKind;
}
// These stop the build if the ids are laid out in another order than the enum, which would make
// the decoding run the wrong command.
static_assert(FirstIdOf(TrayCommandKind::Delete) == kFirstDeleteTrayCommand);
static_assert(FirstIdOf(TrayCommandKind::DisplaySettings) == kFirstDisplaySettingsCommand);
static_assert(FirstIdOf(TrayCommandKind::ShadowSettings) == kFirstShadowSettingsCommand);
static_assert(FirstIdOf(TrayCommandKind::Rename) == kFirstRenameTrayCommand);

} // namespace

// No value means that the id is not a per-tray command; an id of a tray that does not exist still
// gets a known state.
std::optional<CMainFrame::CommandState> CMainFrame::GetTrayCommandState(int commandId)
{
    const std::optional<TrayCommand> command = DecodeTrayCommand(commandId);
    if (!command)
    {
        return std::nullopt;
    }
    CommandState state;
    state.known = true;
    const int tray = command->tray;
    // Tested first in each expression below, so the manager is never asked about a missing tray.
    const bool isTray = m_trayManager != nullptr && tray < m_trayManager->GetTrayCount();
    switch (command->kind)
    {
    case TrayCommandKind::ToggleVisible:
        // An auto-hide tray cannot be toggled by command.
        state.enabled = isTray && !m_trayManager->IsTrayAutoHide(tray);
        break;
    case TrayCommandKind::DisplaySettings:
        state.checkable = true;
        state.checked =
            isTray && m_trayManager->TrayHasPanel(tray, IDockingTrayManager::kDisplaySettingsPanel);
        break;
    case TrayCommandKind::ShadowSettings:
        state.checkable = true;
        state.checked =
            isTray && m_trayManager->TrayHasPanel(tray, IDockingTrayManager::kShadowSettingsPanel);
        break;
    case TrayCommandKind::Delete:
    case TrayCommandKind::Rename:
        break;
    }
    return state;
}

// Returns whether the id belongs to the per-tray range, not whether anything was done.
bool CMainFrame::HandleTrayCommand(int commandId)
{
    const std::optional<TrayCommand> command = DecodeTrayCommand(commandId);
    if (!command)
    {
        return false;
    }
    const int tray = command->tray;
    if (!m_trayManager || tray >= m_trayManager->GetTrayCount())
    {
        // The id is ours although its tray is gone, so it counts as handled.
        return true;
    }
    switch (command->kind)
    {
    case TrayCommandKind::ToggleVisible:
        m_trayManager->ToggleTrayVisible(tray);
        break;
    case TrayCommandKind::Delete:
        m_trayManager->DeleteTrayWithPrompt(tray);
        break;
    case TrayCommandKind::DisplaySettings:
        OnTrayPanel(tray, IDockingTrayManager::kDisplaySettingsPanel);
        break;
    case TrayCommandKind::ShadowSettings:
        OnTrayPanel(tray, IDockingTrayManager::kShadowSettingsPanel);
        break;
    case TrayCommandKind::Rename:
        OnRenameTray(tray);
        break;
    }
    return true;
}

// Sums up what the tray list would show, as text that can be compared. A visible tray "A" and a
// hidden tray "B" give "+A" and "-B", each ended by a newline; with no manager the text is empty.
wxString CMainFrame::DescribeTrayList() const
{
    wxString description;
    if (CToolBarBase::IsCustomizeMode())
    {
        return "customizing";
    }
    const int count =
        m_trayManager ? std::min(m_trayManager->GetTrayCount(), kTrayCommandsPerKind) : 0;
    for (int i = 0; i < count; ++i)
    {
        description << (m_trayManager->IsTrayVisible(i) ? '+' : '-')
                    << m_trayManager->GetTrayName(i) << '\n';
    }
    return description;
}

// Rebuilds the tray list in place: the old entries go, then one submenu per tray is inserted where
// the placeholder stood.
void CMainFrame::BuildTrayList(wxMenu* windowMenu)
{
    if (windowMenu == nullptr)
    {
        return;
    }
    m_trayListShown = DescribeTrayList();
    size_t position = 0;
    if (wxMenuItem* placeholder = windowMenu->FindChildItem(kTrayPlaceholderCommand, &position))
    {
        // The position is kept in a member because the placeholder is destroyed here and later
        // rebuilds will not find it.
        m_trayListPosition = static_cast<int>(position);
        windowMenu->Destroy(placeholder);
    }
    for (wxMenuItem* item : m_trayListItems)
    {
        // Destroy deletes the item with its submenu, so the stored pointers are dead until the
        // list is cleared below.
        windowMenu->Destroy(item);
    }
    m_trayListItems.clear();
    // Negative means that no placeholder position is known, so there is nowhere to insert.
    if (m_trayListPosition < 0)
    {
        return;
    }
    if (CToolBarBase::IsCustomizeMode())
    {
        // While the toolbars are customised the menus show their items as they are made.
        windowMenu->Insert(static_cast<size_t>(m_trayListPosition), kTrayPlaceholderCommand,
                           Localized(CommandMenuText(kTrayPlaceholderCommand)));
        return;
    }
    if (!m_trayManager)
    {
        return;
    }
    // A tray index of kTrayCommandsPerKind or more would run into the next kind's ids: its toggle
    // id would be a delete id.
    const int count = std::min(m_trayManager->GetTrayCount(), kTrayCommandsPerKind);
    for (int i = 0; i < count; ++i)
    {
        auto* sub = new wxMenu();
        for (const int firstId : kTrayTemplate)
        {
            // The template's 0 is no command and has no row, which is what makes it a separator.
            const CommandRow* row = FindCommandRow(firstId);
            if (row == nullptr)
            {
                sub->AppendSeparator();
                continue;
            }
            // The first tray cannot be deleted.
            if (i == 0 && firstId == kFirstDeleteTrayCommand)
            {
                continue;
            }
            const char* text = row->menuText;
            // The toggle's text says what it does to the tray as it is now.
            if (firstId == kFirstToggleTrayCommand && !m_trayManager->IsTrayVisible(i))
            {
                text = "Show Tray";
            }
            // Adding the tray index to the kind's first id is the reverse of DecodeTrayCommand.
            sub->Append(firstId + i, Localized(text), wxString(),
                        row->checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        // Offsetting by i keeps the trays in index order; the menu takes ownership of the submenu.
        wxMenuItem* inserted = windowMenu->Insert(static_cast<size_t>(m_trayListPosition + i),
                                                  wxID_ANY, m_trayManager->GetTrayName(i), sub);
        m_trayListItems.push_back(inserted);
    }
}

void CMainFrame::OnNewTray()
{
    if (!m_trayManager)
    {
        return;
    }
    IDockingTrayManager::NewTrayChoice choice;
    if (!m_trayManager->RunNewTrayDialog(this, choice))
    {
        return;
    }
    const int tray = m_trayManager->CreateTray(choice.name);
    // Without a new tray there is no index to add the chosen panels to.
    if (tray == -1)
    {
        return;
    }
    if (choice.displaySettings)
    {
        m_trayManager->AddPanelToTray(tray, IDockingTrayManager::kDisplaySettingsPanel);
    }
    if (choice.shadowSettings)
    {
        m_trayManager->AddPanelToTray(tray, IDockingTrayManager::kShadowSettingsPanel);
    }
    Refresh(true);
}

// Uses the manager and the index unchecked; HandleTrayCommand has tested both before it calls this
// or OnTrayPanel.
void CMainFrame::OnRenameTray(int tray)
{
    wxString name;
    if (m_trayManager->RunRenameTrayDialog(this, m_trayManager->GetTrayName(tray), name))
    {
        m_trayManager->RenameTray(tray, name);
        Refresh(true);
    }
}

// Works as a toggle, matching the check mark that GetTrayCommandState derives from the same
// TrayHasPanel.
void CMainFrame::OnTrayPanel(int tray, int panelKind)
{
    if (m_trayManager->TrayHasPanel(tray, panelKind))
    {
        m_trayManager->RemovePanelFromTray(tray, panelKind);
    }
    else
    {
        m_trayManager->AddPanelToTray(tray, panelKind);
        // The panel must be in a tray before it is shown; the frame is passed as the window to get
        // the focus.
        m_trayManager->ShowPanel(panelKind, this);
    }
}
