#include "viewer/CViewPrintout.h"

#include "foundation/HookSlot.h"
#include "model/CPrintOptions.h"
#include "viewer/CLangPreviewView.h"
#include "viewer/CPrintDlg.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/PrintLayout.h"

#include <algorithm>
#include <wx/dcps.h>
#include <wx/generic/dcpsg.h>
#include <wx/paper.h>
#include <wx/printdlg.h>

namespace orlend::viewer
{

CViewPrintout::CViewPrintout(CRenderPrintView* view, bool preview, int firstPage, int lastPage,
                             bool scenes, const wxString& title)
    : wxPrintout(title), m_view(view), m_preview(preview), m_scenes(scenes), m_firstPage(firstPage),
      m_lastPage(lastPage)
{
}

void CViewPrintout::OnPreparePrinting()
{
    if (m_view == nullptr)
        return;
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    PrintPageState state = m_view->GetPageState();
    state.preview = m_preview;
    state.printingScenes = m_scenes;
    double paperWidth = 0.0;
    double paperHeight = 0.0;
    PageSizeInches(paperWidth, paperHeight);
    // The print is fitted within the page's margins.
    state.pageWidthInches = paperWidth - 2.0 * PageMargin(paperWidth);
    state.pageHeightInches = paperHeight - 2.0 * PageMargin(paperHeight);
    state.ppiX = ppiX;
    state.ppiY = ppiY;
    m_view->SetPageState(state);
    const int sheets = m_view->CountPages();
    // Page k of a scene print shows scene k, so a scene print has a page per scene.
    m_pageCount = std::max(m_scenes ? m_view->GetSceneCount() : sheets, 1);
}

void CViewPrintout::PageSizeInches(double& width, double& height)
{
    // The page in printer pixels over the printer's resolution is exact; the page's
    // millimetres are whole numbers (Letter's 215.9 mm come as 215), which would print the
    // picture narrower than the paper and off its centre.
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    int pixelsX = 0;
    int pixelsY = 0;
    GetPageSizePixels(&pixelsX, &pixelsY);
    if (ppiX > 0 && ppiY > 0 && pixelsX > 0 && pixelsY > 0)
    {
        width = static_cast<double>(pixelsX) / ppiX;
        height = static_cast<double>(pixelsY) / ppiY;
        return;
    }
    int mmWidth = 0;
    int mmHeight = 0;
    GetPageSizeMM(&mmWidth, &mmHeight);
    width = mmWidth / 25.4;
    height = mmHeight / 25.4;
}

double CViewPrintout::PageMargin(double paperLength)
{
    // A paper too small for the margins prints to its edges.
    return paperLength > 4.0 * kPageMarginInches ? kPageMarginInches : 0.0;
}

void CViewPrintout::OnBeginPrinting()
{
    if (m_view != nullptr)
        m_view->SetNeedsRender(true);
    m_succeeded = true;
}

void CViewPrintout::OnEndPrinting()
{
    if (m_view != nullptr)
        m_view->SetNeedsRender(false);
}

bool CViewPrintout::HasPage(int page)
{
    int first = 0;
    int last = 0;
    int from = 0;
    int to = 0;
    GetPageInfo(&first, &last, &from, &to);
    return page >= first && page <= last;
}

void CViewPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    const int first = std::clamp(m_firstPage, 1, m_pageCount);
    const int last = std::clamp(m_lastPage, first, m_pageCount);
    *minPage = first;
    *maxPage = last;
    *pageFrom = first;
    *pageTo = last;
}

bool CViewPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (m_view == nullptr || dc == nullptr || !m_succeeded)
        return false;
    // The vector and section-slice prints have no renderer here: their pages stay blank.
    if (model::GetPrintVectorMode() || model::GetPrintSectionSlice())
        return true;
    PrintPageState state = m_view->GetPageState();
    state.currentPage = page;
    // The page in the target's pixels: in preview the picture of the page at the zoom,
    // else the printer's page.
    int width = 0;
    int height = 0;
    if (m_preview)
        dc->GetSize(&width, &height);
    else
    {
        GetPageSizePixels(&width, &height);
        GetPPIPrinter(&state.ppiX, &state.ppiY);
    }
    // The same margins in preview and print: the share of the page they take is the same.
    double paperWidth = 0.0;
    double paperHeight = 0.0;
    PageSizeInches(paperWidth, paperHeight);
    const int marginX =
        paperWidth > 0.0 ? static_cast<int>(width * PageMargin(paperWidth) / paperWidth + 0.5) : 0;
    const int marginY = paperHeight > 0.0
                            ? static_cast<int>(height * PageMargin(paperHeight) / paperHeight + 0.5)
                            : 0;
    state.drawRect = wxRect(marginX, marginY, width - 2 * marginX, height - 2 * marginY);
    m_view->SetPageState(state);
    if (m_beforeRender)
        m_beforeRender();
    m_view->SetTargetDC(dc);
    const bool ok = m_view->RenderPage();
    m_view->SetTargetDC(nullptr);
    if (!ok)
        m_succeeded = false;
    return ok;
}

namespace
{

class PlatformPrintRunner : public IPrintRunner
{
public:
    bool RunPrintDialog(CPrintDlg& dialog) override { return dialog.ShowModal() == wxID_OK; }

    bool Print(wxWindow* parent, wxPrintout& printout, bool prompt) override
    {
        wxPrintDialogData data(GetApplicationPrintData());
        wxPrinter printer(&data);
        const bool printed = printer.Print(parent, &printout, prompt);
        if (printed)
        {
            GetApplicationPrintData() = printer.GetPrintDialogData().GetPrintData();
        }
        return printed;
    }

    bool PrintSetup(wxWindow* parent) override
    {
        wxPageSetupDialogData data(GetApplicationPrintData());
        wxPageSetupDialog dialog(parent, &data);
        if (dialog.ShowModal() != wxID_OK)
        {
            return false;
        }
        GetApplicationPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
        return true;
    }

    bool Preview(wxWindow* parent, wxPrintout* preview, wxPrintout* printing) override
    {
        return ShowPrintPreview(parent, preview, printing) != nullptr;
    }
};

orlend::utils::HookSlot<IPrintRunner*> g_printRunner;

} // namespace

IPrintRunner* GetPlatformPrintRunner()
{
    static PlatformPrintRunner runner;
    return &runner;
}

wxPrintData& GetApplicationPrintData()
{
    // Made on first use, when the window system's printing is in place: print data made
    // before it (at program load) is the generic PostScript printer's, which the platform's
    // page set-up and print dialogs would read as their own.
    static wxPrintData data;
    return data;
}

IPrintRunner* GetPrintRunner()
{
    IPrintRunner* installed = g_printRunner.Get();
    return installed != nullptr ? installed : GetPlatformPrintRunner();
}

IPrintRunner* SetPrintRunner(IPrintRunner* runner)
{
    return g_printRunner.Set(runner);
}

bool PrintToPostScript(wxPrintout& printout, const wxString& path, int dotsPerInch,
                       wxPaperSize paper)
{
    wxPrintData data;
    data.SetPaperId(paper);
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPostScriptDC dc(data);
    if (!dc.IsOk())
        return false;
    // The file's own resolution is fixed; logical units of 1 / dotsPerInch inch stand for
    // the printer's pixels.
    int resolution = 720;
    if (auto* impl = dynamic_cast<wxPostScriptDCImpl*>(dc.GetImpl()))
        resolution = impl->GetResolution();
    if (dotsPerInch <= 0 || resolution <= 0)
        return false;
    const double scale = static_cast<double>(resolution) / dotsPerInch;
    dc.SetUserScale(scale, scale);

    const wxSize mm = dc.GetSizeMM();
    const wxSize device = dc.GetSize();
    const wxSize pixels(static_cast<int>(device.GetWidth() / scale),
                        static_cast<int>(device.GetHeight() / scale));
    printout.SetDC(&dc);
    printout.SetPPIPrinter(dotsPerInch, dotsPerInch);
    printout.SetPPIScreen(dotsPerInch, dotsPerInch);
    printout.SetPageSizeMM(mm.GetWidth(), mm.GetHeight());
    printout.SetPageSizePixels(pixels.GetWidth(), pixels.GetHeight());
    printout.SetPaperRectPixels(wxRect(0, 0, pixels.GetWidth(), pixels.GetHeight()));

    printout.OnPreparePrinting();
    int minPage = 0;
    int maxPage = 0;
    int from = 0;
    int to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    printout.OnBeginPrinting();
    bool ok = dc.StartDoc(printout.GetTitle());
    if (ok && printout.OnBeginDocument(from, to))
    {
        for (int page = from; ok && page <= to && printout.HasPage(page); ++page)
        {
            dc.StartPage();
            ok = printout.OnPrintPage(page);
            dc.EndPage();
        }
        printout.OnEndDocument();
    }
    else
    {
        ok = false;
    }
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    return ok;
}

} // namespace orlend::viewer
