#pragma once

// Fancy edge segments: the model edges of one edge group turned, frame by frame, into styled line
// segments sorted into buckets by colour, stipple and width. The edge effects of the rendering
// options live here: profiles (silhouettes drawn wider), extensions past the corners, depth cue
// (near edges wider), jitter (several slightly displaced copies), line ends (short wider
// strokes at the ends), colouring by axis and the dashed hidden and soft edges.
//
// The view-dependent quantities come from an EdgeViewState captured from the traversal at the
// edge group. Nothing here is cached between frames: jittered edges change on every redraw.
// Under the options where only profiles depend on the view, the shader keeps the lines of
// most edges instead (KeptEdgeLines.h) and comes here only for the rest.

#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vor::Sg
{
class vlCommonTraversal;
} // namespace Vor::Sg

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::model
{
class CEdge;
class CTarvioModel;
class CVertex;
} // namespace orlend::model

namespace tarvio::graphics
{

class PassSettings;

// The style of a bucket: a pool colour index (-1 the group's material colour), a line stipple
// index of the pool (-1 none, 0 pattern 0x0F0F, 1 pattern 0x3333) and a width in pixels,
// ordered lexicographically.
struct EdgeStyleKey
{
    int32_t color = -1;
    int32_t stipple = -1;
    int32_t width = 1;

    friend bool operator<(const EdgeStyleKey& a, const EdgeStyleKey& b)
    {
        if (a.color != b.color)
        {
            return a.color < b.color;
        }
        if (a.stipple != b.stipple)
        {
            return a.stipple < b.stipple;
        }
        return a.width < b.width;
    }
    friend bool operator==(const EdgeStyleKey& a, const EdgeStyleKey& b)
    {
        return a.color == b.color && a.stipple == b.stipple && a.width == b.width;
    }
};

// Two points per segment (start, end) in the group's model coordinates, per style.
using EdgeStyleSegments = std::map<EdgeStyleKey, std::vector<Vor::Math::vlVec3f>>;

// The traversal's view at an edge group.
struct EdgeViewState
{
    orlend::model::CTarvioModel* model = nullptr;
    orlend::appearance::CRenderingOptions* options = nullptr;
    Vor::Math::vlMatrix44f modelView;
    Vor::Math::vlMatrix44f inverseModelView;
    Vor::Math::vlMatrix44f projection;
    Vor::Math::vlMatrix44f composite;
    // Model-view times the inverse view matrix: the group's model coordinates to world.
    Vor::Math::vlMatrix44f modelToWorld;
    int viewportWidth = 0;
    int viewportHeight = 0;
    float pixelSizeScale = 1.0f;
    Vor::Math::vlVec4f pixelToModelScale{0.0f, 0.0f, 0.0f, 0.0f};

    // Model and options from the settings, then SetUpView; false without traversal, model or
    // options, or when SetUpView fails.
    bool SetUp(const PassSettings* settings, Vor::Sg::vlCommonTraversal* traversal);
    // The matrices, viewport and scales; false when the model-view cannot be inverted, without
    // an attribute stack manager, or without a viewport (neither a viewport attribute in force
    // nor the traversal's own viewport size).
    bool SetUpView(Vor::Sg::vlCommonTraversal* traversal);
};

// The working record of one edge.
struct FancyEdgeRecord
{
    const orlend::model::CEdge* edge = nullptr;
    EdgeStyleKey key;
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    double midpoint[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 1.0};
    double length = 0.0;
};

// Pool colour indices the segments use.
constexpr int32_t kEdgeForegroundColor = 3;
constexpr int32_t kEdgeHighlightColor = 10;
constexpr int32_t kEdgeAxisColorX = 11;

// Appends the styled segments of one edge; nothing for a null edge or a null map.
void AddEdgeSegments(const EdgeViewState& view, const orlend::model::CEdge* edge,
                     EdgeStyleSegments* segments);

// The building blocks, in the order AddEdgeSegments uses them.

// 11, 12 or 13 when the edge, turned into world space, runs along the model's x, y or z
// drawing axis; 3 otherwise (also without a model or for a degenerate edge).
int32_t GetAxisColorIndex(const orlend::model::CEdge* edge, const EdgeViewState& view);
// 10 when the edge is selected; else by the edge colour mode: 0 gives -1, 2 the axis colour,
// any other value 3.
int32_t GetEdgeColorIndex(const orlend::model::CEdge* edge, const EdgeViewState& view);

void AddHiddenEdge(const EdgeViewState& view, const orlend::model::CEdge* edge,
                   EdgeStyleSegments& segments);
void AddSoftEdge(const EdgeViewState& view, const orlend::model::CEdge* edge,
                 EdgeStyleSegments& segments);
void AddFullEdge(const EdgeViewState& view, const orlend::model::CEdge* edge,
                 EdgeStyleSegments& segments);
void FillFancyEdgeRecord(const EdgeViewState& view, const orlend::model::CEdge* edge,
                         FancyEdgeRecord& record);

// Whether the edge is a silhouette for the ray from the eye (perspective) or along the view
// direction (parallel).
bool IsProfileInView(const EdgeViewState& view, const orlend::model::CEdge* edge);
// The eye in the group's model coordinates, and the direction the camera looks along.
Vor::Math::vlVec3f EyePosition(const EdgeViewState& view);
Vor::Math::vlVec3f ViewDirection(const EdgeViewState& view);

// Moves the record's ends past the corners where other edges meet it at an angle; true when
// either end moved.
bool ExtendEdge(const EdgeViewState& view, FancyEdgeRecord& record);
// The vector by which the edge grows at the vertex; false when it does not grow there.
bool GetExtensionAt(const EdgeViewState& view, const orlend::model::CVertex* vertex,
                    const FancyEdgeRecord& record, double extension[3]);

// Widens the record by its depth; true when the width grew.
bool ApplyDepthCue(const EdgeViewState& view, FancyEdgeRecord& record);
// The eye distance d as a fraction of the depth range: (d - near) / (far - near) for a
// standard perspective or orthographic projection. Single precision throughout.
float NormalizedDepth(const Vor::Math::vlMatrix44f& projection, float distance);
// The depth-cue width of the table for the option's DepthQueWidth at the normalized depth.
int32_t DepthCueWidth(int32_t depthQueWidth, double normalizedDepth);

// Jittered copies of the segment (drawing random numbers of the runtime sequence).
void AddJitteredSegments(const EdgeViewState& view, const EdgeStyleKey& key, const double start[3],
                         const double end[3], EdgeStyleSegments& segments);
// Short wider strokes at the edge's ends; true when any was added.
bool AddLineEnds(const EdgeViewState& view, FancyEdgeRecord& record, EdgeStyleSegments& segments);
void AddLineEnd(const EdgeViewState& view, bool atEnd, const FancyEdgeRecord& record,
                EdgeStyleSegments& segments);

// The model length `pixels` screen pixels (times the pixel-size scale) cover at the point.
double ModelLengthOfPixels(const EdgeViewState& view, double pixels, const double point[3]);

void AddSegment(const EdgeStyleKey& key, const double start[3], const double end[3],
                EdgeStyleSegments& segments);

} // namespace tarvio::graphics
