// Drawing a watermark: its texture, made from a prepared power-of-two RGBA copy and
// filtered for its alpha, and the quad of its mode over the view.

#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CWatermark.h"
#include "geometry/CVector3d.h"
#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"
#include "scenes/TextureSettings.h"

namespace orlend::model
{
namespace
{
using render::IDrawingHelper;
namespace gl = render::gl;

// One quad from (left, bottom) to (right, top), texture (0, 0) at the top left, s to the
// right up to sMax and t downwards up to tMax.
void DrawQuad(IDrawingHelper& helper, double left, double bottom, double right, double top,
              double z, double sMax, double tMax)
{
    // The corners run counter-clockwise from the bottom left, under one normal facing +z. The
    // bottom pair takes tMax because t grows downwards. Limits of 1 show the picture once;
    // DrawTiled passes larger ones to repeat it.
    helper.Normal3d(0.0, 0.0, 1.0);
    helper.Begin(gl::kQuads);
    helper.TexCoord2d(0.0, tMax);
    helper.Vertex3d(left, bottom, z);
    helper.TexCoord2d(sMax, tMax);
    helper.Vertex3d(right, bottom, z);
    helper.TexCoord2d(sMax, 0.0);
    helper.Vertex3d(right, top, z);
    helper.TexCoord2d(0.0, 0.0);
    helper.Vertex3d(left, top, z);
    helper.End();
}
} // namespace

// Without a helper the texture name is kept and flagged stale, so that EnsureTexture can still
// delete it later. Clearing the name here would lose the only handle to it.
void CWatermark::ReleaseTexture(render::IDrawingHelper* helper)
{
    if (m_texture == 0)
    {
        return;
    }
    if (helper != nullptr)
    {
        helper->DeleteTexture(m_texture);
        m_texture = 0;
        m_textureStale = false;
    }
    else
    {
        m_textureStale = true;
    }
}

// Builds the copy once and then reuses it. m_prepared is set only after every step has succeeded,
// so a failure leaves it null and the next call tries again.
bool CWatermark::Prepare()
{
    if (m_prepared != nullptr)
    {
        return true;
    }
    imageutils::ImageRep* source = m_image != nullptr ? m_image->GetImageRep() : nullptr;
    if (source == nullptr)
    {
        return false;
    }
    auto prepared = std::make_unique<imageutils::ImageRep>();
    if (!prepared->CopyFrom(*source))
    {
        return false;
    }
    scenes::ResizeImageForTexture(prepared.get());
    if (!prepared->IsValid() || !prepared->ConvertToRGBA())
    {
        return false;
    }
    m_prepared = std::move(prepared);
    return true;
}

// Deletes a stale texture first, then returns any texture that exists without comparing override
// or alpha with the values it was made from. A caller that wants another alpha must release the
// texture beforehand, as PrepareFaded does.
bool CWatermark::EnsureTexture(render::IDrawingHelper* helper, bool override, double alpha)
{
    if (m_textureStale && helper != nullptr)
    {
        if (m_texture != 0)
        {
            helper->DeleteTexture(m_texture);
        }
        m_texture = 0;
        m_textureStale = false;
    }
    if (m_texture != 0)
    {
        return true;
    }
    if (helper == nullptr)
    {
        return false;
    }
    const double factor = override ? alpha : m_alphaScale;
    // The background colour matters only to the intensity filter. Without a current model or its
    // options the colour stays all zero.
    utils::CColor color(0, 0, 0, 0);
    CTarvioModel* model = GetCurrentModel();
    if (m_intensityForAlpha && model != nullptr && model->GetRenderingOptions() != nullptr)
    {
        color = model->GetRenderingOptions()->GetBackgroundColor();
    }
    if (!Prepare())
    {
        return false;
    }
    // With a scale of exactly 1, no override and no intensity mode, filtering would change
    // nothing, so the prepared copy is uploaded directly.
    if (m_alphaScale != 1.0 || override || m_intensityForAlpha)
    {
        // The filter runs on a second copy, which keeps m_prepared unfiltered. Otherwise each
        // rebuild would scale an alpha that was already scaled.
        imageutils::ImageRep filtered;
        if (!filtered.CopyAsRGBA(*m_prepared))
        {
            return false;
        }
        bool applied = false;
        if (m_intensityForAlpha)
        {
            imageutils::ApplyIntensityForAlpha filter(color, factor);
            applied = filtered.ApplyFilter(filter);
        }
        else
        {
            imageutils::ScaleAlpha filter(factor);
            applied = filtered.ApplyFilter(filter);
        }
        if (!applied)
        {
            return false;
        }
        m_texture = helper->CreateTexture(filtered, 0, 1, 1);
    }
    else
    {
        m_texture = helper->CreateTexture(*m_prepared, 0, 1, 1);
    }
    return m_texture != 0;
}

// Scales the watermark's own alpha by the factor: 0.5 with a factor of 0.5 makes a texture at
// 0.25. The release has to come first, since EnsureTexture would otherwise hand back the existing
// texture. The faded texture stays in place for later Draw calls until it is released or goes
// stale.
bool CWatermark::PrepareFaded(render::IModelView& view, double factor)
{
    IDrawingHelper* helper = view.GetDrawingHelper();
    ReleaseTexture(helper);
    EnsureTexture(helper, true, m_alphaScale * factor);
    return m_texture != 0;
}

void CWatermark::Draw(render::IModelView& view, bool backgroundPass)
{
    // A watermark without a picture, or with an empty one, draws nothing.
    if (m_image == nullptr || !m_image->HasImageData())
    {
        return;
    }
    IDrawingHelper* helper = view.GetDrawingHelper();
    const scenes::CViewDefinition* definition = view.GetViewDefinition();
    if (helper == nullptr || definition == nullptr)
    {
        return;
    }
    // Reuses a texture left by PrepareFaded. The 1.0 has no effect while override is false.
    EnsureTexture(helper, false, 1.0);
    // Both matrices are replaced for the quad and restored at the end, so every path after this
    // point must reach the two PopMatrix calls. The drawing methods below may return early, but
    // Draw itself does not.
    helper->PushMatrix(gl::kModelView);
    helper->LoadIdentity(gl::kModelView);
    helper->PushMatrix(gl::kProjection);
    helper->LoadIdentity(gl::kProjection);
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    view.GetFrustum(x0, x1, y0, y1);
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    definition->GetExtents(left, right, bottom, top);
    helper->Ortho(gl::kProjection, left, right, bottom, top, -1.0, 1.0);
    helper->SetLightingEnabled(false);
    helper->SetTexture2DEnabled(true);
    helper->BindTexture(m_texture);
    // Only the blend function is saved and put back. The switches are not queried: on exit the
    // depth test is on, and blending and texturing are off, whatever they were before.
    int blendSource = 0;
    int blendDestination = 0;
    helper->GetBlendFunc(&blendSource, &blendDestination);
    helper->SetBlendEnabled(true);
    helper->SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    helper->SetDepthTestEnabled(false);
    helper->SetTextureReplaceMode(true);
    // Both depths lie within the -1 to 1 range given to Ortho. With the depth test off, drawing
    // order decides what covers what.
    const double z = backgroundPass ? 0.0 : -0.9999;
    // Tiling takes precedence over stretching when both flags are set.
    if (m_tiled)
    {
        DrawTiled(view, *helper, x0, x1, y0, y1, z);
    }
    else if (m_stretched)
    {
        DrawStretched(*helper, x0, x1, y0, y1, z);
    }
    else
    {
        DrawPositioned(*helper, x0, x1, y0, y1, z);
    }
    helper->SetDepthTestEnabled(true);
    helper->SetBlendEnabled(false);
    helper->SetBlendFunc(blendSource, blendDestination);
    helper->SetTextureReplaceMode(false);
    helper->BindTexture(0);
    helper->SetTexture2DEnabled(false);
    helper->PopMatrix(gl::kModelView);
    helper->PopMatrix(gl::kProjection);
}

// Fills the rectangle, or with the aspect kept, the largest centred part of it that has the
// picture's proportions.
void CWatermark::DrawStretched(render::IDrawingHelper& helper, double x0, double x1, double y0,
                               double y1, double z)
{
    if (m_maintainAspect)
    {
        const double width = m_image->GetWidth();
        const double height = m_image->GetHeight();
        const double rectWidth = x1 - x0;
        const double rectHeight = y1 - y0;
        // A picture or a rectangle without size has no aspect to keep.
        if (!(width > 0.0 && height > 0.0 && rectWidth > 0.0 && rectHeight > 0.0))
        {
            return;
        }
        const double p = width / height;
        const double q = rectWidth / rectHeight;
        if (q >= p)
        {
            // The rectangle is relatively wider, so the sides are trimmed. A 200 by 100 picture (p
            // = 2) in a 400 by 100 rectangle (q = 4) gives a cut of 0.5 * 400 / 2 = 100 on each
            // side, leaving 200 by 100.
            const double cut = (1.0 - p / q) * rectWidth / 2.0;
            x0 += cut;
            x1 -= cut;
        }
        else
        {
            // The rectangle is relatively taller. The same picture in 100 by 100 (q = 1) loses 25
            // at the bottom and at the top, leaving 100 by 50.
            const double cut = (1.0 - q / p) * rectHeight / 2.0;
            y0 += cut;
            y1 -= cut;
        }
    }
    DrawQuad(helper, x0, y0, x1, y1, z, 1.0, 1.0);
}

// Draws a single quad over the whole rectangle and lets texture coordinates above 1 repeat the
// picture, starting at the top left.
void CWatermark::DrawTiled(render::IModelView& view, render::IDrawingHelper& helper, double x0,
                           double x1, double y0, double y1, double z)
{
    int viewportWidth = 0;
    int viewportHeight = 0;
    view.GetViewportSize(viewportWidth, viewportHeight);
    const double factor = view.GetPixelSizeScale() * m_scale;
    const double tileWidth = m_image->GetWidth() * factor;
    const double tileHeight = m_image->GetHeight() * factor;
    // A tile without size (scale 0, an empty picture) would repeat without end.
    if (!(tileWidth > 0.0 && tileHeight > 0.0))
    {
        return;
    }
    // A viewport of 800 by 600 with tiles of 100 by 100 gives 8 repeats across and 6 down.
    DrawQuad(helper, x0, y0, x1, y1, z, viewportWidth / tileWidth, viewportHeight / tileHeight);
}

void CWatermark::DrawPositioned(render::IDrawingHelper& helper, double x0, double x1, double y0,
                                double y1, double z)
{
    const double imageWidth = m_image->GetWidth();
    const double imageHeight = m_image->GetHeight();
    if (!(imageWidth > 0.0 && imageHeight > 0.0) || m_scale == 0.0)
    {
        return;
    }
    double width = 0.0;
    double height = 0.0;
    // The scale is a share of the view along the picture's longer side, and the other side follows
    // from the aspect. A 200 by 100 picture at scale 0.5 in a view 400 wide becomes 200 by 100. A
    // square picture takes the height branch.
    if (imageWidth > imageHeight)
    {
        width = m_scale * (x1 - x0);
        height = width * imageHeight / imageWidth;
    }
    else
    {
        height = m_scale * (y1 - y0);
        width = height * imageWidth / imageHeight;
    }
    double x = 0.0;
    double y = 0.0;
    ComputeAnchor(x0, x1, y0, y1, width, height, x, y);
    DrawQuad(helper, x, y, x + width, y + height, z, 1.0, 1.0);
}

// Gives the lower left corner of the quad. An unknown position puts that corner at the origin.
void CWatermark::ComputeAnchor(double x0, double x1, double y0, double y1, double width,
                               double height, double& x, double& y) const
{
    if (m_position < 0 || m_position > 8)
    {
        x = 0.0;
        y = 0.0;
        return;
    }
    // Columns count from the left and rows from the top, so position 5 is column 2, row 1: right
    // edge, middle height. The top row subtracts the height because y is the lower edge.
    const int32_t column = m_position % 3;
    const int32_t row = m_position / 3;
    x = column == 0 ? x0 : column == 1 ? (x0 + x1 - width) / 2.0 : x1 - width;
    y = row == 0 ? y1 - height : row == 1 ? (y0 + y1 - height) / 2.0 : y0;
}

// Null entries are model markers and are skipped. Later watermarks are drawn over earlier ones, so
// the list order is the stacking order.
void DrawWatermarkList(render::IModelView& view, const std::vector<CWatermark*>& list,
                       bool passFlag)
{
    for (CWatermark* watermark : list)
    {
        if (watermark != nullptr)
        {
            watermark->Draw(view, passFlag);
        }
    }
}

} // namespace orlend::model
