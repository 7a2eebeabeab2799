#pragma once

// The viewer's docking-tray manager: at most three trays, the panel kinds 0 (Display
// Settings, CDisplaySettingsDlg) and 1 (Shadow Settings, CShadowPS), and on a new
// installation one tray, "Default Tray" (id 104), holding the shadow settings and then the
// display settings panel. Interface thread only.

#include "viewer/CDockingTrayManager.h"

class CViewerDockingTrayManager : public CDockingTrayManager
{
public:
    static constexpr int kMaxTrays = 3;

    int GetMaxTrays() const override { return kMaxTrays; }
    // Makes the default tray, docks it and adds its panels (expanded); nothing when the tray
    // cannot be made.
    void CreateDefaultTrays(wxFrame* mainFrame) override;
    // A new panel for kind 0 or 1 (the caller owns it), null for any other kind.
    CPanelContent* CreatePanelContent(int panelId) override;
};
