#pragma once

// What the main frame asks of the manager of its docking trays: the trays by index (in
// creation order), their names, visibility and panels, the two modal tray dialogs, saving and
// restoring the arrangement, and the window under the pointer that should take the mouse
// wheel. The frame owns one manager; without one it shows no trays.
//
// Panel kinds: 0 the display settings panel, 1 the shadow settings panel.

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxFrame;
class wxWindow;

class IDockingTrayManager
{
public:
    static constexpr int kDisplaySettingsPanel = 0;
    static constexpr int kShadowSettingsPanel = 1;

    // The choices of the New Tray dialog.
    struct NewTrayChoice
    {
        wxString name;
        bool displaySettings = false;
        bool shadowSettings = false;
    };

    virtual ~IDockingTrayManager() = default;

    virtual void LoadTrays(wxFrame* mainFrame) = 0;
    // Puts the trays that LoadTrays restored back where they were left (floating or docked);
    // called once the main frame is on the screen, so that floating trays stand above it.
    virtual void RestoreTrayPlaces() {}
    virtual void SaveTrays() = 0;
    virtual void DestroyAll() = 0;

    virtual int GetTrayCount() const = 0;
    virtual wxString GetTrayName(int tray) const = 0;
    virtual bool IsTrayVisible(int tray) const = 0;
    virtual bool IsTrayAutoHide(int tray) const = 0;
    virtual void ToggleTrayVisible(int tray) = 0;
    // Asks the user first; the first tray is never deleted.
    virtual void DeleteTrayWithPrompt(int tray) = 0;
    virtual void RenameTray(int tray, const wxString& name) = 0;
    virtual bool CanCreateTray() const = 0;
    // The new tray's index, or -1.
    virtual int CreateTray(const wxString& name) = 0;
    virtual bool TrayHasPanel(int tray, int panelKind) const = 0;
    virtual void AddPanelToTray(int tray, int panelKind) = 0;
    virtual void RemovePanelFromTray(int tray, int panelKind) = 0;
    // Shows the panel, giving the focus to the window.
    virtual void ShowPanel(int panelKind, wxWindow* focus) = 0;

    // The modal dialogs over the parent; false when cancelled.
    virtual bool RunNewTrayDialog(wxWindow* parent, NewTrayChoice& choice) = 0;
    virtual bool RunRenameTrayDialog(wxWindow* parent, const wxString& oldName,
                                     wxString& newName) = 0;

    // The window that should take a wheel turned at the screen point, or null.
    virtual wxWindow* GetWheelTarget(const wxPoint& screenPoint, bool positiveDelta) = 0;

    // The view takes the focus back from the window that has it: an auto-hide tray that is
    // slid out slides in. The view asks PanelKeepsFocus first: a panel's control that wants
    // its keys keeps the focus.
    virtual void OnViewFocus(wxWindow* /*focus*/) {}
    virtual bool PanelKeepsFocus(const wxWindow* /*focus*/) const { return false; }
};
