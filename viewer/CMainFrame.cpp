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
#include "viewer/CPageTabs.h"
#include "viewer/CShadowToolBar.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CToolbarCustomizeDialog.h"
#include "viewer/CToolbarCustomizer.h"
#include "viewer/CViewerApp.h"
#include "viewer/CViewerView.h"
#include "viewer/IDockingTrayManager.h"
#include "viewer/StoredPlaces.h"
#include "viewer/TestControl.h"
#include "viewer/ToolBarTables.h"
#include "viewer/WinBmpWx.h"

#include <algorithm>
#include <chrono>
#include <gtk/gtk.h>
#include <iterator>
#include <utility>
#include <wx/accel.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>

using namespace orlend::commands;

using orlend::viewer::FromWxMenuId;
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

// One entry of the menu bar's table: an item (id and text), a separator (id 0, no text) or
// a submenu (its text and entries).
struct MenuNode
{
    int id = 0;
    const char* text = nullptr;
    bool checkable = false;
    std::vector<MenuNode> entries;
};

MenuNode Item(int id, const char* text)
{
    return MenuNode{id, text, false, {}};
}
MenuNode Check(int id, const char* text)
{
    return MenuNode{id, text, true, {}};
}
MenuNode Separator()
{
    return MenuNode{};
}
MenuNode Sub(const char* text, std::vector<MenuNode> entries)
{
    return MenuNode{0, text, false, std::move(entries)};
}

constexpr int kRecentFilePlaceholder = kFirstRecentFileCommand;
constexpr size_t kWindowMenuIndex = 3;

// The built-in toolbars with their show commands, in the one order that both View > Toolbars
// and the toolbars' right-click menu list them.
struct ToolbarCommand
{
    int command;
    int toolbar;
    const char* text;
};
constexpr ToolbarCommand kToolbarCommands[] = {
    {kCameraToolbarCommand, kCameraToolbarId, "&Camera"},
    {kStylesToolbarCommand, kStylesToolbarId, "St&yles"},
    {kShadowsToolbarCommand, kShadowsToolbarId, "S&hadows"},
    {kStandardToolbarCommand, kStandardToolbarId, "&Standard"},
    {kViewsToolbarCommand, kViewsToolbarId, "&Views"},
};

// View > Toolbars: a check item per built-in toolbar, then Large Buttons.
std::vector<MenuNode> ToolbarsMenuTable()
{
    std::vector<MenuNode> entries;
    for (const ToolbarCommand& toolbar : kToolbarCommands)
    {
        entries.push_back(Check(toolbar.command, toolbar.text));
    }
    entries.push_back(Separator());
    entries.push_back(Check(kLargeButtonsCommand, "Large &Buttons"));
    return entries;
}

// Menu 303, the menu bar of the main window.
const std::vector<MenuNode>& MenuBarTable()
{
    static const std::vector<MenuNode> table = {
        Sub("&File", {Item(kFileOpenCommand, "&Open...\tCtrl+O"), Separator(),
                      Item(ID_FILE_PRINT, "&Print...\tCtrl+P"),
                      Item(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
                      Item(kPrintSetupCommand, "P&rint Setup..."), Separator(),
                      Item(kRecentFilePlaceholder, "Recent File"), Separator(),
                      Item(kExitCommand, "E&xit")}),
        Sub("&View",
            {Sub("&Toolbars", ToolbarsMenuTable()), Separator(),
             Check(kHiddenGeometryCommand, "&Hidden Geometry"), Check(kGuidesCommand, "Guides"),
             Check(kSectionPlanesCommand, "Section Planes"),
             Check(kSectionCutsCommand, "Section Cuts"), Check(kAxesCommand, "&Axes"),
             Check(kShadowsCommand, "Shadows"), Separator(),
             Sub("Face Style",
                 {Check(kXRayCommand, "X-ray"), Separator(), Check(kWireframeCommand, "Wireframe"),
                  Check(kHiddenLineCommand, "Hidden Line"), Check(kShadedCommand, "Shaded"),
                  Check(kShadedWithTexturesCommand, "Shaded With Textures"),
                  Check(kMonochromeCommand, "Monochrome")}),
             Sub("A&nimation",
                 {Item(kPreviousSceneCommand, "P&revious Scene\tPgUp"),
                  Item(kNextSceneCommand, "Ne&xt Scene\tPgDn"), Check(kPlayCommand, "&Play")})}),
        Sub("&Camera",
            {Item(kPreviousCameraCommand, "Previous"), Item(kNextCameraCommand, "Next"),
             Sub("Standard &Views",
                 {Item(kViewTopCommand, "&Top"), Item(kViewBottomCommand, "B&ottom"),
                  Item(kViewFrontCommand, "&Front"), Item(kViewBackCommand, "&Back"),
                  Item(kViewLeftCommand, "&Left"), Item(kViewRightCommand, "&Right"),
                  Item(kViewIsoCommand, "&Iso")}),
             Separator(), Check(kParallelProjectionCommand, "P&arallel Projection"),
             Check(kPerspectiveCommand, "P&erspective"), Separator(),
             Check(kOrbitToolCommand, "&Orbit"), Check(kPanToolCommand, "&Pan"),
             Check(kZoomToolCommand, "&Zoom"), Check(kFieldOfViewToolCommand, "Field Of View"),
             Check(kZoomWindowToolCommand, "Zoom &Window"),
             Item(kZoomExtentsCommand, "Zoom &Extents"),
             Item(kZoomToPhotoCommand, "Zoom to P&hoto"), Separator(),
             Check(kWalkToolCommand, "&Walk"), Check(kLookAroundToolCommand, "&Look Around")}),
        Sub("Window",
            {Item(kTrayPlaceholderCommand, "Tray Placeholder"), Separator(),
             Item(kNewTrayCommand, "New Tray"), Separator(), Check(kModelInfoCommand, "Model Info"),
             Item(kPreferencesCommand, "P&references...")}),
        Sub("&Help", {Item(kAboutCommand, "&About Viewer...")}),
    };
    return table;
}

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

// The submenu template of one tray (menu 586's first submenu).
struct TrayItem
{
    int firstId;
    const char* text;
    bool checkable;
};
constexpr TrayItem kTrayTemplate[] = {
    {kFirstToggleTrayCommand, "Hide Tray", false},
    {kFirstRenameTrayCommand, "Rename Tray", false},
    {kFirstDeleteTrayCommand, "Delete Tray", false},
    {0, nullptr, false},
    {kFirstDisplaySettingsCommand, "Display Settings", true},
    {kFirstShadowSettingsCommand, "Shadow Settings", true},
};

// The placement the start-up applies, kept on the screen.
class OnScreenPlacementWindow : public IPlacementWindow
{
public:
    explicit OnScreenPlacementWindow(wxTopLevelWindow* window) : m_window(window), m_adapter(window)
    {
    }
    void GetPlacement(WINDOWPLACEMENT& placement) const override
    {
        m_adapter.GetPlacement(placement);
    }
    void SetPlacement(const WINDOWPLACEMENT& placement) override
    {
        if (placement.showCmd == SW_SHOWMAXIMIZED)
        {
            // The frame was made covering the screen; a window system without a manager
            // cannot maximise, and the stored rectangle must not shrink it then.
            m_window->Maximize(true);
            m_window->Show(true);
            return;
        }
        const gdi::RECT desktop = GetDesktopRect();
        WINDOWPLACEMENT kept = placement;
        gdi::RECT& r = kept.rcNormalPosition;
        const wxRect rect =
            CMainFrame::KeepOnScreen(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                                     desktop.right, desktop.bottom);
        r = {rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
             rect.GetTop() + rect.GetHeight()};
        m_adapter.SetPlacement(kept);
    }

private:
    wxTopLevelWindow* m_window;
    WxPlacementWindow m_adapter;
};

} // namespace

// The wheel goes to the tray under the pointer while no window has the mouse captured.
class CMainFrame::WheelFilter : public wxEventFilter
{
public:
    explicit WheelFilter(CMainFrame* frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~WheelFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MOUSEWHEEL || m_redirecting)
        {
            return Event_Skip;
        }
        m_redirecting = true;
        const bool taken = m_frame->RedirectWheel(static_cast<wxMouseEvent&>(event));
        m_redirecting = false;
        return taken ? Event_Processed : Event_Skip;
    }

private:
    CMainFrame* m_frame;
    bool m_redirecting = false;
};

CMainFrame::StatusBarFactory CMainFrame::SetStatusBarFactory(StatusBarFactory factory)
{
    return StatusBarFactorySlot().Set(std::move(factory));
}

CMainFrame::TrayManagerFactory CMainFrame::SetTrayManagerFactory(TrayManagerFactory factory)
{
    return TrayManagerFactorySlot().Set(std::move(factory));
}

wxRect CMainFrame::KeepOnScreen(const wxRect& rect, int screenWidth, int screenHeight)
{
    const ScreenRect kept =
        KeepRectOnScreen({rect.x, rect.y, rect.width, rect.height}, screenWidth, screenHeight);
    return wxRect(kept.x, kept.y, kept.width, kept.height);
}

CMainFrame::CreatePlacement CMainFrame::ComputeCreatePlacement(const WINDOWPLACEMENT& stored,
                                                               int screenWidth, int screenHeight)
{
    CreatePlacement placement;
    const StartPlace place =
        StartPlaceFromStored(stored.rcNormalPosition, stored.showCmd, screenWidth, screenHeight);
    if (place.positioned)
    {
        placement.position = wxPoint(place.rect.x, place.rect.y);
        placement.size = wxSize(place.rect.width, place.rect.height);
        placement.maximized = place.maximized;
        return placement;
    }
    // The default size is below every screen's, so the window is 100 pixels narrower and
    // lower than the screen, at the window system's default position.
    placement.size = wxSize(std::max(screenWidth - 100, 1), std::max(screenHeight - 100, 1));
    return placement;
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

void CMainFrame::ApplyStartupPlacement()
{
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    OnScreenPlacementWindow window(this);
    if (!LoadWindowPlacement(placement, u"MainFrame", window) && !IsShown())
    {
        Show();
    }
    LoadToolBarStates();
    if (m_trayManager)
    {
        m_trayManager->RestoreTrayPlaces();
    }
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
    m_wheelFilter = std::make_unique<WheelFilter>(this);
    m_auiManager.Update();
    return true;
}

namespace
{

// A menu opened by a click on its title has no item selected, and the toolkit then hands the
// letters typed in it to the menu bar, whose own mnemonics take them ("V" in Camera would
// open View). While such a menu is open, a letter chooses its item with that underlined
// letter as in a menu opened from the keyboard: a submenu opens with its first item
// selected, a command runs; several items with the letter are stepped through. Nothing is
// selected or grabbed before a key arrives, so the keyboard stays where it was until then.
gboolean OnOpenMenuKey(GtkWidget* widget, GdkEventKey* event, gpointer /*data*/)
{
    auto* shell = GTK_MENU_SHELL(widget);
    if (gtk_menu_shell_get_selected_item(shell) != nullptr ||
        (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0)
    {
        return FALSE;
    }
    const guint key = gdk_keyval_to_lower(event->keyval);
    if (gdk_keyval_to_unicode(key) == 0)
    {
        return FALSE;
    }
    GtkWidget* first = nullptr;
    int matches = 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* node = children; node != nullptr; node = node->next)
    {
        auto* item = static_cast<GtkWidget*>(node->data);
        if (!GTK_IS_MENU_ITEM(item) || !gtk_widget_get_visible(item) ||
            !gtk_widget_is_sensitive(item))
        {
            continue;
        }
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        if (label != nullptr && GTK_IS_LABEL(label) &&
            gdk_keyval_to_lower(gtk_label_get_mnemonic_keyval(GTK_LABEL(label))) == key)
        {
            first = first == nullptr ? item : first;
            ++matches;
        }
    }
    g_list_free(children);
    if (first == nullptr)
    {
        return FALSE;
    }
    if (matches > 1)
    {
        // With the first of them selected, the toolkit steps on to the next at the next key.
        gtk_menu_shell_select_item(shell, first);
        return TRUE;
    }
    return gtk_widget_mnemonic_activate(first, FALSE);
}

void ChooseItemsByLetter(wxMenu* menu)
{
    if (menu == nullptr || menu->m_menu == nullptr)
    {
        return;
    }
    g_signal_connect(menu->m_menu, "key-press-event", G_CALLBACK(OnOpenMenuKey), nullptr);
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        ChooseItemsByLetter(item->GetSubMenu());
    }
}

// Opens the menu bar's first menu that can open, as its underlined letter with Alt would
// open it; false when none can.
bool OpenFirstMenu(wxMenuBar* bar)
{
    if (bar == nullptr || !bar->IsShown())
    {
        return false;
    }
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        const wxMenu* menu = bar->GetMenu(i);
        if (menu != nullptr && menu->m_owner != nullptr && bar->IsEnabledTop(i) &&
            gtk_widget_get_visible(menu->m_owner))
        {
            return gtk_widget_mnemonic_activate(menu->m_owner, FALSE) != FALSE;
        }
    }
    return false;
}

} // namespace

bool CMainFrame::CreateMenuBar()
{
    auto* bar = new wxMenuBar();
    for (const MenuNode& menuNode : MenuBarTable())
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
    // The editing and pane keys of the framework have no handler here and are left out.
    wxAcceleratorEntry entries[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'N', ToWxMenuId(kFileNewCommand)),
        wxAcceleratorEntry(wxACCEL_CTRL, 'O', ToWxMenuId(kFileOpenCommand)),
        wxAcceleratorEntry(wxACCEL_CTRL, 'P', ToWxMenuId(ID_FILE_PRINT)),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_PAGEDOWN, kNextSceneCommand),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_PAGEUP, kPreviousSceneCommand),
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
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
    RegisterToolbarCommandTexts();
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

bool IsUserToolbarId(int id)
{
    return id >= static_cast<int>(kFirstUserToolbarId) &&
           id <= static_cast<int>(kLastUserToolbarId);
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
    for (const ToolbarCommand& known : kToolbarCommands)
    {
        for (const auto& [id, bar] : m_toolBars)
        {
            if (id == known.toolbar)
            {
                append(known.command, id, bar);
            }
        }
    }
    for (const auto& [id, bar] : m_toolBars)
    {
        const bool builtIn =
            std::any_of(std::begin(kToolbarCommands), std::end(kToolbarCommands),
                        [id = id](const ToolbarCommand& known) { return known.toolbar == id; });
        if (!builtIn)
        {
            append(id, id, bar);
        }
    }
    menu.AppendSeparator();
    menu.Append(ToWxMenuId(kCustomizeCommand), Localized("Customize..."));
}

void CMainFrame::ShowToolBarMenu(wxWindow* window, const wxPoint& point)
{
    wxMenu menu;
    FillToolBarMenu(menu);
    const int chosen = window->GetPopupMenuSelectionFromUser(menu, point);
    if (chosen == ToWxMenuId(kCustomizeCommand))
    {
        OpenCustomizeDialog();
    }
    else if (chosen != wxID_NONE)
    {
        HandleFrameCommand(FromWxMenuId(chosen));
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

bool CMainFrame::CreateSceneTabs()
{
    auto* tabs = new CPageTabs();
    if (!tabs->Create(this, ToWxMenuId(kTabsId)))
    {
        delete tabs;
        return false;
    }
    tabs->SetClickHandler([this](orlend::model::ITabInfo* info) { OnSceneTabClick(info); });
    m_sceneTabs = tabs;
    const int height = tabs->CalcFixedHeight();
    m_auiManager.AddPane(tabs, wxAuiPaneInfo()
                                   .Name("SceneTabs")
                                   .Bottom()
                                   .Layer(2)
                                   .CaptionVisible(false)
                                   .PaneBorder(false)
                                   .Resizable(false)
                                   .Floatable(false)
                                   .Movable(false)
                                   .MinSize(-1, height)
                                   .BestSize(-1, height)
                                   .Hide());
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

void CMainFrame::ShowSceneTabs(bool show)
{
    if (m_sceneTabs == nullptr)
    {
        return;
    }
    wxAuiPaneInfo& pane = m_auiManager.GetPane(m_sceneTabs);
    if (pane.IsShown() != show)
    {
        pane.Show(show);
        m_auiManager.Update();
    }
}

bool CMainFrame::AreSceneTabsVisible()
{
    return m_sceneTabs != nullptr && m_auiManager.GetPane(m_sceneTabs).IsShown();
}

void CMainFrame::OnSceneTabClick(void* tabInfo)
{
    auto* info = static_cast<orlend::model::ITabInfo*>(tabInfo);
    CViewerView* view = GetActiveViewerView();
    if (view == nullptr || info == nullptr)
    {
        return;
    }
    view->OnSceneTabClick(dynamic_cast<orlend::model::CTarvioPage*>(info));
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
        m_trayListPosition = static_cast<int>(position);
        windowMenu->Destroy(placeholder);
    }
    for (wxMenuItem* item : m_trayListItems)
    {
        windowMenu->Destroy(item);
    }
    m_trayListItems.clear();
    if (m_trayListPosition < 0)
    {
        return;
    }
    if (CToolBarBase::IsCustomizeMode())
    {
        // While the toolbars are customised the menus show their items as they are made.
        windowMenu->Insert(static_cast<size_t>(m_trayListPosition), kTrayPlaceholderCommand,
                           Localized("Tray Placeholder"));
        return;
    }
    if (!m_trayManager)
    {
        return;
    }
    const int count = std::min(m_trayManager->GetTrayCount(), kTrayCommandsPerKind);
    for (int i = 0; i < count; ++i)
    {
        auto* sub = new wxMenu();
        for (const TrayItem& item : kTrayTemplate)
        {
            if (item.text == nullptr)
            {
                sub->AppendSeparator();
                continue;
            }
            // The first tray cannot be deleted.
            if (i == 0 && item.firstId == kFirstDeleteTrayCommand)
            {
                continue;
            }
            const char* text = item.text;
            if (item.firstId == kFirstToggleTrayCommand)
            {
                text = m_trayManager->IsTrayVisible(i) ? "Hide Tray" : "Show Tray";
            }
            sub->Append(item.firstId + i, Localized(text), wxString(),
                        item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        wxMenuItem* inserted = windowMenu->Insert(static_cast<size_t>(m_trayListPosition + i),
                                                  wxID_ANY, m_trayManager->GetTrayName(i), sub);
        m_trayListItems.push_back(inserted);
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
                         Localized("Recent File"));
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

CMainFrame::CommandState CMainFrame::GetCommandState(int commandId)
{
    CommandState state;
    state.known = true;
    const auto toolbar = [&](int controlId)
    {
        state.checkable = true;
        state.checked = IsToolBarVisible(controlId);
    };
    switch (commandId)
    {
    case kStandardToolbarCommand:
        toolbar(kStandardToolbarId);
        return state;
    case kCameraToolbarCommand:
        toolbar(kCameraToolbarId);
        return state;
    case kViewsToolbarCommand:
        toolbar(kViewsToolbarId);
        return state;
    case kStylesToolbarCommand:
        toolbar(kStylesToolbarId);
        return state;
    case kShadowsToolbarCommand:
        toolbar(kShadowsToolbarId);
        return state;
    case kLargeButtonsCommand:
        state.checkable = true;
        state.checked = m_largeButtons;
        return state;
    case kSceneTabsCommand:
        state.checkable = true;
        state.checked = AreSceneTabsVisible();
        state.enabled = m_sceneTabs != nullptr && m_sceneTabs->GetTabCount() > 0;
        return state;
    case kValueLabelPane:
    case kValuePane:
    case kExitCommand:
    case kCustomizeCommand:
        return state;
    case kNewTrayCommand:
        state.enabled = m_trayManager != nullptr && m_trayManager->CanCreateTray();
        return state;
    default:
        break;
    }
    if (IsUserToolbarId(commandId))
    {
        state.checkable = true;
        state.checked = IsToolBarVisible(commandId);
        state.enabled = GetToolBar(commandId) != nullptr;
        return state;
    }
    if (commandId < kFirstToggleTrayCommand ||
        commandId >= kFirstRenameTrayCommand + kTrayCommandsPerKind)
    {
        return CommandState{};
    }
    const int kind = (commandId - kFirstToggleTrayCommand) / kTrayCommandsPerKind;
    const int tray = (commandId - kFirstToggleTrayCommand) % kTrayCommandsPerKind;
    const bool isTray = m_trayManager != nullptr && tray < m_trayManager->GetTrayCount();
    switch (kind)
    {
    case 0:
        state.enabled = isTray && !m_trayManager->IsTrayAutoHide(tray);
        break;
    case 2:
    case 3:
        state.checkable = true;
        state.checked = isTray && m_trayManager->TrayHasPanel(tray, kind - 2);
        break;
    default:
        break;
    }
    return state;
}

bool CMainFrame::HandleFrameCommand(int commandId)
{
    switch (commandId)
    {
    case kStandardToolbarCommand:
        ToggleToolBar(kStandardToolbarId);
        return true;
    case kCameraToolbarCommand:
        ToggleToolBar(kCameraToolbarId);
        return true;
    case kViewsToolbarCommand:
        ToggleToolBar(kViewsToolbarId);
        return true;
    case kStylesToolbarCommand:
        ToggleToolBar(kStylesToolbarId);
        return true;
    case kShadowsToolbarCommand:
        ToggleToolBar(kShadowsToolbarId);
        return true;
    case kLargeButtonsCommand:
        SetLargeButtons(!m_largeButtons);
        return true;
    case kSceneTabsCommand:
        ShowSceneTabs(!AreSceneTabsVisible());
        return true;
    case kNewTrayCommand:
        OnNewTray();
        return true;
    case kExitCommand:
        Close();
        return true;
    case kCustomizeCommand:
        OpenCustomizeDialog();
        return true;
    default:
        break;
    }
    if (IsUserToolbarId(commandId))
    {
        ToggleToolBar(commandId);
        return true;
    }
    if (commandId < kFirstToggleTrayCommand ||
        commandId >= kFirstRenameTrayCommand + kTrayCommandsPerKind)
    {
        return false;
    }
    const int kind = (commandId - kFirstToggleTrayCommand) / kTrayCommandsPerKind;
    const int tray = (commandId - kFirstToggleTrayCommand) % kTrayCommandsPerKind;
    if (!m_trayManager || tray >= m_trayManager->GetTrayCount())
    {
        return true;
    }
    switch (kind)
    {
    case 0:
        m_trayManager->ToggleTrayVisible(tray);
        break;
    case 1:
        m_trayManager->DeleteTrayWithPrompt(tray);
        break;
    case 2:
        OnTrayPanel(tray, IDockingTrayManager::kDisplaySettingsPanel);
        break;
    case 3:
        OnTrayPanel(tray, IDockingTrayManager::kShadowSettingsPanel);
        break;
    default:
        OnRenameTray(tray);
        break;
    }
    return true;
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

void CMainFrame::OnRenameTray(int tray)
{
    wxString name;
    if (m_trayManager->RunRenameTrayDialog(this, m_trayManager->GetTrayName(tray), name))
    {
        m_trayManager->RenameTray(tray, name);
        Refresh(true);
    }
}

void CMainFrame::OnTrayPanel(int tray, int panelKind)
{
    if (m_trayManager->TrayHasPanel(tray, panelKind))
    {
        m_trayManager->RemovePanelFromTray(tray, panelKind);
    }
    else
    {
        m_trayManager->AddPanelToTray(tray, panelKind);
        m_trayManager->ShowPanel(panelKind, this);
    }
}

bool CMainFrame::RedirectWheel(wxMouseEvent& event)
{
    if (!m_trayManager || wxWindow::GetCapture() != nullptr)
    {
        return false;
    }
    auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (source == nullptr || wxGetTopLevelParent(source) != this)
    {
        return false;
    }
    const wxPoint screen = source->ClientToScreen(event.GetPosition());
    wxWindow* target = m_trayManager->GetWheelTarget(screen, event.GetWheelRotation() > 0);
    if (target == nullptr || target == source)
    {
        return false;
    }
    wxMouseEvent redirected(event);
    redirected.SetEventObject(target);
    redirected.SetId(target->GetId());
    const wxPoint client = target->ScreenToClient(screen);
    redirected.m_x = client.x;
    redirected.m_y = client.y;
    target->GetEventHandler()->ProcessEvent(redirected);
    return true;
}

void CMainFrame::SavePlacement()
{
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    WxPlacementWindow window(this);
    window.GetPlacement(placement);
    if (placement.showCmd != SW_SHOWNORMAL)
    {
        // A maximised or minimised window's rectangle is not the one it returns to: the
        // normal rectangle stored before is kept.
        WINDOWPLACEMENT stored;
        InitWindowPlacement(stored);
        ReadWindowPlacementProfile(stored, u"MainFrame");
        if (stored.rcNormalPosition.bottom != 0)
        {
            placement.rcNormalPosition = stored.rcNormalPosition;
        }
    }
    WriteWindowPlacementProfile(placement, u"MainFrame");
}

void CMainFrame::BeginPreview(wxWindow* preview)
{
    if (preview == nullptr || preview == m_preview)
    {
        return;
    }
    EndPreview();
    m_preview = preview;
    preview->Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnPreviewClose, this);
    preview->Bind(wxEVT_DESTROY, &CMainFrame::OnPreviewDestroy, this);
    wxAuiPaneInfoArray& panes = m_auiManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.IsFloating() && pane.IsShown())
        {
            m_previewHiddenPanes.push_back(pane.window);
            pane.Hide();
        }
    }
    if (!m_previewHiddenPanes.empty())
    {
        m_auiManager.Update();
    }
}

void CMainFrame::EndPreview()
{
    if (m_preview == nullptr)
    {
        return;
    }
    m_preview->Unbind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnPreviewClose, this);
    m_preview->Unbind(wxEVT_DESTROY, &CMainFrame::OnPreviewDestroy, this);
    m_preview = nullptr;
    bool shown = false;
    for (wxWindow* window : m_previewHiddenPanes)
    {
        // A pane that went or docked meanwhile is left as it is.
        wxAuiPaneInfo& pane = m_auiManager.GetPane(window);
        if (pane.IsOk() && pane.IsFloating() && !pane.IsShown())
        {
            pane.Show();
            shown = true;
        }
    }
    m_previewHiddenPanes.clear();
    if (shown)
    {
        m_auiManager.Update();
    }
}

void CMainFrame::OnPreviewClose(wxCloseEvent& event)
{
    EndPreview();
    event.Skip();
}

void CMainFrame::OnPreviewDestroy(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == m_preview)
    {
        EndPreview();
    }
    event.Skip();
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
    const auto onCommand = [this](wxCommandEvent& event)
    {
        if (!HandleFrameCommand(FromWxMenuId(event.GetId())))
        {
            event.Skip();
        }
    };
    const auto onUpdate = [this](wxUpdateUIEvent& event)
    {
        const CommandState state = GetCommandState(FromWxMenuId(event.GetId()));
        if (!state.known)
        {
            event.Skip();
            return;
        }
        event.Enable(state.enabled);
        if (state.checkable)
        {
            event.Check(state.checked);
        }
    };
    for (int id : {kStandardToolbarCommand, kCameraToolbarCommand, kSceneTabsCommand,
                   kViewsToolbarCommand, kShadowsToolbarCommand, kLargeButtonsCommand,
                   kStylesToolbarCommand, kNewTrayCommand, kExitCommand})
    {
        Bind(wxEVT_MENU, onCommand, ToWxMenuId(id));
        Bind(wxEVT_UPDATE_UI, onUpdate, ToWxMenuId(id));
    }
    // 21982 lies among the wx ids that stand for shifted commands, so it is bound by itself
    // and not read back through FromWxMenuId.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenCustomizeDialog(); },
        ToWxMenuId(kCustomizeCommand));
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); },
        ToWxMenuId(kCustomizeCommand));
    const int firstUser = ToWxMenuId(static_cast<int>(kFirstUserToolbarId));
    const int lastUser = ToWxMenuId(static_cast<int>(kLastUserToolbarId));
    Bind(wxEVT_MENU, onCommand, firstUser, lastUser);
    Bind(wxEVT_UPDATE_UI, onUpdate, firstUser, lastUser);
    // The menu bar's context menu is the toolbars' one.
    if (wxMenuBar* bar = GetMenuBar())
    {
        bar->Bind(wxEVT_RIGHT_UP,
                  [this, bar](wxMouseEvent& event) { ShowToolBarMenu(bar, event.GetPosition()); });
    }
    Bind(wxEVT_UPDATE_UI, onUpdate, kValueLabelPane, kValuePane);
    const int lastTrayCommand = kFirstRenameTrayCommand + kTrayCommandsPerKind - 1;
    Bind(wxEVT_MENU, onCommand, kFirstToggleTrayCommand, lastTrayCommand);
    Bind(wxEVT_UPDATE_UI, onUpdate, kFirstToggleTrayCommand, lastTrayCommand);
}
