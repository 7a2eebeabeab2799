/*
 * Sends each message through one replaceable slot, created on first use, which starts out with
 * BoxShower, a modal wx box with an OK button.
 */
#include "dialogs/MessageBox.h"

#include "foundation/HookSlot.h"

#include <wx/msgdlg.h>

namespace
{

void BoxShower(const wxString& text, wxWindow* parent)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK, parent);
}

orlend::utils::HookSlot<MessageShower>& Shower()
{
    static orlend::utils::HookSlot<MessageShower> slot(BoxShower);
    return slot;
}

} // namespace

MessageShower SetMessageShower(MessageShower shower)
{
    return Shower().Set(std::move(shower));
}

void ShowMessage(const wxString& text, wxWindow* parent)
{
    Shower().Get()(text, parent);
}
