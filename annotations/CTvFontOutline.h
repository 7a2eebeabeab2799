#pragma once

// Screen text as glyph outlines: the outline of every glyph of a text, laid out as lines,
// kept as drawing commands in pixel units (y up, the lowest point at y = 0), and drawn
// through a drawer as line strips or filled polygons, curves flattened by halving.

#include "annotations/FontDescription.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CPoint2d.h"
#include "geometry/IBezier3dDraw.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <vector>

namespace orlend::annotations
{

class CTvFontOutline
{
public:
    enum Command : int
    {
        kMoveTo = 0,
        kLineTo = 1,
        kCubicTo = 2,
        kClose = 3,
    };

    // Receives the contours of an outline with its curves flattened.
    class IDrawer
    {
    public:
        virtual ~IDrawer() = default;
        virtual void BeginContour(const geometry::CPoint2d& point) = 0;
        virtual void LineTo(const geometry::CPoint2d& point) = 0;
        // The contour's start point, which closes it.
        virtual void EndContour(const geometry::CPoint2d& point) = 0;
    };

    CTvFontOutline() = default;
    CTvFontOutline(const CTvFontOutline&) = delete;
    CTvFontOutline& operator=(const CTvFontOutline&) = delete;

    // As Build with the font at 2048 pixels, then scaled so that its ascent is the size.
    virtual bool BuildScaled(const utils::orlend_ustring& text, int alignment,
                             const FontDescription& description, double size) = 0;
    // Appends the outline of the text in the description's font at the screen's resolution;
    // alignment 0 left, 1 centred, anything else right.
    virtual bool Build(const utils::orlend_ustring& text, int alignment,
                       const FontDescription& description) = 0;
    virtual ~CTvFontOutline() = default;

    void MoveTo(const geometry::CPoint2d& point);
    void LineTo(const geometry::CPoint2d& point);
    void CubicTo(const geometry::CPoint2d& control1, const geometry::CPoint2d& control2,
                 const geometry::CPoint2d& end);
    // Closes the contour begun last; nothing when none was begun.
    void CloseContour();
    void Clear();
    // All points, control points included; empty for an empty outline.
    geometry::CBoundingBox2d GetBounds() const;
    void Scale(double factor);
    // The command's type with its points (one, three for a cubic); 3 and nothing written for
    // an index out of range, 3 and (0, 0) for a command whose point is missing.
    int GetCommand(int index, geometry::CPoint2d* points) const;
    int GetCommandCount() const { return int(m_types.size()); }
    // The commands through the drawer, curves flattened to the tolerance.
    void DrawThrough(IDrawer* drawer, double tolerance) const;

    std::vector<geometry::CPoint2d>& Points() { return m_points; }
    const std::vector<geometry::CPoint2d>& Points() const { return m_points; }

private:
    std::vector<geometry::CPoint2d> m_points;
    std::vector<int> m_pointIndex;
    std::vector<int> m_types;
    int m_contourStart = -1;
};

// The outline of text over the GDI's native glyph outlines.
class CTvFontOutlinePC : public CTvFontOutline
{
public:
    bool BuildScaled(const utils::orlend_ustring& text, int alignment,
                     const FontDescription& description, double size) override;
    bool Build(const utils::orlend_ustring& text, int alignment,
               const FontDescription& description) override;
    // Lays the glyphs of the text out with the font selected into the context.
    bool BuildFromDC(gdi::HDC dc, const utils::orlend_ustring& text, int alignment);

private:
    bool BuildAtHeight(const utils::orlend_ustring& text, int alignment,
                       const FontDescription& description, bool atOutlineSize, double size);
};

CTvFontOutline* NewTvFontOutline();

// As MakeLogFont, without antialiasing.
gdi::LOGFONTW MakeOutlineLogFont(const FontDescription& description, int verticalResolution);

struct OutlineLineMetrics
{
    double ascent = 0.0;
    double descent = 0.0;
    double lineHeight = 0.0;
};
// Of the font selected into the context; zero ascent and line height without outline metrics.
OutlineLineMetrics GetOutlineLineMetrics(gdi::HDC dc);

// Appends a native glyph outline (polygon records of line and quadratic spline records)
// moved by the pen. False when a record's type is unknown; what was read stays.
bool AppendGlyphOutline(CTvFontOutline& outline, const uint8_t* buffer, size_t size,
                        const geometry::CPoint2d& pen);

// The cubic of a quadratic curve: control points a + 2/3 (b - a) and b + 1/3 (c - b).
void QuadraticToCubic(const geometry::CPoint2d& a, const geometry::CPoint2d& b,
                      const geometry::CPoint2d& c, geometry::CPoint2d& control1,
                      geometry::CPoint2d& control2);

// Passes the points of a flattened curve on to an outline drawer, without repeating the
// contour's start point or the last point passed.
class CBezier3dDraw : public geometry::IBezier3dDraw
{
public:
    CBezier3dDraw(CTvFontOutline::IDrawer& drawer, const geometry::CPoint2d& start,
                  const geometry::CPoint2d& last)
        : m_drawer(drawer), m_start(start), m_last(last)
    {
    }
    void AddPoint(const geometry::CPoint3d& point) override;

private:
    CTvFontOutline::IDrawer& m_drawer;
    geometry::CPoint2d m_start;
    geometry::CPoint2d m_last;
};

} // namespace orlend::annotations
