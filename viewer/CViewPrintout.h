#pragma once

// The view's print job as a printout: it hands each page's device, page size and
// resolution to the print rendering view, which renders the sheet (or scene) of that page
// and stretches it onto the page. Printing and print preview run it through a print runner:
// the platform's printer and preview window for real, a PostScript file for tests.

#include <functional>
#include <memory>
#include <wx/print.h>
#include <wx/string.h>

namespace orlend::viewer
{

class CPrintDlg;
class CRenderPrintView;

class CViewPrintout : public wxPrintout
{
public:
    // The view is not owned; KeepViewAlive shares its ownership with the printout. Pages run from
    // firstPage to lastPage (1-based, clamped to the view's sheets, or for scenes to the model's
    // scenes: page k shows scene k).
    CViewPrintout(CRenderPrintView* view, bool preview, int firstPage, int lastPage, bool scenes,
                  const wxString& title = "Tarvio");

    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;

    CRenderPrintView* GetView() const { return m_view; }
    // False after a page failed to print (printing then stops).
    bool Succeeded() const { return m_succeeded; }
    // Runs before each page renders: the on-screen view releases the model's GL objects
    // (textures) made in its own context, so the print view's context makes its own.
    void SetBeforeRender(std::function<void()> beforeRender)
    {
        m_beforeRender = std::move(beforeRender);
    }
    // The printout keeps the view until it is deleted (a preview outlives the command).
    void KeepViewAlive(std::shared_ptr<CRenderPrintView> view) { m_keptView = std::move(view); }

private:
    // The printer's page in inches.
    void PageSizeInches(double& width, double& height);
    // The margin kept each side of a paper of the length (inches).
    static double PageMargin(double paperLength);

    CRenderPrintView* m_view;
    bool m_preview;
    bool m_scenes;
    int m_firstPage;
    int m_lastPage;
    int m_pageCount = 1;
    bool m_succeeded = true;
    std::shared_ptr<CRenderPrintView> m_keptView;
    std::function<void()> m_beforeRender;
};

// What a print or preview command runs on: the print options dialog, the printer and the
// preview window. The view asks the process-wide runner (SetPrintRunner); tests put one
// that answers the dialog and prints to a file.
class IPrintRunner
{
public:
    virtual ~IPrintRunner() = default;
    // Shows the program's print dialog; true when it was confirmed.
    virtual bool RunPrintDialog(CPrintDlg& dialog) = 0;
    // Prints the printout (not owned), after the platform's print dialog (printer, copies)
    // when prompt is set; false when printing failed or was cancelled.
    virtual bool Print(wxWindow* parent, wxPrintout& printout, bool prompt) = 0;
    // Shows the preview of the first printout, the second printing from the preview; both
    // are owned by the runner from here on. False when the preview cannot start.
    virtual bool Preview(wxWindow* parent, wxPrintout* preview, wxPrintout* printing) = 0;
    // Shows the platform's printer and page set-up dialog; true when it was confirmed and
    // the choice stored in GetApplicationPrintData. A runner without one shows nothing.
    virtual bool PrintSetup(wxWindow* /*parent*/) { return false; }
};

// The printer, paper and orientation chosen in Print Setup, kept for the process: printing
// and the preview start from them, and a print's own dialog stores its choice back.
wxPrintData& GetApplicationPrintData();

// The platform's dialog, printer and preview frame (CLangPreviewView).
IPrintRunner* GetPlatformPrintRunner();
// The runner the view's print commands use: the platform's unless another was set. The
// runner is not owned; null puts the platform's back.
IPrintRunner* GetPrintRunner();
// Installs a runner and returns the one before.
IPrintRunner* SetPrintRunner(IPrintRunner* runner);

// Drives a printout on a PostScript DC that writes the file at the resolution: the
// platform's sequence of preparation, begin, pages and end. False when the file cannot be
// written or a page fails.
bool PrintToPostScript(wxPrintout& printout, const wxString& path, int dotsPerInch,
                       wxPaperSize paper = wxPAPER_LETTER);

} // namespace orlend::viewer
