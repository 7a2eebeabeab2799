#pragma once

// Intersection of the faces of two solids (or of one solid with itself): where two faces
// cross, the stretch of their planes' meeting line that lies on both becomes a new edge for
// each component whose face it does not already bound. The edges are free (in no component)
// until ImprintEdges adds them.

#include <cstdint>
#include <set>
#include <vector>

namespace orlend::geometry
{
class CLine3d;
class CPoint3d;
} // namespace orlend::geometry

namespace orlend::model
{

class CComponent;
class CEdge;
class CFace;

// Splits every face with a vertex farther than a tenth of the length tolerance from its
// plane into planar faces; true when any face was not planar.
bool SplitNonPlanarFaces(CComponent& component);

// Intersects every face of a with every face of b whose box meets it. With b the same
// component as a, each pair of faces is met once and one edge per crossing goes to edgesA
// (edgesB is not used and may be null). Otherwise the edges for a go to edgesA and those
// for b to edgesB. True when any edge was made.
bool IntersectComponentFaces(CComponent& a, CComponent& b, std::vector<CEdge*>& edgesA,
                             std::vector<CEdge*>* edgesB);

// Makes the edges for the stretches where the spans of the line inside faceA and inside
// faceB overlap (spans as CFace::GetLinePieces gives them: sorted parameters, in pairs).
// With edgesB, an edge for each face whose boundary the stretch is not already on; without,
// one edge (into edgesA) unless the stretch is on both faces' boundaries. True when any edge
// was made.
bool CreateIntersectionEdges(const geometry::CLine3d& line, const CFace* faceA, const CFace* faceB,
                             const std::set<double>& spansA, const std::set<double>& spansB,
                             std::vector<CEdge*>& edgesA, std::vector<CEdge*>* edgesB);

// The face's boundary runs from start to end along the segment: a use of the face starts at
// start, and the loop, followed forwards or backwards from there over vertices on the
// segment, reaches end.
bool IsSegmentOnFaceBoundary(const CFace* face, const geometry::CPoint3d& end,
                             const geometry::CPoint3d& start);

} // namespace orlend::model
