#pragma once

// Widening a report list's column to show a text of it in full.

#include <wx/listctrl.h>

// Widens the column, when it is narrower, to the text's width in the list's own font and a
// cell's margins; a column the list does not have is left alone.
void FitListColumnToText(wxListCtrl& list, int column, const wxString& text);
