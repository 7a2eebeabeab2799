#pragma once

// The Customize dialog of the toolbars: modeless, on the main frame, its texts through the
// language catalog. Three pages:
// - Commands: the categories (the menus, then the toolbars for their own commands) and the
//   commands of the chosen one with image and text; a command dragged onto a toolbar becomes
//   a button there, at the drop position.
// - Toolbars: every toolbar with a check box that shows or hides it; New, Rename and Delete
//   for user-defined toolbars, Reset for the built-in ones.
// - Options: large buttons (the frame's command 10551) and screen tips on toolbars.
// While it is open the toolbars are in customisation mode (their buttons are dragged instead
// of clicked, their sliders disabled); closing it ends the mode. The frame owns the
// customizer; the dialog destroys itself when closed. Interface thread only.

#include "viewer/ToolbarLayouts.h"

#include <vector>
#include <wx/dialog.h>

class CMainFrame;
class CToolbarCustomizer;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxNotebook;
class wxStaticText;

class CToolbarCustomizeDialog : public wxDialog
{
public:
    CToolbarCustomizeDialog(CMainFrame& frame, CToolbarCustomizer& customizer);
    ~CToolbarCustomizeDialog() override;

    // The pages' contents, for the frame and the tests.
    wxNotebook* GetNotebook() const { return m_notebook; }
    wxListBox* GetCategories() const { return m_categories; }
    wxListCtrl* GetCommands() const { return m_commands; }
    wxCheckListBox* GetToolbarList() const { return m_toolbars; }
    // The Toolbars page's switch of the selected toolbar's text labels.
    wxCheckBox* GetTextLabelsBox() const { return m_textLabels; }
    // The commands listed for the chosen category, in order.
    const std::vector<CustomizeCommand>& GetShownCommands() const { return m_shown; }
    void SelectCategory(int index);
    // The toolbar list and the buttons' states brought up to date.
    void RefreshToolbars();
    void RefreshOptions();

    // The Toolbars page's buttons acting on the selected toolbar; New and Rename ask for the
    // name unless one is given.
    void OnNewToolbar(const wxString& givenName = wxString());
    void OnRenameToolbar(const wxString& givenName = wxString());
    void OnDeleteToolbar();
    void OnResetToolbar();
    // Text labels on or off for the selected toolbar.
    void OnTextLabels(bool shown);

private:
    wxWindow* MakeCommandsPage(wxWindow* parent);
    wxWindow* MakeToolbarsPage(wxWindow* parent);
    wxWindow* MakeOptionsPage(wxWindow* parent);
    void OnBeginDrag(wxListEvent& event);
    void EndCommandDrag(bool drop);
    UINT SelectedToolbar() const;
    void OnClose();
    // Ends the customisation mode and tells the frame, once.
    void LeaveFrame();

    CMainFrame& m_frame;
    CToolbarCustomizer& m_customizer;
    std::vector<CustomizeCommand> m_catalogue;
    std::vector<wxString> m_categoryNames;
    std::vector<CustomizeCommand> m_shown;
    wxNotebook* m_notebook = nullptr;
    wxListBox* m_categories = nullptr;
    wxListCtrl* m_commands = nullptr;
    wxStaticText* m_description = nullptr;
    wxCheckListBox* m_toolbars = nullptr;
    wxButton* m_new = nullptr;
    wxButton* m_rename = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_reset = nullptr;
    wxCheckBox* m_textLabels = nullptr;
    wxCheckBox* m_largeButtons = nullptr;
    wxCheckBox* m_screenTips = nullptr;
    std::vector<UINT> m_toolbarIds;
    UINT m_dragCommand = 0;
    // The list item a press fell on and where the pointer was then.
    long m_pressItem = -1;
    wxPoint m_pressPoint;
    bool m_left = false;
};
