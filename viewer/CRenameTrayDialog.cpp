/*
 * Asks for another name for a tray and hands back one the manager accepts. The constructor stores
 * just the manager and the old name; Create makes the window and its controls, fills them through
 * OnInitDialog and has to succeed before OnRename runs, which reads the edit control. After
 * wxID_OK the caller finds the name in GetNewName.
 */
#include "viewer/CRenameTrayDialog.h"

#include "dialogs/CLabel.h"
#include "dialogs/MessageBox.h"
#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/CNewTrayDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

CRenameTrayDialog::CRenameTrayDialog(CDockingTrayManager* manager, const wxString& oldName)
    : m_manager(manager), m_oldName(oldName)
{
}

bool CRenameTrayDialog::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, wxID_ANY, Localized("Rename Tray")))
    {
        return false;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_nameLabel = new CLabel(this, kNameLabelId, Localized("Name:"));
    m_nameEdit = new wxTextCtrl(this, kNameEditId, wxString(), wxDefaultPosition, wxSize(280, -1));
    auto* rename = new wxButton(this, kRenameId, Localized("Rename"));
    auto* cancel = new wxButton(this, wxID_CANCEL, Localized("Cancel"));
    rename->SetDefault();
    sizer->Add(m_nameLabel, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 8);
    sizer->Add(m_nameEdit, 0, wxALL | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(rename, 0, wxRIGHT, 8);
    buttons->Add(cancel, 0);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(sizer);
    rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent& /*event*/) { OnRename(); });
    // Called by hand once both controls exist, since it writes to them through their pointers.
    return OnInitDialog();
}

bool CRenameTrayDialog::OnInitDialog()
{
    m_nameEdit->ChangeValue(m_oldName);
    SelectAllInView(m_nameEdit);
    m_nameLabel->SetFontBold(true);
    return true;
}

void CRenameTrayDialog::OnRename()
{
    const wxString text = m_nameEdit->GetValue();
    // Tested ahead of the manager, so the tray's unchanged name is not put to ValidateTrayName.
    if (text.CmpNoCase(m_oldName) == 0)
    {
        // The same name, perhaps in other letters' case: nothing changes.
        EndTrayDialog(*this, wxID_CANCEL);
        return;
    }
    wxString error;
    if (m_manager == nullptr || m_manager->ValidateTrayName(text, error))
    {
        // Set nowhere else, so GetNewName stays empty after a cancel. Without a manager a
        // different name is taken unchecked.
        m_newName = text;
        EndTrayDialog(*this, wxID_OK);
        return;
    }
    ShowMessage(error, this);
    m_nameEdit->ChangeValue(m_oldName);
    SelectAllInView(m_nameEdit);
    m_nameEdit->SetFocus();
}
