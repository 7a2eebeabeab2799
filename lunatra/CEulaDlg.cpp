#include "lunatra/detail/CEulaDlg.h"

#include "lunatra/detail/ResourceCatalog.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>

namespace orlend::application
{

namespace
{

// The template's size and control rectangles, in dialog units.
const wxSize kDialogSize(433, 330);
const wxPoint kBrowserPosition(7, 7);
const wxSize kBrowserSize(419, 294);
const wxPoint kAgreePosition(8, 304);
const wxSize kAgreeSize(299, 17);
const wxPoint kContinuePosition(310, 307);
const wxPoint kExitPosition(369, 307);
const wxSize kButtonSize(57, 14);

// The share of their template sizes that the view and the check box keep at least when the
// dialog is shrunk to a small screen, so that some of the page and of the box's text still
// show.
constexpr int kMinKeptShare = 4;

// The largest page the view is given: the view lays a page out whole, and a page of tens of
// megabytes keeps it busy for minutes before the dialog shows.
constexpr off_t kMaxPageBytes = off_t{4} << 20;

// Whether the page is a regular file the view may lay out.
bool PageCanBeShown(const char* utf8Path)
{
    struct stat info = {};
    return stat(utf8Path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxPageBytes;
}

} // namespace

CEulaHtmlView::CEulaHtmlView(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size)
    : wxHtmlWindow(parent, id, position, size, wxHW_SCROLLBAR_AUTO | wxBORDER_THEME)
{
}

void CEulaHtmlView::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    // The base class would load the link into the view; the page stays instead.
    OpenPageLink(std::string(link.GetHref().utf8_str()));
}

wxHtmlOpeningStatus CEulaHtmlView::OnOpeningURL(wxHtmlURLType, const wxString& url, wxString*) const
{
    // The page is a local document: whatever it embeds comes from local files too, so the
    // dialog never reaches the network or another file-system handler of the host.
    return url.Lower().StartsWith("file:") ? wxHTML_OPEN : wxHTML_BLOCK;
}

CEulaDlg::CEulaDlg(const char* utf8PagePath, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LunatraText("Tarvio License Agreement"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP, "CEulaDlg")
{
    // The template's units come from the window system's dialog font, in which the dialog
    // can be larger than a small screen; the window system then cuts the window to the screen
    // and the check box and the buttons along its bottom edge can no longer be reached with
    // the pointer. So the view gives up what does not fit, and the controls below and beside
    // it keep their places from the dialog's bottom and right edges.
    const wxSize browserSize = wxDLG_UNIT(this, kBrowserSize);
    const wxSize excess = ExcessOverScreen(wxDLG_UNIT(this, kDialogSize));
    const wxSize cut(std::min(excess.x, browserSize.x - browserSize.x / kMinKeptShare),
                     std::min(excess.y, browserSize.y - browserSize.y / kMinKeptShare));
    const wxPoint up(0, -cut.y);
    const wxPoint upLeft(-cut.x, -cut.y);
    SetClientSize(wxDLG_UNIT(this, kDialogSize) - cut);

    // Created in the template's tab order.
    m_browser =
        new CEulaHtmlView(this, kBrowserId, wxDLG_UNIT(this, kBrowserPosition), browserSize - cut);
    const wxSize agreeSize = wxDLG_UNIT(this, kAgreeSize);
    m_chkAgree = new wxCheckBox(
        this, kAgreeId, LunatraText("I agree to the Tarvio License Agreement"),
        wxDLG_UNIT(this, kAgreePosition) + up,
        wxSize(std::max(agreeSize.x - cut.x, agreeSize.x / kMinKeptShare), agreeSize.y));
    m_btnContinue =
        new wxButton(this, wxID_OK, LunatraText("Continue"),
                     wxDLG_UNIT(this, kContinuePosition) + upLeft, wxDLG_UNIT(this, kButtonSize));
    new wxButton(this, wxID_CANCEL, LunatraText("Exit"), wxDLG_UNIT(this, kExitPosition) + upLeft,
                 wxDLG_UNIT(this, kButtonSize));

    m_btnContinue->SetDefault();
    m_btnContinue->Disable();
    m_chkAgree->Bind(wxEVT_CHECKBOX, &CEulaDlg::OnAgreeClicked, this);

    // The path is given to the view as a file name, never pasted into a URL text, so blanks,
    // "#", "%" and non-ASCII characters in it need no escaping of ours.
    const wxString path = utf8PagePath != nullptr ? wxString::FromUTF8(utf8PagePath) : wxString();
    bool loaded = false;
    if (!path.empty() && PageCanBeShown(utf8PagePath))
    {
        // A failed load is reported below, not by a log message box over the dialog.
        wxLogNull quiet;
        loaded = m_browser->LoadFile(wxFileName(path));
    }
    if (!loaded)
    {
        std::fprintf(stderr, "lunatra: the licence agreement page \"%s\" cannot be read\n",
                     utf8PagePath != nullptr ? utf8PagePath : "");
    }
    CentreOnScreen();
}

wxSize CEulaDlg::ExcessOverScreen(const wxSize& clientSize) const
{
    // The frame's decorations as the window system knows them so far. Before the first window
    // of the process is shown it knows none and tells no caption height either, so a caption
    // bar of two lines of the dialog's font is allowed for then.
    const wxSize decorations = GetSize() - GetClientSize();
    const int caption = std::max(
        {decorations.y, wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this), 2 * GetCharHeight()});
    const wxRect area = wxDisplay(this).GetClientArea();
    return wxSize(std::max(0, clientSize.x + std::max(decorations.x, 0) - area.width),
                  std::max(0, clientSize.y + caption - area.height));
}

void CEulaDlg::OnAgreeClicked(wxCommandEvent&)
{
    m_btnContinue->Enable(m_chkAgree->IsChecked());
}

} // namespace orlend::application
