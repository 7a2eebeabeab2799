/*
 * Draws a 3D polyline as textured strokes that stop where the line is hidden. The points are
 * transformed, weighted by their distance from the eye and projected; the screen segments are
 * split into visible runs by sampling, and each run becomes one triangle strip. Run finding and
 * strip building work on plain values, so only the drawing method touches the view's state. A
 * skipped segment stays in the list, because it must break a run and because the first and last
 * positions mark the polyline's real ends.
 */
#include "render/StrokedPolyline.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/NPREdge.h"
#include "foundation/Preferences.h"
#include "render/CMorrelView.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/picking/CItemBuffer.h"

#include <algorithm>
#include <cmath>

namespace orlend::render
{

namespace
{

StrokePoint Lerp(const StrokePoint& a, const StrokePoint& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.depth + t * (b.depth - a.depth),
            a.weight + t * (b.weight - a.weight)};
}

double Distance(const StrokePoint& a, const StrokePoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Moves p towards q by the distance (away from q for a negative one).
void MoveTowards(StrokePoint& p, const StrokePoint& q, double distance)
{
    const double length = Distance(p, q);
    if (length > 0.0)
    {
        p.x += (q.x - p.x) / length * distance;
        p.y += (q.y - p.y) / length * distance;
    }
}

} // namespace

// Walks the segments with at most one open run, which gathers the vertices it passes and can span
// several segments. A run is closed by a hidden sample, a skipped segment or the end of the last
// segment, so none is open at the return.
std::vector<StrokeRun> FindStrokeRuns(const std::vector<StrokeSegment>& segments,
                                      const StrokeSampling& sampling)
{
    std::vector<StrokeRun> runs;
    const double step = sampling.step > 0.0 ? sampling.step : 1.0;
    StrokeRun run;
    bool open = false;
    auto close = [&](const StrokePoint& last, bool inside)
    {
        run.points.push_back(last);
        run.endsInside = inside;
        run.atLastVertex = !inside;
        // Samples are counted over the whole run, so a short segment can still belong to a long
        // enough run.
        if (run.samples >= sampling.minSamples)
        {
            runs.push_back(run);
        }
        run = StrokeRun();
        open = false;
    };
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const StrokeSegment& segment = segments[i];
        const bool first = i == 0;
        const bool last = i + 1 == segments.size();
        if (segment.skip)
        {
            if (open)
            {
                close(run.points.back(), true);
            }
            continue;
        }
        const double length = Distance(segment.a, segment.b);
        // Each piece is shorter than the step, and a segment of no length still gets one: 20
        // pixels at step 8 give int(3.5) = 3 pieces.
        const int pieces = static_cast<int>(length / step + 1.0);
        for (int k = 0; k < pieces; ++k)
        {
            const double t = (k + 0.5) / pieces;
            const StrokePoint sample = Lerp(segment.a, segment.b, t);
            const bool visible = !sampling.visible || sampling.visible(sample.x, sample.y);
            if (visible)
            {
                if (!open)
                {
                    // Only a run visible from the very first sample starts on the vertex itself;
                    // any other starts at the middle of its first visible piece.
                    const bool atStart = first && k == 0;
                    run.points.push_back(atStart ? segment.a : sample);
                    run.startsInside = !atStart;
                    run.atFirstVertex = atStart;
                    open = true;
                }
                ++run.samples;
            }
            else if (open)
            {
                // The run ends where the hidden piece begins: with the third of three pieces
                // hidden, at t = 2/3, half a piece past the last visible sample.
                close(Lerp(segment.a, segment.b, static_cast<double>(k) / pieces), true);
            }
        }
        if (open)
        {
            if (last)
            {
                close(segment.b, false);
            }
            else
            {
                run.points.push_back(segment.b);
            }
        }
    }
    return runs;
}

// Takes the run by value because its end points are moved first. The minimum length, the fade and
// the texture coordinates are then measured on the moved points.
StrokeStrip BuildStrokeStrip(StrokeRun run, const StrokeShape& shape)
{
    StrokeStrip strip;
    std::vector<StrokePoint>& p = run.points;
    // Without two points the end neighbours used below would not exist; the negated test also
    // refuses a width that is not a number.
    if (p.size() < 2 || !(shape.width > 0.0))
    {
        return strip;
    }
    const size_t m = p.size() - 1;
    // FindStrokeRuns sets one of the two flags at each end, so an end is either pulled back by the
    // halo or pushed out by the extension, not both.
    if (shape.useHalo)
    {
        if (run.startsInside)
        {
            MoveTowards(p[0], p[1], shape.halo);
        }
        if (run.endsInside)
        {
            // At most half of the last segment is taken off, so the end cannot pass its neighbour:
            // a halo of 6 on a segment of 8 moves it by 4.
            MoveTowards(p[m], p[m - 1], std::min(shape.halo, 0.5 * Distance(p[m], p[m - 1])));
        }
    }
    if (shape.extend)
    {
        if (run.atFirstVertex)
        {
            MoveTowards(p[0], p[1], -std::min(shape.extension, 0.5 * Distance(p[0], p[1])));
        }
        if (run.atLastVertex)
        {
            MoveTowards(p[m], p[m - 1], -shape.extension);
        }
    }
    std::vector<double> lengths(m + 1, 0.0);
    std::vector<double> dx(m + 1, 0.0);
    std::vector<double> dy(m + 1, 0.0);
    for (size_t i = 1; i <= m; ++i)
    {
        lengths[i] = Distance(p[i - 1], p[i]);
        if (lengths[i] > 0.0)
        {
            dx[i] = (p[i].x - p[i - 1].x) / lengths[i];
            dy[i] = (p[i].y - p[i - 1].y) / lengths[i];
        }
        strip.total += lengths[i];
    }
    if (strip.total < shape.minLength || !(strip.total > 0.0))
    {
        return strip;
    }
    if (strip.total < shape.fadeLength && shape.fadeLength > shape.minLength)
    {
        // Alpha rises in a straight line from 0 at the minimum length to 1 at the fade length:
        // with 20 and 60, a total of 30 gives 10 / 40 = 0.25.
        strip.fadeAlpha = (strip.total - shape.minLength) / (shape.fadeLength - shape.minLength);
    }
    auto factor = [&](double weight)
    {
        // With the depth cue, weight 1 gives 1.25 and weight 0 gives 0.1. Emphasis lifts any
        // factor below 1.25 to that value, with or without the cue.
        double f = shape.depthCue ? weight * 1.15 + 0.1 : 1.0;
        return shape.emphasise ? std::max(f, 1.25) : f;
    };
    double before = 0.0;
    for (size_t i = 1; i <= m; ++i)
    {
        const double length = lengths[i];
        const double ha = shape.width * 0.5 * factor(p[i - 1].weight) * shape.lineWidthScale;
        const double hb = shape.width * 0.5 * factor(p[i].weight) * shape.lineWidthScale;
        // Slices stay shorter than two widths, and there is at least one: length 40 at width 16
        // gives int(2.75) = 2 slices of 20.
        const int n = static_cast<int>(length / (2.0 * shape.width) + 1.5);
        // Later segments start at k = 1, since their k = 0 pair would repeat the end pair of the
        // segment before.
        for (int k = i == 1 ? 0 : 1; k <= n; ++k)
        {
            const double s = static_cast<double>(k) / n;
            const double cx = p[i - 1].x + s * length * dx[i];
            const double cy = p[i - 1].y + s * length * dy[i];
            const double half = ha + s * (hb - ha);
            double nx = -dy[i];
            double ny = dx[i];
            if (k == n && i < m)
            {
                // The joint: the normal of the two directions' sum.
                const double jx = dx[i] + dx[i + 1];
                const double jy = dy[i] + dy[i + 1];
                const double jl = std::hypot(jx, jy);
                // Opposite directions cancel to a zero sum; the segment's own normal is then kept.
                if (jl > 0.0)
                {
                    nx = -jy / jl;
                    ny = jx / jl;
                }
            }
            const double u = (before + s * length) / strip.total;
            // Two vertices, one on each side of the centre line, continue the triangle strip. For
            // a line going right at cy = 100 with half 8 and height 600, they lie at y 492 and
            // 508.
            strip.vertices.push_back(
                {u, 0.0, cx + half * nx, shape.viewportHeight - (cy + half * ny), 0.5});
            strip.vertices.push_back(
                {u, 1.0, cx - half * nx, shape.viewportHeight - (cy - half * ny), 0.5});
        }
        before += length;
    }
    return strip;
}

void CMorrelView::DrawPolylineDepthCued(const std::vector<geometry::CPoint3d>& points,
                                        bool emphasise)
{
    if (m_drawingHelper == nullptr || points.size() < 2)
    {
        return;
    }
    const double nearDistance = m_viewDefinition.GetNearDistance();
    const double farDistance = m_viewDefinition.GetFarDistance();
    // Kept because faded strokes change the view's colour; each stroke starts from this one, and
    // it is put back at the end.
    m_strokeColor = GetColor();
    const NPREdge* stroke = m_nprEdgeSettings.GetNPREdge();
    // A style's stroke of no width, or whose strokes have no textures, draws nothing.
    if (stroke == nullptr || stroke->GetWidth() <= 0 || !stroke->HasTextures())
    {
        return;
    }
    const int id = m_itemIds.GetCounter() - 1;
    const appearance::CRenderingOptions* options = GetRenderingOptions();
    const bool depthCue = options != nullptr && options->GetDrawDepthQue();

    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    const geometry::CPoint3d eye = camera.GetEye();
    const geometry::CVector3d direction = camera.GetDirection();
    std::vector<geometry::CPoint3d> world;
    std::vector<double> weights;
    world.reserve(points.size());
    weights.reserve(points.size());
    const double range = farDistance - nearDistance;
    for (const geometry::CPoint3d& point : points)
    {
        world.push_back(HasTransform() ? GetTransform() * point : point);
        const double distance = (world.back() - eye).Length();
        // The distance is the straight line from the eye. With near 10 and far 110, a point at 35
        // weighs 1 - 25 / 100 = 0.75; without the cue or a positive range the weight is 1.
        weights.push_back(depthCue && range > 0.0 ? 1.0 - (distance - nearDistance) / range : 1.0);
    }

    int width = 0;
    int height = 0;
    GetViewportSize(width, height);
    const double diagonal =
        std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
    // Stroke lengths scale with the viewport: 800 by 600 has a diagonal of 1000, so a dropout
    // length of 0.02 means 20 pixels.
    const double minLength = diagonal * stroke->GetDropoutLength();
    const double fadeLength = diagonal * stroke->GetFadeFactor() * stroke->GetDropoutLength();
    StrokeSampling sampling;
    sampling.step =
        std::max(1, m_fastItemBufferTest ? prefs::Preferences::GetItemBufferTestInterval()
                                         : prefs::Preferences::GetItemBufferTestIntervalSlow());
    sampling.minSamples = std::max(2, static_cast<int>(minLength / sampling.step));
    // Without a drawn item buffer nothing can be told hidden: the strokes are drawn whole.
    const shadows::CItemBuffer* items =
        m_itemBuffer != nullptr && m_itemBuffer->HasPicture() ? m_itemBuffer.get() : nullptr;
    sampling.visible = [items, id](double x, double y)
    { return items == nullptr || items->IsIdNear(x, y, id); };

    // The plane 0.1 in front of the near plane, where segments behind the eye are cut.
    const geometry::CPoint3d cutPoint = eye + direction * (nearDistance + 0.1);
    std::vector<StrokeSegment> segments;
    for (size_t i = 1; i < world.size(); ++i)
    {
        StrokeSegment segment;
        // Copies, so that cutting one segment leaves the shared vertex whole for the next.
        geometry::CPoint3d ends[2] = {world[i - 1], world[i]};
        double w[2] = {weights[i - 1], weights[i]};
        geometry::CPoint3d screen[2];
        m_viewDefinition.ModelToScreen(ends[0], screen[0]);
        m_viewDefinition.ModelToScreen(ends[1], screen[1]);
        const bool behind[2] = {screen[0].z > 1.0, screen[1].z > 1.0};
        if (behind[0] && behind[1])
        {
            segment.skip = true;
        }
        else if (behind[0] || behind[1])
        {
            const int k = behind[0] ? 0 : 1;
            const geometry::CVector3d along = ends[1] - ends[0];
            const double denominator = along.Dot(direction);
            // t is where the segment meets the cut plane, counted from ends[0] whichever end is
            // replaced. With ends 3 before and 9 beyond the plane, t = 3 / 12 = 0.25. A segment
            // parallel to the plane gets -1 and is skipped.
            const double t =
                denominator != 0.0 ? (cutPoint - ends[0]).Dot(direction) / denominator : -1.0;
            if (t < 0.0 || t > 1.0)
            {
                segment.skip = true;
            }
            else
            {
                ends[k] = ends[0] + along * t;
                w[k] = w[0] + t * (w[1] - w[0]);
                m_viewDefinition.ModelToScreen(ends[k], screen[k]);
            }
        }
        segment.a = {screen[0].x, screen[0].y, screen[0].z, w[0]};
        segment.b = {screen[1].x, screen[1].y, screen[1].z, w[1]};
        if (!segment.skip &&
            ((segment.a.x < 0 && segment.b.x < 0) || (segment.a.x > width && segment.b.x > width) ||
             (segment.a.y < 0 && segment.b.y < 0) ||
             (segment.a.y > height && segment.b.y > height)))
        {
            segment.skip = true;
        }
        segments.push_back(segment);
    }
    if (points.size() == 2 && !segments[0].skip &&
        std::hypot(segments[0].b.x - segments[0].a.x, segments[0].b.y - segments[0].a.y) <
            minLength)
    {
        return;
    }

    StrokeShape shape;
    shape.minLength = minLength;
    shape.fadeLength = fadeLength;
    shape.width = stroke->GetWidth();
    shape.useHalo = stroke->GetUseHalo();
    shape.halo = stroke->GetHaloLength() * m_pixelSizeScale;
    shape.extend = options != nullptr && options->GetExtendLines();
    shape.extension = options != nullptr ? options->GetLineExtension() * m_pixelSizeScale : 0.0;
    shape.depthCue = depthCue;
    shape.emphasise = emphasise;
    shape.lineWidthScale = m_lineWidthScale;
    shape.viewportHeight = height;
    bool faded = false;
    for (const StrokeRun& run : FindStrokeRuns(segments, sampling))
    {
        const StrokeStrip strip = BuildStrokeStrip(run, shape);
        if (strip.vertices.empty())
        {
            continue;
        }
        const uint32_t texture = stroke->FindStrokeIndex(strip.total, static_cast<uint32_t>(id));
        if (texture == 0)
        {
            continue;
        }
        utils::CColor color = m_strokeColor;
        if (strip.fadeAlpha < 1.0)
        {
            color.SetAlpha(static_cast<uint8_t>(strip.fadeAlpha * 255.0));
            faded = true;
        }
        // Set for every stroke, so that a full one after a faded one gets its whole colour back.
        SetColor(color);
        m_drawingHelper->BindTexture(texture);
        m_drawingHelper->Begin(gl::kTriangleStrip);
        for (const StripVertex& vertex : strip.vertices)
        {
            const double st[2] = {vertex.u, vertex.v};
            m_drawingHelper->TexCoord(st);
            m_drawingHelper->Vertex3d(vertex.x, vertex.y, vertex.z);
        }
        m_drawingHelper->End();
    }
    if (faded)
    {
        SetColor(m_strokeColor);
    }
}

} // namespace orlend::render
