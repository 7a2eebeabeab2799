#pragma once

// Imprinting new edges into a solid's faces, and the component-wide face passes of the
// solid operations: operand marks, reversal, shells of connected faces, border edges.

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CComponent;
class CEdge;
class CFace;

// Adds the edges to the component and merges them into its faces: their vertices join the
// existing ones, edges they cross or end on are split, and the faces they cut are split
// along them. Faces whose loops then pass twice through a vertex are split into planar
// pieces. Every face made keeps the side of the face it was cut from. The edges may be erased
// or replaced by the merge.
void ImprintEdges(CComponent& component, const std::vector<CEdge*>& edges);

// Splits a face that is not planar, or whose loop passes twice through a vertex, into planar
// pieces that keep its side (the side flag, taken over as the piece faces); false when
// nothing was split.
bool SplitFaceKeepingSide(CComponent& component, CFace* face);

// Gives every face of the component the operand mark.
void SetOperandMark(CComponent& component, int32_t mark);
// Reverses every face of the component (which also toggles each face's side flag).
void ReverseAllFaces(CComponent& component);

// The faces (edges) of the component, in entity order.
std::vector<CFace*> CollectFaces(CComponent& component);
std::vector<CEdge*> CollectEdges(CComponent& component);
// Clears the traversal marks and groups the faces into shells of faces connected through
// edges, each shell seeded by its first unvisited face in entity order; the number of
// shells.
int32_t CollectShells(CComponent& component, std::vector<std::vector<CFace*>>& shells);
// Marks and appends the seed and every unvisited face reached from it through shared edges;
// the list's length.
int32_t CollectConnectedFaces(std::vector<CFace*>& faces, CFace* seed);

// The edges, each once, with fewer than two uses by faces of the component that carry the
// operand mark.
std::vector<CEdge*> CollectBorderFaceEdges(CComponent& component, int32_t mark);

} // namespace orlend::model
