/*
 * Connects the window-free menu and shadow code to the wx shell through two static service
 * objects. InstallViewerServices puts them in place and remembers the previous ones, which
 * RemoveViewerServices restores. Menu requests go from GetMenuBarMenu to GetMenuBarMenuOf, which
 * wraps a wx menu in a new object for the caller.
 */
#include "viewer/ViewerServices.h"

#include "foundation/LocalizedString.h"
#include "render/MessageBoxHook.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerApp.h"

#include <wx/frame.h>
#include <wx/menu.h>

using orlend::render::CTarvioMenu;
using orlend::viewer::CTarvioMenuWin;

namespace
{

ViewerMenuHelperUI g_menuService;
ShadowUIWin g_shadowService;

orlend::render::TarvioMenuHelper::UI* g_previousMenuService = nullptr;
orlend::shadows::ShadowMasterUtils::UI* g_previousShadowService = nullptr;
bool g_installed = false;

// The menu bar's labels keep their mnemonics ("E&xtensions"); the comparison ignores case.
wxMenu* FindOrAddExtensionsMenu(wxMenuBar* bar)
{
    const wxString text =
        wxString::FromUTF8(orlend::utils::GetLocalizedString("E&xtensions").ToUtf8().c_str());
    // The search runs from the last menu to the first, so with equal labels the rightmost wins.
    // The test and decrement in one step keep the unsigned index from wrapping at 0.
    for (size_t i = bar->GetMenuCount(); i-- > 0;)
    {
        if (bar->GetMenuLabel(i).IsSameAs(text, false))
        {
            return bar->GetMenu(i);
        }
    }
    auto* menu = new wxMenu();
    // With four menus the new one is inserted at position 3 and the last moves to 4.
    const size_t count = bar->GetMenuCount();
    // Before the last menu (Help); a bar without menus gets it as its only one.
    const bool added = count == 0 ? bar->Append(menu, text) : bar->Insert(count - 1, menu, text);
    // The menu bar owns the menu only once it has accepted it, so a refused one is deleted here.
    if (!added)
    {
        delete menu;
        return nullptr;
    }
    bar->Refresh();
    return menu;
}

} // namespace

CTarvioMenu* ViewerMenuHelperUI::GetMenuBarMenuOf(wxFrame* frame, int which)
{
    wxMenuBar* bar = frame != nullptr ? frame->GetMenuBar() : nullptr;
    if (bar == nullptr)
    {
        return new CTarvioMenuWin(nullptr, nullptr);
    }
    const size_t count = bar->GetMenuCount();
    wxMenu* menu = nullptr;
    // For example, 3 asks for position 2, which gives null on a bar of two menus. Values such as 0
    // or 9 reach the last branch, which may add a menu.
    if (which >= 1 && which <= 7)
    {
        // A position past the last menu names no menu.
        const size_t position = static_cast<size_t>(which - 1);
        menu = position < count ? bar->GetMenu(position) : nullptr;
    }
    else if (which == 8)
    {
        menu = count > 0 ? bar->GetMenu(count - 1) : nullptr;
    }
    else
    {
        menu = FindOrAddExtensionsMenu(bar);
    }
    return new CTarvioMenuWin(menu, nullptr);
}

CTarvioMenu* ViewerMenuHelperUI::GetMenuBarMenu(int which)
{
    return GetMenuBarMenuOf(GetViewerMainFrame(), which);
}

bool ViewerMenuHelperUI::ShowPopupMenu(CTarvioMenu* menu, int x, int y,
                                       orlend::render::IMorrelView* view)
{
    auto* shellMenu = dynamic_cast<CTarvioMenuWin*>(menu);
    // TrackPopup is reached only when the cast succeeded; a null menu also casts to null.
    return shellMenu != nullptr && shellMenu->TrackPopup(x, y, view);
}

void ShadowUIWin::ShowMessage(const orlend::utils::orlend_ustring& text)
{
    (void)orlend::render::ShowMessageBox(text);
}

void InstallViewerServices()
{
    // A second installation would record this code's own services as the previous ones, and
    // removal would then put them back instead of the originals.
    if (g_installed)
    {
        return;
    }
    g_previousMenuService = orlend::render::TarvioMenuHelper::SetUI(&g_menuService);
    g_previousShadowService = orlend::shadows::ShadowMasterUtils::SetUI(&g_shadowService);
    g_installed = true;
}

void RemoveViewerServices()
{
    if (!g_installed)
    {
        return;
    }
    orlend::render::TarvioMenuHelper::SetUI(g_previousMenuService);
    orlend::shadows::ShadowMasterUtils::SetUI(g_previousShadowService);
    g_previousMenuService = nullptr;
    g_previousShadowService = nullptr;
    // Clearing the flag allows a later installation, which records the previous services afresh.
    g_installed = false;
}
