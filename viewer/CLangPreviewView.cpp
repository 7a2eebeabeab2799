#include "viewer/CLangPreviewView.h"

#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "viewer/CMainFrame.h"
#include "viewer/CViewPrintout.h"

#include <algorithm>
#include <memory>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/menuitem.h>
#include <wx/sizer.h>

namespace orlend::viewer
{

namespace
{

// The bar's buttons and their captions (the command of each in the comment).
struct Caption
{
    int windowId;
    const char* text;
};
constexpr Caption kCaptions[] = {
    {wxID_PREVIEW_PRINT, "&Print..."},     // 58116
    {wxID_PREVIEW_NEXT, "&Next Page"},     // 58114
    {wxID_PREVIEW_PREVIOUS, "Pre&v Page"}, // 58115
    {wxID_PREVIEW_ZOOM_IN, "Zoom &In"},    // 58117
    {wxID_PREVIEW_ZOOM_OUT, "Zoom &Out"},  // 58118
    {wxID_PREVIEW_CLOSE, "&Close"},        // 58112
};

} // namespace

// --- The pages

CLangPrintPreview::CLangPrintPreview(wxPrintout* preview, wxPrintout* printing)
    // The preview lays its pages out on the paper chosen in Print Setup; it copies the data.
    : wxPostScriptPrintPreview(preview, printing,
                               std::make_unique<wxPrintDialogData>(GetApplicationPrintData()).get())
{
}

void CLangPrintPreview::SetTwoPages(bool twoPages)
{
    if (twoPages == m_twoPages)
        return;
    m_twoPages = twoPages;
    DropSecondPage();
    if (wxPreviewCanvas* canvas = GetCanvas())
    {
        AdjustScrollbars(canvas);
        canvas->Refresh();
    }
}

int CLangPrintPreview::GetShownPageCount() const
{
    return m_twoPages && GetCurrentPage() < GetMaxPage() ? 2 : 1;
}

void CLangPrintPreview::DropSecondPage()
{
    m_secondBitmap = wxBitmap();
    m_secondPage = 0;
}

bool CLangPrintPreview::SetCurrentPage(int page)
{
    DropSecondPage();
    return wxPostScriptPrintPreview::SetCurrentPage(page);
}

void CLangPrintPreview::SetZoom(int percent)
{
    DropSecondPage();
    wxPostScriptPrintPreview::SetZoom(percent);
}

bool CLangPrintPreview::UpdatePageRendering()
{
    bool changed = wxPostScriptPrintPreview::UpdatePageRendering();
    const int next = GetCurrentPage() + 1;
    if (GetShownPageCount() == 2 && m_previewBitmap != nullptr && m_previewBitmap->IsOk() &&
        m_secondPage != next)
    {
        // The next page at the current page's size; the printout renders it after the
        // current one, so each side is rendered once per page and zoom.
        m_secondBitmap = wxBitmap(m_previewBitmap->GetWidth(), m_previewBitmap->GetHeight());
        if (!RenderPageIntoBitmap(m_secondBitmap, next))
            m_secondBitmap = wxBitmap();
        m_secondPage = next;
        changed = true;
    }
    return changed;
}

void CLangPrintPreview::DrawSheet(wxDC& dc, const wxRect& paper) const
{
    // A page with a shadow below and to the right, as the platform draws its blank page.
    constexpr int kShadow = 4;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxGREY_BRUSH);
    dc.DrawRectangle(paper.x + kShadow, paper.y + kShadow, paper.width, paper.height);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(paper);
}

bool CLangPrintPreview::PaintPage(wxPreviewCanvas* canvas, wxDC& dc)
{
    if (GetShownPageCount() != 2 || canvas == nullptr)
        return wxPostScriptPrintPreview::PaintPage(canvas, dc);
    wxRect pageRect;
    wxRect paperRect;
    CalcRects(canvas, pageRect, paperRect);
    // The pair centred where the one page would be, never left of the margin.
    const int gap = m_leftMargin;
    wxRect first = paperRect;
    first.x = std::max(paperRect.x - (paperRect.width + gap) / 2, m_leftMargin);
    wxRect second = first;
    second.x += paperRect.width + gap;
    const wxPoint inset = pageRect.GetPosition() - paperRect.GetPosition();
    DrawSheet(dc, first);
    DrawSheet(dc, second);
    const auto blit = [&](const wxBitmap* bitmap, const wxRect& paper)
    {
        if (bitmap == nullptr || !bitmap->IsOk())
            return;
        wxMemoryDC source;
        source.SelectObjectAsSource(*bitmap);
        dc.Blit(paper.x + inset.x, paper.y + inset.y, bitmap->GetWidth(), bitmap->GetHeight(),
                &source, 0, 0);
    };
    blit(m_previewBitmap, first);
    blit(&m_secondBitmap, second);
    return true;
}

bool CLangPrintPreview::Print(bool interactive)
{
    if (m_printPrintout == nullptr)
        return false;
    wxPrinter printer(&m_printDialogData);
    return printer.Print(m_previewFrame, m_printPrintout, interactive);
}

void CLangPrintPreview::AdjustScrollbars(wxPreviewCanvas* canvas)
{
    if (GetShownPageCount() != 2 || canvas == nullptr)
    {
        wxPostScriptPrintPreview::AdjustScrollbars(canvas);
        return;
    }
    wxRect pageRect;
    wxRect paperRect;
    CalcRects(canvas, pageRect, paperRect);
    // Scroll units of 10 pixels, as the platform's one-page layout uses.
    const int totalWidth = 2 * paperRect.width + 3 * m_leftMargin;
    const int totalHeight = paperRect.height + 2 * m_topMargin;
    if (canvas->GetVirtualSize().GetWidth() != totalWidth)
        canvas->SetScrollbars(10, 10, totalWidth / 10, totalHeight / 10, 0, 0, true);
}

// --- The control bar

CLangPreviewControlBar::CLangPreviewControlBar(wxPrintPreviewBase* preview, long buttons,
                                               wxWindow* parent)
    : wxPreviewControlBar(preview, buttons, parent)
{
}

CLangPrintPreview* CLangPreviewControlBar::GetLangPreview() const
{
    return dynamic_cast<CLangPrintPreview*>(GetPrintPreview());
}

void CLangPreviewControlBar::CreateButtons()
{
    wxPreviewControlBar::CreateButtons();
    m_pagesButton = new wxButton(this, kPagesButtonId, GetPagesCaption());
    // Before the close button, which the platform puts last.
    wxWindow* close = FindWindow(wxID_PREVIEW_CLOSE);
    wxSizer* sizer = close != nullptr ? close->GetContainingSizer() : GetSizer();
    if (sizer != nullptr)
    {
        size_t at = 0;
        const wxSizerItemList& items = sizer->GetChildren();
        for (const wxSizerItem* item : items)
        {
            if (close != nullptr && item->GetWindow() == close)
                break;
            ++at;
        }
        sizer->Insert(at, m_pagesButton, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    }
    Bind(wxEVT_BUTTON, &CLangPreviewControlBar::OnPages, this, kPagesButtonId);
    Bind(wxEVT_UPDATE_UI, &CLangPreviewControlBar::OnUpdatePages, this, kPagesButtonId);
    SetCaptions();
}

void CLangPreviewControlBar::SetCaptions()
{
    for (const Caption& caption : kCaptions)
    {
        auto* button = dynamic_cast<wxButton*>(FindWindow(caption.windowId));
        if (button == nullptr)
            continue;
        const wxString text = Localized(caption.text);
        if (button->GetLabel().empty())
            button->SetToolTip(wxStripMenuCodes(text));
        else
            button->SetLabel(text);
    }
    if (m_pagesButton != nullptr)
        m_pagesButton->SetLabel(GetPagesCaption());
    if (GetSizer() != nullptr)
        Layout();
}

wxString CLangPreviewControlBar::GetPagesCaption() const
{
    const CLangPrintPreview* preview = GetLangPreview();
    const bool onePage = preview == nullptr || !preview->IsTwoPages();
    return Localized(onePage ? "&Two Page" : "&One Page");
}

void CLangPreviewControlBar::OnPages(wxCommandEvent&)
{
    if (CLangPrintPreview* preview = GetLangPreview())
        preview->SetTwoPages(!preview->IsTwoPages());
    if (m_pagesButton != nullptr)
        m_pagesButton->SetLabel(GetPagesCaption());
}

void CLangPreviewControlBar::OnUpdatePages(wxUpdateUIEvent& event)
{
    const CLangPrintPreview* preview = GetLangPreview();
    // Two pages side by side need a second page.
    event.Enable(preview != nullptr &&
                 (preview->IsTwoPages() || preview->GetMaxPage() > preview->GetMinPage()));
    event.SetText(GetPagesCaption());
}

// --- The frame

CLangPreviewView::CLangPreviewView(CLangPrintPreview* preview, wxWindow* parent,
                                   const wxString& title)
    // The platform's preview frame opens at a small default size; the preview takes the
    // main window's place and size instead, as a preview shown inside it would.
    : wxPreviewFrame(preview, parent, title,
                     parent != nullptr ? wxGetTopLevelParent(parent)->GetPosition()
                                       : wxDefaultPosition,
                     parent != nullptr ? wxGetTopLevelParent(parent)->GetSize() : wxDefaultSize),
      m_preview(preview)
{
    Bind(wxEVT_ACTIVATE, &CLangPreviewView::OnActivate, this);
}

CLangPreviewView::~CLangPreviewView()
{
    // The base frame frees its window disabler only when it is closed.
    delete m_windowDisabler;
    m_windowDisabler = nullptr;
}

void CLangPreviewView::CreateControlBar()
{
    long buttons = wxPREVIEW_DEFAULT;
    if (m_printPreview->GetPrintoutForPrinting() != nullptr)
        buttons |= wxPREVIEW_PRINT;
    m_controlBar = new CLangPreviewControlBar(m_printPreview, buttons, this);
    m_controlBar->CreateButtons();
}

CLangPreviewControlBar* CLangPreviewView::GetLangControlBar() const
{
    return dynamic_cast<CLangPreviewControlBar*>(GetControlBar());
}

void CLangPreviewView::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive())
    {
        if (CLangPreviewControlBar* bar = GetLangControlBar())
            bar->SetCaptions();
    }
    event.Skip();
}

CLangPreviewView* ShowPrintPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* printing)
{
    auto* state = new CLangPrintPreview(preview, printing);
    if (!state->IsOk())
    {
        delete state;
        return nullptr;
    }
    auto* frame = new CLangPreviewView(state, parent, Localized("Print Preview"));
    frame->Initialize();
    // The main window's floating panes would stay over the preview: they hide while it is
    // open.
    if (auto* mainFrame =
            dynamic_cast<CMainFrame*>(parent != nullptr ? wxGetTopLevelParent(parent) : nullptr))
    {
        mainFrame->BeginPreview(frame);
    }
    frame->Show();
    return frame;
}

} // namespace orlend::viewer
