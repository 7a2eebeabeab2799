/*
 * Runs a dialog that shows one of several child panels at a time. AddPage makes a panel's window,
 * hidden, and puts it at the placeholder; ShowPage takes the old page down before it puts the new
 * one up, and calls hooks on the pages and on the dialog at each change. A model change reaches
 * only the current page, while showing or hiding the dialog itself reaches every page in the list.
 */
#include "dialogs/CStackedDialog.h"

CStackedPage::CStackedPage(UINT templateId, wxWindow* /*parent*/) : m_templateId(templateId) {}

bool CStackedPage::Create(wxWindow* parent)
{
    if (parent == nullptr)
    {
        return false;
    }
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTAB_TRAVERSAL | wxNO_BORDER))
    {
        return false;
    }
    // Hidden, so a page shows only when it becomes the current one.
    Hide();
    return OnInitDialog();
}

bool CStackedPage::OnInitDialog()
{
    // A std::function held by reference, because a lambda has no name of its own by which to call
    // itself for nested children.
    std::function<void(wxWindow*)> visit = [&](wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
        {
            const wxString text = GetToolTipText(static_cast<UINT>(child->GetId()));
            if (!text.empty())
            {
                child->SetToolTip(text);
            }
            visit(child);
        }
    };
    visit(this);
    return true;
}

wxString CStackedPage::GetToolTipText(UINT /*controlId*/) const
{
    return wxString();
}

CStackedDialog::CStackedDialog(int placeholderId, UINT templateId, wxWindow* parent)
    : CTvDialog(templateId, parent), m_placeholderId(placeholderId)
{
}

int CStackedDialog::AddPage(CStackedPage* page)
{
    // A page enters the list only after Create, and with it OnInitDialog, has succeeded, so a
    // failed page takes no index.
    if (page == nullptr || !page->Create(this))
    {
        return -1;
    }
    m_pages.push_back(page);
    const wxWindow* placeholder = FindWindow(m_placeholderId);
    page->Move(placeholder != nullptr ? placeholder->GetPosition() : wxPoint(0, 0));
    page->Enable(true);
    return static_cast<int>(m_pages.size()) - 1;
}

void CStackedDialog::ShowPage(CStackedPage* page)
{
    if (page == m_currentPage)
    {
        return;
    }
    if (CStackedPage* old = m_currentPage)
    {
        old->OnHidePage();
        old->Hide();
        OnPageShown(old, false);
        // Cleared before the new page goes up, so GetCurrentPage answers null during its
        // OnShowPage and OnPageShown calls. A null page ends here and leaves no page current.
        m_currentPage = nullptr;
    }
    if (page != nullptr)
    {
        page->Show();
        page->Refresh(true);
        page->Update();
        page->OnShowPage();
        OnPageShown(page, true);
        m_currentPage = page;
    }
}

void CStackedDialog::ShowPage(unsigned index)
{
    if (index < m_pages.size())
    {
        ShowPage(m_pages[index]);
    }
}

void CStackedDialog::HidePage(CStackedPage* page)
{
    if (page == nullptr)
    {
        return;
    }
    page->OnHidePage();
    page->Hide();
    OnPageShown(page, false);
    m_currentPage = nullptr;
}

void CStackedDialog::NotifyModelChanged(orlend::model::CTarvioModel* model)
{
    if (m_currentPage != nullptr)
    {
        m_currentPage->OnModelChanged(model);
    }
}

void CStackedDialog::OnShowWindow(bool show)
{
    CTvDialog::OnShowWindow(show);
    for (CStackedPage* page : m_pages)
    {
        page->OnParentShow(show);
    }
}

void CStackedDialog::OnDestroyDialog()
{
    // Forgotten before the base runs, so that later calls by index or for a model change find no
    // page.
    m_pages.clear();
    m_currentPage = nullptr;
    CTvDialog::OnDestroyDialog();
}
