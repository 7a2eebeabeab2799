#pragma once

// The Rename Tray dialog: the tray's name, all selected. "Rename" with the same name in any
// letter case ends the dialog with Cancel (the name stays as it was); another name is checked
// with the manager: accepted, the dialog ends with OK; rejected, the error shows and the old
// name comes back, selected, with the focus. Interface thread only.

#include <wx/dialog.h>
#include <wx/textctrl.h>

class CDockingTrayManager;
class CLabel;

class CRenameTrayDialog : public wxDialog
{
public:
    static constexpr int kNameLabelId = 1171;
    static constexpr int kNameEditId = 2349;
    static constexpr int kRenameId = 1176;

    CRenameTrayDialog(CDockingTrayManager* manager, const wxString& oldName);

    bool Create(wxWindow* parent);
    bool OnInitDialog();
    // The "Rename" button.
    void OnRename();

    const wxString& GetOldName() const { return m_oldName; }
    const wxString& GetNewName() const { return m_newName; }
    wxTextCtrl* GetNameEdit() const { return m_nameEdit; }
    CLabel* GetNameLabel() const { return m_nameLabel; }

private:
    CDockingTrayManager* m_manager;
    wxString m_oldName;
    wxString m_newName;
    wxTextCtrl* m_nameEdit = nullptr;
    CLabel* m_nameLabel = nullptr;
};
