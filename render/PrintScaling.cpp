#include "render/PrintScaling.h"

#include "render/CMorrelView.h"

namespace orlend::render
{

PrintScaling::PrintScaling(CMorrelView& view, int pageWidth, int pageHeight, double lineScale)
    : m_view(view), m_viewportWidth(view.GetViewDefinition()->GetViewportWidth()),
      m_viewportHeight(view.GetViewDefinition()->GetViewportHeight())
{
    if (pageWidth > 0 && pageHeight > 0 && m_viewportWidth > 0 && m_viewportHeight > 0)
    {
        // The picture's shape: the camera's fixed frame, else the viewport's. The page side
        // that the shape fills decides the scale.
        const double frame = view.GetViewDefinition()->GetCamera().GetAspectRatio();
        const double shape =
            frame > 0.0 ? frame : static_cast<double>(m_viewportWidth) / m_viewportHeight;
        const double page = static_cast<double>(pageWidth) / pageHeight;
        const double pictureWidth = frame > 0.0 && frame * m_viewportHeight < m_viewportWidth
                                        ? frame * m_viewportHeight
                                        : m_viewportWidth;
        const double pictureHeight = pictureWidth / shape;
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
