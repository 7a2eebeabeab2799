/*
 * Draws a line with a gap where a text stands in it. The text's measured size and anchor code give
 * a box, in screen pixels or in model units, and the line is cut against the four sides of that
 * box. The smallest and largest crossing parameters end the first piece and start the second, and
 * screen results are turned back into model points before drawing. Lines that cannot cross the box
 * are drawn whole, and a line with an end inside it is not drawn.
 */
#include "annotations/CTvFont.h"
#include "annotations/DimensionDrawing.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint2d.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

#include <algorithm>
#include <cmath>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

constexpr double kTolerance = 0.001;

// 0 inside the interval, 1 below it, 2 above it.
int32_t AxisCode(double value, double lo, double hi)
{
    // An interval with no real length still contains a value lying on it. Without this test the
    // next one would put that value below.
    if (std::fabs(lo - hi) < kTolerance && std::fabs(value - lo) < kTolerance)
    {
        return 0;
    }
    // A value on a limit counts as outside: for 10 to 20, 10.0005 gives 1, 10.5 gives 0 and
    // 19.9995 gives 2.
    if (value - lo < kTolerance)
    {
        return 1;
    }
    if (value - hi > -kTolerance)
    {
        return 2;
    }
    return 0;
}

bool Same2d(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) < kTolerance && std::fabs(ay - by) < kTolerance;
}

} // namespace

void DrawLineAroundText(render::IDrawingHelper* helper, render::IModelView* view,
                        const CPoint3d& from, const CPoint3d& to, const CPoint3d& anchor,
                        const CTvFont* font, const utils::orlend_ustring& text, int32_t code,
                        bool modelUnits)
{
    if (font == nullptr)
    {
        DrawSegment(helper, from, to);
        return;
    }
    CPoint3d p1 = from;
    CPoint3d p2 = to;
    CPoint3d a = anchor;
    double unit = 1.0;
    if (modelUnits)
    {
        const double scale = view->GetPixelSizeScale();
        // The length of one pixel in the model at the anchor, with the pixel scale divided out; a
        // scale of 0 is taken as 1 to avoid dividing by it.
        unit = view->PixelsToModel(1.0, anchor) / (scale != 0.0 ? scale : 1.0);
    }
    else
    {
        view->ModelToScreen(from, p1);
        view->ModelToScreen(to, p2);
        view->ModelToScreen(anchor, a);
    }
    const geometry::CBoundingBox2d bounds = font->GetScreenTextBounds(view, text, anchor);
    const double width = bounds.x.IsEmpty() ? 0.0 : std::max(0.0, bounds.x.Length());
    const double height = bounds.y.IsEmpty() ? 0.0 : std::max(0.0, bounds.y.Length());
    const CVector3d m(unit * width, 0.0, 0.0);
    const CVector3d t(0.0, unit * height, 0.0);
    CVector3d shift(0.0, 0.0, 0.0);
    // The code counts anchors row by row, three to a row. Its column moves the box by none, half
    // or all of the width, and its row does the same with the height. Code 4 with a 40 by 10 text
    // shifts by (-20, -5), which centres the box on the anchor.
    if (code == 1 || code == 4 || code == 7)
    {
        shift = shift - m * 0.5;
    }
    else if (code == 2 || code == 5 || code == 8)
    {
        shift = shift - m;
    }
    if (code >= 3 && code <= 5)
    {
        shift = shift - t * 0.5;
    }
    else if (code >= 6 && code <= 8)
    {
        shift = shift - t;
    }
    geometry::CBoundingBox3d box;
    box.Add(a + shift);
    box.Add(a + shift + m + t);
    // The margin, given as 3 pixels in either unit, keeps the line from touching the text.
    box.Grow(3.0 * unit);

    const auto code3d = [&box](const CPoint3d& p, int32_t& xCode, int32_t& yCode)
    {
        xCode = AxisCode(p.x, box.x.GetMin(), box.x.GetMax());
        yCode = AxisCode(p.y, box.y.GetMin(), box.y.GetMax());
        return xCode + 4 * yCode + 16 * AxisCode(p.z, box.z.GetMin(), box.z.GetMax());
    };
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    // The combined code is 0 only for a point inside on all three axes. Past this test both calls
    // have run, so the four side codes used below are set.
    if (code3d(p1, x1, y1) == 0 || code3d(p2, x2, y2) == 0)
    {
        return;
    }
    // Both ends lie beyond the same side, so the line cannot reach the box.
    if ((x1 == x2 && x1 != 0) || (y1 == y2 && y1 != 0))
    {
        DrawSegment(helper, from, to);
        return;
    }
    // The first corner is repeated at the end so that the fourth edge also finds its end point at
    // edge + 1.
    const double corners[5][2] = {{box.x.GetMin(), box.y.GetMin()},
                                  {box.x.GetMax(), box.y.GetMin()},
                                  {box.x.GetMax(), box.y.GetMax()},
                                  {box.x.GetMin(), box.y.GetMax()},
                                  {box.x.GetMin(), box.y.GetMin()}};
    const CVector3d d = p2 - p1;
    // Starting at 1 and 0 leaves the two the wrong way round until a hit is found, which the test
    // after the loop uses.
    double tMin = 1.0;
    double tMax = 0.0;
    for (int edge = 0; edge < 4; ++edge)
    {
        const double ax = corners[edge][0];
        const double ay = corners[edge][1];
        const double bx = corners[edge + 1][0];
        const double by = corners[edge + 1][1];
        const double ex = bx - ax;
        const double ey = by - ay;
        const double l = ex * d.y - d.x * ey;
        // The line runs parallel to this edge and has no single crossing with it; the other edges
        // supply the cut.
        if (std::fabs(l) < 1e-10)
        {
            continue;
        }
        const double edgeT = (d.y * (p1.x - ax) - d.x * (p1.y - ay)) / l;
        const double hitX = ax + edgeT * ex;
        const double hitY = ay + edgeT * ey;
        // A hit just past the end of an edge through rounding still counts when it falls on a
        // corner.
        if ((edgeT < 0.0 || edgeT > 1.0) && !Same2d(hitX, hitY, ax, ay) &&
            !Same2d(hitX, hitY, bx, by))
        {
            continue;
        }
        const double segmentT = (ey * (p1.x - ax) - ex * (p1.y - ay)) / l;
        if ((segmentT < 0.0 || segmentT > 1.0) && !Same2d(hitX, hitY, p1.x, p1.y) &&
            !Same2d(hitX, hitY, p2.x, p2.y))
        {
            continue;
        }
        // A line from (0, 0) to (100, 0) through a box from x 30 to 70 gets 0.3 and 0.7, so it is
        // drawn from 0 to 30 and from 70 to 100.
        tMin = std::min(tMin, segmentT);
        tMax = std::max(tMax, segmentT);
    }
    CPoint3d q1 = p1 + d * tMin;
    CPoint3d q2 = p1 + d * tMax;
    if (!modelUnits)
    {
        // The input is a copy, so writing the result into q1 cannot disturb the point being
        // converted.
        view->ScreenToModel(CPoint3d(q1), q1);
        view->ScreenToModel(CPoint3d(q2), q2);
    }
    // This happens when the line passes a corner of the box, for example from the left of it at
    // mid height to a point high above its middle.
    if (tMin > tMax)
    {
        // No hit: both pieces are the whole segment.
        q1 = to;
        q2 = from;
    }
    DrawSegment(helper, from, q1);
    DrawSegment(helper, q2, to);
}

} // namespace orlend::annotations
