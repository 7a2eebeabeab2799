#pragma once

// The lines of one edge group that the fancy edge shader keeps between frames.
//
// Without depth cue, extensions, jitter, line ends and colouring by axis, an edge's bucket
// depends on the view only through its profile test, and most edges give the same answer from
// every side:
// - an edge with fewer than two faces is always a profile;
// - an edge between two faces of one plane (the same normal, the uses running opposite ways,
//   or opposite normals and the uses running the same way) is a profile only where the view
//   ray grazes that plane; the planes of such edges are tested once per frame, and a frame
//   in which one of them may be grazed draws the group edge by edge as before;
// - any other edge (two faces at an angle, more than two faces) is tested every frame.
// The segments of the first two kinds, and of every edge whose bucket does not depend on the
// answer, are put once into one kept line geometry per bucket; each frame tests only the
// others and makes only their lines. The kept buckets are made again when an option they
// depend on changes; the group itself is rebuilt by the model graph when its edges change.
//
// The styles that need every edge every frame keep the edge-by-edge path: depth cue (each
// edge's width by its eye distance), extensions and line ends (lengths in pixels at the
// edge's ends), jitter (random strokes on every redraw) and colouring by axis (the colour
// follows the placement the group is drawn under).

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "scenegraph/FancyEdges.h"
#include "velmoraext/LineNodes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vor::Sg
{
class vlGeometry;
} // namespace Vor::Sg

namespace tarvio::graphics
{

class KeptEdgeLines : public Vor::tarvio::EdgeGroupKept
{
public:
    // How an edge's profile test can answer.
    enum class ProfileKind : uint8_t
    {
        kAlways,  // fewer than two faces
        kInPlane, // two faces of one plane: only where the view grazes it
        kTested,  // anything else
    };

    // The option values the kept buckets depend on.
    struct Signature
    {
        int32_t colorMode = 0;
        int32_t displayMode = 0;
        int32_t edgeType = 0;
        int32_t silhouetteWidth = 1;
        bool drawHidden = false;
        bool silhouettes = false;

        friend bool operator==(const Signature&, const Signature&) = default;
    };

    // Whether the options leave every edge's segments to its profile test alone.
    static bool CanKeep(const orlend::appearance::CRenderingOptions& options);
    static Signature SignatureOf(const orlend::appearance::CRenderingOptions& options);
    static ProfileKind ClassifyProfile(const orlend::model::CEdge* edge);

    // The option-independent part of a group's kept lines (each edge's record and the planes
    // of its in-plane edges), made from the list on any thread while nothing changes the
    // model; the group takes it with setKept on the scene graph's thread, and Get then adds
    // the buckets for the options.
    static std::unique_ptr<KeptEdgeLines> Classified(const Vor::tarvio::EdgeList& list);

    // The group's kept lines, made (or made again for changed options) when needed; null when
    // the group has no edge list.
    static KeptEdgeLines* Get(Vor::tarvio::EdgeGroup* group,
                              const orlend::appearance::CRenderingOptions& options);

    // False when a plane of in-plane edges whose answer matters may be grazed by the view:
    // the frame must then go edge by edge.
    bool PlanesClear(const EdgeViewState& view) const;
    // The lines of the edges tested every frame, into their buckets' frame points.
    void CollectTested(const EdgeViewState& view);

    struct Bucket
    {
        EdgeStyleKey key;
        // The kept segments (null when none); their count of points.
        Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> kept;
        uint32_t keptPoints = 0;
        // This frame's segments of tested edges; the room stays from frame to frame.
        std::vector<Vor::Math::vlVec3f> frame;
    };
    // In key order.
    const std::vector<Bucket>& GetBuckets() const { return m_buckets; }
    uint32_t GetTestedCount() const { return static_cast<uint32_t>(m_tested.size()); }
    uint32_t GetEdgeCount() const { return static_cast<uint32_t>(m_edges.size()); }

private:
    // 16 bytes an edge, kept as long as the group: the kept segments' ends are read from the
    // edge when the buckets are made, and only the edges tested every frame keep theirs.
    struct EdgeRecord
    {
        const orlend::model::CEdge* edge = nullptr;
        ProfileKind kind = ProfileKind::kTested;
        // The index of the edge's plane (in-plane edges only).
        uint32_t plane = 0;
    };
    struct Plane
    {
        double normal[3] = {0.0, 0.0, 0.0};
        // The range of normal . midpoint and the box of the midpoints of its edges.
        double low = 0.0;
        double high = 0.0;
        double boxMin[3] = {0.0, 0.0, 0.0};
        double boxMax[3] = {0.0, 0.0, 0.0};
        // Whether the answer of one of its edges changes its bucket.
        bool matters = false;
    };
    struct Tested
    {
        uint32_t edge = 0;
        // Bucket indices for a profile and for not one; -1 draws nothing.
        int32_t ifProfile = -1;
        int32_t ifNot = -1;
        // The segment's ends, for the frames.
        Vor::Math::vlVec3f start;
        Vor::Math::vlVec3f end;
    };

    void Classify(const Vor::tarvio::EdgeList& list);
    // The group, when known, lends its own segments to a bucket that keeps all of them.
    void MakeBuckets(const orlend::appearance::CRenderingOptions& options,
                     const Vor::tarvio::EdgeGroup* group);

    std::vector<EdgeRecord> m_edges;
    std::vector<Plane> m_planes;
    std::vector<Bucket> m_buckets;
    std::vector<Tested> m_tested;
    Signature m_signature;
    bool m_hasBuckets = false;
};

} // namespace tarvio::graphics
