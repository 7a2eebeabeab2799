#pragma once

// The two ways the outline caches draw glyph outlines: each contour as a closed GL line
// strip, or all contours filled as tessellated triangles (odd winding, so the inner contours
// of letters are holes). Points are drawn at z = 0.

#include "annotations/CTvFontOutline.h"
#include "geometry/CPolygonTesselator.h"

#include <memory>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::annotations
{

class CTvFontOutlineDrawerGLLines : public CTvFontOutline::IDrawer
{
public:
    explicit CTvFontOutlineDrawerGLLines(render::IDrawingHelper& helper) : m_helper(helper) {}
    void BeginContour(const geometry::CPoint2d& point) override;
    void LineTo(const geometry::CPoint2d& point) override;
    void EndContour(const geometry::CPoint2d& point) override;

private:
    render::IDrawingHelper& m_helper;
};

class CTvFontOutlineDrawerTesselate : public CTvFontOutline::IDrawer,
                                      public geometry::Tesselator::Callback
{
public:
    explicit CTvFontOutlineDrawerTesselate(render::IDrawingHelper& helper);
    // Ends the polygon, which sends its triangles.
    ~CTvFontOutlineDrawerTesselate() override;

    geometry::CPolygonTesselator& Tesselator() { return *m_tesselator; }

    void BeginContour(const geometry::CPoint2d& point) override;
    void LineTo(const geometry::CPoint2d& point) override;
    void EndContour(const geometry::CPoint2d& point) override;

    void Begin() override;
    void Vertex(const geometry::CPoint3d& position) override;
    void End() override;

private:
    std::unique_ptr<geometry::CPolygonTesselator> m_tesselator;
    render::IDrawingHelper& m_helper;
    bool m_contourOpen = false;
};

} // namespace orlend::annotations
