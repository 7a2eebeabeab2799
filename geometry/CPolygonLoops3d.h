#pragma once

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{

// The loops of a face (outer boundary, holes, openings) as flat arrays, built and clipped
// by the face code: vertex records in loop order, and for each loop the index one past its
// last record. The accessors take loop numbers below the loop count and vertex numbers
// below LoopVertexCount.
class CPolygonLoops3d
{
public:
    struct VertexRecord
    {
        CPoint3d position;
        // The vertex normal, where the builder supplies one.
        CVector3d normal;
        // A value the builder attaches to the vertex.
        uint32_t value = 0;
    };

    std::vector<VertexRecord> vertices;
    // Loop i occupies records loopEnds[i - 1] to loopEnds[i] - 1 (loop 0 starts at 0).
    std::vector<int32_t> loopEnds;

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
    // The edge ending at the vertex (from the previous vertex of the same loop, cyclically);
    // returns the vertex's value.
    uint32_t GetEdgeSegment(int loop, int vertex, CPoint3d& start, CPoint3d& end) const;

private:
    int LoopStart(int loop) const { return loop == 0 ? 0 : loopEnds[loop - 1]; }
    const VertexRecord& Record(int loop, int vertex) const
    {
        return vertices[static_cast<std::size_t>(LoopStart(loop) + vertex)];
    }
};

} // namespace orlend::geometry
