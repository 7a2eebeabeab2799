/*
 * Builds the dialog's window in code and carries one formatted text between a member and the
 * read-only field. SetArea only stores the text; the field receives it when wxWidgets calls
 * TransferDataToWindow as the dialog opens, which is why the area has to be set first.
 */
#include "dialogs/CAreaDlg.h"

#include "dialogs/ComboBoxFill.h"
#include "foundation/LocalizedString.h"
#include "model/CUnitsOptions.h"

#include <wx/button.h>

CAreaDlg::CAreaDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWxString(orlend::utils::GetLocalizedString("Area")),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU)
{
    // The template's layout in dialog units: 186 x 28 with the field at 7,7 (109 x 14) and
    // OK at 129,7 (50 x 14).
    SetClientSize(ConvertDialogToPixels(wxSize(186, 28)));
    m_field = new wxTextCtrl(this, kAreaFieldId, wxString(), ConvertDialogToPixels(wxPoint(7, 7)),
                             ConvertDialogToPixels(wxSize(109, 14)), wxTE_READONLY);
    auto* ok =
        new wxButton(this, wxID_OK, ToWxString(orlend::utils::GetLocalizedString("OK")),
                     ConvertDialogToPixels(wxPoint(129, 7)), ConvertDialogToPixels(wxSize(50, 14)));
    ok->SetDefault();
}

void CAreaDlg::SetArea(double squareInches)
{
    const orlend::utils::UnitsSettings settings = orlend::model::GetUnitsSettings();
    m_areaText = ToWxString(settings.FormatArea(squareInches, true));
}

bool CAreaDlg::TransferDataToWindow()
{
    // ChangeValue sets the text without sending the text event that SetValue would send.
    m_field->ChangeValue(m_areaText);
    return true;
}

bool CAreaDlg::TransferDataFromWindow()
{
    m_areaText = m_field->GetValue();
    return true;
}
