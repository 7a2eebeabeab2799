#pragma once

// Filling the choice controls of the dialogs and panels.

#include "foundation/orlend_ustring.h"
#include "lunatra/WxText.h"

#include <vector>
#include <wx/choice.h>

// Empties the control and adds the texts in their order.
void FillComboBox(wxChoice* combo, const std::vector<wxString>& texts);
// Fills the control with the pieces of the text between ";" (empty pieces skipped) and
// selects the item at the index (none when the index is outside the list).
void FillComboBoxFromList(wxChoice* combo, const orlend::utils::orlend_ustring& text, int index);
