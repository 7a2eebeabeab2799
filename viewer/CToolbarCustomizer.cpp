/*
 * Carries out changes to the toolbars by keeping two views in step: the layouts in m_layouts,
 * which are lists of command ids, and the toolbar windows with their button objects. An edit first
 * calls Capture to read the windows into the layouts, then changes a layout, and then calls Apply
 * to rearrange the button objects to match. The drop and nudge handlers turn pointer positions
 * into such edits. User-defined toolbars are also stored in the registry and made again from
 * there, and BuildCatalogue gathers the commands that the dialog offers.
 */
#include "viewer/CToolbarCustomizer.h"

#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "platform/win32/Registry.h"
#include "tools/CommandIds.h"
#include "viewer/CMainFrame.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/CViewerApp.h"
#include "viewer/MenuBarLayout.h"

#include <algorithm>
#include <map>
#include <wx/aui/framemanager.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/utils.h>

using namespace orlend::commands;

namespace
{

std::string ToUtf8(const wxString& text)
{
    // The buffer that utf8_str returns lives only to the end of this statement, so the text is
    // copied into the string here.
    return std::string(text.utf8_str().data());
}

const char16_t* const kToolbarsKey = u"Software\\Tarvio\\Viewer\\Toolbars";
const char16_t* const kUserToolbarsValue = u"UserToolbars";
// 64 * 1024 is 65536 bytes. LoadUserToolbars treats a stored value above this size as if there
// were none.
constexpr DWORD kMaxValueBytes = 64 * 1024;

std::vector<const ToolbarTable*> BuiltInTables()
{
    return {&kStylesToolbarTable, &kViewsToolbarTable, &kStandardToolbarTable,
            &kShadowsToolbarTable, &kCameraToolbarTable};
}

// The layout's entries as the catalogue reads them: each command with its row's menu text, as
// the menu bar shows it.
std::vector<CustomizeMenuEntry> LayoutEntries(const std::vector<orlend::viewer::MenuNode>& nodes)
{
    std::vector<CustomizeMenuEntry> entries;
    for (const orlend::viewer::MenuNode& node : nodes)
    {
        CustomizeMenuEntry entry;
        // Only a node without entries of its own carries a command; a submenu gets id 0 and its
        // children are read by the recursive call below.
        entry.id = node.entries.empty() ? node.id : 0;
        if (node.text != nullptr)
        {
            entry.text = ToUtf8(Localized(node.text));
        }
        entry.entries = LayoutEntries(node.entries);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The items extensions added to a menu at run time (the registry's ids), submenus included, in
// the menu's order.
void ReadRunTimeItems(const wxMenu& menu, std::vector<CustomizeMenuEntry>& entries)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            // Items of a submenu go into the same flat list, at the place where the submenu
            // stands.
            ReadRunTimeItems(*item->GetSubMenu(), entries);
            continue;
        }
        // The menu holds wx ids, which must be turned back into command ids before the range
        // check. Both ends of the range belong to it.
        const int id = orlend::viewer::FromWxMenuId(item->GetId());
        if (!item->IsSeparator() && id >= kFirstRegistryCommandId && id <= kLastRoutedCommandId)
        {
            CustomizeMenuEntry entry;
            entry.id = id;
            entry.text = ToUtf8(item->GetItemLabel());
            entries.push_back(std::move(entry));
        }
    }
}

} // namespace

CCustomizeButton::CCustomizeButton() : CToolBarButton(kCustomizeCommand, -1) {}

// Halves the size along the bar but never goes below 12. A default of 30 by 30 on a horizontal bar
// gives 15 by 30; a default width of 20 would give 10 and is raised to 12.
wxSize CCustomizeButton::OnCalculateSize(const wxSize& defaultSize, bool horizontal)
{
    // Narrow along the bar: it is a handle, not a command picture.
    return horizontal ? wxSize(std::max(defaultSize.GetWidth() / 2, 12), defaultSize.GetHeight())
                      : wxSize(defaultSize.GetWidth(), std::max(defaultSize.GetHeight() / 2, 12));
}

void CCustomizeButton::OnDraw(wxDC& dc, const gdi::RECT& rect, bool /*horizontal*/, bool /*hot*/,
                              bool /*large*/)
{
    // A bar above a small triangle pointing down, in the middle of the button.
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    // DrawLine leaves out its end point, so the line covers cx - 3 to cx + 3 and is centred on cx.
    dc.DrawLine(cx - 3, cy - 3, cx + 4, cy - 3);
    const wxPoint triangle[] = {{cx - 3, cy}, {cx + 4, cy}, {cx, cy + 4}};
    dc.DrawPolygon(3, triangle);
}

// Registers the class name with a factory, so that a CCustomizeButton can be made from its name,
// and becomes the editor of all toolbars. The protected commands passed here are only the state at
// this moment; Capture fetches them again.
CToolbarCustomizer::CToolbarCustomizer(CMainFrame& frame)
    : m_frame(frame), m_layouts(BuiltInTables(), CToolBarButton::GetProtectedCommands())
{
    CToolBarButton::Register(CCustomizeButton::kClassName,
                             [] { return std::make_unique<CCustomizeButton>(); });
    CToolBarBase::SetEditor(this);
}

CToolbarCustomizer::~CToolbarCustomizer()
{
    // Another editor may have been set since, and that one must stay.
    if (CToolBarBase::GetEditor() == this)
    {
        CToolBarBase::SetEditor(nullptr);
    }
}

std::vector<CustomizeCommand> CToolbarCustomizer::BuildCatalogue() const
{
    // The menus as the layout and the command table make them, each with the items that
    // extensions added to it at run time after its own; a menu only extensions made (the
    // Extensions menu) in its place among them.
    std::vector<CustomizeMenuEntry> menus;
    const std::vector<orlend::viewer::MenuNode>& layout = orlend::viewer::MenuBarLayout();
    wxMenuBar* bar = m_frame.GetMenuBar();
    const size_t shown = bar != nullptr ? bar->GetMenuCount() : 0;
    // Two positions move through the loop: i over the menus shown and next over the layout. With
    // the layout A, B, C and the menu bar A, B, X, C, the third menu does not match C, so X
    // becomes an entry with only its run-time items and next stays on C for the fourth. Without a
    // menu bar, shown is 0 and the layout menus are all taken in order.
    size_t next = 0;
    for (size_t i = 0; i < shown || next < layout.size(); ++i)
    {
        CustomizeMenuEntry menu;
        const wxString label = i < shown ? bar->GetMenuLabel(i) : wxString();
        const bool fromLayout =
            next < layout.size() && (i >= shown || label == Localized(layout[next].text));
        if (fromLayout)
        {
            menu.text = ToUtf8(Localized(layout[next].text));
            menu.entries = LayoutEntries(layout[next].entries);
            ++next;
        }
        else
        {
            menu.text = ToUtf8(label);
        }
        if (i < shown)
        {
            ReadRunTimeItems(*bar->GetMenu(i), menu.entries);
        }
        menus.push_back(std::move(menu));
    }
    // These commands are kept out of the catalogue. The first loop covers one unbroken span of
    // ids, from the first toggle command up to but not including the end of the rename commands;
    // the second includes its last id.
    std::vector<UINT> excluded = {kTrayPlaceholderCommand};
    for (int id = kFirstToggleTrayCommand; id < kFirstRenameTrayCommand + kTrayCommandsPerKind;
         ++id)
    {
        excluded.push_back(static_cast<UINT>(id));
    }
    for (int id = kFirstRecentFileCommand; id <= kLastRecentFileCommand; ++id)
    {
        excluded.push_back(static_cast<UINT>(id));
    }
    const auto tooltip = [](UINT command)
    { return ToUtf8(CToolBarBase::GetCommandTexts(command).tooltip); };
    const auto image = [](UINT command)
    {
        const auto found = CToolBarBase::DefaultImages().find(command);
        // -1 stands for a command without a default image.
        return found == CToolBarBase::DefaultImages().end() ? -1 : found->second;
    };
    std::vector<CustomizeCommand> catalogue = BuildCommandCatalogue(
        menus, BuiltInTables(), tooltip, image, excluded, CToolBarButton::GetProtectedCommands());
    // The toolbar-only categories are named by the untranslated table names.
    for (CustomizeCommand& command : catalogue)
    {
        for (const ToolbarTable* table : BuiltInTables())
        {
            if (command.category == table->name)
            {
                command.category = ToUtf8(Localized(table->name));
            }
        }
    }
    return catalogue;
}

// The customize command counts as protected even when it is not in the protected list.
bool CToolbarCustomizer::IsProtected(UINT command) const
{
    return command == kCustomizeCommand ||
           std::find(CToolBarButton::GetProtectedCommands().begin(),
                     CToolBarButton::GetProtectedCommands().end(),
                     command) != CToolBarButton::GetProtectedCommands().end();
}

CToolBarWrapper* CToolbarCustomizer::Window(UINT id) const
{
    return m_frame.GetToolBar(static_cast<int>(id));
}

// The windows are the authority on the current buttons, so this runs before an edit that uses a
// button index. A toolbar without a window keeps the buttons its layout had.
void CToolbarCustomizer::Capture()
{
    m_layouts.SetProtectedCommands(CToolBarButton::GetProtectedCommands());
    // Loops over a copy because SetButtons changes the layouts inside m_layouts.
    for (const ToolbarLayout& layout : std::vector<ToolbarLayout>(m_layouts.GetToolbars()))
    {
        if (CToolBarWrapper* bar = Window(layout.id))
        {
            m_layouts.SetButtons(layout.id, bar->GetCommands());
        }
    }
}

// Takes the buttons out of the windows, then fills each window by its layout, using existing
// objects first. If a layout edit moves command 2 from a toolbar with 1, 2 to one with 3, the pool
// holds 1, 2 and 3, and the object of 2 lands in the second window with its state kept.
void CToolbarCustomizer::Apply(const std::vector<UINT>& toolbars)
{
    // The buttons of every toolbar involved go into one pool by command, in order, so that a
    // button moved between them keeps its object.
    std::map<UINT, std::vector<std::unique_ptr<CToolBarButton>>> pool;
    std::vector<CToolBarWrapper*> windows;
    for (UINT id : toolbars)
    {
        CToolBarWrapper* bar = Window(id);
        // MoveButton passes the same id twice for a move within one toolbar. The window must be
        // handled once, since its buttons are already in the pool the second time.
        if (bar == nullptr || std::find(windows.begin(), windows.end(), bar) != windows.end())
        {
            continue;
        }
        windows.push_back(bar);
        for (auto& button : bar->ExtractButtons())
        {
            // Separators are pooled under 0, the value that stands for them in a layout.
            const UINT command = button->IsSeparator() ? 0 : button->m_nID;
            pool[command].push_back(std::move(button));
        }
    }
    for (CToolBarWrapper* bar : windows)
    {
        const ToolbarLayout* layout = m_layouts.Find(bar->GetControlId());
        std::vector<std::unique_ptr<CToolBarButton>> buttons;
        for (UINT command : layout != nullptr ? layout->buttons : std::vector<UINT>{})
        {
            auto& kept = pool[command];
            if (!kept.empty())
            {
                // Taken from the front, so several buttons of one command keep their order.
                buttons.push_back(std::move(kept.front()));
                kept.erase(kept.begin());
                continue;
            }
            if (command == kCustomizeCommand)
            {
                buttons.push_back(std::make_unique<CCustomizeButton>());
                continue;
            }
            const auto image = CToolBarBase::DefaultImages().find(command);
            buttons.push_back(std::make_unique<CToolBarButton>(
                command, image == CToolBarBase::DefaultImages().end() ? -1 : image->second));
            buttons.back()->OnAddToCustomizePage();
        }
        bar->PlaceButtons(std::move(buttons));
    }
    for (auto& [command, left] : pool)
    {
        // What is left belongs to no layout of these toolbars any more. It is handed to
        // DiscardButton instead of being destroyed here.
        for (auto& button : left)
        {
            CToolBarBase::DiscardButton(std::move(button));
        }
    }
    // The bars sized their panes when their buttons were placed; the frame is laid out now.
    m_frame.GetAuiManager().Update();
}

bool CToolbarCustomizer::AddCommand(UINT toolbar, UINT command, int index)
{
    // Without this the index would be applied to an outdated list and changes made in the window
    // would be lost. If the layout refuses the button, Apply is not reached and the windows stay
    // as they are. The other edits below work the same way.
    Capture();
    if (!m_layouts.AddButton(toolbar, command, index))
    {
        return false;
    }
    Apply({toolbar});
    return true;
}

bool CToolbarCustomizer::MoveButton(UINT fromToolbar, int fromIndex, UINT toToolbar, int toIndex)
{
    Capture();
    if (!m_layouts.MoveButton(fromToolbar, fromIndex, toToolbar, toIndex))
    {
        return false;
    }
    // Both toolbars go into one call, so that the moved button's object is in the shared pool when
    // the target is filled.
    Apply({fromToolbar, toToolbar});
    return true;
}

bool CToolbarCustomizer::RemoveButton(UINT toolbar, int index)
{
    Capture();
    if (!m_layouts.RemoveButton(toolbar, index))
    {
        return false;
    }
    Apply({toolbar});
    return true;
}

bool CToolbarCustomizer::InsertSeparator(UINT toolbar, int index)
{
    Capture();
    if (!m_layouts.InsertSeparator(toolbar, index))
    {
        return false;
    }
    Apply({toolbar});
    return true;
}

bool CToolbarCustomizer::RemoveSeparatorBefore(UINT toolbar, int index)
{
    Capture();
    if (!m_layouts.RemoveSeparatorBefore(toolbar, index))
    {
        return false;
    }
    Apply({toolbar});
    return true;
}

// The window under the pointer may be a control inside a toolbar, so the search climbs through the
// parents until it meets one.
CToolBarBase* CToolbarCustomizer::ToolBarAt(const wxPoint& screen)
{
    for (wxWindow* window = wxFindWindowAtPoint(screen); window != nullptr;
         window = window->GetParent())
    {
        if (auto* bar = dynamic_cast<CToolBarBase*>(window))
        {
            return bar;
        }
    }
    return nullptr;
}

bool CToolbarCustomizer::DropCommand(UINT command, const wxPoint& screen)
{
    auto* bar = dynamic_cast<CToolBarWrapper*>(ToolBarAt(screen));
    // Accepts only a toolbar that the frame holds under that id; a drop anywhere else adds
    // nothing.
    if (bar == nullptr || Window(bar->GetControlId()) != bar)
    {
        return false;
    }
    return AddCommand(bar->GetControlId(), command, bar->DropIndex(bar->ScreenToClient(screen)));
}

void CToolbarCustomizer::DropButton(CToolBarBase& source, int index, const wxPoint& screen)
{
    auto* from = dynamic_cast<CToolBarWrapper*>(&source);
    if (from == nullptr || Window(from->GetControlId()) != from)
    {
        return;
    }
    auto* to = dynamic_cast<CToolBarWrapper*>(ToolBarAt(screen));
    // A toolbar that the frame does not hold counts as no toolbar, so the button is removed there
    // too.
    if (to == nullptr || Window(to->GetControlId()) != to)
    {
        // Off every toolbar: the button goes.
        RemoveButton(from->GetControlId(), index);
        return;
    }
    // The drop index is worked out before the button leaves its old place, so for a move within
    // one toolbar it still counts the dragged button.
    MoveButton(from->GetControlId(), index, to->GetControlId(),
               to->DropIndex(to->ScreenToClient(screen)));
}

// Only the sign of dx matters: 1 and 40 both insert one separator at the button's index, and a
// negative value asks for the removal of the one before it.
void CToolbarCustomizer::NudgeButton(CToolBarBase& bar, int index, int dx)
{
    auto* toolBar = dynamic_cast<CToolBarWrapper*>(&bar);
    if (toolBar == nullptr || dx == 0)
    {
        return;
    }
    if (dx > 0)
    {
        InsertSeparator(toolBar->GetControlId(), index);
    }
    else
    {
        RemoveSeparatorBefore(toolBar->GetControlId(), index);
    }
}

CToolBarWrapper* CToolbarCustomizer::MakeUserToolBar(UINT id, const wxString& name)
{
    auto* bar = new CToolBarWrapper();
    if (!bar->CreateToolBar(&m_frame, id, name, 0, nullptr))
    {
        // Nothing else holds the object when the window could not be made, so it is deleted here.
        delete bar;
        return nullptr;
    }
    // The pane name is built from the id, for example "UserToolbar7" for id 7. It therefore stays
    // the same when the user renames the toolbar, which changes only label and caption.
    bar->SetName(wxString::Format("UserToolbar%u", id));
    wxAuiPaneInfo info;
    info.Name(bar->GetName())
        .Caption(name)
        .ToolbarPane()
        .Gripper(true)
        .Resizable(false)
        .Top()
        .Row(2)
        .BestSize(bar->CalcSize(false));
    m_frame.AdoptToolBar(static_cast<int>(id), bar, info);
    return bar;
}

UINT CToolbarCustomizer::NewToolbar(const wxString& name)
{
    Capture();
    const UINT id = m_layouts.NewUserToolbar(ToUtf8(name));
    if (id == 0)
    {
        return 0;
    }
    // The name is read back from the layout, which may keep another text than the one given.
    if (MakeUserToolBar(id, wxString::FromUTF8(m_layouts.Find(id)->name.c_str())) == nullptr)
    {
        // Takes the new layout out again, so that no user toolbar without a window remains.
        m_layouts.DeleteUserToolbar(id);
        return 0;
    }
    Apply({id});
    return id;
}

bool CToolbarCustomizer::RenameToolbar(UINT id, const wxString& name)
{
    Capture();
    if (!m_layouts.RenameUserToolbar(id, ToUtf8(name)))
    {
        return false;
    }
    const wxString kept = wxString::FromUTF8(m_layouts.Find(id)->name.c_str());
    if (CToolBarWrapper* bar = Window(id))
    {
        // The label is what GetToolbars reports to the dialog's list, the caption what the pane
        // shows; both have to change together.
        bar->SetLabel(kept);
        m_frame.GetAuiManager().GetPane(bar).Caption(kept);
        m_frame.GetAuiManager().Update();
    }
    return true;
}

bool CToolbarCustomizer::DeleteToolbar(UINT id)
{
    // The layout decides first: when it refuses the id, the window stays.
    if (!m_layouts.DeleteUserToolbar(id))
    {
        return false;
    }
    m_frame.ForgetToolBar(static_cast<int>(id));
    return true;
}

bool CToolbarCustomizer::ResetToolbar(UINT id)
{
    CToolBarWrapper* bar = Window(id);
    // A toolbar without a built-in table has no original state to go back to.
    if (bar == nullptr || m_layouts.GetTable(id) == nullptr)
    {
        return false;
    }
    m_layouts.Reset(id);
    // Layout and window are reset separately and Apply is not used, because the window brings back
    // its buttons and images from the table it keeps.
    const bool reset = bar->RestoreOriginalState();
    m_frame.GetAuiManager().Update();
    return reset;
}

std::vector<CToolbarCustomizer::ToolbarEntry> CToolbarCustomizer::GetToolbars() const
{
    std::vector<ToolbarEntry> entries;
    // The list follows the frame's toolbars, not the layouts, so a toolbar without a layout
    // appears too and counts as not user-defined.
    for (const auto& [id, bar] : m_frame.GetToolBars())
    {
        const ToolbarLayout* layout = m_layouts.Find(static_cast<UINT>(id));
        entries.push_back(
            {static_cast<UINT>(id), bar->GetLabel(), layout != nullptr && layout->user});
    }
    return entries;
}

void CToolbarCustomizer::SaveUserToolbars() const
{
    // The buttons are the windows'; the value is written from a copy taken now.
    CToolbarLayouts layouts = m_layouts;
    for (const ToolbarLayout& layout : m_layouts.GetToolbars())
    {
        if (CToolBarWrapper* bar = Window(layout.id))
        {
            layouts.SetButtons(layout.id, bar->GetCommands());
        }
    }
    const std::vector<uint8_t> value = layouts.SaveUserToolbars();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kToolbarsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    {
        return;
    }
    // A failed write keeps the value stored before, which the next start reads as it was.
    static_cast<void>(RegSetValueExW(key, kUserToolbarsValue, 0, REG_BINARY, value.data(),
                                     static_cast<DWORD>(value.size())));
    RegCloseKey(key);
}

void CToolbarCustomizer::LoadUserToolbars()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kToolbarsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::vector<uint8_t> value;
    // The first query asks only for type and size, so that a value of another type, an empty one
    // or one above the limit is never read.
    if (RegQueryValueExW(key, kUserToolbarsValue, nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        type == REG_BINARY && size > 0 && size <= kMaxValueBytes)
    {
        value.resize(size);
        if (RegQueryValueExW(key, kUserToolbarsValue, nullptr, &type, value.data(), &size) !=
            ERROR_SUCCESS)
        {
            value.clear();
        }
        // The second query may return fewer bytes than the first announced: with 200 reserved and
        // 180 read, the last 20 are cut off. After a failed read the vector is empty and stays so.
        value.resize(std::min<size_t>(value.size(), size));
    }
    RegCloseKey(key);
    if (value.empty() || !m_layouts.RestoreUserToolbars(value))
    {
        return;
    }
    std::vector<UINT> made;
    // A copy again, because DeleteUserToolbar below removes entries from the list while the loop
    // runs.
    for (const ToolbarLayout& layout : std::vector<ToolbarLayout>(m_layouts.GetToolbars()))
    {
        if (!layout.user || Window(layout.id) != nullptr)
        {
            continue;
        }
        if (MakeUserToolBar(layout.id, wxString::FromUTF8(layout.name.c_str())) == nullptr)
        {
            m_layouts.DeleteUserToolbar(layout.id);
            continue;
        }
        made.push_back(layout.id);
    }
    // Capture must not run before this: the new windows are still empty, and reading them would
    // wipe the button lists just restored.
    Apply(made);
}
