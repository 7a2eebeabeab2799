// Text of the GDI layer: measuring, drawing antialiased glyphs into memory bitmaps, the
// DrawTextW line layout, and native glyph outlines.

#include "platform/win32/Gdi.h"
#include "platform/win32/detail/GdiRecords.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gdi
{
namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

// A count of zero or more is taken as it is, even if the text holds zeros; a negative count means
// the text ends at its first zero unit. Null text has length 0 whatever the count.
size_t TextLength(LPCWSTR text, int count)
{
    if (text == nullptr)
    {
        return 0;
    }
    if (count >= 0)
    {
        return size_t(count);
    }
    size_t length = 0;
    while (text[length] != 0)
    {
        ++length;
    }
    return length;
}

// Code points of UTF-16 text; a lone surrogate stands for itself.
std::vector<UINT> CodePoints(const WCHAR* text, size_t length)
{
    std::vector<UINT> points;
    points.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        const UINT unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            // Each half of a pair carries 10 bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of i skips the low half, which would otherwise be
            // pushed again as a lone surrogate.
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (UINT(text[i + 1]) - 0xDC00));
            ++i;
        }
        else
        {
            points.push_back(unit);
        }
    }
    return points;
}

// Sums the same GlyphAdvance values by which DrawLine moves its pen, in logical units before any
// world transform. It locks FaceMutex itself, and that mutex is not recursive, so a caller must
// not hold it already.
int LineWidth(const FontRecord& font, const std::vector<UINT>& line)
{
    std::lock_guard<std::mutex> lock(FaceMutex());
    int width = 0;
    for (UINT point : line)
    {
        width += GlyphAdvance(font, GlyphIndexOf(font, point));
    }
    return width;
}

// A copy of the context's world transform. Outside GM_ADVANCED the stored transform is ignored and
// the identity takes its place, so logical and device coordinates are then equal.
struct Affine
{
    double m11, m12, m21, m22, dx, dy;
    explicit Affine(const GdiDeviceContext& context)
        : m11(context.transform.eM11), m12(context.transform.eM12), m21(context.transform.eM21),
          m22(context.transform.eM22), dx(context.transform.eDx), dy(context.transform.eDy)
    {
        if (context.graphicsMode != GM_ADVANCED)
        {
            m11 = m22 = 1.0;
            m12 = m21 = dx = dy = 0.0;
        }
    }
    void Apply(double x, double y, double& outX, double& outY) const
    {
        // Points are row vectors: m12 carries x into y and m21 carries y into x. With m11 = m22 =
        // 0, m12 = 1, m21 = -1 and no offset, (10, 0) goes to (0, 10).
        outX = x * m11 + y * m21 + dx;
        outY = x * m12 + y * m22 + dy;
    }
};

// Reaches BlendSpans through the untyped user pointer of the raster parameters, so the type set in
// DrawLine and the cast in BlendSpans must stay the same.
struct SpanTarget
{
    BitmapRecord* bitmap;
    uint8_t color[3]; // blue, green, red
};

// Coverage spans of the rasteriser (rows counted up from the bitmap's top edge at y = 0,
// so device row = -y - 1) blended over the bitmap in the text colour.
void BlendSpans(int y, int count, const FT_Span* spans, void* user)
{
    auto* target = static_cast<SpanTarget*>(user);
    BitmapRecord& bitmap = *target->bitmap;
    // The row just below the top edge is y = -1 and becomes row 0; y = -20 becomes row 19.
    const int row = -y - 1;
    if (row < 0 || row >= bitmap.height)
    {
        return;
    }
    uint8_t* line = bitmap.bits.data() + size_t(row) * bitmap.RowBytes();
    for (int i = 0; i < count; ++i)
    {
        const int coverage = spans[i].coverage;
        // A span may start left of the bitmap or run past its right edge; trimming both ends keeps
        // the writes inside this row.
        const int begin = std::max<int>(0, spans[i].x);
        const int end = std::min<int>(bitmap.width, spans[i].x + spans[i].len);
        for (int x = begin; x < end; ++x)
        {
            uint8_t* pixel = line + x * 4;
            for (int c = 0; c < 3; ++c)
            {
                // Adding 127 before the division rounds to the nearest value. Coverage 0 keeps the
                // pixel and 255 gives exactly the text colour; black at coverage 128 over white
                // gives (255 * 127 + 127) / 255 = 127. The pixel's fourth byte is left as it was.
                pixel[c] = uint8_t(
                    (pixel[c] * (255 - coverage) + target->color[c] * coverage + 127) / 255);
            }
        }
    }
}

// Draws one line of text with its cell's top-left corner at the logical point.
void DrawLine(GdiDeviceContext& context, const std::vector<UINT>& line, double x, double top)
{
    BitmapRecord* bitmap = context.bitmap;
    FontRecord& font = *context.font;
    FT_Library library = FontLibrary();
    // Without a bitmap of its own to draw into, the context silently ignores the text; ExtTextOutW
    // and DrawTextW still report success.
    if (bitmap == nullptr || bitmap->stock || library == nullptr)
    {
        return;
    }
    const Affine affine(context);
    SpanTarget target{
        bitmap,
        {GetBValue(context.textColor), GetGValue(context.textColor), GetRValue(context.textColor)}};
    // Glyph coordinates count up from the baseline while logical y counts down, hence the ascent
    // is added here and gy subtracted below.
    const double baseline = top + font.metrics.tmAscent;
    double pen = x;
    // Glyph lookup, loading and advances run under FaceMutex in this file, taken after the handle
    // mutex. Keep that order in new code, since the reverse order elsewhere could deadlock.
    std::lock_guard<std::mutex> lock(FaceMutex());
    std::vector<FT_Vector> points;
    for (UINT codePoint : line)
    {
        const UINT glyph = GlyphIndexOf(font, codePoint);
        FT_Outline* units = nullptr;
        // A glyph without points, such as a space, draws nothing but still moves the pen at the
        // end of the loop.
        if (LoadGlyphUnits(font, glyph, units) && units->n_points > 0)
        {
            points.resize(units->n_points);
            for (int i = 0; i < units->n_points; ++i)
            {
                double gx = 0.0;
                double gy = 0.0;
                UnitsToPixels(font, units->points[i], gx, gy);
                double deviceX = 0.0;
                double deviceY = 0.0;
                affine.Apply(pen + gx, baseline - gy, deviceX, deviceY);
                // The rasteriser's y runs up: the bitmap's top edge is y = 0.
                points[i].x = FT_Pos(std::lround(deviceX * 64.0));
                // Outline coordinates are in 1/64 pixel, so a device y of 10.5 becomes -672.
                points[i].y = FT_Pos(std::lround(-deviceY * 64.0));
            }
            // A shallow copy: it shares the tags and contour ends of the loaded outline and
            // replaces just the points, so the loaded outline keeps its font units. The points
            // vector must stay unchanged until the render call returns.
            FT_Outline outline = *units;
            outline.points = points.data();
            FT_Raster_Params params{};
            params.source = &outline;
            // The direct flag makes the rasteriser hand its spans to BlendSpans instead of filling
            // a bitmap of its own, and the clip flag makes it use clip_box.
            params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
            params.gray_spans = BlendSpans;
            params.user = &target;
            // The bitmap in the rasteriser's upward coordinates: a height of 20 covers y from -20
            // to 0.
            params.clip_box = FT_BBox{0, -bitmap->height, bitmap->width, 0};
            FT_Outline_Render(library, &outline, &params);
        }
        // The pen stays in logical units and the transform is applied to each point, so scaling or
        // turning affects the spacing as well as the shapes.
        pen += GlyphAdvance(font, glyph);
    }
}

void FillRectangle(GdiDeviceContext& context, const RECT& rect, COLORREF color)
{
    BitmapRecord* bitmap = context.bitmap;
    if (bitmap == nullptr || bitmap->stock)
    {
        return;
    }
    const Affine affine(context);
    double x0, y0, x1, y1;
    affine.Apply(rect.left, rect.top, x0, y0);
    affine.Apply(rect.right, rect.bottom, x1, y1);
    // The smaller and larger coordinates are picked after the transform, because a mirroring one
    // swaps the edges. Clamping then limits the fill to the bitmap: -5 to 130 on a width of 100
    // becomes 0 to 100, with the right and bottom edges exclusive.
    const int left = std::clamp(int(std::lround(std::min(x0, x1))), 0, bitmap->width);
    const int right = std::clamp(int(std::lround(std::max(x0, x1))), 0, bitmap->width);
    const int top = std::clamp(int(std::lround(std::min(y0, y1))), 0, bitmap->height);
    const int bottom = std::clamp(int(std::lround(std::max(y0, y1))), 0, bitmap->height);
    // Unlike BlendSpans, the fill writes the whole pixel and sets its fourth byte to 0.
    const uint8_t pixel[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 0};
    for (int y = top; y < bottom; ++y)
    {
        uint8_t* line = bitmap->bits.data() + size_t(y) * bitmap->RowBytes();
        for (int x = left; x < right; ++x)
        {
            std::memcpy(line + x * 4, pixel, 4);
        }
    }
}

// The lines of a DrawTextW text: breaks at CR LF, CR and LF; without DT_NOPREFIX "&&" is an
// ampersand and a single "&" is dropped.
std::vector<std::vector<UINT>> SplitLines(const std::vector<UINT>& points, UINT format)
{
    // Starting with one line means the result is never empty. A break at the end of the text opens
    // one more, empty line, so "a" and LF gives two lines and DrawTextW counts the height of both.
    std::vector<std::vector<UINT>> lines(1);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const UINT point = points[i];
        if (point == '\r' || point == '\n')
        {
            if (point == '\r' && i + 1 < points.size() && points[i + 1] == '\n')
            {
                ++i;
            }
            lines.emplace_back();
            continue;
        }
        if (point == '&' && (format & DT_NOPREFIX) == 0)
        {
            if (i + 1 < points.size() && points[i + 1] == '&')
            {
                // Skipping the second ampersand keeps it from starting a new pair: "&&&x" becomes
                // "&x".
                ++i;
                lines.back().push_back('&');
            }
            continue;
        }
        lines.back().push_back(point);
    }
    return lines;
}

// Makes a 16.16 number, clamped to the 32-bit range. The fraction always counts upwards from the
// whole part: -1.25 is raw -81920, stored as value -2 and fract 49152 (0.75), which FromFixed adds
// up to -1.25 again.
FIXED ToFixed(double value)
{
    const int64_t raw = std::clamp<int64_t>(std::llround(value * 65536.0), INT32_MIN, INT32_MAX);
    FIXED fixed;
    fixed.value = SHORT(raw >> 16);
    fixed.fract = WORD(raw & 0xFFFF);
    return fixed;
}

double FromFixed(const FIXED& fixed)
{
    return fixed.value + fixed.fract / 65536.0;
}

// A contour point in pixels, already through the caller's matrix; on tells a point on the curve
// from a quadratic control point.
struct OutlinePoint
{
    double x;
    double y;
    bool on;
};

void Append(std::vector<uint8_t>& buffer, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
}

void AppendPoint(std::vector<uint8_t>& buffer, const OutlinePoint& point)
{
    const POINTFX fixed{ToFixed(point.x), ToFixed(point.y)};
    Append(buffer, &fixed, sizeof fixed);
}

// Writes the type, the point count and then the points. An empty run writes nothing, so
// AppendContour can flush its runs without checking them first.
void AppendCurve(std::vector<uint8_t>& buffer, WORD type, const std::vector<OutlinePoint>& points)
{
    if (points.empty())
    {
        return;
    }
    const WORD header[2] = {type, WORD(points.size())};
    Append(buffer, header, sizeof header);
    for (const auto& point : points)
    {
        AppendPoint(buffer, point);
    }
}

// One contour as a polygon record: runs of on-curve points become line records, off-curve
// points with the on-curve point after them quadratic spline records. The contour closes on
// its start point implicitly after a line and explicitly after a spline.
void AppendContour(std::vector<uint8_t>& buffer, std::vector<OutlinePoint> contour)
{
    // The record must start at a point on the curve. The contour must not be empty, as front and
    // back are read below; GetGlyphOutlineW drops empty ones.
    const auto firstOn = std::find_if(contour.begin(), contour.end(), [](auto& p) { return p.on; });
    if (firstOn == contour.end())
    {
        const OutlinePoint& first = contour.front();
        const OutlinePoint& last = contour.back();
        // Between two neighbouring control points a quadratic contour has an implied on-curve
        // point halfway. With the first at (4, 0) and the last at (0, 2) the start becomes (2, 1).
        contour.insert(contour.begin(), {(first.x + last.x) / 2, (first.y + last.y) / 2, true});
    }
    else
    {
        // Rotating keeps the cyclic order of the points, and so the direction of the contour.
        std::rotate(contour.begin(), firstOn, contour.end());
    }
    // An offset, not a pointer, because the buffer may move as it grows. The size field stays 0
    // until the curves have been written.
    const size_t headerAt = buffer.size();
    TTPOLYGONHEADER header{};
    header.dwType = TT_POLYGON_TYPE;
    header.pfxStart = POINTFX{ToFixed(contour[0].x), ToFixed(contour[0].y)};
    Append(buffer, &header, sizeof header);
    std::vector<OutlinePoint> lines;
    std::vector<OutlinePoint> spline;
    // The last step wraps round to the start point. For on-curve A and B, off-curve C and on-curve
    // D, the result is a line record with B and a spline record with C and D; the closing step
    // adds nothing, and the edge from D to A is implied.
    for (size_t i = 1; i <= contour.size(); ++i)
    {
        const OutlinePoint& point = contour[i % contour.size()];
        const bool closing = i == contour.size();
        if (!point.on)
        {
            // Pending line points come before this control point on the contour, so they must be
            // written before the spline begins.
            AppendCurve(buffer, TT_PRIM_LINE, lines);
            lines.clear();
            spline.push_back(point);
            continue;
        }
        if (!spline.empty())
        {
            spline.push_back(point);
            AppendCurve(buffer, TT_PRIM_QSPLINE, spline);
            spline.clear();
        }
        else if (!closing)
        {
            lines.push_back(point);
        }
    }
    AppendCurve(buffer, TT_PRIM_LINE, lines);
    // The size covers the header and its curve records, so a reader can step from one contour to
    // the next. It is copied over dwSize's place, cb, the header's first field.
    const DWORD size = DWORD(buffer.size() - headerAt);
    std::memcpy(buffer.data() + headerAt, &size, sizeof size);
}

} // namespace

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || metrics == nullptr)
    {
        return FALSE;
    }
    *metrics = context->font->metrics;
    return TRUE;
}

// Null metrics asks for the size needed. A smaller size gets just the leading bytes of the
// structure, and the return value is the number of bytes copied; 0 means failure or a font without
// a face.
UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || context->font->face == nullptr)
    {
        return 0;
    }
    if (metrics == nullptr)
    {
        return sizeof(OUTLINETEXTMETRICW);
    }
    const UINT count = std::min<UINT>(size, sizeof(OUTLINETEXTMETRICW));
    std::memcpy(metrics, &context->font->outlineMetrics, count);
    return count;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    // Null text is accepted with a count of 0 and measures as width 0 and one line's height. A
    // negative count is refused here, unlike in DrawTextW.
    if (context == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0))
    {
        return FALSE;
    }
    size->cx = LineWidth(*context->font, CodePoints(text, size_t(count)));
    size->cy = context->font->metrics.tmHeight;
    return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT*)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || (text == nullptr && count > 0))
    {
        return FALSE;
    }
    // The background goes first, as filling it later would cover the glyphs.
    if ((options & ETO_OPAQUE) != 0 && rect != nullptr)
    {
        FillRectangle(*context, *rect, context->backgroundColor);
    }
    if (count > 0)
    {
        DrawLine(*context, CodePoints(text, count), x, y);
    }
    return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || rect == nullptr || (text == nullptr && count != 0))
    {
        return 0;
    }
    const size_t length = TextLength(text, count);
    // Empty text returns 0 in both modes; with DT_CALCRECT the rectangle also shrinks to its
    // top-left corner.
    if (length == 0)
    {
        if ((format & DT_CALCRECT) != 0)
        {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    std::vector<std::vector<UINT>> lines = SplitLines(CodePoints(text, length), format);
    if ((format & DT_SINGLELINE) != 0)
    {
        // Joining the pieces drops the line breaks, so "a", LF, "b" is measured and drawn as "ab".
        std::vector<UINT> joined;
        for (const auto& line : lines)
        {
            joined.insert(joined.end(), line.begin(), line.end());
        }
        lines.assign(1, joined);
    }
    const FontRecord& font = *context->font;
    const int lineHeight = font.metrics.tmHeight;
    const int height = lineHeight * int(lines.size());
    std::vector<int> widths;
    int widest = 0;
    for (const auto& line : lines)
    {
        // LineWidth releases FaceMutex before it returns, so DrawLine can lock it later.
        widths.push_back(LineWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    // In this mode the rectangle is output: its left and top stay, right and bottom are set from
    // the text, and nothing is drawn.
    if ((format & DT_CALCRECT) != 0)
    {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int x = rect->left;
        if ((format & DT_RIGHT) != 0)
        {
            x = rect->right - widths[i];
        }
        else if ((format & DT_CENTER) != 0)
        {
            x = rect->left + (rect->right - rect->left - widths[i]) / 2;
        }
        DrawLine(*context, lines[i], x, rect->top + lineHeight * double(i));
    }
    return height;
}

DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size,
                       LPVOID buffer, const MAT2* matrix)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    // The two modifier flags are removed so that the rest can be compared as a whole; a request
    // other than metrics or native outlines fails.
    const UINT kind = format & ~UINT(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (context == nullptr || metrics == nullptr || matrix == nullptr ||
        (kind != GGO_METRICS && kind != GGO_NATIVE))
    {
        return GDI_ERROR;
    }
    const FontRecord& font = *context->font;
    const double m11 = FromFixed(matrix->eM11);
    const double m12 = FromFixed(matrix->eM12);
    const double m21 = FromFixed(matrix->eM21);
    const double m22 = FromFixed(matrix->eM22);

    std::lock_guard<std::mutex> faceLock(FaceMutex());
    const UINT glyph = (format & GGO_GLYPH_INDEX) != 0 ? character : GlyphIndexOf(font, character);
    FT_Outline* units = nullptr;
    if (!LoadGlyphUnits(font, glyph, units))
    {
        return GDI_ERROR;
    }
    // The contours in pixels through the matrix.
    std::vector<std::vector<OutlinePoint>> contours;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    // FreeType stores the index of each contour's last point, inclusive, so the next contour
    // starts one after it.
    int start = 0;
    for (int c = 0; c < units->n_contours; ++c)
    {
        std::vector<OutlinePoint> contour;
        for (int i = start; i <= units->contours[c]; ++i)
        {
            double x = 0.0;
            double y = 0.0;
            UnitsToPixels(font, units->points[i], x, y);
            const OutlinePoint point{x * m11 + y * m21, x * m12 + y * m22,
                                     FT_CURVE_TAG(units->tags[i]) == FT_CURVE_TAG_ON};
            // The glyph's very first point replaces the initial zeros; otherwise the box would
            // always stretch to the origin.
            const bool first = contours.empty() && contour.empty();
            xMin = first ? point.x : std::min(xMin, point.x);
            xMax = first ? point.x : std::max(xMax, point.x);
            yMin = first ? point.y : std::min(yMin, point.y);
            yMax = first ? point.y : std::max(yMax, point.y);
            contour.push_back(point);
        }
        start = units->contours[c] + 1;
        if (!contour.empty())
        {
            contours.push_back(std::move(contour));
        }
    }
    const double advance = GlyphAdvance(font, glyph);
    GLYPHMETRICS glyphMetrics{};
    // The advance is the vector (advance, 0) through the matrix, which leaves just its m11 and m12
    // parts.
    glyphMetrics.gmCellIncX = SHORT(std::lround(advance * m11));
    glyphMetrics.gmCellIncY = SHORT(std::lround(advance * m12));
    if (contours.empty())
    {
        // A glyph without contours reports a 1 by 1 box at the origin, while its advance stays as
        // computed.
        glyphMetrics.gmBlackBoxX = 1;
        glyphMetrics.gmBlackBoxY = 1;
    }
    else
    {
        // The box grows outwards to whole pixels: x from 0.3 to 5.2 gives left 0 and width 6, y
        // from -1.5 to 7.1 gives top 8 and height 10. A flat outline still gets at least 1.
        const LONG left = LONG(std::floor(xMin));
        const LONG top = LONG(std::ceil(yMax));
        glyphMetrics.gmBlackBoxX = UINT(std::max<LONG>(1, LONG(std::ceil(xMax)) - left));
        glyphMetrics.gmBlackBoxY = UINT(std::max<LONG>(1, top - LONG(std::floor(yMin))));
        glyphMetrics.gmptGlyphOrigin = POINT{left, top};
    }
    *metrics = glyphMetrics;
    if (kind == GGO_METRICS)
    {
        return 0;
    }
    std::vector<uint8_t> records;
    for (auto& contour : contours)
    {
        AppendContour(records, std::move(contour));
    }
    // A call without a buffer returns the bytes needed, so callers can ask first and allocate. The
    // metrics are already filled in by now, even if the buffer then proves too small.
    if (buffer == nullptr || size == 0)
    {
        return DWORD(records.size());
    }
    if (size < records.size())
    {
        return GDI_ERROR;
    }
    std::memcpy(buffer, records.data(), records.size());
    return DWORD(records.size());
}

} // namespace gdi
