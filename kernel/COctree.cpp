/*
 * Keeps vertices in a point tree in which each node's vertex position decides the octant of what
 * lies below it. Lookups and insertions descend by Octant, but near a splitting plane they first
 * search the children across it, because a match within the tolerance may be stored on the other
 * side. Nodes are also indexed by vertex pointer, so when a vertex is erased or destroyed its node
 * gets a substitute at the same position and the tree's shape stays valid. Live trees form a
 * linked list for notices from vertex destructors, while a registry maps owner entities to their
 * trees.
 */
#include "kernel/COctree.h"

#include "geometry/CBoundingBox3d.h"
#include "kernel/CVertex.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"

#include <cmath>
#include <map>

namespace orlend::model
{

namespace
{

using geometry::kLengthTolerance;

// The axes in which the point lies within the tolerance of the node's splitting planes.
int32_t NearAxes(const geometry::CPoint3d& node, const geometry::CPoint3d& point)
{
    // The bits are those of Octant (4 x, 2 y, 1 z), so the result can be combined with an octant
    // by exclusive or.
    return (std::fabs(point.x - node.x) < kLengthTolerance ? 4 : 0) |
           (std::fabs(point.y - node.y) < kLengthTolerance ? 2 : 0) |
           (std::fabs(point.z - node.z) < kLengthTolerance ? 1 : 0);
}

// The other children of the neighbourhood to search first, in their order; the count.
int32_t MirrorOrder(int32_t octant, int32_t near, int32_t order[7])
{
    // Flipping an octant's bit crosses the plane of that axis, and only near axes are flipped. For
    // octant 6 and near 5, high is 4 and low is 1, giving children 2, 3 and 7.
    switch (near)
    {
    case 0:
        return 0;
    case 1:
    case 2:
    case 4:
        order[0] = octant ^ near;
        return 1;
    case 3:
    case 5:
    case 6:
    {
        const int32_t high = (near & 4) != 0 ? 4 : 2;
        const int32_t low = near & ~high;
        order[0] = octant ^ high;
        order[1] = octant ^ near;
        order[2] = octant ^ low;
        return 3;
    }
    // Reached for near 7 alone: the point is close in all three axes, yet IsEqual did not accept
    // it, so all seven other children are candidates.
    default:
    {
        const int32_t masks[7] = {4, 6, 7, 3, 1, 5, 2};
        for (int32_t i = 0; i < 7; ++i)
        {
            order[i] = octant ^ masks[i];
        }
        return 7;
    }
    }
}

} // namespace

int32_t COctree::Octant(const geometry::CPoint3d& node, const geometry::CPoint3d& point)
{
    return (node.x <= point.x ? 4 : 0) | (node.y <= point.y ? 2 : 0) | (node.z <= point.z ? 1 : 0);
}

namespace
{

COctree* g_liveTrees = nullptr;

} // namespace

COctree::COctree() : m_nextLive(g_liveTrees)
{
    if (g_liveTrees != nullptr)
    {
        g_liveTrees->m_previousLive = this;
    }
    g_liveTrees = this;
}

COctree::~COctree()
{
    // Clear runs while the tree is still linked; its vertex map is emptied before any erasure, so
    // destructor notices find nothing here.
    Clear();
    if (m_previousLive != nullptr)
    {
        m_previousLive->m_nextLive = m_nextLive;
    }
    else
    {
        g_liveTrees = m_nextLive;
    }
    if (m_nextLive != nullptr)
    {
        m_nextLive->m_previousLive = m_previousLive;
    }
}

void COctree::VertexDestroyed(const CVertex* vertex)
{
    for (COctree* tree = g_liveTrees; tree != nullptr; tree = tree->m_nextLive)
    {
        // The pointer serves only as a key here; the position is read from the vertex, which must
        // still hold it at this point of its destruction. Several trees may hold the same vertex,
        // so the loop does not stop at a match.
        const auto found = tree->m_nodeOfVertex.find(vertex);
        if (found != tree->m_nodeOfVertex.end())
        {
            tree->ReplaceVertex(found->second, vertex->GetPosition());
        }
    }
}

void COctree::ReplaceVertex(Node* node, const geometry::CPoint3d& position)
{
    // The old pointer is the map's key, so it goes before the node is given its new vertex.
    // Marking the node as created makes Clear responsible for the substitute, even where a caller
    // had inserted the original.
    m_nodeOfVertex.erase(node->vertex);
    node->vertex = new CVertex(position);
    node->created = true;
    m_nodeOfVertex[node->vertex] = node;
}

COctree::Node* COctree::FindBelow(Node* start, const geometry::CPoint3d& point)
{
    // Depth first in the order of the recursive search: the first child to search is popped
    // first.
    std::vector<Node*> stack{start};
    while (!stack.empty())
    {
        Node* node = stack.back();
        stack.pop_back();
        const geometry::CPoint3d& v = node->vertex->GetPosition();
        const int32_t octant = Octant(v, point);
        const int32_t near = NearAxes(v, point);
        if (near == 7 && point.IsEqual(v, kLengthTolerance))
        {
            return node;
        }
        int32_t order[7];
        const int32_t count = MirrorOrder(octant, near, order);
        // The point's own octant is pushed first and so searched last; the others are pushed in
        // reverse, so that order[0] is popped first.
        if (Node* child = node->children[octant])
        {
            stack.push_back(child);
        }
        for (int32_t i = count - 1; i >= 0; --i)
        {
            if (Node* child = node->children[order[i]])
            {
                stack.push_back(child);
            }
        }
    }
    return nullptr;
}

COctree::Node* COctree::Search(const geometry::CPoint3d& point, bool create, CVertex* insert)
{
    auto makeNode = [&](Node* parent)
    {
        auto* node = new Node;
        node->created = insert == nullptr;
        node->vertex = insert != nullptr ? insert : new CVertex(point);
        node->parent = parent;
        m_nodes.push_back(node);
        m_nodeOfVertex[node->vertex] = node;
        return node;
    };
    if (m_root == nullptr)
    {
        if (!create)
        {
            return nullptr;
        }
        m_root = makeNode(nullptr);
        return m_root;
    }
    Node* node = m_root;
    for (;;)
    {
        const geometry::CPoint3d& v = node->vertex->GetPosition();
        const int32_t octant = Octant(v, point);
        const int32_t near = NearAxes(v, point);
        if (near == 7 && point.IsEqual(v, kLengthTolerance))
        {
            return node;
        }
        int32_t order[7];
        const int32_t count = MirrorOrder(octant, near, order);
        // The children across the near planes are searched in full before descending. Otherwise a
        // vertex already stored there would be missed and a second one created within the
        // tolerance.
        for (int32_t i = 0; i < count; ++i)
        {
            if (Node* child = node->children[order[i]])
            {
                if (Node* found = FindBelow(child, point))
                {
                    return found;
                }
            }
        }
        Node* child = node->children[octant];
        if (child == nullptr)
        {
            if (!create)
            {
                return nullptr;
            }
            node->children[octant] = makeNode(node);
            return node->children[octant];
        }
        node = child;
    }
}

CVertex* COctree::FindOrCreateVertex(const geometry::CPoint3d& point)
{
    return Search(point, true, nullptr)->vertex;
}

CVertex* COctree::Insert(CVertex* vertex)
{
    // The result may be another vertex than the argument, which then stays outside the tree;
    // callers must go on with the returned one.
    return Search(vertex->GetPosition(), true, vertex)->vertex;
}

const COctree::Node* COctree::FindNode(const geometry::CPoint3d& point) const
{
    return m_root != nullptr ? FindBelow(m_root, point) : nullptr;
}

const COctree::Node* COctree::FindVertexNode(const CVertex* vertex) const
{
    // The match is by position, not identity: the node found may hold a different vertex within
    // the tolerance.
    return FindNode(vertex->GetPosition());
}

int32_t COctree::CollectInBox(const geometry::CBoundingBox3d& box, std::vector<CVertex*>& out) const
{
    out.clear();
    if (m_root == nullptr)
    {
        return 0;
    }
    std::vector<const Node*> stack{m_root};
    while (!stack.empty())
    {
        const Node* node = stack.back();
        stack.pop_back();
        const geometry::CPoint3d& v = node->vertex->GetPosition();
        if (box.x.GetMin() <= v.x && v.x <= box.x.GetMax() && box.y.GetMin() <= v.y &&
            v.y <= box.y.GetMax() && box.z.GetMin() <= v.z && v.z <= box.z.GetMax())
        {
            out.push_back(node->vertex);
        }
        // A child's side of the node can meet the box unless the box lies wholly beyond it.
        for (int32_t octant = 7; octant >= 0; --octant)
        {
            const Node* child = node->children[octant];
            if (child == nullptr)
            {
                continue;
            }
            // Octant 5, for example, is upper x, lower y, upper z: it is skipped if the box ends
            // below v.x or v.z, or begins above v.y. A box just touching a plane keeps both sides.
            const bool x = (octant & 4) != 0 ? !(box.x.GetMax() < v.x) : !(box.x.GetMin() > v.x);
            const bool y = (octant & 2) != 0 ? !(box.y.GetMax() < v.y) : !(box.y.GetMin() > v.y);
            const bool z = (octant & 1) != 0 ? !(box.z.GetMax() < v.z) : !(box.z.GetMin() > v.z);
            if (x && y && z)
            {
                stack.push_back(child);
            }
        }
    }
    return static_cast<int32_t>(out.size());
}

void COctree::Clear()
{
    if (m_root == nullptr)
    {
        return;
    }
    // Vertices the tree made and no edge took up would be owned by nobody: they are erased
    // (into the open undo operation while recording, deleted otherwise).
    std::vector<Node*> nodes;
    nodes.swap(m_nodes);
    // With a null root, OnEntityErased returns at once for the erasures below. Nodes are freed
    // from the flat list, so a deep chain needs no recursion.
    m_root = nullptr;
    // Emptied first, so the erasures below find nothing of this tree to replace.
    m_nodeOfVertex.clear();
    for (Node* node : nodes)
    {
        if (node->created && !node->vertex->HasEdges())
        {
            node->vertex->Erase();
        }
        delete node;
    }
}

void COctree::OnEntityErased(CEntity* entity)
{
    if (entity == nullptr || entity->GetEntityType() != etVertex || m_root == nullptr)
    {
        return;
    }
    auto* vertex = static_cast<CVertex*>(entity);
    const auto found = m_nodeOfVertex.find(vertex);
    if (found != m_nodeOfVertex.end())
    {
        // The erased vertex leaves the map here, so its later destruction finds no node in this
        // tree and causes no second replacement.
        ReplaceVertex(found->second, vertex->GetPosition());
    }
}

namespace
{

std::map<CEntity*, COctree*>& Registry()
{
    static std::map<CEntity*, COctree*> registry;
    return registry;
}

} // namespace

COctree* GetOctreeFor(CEntity* owner)
{
    // Indexing adds a null entry for a new owner, and the reference lets the tree be stored
    // straight into it.
    COctree*& octree = Registry()[owner];
    if (octree == nullptr)
    {
        octree = new COctree;
        if (CUndoManager* manager = GetCurrentUndoManager())
        {
            manager->AddDBListener(octree);
        }
    }
    return octree;
}

void ReleaseAllOctrees()
{
    for (auto& entry : Registry())
    {
        if (CUndoManager* manager = GetCurrentUndoManager())
        {
            // The tree leaves the listeners before it is deleted, as its destructor erases unused
            // vertices and the manager must not call a deleted tree.
            manager->RemoveDBListener(entry.second);
        }
        delete entry.second;
    }
    Registry().clear();
}

} // namespace orlend::model
