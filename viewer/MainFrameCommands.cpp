// The main frame's side of the command router: the frame's own commands (one row each, with
// the toolbar a show command shows, its handler and its update rule), the user toolbars' and
// the trays' commands, the active view as the router's view target, and the one pair of wx
// handlers that hands every command and update event of the window to the router.

#include "tools/CommandIds.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPageTabs.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerView.h"
#include "viewer/IDockingTrayManager.h"

#include <wx/docview.h>

using namespace orlend::commands;

using orlend::viewer::CommandRouter;
using orlend::viewer::FromWxMenuId;
using orlend::viewer::ICommandTarget;

namespace
{

bool IsUserToolbarId(int id)
{
    return id >= static_cast<int>(kFirstUserToolbarId) &&
           id <= static_cast<int>(kLastUserToolbarId);
}

// The view target: the commands of the view the document manager would hand a command to
// (the active one, else any usable one), while there is one.
class ActiveViewTarget : public ICommandTarget
{
public:
    explicit ActiveViewTarget(wxDocManager* manager) : m_manager(manager) {}

    bool HasCommand(int id) const override
    {
        CViewerView* view = View();
        return view != nullptr && view->HasRoutedCommand(id);
    }
    bool RunCommand(int id) override
    {
        CViewerView* view = View();
        return view != nullptr && view->RunRoutedCommand(id);
    }
    bool UpdateCommand(int id, ViewCommandUpdate& update) override
    {
        CViewerView* view = View();
        return view != nullptr && view->UpdateRoutedCommand(id, update);
    }

private:
    CViewerView* View() const
    {
        return m_manager != nullptr ? dynamic_cast<CViewerView*>(m_manager->GetAnyUsableView())
                                    : nullptr;
    }

    wxDocManager* m_manager;
};

} // namespace

// The frame target: the rows of FrameCommands, the user toolbars' show commands and the
// per-tray commands.
class CMainFrame::FrameTarget : public ICommandTarget
{
public:
    explicit FrameTarget(CMainFrame& frame) : m_frame(frame) {}

    bool HasCommand(int id) const override
    {
        return FindFrameCommand(id) != nullptr || IsUserToolbarId(id) ||
               m_frame.GetTrayCommandState(id).has_value();
    }
    bool RunCommand(int id) override { return m_frame.HandleFrameCommand(id); }
    bool UpdateCommand(int id, ViewCommandUpdate& update) override
    {
        const CommandState state = m_frame.GetCommandState(id);
        if (!state.known)
        {
            return false;
        }
        update.enabled = state.enabled;
        if (state.checkable)
        {
            update.check = state.checked ? 1 : 0;
        }
        return true;
    }

private:
    CMainFrame& m_frame;
};

const std::vector<CMainFrame::FrameCommand>& CMainFrame::FrameCommands()
{
    const auto toggleToolBar = [](CMainFrame& frame, const FrameCommand& command)
    { frame.ToggleToolBar(command.toolbar); };
    const auto toolBarShown =
        [](CMainFrame& frame, const FrameCommand& command, CommandState& state)
    {
        state.checkable = true;
        state.checked = frame.IsToolBarVisible(command.toolbar);
    };
    const auto alwaysEnabled = [](CMainFrame&, const FrameCommand&, CommandState&) {};
    static const std::vector<FrameCommand> commands = {
        {kCameraToolbarCommand, kCameraToolbarId, toggleToolBar, toolBarShown},
        {kStylesToolbarCommand, kStylesToolbarId, toggleToolBar, toolBarShown},
        {kShadowsToolbarCommand, kShadowsToolbarId, toggleToolBar, toolBarShown},
        {kStandardToolbarCommand, kStandardToolbarId, toggleToolBar, toolBarShown},
        {kViewsToolbarCommand, kViewsToolbarId, toggleToolBar, toolBarShown},
        {kLargeButtonsCommand, 0,
         [](CMainFrame& frame, const FrameCommand&)
         { frame.SetLargeButtons(!frame.m_largeButtons); },
         [](CMainFrame& frame, const FrameCommand&, CommandState& state)
         {
             state.checkable = true;
             state.checked = frame.m_largeButtons;
         }},
        {kSceneTabsCommand, 0,
         [](CMainFrame& frame, const FrameCommand&)
         { frame.ShowSceneTabs(!frame.AreSceneTabsVisible()); },
         [](CMainFrame& frame, const FrameCommand&, CommandState& state)
         {
             state.checkable = true;
             state.checked = frame.AreSceneTabsVisible();
             state.enabled = frame.m_sceneTabs != nullptr && frame.m_sceneTabs->GetTabCount() > 0;
         }},
        {kNewTrayCommand, 0, [](CMainFrame& frame, const FrameCommand&) { frame.OnNewTray(); },
         [](CMainFrame& frame, const FrameCommand&, CommandState& state) {
             state.enabled = frame.m_trayManager != nullptr && frame.m_trayManager->CanCreateTray();
         }},
        {kExitCommand, 0, [](CMainFrame& frame, const FrameCommand&) { frame.Close(); },
         alwaysEnabled},
        {kCustomizeCommand, 0,
         [](CMainFrame& frame, const FrameCommand&) { frame.OpenCustomizeDialog(); },
         alwaysEnabled},
        // The status bar's value label and value panes.
        {kValueLabelPane, 0, nullptr, alwaysEnabled},
        {kValuePane, 0, nullptr, alwaysEnabled},
    };
    return commands;
}

const CMainFrame::FrameCommand* CMainFrame::FindFrameCommand(int commandId)
{
    for (const FrameCommand& command : FrameCommands())
    {
        if (command.id == commandId)
        {
            return &command;
        }
    }
    return nullptr;
}

CMainFrame::CommandState CMainFrame::GetCommandState(int commandId)
{
    CommandState state;
    state.known = true;
    if (const FrameCommand* command = FindFrameCommand(commandId))
    {
        command->update(*this, *command, state);
        return state;
    }
    if (IsUserToolbarId(commandId))
    {
        state.checkable = true;
        state.checked = IsToolBarVisible(commandId);
        state.enabled = GetToolBar(commandId) != nullptr;
        return state;
    }
    if (std::optional<CommandState> tray = GetTrayCommandState(commandId))
    {
        return *tray;
    }
    return CommandState{};
}

bool CMainFrame::HandleFrameCommand(int commandId)
{
    if (const FrameCommand* command = FindFrameCommand(commandId))
    {
        if (command->run == nullptr)
        {
            return false;
        }
        command->run(*this, *command);
        return true;
    }
    if (IsUserToolbarId(commandId))
    {
        ToggleToolBar(commandId);
        return true;
    }
    return HandleTrayCommand(commandId);
}

int CMainFrame::RoutedCommandId(int wxId) const
{
    // Ids from 49152 up come shifted; the few program ids below that range that share the
    // shifted ids' wx numbers (Customize..., the view's 21xxx commands) come as they are.
    const int shifted = FromWxMenuId(wxId);
    if (shifted == wxId || m_router.FindTarget(shifted).has_value())
    {
        return shifted;
    }
    return wxId;
}

void CMainFrame::BindCommandRouter()
{
    m_router.SetTarget(CommandTarget::Frame, std::make_unique<FrameTarget>(*this));
    m_router.SetTarget(CommandTarget::View,
                       std::make_unique<ActiveViewTarget>(GetDocumentManager()));
}

bool CMainFrame::TryBefore(wxEvent& event)
{
    // Every command and update event that reaches the window, from its menus, accelerators,
    // toolbars and context menus, goes to the router first; what no target has goes on as
    // the document frame sends it.
    if (event.GetEventType() == wxEVT_MENU)
    {
        if (m_router.Run(RoutedCommandId(event.GetId())))
        {
            return true;
        }
    }
    else if (event.GetEventType() == wxEVT_UPDATE_UI)
    {
        ViewCommandUpdate update;
        if (m_router.Update(RoutedCommandId(event.GetId()), update))
        {
            ApplyViewCommandUpdate(update, static_cast<wxUpdateUIEvent&>(event));
            return true;
        }
    }
    return wxDocParentFrame::TryBefore(event);
}
