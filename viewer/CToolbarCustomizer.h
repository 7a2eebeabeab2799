#pragma once

// The main frame's toolbar customisation: the rules of CToolbarLayouts applied to the
// frame's toolbar windows. It answers the drags of customisation (IToolbarEditor: a button
// moved within or between toolbars, dragged off to remove it, nudged to insert or take out a
// separator) and the drops of commands from the Customize dialog, makes, renames and deletes
// the user-defined toolbars (control ids 59432 to 59441, each with its customise button,
// command 21982, last), resets built-in toolbars to their tables (RestoreOriginalState), and
// keeps the user toolbars in the profile section "Toolbars" (the value "UserToolbars"; each
// bar's own record holds its buttons and place). A stored value that cannot be read leaves
// the built-in toolbars only.
//
// Before each edit the layouts are taken from the windows, so that whatever changed the
// buttons meanwhile (a loaded record, a reset) is what the rules see; after it the windows
// are given the new layouts, keeping each button object (and the window it hosts) that stays.
// Interface thread only.

#include "viewer/ToolBarBase.h"
#include "viewer/ToolbarLayouts.h"

#include <wx/string.h>

class CMainFrame;
class CToolBarWrapper;

// The customise button that ends each user-defined toolbar: command 21982, a small arrow.
class CCustomizeButton : public CToolBarButton
{
public:
    static constexpr const char* kClassName = "CCustomizeButton";
    CCustomizeButton();
    std::string GetClassName() const override { return kClassName; }
    void OnDraw(wxDC& dc, const gdi::RECT& rect, bool horizontal, bool hot, bool large) override;
    wxSize OnCalculateSize(const wxSize& defaultSize, bool horizontal) override;
};

class CToolbarCustomizer : public IToolbarEditor
{
public:
    // Installs itself as the toolbars' editor; the frame outlives it.
    explicit CToolbarCustomizer(CMainFrame& frame);
    ~CToolbarCustomizer() override;

    // The commands the dialog offers: those of the menu-bar layout with their rows' texts, the
    // items extensions added to the menus at run time, and the toolbar tables' commands.
    std::vector<CustomizeCommand> BuildCatalogue() const;

    // IToolbarEditor.
    void DropButton(CToolBarBase& source, int index, const wxPoint& screen) override;
    void NudgeButton(CToolBarBase& bar, int index, int dx) override;
    bool IsProtected(UINT command) const override;

    // A command dropped at a screen point: a new button where it lands on a toolbar; false
    // when it is not over one or a rule refuses it.
    bool DropCommand(UINT command, const wxPoint& screen);
    // The same edits by toolbar id and index (what the drops come down to).
    bool AddCommand(UINT toolbar, UINT command, int index);
    bool MoveButton(UINT fromToolbar, int fromIndex, UINT toToolbar, int toIndex);
    bool RemoveButton(UINT toolbar, int index);
    bool InsertSeparator(UINT toolbar, int index);
    bool RemoveSeparatorBefore(UINT toolbar, int index);

    // User-defined toolbars: the new one's id, 0 when refused.
    UINT NewToolbar(const wxString& name);
    bool RenameToolbar(UINT id, const wxString& name);
    bool DeleteToolbar(UINT id);
    // A built-in toolbar back to its table.
    bool ResetToolbar(UINT id);
    // The toolbars in the frame's order with their names (translated) and whether user-made.
    struct ToolbarEntry
    {
        UINT id;
        wxString name;
        bool user;
    };
    std::vector<ToolbarEntry> GetToolbars() const;

    // The user toolbars' value in the profile, and the toolbars made from it at start-up.
    void SaveUserToolbars() const;
    void LoadUserToolbars();
    // The toolbar window under a screen point, or null.
    static CToolBarBase* ToolBarAt(const wxPoint& screen);

    const CToolbarLayouts& GetLayouts() const { return m_layouts; }

private:
    // The layouts of the windows, before an edit.
    void Capture();
    // The windows of the toolbars given their new layouts.
    void Apply(const std::vector<UINT>& toolbars);
    CToolBarWrapper* MakeUserToolBar(UINT id, const wxString& name);
    CToolBarWrapper* Window(UINT id) const;

    CMainFrame& m_frame;
    CToolbarLayouts m_layouts;
};
