#pragma once

// The view's print job as a printout: it hands each page's device, page size and
// resolution to the print rendering view, which renders the sheet (or scene) of that page
// and stretches it onto the page. Printing and print preview run it through a print runner:
// the platform's printer and preview window for real, a PostScript file for tests.

#include <wx/print.h>
#include <wx/string.h>

namespace orlend::viewer
{

class CRenderPrintView;

class CViewPrintout : public wxPrintout
{
public:
    // The view is not owned. Pages run from firstPage to lastPage (1-based, clamped to the
    // view's sheets, or for scenes to the model's scenes: page k shows scene k).
    CViewPrintout(CRenderPrintView* view, bool preview, int firstPage, int lastPage, bool scenes,
                  const wxString& title = "Tarvio");

    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;

    // False after a page failed to print (printing then stops).
    bool Succeeded() const { return m_succeeded; }

private:
    // The printer's page in inches.
    void PageSizeInches(double& width, double& height);

    CRenderPrintView* m_view;
    bool m_preview;
    bool m_scenes;
    int m_firstPage;
    int m_lastPage;
    int m_pageCount = 1;
    bool m_succeeded = true;
};

// Runs a printout on a printer or in a preview window.
class IPrintRunner
{
public:
    virtual ~IPrintRunner() = default;
    // Prints the printout; false when printing failed or was cancelled.
    virtual bool Print(wxWindow* parent, wxPrintout* printout) = 0;
    // Shows the preview of the first printout (the second prints from the preview; both are
    // owned by the runner); false when the preview cannot start.
    virtual bool Preview(wxWindow* parent, wxPrintout* preview, wxPrintout* printing) = 0;
};

// The platform's printer and preview frame.
IPrintRunner* GetPlatformPrintRunner();

// Drives a printout on a PostScript DC that writes the file at the resolution: the
// platform's sequence of preparation, begin, pages and end. False when the file cannot be
// written or a page fails.
bool PrintToPostScript(wxPrintout& printout, const wxString& path, int dotsPerInch,
                       wxPaperSize paper = wxPAPER_LETTER);

} // namespace orlend::viewer
