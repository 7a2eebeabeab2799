#include "dialogs/ComboBoxFill.h"

using orlend::utils::orlend_ustring;

wxString ToWxString(const orlend_ustring& text)
{
    return wxString::FromUTF8(text.ToUtf8());
}

orlend_ustring FromWxString(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return orlend_ustring(utf8.data(), static_cast<int32_t>(utf8.length()));
}

void FillComboBox(wxChoice* combo, const std::vector<wxString>& texts)
{
    if (combo == nullptr)
    {
        return;
    }
    combo->Clear();
    for (const wxString& text : texts)
    {
        combo->Append(text);
    }
}

void FillComboBoxFromList(wxChoice* combo, const orlend_ustring& text, int index)
{
    if (combo == nullptr)
    {
        return;
    }
    std::vector<wxString> pieces;
    for (const orlend_ustring& piece : text.Tokenize(u";"))
    {
        pieces.push_back(ToWxString(piece));
    }
    FillComboBox(combo, pieces);
    if (index >= 0 && index < static_cast<int>(combo->GetCount()))
    {
        combo->SetSelection(index);
    }
}
