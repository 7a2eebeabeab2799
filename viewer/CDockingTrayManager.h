#pragma once

// The owner of the main frame's docking trays and of every panel entry. It creates trays
// (the default one has id 104, the user's the smallest free id of 105 to 113), docks them on
// the right (a later one joins the first visible docked tray), adds, moves and removes
// panels (one entry per panel id, kept when no tray shows it, with the smallest free header
// id of 1218 to 1231), renames and deletes trays, saves the arrangement to the registry when
// the frame closes and restores it when the frame is created, and finds the window under the
// pointer that should take the mouse wheel.
//
// The arrangement lives under the current user's key GetRegistryPath() + "\Trays": "Count",
// then per tray "Tray-<i>" with "Name", "Id" and "PaneCount", and per panel "Pane-<j>" with
// "PaneId", "Minimized" and "Expanded". Saving writes each value over the old one (each is
// written through on its own), then deletes the tray and pane keys past the new counts, so a
// save that fails halfway still leaves an arrangement that restores. Restoring caps the
// counts (trays at GetMaxTrays, panes at the panel kinds); a name that is not a valid tray
// name is replaced by a default one.
//
// The viewer's manager derives from this one and supplies the panel kinds, the tray limit
// and the default tray. Interface thread only.

#include "viewer/CDockingTray.h"
#include "viewer/DockingTrayDragDrop.h"
#include "viewer/IDockingTrayManager.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CTrayAutoHideStrip;
class CTrayTabGroup;
class wxAuiManagerEvent;
class wxMenu;

class CDockingTrayManager : public CDockingTrayDragHelper, public IDockingTrayManager
{
public:
    static constexpr int kDefaultTrayId = 104;
    static constexpr int kFirstUserTrayId = 105;
    static constexpr int kLastUserTrayId = 113;
    static constexpr int kFirstHeaderId = 1218;
    static constexpr int kLastHeaderId = 1231;
    // The number of panel kinds a tray can hold (display and shadow settings).
    static constexpr int kPanelKinds = 2;

    CDockingTrayManager();
    ~CDockingTrayManager() override;

    // CDockingTrayDragHelper.
    bool MovePanel(int headerId, wxWindow* target, int x, int y) override;
    bool DropPanel(int headerId, wxWindow* target, int x, int y) override;

    // IDockingTrayManager.
    void LoadTrays(wxFrame* mainFrame) override;
    void RestoreTrayPlaces() override;
    void SaveTrays() override;
    void DestroyAll() override;
    int GetTrayCount() const override { return static_cast<int>(m_trays.size()); }
    wxString GetTrayName(int tray) const override;
    bool IsTrayVisible(int tray) const override;
    bool IsTrayAutoHide(int tray) const override;
    void ToggleTrayVisible(int tray) override;
    void DeleteTrayWithPrompt(int tray) override;
    void RenameTray(int tray, const wxString& name) override;
    bool CanCreateTray() const override;
    int CreateTray(const wxString& name) override;
    bool TrayHasPanel(int tray, int panelKind) const override;
    void AddPanelToTray(int tray, int panelKind) override;
    void RemovePanelFromTray(int tray, int panelKind) override;
    void ShowPanel(int panelKind, wxWindow* focus) override;
    bool RunNewTrayDialog(wxWindow* parent, NewTrayChoice& choice) override;
    bool RunRenameTrayDialog(wxWindow* parent, const wxString& oldName, wxString& newName) override;
    wxWindow* GetWheelTarget(const wxPoint& screenPoint, bool positiveDelta) override;

    // The added operations of the derived managers.
    virtual bool BuildTrayMenu(wxMenu* menu);
    // The view took the focus back (the pointer came into it, a click): a slid-out tray
    // slides in, unless the focus is in a panel's control that wants its keys.
    void OnViewFocus(wxWindow* focus) override;
    bool PanelKeepsFocus(const wxWindow* focus) const override;
    virtual int GetMaxTrays() const;
    virtual void CreateDefaultTrays(wxFrame* mainFrame);
    virtual CPanelContent* CreatePanelContent(int panelId);
    virtual TrayPanelEntry* AddPanel(CDockingTray* tray, int panelId, bool collapsed);
    virtual orlend::utils::orlend_ustring GetRegistryPath() const;

    // Creates a tray with the panels; its index or -1.
    int CreateTray(const wxString& name, wxFrame* mainFrame, const std::vector<int>& panelIds);
    CDockingTray* MakeTray(const wxString& name, int id, wxFrame* mainFrame);
    void DockTray(CDockingTray* tray, wxFrame* mainFrame);
    // Appends a made and docked tray to the list; its index.
    int AddTray(CDockingTray* tray);
    bool DeleteTray(CDockingTray* tray);
    // False outside the list.
    bool RenameTrayAt(int tray, const wxString& name);
    // Asks first ("Do you want to delete %s?"); true when the tray was deleted.
    bool DeleteTrayAt(int tray);
    void RecalcAllTraySizes();
    wxString GetDefaultTrayName() const;
    // The error text for a name that cannot be a tray's; true when it can.
    bool ValidateTrayName(const wxString& name, wxString& error) const;
    CDockingTray* FindTrayByName(const wxString& name) const;
    int FindTrayIndexByName(const wxString& name) const;
    CDockingTray* GetTray(int index) const;
    TrayPanelEntry* FindEntry(int panelId) const;
    TrayPanelEntry* FindEntryByHeaderId(int headerId) const;
    const std::vector<TrayPanelEntry*>& GetEntries() const { return m_entries; }
    wxFrame* GetMainFrame() const { return m_mainFrame; }
    int NextTrayId() const;
    int NextHeaderId() const;

    // Puts the tray into auto-hide (a tab on the edge strip) or docks it again.
    void SetTrayAutoHide(CDockingTray* tray, bool autoHide);
    // The tab strip of an edge (an AUI dock direction; the right one by default), or null.
    CTrayAutoHideStrip* GetAutoHideStrip(int side = 2) const;
    // Takes the tray out of its tab group into a pane of its own at the group's place; a
    // group left with one tray gives way to it.
    void Ungroup(CDockingTray* tray);
    const std::vector<CTrayTabGroup*>& GetTabGroups() const { return m_groups; }
    // The pin button of a docked tray's caption turns auto-hide on.
    void OnPaneButton(wxAuiManagerEvent& event);

    // Asks a yes-or-no question; true for yes. Replaceable (tests answer without a box);
    // an empty one restores the message box. Returns the one before.
    using QuestionAsker = std::function<bool(const wxString& text, wxWindow* parent)>;
    static QuestionAsker SetQuestionAsker(QuestionAsker asker);

protected:
    // Restores the tray of the index; false when it cannot be made.
    bool RestoreTray(wxFrame* mainFrame, int index);

private:
    std::vector<CDockingTray*> m_trays;
    std::vector<TrayPanelEntry*> m_entries;
    // The trays LoadTrays made, each with the index of its stored record, until their places
    // are restored.
    std::vector<std::pair<CDockingTray*, int>> m_placesToRestore;
    void UpdateAutoHideStrip();
    void BindFrame(wxFrame* mainFrame);

    wxFrame* m_mainFrame = nullptr;
    wxFrame* m_boundFrame = nullptr;
    // What the frame's pane-button handler calls; cut when the manager leaves the frame.
    struct PaneButtonRelay
    {
        CDockingTrayManager* manager = nullptr;
    };
    std::shared_ptr<PaneButtonRelay> m_paneButtonRelay;
    // The tab strips by edge, made when a tray of that edge is first auto-hidden.
    std::map<int, CTrayAutoHideStrip*> m_strips;
    std::vector<CTrayTabGroup*> m_groups;
    int m_groupNumber = 0;
};
