#pragma once

// "About Tarvio Viewer": the program's title, its version line ("Version: 16.1.1450
// 64-bit", from the default version record), and two links opened through the program's
// one link opener: the licence agreement (the product data file's "EULA_VIEWER" address, the
// agreement page beside the program when the file gives none) and the open source credits
// ("opensourcecredits.html" among the support files). Modal, for one showing. Interface
// thread only.

#include <wx/dialog.h>

class CHyperlinkStatic;

class CAboutDlg : public wxDialog
{
public:
    static constexpr int kVersionId = 1216;
    static constexpr int kAgreementLinkId = 1399;
    static constexpr int kCreditsLinkId = 1400;

    // Builds the version text; the window is made by Create.
    CAboutDlg();

    // Makes the window over the parent (may be null) with its controls, then initialises
    // the links; false when the window cannot be made.
    bool Create(wxWindow* parent);
    // The links' addresses; true.
    bool OnInitDialog();

    const wxString& GetVersionText() const { return m_version; }
    CHyperlinkStatic* GetAgreementLink() const { return m_agreementLink; }
    CHyperlinkStatic* GetCreditsLink() const { return m_creditsLink; }

private:
    wxString m_version;
    CHyperlinkStatic* m_agreementLink = nullptr;
    CHyperlinkStatic* m_creditsLink = nullptr;
};
