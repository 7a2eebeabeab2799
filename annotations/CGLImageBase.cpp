/*
 * Draws a picture in one or two passes through the drawing helper and supplies the quad and alpha
 * texture steps that picture classes build on. Render calls the virtual Draw, so a derived class
 * decides what one pass consists of, while the alpha test, blend and depth state around the passes
 * is set here.
 */
#include "annotations/CGLImageBase.h"

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "imageutils/ImageBitmapRep.h"
#include "render/api/IDrawingHelper.h"

#include <cmath>

namespace orlend::annotations
{

using render::IDrawingHelper;
namespace gl = render::gl;

bool CGLImageBase::ScaleIsValid() const
{
    return std::isfinite(m_scale) && m_scale != 0.0;
}

void CGLImageBase::Render(IDrawingHelper* helper)
{
    if (helper == nullptr)
    {
        return;
    }
    if (m_kind != kAlpha)
    {
        Draw(helper);
        return;
    }
    helper->SetAlphaFunc(gl::kEqual, 1.0f);
    Draw(helper);
    // The less-than test takes just the texels the first pass left out, so no texel is blended
    // over itself. Depth writes stay off so that soft edges do not hide what is drawn behind them
    // later.
    helper->SetAlphaFunc(gl::kLess, 1.0f);
    helper->SetBlendEnabled(true);
    helper->SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    helper->SetDepthMask(false);
    Draw(helper);
    helper->SetAlphaFunc(0, 1.0f);
    helper->SetBlendEnabled(false);
    helper->SetDepthMask(true);
}

void DrawTexturedQuad(IDrawingHelper& helper, double x0, double y0, double x1, double y1, double s0,
                      double t0, double s1, double t1)
{
    helper.Normal(geometry::CVector3d(0.0, 0.0, 1.0));
    helper.Begin(gl::kQuads);
    const double corners[4][4] = {
        {s0, t0, x0, y0}, {s1, t0, x1, y0}, {s1, t1, x1, y1}, {s0, t1, x0, y1}};
    for (const auto& corner : corners)
    {
        helper.TexCoord(corner);
        helper.Vertex(geometry::CPoint3d(corner[2], corner[3], 0.0));
    }
    helper.End();
}

uint32_t CreateAlphaTextureOf(IDrawingHelper& helper, int width, int height, uint8_t* alphas,
                              bool smooth)
{
    imageutils::ImageBitmapRep image;
    image.SetPixels(width, height, imageutils::ImageRep::kPixelGray, 0, alphas);
    return helper.CreateTexture(image, 0, smooth ? 1 : 0, 0);
}

} // namespace orlend::annotations
