/*
 * Turns the view of a model into printed or previewed pages. Prepare fixes the extents to print,
 * CountPages then derives the scale, the resolution factor and the sheet grid from them and the
 * print options, and RenderPage works with these members, so the calls belong in that order, with
 * the page state set beforehand. While it runs, RenderPage changes the view and perhaps the camera
 * and the selected scene, and puts them back at the end. Pixels pass from RenderToBuffer through a
 * cached image to BlitImage, which paints them on the target device context.
 */
#include "viewer/CRenderPrintView.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/IPreferences.h"
#include "foundation/LocalizedString.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CBoundingBox2d.h"
#include "lunatra/WxText.h"
#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/PrintScaling.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CPageList.h"
#include "scenes/CViewDefinition.h"
#include "scenes/CViewPage.h"
#include "shadows/picking/CViewExtentsFinder.h"

#include <algorithm>
#include <memory>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

namespace orlend::viewer
{

namespace
{

constexpr int kBytesPerPixel = 4;

// Shared by the fit scale, where it limits the resolution, and by the line widths; 600 stands in
// when there is no preferences store.
int PixelWidthDivisorPreference()
{
    prefs::IPreferences* store = prefs::GetPreferences();
    return store != nullptr ? store->GetInt("PrintOptions", "pixelWidthDivisor", 600) : 600;
}

} // namespace

CRenderPrintView::CRenderPrintView(bool preferHardware, render::IModelView* source)
    : CRenderBitmapView(preferHardware, source, 24, 8, true)
{
    SetOffscreenOutput(true);
    SetScalePixelSize(false);
}

CRenderPrintView::~CRenderPrintView() = default;

void CRenderPrintView::ReleaseModel()
{
    if (GetModel() == nullptr)
        return;
    // The GL objects belong to this view's context, which has to be current while they are freed
    // and before the model goes.
    MakeCurrent();
    ResetOpenGL();
    SetModel(nullptr);
}

// Turns the 1-based page into an index; page 0, before the first page, also gives index 0.
int CRenderPrintView::GetCurrentPageIndex() const
{
    return m_pageState.currentPage > 0 ? m_pageState.currentPage - 1 : 0;
}

bool CRenderPrintView::Prepare(int left, int top, int right, int bottom)
{
    // wxRect takes both corners as inside the rectangle, hence the minus 1: left 0 and right 800
    // give a width of 800.
    m_viewRect = wxRect(wxPoint(left, top), wxPoint(right - 1, bottom - 1));
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (options == nullptr)
        return false;
    m_silhouetteWidth = options->GetDrawSilhouettes() ? options->GetSilhouetteWidth() : 0.0;
    m_sectionCutWidth = options->GetSectionCutWidth();
    // The view definition's extents lie at its near distance, which follows the model's
    // bounds; a render brings the clip range up to date before it draws, so the extents are
    // taken at that same distance (else a sheet set from them would show a part of the view).
    UpdateModelBounds();
    ComputeModelExtents();
    return true;
}

// Starts from the view's extents and, with the model extents option on, pulls in each side that
// has empty space beside the model. A side where the model reaches or passes the view's edge
// stays, so the print does not show more of the model than the view does.
void CRenderPrintView::ComputeModelExtents()
{
    const scenes::CViewDefinition* definition = GetViewDefinition();
    definition->GetExtents(m_modelExtents.left, m_modelExtents.right, m_modelExtents.bottom,
                           m_modelExtents.top);
    m_extentsMeasured = false;
    if (!model::GetPrintModelExtents() || GetModel() == nullptr)
        return;
    // A model with nothing visible keeps the view's extents.
    geometry::CBoundingBox2d bounds;
    {
        shadows::CViewExtentsFinder finder(this);
        if (!finder.ComputeExtents(bounds) || bounds.x.IsEmpty() || bounds.y.IsEmpty())
            return;
    }
    m_extentsMeasured = true;
    appearance::CRenderingOptions* options = GetRenderingOptions();
    // Five pixels of air, plus the overshoot of extended lines, whose ends would otherwise be cut
    // off at the model's bounds.
    const double pixels =
        (options != nullptr && options->GetExtendLines()) ? options->GetLineExtension() + 5.0 : 5.0;
    // At least 1, as both are divisors below and the view may have no size.
    const double viewWidth = std::max(m_viewRect.GetWidth(), 1);
    const double viewHeight = std::max(m_viewRect.GetHeight(), 1);
    const double boundsWidth = bounds.x.GetMax() - bounds.x.GetMin();
    const double boundsHeight = bounds.y.GetMax() - bounds.y.GetMin();
    // The margin is so many pixels of a view that the model's bounds would fill, as a length
    // in the view plane; the pixel count itself is no length (a margin of 5 model units
    // would shrink a small model on its page, and more so in perspective, where the plane is
    // the near plane).
    const double marginX = pixels * (boundsWidth / viewWidth);
    const double marginY = pixels * (boundsHeight / viewHeight);
    // With the view's left at -10, the model's at -4 and a margin of 1, the left side moves to -5.
    if (bounds.x.GetMin() > m_modelExtents.left)
        m_modelExtents.left = bounds.x.GetMin() - marginX;
    if (bounds.x.GetMax() < m_modelExtents.right)
        m_modelExtents.right = bounds.x.GetMax() + marginX;
    if (bounds.y.GetMin() > m_modelExtents.bottom)
        m_modelExtents.bottom = bounds.y.GetMin() - marginY;
    if (bounds.y.GetMax() < m_modelExtents.top)
        m_modelExtents.top = bounds.y.GetMax() + marginY;
}

// With model extents on, the answer is what Prepare last measured; otherwise it is read afresh
// from the view definition.
void CRenderPrintView::GetExtentsSize(double& width, double& height)
{
    if (model::GetPrintModelExtents())
    {
        width = m_modelExtents.Width();
        height = m_modelExtents.Height();
        return;
    }
    PrintExtents view;
    GetViewDefinition()->GetExtents(view.left, view.right, view.bottom, view.top);
    width = view.Width();
    height = view.Height();
}

double CRenderPrintView::GetExtentsAspect()
{
    double width = 0.0;
    double height = 0.0;
    GetExtentsSize(width, height);
    // Extents without width count as square, which avoids a division by zero.
    return width > 0.0 ? height / width : 1.0;
}

// Both lengths have to be known; if one is missing the whole default sheet is used, so a real
// width is not paired with a default height.
void CRenderPrintView::MeasurePaper()
{
    if (m_pageState.pageWidthInches > kPrintLengthTolerance &&
        m_pageState.pageHeightInches > kPrintLengthTolerance)
    {
        m_paperWidth = m_pageState.pageWidthInches;
        m_paperHeight = m_pageState.pageHeightInches;
        return;
    }
    m_paperWidth = kDefaultPaperWidth;
    m_paperHeight = kDefaultPaperHeight;
}

// Besides returning the scale, this may store the quality adjustment in the print options, which
// CountPages reads afterwards.
double CRenderPrintView::GetFitScale()
{
    double width = 0.0;
    double height = 0.0;
    GetExtentsSize(width, height);
    const int divisor = FitScaleDivisor(model::GetPrintQuality(), PixelWidthDivisorPreference());
    MeasurePaper();
    // A printer finer than the divisor is rendered at reduced resolution: 1200 pixels per inch
    // against a divisor of 600 store 0.5.
    if (m_pageState.ppiX > divisor)
        model::SetPrintQualityAdjustment(static_cast<double>(divisor) / m_pageState.ppiX);
    return ComputeFitScale(width, height, m_paperWidth, m_paperHeight);
}

double CRenderPrintView::GetPageWidth()
{
    MeasurePaper();
    return m_paperWidth;
}

double CRenderPrintView::GetPageHeight()
{
    MeasurePaper();
    return m_paperHeight;
}

double CRenderPrintView::GetPrintScale()
{
    // The size in the model is a divisor below, so zero or less falls back to the fit scale;
    // written as a negation, the test catches NaN too.
    if (model::GetPrintFitToPage() || IsPrintingScenes() || !(model::GetPrintSizeInModel() > 0.0f))
        return GetFitScale();
    // An adjustment of 1 with 1 in print for 48 in the model gives 1/48.
    return model::GetPrintScaleAdjustment() * model::GetPrintSizeInPrint() /
           model::GetPrintSizeInModel();
}

int CRenderPrintView::CountPages()
{
    // Has to come before the resolution factor: GetPrintScale may go through GetFitScale, which
    // can change the quality adjustment read next.
    m_scale = GetPrintScale();
    // A preview is rendered at the pixel size it is shown at, whatever the print quality.
    m_resolutionFactor = IsPreview() ? 1.0
                                     : QualityResolutionFactor(model::GetPrintQuality()) *
                                           model::GetPrintQualityAdjustment();
    double width = 0.0;
    double height = 0.0;
    GetExtentsSize(width, height);
    MeasurePaper();
    // The grid is worked out from the printed size: extents of 40 x 20 at scale 0.5 make 20 x 10
    // inches to spread over the paper.
    m_grid = ComputeSheetGrid(width * m_scale, height * m_scale, m_paperWidth, m_paperHeight);
    return m_grid.Count();
}

int CRenderPrintView::GetSceneCount()
{
    model::CPageList* pages = GetModel() != nullptr ? GetModel()->GetPageList() : nullptr;
    return pages != nullptr ? pages->GetCount() : 0;
}

void CRenderPrintView::GetDeviceResolution(double& x, double& y)
{
    x = kDefaultPrintDpi;
    y = kDefaultPrintDpi;
    if (m_pageState.preview)
    {
        // A preview's resolution follows its zoom: a page 8.5 inches wide drawn 425 pixels wide
        // has 50 pixels per inch. Without a page size or rectangle the default stays, and the
        // printer's resolution is not consulted.
        if (m_pageState.pageWidthInches > kPrintLengthTolerance &&
            m_pageState.pageHeightInches > kPrintLengthTolerance && !m_pageState.drawRect.IsEmpty())
        {
            x = m_pageState.drawRect.GetWidth() / m_pageState.pageWidthInches;
            y = m_pageState.drawRect.GetHeight() / m_pageState.pageHeightInches;
        }
        return;
    }
    if (m_pageState.ppiX > 0 && m_pageState.ppiY > 0)
    {
        x = m_pageState.ppiX;
        y = m_pageState.ppiY;
    }
}

// Draws one page in steps: choose the scene or sheet, size the picture in pixels, place it on the
// page, render, restore the view, then report. The restoring comes before the result is examined,
// so a failed page leaves the view as it was too.
bool CRenderPrintView::RenderPage()
{
    const int page = GetCurrentPageIndex();
    const wxRect drawRect = m_pageState.drawRect;
    // A copy, not a reference, since the view's own definition is changed below and restored from
    // this one.
    const scenes::CViewDefinition savedDefinition = *GetViewDefinition();
    PrintExtents extents = m_modelExtents;
    if (!model::GetPrintModelExtents())
        savedDefinition.GetExtents(extents.left, extents.right, extents.bottom, extents.top);
    // Lives until the method returns, so neither the switch to a scene nor the way back is
    // recorded for undo.
    model::UndoRecordingSuspender undoOff;

    // Scenes: page k shows scene k, fitted on its page; the model's selected scene and the
    // view go back afterwards.
    std::unique_ptr<model::CViewPage> viewState;
    model::CTarvioPage* selectedBefore = nullptr;
    model::CPageList* pages = GetModel() != nullptr ? GetModel()->GetPageList() : nullptr;
    SheetPlacement placement;
    // What the screen shows: the whole view of the camera that prints.
    PrintExtents viewExtents;
    savedDefinition.GetExtents(viewExtents.left, viewExtents.right, viewExtents.bottom,
                               viewExtents.top);
    // Without a page list, or with an index past the last scene, the page is handled as a sheet of
    // the grid.
    if (IsPrintingScenes() && pages != nullptr && page < pages->GetCount())
    {
        // A temporary page that captures the current view state, so that activating it later
        // undoes what the scene changed.
        viewState = std::make_unique<model::CViewPage>("", "", 0xFFFFFFFFu);
        viewState->SetModel(GetModel());
        viewState->UpdateFromView(this, model::CViewPage::kCaptureAll, false);
        selectedBefore = pages->GetSelectedPage();
        model::CTarvioPage* scene = pages->GetPage(page);
        pages->SetSelectedPage(scene);
        scene->Activate(this);
        if (auto* viewPage = dynamic_cast<model::CViewPage*>(scene))
            SetCamera(viewPage->GetCameraForView(this), 0.0);
        // The scene may have moved the camera or changed what is visible, so the bounds are
        // refreshed before the extents are read, as in Prepare.
        UpdateModelBounds();
        GetViewDefinition()->GetExtents(extents.left, extents.right, extents.bottom, extents.top);
        viewExtents = extents;
        MeasurePaper();
        // Each scene gets its own scale, which replaces the one from CountPages.
        m_scale = ComputeFitScale(extents.Width(), extents.Height(), m_paperWidth, m_paperHeight);
        SheetGrid one;
        // The share of the paper the scene covers: extents of 10 x 5 at scale 0.8 on 8.5 x 11 give
        // 8 / 8.5 = 0.94 and 4 / 11 = 0.36.
        one.factorX = extents.Width() * m_scale / m_paperWidth;
        one.factorY = extents.Height() * m_scale / m_paperHeight;
        placement = PlaceSheet(extents, one, 0);
        placement.extents = extents;
    }
    else
    {
        placement = PlaceSheet(extents, m_grid, page);
        const PrintExtents& sheet = placement.extents;
        // Narrows the view to this sheet's part of the extents; the saved definition lifts this
        // again at the end.
        GetViewDefinition()->SetExplicitExtents(true, sheet.left, sheet.right, sheet.bottom,
                                                sheet.top);
    }

    double dpiX = 0.0;
    double dpiY = 0.0;
    GetDeviceResolution(dpiX, dpiY);
    const int quality = model::GetPrintQuality();
    double lineScale = std::max(dpiX, dpiY) /
                       QualityLineDivisor(quality, PixelWidthDivisorPreference()) *
                       m_resolutionFactor;
    const PagePixels pixels =
        ComputePagePixels(dpiX, dpiY, placement.extents.Width(), placement.extents.Height(),
                          m_scale, m_resolutionFactor);
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (m_scale > 0.0 && options != nullptr &&
        options->GetEdgeType() == appearance::kEdgeTypeStrokes)
    {
        // Stroke edges replace the quality rule with one of 72 to the inch: 300 dots per inch at
        // factor 1 give about 4.17. A preview at 72 dots per inch gets 0.63.
        lineScale = m_resolutionFactor * dpiX / 72.0;
        if (IsPreview())
            lineScale *= 0.63;
    }
    m_lineScale = static_cast<float>(lineScale);

    double offsetX = 0.0;
    double offsetY = 0.0;
    ComputePlacementOffset(placement, m_scale, dpiX, dpiY, offsetX, offsetY);
    // The page's y axis runs down: the picture's bottom edge sits offsetY above R's bottom.
    const int width = static_cast<int>(std::min<int64_t>(pixels.width, 1 << 30));
    const int height = static_cast<int>(std::min<int64_t>(pixels.height, 1 << 30));
    // GetBottom is the last row inside, hence the plus 1: a page from 0 with height 1000, an
    // offset of 100 and a picture 600 high put the top at 1000 - 100 - 600 = 300.
    const wxRect imageRect(drawRect.GetLeft() + static_cast<int>(offsetX),
                           drawRect.GetBottom() + 1 - static_cast<int>(offsetY) - height, width,
                           height);
    m_lastImageRect = imageRect;

    bool rendered = false;
    if (pixels.Fits())
    {
        // Lengths given in screen pixels (text, points, line ends) grow with the picture
        // against the on-screen view, so that they take the same share of the page in the
        // preview at any zoom and on the printer at its resolution. The picture is of the
        // sheet's extents, a part of the view when it is cut to the model or tiled: measured
        // against the whole viewport instead, a label would shrink against the model it
        // names.
        const auto share = [](double part, double whole)
        { return whole > 0.0 ? part / whole : 1.0; };
        // Has to stay alive during RenderToRect, so it shares its block. A sheet showing 5 of the
        // view's 10 units in width passes a share of 0.5.
        const render::PrintScaling outputScale(
            *this, static_cast<int>(std::min<double>(width * m_resolutionFactor, 1 << 30)),
            static_cast<int>(std::min<double>(height * m_resolutionFactor, 1 << 30)), lineScale,
            share(placement.extents.Width(), viewExtents.Width()),
            share(placement.extents.Height(), viewExtents.Height()));
        rendered = RenderToRect(imageRect, page);
    }

    if (viewState != nullptr)
    {
        viewState->Activate(this);
        SetCamera(viewState->GetCameraForView(this), 0.0);
        pages->SetSelectedPage(selectedBefore);
    }
    // Comes last, since activating the saved state and setting the camera both act on the view
    // whose definition is put back here.
    SetViewDefinition(savedDefinition);
    if (rendered)
    {
        m_lastMessage.clear();
        return true;
    }
    if (IsPreview())
    {
        m_lastMessage = Localized("Unable to preview this view.");
        // Cut to the page, because the picture may be larger than the page or reach beyond it.
        DrawFramedMessage(imageRect.Intersect(drawRect), m_lastMessage);
    }
    else
    {
        m_lastMessage = Localized("Print Error: Insufficient memory.");
        // The box needs a visible main window; otherwise the text is just kept for GetLastMessage.
        if (wxTheApp != nullptr && wxTheApp->GetTopWindow() != nullptr &&
            wxTheApp->GetTopWindow()->IsShownOnScreen())
            wxMessageBox(m_lastMessage, wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR);
    }
    return IsPreview();
}

bool CRenderPrintView::RenderToRect(const wxRect& rect, int page)
{
    bool result = false;
    {
        CNotificationSuspender quiet;
        // The cached image belongs to the page rendered last, so another page forces a new render.
        if (page != m_lastRenderedPage)
            m_needsRender = true;
        result = RenderCached(rect, page);
    }
    if (result)
        ResetOpenGL();
    return result;
}

bool CRenderPrintView::RenderCached(const wxRect& rect, int page)
{
    std::vector<uint8_t>& image = IsPreview() ? m_previewImage : m_printImage;
    if (m_needsRender)
    {
        // Swapping with an empty vector gives the memory back, which clear() need not do, before
        // the next large image is allocated. If rendering then fails, the image stays empty and
        // m_needsRender stays set, so the next call tries again.
        std::vector<uint8_t>().swap(image);
        if (RenderToBuffer(rect))
        {
            m_needsRender = false;
            m_lastRenderedPage = page;
        }
    }
    if (image.empty())
        return false;
    BlitImage(rect, m_imageWidth, m_imageHeight, image.data());
    return true;
}

bool CRenderPrintView::RenderToBuffer(const wxRect& rect)
{
    // The factor changes the rendered pixels, not the place on the page: a rectangle 2400 wide at
    // 0.5 is rendered 1200 wide, and BlitImage stretches it back.
    const int64_t width = static_cast<int64_t>(rect.GetWidth() * m_resolutionFactor);
    const int64_t height = static_cast<int64_t>(rect.GetHeight() * m_resolutionFactor);
    // Multiplied in 64 bits, as 30000 x 30000 x 4 bytes is 3.6 billion and would overflow an int.
    if (width <= 0 || height <= 0 || width * height * kBytesPerPixel > kMaxPageImageBytes)
        return false;
    std::vector<uint8_t>& image = IsPreview() ? m_previewImage : m_printImage;
    try
    {
        image.assign(static_cast<size_t>(width * height * kBytesPerPixel), 0);
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory becomes an ordinary failure, which RenderPage reports.
        return false;
    }
    ++m_renderCount;
    // The row length is exactly width times 4 with no padding, and BlitImage steps through the
    // rows on that assumption.
    const bool ok = RenderWithTileFallback(static_cast<int>(width), static_cast<int>(height),
                                           kBytesPerPixel, static_cast<int>(width) * kBytesPerPixel,
                                           kModePrint, render::gl::kBGRA, render::gl::kUnsignedByte,
                                           true, 72.0f, m_lineScale, image.data(), 0);
    if (!ok)
    {
        // Drops a half-finished picture, since RenderCached takes an image that is not empty as
        // good to draw.
        std::vector<uint8_t>().swap(image);
        return false;
    }
    m_imageWidth = static_cast<int>(width);
    m_imageHeight = static_cast<int>(height);
    return true;
}

void CRenderPrintView::BlitImage(const wxRect& rect, int width, int height, const uint8_t* pixels)
{
    // Without a usable target nothing is drawn, yet RenderCached still answers true, so a page can
    // be rendered with no device context.
    if (m_targetDC == nullptr || !m_targetDC->IsOk() || width <= 0 || height <= 0 ||
        pixels == nullptr)
        return;
    // Bottom-up BGRA rows into a top-down RGB picture.
    wxImage picture(width, height, false);
    unsigned char* rgb = picture.GetData();
    for (int row = 0; row < height; ++row)
    {
        // In a picture 100 rows high, target row 0 reads source row 99.
        const uint8_t* source =
            pixels + static_cast<size_t>(height - 1 - row) * width * kBytesPerPixel;
        unsigned char* target = rgb + static_cast<size_t>(row) * width * 3;
        for (int column = 0; column < width; ++column)
        {
            // Byte 2 of a BGRA pixel is red and byte 0 blue, so the two change places; the alpha
            // byte is left out.
            target[3 * column] = source[4 * column + 2];
            target[3 * column + 1] = source[4 * column + 1];
            target[3 * column + 2] = source[4 * column];
        }
    }
    // Stretches to the device rectangle when the resolution factor made the image another size;
    // Rescale needs sides of at least 1.
    if (width != rect.GetWidth() || height != rect.GetHeight())
        picture.Rescale(std::max(rect.GetWidth(), 1), std::max(rect.GetHeight(), 1),
                        wxIMAGE_QUALITY_BILINEAR);
    wxDC& dc = *m_targetDC;
    // The pen draws the rectangle's outline, so it has to be white as well or a border would show.
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    dc.DrawBitmap(wxBitmap(picture), rect.GetLeft(), rect.GetTop(), false);
}

void CRenderPrintView::DrawFramedMessage(const wxRect& rect, const wxString& text)
{
    if (m_targetDC == nullptr || !m_targetDC->IsOk())
        return;
    wxDC& dc = *m_targetDC;
    dc.SetPen(wxPen(*wxBLACK, 2));
    // Leaves what is already on the page visible inside the frame.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(wxColour(180, 0, 0));
    dc.DrawLabel(text, rect, wxALIGN_CENTER);
}

} // namespace orlend::viewer
