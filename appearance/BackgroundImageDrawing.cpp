// Drawing a background picture: its upload into GL tiles, the picture with its veil and
// frame, and the "Original Image Not Found" message when only the reduced copy is held.

#include "annotations/FontDescription.h"
#include "annotations/GLTextCache.h"
#include "annotations/TextToImage.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "foundation/LocalizedString.h"
#include "imageutils/ImageRep.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>

namespace orlend::model
{
namespace
{
using render::IDrawingHelper;
namespace gl = render::gl;

// The veil never lets the picture through fully transparent.
constexpr double kMinimumOpacity = 1.0 / 51.0;
constexpr int32_t kMessagePoints = 10;
constexpr char16_t kMessageFont[] = u"Tahoma";
// Text alignment code for centred lines.
constexpr int kCentred = 1;
constexpr char kMessage[] = "Original Image Not Found\n";

// Replaces both matrices by a flat view with the given extents and turns depth testing and depth
// writing off, so the picture neither is hidden by the scene nor hides what is drawn later. Each
// call needs a matching EndFlatDrawing, which pops the two matrices.
void BeginFlatDrawing(IDrawingHelper& helper, double left, double right, double bottom, double top)
{
    helper.PushMatrix(gl::kProjection);
    helper.LoadIdentity(gl::kProjection);
    helper.Ortho(gl::kProjection, left, right, bottom, top, -1.0, 1.0);
    helper.PushMatrix(gl::kModelView);
    helper.LoadIdentity(gl::kModelView);
    helper.SetLightingEnabled(false);
    helper.SetBlendEnabled(true);
    helper.SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    helper.SetDepthTestEnabled(false);
    helper.SetDepthMask(false);
    helper.SetTextureReplaceMode(true);
}

void EndFlatDrawing(IDrawingHelper& helper)
{
    helper.SetDepthTestEnabled(true);
    helper.SetDepthMask(true);
    helper.SetBlendEnabled(false);
    helper.SetTextureReplaceMode(false);
    helper.PopMatrix(gl::kProjection);
    helper.PopMatrix(gl::kModelView);
}

// The corners run around the outline, so the same four vertices serve both as a filled quad and as
// a closed line loop.
void Rectangle(IDrawingHelper& helper, int mode, double x0, double y0, double x1, double y1)
{
    helper.Begin(mode);
    helper.Vertex2d(x0, y0);
    helper.Vertex2d(x1, y0);
    helper.Vertex2d(x1, y1);
    helper.Vertex2d(x0, y1);
    helper.End();
}
} // namespace

void CBackgroundImage::ReleaseTextures(render::IDrawingHelper* helper)
{
    ReleaseGLImage(helper);
}

// True only when this call created the tiles. Tiles that are still valid, a missing picture and a
// failed conversion all give false, so false does not mean that there is nothing to draw.
bool CBackgroundImage::EnsureUploaded(render::IDrawingHelper* helper)
{
    if (m_needsUpload)
    {
        // Old tiles must go first; otherwise the validity test below would find them and keep
        // showing the previous picture.
        ReleaseGLImage(helper);
        m_needsUpload = false;
    }
    if (m_glImage.IsValid())
    {
        return false;
    }
    CDib* dib = GetDib();
    if (dib == nullptr || !dib->HasImageData())
    {
        return false;
    }
    imageutils::ImageRep* image = dib->GetImageRep();
    if (image == nullptr || !image->IsValid())
    {
        return false;
    }
    // The tiles take 24- and 32-bit pictures: a grey one is uploaded from an RGB copy.
    imageutils::ImageRep colour;
    if (image->GetBytesPerPixel() == 1)
    {
        if (!colour.CopyFrom(*image) || !colour.ConvertToRGB())
        {
            return false;
        }
        // The copy is declared outside this block because Create still reads its pixels after the
        // block has ended.
        image = &colour;
    }
    m_glImage.Create(helper, image->GetWidth(), image->GetHeight(), image->GetPixels(),
                     image->GetBytesPerPixel() * 8, image->GetRowStride(), true, 255);
    return true;
}

void CBackgroundImage::Draw(render::IModelView& view, bool picturePass, bool messagePass,
                            bool inFront)
{
    const appearance::CRenderingOptions* options = view.GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    // The two visibility options concern the picture pass only; a call for the message alone gets
    // past them.
    if (picturePass &&
        !(inFront ? options->GetPictureInFrontShown() : options->GetPictureBehindShown()))
    {
        return;
    }
    if (options->GetDisplayFog())
    {
        return;
    }
    IDrawingHelper* helper = view.GetDrawingHelper();
    const scenes::CViewDefinition* definition = view.GetViewDefinition();
    if (helper == nullptr || definition == nullptr)
    {
        return;
    }
    if (EnsureUploaded(helper))
    {
        if (auto* morrelView = dynamic_cast<render::IMorrelView*>(&view))
        {
            morrelView->IgnoreNextDrawTime();
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    bool full = false;
    GetPictureSize(width, height, full);
    // DrawPicture divides by both sizes, so an empty picture has to stop here.
    if (width == 0 || height == 0)
    {
        return;
    }
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    GetViewExtents(*definition, left, right, bottom, top);
    // The blend function is the caller's again afterwards.
    int blendSource = 0;
    int blendDestination = 0;
    helper->GetBlendFunc(&blendSource, &blendDestination);
    BeginFlatDrawing(*helper, left, right, bottom, top);
    // The picture comes before the message because DrawMessage replaces the projection that the
    // picture is placed with.
    if (picturePass)
    {
        DrawPicture(view, *helper, width, height, inFront);
    }
    if (messagePass && !full)
    {
        DrawMessage(view, *helper);
    }
    EndFlatDrawing(*helper);
    helper->SetBlendFunc(blendSource, blendDestination);
}

void CBackgroundImage::DrawPicture(render::IModelView& view, render::IDrawingHelper& helper,
                                   int32_t width, int32_t height, bool inFront)
{
    const appearance::CRenderingOptions* options = view.GetRenderingOptions();
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    // Without an offset the picture is centred with a height of 1: an aspect ratio of 1.5 spans x
    // from -0.75 to 0.75 and y from -0.5 to 0.5.
    if (m_offset.x == 0.0 && m_offset.y == 0.0)
    {
        const double aspect = GetAspectRatio();
        x0 = -aspect / 2.0;
        y0 = -0.5;
        x1 = aspect / 2.0;
        y1 = 0.5;
    }
    else
    {
        const PlacementTransform transform = GetPlacementTransform();
        transform.Apply(0.0, 0.0, x0, y0);
        // The far corner is given in units of the picture height, so 800 by 400 pixels gives (2,
        // 1). The cast keeps the division from dropping the fraction.
        transform.Apply(static_cast<double>(width) / height, 1.0, x1, y1);
    }
    // Bitmap pixels onto the picture rectangle, the first row at the top.
    helper.PushMatrix(gl::kModelView);
    // The transformations apply to a vertex in reverse order of the calls. For a height of 100 and
    // a rectangle from y 0 to 1, row 0 is flipped to 0, moved to 100 and scaled to 1, the top
    // edge; row 100 ends at 0.
    helper.Translate(gl::kModelView, x0, y0, 0.0);
    helper.Scale(gl::kModelView, (x1 - x0) / width, (y1 - y0) / height, 1.0);
    helper.Translate(gl::kModelView, 0.0, height, 0.0);
    helper.Scale(gl::kModelView, 1.0, -1.0, 1.0);
    if (m_glImage.IsValid())
    {
        m_glImage.Render(&helper);
        // The tiles leave their last texture bound.
        helper.BindTexture(0);
    }
    double opacity =
        inFront ? options->GetPictureInFrontOpacity() : options->GetPictureBehindOpacity();
    // The veil is the background colour laid over the picture, so its alpha is the opposite of the
    // opacity: 0.75 gives a veil of 0.25, 1.0 gives an invisible one, and 0.0 is raised to 1/51,
    // leaving a veil of 50/51.
    opacity = opacity >= 1.0 ? 1.0 : std::max(opacity, kMinimumOpacity);
    utils::CColor veil = options->GetBackgroundColor();
    veil.SetAlphaF(1.0 - opacity);
    helper.SetColor(veil);
    // Drawn in bitmap pixels under the same matrix as the tiles, so it covers exactly the picture.
    Rectangle(helper, gl::kQuads, 0.0, 0.0, width, height);
    // The frame below uses view coordinates, so the pixel matrix has to be gone before it is
    // drawn.
    helper.PopMatrix(gl::kModelView);
    view.SetLineWidth(2.0);
    helper.SetColor(utils::CColor(1.0, 0.0, 0.0, 0.5));
    Rectangle(helper, gl::kLineLoop, x0, y0, x1, y1);
    view.SetLineWidth(1.0);
}

void CBackgroundImage::DrawMessage(render::IModelView& view, render::IDrawingHelper& helper)
{
    const utils::orlend_ustring text = utils::GetLocalizedString(kMessage);
    annotations::FontDescription font{kMessageFont, 0, 0, kMessagePoints};
    gdi::RECT bounds{0, 0, 0, 0};
    annotations::MeasureTextWithFont(text, kCentred, font, &bounds);
    const double textWidth = bounds.right - bounds.left;
    // Guards the division by the text width below; the negated form also turns away a NaN.
    if (!(textWidth > 0.0))
    {
        return;
    }
    const scenes::CViewDefinition* definition = view.GetViewDefinition();
    const double viewportWidth = definition->GetViewportWidth();
    const double viewportHeight = definition->GetViewportHeight();
    // The text is measured at the base size and then enlarged to half the viewport width. A
    // viewport of 800 and a text of 100 give a scale of 4, so a font size of 40 and a width of
    // about 400.
    const double scale = (viewportWidth / 2.0) / textWidth;
    font.size = static_cast<int32_t>(kMessagePoints * scale + 0.5);
    annotations::CGLTiledTextImageCache cache;
    cache.Build(&helper, text, kCentred, font);
    // Overwrites the projection without a push of its own; the one saved by BeginFlatDrawing is
    // restored by EndFlatDrawing. One unit is now one viewport unit, with the origin in the
    // middle.
    helper.LoadIdentity(gl::kProjection);
    helper.Ortho(gl::kProjection, -viewportWidth / 2.0, viewportWidth / 2.0, -viewportHeight / 2.0,
                 viewportHeight / 2.0, -1.0, 1.0);
    // Shifts by half the enlarged width, -200 in the example above, to centre the line.
    helper.Translate(gl::kProjection, -textWidth * scale / 2.0, 0.0, 0.0);
    helper.SetColor(utils::CColor(255, 0, 0, 255));
    cache.Draw(&helper);
    // The text tiles leave their last texture bound.
    helper.BindTexture(0);
    // The cache is local to this call, so its tiles are released while the helper is still at
    // hand.
    cache.Release(&helper);
}

} // namespace orlend::model
