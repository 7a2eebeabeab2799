#pragma once

// The pieces of a stroked edge polyline (CMorrelView::DrawPolylineDepthCued): the visible runs
// of the polyline's screen projection, found by sampling the item buffer, and the textured
// triangle strip of one run in screen coordinates.

#include <functional>
#include <vector>

namespace orlend::render
{

// A screen point (pixels, y downwards) with its projected depth and its stroke weight.
struct StrokePoint
{
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
    double weight = 1.0;
};

// One segment of the projected polyline, from the previous vertex to the next.
struct StrokeSegment
{
    StrokePoint a;
    StrokePoint b;
    // Skipped segments (behind the eye, outside the viewport) sample nothing.
    bool skip = false;
};

struct StrokeRun
{
    std::vector<StrokePoint> points;
    int samples = 0;
    // The run starts or ends where the line disappears behind something (not at a vertex
    // of the polyline's ends).
    bool startsInside = false;
    bool endsInside = false;
    bool atFirstVertex = false;
    bool atLastVertex = false;
};

// The sampling of the runs: step in pixels, the fewest samples a drawn run has, and whether a
// screen point shows the polyline.
struct StrokeSampling
{
    double step = 8.0;
    int minSamples = 2;
    std::function<bool(double x, double y)> visible;
};

// The runs that have at least minSamples visible samples, in order.
std::vector<StrokeRun> FindStrokeRuns(const std::vector<StrokeSegment>& segments,
                                      const StrokeSampling& sampling);

struct StrokeShape
{
    double minLength = 0.0;
    double fadeLength = 0.0;
    double width = 16.0;
    bool useHalo = true;
    double halo = 6.0;
    bool extend = false;
    double extension = 0.0;
    bool depthCue = false;
    bool emphasise = false;
    double lineWidthScale = 1.0;
    double viewportHeight = 0.0;
};

// A vertex of the strip: texture coordinates and the position (x, viewport height - y, 0.5).
struct StripVertex
{
    double u = 0.0;
    double v = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.5;
};

// The run's halo and extension applied, its total screen length, and the strip's vertices;
// an empty strip when the run is shorter than the minimum length. fadeAlpha answers the
// alpha fraction (1 when the run is not faded).
struct StrokeStrip
{
    double total = 0.0;
    double fadeAlpha = 1.0;
    std::vector<StripVertex> vertices;
};
StrokeStrip BuildStrokeStrip(StrokeRun run, const StrokeShape& shape);

} // namespace orlend::render
