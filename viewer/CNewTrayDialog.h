#pragma once

// The two small modal dialogs of the tray manager.
//
// New Tray proposes the manager's default name (all selected) and two check boxes, Display
// Settings and Shadow Settings. "Add" checks the typed name with the manager: an accepted
// name ends the dialog with OK; a rejected one shows the error and puts the proposed name
// back, selected, with the focus. Interface thread only.

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class CDockingTrayManager;
class CLabel;

// Ends a dialog with the code: EndModal while it runs modally, otherwise the code is kept
// and the dialog hidden (what tests that drive it see).
void EndTrayDialog(wxDialog& dialog, int code);
// Selects the whole name in the edit box and scrolls to its end, as the tray dialogs open.
void SelectAllInView(wxTextCtrl* edit);

class CNewTrayDialog : public wxDialog
{
public:
    static constexpr int kNameLabelId = 1171;
    static constexpr int kDialogsLabelId = 1172;
    static constexpr int kNameEditId = 2349;
    static constexpr int kDisplaySettingsId = 2346;
    static constexpr int kShadowSettingsId = 2347;
    static constexpr int kAddId = 2348;

    explicit CNewTrayDialog(CDockingTrayManager* manager);

    // Makes the window and its controls, then runs OnInitDialog.
    bool Create(wxWindow* parent);
    bool OnInitDialog();
    // The "Add" button.
    void OnAdd();

    const wxString& GetChosenName() const { return m_name; }
    bool GetAddDisplaySettings() const { return m_addDisplaySettings; }
    bool GetAddShadowSettings() const { return m_addShadowSettings; }
    wxTextCtrl* GetNameEdit() const { return m_nameEdit; }
    wxCheckBox* GetDisplaySettingsBox() const { return m_displaySettings; }
    wxCheckBox* GetShadowSettingsBox() const { return m_shadowSettings; }
    CLabel* GetNameLabel() const { return m_nameLabel; }
    CLabel* GetDialogsLabel() const { return m_dialogsLabel; }

private:
    CDockingTrayManager* m_manager;
    wxString m_name;
    wxTextCtrl* m_nameEdit = nullptr;
    wxCheckBox* m_displaySettings = nullptr;
    wxCheckBox* m_shadowSettings = nullptr;
    CLabel* m_nameLabel = nullptr;
    CLabel* m_dialogsLabel = nullptr;
    bool m_addDisplaySettings = false;
    bool m_addShadowSettings = false;
};
