#pragma once

// The shell's implementations of two process-wide services of the window-free code, each one
// static instance installed at start-up and never owned by the pointer that holds it:
//   - ViewerMenuHelperUI, the menu service: one menu of the main window's menu bar by its
//     position (1 to 7, 8 the last) or the "E&xtensions" menu (found ignoring case, or made
//     before the last menu, Help), and popups of the shell's own menus;
//   - ShadowUIWin, the shadow code's message service: a message box with an OK button.
// Interface thread only.

#include "shadows/shadows/ShadowMasterUtils.h"
#include "tools/TarvioMenuHelper.h"

class wxFrame;

class ViewerMenuHelperUI : public orlend::render::TarvioMenuHelper::UI
{
public:
    // The menu of the main window's menu bar; see GetMenuBarMenuOf.
    orlend::render::CTarvioMenu* GetMenuBarMenu(int which) override;
    // Only a CTarvioMenuWin is shown (TrackPopup at the point for the view); any other menu
    // object, or none, answers false.
    bool ShowPopupMenu(orlend::render::CTarvioMenu* menu, int x, int y,
                       orlend::render::IMorrelView* view) override;

    // A new CTarvioMenuWin, owning nothing, that the caller deletes: which 1 to 7 gives the
    // top-level menu at position which - 1, 8 the last one, any other value the
    // "E&xtensions" menu. Without the frame, without a menu bar, or for a position past the
    // last menu, the object is on no menu and does nothing.
    static orlend::render::CTarvioMenu* GetMenuBarMenuOf(wxFrame* frame, int which);
};

class ShadowUIWin : public orlend::shadows::ShadowMasterUtils::UI
{
public:
    void ShowMessage(const orlend::utils::orlend_ustring& text) override;
};

// Installs both services (the start-up's step); removing puts back what was there before.
void InstallViewerServices();
void RemoveViewerServices();
