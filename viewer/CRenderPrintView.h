#pragma once

// The off-screen view a print or a print preview draws through: made on the on-screen view
// with the same model and camera, it works out the sizes the print dialog shows, splits a
// print larger than one sheet into a grid of sheets, renders one sheet (or one scene) per
// page at a pixel size from the printer's resolution and the chosen quality, and stretches
// the pixels onto the page's device context over white. The rendered image is kept per
// page, preview and print apart, so repainting a preview page does not render again.
// Interface thread only.

#include "shadows/offscreen/RenderBitmapView.h"
#include "viewer/CPrintDlg.h"
#include "viewer/PrintLayout.h"

#include <cstdint>
#include <vector>
#include <wx/gdicmn.h>

class wxDC;

namespace orlend::viewer
{

// What the printout knows of the page being drawn.
struct PrintPageState
{
    // 1-based; 0 before the first page.
    int currentPage = 0;
    bool preview = false;
    // Where the page is drawn, in the target's device units.
    wxRect drawRect;
    // The printer's (or, in preview, the preview's) page in inches; 0 when unknown.
    double pageWidthInches = 0.0;
    double pageHeightInches = 0.0;
    // The printer's pixels per inch; 0 when no printer is known.
    int ppiX = 0;
    int ppiY = 0;
    // The dialog's "Scenes" mode.
    bool printingScenes = false;
};

class CRenderPrintView : public shadows::CRenderBitmapView, public IPrintSizeSource
{
public:
    // Built on the on-screen view with 24 colour and 8 further bits, resetting the source's
    // GL objects first; preferHardware is "GfxUseAccelerationOffScreen".
    CRenderPrintView(bool preferHardware, render::IModelView* source);
    ~CRenderPrintView() override;

    // Lets go of the model (its GL resources of this view first): the document that holds the
    // model is closing while a preview still shows this view.
    void ReleaseModel();

    // Reads the line widths and computes the print extents; false without rendering options
    // or when the visible model's bounds cannot be measured with "ModelExtents" on.
    bool Prepare(int left, int top, int right, int bottom);
    // The sheets of the print at the current options.
    int CountPages();
    // Renders (or reuses) the current page's image and draws it into the target; false when
    // printing fails (a failed preview page shows a framed message and answers true).
    bool RenderPage();
    void SetNeedsRender(bool needs) { m_needsRender = needs; }

    void SetPageState(const PrintPageState& state) { m_pageState = state; }
    const PrintPageState& GetPageState() const { return m_pageState; }
    void SetTargetDC(wxDC* dc) { m_targetDC = dc; }

    int GetCurrentPageIndex() const;
    bool IsPreview() const { return m_pageState.preview; }
    bool IsPrintingScenes() const { return m_pageState.printingScenes; }

    // --- IPrintSizeSource
    void GetExtentsSize(double& width, double& height) override;
    double GetExtentsAspect() override;
    double GetFitScale() override;
    double GetPageWidth() override;
    double GetPageHeight() override;

    const PrintExtents& GetModelExtents() const { return m_modelExtents; }
    int GetPageCount() const { return m_grid.Count(); }
    // The scenes of the view's model (0 without a model).
    int GetSceneCount();
    const SheetGrid& GetSheetGrid() const { return m_grid; }
    double GetResolutionFactor() const { return m_resolutionFactor; }
    // "FitToPage" or scenes: the fit scale; else ScaleAdjustment x SizeInPrint / SizeInModel.
    double GetPrintScale();
    // How many images were rendered (not reused) so far.
    int GetRenderCount() const { return m_renderCount; }
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    // The picture rectangle of the last page, in target device units.
    const wxRect& GetLastImageRect() const { return m_lastImageRect; }
    // The last failure text shown ("" when none).
    const wxString& GetLastMessage() const { return m_lastMessage; }

    // The output resolution of the print: 300 by default, the printer's otherwise.
    void GetDeviceResolution(double& x, double& y);

protected:
    void ComputeModelExtents();
    bool RenderToRect(const wxRect& rect, int page);
    bool RenderCached(const wxRect& rect, int page);
    bool RenderToBuffer(const wxRect& rect);
    void BlitImage(const wxRect& rect, int width, int height, const uint8_t* pixels);
    void DrawFramedMessage(const wxRect& rect, const wxString& text);
    // The paper: the printer's page, else 8.5 x 11.
    void MeasurePaper();

private:
    PrintPageState m_pageState;
    wxRect m_viewRect;
    PrintExtents m_modelExtents;
    bool m_extentsMeasured = false;
    double m_paperWidth = kDefaultPaperWidth;
    double m_paperHeight = kDefaultPaperHeight;
    double m_silhouetteWidth = 0.0;
    double m_sectionCutWidth = 0.0;
    double m_scale = 1.0;
    SheetGrid m_grid;
    double m_resolutionFactor = 1.0;
    bool m_needsRender = true;
    int m_lastRenderedPage = -1;
    std::vector<uint8_t> m_previewImage;
    std::vector<uint8_t> m_printImage;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    wxDC* m_targetDC = nullptr;
    float m_lineScale = 1.0f;
    int m_renderCount = 0;
    wxRect m_lastImageRect;
    wxString m_lastMessage;
};

} // namespace orlend::viewer
