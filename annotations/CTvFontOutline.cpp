/*
 * Turns text into vector outlines with GDI and replays them to a drawer. The build functions
 * select a font into the screen DC, fetch each character's native glyph data and let
 * AppendGlyphOutline decode it into move, line, cubic and close commands. Points lie in one array,
 * while two parallel arrays hold each command's type and the index of its first point, so moving
 * or scaling points leaves the commands intact. BuildFromDC then lifts the text to y = 0 and
 * aligns its lines. DrawThrough walks the finished commands and flattens the cubics to a
 * tolerance.
 */
#include "annotations/CTvFontOutline.h"

#include "annotations/TextToImage.h"
#include "geometry/CBezier3d.h"

#include <cstring>
#include <vector>

namespace orlend::annotations
{

using geometry::CPoint2d;
using geometry::CPoint3d;
using namespace gdi;

namespace
{

// Each FIXED is fraction first, then whole part, so {0, 1} is 1.0 and the matrix leaves glyphs
// unscaled and unrotated.
const MAT2 kIdentityMatrix{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Joins whole part and fraction into one signed 16.16 number: value 1 with fract 0x8000 gives
// 98304, which PointOf divides by 65536 to 1.5. Value -1 with the same fraction gives -32768, or
// -0.5. The shift is done unsigned because the whole part can be negative.
int32_t RawFixed(const FIXED& fixed)
{
    return int32_t(uint32_t(uint16_t(fixed.value)) << 16 | fixed.fract);
}

CPoint2d PointOf(int32_t x, int32_t y, const CPoint2d& pen)
{
    return {x / 65536.0 + pen.x, y / 65536.0 + pen.y};
}

struct RawPoint
{
    int32_t x;
    int32_t y;
};

// Copied out with memcpy because the address inside the byte buffer need not be aligned for a
// POINTFX.
RawPoint ReadPoint(const uint8_t* at)
{
    POINTFX point;
    std::memcpy(&point, at, sizeof point);
    return {RawFixed(point.x), RawFixed(point.y)};
}

} // namespace

// Remembers where the contour starts, so that CloseContour can refer back to this point instead of
// storing it again.
void CTvFontOutline::MoveTo(const CPoint2d& point)
{
    m_contourStart = int(m_points.size());
    m_points.push_back(point);
    m_pointIndex.push_back(m_contourStart);
    m_types.push_back(kMoveTo);
}

void CTvFontOutline::LineTo(const CPoint2d& point)
{
    m_pointIndex.push_back(int(m_points.size()));
    m_points.push_back(point);
    m_types.push_back(kLineTo);
}

// Three points are stored but only one index, that of the first control point; GetCommand relies
// on the other two following it directly.
void CTvFontOutline::CubicTo(const CPoint2d& control1, const CPoint2d& control2,
                             const CPoint2d& end)
{
    m_pointIndex.push_back(int(m_points.size()));
    m_points.push_back(control1);
    m_points.push_back(control2);
    m_points.push_back(end);
    m_types.push_back(kCubicTo);
}

// Does nothing before the first MoveTo, when the start is still -1. The close command shares the
// index of the contour's first point, so asking for its point yields the start.
void CTvFontOutline::CloseContour()
{
    if (m_contourStart != -1)
    {
        m_pointIndex.push_back(m_contourStart);
        m_types.push_back(kClose);
    }
}

void CTvFontOutline::Clear()
{
    m_points.clear();
    m_pointIndex.clear();
    m_types.clear();
    m_contourStart = -1;
}

geometry::CBoundingBox2d CTvFontOutline::GetBounds() const
{
    geometry::CBoundingBox2d bounds;
    for (const CPoint2d& point : m_points)
    {
        bounds.Add(point);
    }
    return bounds;
}

// Scales about the origin, so text whose lowest point is at y = 0 stays there.
void CTvFontOutline::Scale(double factor)
{
    for (CPoint2d& point : m_points)
    {
        point.x *= factor;
        point.y *= factor;
    }
}

// The points array needs room for three entries, as a cubic fills them all; the other commands
// fill one. With a null array only the type is returned. An index outside the commands reads as
// kClose and leaves the array untouched.
int CTvFontOutline::GetCommand(int index, CPoint2d* points) const
{
    if (index < 0 || index >= int(m_types.size()))
    {
        return kClose;
    }
    const int type = m_types[size_t(index)];
    if (points == nullptr)
    {
        return type;
    }
    const int first = m_pointIndex[size_t(index)];
    const int count = type == kCubicTo ? 3 : 1;
    if (type < kMoveTo || type > kClose)
    {
        return type;
    }
    // A command whose points would run past the array becomes a close at the origin, so the copy
    // below stays within bounds.
    if (first < 0 || first + count > int(m_points.size()))
    {
        points[0] = CPoint2d(0.0, 0.0);
        return kClose;
    }
    for (int i = 0; i < count; ++i)
    {
        points[i] = m_points[size_t(first + i)];
    }
    return type;
}

// Cubics store only their two controls and end, so the pen position is tracked in current to
// supply each curve's first point. The contour's start is kept apart for the curve sink and for
// EndContour.
void CTvFontOutline::DrawThrough(IDrawer* drawer, double tolerance) const
{
    if (drawer == nullptr)
    {
        return;
    }
    CPoint2d start;
    CPoint2d current;
    for (int i = 0; i < GetCommandCount(); ++i)
    {
        CPoint2d points[3];
        switch (GetCommand(i, points))
        {
        case kMoveTo:
            drawer->BeginContour(points[0]);
            start = current = points[0];
            break;
        case kLineTo:
            drawer->LineTo(points[0]);
            current = points[0];
            break;
        case kCubicTo:
        {
            const geometry::CBezier3d curve(
                CPoint3d(current.x, current.y, 0.0), CPoint3d(points[0].x, points[0].y, 0.0),
                CPoint3d(points[1].x, points[1].y, 0.0), CPoint3d(points[2].x, points[2].y, 0.0));
            CBezier3dDraw sink(*drawer, start, current);
            curve.Draw(&sink, tolerance);
            current = points[2];
            break;
        }
        case kClose:
            drawer->EndContour(start);
            break;
        default:
            break;
        }
    }
}

// Drops points equal to the contour's start or to the last one sent, so flattening a curve adds no
// zero-length segments; the closing point reaches the drawer through EndContour instead.
void CBezier3dDraw::AddPoint(const CPoint3d& point)
{
    const CPoint2d flat(point.x, point.y);
    if (flat == m_start || flat == m_last)
    {
        return;
    }
    m_last = flat;
    m_drawer.LineTo(flat);
}

// Raises a quadratic to the cubic of the same shape: each control lies two thirds of the way from
// its end point to b. For a (0, 0), b (3, 3), c (6, 0) the controls are (2, 2) and (4, 2).
void QuadraticToCubic(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c, CPoint2d& control1,
                      CPoint2d& control2)
{
    control1 = CPoint2d(a.x + (b.x - a.x) * 2.0 / 3.0, a.y + (b.y - a.y) * 2.0 / 3.0);
    control2 = CPoint2d(b.x + (c.x - b.x) / 3.0, b.y + (c.y - b.y) / 3.0);
}

// Walks the native GDI format: polygon headers, each followed by curve records up to the header's
// byte count. Every size is checked against the bytes left before it is used. On false, contours
// and segments decoded so far stay in the outline.
bool AppendGlyphOutline(CTvFontOutline& outline, const uint8_t* buffer, size_t size,
                        const CPoint2d& pen)
{
    size_t polygon = 0;
    while (polygon < size)
    {
        TTPOLYGONHEADER header;
        if (size - polygon < sizeof header)
        {
            return false;
        }
        std::memcpy(&header, buffer + polygon, sizeof header);
        // A count below the header's own size must be refused: with 0, polygon would never advance
        // and the loop would not end.
        if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof header ||
            header.cb > size - polygon)
        {
            return false;
        }
        const size_t end = polygon + header.cb;
        RawPoint last{RawFixed(header.pfxStart.x), RawFixed(header.pfxStart.y)};
        outline.MoveTo(PointOf(last.x, last.y, pen));
        size_t curve = polygon + sizeof header;
        while (curve < end)
        {
            WORD type = 0;
            WORD count = 0;
            if (end - curve < 4)
            {
                return false;
            }
            std::memcpy(&type, buffer + curve, 2);
            std::memcpy(&count, buffer + curve + 2, 2);
            const uint8_t* points = buffer + curve + 4;
            if (size_t(count) * sizeof(POINTFX) > end - curve - 4)
            {
                return false;
            }
            if (type == TT_PRIM_LINE)
            {
                for (WORD i = 0; i < count; ++i)
                {
                    last = ReadPoint(points + i * sizeof(POINTFX));
                    outline.LineTo(PointOf(last.x, last.y, pen));
                }
            }
            else if (type == TT_PRIM_QSPLINE && count >= 2)
            {
                RawPoint a = last;
                // A spline record lists control points and, last, an end point; between two
                // neighbouring controls the curve passes through their midpoint, which isn't
                // stored. Three points p0, p1, p2 thus give two curves: to the middle of p0 and
                // p1, then by p1 to p2. The sums use 64 bits because two 16.16 values can overflow
                // 32.
                for (int i = 0; i + 1 < count; ++i)
                {
                    const RawPoint b = ReadPoint(points + i * sizeof(POINTFX));
                    const RawPoint next = ReadPoint(points + (i + 1) * sizeof(POINTFX));
                    const RawPoint c = i + 2 == count
                                           ? next
                                           : RawPoint{int32_t((int64_t(b.x) + next.x) / 2),
                                                      int32_t((int64_t(b.y) + next.y) / 2)};
                    CPoint2d control1;
                    CPoint2d control2;
                    QuadraticToCubic(PointOf(a.x, a.y, pen), PointOf(b.x, b.y, pen),
                                     PointOf(c.x, c.y, pen), control1, control2);
                    outline.CubicTo(control1, control2, PointOf(c.x, c.y, pen));
                    a = c;
                }
                // The next record starts where this spline ended, as records don't repeat their
                // first point.
                last = a;
            }
            else
            {
                return false;
            }
            curve += 4 + size_t(count) * sizeof(POINTFX);
        }
        outline.CloseContour();
        polygon = end;
    }
    return true;
}

// Only the quality differs from the font of MakeLogFont; smoothing has no use where outlines, not
// pixels, are taken.
LOGFONTW MakeOutlineLogFont(const FontDescription& description, int verticalResolution)
{
    LOGFONTW font = MakeLogFont(description, verticalResolution);
    font.lfQuality = NONANTIALIASED_QUALITY;
    return font;
}

// Measures the font selected into the DC, so it must be called while that font is still selected.
// If the query fails, the metrics keep their initial values.
OutlineLineMetrics GetOutlineLineMetrics(HDC dc)
{
    OutlineLineMetrics metrics;
    OUTLINETEXTMETRICW otm{};
    if (GetOutlineTextMetricsW(dc, sizeof otm, &otm) == 0)
    {
        return metrics;
    }
    metrics.ascent = otm.otmAscent;
    metrics.descent = -otm.otmDescent;
    // GDI gives the descent as a negative number, hence the minus. Ascent 1500, descent -400,
    // internal leading 200 and line gap 100 make a line height of 2200.
    metrics.lineHeight = -double(otm.otmDescent) + otm.otmAscent +
                         otm.otmTextMetrics.tmInternalLeading + double(otm.otmLineGap);
    return metrics;
}

// Appends to the points already held, without clearing them, and the lift and alignment below then
// move those too; an outline that is reused needs Clear first. Returns false when GDI refuses a
// glyph, but the remaining characters are still built.
bool CTvFontOutlinePC::BuildFromDC(HDC dc, const utils::orlend_ustring& text, int alignment)
{
    bool result = true;
    const OutlineLineMetrics metrics = GetOutlineLineMetrics(dc);
    CPoint2d pen;
    double baseline = 0.0;
    std::vector<size_t> lineEnds;
    std::vector<uint8_t> buffer;
    for (char16_t unit : text)
    {
        if (unit == u'\n')
        {
            // The y axis points up, so each further line has a lower baseline. The point count
            // noted here marks the line's end for the alignment; an empty line repeats the
            // previous count.
            baseline -= metrics.lineHeight;
            pen = CPoint2d(0.0, baseline);
            lineEnds.push_back(Points().size());
            continue;
        }
        GLYPHMETRICS glyph{};
        // The first call, without a buffer, asks for the byte count and fills in the advance. A
        // size of 0, as for a space, is no error: nothing is drawn but the pen still moves.
        const DWORD size =
            GetGlyphOutlineW(dc, unit, GGO_NATIVE, &glyph, 0, nullptr, &kIdentityMatrix);
        if (size == GDI_ERROR)
        {
            // The glyph is missing from the outline; the pen moves by what the query left.
            result = false;
        }
        else if (size > 0)
        {
            buffer.assign(size, 0);
            if (GetGlyphOutlineW(dc, unit, GGO_NATIVE, &glyph, size, buffer.data(),
                                 &kIdentityMatrix) != size)
            {
                result = false;
            }
            else
            {
                AppendGlyphOutline(*this, buffer.data(), size, pen);
            }
        }
        pen.x += glyph.gmCellIncX;
        pen.y += glyph.gmCellIncY;
    }
    lineEnds.push_back(Points().size());

    const geometry::CBoundingBox2d bounds = GetBounds();
    if (!Points().empty())
    {
        // Puts the lowest point of the whole text at y = 0. Only y changes, so the x range in
        // bounds remains valid for the alignment.
        const double lowest = bounds.y.GetMin();
        for (CPoint2d& point : Points())
        {
            point.y -= lowest;
        }
    }
    if (alignment != 0 && lineEnds.size() >= 2)
    {
        const double total = Points().empty() ? 0.0 : bounds.x.GetMax() - bounds.x.GetMin();
        size_t begin = 0;
        for (size_t end : lineEnds)
        {
            geometry::CBoundingBox2d line;
            for (size_t i = begin; i < end; ++i)
            {
                line.Add(Points()[i]);
            }
            const double width = end > begin ? line.x.GetMax() - line.x.GetMin() : 0.0;
            const double shift = alignment == 1 ? (total - width) / 2.0 : total - width;
            for (size_t i = begin; i < end; ++i)
            {
                Points()[i].x += shift;
            }
            begin = end;
        }
    }
    return result;
}

// Builds either at the description's own size or, with atOutlineSize, at a large fixed size scaled
// down afterwards. The size is used only in the second case.
bool CTvFontOutlinePC::BuildAtHeight(const utils::orlend_ustring& text, int alignment,
                                     const FontDescription& description, bool atOutlineSize,
                                     double size)
{
    HDC screen = GetDC(nullptr);
    if (GetMapMode(screen) != MM_TEXT)
    {
        ReleaseDC(nullptr, screen);
        return false;
    }
    LOGFONTW logFont = MakeOutlineLogFont(description, GetDeviceCaps(screen, LOGPIXELSY));
    if (atOutlineSize)
    {
        // A negative height asks for the character height without internal leading. Building this
        // large keeps the rounding to whole device units small against the glyphs.
        logFont.lfHeight = -2048;
    }
    HFONT font = CreateFontIndirectW(&logFont);
    if (font == nullptr)
    {
        ReleaseDC(nullptr, screen);
        return false;
    }
    HGDIOBJ previous = SelectObject(screen, font);
    const bool result = BuildFromDC(screen, text, alignment);
    if (atOutlineSize)
    {
        // Scales so that the font's ascent, not its full character height, becomes the size:
        // ascent 1900 and size 19 give a factor of 0.01. Without a positive ascent the points stay
        // unscaled, avoiding a division by zero.
        const double ascent = GetOutlineLineMetrics(screen).ascent;
        Scale(ascent > 0.0 ? size / ascent : 1.0);
    }
    // The old font goes back first, because GDI can't properly delete a font that is still
    // selected into a DC.
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return result;
}

bool CTvFontOutlinePC::Build(const utils::orlend_ustring& text, int alignment,
                             const FontDescription& description)
{
    return BuildAtHeight(text, alignment, description, false, 0.0);
}

bool CTvFontOutlinePC::BuildScaled(const utils::orlend_ustring& text, int alignment,
                                   const FontDescription& description, double size)
{
    return BuildAtHeight(text, alignment, description, true, size);
}

// Nothing here keeps the new object; deleting it is up to the caller.
CTvFontOutline* NewTvFontOutline()
{
    return new CTvFontOutlinePC();
}

} // namespace orlend::annotations
