#pragma once

// A small modal dialog that shows one area, in the units of the current model, in a
// read-only field with an OK button. Interface thread only.

#include <wx/dialog.h>
#include <wx/textctrl.h>

class CAreaDlg : public wxDialog
{
public:
    static constexpr int kTemplateId = 346;
    static constexpr int kAreaFieldId = 1248;

    explicit CAreaDlg(wxWindow* parent);

    // The area in square inches, formatted with its unit by the current model's units
    // settings (the defaults without a model). Called before the dialog is shown.
    void SetArea(double squareInches);
    const wxString& GetAreaText() const { return m_areaText; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    wxString m_areaText;
    wxTextCtrl* m_field = nullptr;
};
