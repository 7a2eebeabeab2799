// The main frame's scene tabs: the pane at the bottom, its toggle and the tab click.

#include "scenes/CTarvioPage.h"
#include "scenes/ITabInfo.h"
#include "tools/CommandIds.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPageTabs.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerApp.h"
#include "viewer/CViewerView.h"

using orlend::commands::kTabsId;
using orlend::viewer::ToWxMenuId;

// Makes the tab strip and docks it as a hidden pane; ShowSceneTabs brings it up later.
bool CMainFrame::CreateSceneTabs()
{
    auto* tabs = new CPageTabs();
    if (!tabs->Create(this, ToWxMenuId(kTabsId)))
    {
        // Without a created window no parent owns the object, so it is deleted here; after success
        // the frame destroys it as its child.
        delete tabs;
        return false;
    }
    tabs->SetClickHandler([this](orlend::model::ITabInfo* info) { OnSceneTabClick(info); });
    m_sceneTabs = tabs;
    const int height = tabs->CalcFixedHeight();
    // The same height serves as minimum and best size and the pane cannot be resized, so the strip
    // keeps its height; -1 leaves the width open.
    m_auiManager.AddPane(tabs, wxAuiPaneInfo()
                                   .Name("SceneTabs")
                                   .Bottom()
                                   .Layer(2)
                                   .CaptionVisible(false)
                                   .PaneBorder(false)
                                   .Resizable(false)
                                   .Floatable(false)
                                   .Movable(false)
                                   .MinSize(-1, height)
                                   .BestSize(-1, height)
                                   .Hide());
    return true;
}

void CMainFrame::ShowSceneTabs(bool show)
{
    if (m_sceneTabs == nullptr)
    {
        return;
    }
    wxAuiPaneInfo& pane = m_auiManager.GetPane(m_sceneTabs);
    // The layout is redone only on a real change.
    if (pane.IsShown() != show)
    {
        pane.Show(show);
        m_auiManager.Update();
    }
}

bool CMainFrame::AreSceneTabsVisible()
{
    return m_sceneTabs != nullptr && m_auiManager.GetPane(m_sceneTabs).IsShown();
}

void CMainFrame::OnSceneTabClick(void* tabInfo)
{
    // The void pointer must have started as an ITabInfo pointer, as the click handler passes it.
    auto* info = static_cast<orlend::model::ITabInfo*>(tabInfo);
    CViewerView* view = GetActiveViewerView();
    if (view == nullptr || info == nullptr)
    {
        return;
    }
    // A tab that is not a CTarvioPage reaches the view as null.
    view->OnSceneTabClick(dynamic_cast<orlend::model::CTarvioPage*>(info));
}
