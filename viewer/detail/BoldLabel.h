#pragma once

// Bold headings and titles of the viewer's dialogs.

#include <wx/font.h>
#include <wx/window.h>

namespace orlend::viewer
{

// Sets the label's font bold and sizes the label to its bold text (at least its best size).
inline void MakeLabelBold(wxWindow& label)
{
    wxFont font = label.GetFont();
    font.MakeBold();
    label.SetFont(font);
    // GTK still answers the plain font's size right after the change, and wraps or cuts a
    // label narrower than its text: the size is the bold text's own.
    wxSize size = label.GetTextExtent(label.GetLabel());
    size.IncTo(label.GetBestSize());
    label.SetSize(size);
}

} // namespace orlend::viewer
