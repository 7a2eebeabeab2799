/*
 * Turns contour calls into GL primitives. The line drawer passes points straight to the drawing
 * helper, while the filling drawer collects them in a tessellator and forwards the triangles it
 * gets through Begin, Vertex and End. Contours must come one after another, each begun, extended
 * and ended.
 */
#include "annotations/OutlineDrawers.h"

#include "geometry/CPoint3d.h"
#include "render/api/IDrawingHelper.h"

namespace orlend::annotations
{

using geometry::CPoint2d;
using geometry::CPoint3d;

void CTvFontOutlineDrawerGLLines::BeginContour(const CPoint2d& point)
{
    m_helper.Begin(render::gl::kLineStrip);
    LineTo(point);
}

void CTvFontOutlineDrawerGLLines::LineTo(const CPoint2d& point)
{
    m_helper.Vertex(CPoint3d(point.x, point.y, 0.0));
}

void CTvFontOutlineDrawerGLLines::EndContour(const CPoint2d& point)
{
    // A line strip does not close itself, so the closing point has to be sent as a vertex.
    LineTo(point);
    m_helper.End();
}

CTvFontOutlineDrawerTesselate::CTvFontOutlineDrawerTesselate(render::IDrawingHelper& helper)
    : m_tesselator(std::make_unique<geometry::CPolygonTesselator>()), m_helper(helper)
{
}

CTvFontOutlineDrawerTesselate::~CTvFontOutlineDrawerTesselate()
{
    // Triangles can still reach m_helper here, so the helper must outlive this drawer.
    m_tesselator->EndPolygon();
}

void CTvFontOutlineDrawerTesselate::BeginContour(const CPoint2d& point)
{
    if (!m_contourOpen)
    {
        m_tesselator->BeginContour();
        m_contourOpen = true;
    }
    LineTo(point);
}

void CTvFontOutlineDrawerTesselate::LineTo(const CPoint2d& point)
{
    m_tesselator->AddVertex(CPoint3d(point.x, point.y, 0.0));
}

void CTvFontOutlineDrawerTesselate::EndContour(const CPoint2d&)
{
    // The closing point is ignored, unlike in the line drawer.
    if (m_contourOpen)
    {
        m_tesselator->EndContour();
        m_contourOpen = false;
    }
}

void CTvFontOutlineDrawerTesselate::Begin()
{
    m_helper.Begin(render::gl::kTriangles);
}

void CTvFontOutlineDrawerTesselate::Vertex(const CPoint3d& position)
{
    m_helper.Vertex(position);
}

void CTvFontOutlineDrawerTesselate::End()
{
    m_helper.End();
}

} // namespace orlend::annotations
