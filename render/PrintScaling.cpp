#include "render/PrintScaling.h"

#include "render/CMorrelView.h"

namespace orlend::render
{

namespace
{

// A share of the view that is no fraction of it (zero, negative, above 1, not a number) is
// the whole view.
double ShareOrWhole(double share)
{
    return share > 0.0 && share <= 1.0 ? share : 1.0;
}

} // namespace

PrintScaling::PrintScaling(CMorrelView& view, int pageWidth, int pageHeight, double lineScale,
                           double shownWidth, double shownHeight)
    : m_view(view), m_viewportWidth(view.GetViewDefinition()->GetViewportWidth()),
      m_viewportHeight(view.GetViewDefinition()->GetViewportHeight())
{
    if (pageWidth > 0 && pageHeight > 0 && m_viewportWidth > 0 && m_viewportHeight > 0)
    {
        // The picture: the camera's fixed frame, else the viewport; of it the page shows the
        // given part, which a screen pixel measures as the page measures the whole. The page
        // side that the part's shape fills decides the scale.
        const double frame = view.GetViewDefinition()->GetCamera().GetAspectRatio();
        const double framedWidth = frame > 0.0 && frame * m_viewportHeight < m_viewportWidth
                                       ? frame * m_viewportHeight
                                       : m_viewportWidth;
        const double framedHeight =
            frame > 0.0 ? framedWidth / frame : static_cast<double>(m_viewportHeight);
        const double pictureWidth = framedWidth * ShareOrWhole(shownWidth);
        const double pictureHeight = framedHeight * ShareOrWhole(shownHeight);
        const double shape = pictureWidth / pictureHeight;
        const double page = static_cast<double>(pageWidth) / pageHeight;
        m_scale = page > shape ? pageHeight / pictureHeight : pageWidth / pictureWidth;
    }
    m_view.SetPixelSizeScale(m_scale);
    m_view.SetLineWidthScale(lineScale > 0.0 ? lineScale : m_scale);
}

PrintScaling::~PrintScaling()
{
    m_view.GetViewDefinition()->SetViewportSize(m_viewportWidth, m_viewportHeight);
    m_view.SetPixelSizeScale(1.0);
    m_view.SetLineWidthScale(1.0);
}

} // namespace orlend::render
