#pragma once

// The curves met while edges are read, each with the edges read naming it, in reading
// order. Current files store no chain ends, so after a model or component has been read the
// chains are rebuilt from these edges: a curve whose edges form one chain of the expected
// length stays, any other is dissolved. Entries are found through an index, so a file with
// many curves loads in linear time. Process-wide, used on the interface thread.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orlend::model
{

class CCurve;
class CEdge;

class CurveLoadList
{
public:
    static void Add(CCurve* curve, CEdge* edge);
    // Takes the edge out of the curve's entry, when a failed read frees the edge; an entry
    // left without edges is dropped (its curve was made by the same failed read).
    static void Remove(CEdge* edge, const CCurve* curve);
    // Rebuilds or dissolves every entry's curve (last entry first), erasing edges without a
    // parent of a dissolved curve when eraseOrphans is set; the list is empty afterwards.
    static void CheckCurves(bool eraseOrphans);
    static void Clear();
    static int32_t GetEntryCount();
    // The edges held for a curve (empty when it has no entry).
    static std::vector<CEdge*> GetEdges(const CCurve* curve);
};

} // namespace orlend::model
