#pragma once

// The print preview window: the platform's preview frame whose control bar shows its
// captions in the program's language (each passes GetLocalizedString, as the platform's own
// captions come from its catalog in one language) and has a pages button that shows one
// page or the current page and the next side by side. The pages are drawn by the printout
// (the print rendering view). Interface thread only.

#include "tools/CommandIds.h"

#include <wx/bitmap.h>
#include <wx/generic/printps.h>
#include <wx/prntbase.h>

class wxButton;

namespace orlend::viewer
{

// The preview's pages: one, or the current page with the next beside it. It keeps its pages'
// layout and pictures itself (the platform's preview class hands them to an inner object that
// the two-page drawing cannot reach); printing from it goes to the platform's printer.
class CLangPrintPreview : public wxPostScriptPrintPreview
{
public:
    // Owns both printouts (the second prints from the preview; may be null).
    CLangPrintPreview(wxPrintout* preview, wxPrintout* printing);

    bool IsTwoPages() const { return m_twoPages; }
    void SetTwoPages(bool twoPages);
    // The pages shown at a time: 2 in two-page mode while there is a next page, else 1.
    int GetShownPageCount() const;

    bool SetCurrentPage(int page) override;
    void SetZoom(int percent) override;
    bool UpdatePageRendering() override;
    bool PaintPage(wxPreviewCanvas* canvas, wxDC& dc) override;
    void AdjustScrollbars(wxPreviewCanvas* canvas) override;
    bool Print(bool interactive) override;

private:
    void DrawSheet(wxDC& dc, const wxRect& paper) const;
    void DropSecondPage();

    bool m_twoPages = false;
    // The next page's picture in two-page mode, rendered once per page and zoom.
    wxBitmap m_secondBitmap;
    int m_secondPage = 0;
};

// The control bar with the program's captions and the pages button.
class CLangPreviewControlBar : public wxPreviewControlBar
{
public:
    // The pages button's command carried as a window id below 0x8000.
    static constexpr int kPagesButtonId = orlend::commands::kPagesButtonCommand - 32768;

    CLangPreviewControlBar(wxPrintPreviewBase* preview, long buttons, wxWindow* parent);

    // The platform's buttons, then the pages button.
    void CreateButtons() override;
    // Sets the caption of each of the bar's buttons that is present; a button that carries
    // only a picture gets its caption as its tooltip.
    void SetCaptions();
    // "&Two Page" while one page shows, else "&One Page", localised.
    wxString GetPagesCaption() const;
    wxButton* GetPagesButton() const { return m_pagesButton; }

private:
    void OnPages(wxCommandEvent& event);
    void OnUpdatePages(wxUpdateUIEvent& event);
    CLangPrintPreview* GetLangPreview() const;

    wxButton* m_pagesButton = nullptr;
};

// The preview frame: builds the control bar above and sets its captions at every
// activation. Shown app-modal, so the model and its view stay as they are while it is open.
class CLangPreviewView : public wxPreviewFrame
{
public:
    CLangPreviewView(CLangPrintPreview* preview, wxWindow* parent, const wxString& title);
    // A frame that ends without its close event (destroyed directly, or with its parent)
    // gives back, as closing does, what its modality took: the windows it disabled are
    // enabled again.
    ~CLangPreviewView() override;

    void CreateControlBar() override;
    CLangPreviewControlBar* GetLangControlBar() const;
    CLangPrintPreview* GetLangPreview() const { return m_preview; }

private:
    void OnActivate(wxActivateEvent& event);

    CLangPrintPreview* m_preview;
};

// Starts a preview of the printouts (both owned from here on) in a new shown preview frame
// over the parent; null, with the printouts deleted, when the preview cannot start. Over
// the main frame its floating panes hide while the preview is open (CMainFrame::BeginPreview).
CLangPreviewView* ShowPrintPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* printing);

} // namespace orlend::viewer
