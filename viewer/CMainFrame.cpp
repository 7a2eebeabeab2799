#include "viewer/CMainFrame.h"

#include "dialogs/CStatusBarEx.h"
#include "foundation/HookSlot.h"
#include "foundation/LocalizedString.h"
#include "foundation/StoredGeometry.h"
#include "foundation/SystemQueries.h"
#include "lunatra/WxText.h"
#include "scenes/CTarvioPage.h"
#include "scenes/ITabInfo.h"
#include "tools/CommandIds.h"
#include "tools/CommandTable.h"
#include "viewer/CPageTabs.h"
#include "viewer/CShadowToolBar.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CToolbarCustomizeDialog.h"
#include "viewer/CToolbarCustomizer.h"
#include "viewer/CViewerApp.h"
#include "viewer/CViewerView.h"
#include "viewer/IDockingTrayManager.h"
#include "viewer/MenuBarLayout.h"
#include "viewer/MenuLetterKeys.h"
#include "viewer/StoredPlaces.h"
#include "viewer/TestControl.h"
#include "viewer/ToolBarTables.h"
#include "viewer/WinBmpWx.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <vector>
#include <wx/accel.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>

using namespace orlend::commands;

using orlend::viewer::ChooseItemsByLetter;
using orlend::viewer::MenuBarLayout;
using orlend::viewer::MenuNode;
using orlend::viewer::OpenFirstMenu;
using orlend::viewer::ToWxMenuId;

namespace
{

orlend::utils::HookSlot<CMainFrame::StatusBarFactory>& StatusBarFactorySlot()
{
    static orlend::utils::HookSlot<CMainFrame::StatusBarFactory> slot;
    return slot;
}

orlend::utils::HookSlot<CMainFrame::TrayManagerFactory>& TrayManagerFactorySlot()
{
    static orlend::utils::HookSlot<CMainFrame::TrayManagerFactory> slot;
    return slot;
}

constexpr int kRecentFilePlaceholder = kFirstRecentFileCommand;
constexpr size_t kWindowMenuIndex = 3;

void FillMenu(wxMenu* menu, const std::vector<MenuNode>& entries)
{
    for (const MenuNode& node : entries)
    {
        if (!node.entries.empty())
        {
            auto* sub = new wxMenu();
            FillMenu(sub, node.entries);
            menu->AppendSubMenu(sub, Localized(node.text));
        }
        else if (node.text == nullptr)
        {
            menu->AppendSeparator();
        }
        else
        {
            menu->Append(ToWxMenuId(node.id), Localized(node.text), wxString(),
                         node.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
    }
}

} // namespace

CMainFrame::StatusBarFactory CMainFrame::SetStatusBarFactory(StatusBarFactory factory)
{
    return StatusBarFactorySlot().Set(std::move(factory));
}

CMainFrame::TrayManagerFactory CMainFrame::SetTrayManagerFactory(TrayManagerFactory factory)
{
    return TrayManagerFactorySlot().Set(std::move(factory));
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // A preview still open is destroyed with the frame, after this: it must not call back.
    if (m_preview != nullptr)
    {
        m_preview->Unbind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnPreviewClose, this);
        m_preview->Unbind(wxEVT_DESTROY, &CMainFrame::OnPreviewDestroy, this);
        m_preview = nullptr;
    }
    // The dialog tells the frame when it goes, which it can only do while the frame is whole.
    delete m_customizeDialog;
    CToolBarBase::SetContextMenuHandler(nullptr);
    m_customizer.reset();
    m_wheelFilter.reset();
    if (m_trayManager)
    {
        m_trayManager->DestroyAll();
    }
    m_auiManager.UnInit();
}

bool CMainFrame::Create(wxDocManager* manager, const wxString& title, wxFileHistory* fileHistory)
{
    m_fileHistory = fileHistory;
    WINDOWPLACEMENT stored;
    InitWindowPlacement(stored);
    ReadWindowPlacementProfile(stored, u"MainFrame");
    int screenWidth = 0;
    int screenHeight = 0;
    orlend::utils::GetDesktopSize(screenWidth, screenHeight);
    const CreatePlacement placement = ComputeCreatePlacement(stored, screenWidth, screenHeight);
    if (!wxDocParentFrame::Create(manager, nullptr, wxID_ANY, title, placement.position,
                                  placement.size))
    {
        return false;
    }
    return BuildFrame();
}

bool CMainFrame::BuildFrame()
{
    m_auiManager.SetManagedWindow(this);
    const wxIcon icon = orlend::bmputils::MakeIconFromResource(kTemplateResourceId, u"ICON",
                                                               /*keepTransparency=*/true);
    if (icon.IsOk())
    {
        SetIcon(icon);
    }
    if (!CreateMenuBar())
    {
        return false;
    }
    CreateAccelerators();
    if (!CreateToolBars())
    {
        return false;
    }
    if (!CreateStatusBarPane())
    {
        return false;
    }
    if (!CreateSceneTabs())
    {
        return false;
    }
    BindFrameEvents();
    if (TrayManagerFactorySlot().Get())
    {
        m_trayManager = TrayManagerFactorySlot().Get()();
    }
    if (m_trayManager)
    {
        m_trayManager->LoadTrays(this);
    }
    UpdateMenuLists();
    StartWheelRedirection();
    m_auiManager.Update();
    return true;
}

bool CMainFrame::CreateMenuBar()
{
    auto* bar = new wxMenuBar();
    for (const MenuNode& menuNode : MenuBarLayout())
    {
        auto* menu = new wxMenu();
        FillMenu(menu, menuNode.entries);
        bar->Append(menu, Localized(menuNode.text));
    }
    SetMenuBar(bar);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        ChooseItemsByLetter(bar->GetMenu(i));
    }
    // F10 opens the menu bar, as in every GTK program. The toolkit's own handling of it comes
    // after the window with the focus, and the view's window takes every key, so the frame
    // opens it from its key hook, which sees the keys of all its windows first.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_F10 && event.GetModifiers() == wxMOD_NONE &&
                 OpenFirstMenu(GetMenuBar()))
             {
                 return;
             }
             event.Skip();
         });
    m_fileMenu = bar->GetMenu(0);
    size_t found = 0;
    if (m_fileMenu->FindChildItem(ToWxMenuId(kRecentFilePlaceholder), &found) != nullptr)
    {
        m_recentFilePosition = static_cast<int>(found);
    }
    RefreshRecentFiles(m_fileMenu);
    return true;
}

void CMainFrame::CreateAccelerators()
{
    // The command table's keys. The editing and pane keys of the framework have no handler
    // here and are left out.
    std::vector<wxAcceleratorEntry> entries;
    for (const CommandRow& row : kCommandTable)
    {
        const CommandAccelerator& key = row.accelerator;
        const int flags = key.control ? wxACCEL_CTRL : wxACCEL_NORMAL;
        switch (key.key)
        {
        case CommandKey::None:
            break;
        case CommandKey::Letter:
            entries.emplace_back(flags, key.letter, ToWxMenuId(row.id));
            break;
        case CommandKey::PageUp:
            entries.emplace_back(flags, WXK_PAGEUP, ToWxMenuId(row.id));
            break;
        case CommandKey::PageDown:
            entries.emplace_back(flags, WXK_PAGEDOWN, ToWxMenuId(row.id));
            break;
        }
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

bool CMainFrame::CreateToolBars()
{
    // The frame puts the slider buttons on the Shadows toolbar each time its buttons are set,
    // which happens first inside its creation.
    Bind(wxEVT_TOOLBAR_RESET,
         [](wxCommandEvent& event)
         {
             if (event.GetInt() == kShadowsToolbarId)
             {
                 if (auto* shadows = dynamic_cast<CShadowToolBar*>(event.GetEventObject()))
                 {
                     shadows->ReplaceSliderButtons();
                 }
             }
         });
    struct Bar
    {
        const ToolbarTable* table;
        CToolBarWrapper* toolBar;
    };
    // The Shadows toolbar takes its slider sizes from the toolbar sizes before the lists are
    // configured.
    const Bar bars[] = {{&kStylesToolbarTable, new CToolBarWrapper()},
                        {&kViewsToolbarTable, new CToolBarWrapper()},
                        {&kStandardToolbarTable, new CToolBarWrapper()},
                        {&kShadowsToolbarTable, new CShadowToolBar()},
                        {&kCameraToolbarTable, new CToolBarWrapper()}};
    ConfigureToolbarLists();
    // The toolbar images are rasterised from their SVG files once per process, here; the
    // start-up benchmark reports the time.
    const auto imagesStart = std::chrono::steady_clock::now();
    RegisterToolbarImages();
    viewertest::NoteStartupPhase("svg-images", std::chrono::duration<double, std::milli>(
                                                   std::chrono::steady_clock::now() - imagesStart)
                                                   .count());
    m_largeButtons = CToolBarBase::IsLargeIcons();
    bool created = true;
    for (const Bar& bar : bars)
    {
        if (!created || !bar.toolBar->CreateToolBar(this, bar.table->id, Localized(bar.table->name),
                                                    bar.table->count, bar.table->entries))
        {
            // A window that was never made is deleted; one that was belongs to the frame.
            if (bar.toolBar->GetHandle() == nullptr)
            {
                delete bar.toolBar;
            }
            created = false;
        }
    }
    if (!created)
    {
        return false;
    }
    // The Styles bar first, then Views and Standard to its left, on the top row; Shadows
    // on a row of its own (top or bottom only, hidden at first); Camera on the left side.
    int position = 3;
    for (const Bar& bar : bars)
    {
        const int id = static_cast<int>(bar.table->id);
        CToolBarWrapper* toolBar = bar.toolBar;
        toolBar->SetName(bar.table->name);
        m_toolBars.emplace_back(id, toolBar);
        wxAuiPaneInfo info;
        info.Name(bar.table->name)
            .Caption(Localized(bar.table->name))
            .ToolbarPane()
            .Gripper(true)
            .Resizable(false);
        if (id == kCameraToolbarId)
        {
            toolBar->SetHorizontal(false);
            info.Left().Layer(1).LeftDockable(true).RightDockable(true);
        }
        else if (id == kShadowsToolbarId)
        {
            info.Top().Row(1).LeftDockable(false).RightDockable(false).Hide();
        }
        else
        {
            info.Top().Row(0).Position(position--);
        }
        const wxSize size = toolBar->CalcSize(!toolBar->IsHorizontal());
        info.BestSize(size);
        m_auiManager.AddPane(toolBar, info);
    }
    // Customisation: Alt+drag edits the buttons at any time; the toolbars' right-click
    // menu is the frame's.
    m_customizer = std::make_unique<CToolbarCustomizer>(*this);
    CToolBarBase::SetAltCustomization(true);
    CToolBarBase::SetContextMenuHandler([this](CToolBarBase& bar, const wxPoint& point)
                                        { ShowToolBarMenu(&bar, point); });
    return true;
}

namespace
{

// The user-defined toolbars' records follow the five built-in ones, by id, so that deleting
// one keeps the others' names.
constexpr int kFirstUserToolbarIndex = 5;

int StateIndex(int controlId, int position)
{
    if (controlId >= static_cast<int>(kFirstUserToolbarId) &&
        controlId <= static_cast<int>(kLastUserToolbarId))
    {
        return kFirstUserToolbarIndex + controlId - static_cast<int>(kFirstUserToolbarId);
    }
    return position;
}

} // namespace

void CMainFrame::AdoptToolBar(int controlId, CToolBarWrapper* bar, const wxAuiPaneInfo& info)
{
    m_toolBars.emplace_back(controlId, bar);
    m_auiManager.AddPane(bar, info);
    m_auiManager.Update();
}

void CMainFrame::ForgetToolBar(int controlId)
{
    for (auto it = m_toolBars.begin(); it != m_toolBars.end(); ++it)
    {
        if (it->first == controlId)
        {
            CToolBarWrapper* bar = it->second;
            m_toolBars.erase(it);
            m_auiManager.DetachPane(bar);
            bar->Destroy();
            m_auiManager.Update();
            return;
        }
    }
}

void CMainFrame::OpenCustomizeDialog()
{
    if (m_customizeDialog != nullptr)
    {
        m_customizeDialog->Raise();
        return;
    }
    if (!m_customizer)
    {
        return;
    }
    m_customizeDialog = new CToolbarCustomizeDialog(*this, *m_customizer);
    m_customizeDialog->Show();
    // The Window menu shows its placeholder while the toolbars are customised.
    UpdateMenuLists();
}

void CMainFrame::OnCustomizeDialogGone(CToolbarCustomizeDialog* dialog)
{
    if (m_customizeDialog == dialog)
    {
        m_customizeDialog = nullptr;
    }
}

void CMainFrame::FillToolBarMenu(wxMenu& menu)
{
    const auto append = [&](int command, int id, const CToolBarWrapper* bar)
    {
        menu.AppendCheckItem(ToWxMenuId(command), bar->GetLabel());
        menu.Check(ToWxMenuId(command), IsToolBarVisible(id));
    };
    // The built-in toolbars in the View menu's order, then the user's in the order made.
    const auto isShowCommand = [](const FrameCommand& command) { return command.toolbar != 0; };
    for (const int showCommand : orlend::viewer::ToolbarShowCommands())
    {
        const FrameCommand* known = FindFrameCommand(showCommand);
        for (const auto& [id, bar] : m_toolBars)
        {
            if (known != nullptr && id == known->toolbar)
            {
                append(known->id, id, bar);
            }
        }
    }
    for (const auto& [id, bar] : m_toolBars)
    {
        const bool builtIn = std::any_of(FrameCommands().begin(), FrameCommands().end(),
                                         [&, id = id](const FrameCommand& known)
                                         { return isShowCommand(known) && known.toolbar == id; });
        if (!builtIn)
        {
            append(id, id, bar);
        }
    }
    menu.AppendSeparator();
    menu.Append(ToWxMenuId(kCustomizeCommand), Localized(CommandMenuText(kCustomizeCommand)));
}

void CMainFrame::ShowToolBarMenu(wxWindow* window, const wxPoint& point)
{
    wxMenu menu;
    FillToolBarMenu(menu);
    const int chosen = window->GetPopupMenuSelectionFromUser(menu, point);
    if (chosen != wxID_NONE)
    {
        m_router.Run(RoutedCommandId(chosen));
    }
}

void CMainFrame::LoadToolBarStates()
{
    if (m_customizer)
    {
        m_customizer->LoadUserToolbars();
    }
    // The button size last chosen, before the bars lay themselves out from their records.
    if (CToolBarBase::LoadParameters("Toolbars"))
    {
        m_largeButtons = CToolBarBase::IsLargeIcons();
    }
    int position = 0;
    for (const auto& [id, bar] : m_toolBars)
    {
        bar->LoadState("Toolbars", StateIndex(id, position++), static_cast<UINT>(id));
    }
    m_auiManager.Update();
}

void CMainFrame::SaveToolBarStates()
{
    if (m_customizer)
    {
        m_customizer->SaveUserToolbars();
    }
    CToolBarBase::SaveParameters("Toolbars");
    int position = 0;
    for (const auto& [id, bar] : m_toolBars)
    {
        bar->SaveState("Toolbars", StateIndex(id, position++), static_cast<UINT>(id));
    }
}

bool CMainFrame::CreateStatusBarPane()
{
    CStatusBarEx* bar = nullptr;
    if (StatusBarFactorySlot().Get())
    {
        bar = StatusBarFactorySlot().Get()(*this);
    }
    else
    {
        bar = new CStatusBarEx();
        if (!bar->Create(this, ToWxMenuId(kStatusBarId)))
        {
            delete bar;
            return false;
        }
        const UINT panes[] = {0, kValueLabelPane, kValuePane};
        bar->SetIndicators(panes, 3);
    }
    if (bar == nullptr)
    {
        return false;
    }
    m_statusBar = bar;
    SetStatusBar(bar);
    return true;
}

void CMainFrame::SetViewWindow(wxWindow* window)
{
    if (window == nullptr || m_auiManager.GetPane(window).IsOk())
    {
        return;
    }
    if (wxWindow* previous = GetViewWindow())
    {
        m_auiManager.DetachPane(previous);
    }
    m_auiManager.AddPane(window, wxAuiPaneInfo().Name("View").CenterPane().PaneBorder(false));
    m_auiManager.Update();
}

wxWindow* CMainFrame::GetViewWindow()
{
    const wxAuiPaneInfo& pane = m_auiManager.GetPane("View");
    return pane.IsOk() ? pane.window : nullptr;
}

void CMainFrame::RemoveChild(wxWindowBase* child)
{
    // Called while the child is being destroyed, when only its base part is left: it is no
    // longer a wxWindow to cast down to, so its pane is found by comparing addresses. A
    // child that only moves to another parent keeps its pane: the docking manager moves a
    // pane's window into a floating frame while it reads that pane, and the pane must stay.
    if (child != nullptr && child->IsBeingDeleted() && m_auiManager.GetManagedWindow() == this)
    {
        wxAuiPaneInfoArray& panes = m_auiManager.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
        {
            if (panes[i].window != nullptr && panes[i].window == child)
            {
                m_auiManager.DetachPane(panes[i].window);
                break;
            }
        }
    }
    wxDocParentFrame::RemoveChild(child);
}

void CMainFrame::SetTrayManager(std::unique_ptr<IDockingTrayManager> manager)
{
    if (m_trayManager)
    {
        m_trayManager->DestroyAll();
    }
    m_trayManager = std::move(manager);
}

CToolBarWrapper* CMainFrame::GetToolBar(int controlId) const
{
    for (const auto& [id, bar] : m_toolBars)
    {
        if (id == controlId)
        {
            return bar;
        }
    }
    return nullptr;
}

bool CMainFrame::IsToolBarVisible(int controlId)
{
    CToolBarWrapper* bar = GetToolBar(controlId);
    return bar != nullptr && bar->IsPaneVisible();
}

void CMainFrame::ToggleToolBar(int controlId)
{
    if (CToolBarWrapper* bar = GetToolBar(controlId))
    {
        bar->ToggleVisible();
    }
}

void CMainFrame::SetLargeButtons(bool large)
{
    m_largeButtons = large;
    // Every toolbar lays its buttons out again at the new size.
    CToolBarBase::SetLargeIcons(large);
    m_auiManager.Update();
}

wxMenu* CMainFrame::GetWindowMenu() const
{
    wxMenuBar* bar = GetMenuBar();
    if (bar == nullptr)
    {
        return nullptr;
    }
    return bar->GetMenuCount() > kWindowMenuIndex ? bar->GetMenu(kWindowMenuIndex) : nullptr;
}

wxString CMainFrame::DescribeRecentFiles() const
{
    wxString description;
    const size_t count = m_fileHistory != nullptr ? m_fileHistory->GetCount() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        description << m_fileHistory->GetHistoryFile(i) << '\n';
    }
    return description;
}

void CMainFrame::UpdateMenuLists()
{
    wxMenu* windowMenu = GetWindowMenu();
    if (windowMenu != nullptr && m_trayListShown != DescribeTrayList())
    {
        BuildTrayList(windowMenu);
    }
    if (m_fileMenu != nullptr && m_recentFilesShown != DescribeRecentFiles())
    {
        RefreshRecentFiles(m_fileMenu);
    }
}

void CMainFrame::RefreshRecentFiles(wxMenu* fileMenu)
{
    if (fileMenu == nullptr || m_recentFilePosition < 0)
    {
        return;
    }
    m_recentFilesShown = DescribeRecentFiles();
    const int first = ToWxMenuId(kFirstRecentFileCommand);
    const int last = ToWxMenuId(kLastRecentFileCommand);
    for (int id = first; id <= last; ++id)
    {
        while (wxMenuItem* item = fileMenu->FindChildItem(id))
        {
            fileMenu->Destroy(item);
        }
    }
    const size_t count = m_fileHistory != nullptr ? m_fileHistory->GetCount() : 0;
    if (count == 0)
    {
        fileMenu->Insert(static_cast<size_t>(m_recentFilePosition), first,
                         Localized(CommandMenuText(kFirstRecentFileCommand)));
        fileMenu->Enable(first, false);
        return;
    }
    for (size_t i = 0; i < count && static_cast<int>(i) <= last - first; ++i)
    {
        wxString label;
        label.Printf("&%d %s", static_cast<int>(i + 1), m_fileHistory->GetHistoryFile(i));
        fileMenu->Insert(static_cast<size_t>(m_recentFilePosition) + i, first + static_cast<int>(i),
                         label);
    }
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // What is stored shows the panes as the user left them, not as the preview hid them.
    EndPreview();
    if (m_customizeDialog != nullptr)
    {
        m_customizeDialog->Close();
    }
    SaveToolBarStates();
    // The next start opens the window where it is now.
    SavePlacement();
    if (m_trayManager)
    {
        m_trayManager->SaveTrays();
    }
    event.Skip();
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event)
{
    // The lists are normally current already (the idle update keeps them so); a change
    // since the last idle time still shows, if in a menu sized before it.
    wxMenu* menu = event.GetMenu();
    if (menu != nullptr && (menu == GetWindowMenu() || menu == m_fileMenu))
    {
        UpdateMenuLists();
    }
    event.Skip();
}

void CMainFrame::BindFrameEvents()
{
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
    Bind(wxEVT_IDLE,
         [this](wxIdleEvent& event)
         {
             UpdateMenuLists();
             event.Skip();
         });
    BindCommandRouter();
    // The menu bar's context menu is the toolbars' one.
    if (wxMenuBar* bar = GetMenuBar())
    {
        bar->Bind(wxEVT_RIGHT_UP,
                  [this, bar](wxMouseEvent& event) { ShowToolBarMenu(bar, event.GetPosition()); });
    }
}
