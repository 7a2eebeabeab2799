#pragma once

// Trays docked together: AUI has no tab groups of panes, so a later tray docks as a tab of
// one notebook pane with the tray it joins. The group lives while it holds two trays or
// more; when one is left, that tray takes the group's place as a pane of its own.
// Interface thread only.

#include <vector>
#include <wx/aui/auibook.h>

class CDockingTray;
class wxAuiManager;

class CTrayTabGroup : public wxAuiNotebook
{
public:
    CTrayTabGroup() = default;
    bool Create(wxWindow* parent, int number);

    // The AUI pane name of the group.
    const wxString& GetPaneName() const { return m_paneName; }
    bool HasTray(const CDockingTray* tray) const;
    // Adds the tray as a page (selected), or takes it out again (parented back to the frame,
    // hidden).
    void AddTray(CDockingTray* tray);
    void RemoveTray(CDockingTray* tray);
    std::vector<CDockingTray*> GetTrays() const;
    // The tab text of the tray follows its name.
    void RenameTray(CDockingTray* tray, const wxString& name);
    // The selected tray, or null.
    CDockingTray* GetSelectedTray() const;

private:
    wxString m_paneName;
};
