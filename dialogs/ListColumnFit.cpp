#include "dialogs/ListColumnFit.h"

void FitListColumnToText(wxListCtrl& list, int column, const wxString& text)
{
    // The text is measured in the list's own font, which may be wider than the one the
    // column's width was made for.
    constexpr int kCellMargin = 24;
    if (column < 0 || column >= list.GetColumnCount())
    {
        return;
    }
    const int width = list.GetTextExtent(text).GetWidth() + kCellMargin;
    if (list.GetColumnWidth(column) < width)
    {
        list.SetColumnWidth(column, width);
    }
}
