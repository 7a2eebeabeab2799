#pragma once

// The application's side of the Model Info window: the one window, made on first use with
// the main window as its parent, shown on a page by name, and the two commands that reach
// it: "Model Info" (10579) toggles the window and carries a check mark while it is visible;
// 10538 activates it. The application keeps one ModelInfoCommands beside its main window
// and routes the two command ids and the check mark's update to it. Interface thread only.

#include "foundation/orlend_ustring.h"

#include <wx/window.h>

class CModelInfoDlg;

class ModelInfoCommands
{
public:
    explicit ModelInfoCommands(wxWindow* mainWindow) : m_mainWindow(mainWindow) {}
    ModelInfoCommands(const ModelInfoCommands&) = delete;
    ModelInfoCommands& operator=(const ModelInfoCommands&) = delete;
    // The window is a child of the main window, which destroys it; a window still there
    // when this goes is destroyed with it.
    ~ModelInfoCommands();

    // The window, made on first use; the main window keeps the focus. Null when the window
    // cannot be made.
    CModelInfoDlg* GetModelInfoWindow();
    // Shows the window titled "Model Info", on the named page when the name is not empty.
    void ShowModelInfo(const orlend::utils::orlend_ustring& pageName);
    // 10579: hides a visible window (the main window takes the focus), else shows it.
    void OnModelInfo();
    // The check mark of 10579: the window exists and is visible.
    bool IsModelInfoChecked() const;
    // 10538: shows the window with the page "Display".
    void OnActivateModelInfo();
    // Runs the command of the id; false for any other id.
    bool HandleCommand(int commandId);

    // The window when it was made, else null.
    CModelInfoDlg* FindModelInfoWindow() const { return m_window; }

private:
    void OnWindowDestroyed(wxWindowDestroyEvent& event);

    wxWindow* m_mainWindow;
    CModelInfoDlg* m_window = nullptr;
};
