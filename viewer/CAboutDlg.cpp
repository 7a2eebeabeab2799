/*
 * Builds the About box in two steps. The constructor only composes the version text; Create then
 * makes the window, places the controls and ends by calling OnInitDialog, which gives the two
 * links their addresses. OnInitDialog needs the link controls that Create makes, so it cannot run
 * first. The dialog owns its child controls and destroys them with itself.
 */
#include "viewer/CAboutDlg.h"

#include "dialogs/CHyperlinkStatic.h"
#include "foundation/LocalizedString.h"
#include "foundation/SupportFiles.h"
#include "lunatra/WxText.h"
#include "model/CVersionInfo.h"
#include "viewer/WinBmpWx.h"
#include "viewer/detail/BoldLabel.h"
#include "webdata/DataFiles.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

namespace
{

constexpr int kProgramIconId = 303;

} // namespace

CAboutDlg::CAboutDlg()
{
    const orlend::model::CVersionInfo version;
    m_version = wxString::Format("%s%s %s", Localized("Version: "), ToWxString(version.ToString()),
                                 Localized("64-bit"));
}

bool CAboutDlg::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, wxID_ANY, Localized("About Tarvio Viewer")))
    {
        return false;
    }
    // Places and sizes are given in dialog units, which follow the dialog's font, so the layout
    // grows with the text instead of staying at fixed pixels.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetClientSize(size(248, 106));

    const wxIcon icon =
        orlend::bmputils::MakeIconFromResource(kProgramIconId, u"ICON", /*keepTransparency=*/true);
    // Without a usable icon its place stays empty; the title still starts at 40, so the layout
    // does not shift.
    if (icon.IsOk())
    {
        new wxStaticBitmap(this, wxID_ANY, icon, at(11, 17));
    }
    auto* title = new wxStaticText(this, wxID_ANY, Localized("Tarvio Viewer"), at(40, 11));
    orlend::viewer::MakeLabelBold(*title);
    auto* ok = new wxButton(this, wxID_OK, Localized("OK"), at(191, 6), size(50, 14));
    ok->SetDefault();
    new wxStaticText(this, kVersionId, m_version, at(40, 27));
    new wxStaticText(this, wxID_ANY, Localized("License:"), at(40, 74));
    m_agreementLink = new CHyperlinkStatic(this, kAgreementLinkId,
                                           Localized("Tarvio License Agreement"), at(77, 74));
    m_creditsLink =
        new CHyperlinkStatic(this, kCreditsLinkId, Localized("Open Source Credits"), at(77, 83));
    // The links are as large as their underlined texts.
    m_agreementLink->SetSize(m_agreementLink->GetBestSize());
    m_creditsLink->SetSize(m_creditsLink->GetBestSize());
    // There is no Cancel button, so Escape is tied to OK to let the key close the dialog.
    SetEscapeId(wxID_OK);
    return OnInitDialog();
}

bool CAboutDlg::OnInitDialog()
{
    // The agreement is the page beside the program when the data file names no address.
    orlend_ustring agreement = orlend::webdata::GetTarvioDatUrl(u"EULA_VIEWER");
    if (agreement.empty())
    {
        agreement = orlend::utils::FindSupportFile(u"eula.html", u"");
    }
    m_agreementLink->SetLink(ToWxString(agreement));
    m_creditsLink->SetLink(
        ToWxString(orlend::utils::FindSupportFile(u"opensourcecredits.html", u"")));
    return true;
}
