#include "dialogs/MessageBox.h"

#include <wx/msgdlg.h>

namespace
{

void BoxShower(const wxString& text, wxWindow* parent)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK, parent);
}

MessageShower& Shower()
{
    static MessageShower shower = BoxShower;
    return shower;
}

} // namespace

MessageShower SetMessageShower(MessageShower shower)
{
    MessageShower previous = Shower();
    Shower() = shower ? std::move(shower) : MessageShower(BoxShower);
    return previous;
}

void ShowMessage(const wxString& text, wxWindow* parent)
{
    Shower()(text, parent);
}
