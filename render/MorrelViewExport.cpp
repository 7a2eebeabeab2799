// The model view's image export, drawn off screen through a bitmap render view made from
// this view, and the view's engine render surface.

#include "foundation/Preferences.h"
#include "imageutils/ImageRep.h"
#include "render/CMorrelView.h"
#include "render/RenderSurface.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/offscreen/RenderBitmapView.h"

#include <memory>

namespace orlend::render
{

namespace
{
constexpr int kExportTileSide = 2048;
constexpr int kExportBytesPerPixel = 4;
constexpr float kExportResolution = 72.0f;
} // namespace

void CMorrelView::AttachRenderSurface(RenderSurface* surface)
{
    if (surface == m_renderSurface.get())
    {
        return;
    }
    // The old surface goes before the new one takes its place.
    m_renderSurface.reset();
    m_renderSurface.reset(surface);
}

bool CMorrelView::ExportImage(const utils::orlend_ustring& path, int width, int height, int mode,
                              int saveOption, bool thickLines, bool smooth)
{
    double factor = 1.0;
    float lineScale = 1.0f;
    if (smooth)
    {
        // Drawn at double size and scaled down, so edges come out smooth.
        width *= 2;
        height *= 2;
        factor = 0.5;
        lineScale = thickLines ? 2.0f : 1.0f;
    }
    if (width <= 0 || height <= 0)
    {
        return false;
    }
    imageutils::ImageRep image;
    if (!image.Create(width, height, imageutils::ImageRep::kPixelRGBA) ||
        image.GetPixels() == nullptr)
    {
        return false;
    }
    bool rendered = false;
    {
        shadows::CRenderBitmapView view(prefs::Preferences::GetGfxUseAccelerationOffScreen(), this,
                                        24, 8, true);
        view.SetOffscreenOutput(true);
        view.SetMaxTileSize(kExportTileSide, kExportTileSide);
        rendered = view.Render(width, height, kExportBytesPerPixel, kExportBytesPerPixel * width,
                               mode, gl::kBGRA, gl::kUnsignedByte, false, kExportResolution,
                               lineScale, image.GetPixels(), 0);
    }
    // The off-screen context was current; this view's own context is again.
    MakeCurrent();
    if (!rendered)
    {
        return false;
    }
    if (factor != 1.0 && !image.Scale(factor))
    {
        return false;
    }
    return image.Save(path, saveOption);
}

} // namespace orlend::render
