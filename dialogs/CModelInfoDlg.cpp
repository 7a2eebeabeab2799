/*
 * Builds a window whose page list drives which page is in view. The list entries carry their page
 * pointers as client data, and choosing a page, finding one by name and moving the highlight all
 * go through that pointer. OnInitDialog must run first, since it creates the list and the pages;
 * from then on a click, a notification or an activation ends in NotifyModelChanged with the
 * current model. The index of the chosen entry goes to the preferences and is read back at the
 * next opening.
 */
#include "dialogs/CModelInfoDlg.h"

#include "dialogs/CFilePP.h"
#include "dialogs/CFileStats.h"
#include "dialogs/ComboBoxFill.h"
#include "dialogs/CreditsPropPage.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/FileUtils.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "scenes/PageNotification.h"

#include <cstdint>
#include <cstring>
#include <wx/listbox.h>
#include <wx/stattext.h>

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;
namespace names = orlend::notifications;

namespace
{

constexpr char kSection[] = "ModelInfoDlg";
constexpr char kTitle[] = "Model Info";

} // namespace

CModelInfoDlg::CModelInfoDlg(wxWindow* parent) : CStackedDialog(kPlaceholderId, kTemplateId, parent)
{
}

CModelInfoDlg::~CModelInfoDlg()
{
    // The notification centre must never keep a window that has gone.
    m_observers.Stop();
}

orlend_ustring CModelInfoDlg::GetPrefsSection() const
{
    return orlend_ustring(kSection);
}

bool CModelInfoDlg::OnInitDialog()
{
    SetClientSize(ConvertDialogToPixels(wxSize(314, 185)));
    // The list sorts by displayed title, so an entry's index is not the order of insertion. With
    // English titles, Credits is 0, File 1 and Statistics 2.
    m_pageList =
        new wxListBox(this, kPageListId, ConvertDialogToPixels(wxPoint(7, 7)),
                      ConvertDialogToPixels(wxSize(58, 171)), 0, nullptr, wxLB_SINGLE | wxLB_SORT);
    // This hidden control carries the id that the constructor hands to the base class, and it
    // exists before the base's OnInitDialog runs.
    auto* placeholder =
        new wxStaticText(this, kPlaceholderId, wxString(), ConvertDialogToPixels(wxPoint(70, 4)),
                         ConvertDialogToPixels(wxSize(242, 176)));
    placeholder->Hide();
    placeholder->Disable();
    CStackedDialog::OnInitDialog();

    m_filePage = new CFilePP(this);
    m_statisticsPage = new CFileStats(this);
    m_creditsPage = new CreditsPropPage(this);
    const std::pair<const char*, CStackedPage*> pages[] = {
        {"File", m_filePage}, {"Statistics", m_statisticsPage}, {"Credits", m_creditsPage}};
    for (const auto& [name, page] : pages)
    {
        AddPage(page);
    }
    for (const auto& [name, page] : pages)
    {
        const orlend_ustring title = GetLocalizedString(name);
        m_pageList->Append(ToWxString(title), static_cast<void*>(page));
        // Keeps the English name next to its translation, so that SelectPage works with u"File" in
        // any interface language.
        m_titles[orlend_ustring(name)] = title;
    }
    m_pageList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnPageListSelected(); });

    LoadCurrentPage(orlend_ustring(kSection));
    // The sign is tested before the cast, as -1 would turn into a huge unsigned number. With three
    // entries, 0 to 2 are accepted.
    const int stored = GetCurrentPageIndex();
    // A stored index outside the list (an older or damaged setting) opens the File page.
    if (stored < 0 || static_cast<unsigned>(stored) >= m_pageList->GetCount())
    {
        SelectPage(u"File");
    }
    else
    {
        m_pageList->SetSelection(stored);
        // wxListBox::SetSelection sends no event, so the handler is called by hand to show the
        // page.
        OnPageListSelected();
    }
    SetTitle(ToWxString(GetLocalizedString(kTitle)));
    return true;
}

// Translates the name through m_titles, or takes it as a displayed title if it is not there, and
// then looks for that text in the list. Unlike a click, this does not save the choice here.
void CModelInfoDlg::SelectPage(const orlend_ustring& pageName)
{
    // The list is null until OnInitDialog has run.
    if (m_pageList == nullptr)
    {
        return;
    }
    const auto title = m_titles.find(pageName);
    const orlend_ustring text = title != m_titles.end() ? title->second : pageName;
    const int entry = m_pageList->FindString(ToWxString(text), false);
    if (entry == wxNOT_FOUND)
    {
        return;
    }
    ShowPage(static_cast<CStackedPage*>(m_pageList->GetClientData(static_cast<unsigned>(entry))));
    NotifyModelChanged(orlend::model::GetCurrentModel());
}

void CModelInfoDlg::OnPageListSelected()
{
    const int selection = m_pageList->GetSelection();
    // SaveCurrentPage receives only the section, so the index has to be set before it. With
    // nothing selected the index is wxNOT_FOUND (-1), which OnInitDialog answers with the File
    // page.
    SetCurrentPageIndex(selection);
    SaveCurrentPage(orlend_ustring(kSection));
    CStackedPage* page = nullptr;
    if (selection != wxNOT_FOUND)
    {
        page =
            static_cast<CStackedPage*>(m_pageList->GetClientData(static_cast<unsigned>(selection)));
    }
    if (page != nullptr)
    {
        ShowPage(page);
    }
    else if (GetCurrentPage() != nullptr)
    {
        HidePage(GetCurrentPage());
    }
    NotifyModelChanged(orlend::model::GetCurrentModel());
}

void CModelInfoDlg::OnActivated()
{
    NotifyModelChanged(orlend::model::GetCurrentModel());
}

void CModelInfoDlg::OnDeactivated()
{
    if (CStackedPage* page = GetCurrentPage())
    {
        page->OnDialogDeactivated();
    }
}

void CModelInfoDlg::AttachObservers()
{
    m_observers.Start(
        {names::kResynchUINotification, names::kTerminateUINotification, names::kPageNotification});
    CStackedDialog::AttachObservers();
}

void CModelInfoDlg::DetachObservers()
{
    m_observers.Stop();
    CStackedDialog::DetachObservers();
}

// Keeps the highlight in step with a page shown by other means than a click. Entries are compared
// by page pointer, and SetSelection raises no selection event, so this does not lead back into
// OnPageListSelected.
void CModelInfoDlg::OnPageShown(CStackedPage* page, bool shown)
{
    if (!shown || m_pageList == nullptr)
    {
        return;
    }
    for (unsigned entry = 0; entry < m_pageList->GetCount(); ++entry)
    {
        if (m_pageList->GetClientData(entry) == page)
        {
            m_pageList->SetSelection(static_cast<int>(entry));
            return;
        }
    }
}

void CModelInfoDlg::OnNotification(const char* name, void* data)
{
    if (name == nullptr)
    {
        return;
    }
    if (std::strcmp(name, names::kResynchUINotification) == 0)
    {
        // The title is built afresh from the plain text each time, so file names never pile up.
        // Without a model, or with an empty path, the plain title stays.
        orlend_ustring title = GetLocalizedString(kTitle);
        if (orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel())
        {
            NotifyModelChanged(model);
            const orlend_ustring path = model->GetFilePath();
            if (!path.empty())
            {
                title += u" - ";
                title += orlend::utils::GetFileNameFromPath(path, false);
            }
        }
        SetTitle(ToWxString(title));
    }
    else if (std::strcmp(name, names::kPageNotification) == 0)
    {
        // The data of this notification is read as an int32_t, so a sender must pass a pointer to
        // one, or null.
        if (data != nullptr && *static_cast<const int32_t*>(data) == orlend::model::kPageSelected)
        {
            NotifyModelChanged(orlend::model::GetCurrentModel());
        }
    }
    else if (std::strcmp(name, names::kTerminateUINotification) == 0)
    {
        DetachObservers();
    }
}
