#pragma once

// Spatial searches of the topology. COctree is a point tree over vertices: each node holds
// one vertex and splits space at its position into eight octants; it finds or creates the
// vertex at a position within kLengthTolerance and collects the vertices in a box. As a
// listener of the model it replaces a vertex erased while in the tree by a fresh one at the
// same position. Searches walk the tree with loops and explicit stacks, never recursion:
// points inserted in sorted order make the tree a chain as deep as it has nodes.
//
// The tree owns its nodes, and the vertices it created until an edge uses them: Clear (and
// the destructor) erases those that are still unused.
//
// A vertex erased while undo recording is off is deleted at once, and no listener hears of
// it. So every live tree is also told by the vertex's destructor (VertexDestroyed), finds
// the node by the vertex pointer and puts a fresh vertex there: no node ever holds a
// deleted vertex.

#include "geometry/CPoint3d.h"
#include "kernel/CDBListener.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orlend::geometry
{
class CBoundingBox3d;
}

namespace orlend::model
{

class CEntity;
class CVertex;

class COctree : public CDBListener
{
public:
    struct Node
    {
        CVertex* vertex = nullptr;
        std::array<Node*, 8> children{};
        Node* parent = nullptr;
        // The tree made the vertex (not a caller's Insert).
        bool created = false;
    };

    COctree();
    COctree(const COctree&) = delete;
    COctree& operator=(const COctree&) = delete;
    ~COctree() override;

    // The tree's vertex within the tolerance of the point, else a new vertex placed there.
    CVertex* FindOrCreateVertex(const geometry::CPoint3d& point);
    // The tree's vertex coinciding with the given one, else the given vertex after placing
    // it.
    CVertex* Insert(CVertex* vertex);
    const Node* FindNode(const geometry::CPoint3d& point) const;
    const Node* FindVertexNode(const CVertex* vertex) const;
    // Empties the vector, then appends every vertex inside the box (bounds included).
    int32_t CollectInBox(const geometry::CBoundingBox3d& box, std::vector<CVertex*>& out) const;
    void Clear();
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_nodes.size()); }
    bool IsEmpty() const { return m_root == nullptr; }

    void OnEntityErased(CEntity* entity) override;
    // Called by every vertex's destructor: each live tree holding the vertex replaces it.
    static void VertexDestroyed(const CVertex* vertex);

    // The octant of a position relative to a node's position: 4 upper x, 2 upper y, 1 upper
    // z, a coordinate equal to the node's counting as upper.
    static int32_t Octant(const geometry::CPoint3d& node, const geometry::CPoint3d& point);

private:
    // The search of the query position from the root; with create a missing place gets a
    // node for the insert vertex (or a new vertex).
    Node* Search(const geometry::CPoint3d& point, bool create, CVertex* insert);
    // The first node coinciding with the point below start, without creating.
    static Node* FindBelow(Node* start, const geometry::CPoint3d& point);

    // Gives the node a fresh vertex at the position of the one it loses.
    void ReplaceVertex(Node* node, const geometry::CPoint3d& position);

    Node* m_root = nullptr;
    std::vector<Node*> m_nodes;
    // The node of every vertex in the tree.
    std::unordered_map<const CVertex*, Node*> m_nodeOfVertex;
    // The list of live trees (a plain linked list, so it needs no destruction at exit).
    COctree* m_nextLive = nullptr;
    COctree* m_previousLive = nullptr;
};

// The octree registered for an owner entity, made empty, registered and added to the
// current model's listeners on first use.
COctree* GetOctreeFor(CEntity* owner);
// Removes every registered octree from the current model's listeners and deletes it.
void ReleaseAllOctrees();

} // namespace orlend::model
