#pragma once

// The licence-agreement dialog: the agreement page in an HTML view, the "I agree ..." check
// box, Continue (the default button, enabled exactly while the box is ticked) and Exit. Its
// caption has no close box, so the only ways out are Continue (wxID_OK) and Exit or Esc
// (wxID_CANCEL). Links clicked on the page never change the page: they go to the library's
// link opener when they are web or mail addresses and are ignored otherwise.
//
// Control ids as in the dialog's template: the view 1001, the check box 1000, Continue
// wxID_OK and Exit wxID_CANCEL. The window is named "CEulaDlg". It is laid out as the template
// in dialog units of the window system's dialog font; on a screen too small for that the view
// is made smaller and the controls along the bottom stay on the screen.

#include <string>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/html/htmlwin.h>

class wxButton;

namespace orlend::application
{

// The HTML view of the page: it shows the one page it is given and hands every link on to
// the library, and it reads nothing but local files (the page and what it embeds).
class CEulaHtmlView : public wxHtmlWindow
{
public:
    CEulaHtmlView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

protected:
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;
};

class CEulaDlg : public wxDialog
{
public:
    enum
    {
        kAgreeId = 1000,
        kBrowserId = 1001,
    };

    // Builds the dialog and loads the page (a UTF-8 path); a page that cannot be read, or that
    // is no regular file or larger than 4 MB, leaves the view empty, with a line on standard
    // error, and the dialog still works.
    explicit CEulaDlg(const char* utf8PagePath, wxWindow* parent = nullptr);

    void OnAgreeClicked(wxCommandEvent& event);

private:
    // How much wider and taller than the screen's free area the dialog's frame would be with
    // the client size; zero where it fits.
    wxSize ExcessOverScreen(const wxSize& clientSize) const;

    CEulaHtmlView* m_browser = nullptr;
    wxButton* m_btnContinue = nullptr;
    wxCheckBox* m_chkAgree = nullptr;
};

// Hands a link of the page, in its checked form, to the link opener when the program's link
// check lets it leave (foundation/LinkPolicy.h); otherwise writes a line on standard error
// and does nothing.
void OpenPageLink(const std::string& utf8Url);

} // namespace orlend::application
