/*
 * Builds the three pages of the Customize dialog and passes what the user does there to the
 * customizer and the frame. The constructor takes one copy of the command catalogue, and
 * SelectCategory filters it into m_shown, whose order matches the rows of the command list. A drag
 * is just a command id in m_dragCommand: a press and a move set it, and the release hands it to
 * the customizer with the pointer position. The Toolbars page keeps m_toolbarIds parallel to its
 * list rows, and its handlers end in RefreshToolbars, which reads the real state back. Both ways
 * out, OnClose and the destructor, go through LeaveFrame.
 */
#include "viewer/CToolbarCustomizeDialog.h"

#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "tools/CommandIds.h"
#include "viewer/CMainFrame.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/CToolbarCustomizer.h"
#include "viewer/ToolBarBase.h"

#include <algorithm>
#include <cstdlib>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

namespace
{

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

} // namespace

// The order of the steps matters: MakeCommandsPage fills its list from m_categoryNames, so the
// catalogue comes first, and the Refresh calls use controls that exist only once the pages are
// made. Customisation mode is switched on last, when the dialog is complete.
CToolbarCustomizeDialog::CToolbarCustomizeDialog(CMainFrame& frame, CToolbarCustomizer& customizer)
    : wxDialog(&frame, wxID_ANY, Localized("Customize"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_frame(frame), m_customizer(customizer)
{
    m_catalogue = m_customizer.BuildCatalogue();
    // Collects each category once, in the order of first appearance. A catalogue with the
    // categories A, A, B, A gives the names A, B.
    for (const CustomizeCommand& command : m_catalogue)
    {
        const wxString category = FromUtf8(command.category);
        if (std::find(m_categoryNames.begin(), m_categoryNames.end(), category) ==
            m_categoryNames.end())
        {
            m_categoryNames.push_back(category);
        }
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY);
    m_notebook->AddPage(MakeCommandsPage(m_notebook), Localized("Commands"));
    m_notebook->AddPage(MakeToolbarsPage(m_notebook), Localized("Toolbars"));
    m_notebook->AddPage(MakeOptionsPage(m_notebook), Localized("Options"));
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 8);
    auto* close = new wxButton(this, wxID_CLOSE, Localized("Close"));
    sizer->Add(close, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    // The fitted size becomes the minimum, so the user can enlarge the dialog but not shrink it
    // until controls are cut off.
    SetMinSize(GetSize());
    // Escape then acts as a press of the Close button and so takes the same path through OnClose.
    SetEscapeId(wxID_CLOSE);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    SelectCategory(0);
    RefreshToolbars();
    RefreshOptions();
    CToolBarBase::SetCustomizeMode(true);
}

// Also covers a dialog that is deleted without OnClose, for example along with its parent. After a
// normal close the LeaveFrame call here finds m_left set and does nothing.
CToolbarCustomizeDialog::~CToolbarCustomizeDialog()
{
    if (HasCapture())
    {
        ReleaseMouse();
    }
    LeaveFrame();
}

void CToolbarCustomizeDialog::LeaveFrame()
{
    if (m_left)
    {
        return;
    }
    // Set before the calls below, so that a call coming back here from them returns at once.
    m_left = true;
    CToolBarBase::SetCustomizeMode(false);
    m_frame.OnCustomizeDialogGone(this);
}

void CToolbarCustomizeDialog::OnClose()
{
    // Clears a pending drag without dropping it. A release already queued by CallAfter then finds
    // no command and does nothing.
    EndCommandDrag(false);
    // The frame forgets the dialog now: it may be gone before the dialog's deletion runs.
    LeaveFrame();
    // Destroy on a top-level window normally puts off the deletion until pending events are
    // handled, so the dialog is hidden at once.
    Hide();
    Destroy();
}

wxWindow* CToolbarCustomizeDialog::MakeCommandsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY,
                                Localized("To add a command to a toolbar, drag it from this "
                                          "list onto the toolbar.")),
               0, wxALL, 6);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_ANY, Localized("Categories:")), 0, wxBOTTOM, 3);
    wxArrayString names;
    for (const wxString& name : m_categoryNames)
    {
        names.Add(name);
    }
    m_categories =
        new wxListBox(page, wxID_ANY, wxDefaultPosition, wxSize(150, 260), names, wxLB_SINGLE);
    left->Add(m_categories, 1, wxEXPAND);
    lists->Add(left, 0, wxEXPAND | wxRIGHT, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(page, wxID_ANY, Localized("Commands:")), 0, wxBOTTOM, 3);
    m_commands = new wxListCtrl(page, wxID_ANY, wxDefaultPosition, wxSize(280, 260),
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_commands->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 260);
    // The list control takes ownership of the image list it is assigned, so it gets its own copy
    // of the shared one. Copying in index order keeps the numbers equal, which lets
    // CustomizeCommand::image serve directly as the row's image. A picture added to the shared
    // list later is not in this copy.
    const wxSize imageSize = CToolBarBase::Images().GetImageSize();
    auto* images = new wxImageList(imageSize.GetWidth(), imageSize.GetHeight(), true);
    for (int i = 0; i < CToolBarBase::Images().GetCount(); ++i)
    {
        images->Add(CToolBarBase::Images().GetImage(i));
    }
    m_commands->AssignImageList(images, wxIMAGE_LIST_SMALL);
    right->Add(m_commands, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND);
    sizer->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    m_description = new wxStaticText(page, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 36),
                                     wxST_NO_AUTORESIZE);
    sizer->Add(m_description, 0, wxEXPAND | wxALL, 6);
    page->SetSizer(sizer);
    m_categories->Bind(wxEVT_LISTBOX,
                       [this](wxCommandEvent& event) { SelectCategory(event.GetSelection()); });
    m_commands->Bind(wxEVT_LIST_ITEM_SELECTED,
                     [this](wxListEvent& event)
                     {
                         const long index = event.GetIndex();
                         // Row numbers index m_shown, so this check must stay in step with how
                         // SelectCategory fills both.
                         if (index >= 0 && index < static_cast<long>(m_shown.size()))
                         {
                             m_description->SetLabel(
                                 CToolBarBase::GetCommandTexts(m_shown[index].command).prompt);
                         }
                     });
    m_commands->Bind(wxEVT_LIST_BEGIN_DRAG, &CToolbarCustomizeDialog::OnBeginDrag, this);
    // The window system keeps sending the pointer to the list's window while its button is
    // down, so the release of a drag arrives there, wherever the pointer is.
    const auto release = [this](wxMouseEvent& event)
    {
        event.Skip();
        if (m_dragCommand != 0)
        {
            // Put off until the list has finished its own handling of the release, because a drop
            // rebuilds toolbar buttons. EndCommandDrag reads the pointer position when it runs,
            // not when the button went up.
            CallAfter([this] { EndCommandDrag(true); });
        }
    };
    // The list does not always tell a drag's start; a press on an item and a move of a few
    // pixels with the button down start it too.
    const auto press = [this](wxMouseEvent& event)
    {
        event.Skip();
        m_pressPoint = wxGetMousePosition();
        int flags = 0;
        // The event may come from a child window of the list, with a position relative to that
        // child. Going through screen coordinates gives the point in the list's own terms, as
        // HitTest expects.
        const wxPoint point = m_commands->ScreenToClient(
            static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition()));
        // A press beside the items gives wxNOT_FOUND, which is negative, so the motion handler
        // starts no drag from it.
        m_pressItem = m_commands->HitTest(point, flags);
    };
    const auto motion = [this](wxMouseEvent& event)
    {
        event.Skip();
        const wxPoint moved = wxGetMousePosition() - m_pressPoint;
        // The pointer must move more than 4 pixels along one axis: a move of (5, 0) starts a drag,
        // a move of (4, 4) does not. A drag already begun by OnBeginDrag is left as it is.
        if (m_dragCommand == 0 && event.LeftIsDown() && m_pressItem >= 0 &&
            m_pressItem < static_cast<long>(m_shown.size()) &&
            (std::abs(moved.x) > 4 || std::abs(moved.y) > 4))
        {
            m_dragCommand = m_shown[static_cast<size_t>(m_pressItem)].command;
        }
    };
    m_commands->Bind(wxEVT_LEFT_UP, release);
    m_commands->Bind(wxEVT_LEFT_DOWN, press);
    m_commands->Bind(wxEVT_MOTION, motion);
    // Mouse events do not travel up to the parent window as command events do, so where the list
    // draws its rows in a child window, the handlers must be bound there too.
    for (wxWindow* child : m_commands->GetChildren())
    {
        child->Bind(wxEVT_LEFT_UP, release);
        child->Bind(wxEVT_LEFT_DOWN, press);
        child->Bind(wxEVT_MOTION, motion);
    }
    return page;
}

// An index out of range leaves the page as it is. This covers the wxNOT_FOUND of a list without
// selection and the constructor's call with 0 when the catalogue is empty.
void CToolbarCustomizeDialog::SelectCategory(int index)
{
    if (index < 0 || index >= static_cast<int>(m_categoryNames.size()))
    {
        return;
    }
    m_categories->SetSelection(index);
    m_shown.clear();
    m_commands->DeleteAllItems();
    for (const CustomizeCommand& command : m_catalogue)
    {
        if (FromUtf8(command.category) != m_categoryNames[static_cast<size_t>(index)])
        {
            continue;
        }
        // The size before the push is the new row's number, so row n and m_shown[n] are the same
        // command.
        m_commands->InsertItem(static_cast<long>(m_shown.size()), FromUtf8(command.text),
                               command.image);
        m_shown.push_back(command);
    }
    m_description->SetLabel(wxString());
}

// Only notes the command; the drop itself waits for the release handler set in MakeCommandsPage.
void CToolbarCustomizeDialog::OnBeginDrag(wxListEvent& event)
{
    const long index = event.GetIndex();
    if (index < 0 || index >= static_cast<long>(m_shown.size()))
    {
        return;
    }
    m_dragCommand = m_shown[static_cast<size_t>(index)].command;
}

void CToolbarCustomizeDialog::EndCommandDrag(bool drop)
{
    const UINT command = m_dragCommand;
    if (command == 0)
    {
        return;
    }
    // Cleared before the drop, so a second queued call for the same release returns above and the
    // command is added once.
    m_dragCommand = 0;
    m_pressItem = -1;
    if (drop)
    {
        m_customizer.DropCommand(command, wxGetMousePosition());
    }
}

wxWindow* CToolbarCustomizeDialog::MakeToolbarsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_ANY, Localized("Toolbars:")), 0, wxBOTTOM, 3);
    m_toolbars = new wxCheckListBox(page, wxID_ANY, wxDefaultPosition, wxSize(220, 260));
    left->Add(m_toolbars, 1, wxEXPAND);
    sizer->Add(left, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_new = new wxButton(page, wxID_ANY, Localized("&New..."));
    m_rename = new wxButton(page, wxID_ANY, Localized("Re&name..."));
    m_delete = new wxButton(page, wxID_ANY, Localized("&Delete"));
    m_reset = new wxButton(page, wxID_ANY, Localized("&Reset"));
    for (wxButton* button : {m_reset, m_new, m_rename, m_delete})
    {
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    }
    m_textLabels = new wxCheckBox(page, wxID_ANY, Localized("&Text labels"));
    buttons->Add(m_textLabels, 0, wxTOP, 8);
    sizer->Add(buttons, 0, wxTOP | wxRIGHT, 22);
    page->SetSizer(sizer);
    m_textLabels->Bind(wxEVT_CHECKBOX,
                       [this](wxCommandEvent& event) { OnTextLabels(event.IsChecked()); });
    m_toolbars->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { RefreshToolbars(); });
    m_toolbars->Bind(wxEVT_CHECKLISTBOX,
                     [this](wxCommandEvent& event)
                     {
                         const int index = event.GetInt();
                         // The box has already changed when this event arrives, and ToggleToolBar
                         // flips the toolbar's state. It is therefore called only when box and
                         // toolbar disagree; a box ticked for a toolbar that is already visible
                         // changes nothing.
                         if (index >= 0 && index < static_cast<int>(m_toolbarIds.size()) &&
                             m_toolbars->IsChecked(static_cast<unsigned>(index)) !=
                                 m_frame.IsToolBarVisible(static_cast<int>(m_toolbarIds[index])))
                         {
                             m_frame.ToggleToolBar(static_cast<int>(m_toolbarIds[index]));
                         }
                         RefreshToolbars();
                     });
    m_new->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewToolbar(); });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRenameToolbar(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteToolbar(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetToolbar(); });
    return page;
}

// Answers 0 when nothing is selected; callers treat 0 as no toolbar.
UINT CToolbarCustomizeDialog::SelectedToolbar() const
{
    const int index = m_toolbars->GetSelection();
    return index >= 0 && index < static_cast<int>(m_toolbarIds.size())
               ? m_toolbarIds[static_cast<size_t>(index)]
               : 0;
}

void CToolbarCustomizeDialog::RefreshToolbars()
{
    // Read before the list may be cleared below, since clearing loses the selection. The id, not
    // the row, is remembered, so the selection follows its toolbar when rows shift.
    const UINT selected = SelectedToolbar();
    const std::vector<CToolbarCustomizer::ToolbarEntry> entries = m_customizer.GetToolbars();
    // The rows are rebuilt only when an id or a name differs. Otherwise the list stays untouched
    // and just its check marks and selection are set again.
    bool same = entries.size() == m_toolbarIds.size();
    for (size_t i = 0; same && i < entries.size(); ++i)
    {
        same = entries[i].id == m_toolbarIds[i] &&
               m_toolbars->GetString(static_cast<unsigned>(i)) == entries[i].name;
    }
    if (!same)
    {
        m_toolbars->Clear();
        m_toolbarIds.clear();
        for (const auto& entry : entries)
        {
            m_toolbars->Append(entry.name);
            m_toolbarIds.push_back(entry.id);
        }
    }
    // Stays -1 when the selected toolbar no longer exists, for example after a delete; the buttons
    // and the text label box are then disabled.
    int selection = -1;
    bool user = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Setting a check mark from code sends no wxEVT_CHECKLISTBOX, so this does not come back
        // through the handler.
        m_toolbars->Check(static_cast<unsigned>(i),
                          m_frame.IsToolBarVisible(static_cast<int>(entries[i].id)));
        if (entries[i].id == selected)
        {
            selection = static_cast<int>(i);
            user = entries[i].user;
        }
    }
    if (selection >= 0)
    {
        m_toolbars->SetSelection(selection);
    }
    else if (m_toolbars->GetCount() > 0)
    {
        m_toolbars->SetSelection(wxNOT_FOUND);
    }
    m_rename->Enable(selection >= 0 && user);
    m_delete->Enable(selection >= 0 && user);
    m_reset->Enable(selection >= 0 && !user);
    // The index is valid here because m_toolbarIds now matches the entries row by row.
    const CToolBarWrapper* bar =
        selection >= 0 ? m_frame.GetToolBar(static_cast<int>(m_toolbarIds[selection])) : nullptr;
    m_textLabels->Enable(bar != nullptr);
    m_textLabels->SetValue(bar != nullptr && bar->GetTextLabels());
}

void CToolbarCustomizeDialog::OnTextLabels(bool shown)
{
    if (CToolBarWrapper* bar = m_frame.GetToolBar(static_cast<int>(SelectedToolbar())))
    {
        bar->SetTextLabels(shown);
    }
    // Shows the toolbar's actual setting again, also when no toolbar was found to change.
    RefreshToolbars();
}

void CToolbarCustomizeDialog::OnNewToolbar(const wxString& givenName)
{
    wxString name = givenName;
    if (name.empty())
    {
        wxTextEntryDialog ask(this, Localized("Toolbar Name:"), Localized("New Toolbar"));
        if (ask.ShowModal() != wxID_OK)
        {
            return;
        }
        name = ask.GetValue();
    }
    // NewToolbar answers 0 when it made nothing; the loop below is then skipped and the previous
    // selection stays.
    const UINT id = m_customizer.NewToolbar(name);
    RefreshToolbars();
    for (size_t i = 0; id != 0 && i < m_toolbarIds.size(); ++i)
    {
        if (m_toolbarIds[i] == id)
        {
            m_toolbars->SetSelection(static_cast<int>(i));
        }
    }
    // Selecting a row from code sends no event, so a second refresh is needed to set the buttons
    // for the new toolbar. The first one put its row in the list.
    RefreshToolbars();
}

void CToolbarCustomizeDialog::OnRenameToolbar(const wxString& givenName)
{
    const UINT id = SelectedToolbar();
    // Checked before asking, so that no name is requested when there is nothing to rename.
    if (id == 0)
    {
        return;
    }
    wxString name = givenName;
    if (name.empty())
    {
        wxTextEntryDialog ask(this, Localized("Toolbar Name:"), Localized("Rename Toolbar"),
                              m_toolbars->GetStringSelection());
        if (ask.ShowModal() != wxID_OK)
        {
            return;
        }
        name = ask.GetValue();
    }
    m_customizer.RenameToolbar(id, name);
    RefreshToolbars();
}

void CToolbarCustomizeDialog::OnDeleteToolbar()
{
    m_customizer.DeleteToolbar(SelectedToolbar());
    // The deleted id is missing from the new entries, so this rebuilds the list and leaves nothing
    // selected.
    RefreshToolbars();
}

void CToolbarCustomizeDialog::OnResetToolbar()
{
    m_customizer.ResetToolbar(SelectedToolbar());
    RefreshToolbars();
}

wxWindow* CToolbarCustomizeDialog::MakeOptionsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_largeButtons = new wxCheckBox(page, wxID_ANY, Localized("&Large icons"));
    m_screenTips = new wxCheckBox(page, wxID_ANY, Localized("Show Screen&Tips on toolbars"));
    sizer->Add(m_largeButtons, 0, wxALL, 6);
    sizer->Add(m_screenTips, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    page->SetSizer(sizer);
    m_largeButtons->Bind(wxEVT_CHECKBOX,
                         [this](wxCommandEvent& event)
                         {
                             // The command is sent only when box and frame disagree.
                             // RefreshOptions then reads the frame's state back, so the box shows
                             // what really applies.
                             if (event.IsChecked() != m_frame.IsLargeButtons())
                             {
                                 m_frame.HandleFrameCommand(orlend::commands::kLargeButtonsCommand);
                             }
                             RefreshOptions();
                         });
    // The setting is static in CToolBarBase, so it does not depend on the toolbar selected on the
    // other page.
    m_screenTips->Bind(wxEVT_CHECKBOX, [](wxCommandEvent& event)
                       { CToolBarBase::SetShowTooltips(event.IsChecked()); });
    return page;
}

void CToolbarCustomizeDialog::RefreshOptions()
{
    m_largeButtons->SetValue(m_frame.IsLargeButtons());
    m_screenTips->SetValue(CToolBarBase::GetShowTooltips());
}
