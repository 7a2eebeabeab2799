#include "geometry/CPolygonLoops3d.h"

namespace orlend::geometry
{

uint32_t CPolygonLoops3d::GetEdgeSegment(int loop, int vertex, CPoint3d& start, CPoint3d& end) const
{
    const int previous = vertex == 0 ? LoopVertexCount(loop) - 1 : vertex - 1;
    start = VertexPosition(loop, previous);
    end = VertexPosition(loop, vertex);
    return VertexValue(loop, vertex);
}

} // namespace orlend::geometry
