/*
 * Turns model edges into line segments grouped by style key, for one view at a time. EdgeViewState
 * has to be set up first, because the profile test, the colours and the pixel lengths read its
 * matrices and options. AddEdgeSegments sends an edge down the hidden, soft or full path. The full
 * path fills a FancyEdgeRecord that the following steps change in place: the ends are extended,
 * the key is widened, and plain or jittered segments and line ends are added. All paths finish in
 * AddSegment.
 */
#include "scenegraph/FancyEdges.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/SystemQueries.h"
#include "geometry/Tolerance.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/PassSettings.h"
#include "velmoraext/ShaderLibrary.h"

#include <algorithm>
#include <cmath>

namespace tarvio::graphics
{

using orlend::model::CEdge;
using orlend::model::CVertex;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;

namespace
{

// cos 45 degrees: the angle limit of extensions.
constexpr double kCos45 = 0.7071067811;
// A perspective matrix has 0 as its last diagonal element and a parallel projection has 1, so a
// tiny bound tells them apart.
constexpr float kPerspectiveTolerance = 1e-6f;

void ToArray(const orlend::geometry::CPoint3d& p, double out[3])
{
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

vlVec3f ToVec(const double p[3])
{
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

double Distance(const double a[3], const double b[3])
{
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The unit direction from a to b; false (and zero) for coincident points.
bool UnitDirection(const double a[3], const double b[3], double out[3])
{
    const double length = Distance(a, b);
    if (!(length > 0.0))
    {
        out[0] = out[1] = out[2] = 0.0;
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        out[i] = (b[i] - a[i]) / length;
    }
    return true;
}

bool IsPerspective(const vlMatrix44f& projection)
{
    return std::fabs(projection(3, 3)) < kPerspectiveTolerance;
}

const orlend::appearance::CRenderingOptions& Options(const EdgeViewState& view)
{
    return *view.options;
}

// Rows of the depth-cue table: thresholds of the normalized depth and the widths below them;
// past the last threshold the width is 1.
struct DepthCueRow
{
    int count;
    float thresholds[10];
    int widths[10];
};

// DepthCueWidth computes the row index from this order, so moving or adding a row means changing
// that formula too. Thresholds must rise within a row, because the first one above the depth wins.
const DepthCueRow kDepthCueRows[] = {
    // 10 or more
    {9, {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.6f}, {10, 9, 8, 7, 6, 5, 4, 3, 2}},
    // 9
    {8, {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.5f}, {9, 8, 7, 6, 5, 4, 3, 2}},
    // 8
    {7, {0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.5f}, {8, 7, 6, 5, 4, 3, 2}},
    // 7
    {6, {0.1f, 0.17f, 0.25f, 0.32f, 0.4f, 0.5f}, {7, 6, 5, 4, 3, 2}},
    // 6
    {5, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {6, 5, 4, 3, 2}},
    // 5
    {4, {0.15f, 0.25f, 0.35f, 0.5f}, {5, 4, 3, 2}},
    // 4
    {3, {0.15f, 0.35f, 0.5f}, {4, 3, 2}},
    // 2 or 3
    {2, {0.25f, 0.5f}, {3, 2}},
};

} // namespace

// EdgeViewState

bool EdgeViewState::SetUp(const PassSettings* settings, Vor::Sg::vlCommonTraversal* traversal)
{
    if (traversal == nullptr || settings == nullptr || settings->model == nullptr ||
        settings->options == nullptr)
    {
        return false;
    }
    model = settings->model;
    options = settings->options;
    return SetUpView(traversal);
}

bool EdgeViewState::SetUpView(Vor::Sg::vlCommonTraversal* traversal)
{
    if (traversal == nullptr)
    {
        return false;
    }
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    if (stacks == nullptr)
    {
        return false;
    }
    vlMatrix44f inverse;
    // Inverted into a local, so that a matrix without an inverse fails before any field changes.
    // All checks stand before the first assignment below, and a failed call leaves the earlier
    // view fields as they were.
    if (inverse.invert(traversal->getTopMatrix()) != Vor::Core::kSuccess)
    {
        return false;
    }
    // The viewport attribute in force; the traversal's own viewport when none is pushed
    // (the scene starts its traversals with the view's viewport size).
    int width = traversal->getViewportWidth();
    int height = traversal->getViewportHeight();
    const auto* viewport = Vor::Attrs::vlViewportAttr::dynamicCast(
        stacks->getTop(Vor::Attrs::vlViewportAttr::getClassMetaSafe()));
    if (viewport != nullptr && viewport->w > 0 && viewport->h > 0)
    {
        width = viewport->w;
        height = viewport->h;
    }
    if (width <= 0 || height <= 0)
    {
        return false;
    }
    modelView = traversal->getTopMatrix();
    inverseModelView = inverse;
    projection = traversal->getTopProjection();
    composite = traversal->getCompositeMatrix();
    // Vectors are rows here, so the left factor applies first: model to eye, then eye to world.
    modelToWorld.multiply(modelView, traversal->getInverseViewMatrix());
    viewportWidth = width;
    viewportHeight = height;
    pixelSizeScale = Vor::tarvio::PixelSizeScale::GetValue(traversal);
    pixelToModelScale = traversal->getPixelToModelScale();
    return true;
}

// Colours

int32_t GetAxisColorIndex(const CEdge* edge, const EdgeViewState& view)
{
    if (edge == nullptr || view.model == nullptr)
    {
        return kEdgeForegroundColor;
    }
    double start[3];
    double end[3];
    double direction[3];
    ToArray(edge->GetStartPosition(), start);
    ToArray(edge->GetEndPosition(), end);
    if (!UnitDirection(start, end, direction))
    {
        return kEdgeForegroundColor;
    }
    vlVec3f world;
    world.transformVector(ToVec(direction), view.modelToWorld);
    // A scaled instance must not change the colour: only the turned direction counts.
    const orlend::geometry::CUnitVector3d d(world[0], world[1], world[2]);
    if (d.LengthSquared() == 0.0)
    {
        return kEdgeForegroundColor;
    }
    const orlend::model::CMorrelCS& axes = view.model->GetAxes();
    for (int i = 0; i < 3; ++i)
    {
        // For unit vectors the length of the cross product is the sine of the angle between them,
        // so an edge running either way along the axis matches.
        if (d.Cross(axes.GetAxis(i)).LengthSquared() < orlend::geometry::kLengthToleranceSquared)
        {
            return kEdgeAxisColorX + i;
        }
    }
    return kEdgeForegroundColor;
}

// Selection wins over the colour mode, and a view without options counts as foreground mode.
// By-material mode returns -1, so the result cannot be used as a table index unchecked.
int32_t GetEdgeColorIndex(const CEdge* edge, const EdgeViewState& view)
{
    if (edge != nullptr && edge->IsSelected())
    {
        return kEdgeHighlightColor;
    }
    const int32_t mode = view.options != nullptr ? view.options->GetEdgeColorMode()
                                                 : orlend::appearance::kEdgeColorForeground;
    if (mode == orlend::appearance::kEdgeColorByMaterial)
    {
        return -1;
    }
    if (mode == orlend::appearance::kEdgeColorByAxis)
    {
        return GetAxisColorIndex(edge, view);
    }
    return kEdgeForegroundColor;
}

// The three kinds of edges

void AddEdgeSegments(const EdgeViewState& view, const CEdge* edge, EdgeStyleSegments* segments)
{
    if (edge == nullptr || segments == nullptr || view.options == nullptr)
    {
        return;
    }
    // The hidden flag is tested first: an edge that is both hidden and soft takes the hidden path
    // and is not considered as a profile.
    if (edge->HasHiddenFlag())
    {
        AddHiddenEdge(view, edge, *segments);
    }
    else if (edge->GetFlagBit3())
    {
        AddSoftEdge(view, edge, *segments);
    }
    else
    {
        AddFullEdge(view, edge, *segments);
    }
}

// Adds one straight segment, without extension, depth cue or jitter. The middle value of the key
// is 1 here, 0 for soft edges and -1 for full ones.
void AddHiddenEdge(const EdgeViewState& view, const CEdge* edge, EdgeStyleSegments& segments)
{
    if (!edge->IsSelected() && !Options(view).GetDrawHidden())
    {
        return;
    }
    double start[3];
    double end[3];
    ToArray(edge->GetStartPosition(), start);
    ToArray(edge->GetEndPosition(), end);
    AddSegment({GetEdgeColorIndex(edge, view), 1, 1}, start, end, segments);
}

// A profile goes on to AddFullEdge, which repeats the profile test and so picks the silhouette
// width. With the strokes edge type a profile adds nothing, even when selected. Any other soft
// edge follows the same visibility rule as a hidden one.
void AddSoftEdge(const EdgeViewState& view, const CEdge* edge, EdgeStyleSegments& segments)
{
    const bool profile = Options(view).GetDrawSilhouettes() && IsProfileInView(view, edge);
    if (profile)
    {
        if (Options(view).GetEdgeType() != orlend::appearance::kEdgeTypeStrokes)
        {
            AddFullEdge(view, edge, segments);
        }
        return;
    }
    if (!edge->IsSelected() && !Options(view).GetDrawHidden())
    {
        return;
    }
    double start[3];
    double end[3];
    ToArray(edge->GetStartPosition(), start);
    ToArray(edge->GetEndPosition(), end);
    AddSegment({GetEdgeColorIndex(edge, view), 0, 1}, start, end, segments);
}

// The order of steps matters. The silhouette width is set before the depth cue, which only ever
// widens. The extension also precedes the depth cue, which reads the midpoint that ExtendEdge
// moves. Line ends come last, because they widen the key that the edge's own segment uses.
void AddFullEdge(const EdgeViewState& view, const CEdge* edge, EdgeStyleSegments& segments)
{
    FancyEdgeRecord record;
    FillFancyEdgeRecord(view, edge, record);
    const orlend::appearance::CRenderingOptions& options = Options(view);
    if (options.GetDrawSilhouettes() && IsProfileInView(view, edge))
    {
        record.key.width = options.GetSilhouetteWidth();
    }
    else if (options.GetEdgeDisplayMode() == 0 && !edge->IsSelected())
    {
        return;
    }
    ExtendEdge(view, record);
    ApplyDepthCue(view, record);
    if (options.GetJitterEdges())
    {
        AddJitteredSegments(view, record.key, record.start, record.end, segments);
    }
    else
    {
        AddSegment(record.key, record.start, record.end, segments);
    }
    AddLineEnds(view, record, segments);
}

void FillFancyEdgeRecord(const EdgeViewState& view, const CEdge* edge, FancyEdgeRecord& record)
{
    record.edge = edge;
    record.key = {GetEdgeColorIndex(edge, view), -1, 1};
    ToArray(edge->GetStartPosition(), record.start);
    ToArray(edge->GetEndPosition(), record.end);
    ToArray(edge->GetMidpoint(), record.midpoint);
    // The result is not tested: an edge of zero length keeps a zero direction, on which ExtendEdge
    // returns early.
    UnitDirection(record.start, record.end, record.direction);
    record.length = Distance(record.start, record.end);
}

// Profiles

vlVec3f EyePosition(const EdgeViewState& view)
{
    // With row vectors, the eye point (0, 0, 0, 1) times the inverse is simply row 3, the eye in
    // model coordinates.
    const vlVec4f row = view.inverseModelView.getRow(3);
    float w = row[3];
    vlVec3f eye(row[0], row[1], row[2]);
    if (std::fabs(w - 1.0f) > static_cast<float>(orlend::geometry::kLengthTolerance))
    {
        // A w of 2 halves the coordinates; the floor keeps a zero or negative w out of the
        // division.
        w = std::max(w, 0.001f);
        eye = eye * (1.0f / w);
    }
    return eye;
}

vlVec3f ViewDirection(const EdgeViewState& view)
{
    // The eye looks along its negative z axis, so its direction in model coordinates is row 2 with
    // the signs turned. The vector is not normalized, and a scaled instance changes its length.
    const vlVec4f row = view.inverseModelView.getRow(2);
    return {-row[0], -row[1], -row[2]};
}

// Under perspective each edge gets its own ray, from the eye to its midpoint; under a parallel
// projection one direction serves them all. Both are in model coordinates, like the edge, so the
// edge itself needs no transformation.
bool IsProfileInView(const EdgeViewState& view, const CEdge* edge)
{
    orlend::geometry::CVector3d ray;
    if (IsPerspective(view.projection))
    {
        const vlVec3f eye = EyePosition(view);
        const orlend::geometry::CPoint3d mid = edge->GetMidpoint();
        ray = orlend::geometry::CUnitVector3d(mid.x - eye[0], mid.y - eye[1], mid.z - eye[2]);
    }
    else
    {
        const vlVec3f d = ViewDirection(view);
        ray = orlend::geometry::CVector3d(d[0], d[1], d[2]);
    }
    return edge->FacesOneSide(ray);
}

// Extensions

bool ExtendEdge(const EdgeViewState& view, FancyEdgeRecord& record)
{
    const orlend::appearance::CRenderingOptions& options = Options(view);
    if (!options.GetExtendLines())
    {
        return false;
    }
    const CEdge* edge = record.edge;
    const CVertex* startVertex = edge->GetStartVertex();
    const CVertex* endVertex = edge->GetEndVertex();
    const orlend::model::CCurve* curve = edge->GetCurve();
    // An end can grow only where another edge meets it. Within a curve only the first edge grows
    // at its start and only the last at its end, so the joints between stay free of overshoot.
    const bool atStart = CVertex::GetEdgeCount(startVertex) >= 2 &&
                         (curve == nullptr || edge->GetCurveFirstEdge() == edge);
    const bool atEnd = CVertex::GetEdgeCount(endVertex) >= 2 &&
                       (curve == nullptr || edge->GetCurveLastEdge() == edge);
    if (!atStart && !atEnd)
    {
        return false;
    }
    // An edge pointing toward or away from the viewer by less than 45 degrees keeps its
    // length; a degenerate one has no direction and never grows.
    vlVec3f eyeDirection;
    eyeDirection.transformVector(ToVec(record.direction), view.modelView);
    const float eyeLength = eyeDirection.length();
    // A unit direction of (0.6, 0, 0.8) in eye coordinates has 0.8 along the viewing axis, above
    // 0.707, and is not extended.
    if (!(eyeLength > 0.0f) || std::fabs(eyeDirection[2] / eyeLength) > kCos45)
    {
        return false;
    }
    const int32_t extension = options.GetLineExtension();
    if (extension <= 0)
    {
        return false;
    }
    // Both extensions together must fit into the edge: 5 pixels at 0.1 model units each need a
    // length of at least 1.
    if (2.0 * ModelLengthOfPixels(view, 1.0, record.midpoint) * extension > record.length)
    {
        return false;
    }
    bool moved = false;
    double v[3];
    // Both ends are judged against the original length, which is refreshed only after the moves.
    // The offset points from start to end, hence minus here and plus at the other end.
    if (atStart && GetExtensionAt(view, startVertex, record, v))
    {
        for (int i = 0; i < 3; ++i)
        {
            record.start[i] -= v[i];
        }
        moved = true;
    }
    if (atEnd && GetExtensionAt(view, endVertex, record, v))
    {
        for (int i = 0; i < 3; ++i)
        {
            record.end[i] += v[i];
        }
        moved = true;
    }
    if (!moved)
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        record.midpoint[i] = 0.5 * record.start[i] + 0.5 * record.end[i];
    }
    record.length = Distance(record.start, record.end);
    return true;
}

bool GetExtensionAt(const EdgeViewState& view, const CVertex* vertex, const FancyEdgeRecord& record,
                    double extension[3])
{
    extension[0] = extension[1] = extension[2] = 0.0;
    if (vertex == nullptr)
    {
        return false;
    }
    const orlend::model::CCurve* curve = record.edge->GetCurve();
    bool found = false;
    // Looks for one other edge at 45 degrees or more to this one. A perpendicular edge gives a dot
    // of 0 and passes; one at 30 degrees gives 0.866 and does not. The absolute value makes it
    // irrelevant which way the other edge runs, and edges of the same curve or without length do
    // not count.
    for (int32_t i = 0; i < vertex->GetEdgeCount() && !found; ++i)
    {
        const CEdge* other = vertex->GetEdgeAt(i);
        if (other == nullptr || other == record.edge ||
            (curve != nullptr && other->GetCurve() == curve))
        {
            continue;
        }
        double a[3];
        double b[3];
        double d[3];
        ToArray(other->GetStartPosition(), a);
        ToArray(other->GetEndPosition(), b);
        if (!UnitDirection(a, b, d))
        {
            continue;
        }
        const double dot =
            record.direction[0] * d[0] + record.direction[1] * d[1] + record.direction[2] * d[2];
        found = std::fabs(dot) < kCos45;
    }
    if (!found)
    {
        return false;
    }
    double position[3];
    ToArray(vertex->GetPosition(), position);
    // Measured again at the vertex, because under perspective a pixel covers more model length
    // farther from the eye. The check at the midpoint in ExtendEdge therefore does not bound this
    // value, and the limit of half the edge below does.
    const double length = ModelLengthOfPixels(view, Options(view).GetLineExtension(), position);
    double size = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        extension[i] = record.direction[i] * length;
        size += extension[i] * extension[i];
    }
    if (std::sqrt(size) > 0.5 * record.length)
    {
        extension[0] = extension[1] = extension[2] = 0.0;
        return false;
    }
    return true;
}

// Depth cue

float NormalizedDepth(const vlMatrix44f& projection, float distance)
{
    // For matrices of the usual OpenGL form both branches reduce to (distance - near) / (far -
    // near), which is 0 at the near plane and 1 at the far one. With near 1 and far 101,
    // perspective gives a = -1.02 and b = -2.02, and a distance of 26 yields -0.01 + 0.26 = 0.25.
    const float a = projection(2, 2);
    const float b = projection(3, 2);
    if (IsPerspective(projection))
    {
        const float c = (a + 1.0f) / 2.0f;
        const float d = (1.0f - a) / 2.0f;
        return c + 2.0f * distance * c * d / b;
    }
    return (b + 1.0f) / 2.0f - a * distance / 2.0f;
}

int32_t DepthCueWidth(int32_t depthQueWidth, double normalizedDepth)
{
    if (depthQueWidth < 2)
    {
        return 1;
    }
    // Settings 9 down to 4 map to rows 1 to 6. Setting 5 uses row 5, where a depth of 0.3 passes
    // 0.15 and 0.25 and stops at 0.35, giving width 3.
    const int row = depthQueWidth >= 10 ? 0 : (depthQueWidth <= 3 ? 7 : 10 - depthQueWidth);
    const DepthCueRow& cue = kDepthCueRows[row];
    const auto g = static_cast<float>(normalizedDepth);
    for (int i = 0; i < cue.count; ++i)
    {
        if (g < cue.thresholds[i])
        {
            return cue.widths[i];
        }
    }
    return 1;
}

bool ApplyDepthCue(const EdgeViewState& view, FancyEdgeRecord& record)
{
    const orlend::appearance::CRenderingOptions& options = Options(view);
    if (!options.GetDrawDepthQue() || options.GetDepthQueWidth() < 2)
    {
        return false;
    }
    vlVec3f eye;
    eye.transformPoint(ToVec(record.midpoint), view.modelView);
    // This is the straight distance from the eye, not the depth along the view axis, so an edge at
    // the side of the view counts as farther than one in the middle at the same depth.
    const float g = NormalizedDepth(view.projection, eye.length());
    const int32_t width = DepthCueWidth(options.GetDepthQueWidth(), g);
    // Never narrows, so a silhouette already wider than the cue keeps its width.
    if (width > record.key.width)
    {
        record.key.width = width;
        return true;
    }
    return false;
}

// Jitter

void AddJitteredSegments(const EdgeViewState& view, const EdgeStyleKey& key, const double start[3],
                         const double end[3], EdgeStyleSegments& segments)
{
    // Window positions of both ends (after the perspective divide, so that the length is
    // in pixels under either projection).
    const vlVec4f half(static_cast<float>(view.viewportWidth) / 2.0f,
                       static_cast<float>(view.viewportHeight) / 2.0f, 0.5f, 0.0f);
    vlVec3f window[2];
    const double* ends[2] = {start, end};
    for (int k = 0; k < 2; ++k)
    {
        vlVec4f clip;
        const vlVec3f p = ToVec(ends[k]);
        clip.transformPoint(vlVec4f(p[0], p[1], p[2], 1.0f), view.composite);
        // A point level with or behind the eye has no meaningful divide; using 1 keeps the
        // division away from zero and negative values.
        const float w = clip[3] > 0.0f ? clip[3] : 1.0f;
        for (int i = 0; i < 3; ++i)
        {
            window[k][i] = clip[i] / w * half[i] + half[i];
        }
    }
    const double b = (window[1] - window[0]).length();
    // Also leaves out an edge whose ends have no window position (a length that is not a number).
    if (!(b >= 1.0))
    {
        return;
    }
    // Only 0, 1 and 2 matter below; a length too large for an int gives 2.
    const int c = b * 0.1 >= 2.0 ? 2 : static_cast<int>(b * 0.1);
    // Edges under 10 pixels are not jittered. One of 7 pixels is dropped when the draw between 0
    // and 7 is at most 2, and is otherwise added straight. Control then runs on, but amplitude and
    // copies are both 0, so the loop adds nothing more.
    if (c < 1)
    {
        if (orlend::utils::RandomInRange(0.0, b) <= 2.0)
        {
            return;
        }
        AddSegment(key, start, end, segments);
    }
    // An edge of 15 pixels has amplitude 1 and one copy, or two when the draw exceeds 10. One of
    // 50 pixels has amplitude 2 and two or three copies.
    const int amplitude = std::min(c, 2);
    const int copies = amplitude + (orlend::utils::RandomInRange(0.0, b) > 10.0 ? 1 : 0);
    // Converted separately for each end, because under perspective the same number of pixels is a
    // different model length at each depth.
    const double ra = ModelLengthOfPixels(view, amplitude, start);
    const double rb = ModelLengthOfPixels(view, amplitude, end);
    for (int copy = 0; copy < copies; ++copy)
    {
        double movedStart[3];
        double movedEnd[3];
        for (int i = 0; i < 3; ++i)
        {
            // Every coordinate of both ends takes its own draw, so the copies differ in slope as
            // well as position.
            movedStart[i] = start[i] + orlend::utils::RandomIntInRange(-1, 1) * ra;
        }
        for (int i = 0; i < 3; ++i)
        {
            movedEnd[i] = end[i] + orlend::utils::RandomIntInRange(-1, 1) * rb;
        }
        AddSegment(key, movedStart, movedEnd, segments);
    }
}

// Line ends

bool AddLineEnds(const EdgeViewState& view, FancyEdgeRecord& record, EdgeStyleSegments& segments)
{
    const orlend::appearance::CRenderingOptions& options = Options(view);
    if (!options.GetDrawLineEnds() || options.GetLineEndWidth() <= 1)
    {
        return false;
    }
    bool atStart = true;
    bool atEnd = true;
    // A closed curve has no ends. In an open one only the outermost edges carry them, while an
    // edge without a curve carries both.
    if (const orlend::model::CCurve* curve = record.edge->GetCurve())
    {
        if (curve->IsClosed(true))
        {
            return false;
        }
        atStart = record.edge->GetCurveFirstEdge() == record.edge;
        atEnd = record.edge->GetCurveLastEdge() == record.edge;
    }
    if (!atStart && !atEnd)
    {
        return false;
    }
    // Changes the caller's record, so the edge's own segment has to be added before this call, as
    // AddFullEdge does.
    record.key.width += 2;
    if (atStart)
    {
        AddLineEnd(view, false, record, segments);
    }
    if (atEnd)
    {
        AddLineEnd(view, true, record, segments);
    }
    return true;
}

// Lays a short piece over the edge, from its end inward. The line end width option sets the length
// of this piece in pixels; its thickness comes from the widened key.
void AddLineEnd(const EdgeViewState& view, bool atEnd, const FancyEdgeRecord& record,
                EdgeStyleSegments& segments)
{
    const double* p = atEnd ? record.end : record.start;
    const double sign = atEnd ? -1.0 : 1.0;
    const double length = ModelLengthOfPixels(view, Options(view).GetLineEndWidth(), p);
    double s[3];
    double size = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        s[i] = sign * record.direction[i] * length;
        size += s[i] * s[i];
    }
    size = std::sqrt(size);
    // At most a third of the edge, so two ends leave the middle third uncovered: a piece of 4 on
    // an edge of 9 is scaled by 0.75 to 3.
    const double limit = record.length / 3.0;
    if (size > limit && size > 0.0)
    {
        for (double& value : s)
        {
            value *= limit / size;
        }
    }
    const double q[3] = {p[0] + s[0], p[1] + s[1], p[2] + s[2]};
    if (Options(view).GetJitterEdges())
    {
        AddJitteredSegments(view, record.key, p, q, segments);
    }
    else
    {
        AddSegment(record.key, p, q, segments);
    }
}

// Shared pieces

double ModelLengthOfPixels(const EdgeViewState& view, double pixels, const double point[3])
{
    // Extensions, jitter and line ends all convert through here, so pixelSizeScale affects them
    // alike.
    return view.pixelToModelScale.computeModelSpaceDiameter(
        ToVec(point), static_cast<float>(pixels * view.pixelSizeScale));
}

void AddSegment(const EdgeStyleKey& key, const double start[3], const double end[3],
                EdgeStyleSegments& segments)
{
    // Creates the bucket on the first use of a key. Points go in as pairs, so a start has an even
    // index and its end follows it; adding a single point would shift all later segments.
    std::vector<vlVec3f>& bucket = segments[key];
    bucket.push_back(ToVec(start));
    bucket.push_back(ToVec(end));
}

} // namespace tarvio::graphics
