/*
 * Builds the tray a new installation starts with and makes a panel's content from its kind number.
 * CreateDefaultTrays docks and registers the tray before adding panels and measures it last,
 * because the minimum width depends on what it holds.
 */
#include "viewer/CViewerDockingTrayManager.h"

#include "dialogs/DisplaySettingsDlg.h"
#include "dialogs/ShadowPS.h"
#include "foundation/LocalizedString.h"

#include <wx/aui/framemanager.h>

void CViewerDockingTrayManager::CreateDefaultTrays(wxFrame* mainFrame)
{
    const wxString name =
        wxString::FromUTF8(orlend::utils::GetLocalizedString("Default Tray").ToUtf8().c_str());
    CDockingTray* tray = MakeTray(name, kDefaultTrayId, mainFrame);
    if (tray == nullptr)
    {
        return;
    }
    DockTray(tray, mainFrame);
    (void)AddTray(tray);
    (void)AddPanel(tray, kShadowSettingsPanel, false);
    (void)AddPanel(tray, kDisplaySettingsPanel, false);

    // A tray narrower than its panels need is widened, keeping its right edge.
    const int minWidth = tray->GetTrayDialog().GetMinimumSize().GetWidth();
    const wxRect rect = tray->GetRect();
    if (rect.GetWidth() < minWidth)
    {
        // GetRight is the last column inside the rectangle, hence the 1: left 1000, width 200 and
        // a minimum of 260 give 1199 + 1 - 260 = 940, which ends at 1199 again.
        tray->SetSize(rect.GetRight() + 1 - minWidth, rect.GetTop(), minWidth, rect.GetHeight());
        if (wxAuiManager* aui = tray->GetAuiManager())
        {
            wxAuiPaneInfo& pane = aui->GetPane(tray->GetPaneWindow());
            // GetPane answers an unknown window with an invalid pane, which must not be changed.
            if (pane.IsOk())
            {
                pane.BestSize(minWidth, pane.best_size.GetHeight());
            }
        }
    }
}

CPanelContent* CViewerDockingTrayManager::CreatePanelContent(int panelId)
{
    switch (panelId)
    {
    case kDisplaySettingsPanel:
        return new CDisplaySettingsDlg();
    case kShadowSettingsPanel:
        return new CShadowPS();
    default:
        return nullptr;
    }
}
