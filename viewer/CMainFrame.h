#pragma once

// The program's one top-level window: a document frame whose panes are docked by wx's AUI
// manager. It owns the menu bar (built from the menu-bar layout and the command table, the
// recent files shown from the application's file history), the accelerators (the table's
// keys), the status bar (made by a factory that the
// application's services replace), the scene tabs at the bottom, the five toolbar panes and
// the docking-tray manager. It chooses its size and position before it is created (and
// stores them, with the toolbars' state and the trays, when it closes), redirects
// the mouse wheel to the tray under the pointer, and answers the frame commands: the toolbar
// toggles, Large Buttons, the scene-tab toggle, New Tray and the tray commands by index,
// including the tray list of the Window menu, and Customize... (21982), which opens the
// modeless Customize dialog of the toolbars. The toolbars' and the menu bar's context menu
// lists the toolbars with their check marks and Customize...; Alt+drag edits the toolbars at
// any time; while the toolbars are being customised the Window menu shows its placeholder
// instead of the tray list. The frame's commands are one row each (FrameCommands); the
// placement, the print-preview pane hiding, the scene tabs, the tray commands and the wheel
// redirection live in the MainFrame*.cpp pieces beside this file.
//
// Menu items carry the program's command ids (ids from 49152 up are carried shifted on wx
// menus, see CTarvioMenuWin.h). Every command and update event that reaches the window goes
// to its command router (viewer/CommandRouter.h), which asks the application, the frame, the
// active view, the Model Info window and the registry of run-time ids, in that order; the
// frame's side of it is in MainFrameCommands.cpp. Interface thread only.

#include "dialogs/WindowPlacement.h"
#include "viewer/CFrameDockManager.h"
#include "viewer/CommandRouter.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/docview.h>

class CPageTabs;
class CToolbarCustomizeDialog;
class CToolbarCustomizer;
class CStatusBarEx;
class IDockingTrayManager;
class CToolBarWrapper;
class wxEventFilter;
class wxFileHistory;

class CMainFrame : public wxDocParentFrame
{
public:
    static constexpr int kValueLabelPane = 1301;
    static constexpr int kValuePane = 1302;
    // The document template's resource: the menu, the accelerators and the program's icon.
    static constexpr int kTemplateResourceId = 303;

    // Makes the frame's status bar; the default makes a CStatusBarEx with the panes
    // {0, 1301, 1302}. Null from the factory fails the frame's creation. Returns the
    // factory installed before.
    using StatusBarFactory = std::function<CStatusBarEx*(CMainFrame& frame)>;
    static StatusBarFactory SetStatusBarFactory(StatusBarFactory factory);
    // Makes the frame's tray manager; without one the frame has no trays. Returns the
    // factory installed before.
    using TrayManagerFactory = std::function<std::unique_ptr<IDockingTrayManager>()>;
    static TrayManagerFactory SetTrayManagerFactory(TrayManagerFactory factory);

    // Where the window opens: its rectangle and whether it opens maximised.
    struct CreatePlacement
    {
        wxPoint position = wxDefaultPosition;
        wxSize size;
        bool maximized = false;
    };
    // The placement from a stored one (none when its normal rectangle's bottom is 0) on a
    // screen of the size. Without one the window is 100 pixels narrower and lower than the
    // screen; maximised it covers the screen from (0, 0). A stored rectangle that lies off
    // the screen counts as none, one partly off is moved (and if need be shrunk) inside.
    static CreatePlacement ComputeCreatePlacement(const WINDOWPLACEMENT& stored, int screenWidth,
                                                  int screenHeight);
    // A rectangle (left, top, width, height) moved and shrunk to lie on the screen.
    static wxRect KeepOnScreen(const wxRect& rect, int screenWidth, int screenHeight);

    CMainFrame();
    ~CMainFrame() override;

    // Reads the "MainFrame" placement, creates the window there and builds its panes; false
    // when the menu bar, the status bar or the scene tabs cannot be made. The file history
    // (may be null) is what the File menu shows.
    bool Create(wxDocManager* manager, const wxString& title, wxFileHistory* fileHistory);
    // The start-up's placement step: applies the stored "MainFrame" placement, kept on the
    // screen; shows the window normally when there is none.
    void ApplyStartupPlacement();

    // The view's window fills the middle of the frame, between the docked panes. A window
    // given while another fills it takes its place; the other stays where it is, unmanaged,
    // until its view destroys it.
    void SetViewWindow(wxWindow* window);
    // The window in the middle of the frame; null before the first view.
    wxWindow* GetViewWindow();
    void RemoveChild(wxWindowBase* child) override;

    CStatusBarEx* GetStatusBarEx() const { return m_statusBar; }
    CPageTabs* GetSceneTabs() const { return m_sceneTabs; }
    IDockingTrayManager* GetTrayManager() const { return m_trayManager.get(); }
    void SetTrayManager(std::unique_ptr<IDockingTrayManager> manager);
    wxAuiManager& GetAuiManager() { return m_auiManager; }
    // The toolbar pane of the control id, or null.
    CToolBarWrapper* GetToolBar(int controlId) const;
    bool IsToolBarVisible(int controlId);
    void ToggleToolBar(int controlId);
    // The toolbars in order (the built-in ones, then the user-defined ones), by control id.
    const std::vector<std::pair<int, CToolBarWrapper*>>& GetToolBars() const { return m_toolBars; }
    // A user-defined toolbar's pane added (the frame owns the window) and taken away again.
    void AdoptToolBar(int controlId, CToolBarWrapper* bar, const wxAuiPaneInfo& info);
    void ForgetToolBar(int controlId);

    // Toolbar customisation: the rules and the dialog (null while it is closed).
    CToolbarCustomizer* GetCustomizer() const { return m_customizer.get(); }
    CToolbarCustomizeDialog* GetCustomizeDialog() const { return m_customizeDialog; }
    void OpenCustomizeDialog();
    void OnCustomizeDialogGone(CToolbarCustomizeDialog* dialog);
    // The context menu of the toolbars and the menu bar: each toolbar's show command checked
    // while it is shown (user toolbars by their control id), then Customize....
    void FillToolBarMenu(wxMenu& menu);
    bool IsLargeButtons() const { return m_largeButtons; }

    // The scene-tabs pane.
    void ShowSceneTabs(bool show);
    bool AreSceneTabsVisible();

    // Rebuilds the tray list of the Window menu: the placeholder (or the list shown before)
    // is replaced by one submenu per tray.
    void BuildTrayList(wxMenu* windowMenu);
    // Brings the Window menu's tray list and the File menu's recent files up to date when
    // what they show has changed. Runs while the frame is idle, so that a menu holds its
    // items before it opens: GTK sizes a menu before it tells that it opens, and a list
    // changed then would leave a blank strip or a cut label. Runs when a menu opens too.
    void UpdateMenuLists();
    // The menu bar's Window menu.
    wxMenu* GetWindowMenu() const;

    // The frame's command handling, for commands that reach it in any way (menus,
    // accelerators, tests); false when the id is none of the frame's.
    bool HandleFrameCommand(int commandId);
    // The frame's update rules: whether the id is one of its commands, and its state.
    struct CommandState
    {
        bool known = false;
        bool enabled = true;
        bool checked = false;
        bool checkable = false;
    };
    CommandState GetCommandState(int commandId);

    // The scene-tab click: the active view goes to the tab's scene.
    void OnSceneTabClick(void* tabInfo);

    // Print preview over the frame: while the preview window is open the floating panes
    // (toolbars and trays) are hidden, as the frame's control bars are while it shows a
    // preview; the docked ones stay under the preview, which covers the frame. When the
    // preview closes or ends in any other way they show again where they were; what the
    // frame stores meanwhile has them shown.
    void BeginPreview(wxWindow* preview);
    bool IsInPreview() const { return m_preview != nullptr; }

    // The router every command of the window goes through: the application, the frame, the
    // active view, the Model Info window and the registry of run-time ids are its targets.
    orlend::viewer::CommandRouter& GetCommandRouter() { return m_router; }
    // The program id a wx id stands for (see CTarvioMenuWin.h), as the router has it.
    int RoutedCommandId(int wxId) const;

protected:
    bool TryBefore(wxEvent& event) override;

private:
    class WheelFilter;
    class FrameTarget;
    // The frame's commands, one row each: the toolbar a show command shows (0 for the
    // others), the handler (null for an id the frame only updates) and the update rule; the
    // texts are the command table's.
    struct FrameCommand
    {
        int id;
        int toolbar;
        void (*run)(CMainFrame& frame, const FrameCommand& command);
        void (*update)(CMainFrame& frame, const FrameCommand& command, CommandState& state);
    };
    static const std::vector<FrameCommand>& FrameCommands();
    static const FrameCommand* FindFrameCommand(int commandId);

    bool BuildFrame();
    bool CreateMenuBar();
    void CreateAccelerators();
    bool CreateToolBars();
    // The toolbars' records in the profile section "Toolbars".
    void LoadToolBarStates();
    void SaveToolBarStates();
    // The window's placement in the profile section "MainFrame", which start-up reads.
    void SavePlacement();
    bool CreateStatusBarPane();
    bool CreateSceneTabs();
    void BindFrameEvents();
    // The frame's and the active view's targets of the router.
    void BindCommandRouter();
    void RefreshRecentFiles(wxMenu* fileMenu);
    void ShowToolBarMenu(wxWindow* window, const wxPoint& point);
    void SetLargeButtons(bool large);
    void OnNewTray();
    void OnRenameTray(int tray);
    void OnTrayPanel(int tray, int panelKind);
    // The per-tray commands (the submenus of the Window menu's tray list): their state, and
    // running one; none and false for any other id.
    std::optional<CommandState> GetTrayCommandState(int commandId);
    bool HandleTrayCommand(int commandId);
    void OnClose(wxCloseEvent& event);
    // The panes hidden for the preview shown again.
    void EndPreview();
    void OnPreviewClose(wxCloseEvent& event);
    void OnPreviewDestroy(wxWindowDestroyEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    // Installs the filter that sends wheels over a tray to it.
    void StartWheelRedirection();
    // Sends a wheel to the tray under the pointer; true when one took it.
    bool RedirectWheel(wxMouseEvent& event);

    orlend::viewer::CommandRouter m_router;
    CFrameDockManager m_auiManager;
    wxFileHistory* m_fileHistory = nullptr;
    CStatusBarEx* m_statusBar = nullptr;
    CPageTabs* m_sceneTabs = nullptr;
    std::vector<std::pair<int, CToolBarWrapper*>> m_toolBars;
    std::unique_ptr<IDockingTrayManager> m_trayManager;
    std::unique_ptr<wxEventFilter> m_wheelFilter;
    std::unique_ptr<CToolbarCustomizer> m_customizer;
    CToolbarCustomizeDialog* m_customizeDialog = nullptr;
    // What the tray list shows: a line per tray with its name and whether it is shown.
    wxString DescribeTrayList() const;
    wxString DescribeRecentFiles() const;

    // The Window menu's items that the tray list put there last time, and what they show
    // (empty while the placeholder is there).
    std::vector<wxMenuItem*> m_trayListItems;
    int m_trayListPosition = -1;
    std::optional<wxString> m_trayListShown;
    // The File menu's recent-file items, where the list starts and what it shows.
    wxMenu* m_fileMenu = nullptr;
    int m_recentFilePosition = -1;
    std::optional<wxString> m_recentFilesShown;
    bool m_largeButtons = true;
    // The open preview and the pane windows it hid.
    wxWindow* m_preview = nullptr;
    std::vector<wxWindow*> m_previewHiddenPanes;
};
