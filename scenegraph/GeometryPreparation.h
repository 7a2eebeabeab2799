#pragma once

// The geometry a frame's first draw would make group by group, made before the traversal on
// every processor the process may use: each face group's bulk triangles (a large group in
// slices, see BulkGeometrySlices) and each edge group's kept lines (their option-independent
// part), all side by side. The draw then finds them made and makes nothing; what it would
// have made is made exactly so, so the frame draws the same pixels.
//
// Only what the frame would make is made: face groups that its options and flags draw as
// bulk geometry (not hidden, not on a hidden layer, no sorted transparency), edge groups
// that its edge shader keeps lines of. Called on the scene graph's thread while nothing
// changes the model; the model's faces and edges are only read on the other threads.

#include <cstdint>
#include <vector>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace Vor::Sg
{
class vlNode;
}

namespace tarvio::graphics
{

// The face and edge groups below the node, each node visited once however often the graph
// places it. Throws std::bad_alloc, leaving any group without its geometry (the draw makes
// it as before).
void PrepareGroupGeometry(Vor::Sg::vlNode* root,
                          const orlend::appearance::CRenderingOptions* options, int32_t frameFlags);
// The same below each of the component nodes, side by side, for a graph of which only these
// are new: the definitions they place that are not among them are not entered (their
// groups were made ready when they were new).
void PrepareGroupGeometry(const std::vector<Vor::Sg::vlNode*>& componentNodes,
                          const orlend::appearance::CRenderingOptions* options, int32_t frameFlags);

} // namespace tarvio::graphics
