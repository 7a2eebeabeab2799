/*
 * Builds the window that asks for a new tray's name and first contents, and holds the answers for
 * whoever opened it. Create has to run before the other methods, because the control pointers are
 * null until then. OnInitDialog fills in the proposed name, and OnAdd copies the controls into the
 * members behind the getters only once the name is accepted. Until that moment the name getter
 * still gives the proposal and both flags are false.
 */
#include "viewer/CNewTrayDialog.h"

#include "dialogs/CLabel.h"
#include "dialogs/MessageBox.h"
#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "viewer/CDockingTrayManager.h"

#include <wx/button.h>
#include <wx/sizer.h>

void SelectAllInView(wxTextCtrl* edit)
{
    // The pair -1, -1 selects the whole text of a wxTextCtrl.
    edit->SetSelection(-1, -1);
    edit->ShowPosition(edit->GetLastPosition());
}

void EndTrayDialog(wxDialog& dialog, int code)
{
    if (dialog.IsModal())
    {
        dialog.EndModal(code);
        return;
    }
    dialog.SetReturnCode(code);
    dialog.Hide();
}

CNewTrayDialog::CNewTrayDialog(CDockingTrayManager* manager) : m_manager(manager) {}

bool CNewTrayDialog::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, wxID_ANY, Localized("New Tray")))
    {
        return false;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_nameLabel = new CLabel(this, kNameLabelId, Localized("Name:"));
    m_nameEdit = new wxTextCtrl(this, kNameEditId, wxString(), wxDefaultPosition, wxSize(280, -1));
    m_dialogsLabel = new CLabel(this, kDialogsLabelId, Localized("Dialogs:"));
    m_displaySettings = new wxCheckBox(this, kDisplaySettingsId, Localized("Display Settings"));
    m_shadowSettings = new wxCheckBox(this, kShadowSettingsId, Localized("Shadow Settings"));
    auto* add = new wxButton(this, kAddId, Localized("Add"));
    // The stock id lets wxDialog end itself with that code, so no handler is bound for this
    // button.
    auto* cancel = new wxButton(this, wxID_CANCEL, Localized("Cancel"));
    add->SetDefault();
    sizer->Add(m_nameLabel, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 8);
    sizer->Add(m_nameEdit, 0, wxALL | wxEXPAND, 8);
    sizer->Add(m_dialogsLabel, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    sizer->Add(m_displaySettings, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(m_shadowSettings, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(add, 0, wxRIGHT, 8);
    buttons->Add(cancel, 0);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(sizer);
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent& /*event*/) { OnAdd(); });
    return OnInitDialog();
}

bool CNewTrayDialog::OnInitDialog()
{
    m_name = m_manager != nullptr ? m_manager->GetDefaultTrayName() : wxString();
    m_nameEdit->ChangeValue(m_name);
    SelectAllInView(m_nameEdit);
    m_nameLabel->SetFontBold(true);
    m_dialogsLabel->SetFontBold(true);
    return true;
}

void CNewTrayDialog::OnAdd()
{
    const wxString text = m_nameEdit->GetValue();
    wxString error;
    // Without a manager any text is accepted, even an empty one.
    if (m_manager == nullptr || m_manager->ValidateTrayName(text, error))
    {
        m_name = text;
        m_addDisplaySettings = m_displaySettings->GetValue();
        m_addShadowSettings = m_shadowSettings->GetValue();
        EndTrayDialog(*this, wxID_OK);
        return;
    }
    ShowMessage(error, this);
    // Only an accepted name overwrites m_name, so it still holds the proposal here. ChangeValue,
    // unlike SetValue, sends no text event.
    m_nameEdit->ChangeValue(m_name);
    SelectAllInView(m_nameEdit);
    m_nameEdit->SetFocus();
}
