#pragma once

// The modeless "Model Info" window: a sorted list of page titles on the left and, beside
// it, one page at a time: "File", "Statistics" and "Credits". The chosen entry is kept as
// "curPage" in the preferences section "ModelInfoDlg". Every page shows the current model;
// while shown, the window follows "Resynch UI Notification" (title and refresh), "Page
// Notification" (a selected scene refreshes the page) and "Terminate UI Notification".
// Interface thread only.

#include "dialogs/CStackedDialog.h"
#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "foundation/orlend_ustring.h"

#include <map>

class CFilePP;
class CFileStats;
class CreditsPropPage;
class wxListBox;

class CModelInfoDlg : public CStackedDialog, public orlend::IObserver
{
public:
    static constexpr UINT kTemplateId = 519;
    static constexpr int kPlaceholderId = 2695;
    static constexpr int kPageListId = 2205;

    explicit CModelInfoDlg(wxWindow* parent);
    ~CModelInfoDlg() override;

    // Shows the page of the English name or displayed title (ignoring case) and refreshes
    // it; a name of no page does nothing.
    void SelectPage(const orlend::utils::orlend_ustring& pageName);

    bool OnInitDialog() override;
    orlend::utils::orlend_ustring GetPrefsSection() const override;
    bool CanStick() const override { return false; }
    void OnActivated() override;
    void OnDeactivated() override;
    void AttachObservers() override;
    void DetachObservers() override;
    void OnPageShown(CStackedPage* page, bool shown) override;
    void OnNotification(const char* name, void* data) override;

    // The selection change of the page list.
    void OnPageListSelected();

    wxListBox* GetPageList() const { return m_pageList; }
    CFilePP* GetFilePage() const { return m_filePage; }
    CFileStats* GetStatisticsPage() const { return m_statisticsPage; }
    CreditsPropPage* GetCreditsPage() const { return m_creditsPage; }

private:
    wxListBox* m_pageList = nullptr;
    std::map<orlend::utils::orlend_ustring, orlend::utils::orlend_ustring> m_titles;
    // The pages are the window's children: wx destroys them with it.
    CFilePP* m_filePage = nullptr;
    CFileStats* m_statisticsPage = nullptr;
    CreditsPropPage* m_creditsPage = nullptr;
    orlend::ObserverRegistration m_observers{this};
};
