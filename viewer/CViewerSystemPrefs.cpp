/*
 * Builds a dialog of OK, Cancel and one page that takes the place of a hidden placeholder, then
 * closes it with the chosen button's code. OnInitDialog creates the controls before running the
 * base's set-up, and only then makes, adds and shows the page. m_page stays null when the page
 * cannot be added.
 */
#include "viewer/CViewerSystemPrefs.h"

#include "foundation/LocalizedString.h"
#include "viewer/CGraphicsCardPage.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace
{

wxString Localized(const char* text)
{
    return wxString::FromUTF8(orlend::utils::GetLocalizedString(text).ToUtf8().c_str());
}

} // namespace

CViewerSystemPrefs::CViewerSystemPrefs(wxWindow* parent)
    : CStackedDialog(kPlaceholderId, kTemplateId, parent)
{
}

bool CViewerSystemPrefs::Create()
{
    return CTvDialog::Create(Localized("System Preferences"), wxDefaultPosition, wxDefaultSize);
}

bool CViewerSystemPrefs::OnInitDialog()
{
    // Positions and sizes are in dialog units, which follow the dialog's font. Cancel ends at 145
    // + 50 = 195 of the 197 units, leaving a margin of 2.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetClientSize(size(197, 188));
    auto* ok = new wxButton(this, wxID_OK, Localized("OK"), at(93, 167), size(50, 14));
    auto* cancel = new wxButton(this, wxID_CANCEL, Localized("Cancel"), at(145, 167), size(50, 14));
    ok->SetDefault();
    auto* placeholder =
        new wxStaticText(this, kPlaceholderId, wxString(), at(5, 7), size(190, 157));
    placeholder->Hide();
    placeholder->Disable();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    CStackedDialog::OnInitDialog();

    m_page = CreatePage();
    if (AddPage(m_page) < 0)
    {
        // A page that could not be made was never a window: it goes here.
        delete m_page;
        // OnOK tests for this null; the dialog still opens, without a page.
        m_page = nullptr;
        return true;
    }
    // A page wider than its place (its list widened to show every column) widens the
    // dialog, whose buttons keep to the right edge.
    const int extra = m_page->GetSize().x - placeholder->GetSize().x;
    // A page 320 pixels wide over a placeholder of 285 adds 35 to the dialog and moves both
    // buttons by 35; a narrower page changes nothing.
    if (extra > 0)
    {
        SetClientSize(GetClientSize() + wxSize(extra, 0));
        ok->Move(ok->GetPosition() + wxPoint(extra, 0));
        cancel->Move(cancel->GetPosition() + wxPoint(extra, 0));
    }
    ShowPage(m_page);
    return true;
}

// Called from OnInitDialog rather than the constructor, so a derived class's override is reached.
CStackedPage* CViewerSystemPrefs::CreatePage()
{
    return new CGraphicsCardPage(this);
}

orlend::utils::orlend_ustring CViewerSystemPrefs::GetPrefsSection() const
{
    return u"ViewerSystemPrefs";
}

void CViewerSystemPrefs::OnOK()
{
    if (m_page != nullptr)
    {
        m_page->ResetModified();
    }
    Finish(wxID_OK);
}

void CViewerSystemPrefs::OnCancel()
{
    Finish(wxID_CANCEL);
}

void CViewerSystemPrefs::Finish(int code)
{
    // EndModal is valid only while a modal loop runs. Otherwise the code is stored by hand and the
    // window is hidden, not destroyed.
    if (IsModal())
    {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}
