#pragma once

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{
class CEdge;
class CFace;
class CLoop;
class CSmoothNormalCache;
} // namespace orlend::model

namespace orlend::render
{
class IModelView;
}

namespace orlend::geometry
{

class CTransformation;

// A flat copy of a face's boundary: its plane and normal, and its loops (outer boundary,
// holes, then the openings that instances cut into it) as runs of vertex records. It can be
// clipped by planes without touching the model. Its arrays come from process-wide pools, as
// the records are made and dropped for every face in every frame that needs them.
//
// The accessors take loop numbers below the loop count and vertex numbers below
// LoopVertexCount.
class CPolygonLoops3d
{
public:
    struct VertexRecord
    {
        CPoint3d position;
        // The face normal, or the smooth vertex normal where the loops were built with one.
        CVector3d normal;
        // A value the builder attaches to the vertex.
        uint32_t value = 0;
        // The edge of the edge use that ends at this vertex; null for opening loops and
        // for a vertex whose arriving segment runs along a clipping plane.
        model::CEdge* edge = nullptr;
    };

    CPolygonLoops3d();
    // Build of the face's loops (see Build).
    CPolygonLoops3d(model::CFace* face, render::IModelView* view, bool outerOnly);
    CPolygonLoops3d(const CPolygonLoops3d& other);
    CPolygonLoops3d& operator=(const CPolygonLoops3d& other);
    ~CPolygonLoops3d();

    // The face's loops in order; with outerOnly only its outer loop, else the openings of
    // the face in the view follow (a face with openings clears singleLoop). False for a face
    // without loops.
    bool Build(model::CFace* face, render::IModelView* view, bool outerOnly);
    // Completes loops built with outerOnly: the outer loop's smooth normals from the cache
    // (when given), then the face's other loops and its openings.
    void BuildWithNormals(model::CFace* face, render::IModelView* view,
                          const model::CSmoothNormalCache* cache);
    // Empties both arrays and gives them back to their pools.
    void ReleaseBuffers();

    // Replaces the loops by their parts on the plane's non-negative side; clipped tells
    // whether a point had to be inserted. False when the outer loop is lost.
    bool ClipByPlane(const CPlane3d& plane, bool& clipped);
    // Over the outer loop: 0 no vertex cut by the plane, 2 all cut (or no vertices), 1 mixed.
    int32_t ClassifyOuterLoop(const CPlane3d& plane) const;

    int LoopCount() const { return static_cast<int>(loopEnds.size()); }
    int LoopVertexCount(int loop) const
    {
        return loop == 0 ? loopEnds[0] : loopEnds[loop] - loopEnds[loop - 1];
    }
    const CPoint3d& VertexPosition(int loop, int vertex) const
    {
        return Record(loop, vertex).position;
    }
    const CVector3d& VertexNormal(int loop, int vertex) const
    {
        return Record(loop, vertex).normal;
    }
    uint32_t VertexValue(int loop, int vertex) const { return Record(loop, vertex).value; }
    model::CEdge* VertexEdge(int loop, int vertex) const { return Record(loop, vertex).edge; }
    // The segment arriving at the vertex (from the previous vertex of the same loop,
    // cyclically); returns the vertex's value.
    uint32_t GetEdgeSegment(int loop, int vertex, CPoint3d& start, CPoint3d& end) const;
    // The same segment with the edge stored at the vertex.
    model::CEdge* GetEdgeSegmentEdge(int loop, int vertex, CPoint3d& start, CPoint3d& end) const;

    std::vector<VertexRecord> vertices;
    // Loop i occupies records loopEnds[i - 1] to loopEnds[i] - 1 (loop 0 starts at 0).
    std::vector<int32_t> loopEnds;
    CPlane3d plane{0.0, 0.0, 1.0, 0.0};
    CVector3d normal{0.0, 0.0, 1.0};
    model::CFace* face = nullptr;
    bool hasSmoothNormals = false;
    bool singleLoop = true;

    // Adds one loop of at least three edge uses: a record per use (starting with the loop's
    // last use), its end vertex mapped by the transformation, the normal from the cache
    // (else the loops' normal), the use's edge with withEdges; in reverse order when
    // reversed.
    void AddLoop(const model::CLoop* loop, const CTransformation* transformation,
                 const model::CSmoothNormalCache* cache, bool reversed, bool withEdges);

private:
    int LoopStart(int loop) const { return loop == 0 ? 0 : loopEnds[loop - 1]; }
    const VertexRecord& Record(int loop, int vertex) const
    {
        return vertices[static_cast<std::size_t>(LoopStart(loop) + vertex)];
    }
    void AddOpenings(model::CFace* face, render::IModelView* view);
    void SetOuterLoopNormals(const model::CLoop* outer, const model::CSmoothNormalCache& cache);
};

// The side of a point against a plane as the clip and the cut see it: 0 on the plane
// (within kLengthTolerance), -1 behind it, 1 in front.
int PlaneSide(const CPlane3d& plane, const CPoint3d& point);

} // namespace orlend::geometry
