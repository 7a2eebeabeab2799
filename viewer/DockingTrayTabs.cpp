/*
 * Keeps docking trays as the pages of one notebook, so that several trays share a single pane.
 * AddTray and RemoveTray move a tray between this notebook and the notebook's own parent, and the
 * other methods look trays up among the pages. The pages are the only record of membership, so no
 * separate list has to be kept in step.
 */
#include "viewer/DockingTrayTabs.h"

#include "viewer/CDockingTray.h"

bool CTrayTabGroup::Create(wxWindow* parent, int number)
{
    // Number 2 gives "DockingTrayTabs2"; AUI finds panes by name, so each live group needs its own
    // number.
    m_paneName = wxString::Format("DockingTrayTabs%d", number);
    return wxAuiNotebook::Create(parent, wxID_ANY, wxDefaultPosition,
                                 wxSize(CDockingTray::kDefaultWidth, CDockingTray::kDefaultHeight),
                                 wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
}

bool CTrayTabGroup::HasTray(const CDockingTray* tray) const
{
    return GetPageIndex(const_cast<CDockingTray*>(tray)) != wxNOT_FOUND;
}

void CTrayTabGroup::AddTray(CDockingTray* tray)
{
    if (tray == nullptr || HasTray(tray))
    {
        return;
    }
    tray->Reparent(this);
    (void)AddPage(tray, tray->GetTrayName(), true);
}

void CTrayTabGroup::RemoveTray(CDockingTray* tray)
{
    const int index = GetPageIndex(tray);
    if (index == wxNOT_FOUND)
    {
        return;
    }
    (void)RemovePage(static_cast<size_t>(index));
    // RemovePage detaches the page without destroying it, so the tray lives on.
    tray->Hide();
    tray->Reparent(GetParent());
}

std::vector<CDockingTray*> CTrayTabGroup::GetTrays() const
{
    std::vector<CDockingTray*> trays;
    for (size_t i = 0; i < GetPageCount(); ++i)
    {
        if (auto* tray = dynamic_cast<CDockingTray*>(GetPage(i)))
        {
            trays.push_back(tray);
        }
    }
    return trays;
}

void CTrayTabGroup::RenameTray(CDockingTray* tray, const wxString& name)
{
    const int index = GetPageIndex(tray);
    if (index != wxNOT_FOUND)
    {
        (void)SetPageText(static_cast<size_t>(index), name);
    }
}

CDockingTray* CTrayTabGroup::GetSelectedTray() const
{
    const int index = GetSelection();
    return index == wxNOT_FOUND ? nullptr
                                : dynamic_cast<CDockingTray*>(GetPage(static_cast<size_t>(index)));
}
