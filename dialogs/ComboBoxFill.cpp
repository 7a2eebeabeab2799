/*
 * Fills wxChoice controls from ready texts or from one semicolon-separated string, which is cut up
 * and passed to the first form; a null control is left alone.
 */
#include "dialogs/ComboBoxFill.h"

using orlend::utils::orlend_ustring;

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
    // Skipped empty pieces do not count: in "a;;b" index 1 is "b".
    if (index >= 0 && index < static_cast<int>(combo->GetCount()))
    {
        combo->SetSelection(index);
    }
}
