/*
 * Draws a picture too large for one drawing surface as a grid of tiles and passes each to a
 * delegate. The constructor works out the grid; Render then narrows the view's extents to one tile
 * after another, draws, reads the pixels back and lets the delegate store them. Each tile is drawn
 * with a border around its content, and the read leaves the border out, so lines that cross a seam
 * are drawn whole on both sides. Render changes the view definition while it works and puts it
 * back before it returns.
 */
#include "shadows/offscreen/TileRenderer.h"

#include "appearance/CRenderingOptions.h"
#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"
#include "render/CMorrelView.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace orlend::shadows
{

namespace gl = render::gl;

namespace
{
// Errors the drawing helper may hold from before a read; more than GL keeps is never pending.
constexpr int kMaxPendingErrors = 16;

// GetError is called until it answers 0, so that a later check reports only what happened since.
// The cap ends the loop if the answer never becomes 0.
void ClearErrors(render::IDrawingHelper* helper)
{
    for (int i = 0; i < kMaxPendingErrors && helper->GetError() != 0; ++i)
    {
    }
}

// The colour buffer a context's picture is read from: its framebuffer's attachment, else
// the drawable's back buffer (an off-screen drawable is never swapped to a front buffer).
int ReadBufferOf(render::CMorrelView* view)
{
    render::IGLContext* context = view->GetGLContext();
    return context != nullptr ? context->GetColorReadBuffer() : gl::kBack;
}
} // namespace

// Finds how far a line may reach over a tile's edge. The widest enabled line counts, not the sum:
// widths 2 and 5 at a scale of 1.5 give 7.5, cut to 7. Without rendering options the width is 1.
int CTileRenderer::ComputeBorder(render::CMorrelView* view)
{
    if (view == nullptr)
    {
        return 0;
    }
    int widest = 1;
    if (const appearance::CRenderingOptions* options = view->GetRenderingOptions())
    {
        if (options->GetDrawSilhouettes())
        {
            widest = std::max(widest, static_cast<int>(options->GetSilhouetteWidth()));
        }
        if (options->GetDrawDepthQue())
        {
            widest = std::max(widest, static_cast<int>(options->GetDepthQueWidth()));
        }
        if (options->GetDrawLineEnds())
        {
            widest = std::max(widest, static_cast<int>(options->GetLineEndWidth()));
        }
    }
    // A NaN or infinite product fails the range test below and gives 0.
    const double border = view->GetLineWidthScale() * widest;
    // A scale or width from a damaged file must not give a border beyond any tile.
    return border > 0.0 && border < 1e6 ? static_cast<int>(border) : 0;
}

CTileRenderer::CTileRenderer(render::CMorrelView* view, int width, int height, int tileWidth,
                             int tileHeight, bool useBorder, bool swapRedAndBlue, bool forceOpaque)
    : m_view(view), m_width(width), m_height(height), m_swapRedAndBlue(swapRedAndBlue),
      m_forceOpaque(forceOpaque)
{
    // Only two zeros together ask for the largest tile the drawing helper allows. A single zero is
    // left as it is and ends in the early return below.
    if (tileWidth == 0 && tileHeight == 0)
    {
        render::IDrawingHelper* helper = view != nullptr ? view->GetDrawingHelper() : nullptr;
        if (helper != nullptr)
        {
            helper->GetMaxViewportSize(&tileWidth, &tileHeight);
        }
        // Reached with sizes still unset when there is no view or helper, or when the helper
        // reports nothing usable.
        if (tileWidth <= 0 || tileHeight <= 0)
        {
            tileWidth = kDefaultTileSide;
            tileHeight = kDefaultTileSide;
        }
    }
    m_border = useBorder ? ComputeBorder(view) : 0;
    // The border stays below a quarter of the smaller tile side, so the content of a tile
    // (its side less both borders) never falls to 0.
    const int smaller = std::min(tileWidth, tileHeight);
    // A smaller side of 64 caps the border at 63 / 4 = 15, which leaves at least 34 pixels of
    // content.
    m_border = std::min(m_border, smaller > 0 ? (smaller - 1) / 4 : 0);
    // This also keeps the divisions below from dividing by 0.
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0)
    {
        return;
    }
    // The content is what a tile adds to the picture. A picture smaller than a tile gets a single
    // tile cut to its own size.
    m_contentWidth = std::min(tileWidth - 2 * m_border, width);
    m_contentHeight = std::min(tileHeight - 2 * m_border, height);
    // Rounds up, so a remainder gets its own column: with content 250, a width of 1000 needs 4
    // columns and 1001 needs 5.
    m_columns = (width + m_contentWidth - 1) / m_contentWidth;
    m_rows = (height + m_contentHeight - 1) / m_contentHeight;
    // Built from the content again, because that may have been cut to the picture: 100 pixels of
    // content with a border of 3 need a surface of 106, whatever tile size was asked for.
    m_tileWidth = m_contentWidth + 2 * m_border;
    m_tileHeight = m_contentHeight + 2 * m_border;
}

CTileRenderer::~CTileRenderer()
{
    // The samples are kept from tile to tile and so outlive Render.
    delete[] m_depthSamples;
}

// Draws the view with whatever viewport and extents Render has just set in the view definition, so
// those must be in place first.
bool CTileRenderer::DrawTile(bool plainGL)
{
    if (m_view == nullptr)
    {
        return false;
    }
    // The viewport and projection of the tile into GL before the frame.
    m_view->ApplyProjection();
    m_view->Refresh(0, 0, 0, 0, plainGL);
    return true;
}

// Refuses pictures whose pixel count or byte count exceeds kMaxPicture. The product is formed in
// 64 bits, since two large int sides would overflow. Type 2 is always refused; a type not listed
// counts 0 bytes and is judged by its pixels alone.
bool CTileRenderer::CheckImageSize(int width, int height, int imageType)
{
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (width <= 0 || height <= 0 || pixels > kMaxPicture)
    {
        return false;
    }
    int64_t bytesPerPixel = 0;
    switch (imageType)
    {
    case 0:
        bytesPerPixel = 3;
        break;
    case 1:
        bytesPerPixel = 4;
        break;
    case 2:
        return false;
    default:
        bytesPerPixel = 0;
        break;
    }
    return bytesPerPixel * pixels <= kMaxPicture;
}

// Reduces the requested format to one of three that are read. BGR is read as RGB and BGRA as RGBA,
// because the exchange of red and blue is left to the delegate, which gets the flag in Begin.
// Format 0 lets the bytes per pixel decide.
int CTileRenderer::ReadFormatOf(int format, int bytesPerPixel)
{
    switch (format)
    {
    case 0:
        return bytesPerPixel == 4 ? gl::kRGBA : gl::kRGB;
    case gl::kDepthComponent:
        return gl::kDepthComponent;
    case gl::kRGB:
    case gl::kBGR:
        return gl::kRGB;
    default:
        return gl::kRGBA;
    }
}

// Refers to the tile Render is working on, and gives the corner of its content without the border:
// with content 250, column 2 starts at 500.
void CTileRenderer::GetTileOrigin(double& x, double& y) const
{
    x = static_cast<double>(m_contentWidth) * m_column;
    y = static_cast<double>(m_contentHeight) * m_row;
}

// Tiles in the last column and row hold just the remainder. For a width of 1000, content 300 and
// border 3, column 3 has a surface of 6 + 1000 - 900 = 106, starts at x 900 and is 100 wide; the
// columns before it have 306 and 300.
TileExtent CTileRenderer::GetTileExtent(int column, int row) const
{
    TileExtent extent;
    extent.surfaceWidth = column == m_columns - 1
                              ? 2 * m_border + m_width - m_contentWidth * (m_columns - 1)
                              : m_tileWidth;
    extent.surfaceHeight =
        row == m_rows - 1 ? 2 * m_border + m_height - m_contentHeight * (m_rows - 1) : m_tileHeight;
    extent.x = m_contentWidth * column;
    extent.y = m_contentHeight * row;
    extent.width = extent.surfaceWidth - 2 * m_border;
    extent.height = extent.surfaceHeight - 2 * m_border;
    return extent;
}

bool CTileRenderer::Render(int bytesPerPixel, int /*rowLength*/, void* /*destination*/, int mode,
                           int format, int type)
{
    if (m_view == nullptr || m_columns <= 0 || m_rows <= 0)
    {
        return false;
    }
    const int readFormat = ReadFormatOf(format, bytesPerPixel);
    const int imageType = readFormat == gl::kRGB ? 0 : 1;
    // In mode 2 the alpha comes from depth, so a colour picture needs depth samples as well. One
    // buffer of a full tile's content serves all tiles in turn.
    if (readFormat == gl::kRGBA && mode == 2)
    {
        delete[] m_depthSamples;
        m_depthSamples = new (std::nothrow) float[static_cast<size_t>(m_contentWidth) *
                                                  static_cast<size_t>(m_contentHeight)];
        m_hasDepthSamples = m_depthSamples != nullptr;
        if (!m_hasDepthSamples)
        {
            return false;
        }
    }
    // Comes before the view is touched, so this return has nothing to restore.
    if (!CheckImageSize(m_width, m_height, imageType))
    {
        return false;
    }
    const bool plainGL = !m_view->UseSceneGraph();

    // Saved before any change. The extents are also the window that every tile is cut from, even
    // after the edge mode step below has replaced those in the definition.
    scenes::CViewDefinition* definition = m_view->GetViewDefinition();
    const int savedViewportWidth = definition->GetViewportWidth();
    const int savedViewportHeight = definition->GetViewportHeight();
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    const bool savedExplicit = definition->GetExtents(left, right, bottom, top);
    const double extentWidth = right - left;
    const double extentHeight = top - bottom;

    // From here on, each return has to go through restore.
    m_view->SetItemBufferSuspended(true);
    if (m_view->IsEdgeModeForScreen())
    {
        // The whole view's camera, widened by the border, for the item buffer.
        int viewportWidth = 0;
        int viewportHeight = 0;
        m_view->GetViewportSize(viewportWidth, viewportHeight);
        definition->SetViewportSize(viewportWidth + 2 * m_border, viewportHeight + 2 * m_border);
        double fl = 0.0;
        double fr = 0.0;
        double fb = 0.0;
        double ft = 0.0;
        m_view->GetFrustum(fl, fr, fb, ft);
        // Widens the frustum in step with the viewport, so a pixel keeps its size: a border of 5
        // on a viewport 500 wide and a frustum 10 wide adds 0.1 on each side.
        const double dx =
            viewportWidth > 0 ? m_border * (fr - fl) / static_cast<double>(viewportWidth) : 0.0;
        const double dy =
            viewportHeight > 0 ? m_border * (ft - fb) / static_cast<double>(viewportHeight) : 0.0;
        definition->SetExplicitExtents(true, fl - dx, fr + dx, fb - dy, ft + dy);
        m_view->BeginItemBufferDrawing();
    }

    // Puts the view back as it was, on every way out once the walk has begun.
    auto restore = [&]()
    {
        m_view->SetItemBufferSuspended(false);
        definition->SetViewportSize(savedViewportWidth, savedViewportHeight);
        definition->SetExplicitExtents(savedExplicit, left, right, bottom, top);
    };

    // The delegate is optional; without one the tiles are drawn but not read. If Begin refuses,
    // End is not called.
    if (m_delegate != nullptr &&
        !m_delegate->Begin(this, static_cast<float>(m_width), static_cast<float>(m_height),
                           imageType, m_columns, m_rows, m_swapRedAndBlue, m_forceOpaque))
    {
        restore();
        return false;
    }

    bool allTiles = true;
    for (int c = 0; c < m_columns; ++c)
    {
        for (int r = 0; r < m_rows; ++r)
        {
            m_column = c;
            m_row = r;
            const TileExtent extent = GetTileExtent(c, r);
            const int w = extent.surfaceWidth;
            const int h = extent.surfaceHeight;
            // The window starts one border before the content. With extents -2 to 2, width 1000,
            // content 250 and border 3, column 1 starts at -2 + 4 * 247 / 1000 = -1.012 and, 256
            // pixels wide, ends at 0.012, three pixels past the seam at 0.
            const double tileLeft =
                left + extentWidth * (m_contentWidth * c - m_border) / static_cast<double>(m_width);
            const double tileRight = tileLeft + extentWidth * w / static_cast<double>(m_width);
            // Measured down from the top, so row 0 is the top of the picture.
            const double tileTop = top - extentHeight * (m_contentHeight * r - m_border) /
                                             static_cast<double>(m_height);
            const double tileBottom = tileTop - extentHeight * h / static_cast<double>(m_height);

            imageutils::ImageRep* tile = nullptr;
            if (m_delegate != nullptr)
            {
                tile = m_delegate->GetTileImage(
                    this, static_cast<float>(extent.x), static_cast<float>(extent.y),
                    static_cast<float>(extent.width), static_cast<float>(extent.height), c, r);
                // EndTile, which would free the tile, is skipped here, so an image without pixels
                // is deleted on the spot. The walk goes on with the other tiles but reports
                // failure.
                if (tile == nullptr || tile->GetPixels() == nullptr)
                {
                    delete tile;
                    allTiles = false;
                    continue;
                }
            }
            // The viewport includes the border and starts at 0, which is why the reads start at
            // m_border.
            definition->SetViewport(0, 0, w, h);
            definition->SetExplicitExtents(true, tileLeft, tileRight, tileBottom, tileTop);
            bool tileDone = DrawTile(plainGL);
            if (tile != nullptr)
            {
                // The read stands before tileDone so that it runs even after a failed draw.
                tileDone = (plainGL ? ReadTilePlainGL(tile, readFormat, mode, type)
                                    : ReadTileEngine(tile, readFormat, type)) &&
                           tileDone;
                // EndTile must be called whatever happened before, because it takes the tile back
                // and frees it.
                tileDone = m_delegate->EndTile(this, tile, c, r) && tileDone;
            }
            allTiles = allTiles && tileDone;
        }
    }
    // End is called after failed tiles too, so the delegate can release what it holds.
    if (m_delegate != nullptr && !m_delegate->End(this))
    {
        allTiles = false;
    }
    restore();
    return allTiles;
}

// Reads the tile's content, without its border, straight into the image's memory. Earlier errors
// are cleared first, so the result speaks for this read alone.
bool CTileRenderer::ReadPixelsInto(imageutils::ImageRep* tile, int readFormat, int type)
{
    render::IDrawingHelper* helper = m_view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return false;
    }
    ClearErrors(helper);
    // The tile image's rows may be padded: tell the read their length and alignment.
    const int alignment = helper->GetPackAlignment();
    const int rowLength = helper->GetPackRowLength();
    const int bytesPerPixel = tile->GetBytesPerPixel();
    helper->SetPackAlignment(1);
    helper->SetPackRowLength(bytesPerPixel > 0 &&
                                     tile->GetRowStride() != tile->GetWidth() * bytesPerPixel
                                 ? tile->GetRowStride() / bytesPerPixel
                                 : 0);
    helper->ReadPixels(ReadBufferOf(m_view), m_border, m_border, tile->GetWidth(),
                       tile->GetHeight(), readFormat, type, tile->GetPixels());
    helper->SetPackAlignment(alignment);
    helper->SetPackRowLength(rowLength);
    return helper->GetError() == 0;
}

bool CTileRenderer::ReadTilePlainGL(imageutils::ImageRep* tile, int readFormat, int mode, int type)
{
    // Depth keeps the caller's type; colour is read as bytes whatever type was asked for.
    const int readType = readFormat == gl::kDepthComponent ? type : gl::kUnsignedByte;
    if (!ReadPixelsInto(tile, readFormat, readType))
    {
        return false;
    }
    // Outside mode 2 the alpha read back is replaced by 255, so the background becomes opaque too.
    if (readFormat == gl::kRGBA && mode != 2)
    {
        imageutils::ApplyAlpha opaque(255);
        (void)tile->ApplyFilter(opaque);
    }
    return true;
}

bool CTileRenderer::ReadTileEngine(imageutils::ImageRep* tile, int readFormat, int type)
{
    if (m_view->GetAttachedRenderSurface() == nullptr)
    {
        return true;
    }
    // The colour comes from the buffer the context draws into, through the drawing helper:
    // the render surface adopts the off-screen context's framebuffer, which its own image
    // read does not reach.
    if (!ReadPixelsInto(tile, readFormat,
                        readFormat == gl::kDepthComponent ? type : gl::kUnsignedByte))
    {
        return false;
    }
    if (!m_hasDepthSamples)
    {
        return true;
    }
    render::IDrawingHelper* helper = m_view->GetDrawingHelper();
    const int width = tile->GetWidth();
    const int height = tile->GetHeight();
    // The sample buffer holds one tile's content; a larger image from the delegate would make the
    // read run past its end.
    if (static_cast<int64_t>(width) * height >
        static_cast<int64_t>(m_contentWidth) * m_contentHeight)
    {
        return false;
    }
    ClearErrors(helper);
    const int alignment = helper->GetPackAlignment();
    const int rowLength = helper->GetPackRowLength();
    // Floats are 4 bytes, so this alignment adds no padding, and a row length of 0 means rows as
    // wide as the read. The samples can then be indexed as y * width + x.
    helper->SetPackAlignment(4);
    helper->SetPackRowLength(0);
    helper->ReadPixels(ReadBufferOf(m_view), m_border, m_border, width, height, gl::kDepthComponent,
                       gl::kFloat, m_depthSamples);
    helper->SetPackAlignment(alignment);
    helper->SetPackRowLength(rowLength);
    if (helper->GetError() != 0)
    {
        return false;
    }
    // Without four bytes a pixel there is no alpha byte to set.
    if (tile->GetBytesPerPixel() != 4)
    {
        return true;
    }
    // Where something was drawn the picture is opaque; the background keeps the alpha of
    // the clear.
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = tile->GetRowPointer(y);
        const float* depth = m_depthSamples + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
        {
            // 1.0 is the far end of the depth range, GL's default clear value. A sample of 0.73
            // means something was drawn there, and its pixel gets alpha 255. Both reads cover the
            // same rectangle, so sample and pixel match by index.
            if (depth[x] != 1.0f)
            {
                row[x * 4 + 3] = 255;
            }
        }
    }
    return true;
}

} // namespace orlend::shadows
