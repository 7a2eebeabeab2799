#pragma once

// Boxes for the tests of the solid operations, and the check that every edge's uses run half
// one way and half the other.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "tests/kernel/TopologyBuilders.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace solidtest
{

using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CEdge;
using orlend::model::CEdgeUse;
using orlend::model::CEnumEdgeUseEdge;
using orlend::model::CFace;
using orlend::model::CVertex;

// Boxes with outward faces over shared vertices and edges: boxes touching along an edge
// share that edge.
class BoxBuilder
{
public:
    // The faces of the box, in the order -z, +z, -y, +y, -x, +x; built pointing inwards
    // when asked.
    std::vector<CFace*> AddBox(const CPoint3d& lo, const CPoint3d& hi, bool inward = false)
    {
        const double x[2] = {lo.x, hi.x};
        const double y[2] = {lo.y, hi.y};
        const double z[2] = {lo.z, hi.z};
        // Corners (x, y, z indices) counter-clockwise about the outward normal.
        const struct
        {
            int corners[4][3];
            CVector3d normal;
        } sides[6] = {
            {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
            {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 0, 1}},
            {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0}},
            {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {0, 1, 0}},
            {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {-1, 0, 0}},
            {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0}},
        };
        std::vector<CFace*> made;
        for (const auto& side : sides)
        {
            CVertex* corners[4];
            for (int i = 0; i < 4; ++i)
            {
                const auto& c = side.corners[i];
                corners[inward ? 3 - i : i] = Vertex(CPoint3d(x[c[0]], y[c[1]], z[c[2]]));
            }
            CEdge* loop[4];
            for (int i = 0; i < 4; ++i)
            {
                loop[i] = Edge(corners[i], corners[(i + 1) % 4]);
            }
            const CVector3d normal = inward ? -side.normal : side.normal;
            auto* face = new CFace(4, loop, CPlane3d(corners[0]->GetPosition(), normal));
            topology.faces.push_back(face);
            made.push_back(face);
        }
        return made;
    }

    kerneltest::Topology topology;

private:
    CVertex* Vertex(const CPoint3d& p)
    {
        const auto key = std::make_tuple(p.x, p.y, p.z);
        auto found = m_vertices.find(key);
        if (found == m_vertices.end())
        {
            found = m_vertices.emplace(key, new CVertex(p)).first;
        }
        return found->second;
    }
    CEdge* Edge(CVertex* a, CVertex* b)
    {
        const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        auto found = m_edges.find(key);
        if (found == m_edges.end())
        {
            auto* edge = new CEdge(a, b, false);
            topology.edges.push_back(edge);
            found = m_edges.emplace(key, edge).first;
        }
        return found->second;
    }

    std::map<std::tuple<double, double, double>, CVertex*> m_vertices;
    std::map<std::pair<CVertex*, CVertex*>, CEdge*> m_edges;
};

// Every edge's uses run half one way and half the other, each in the direction its face's
// side flag gives it.
inline bool IsConsistent(const std::vector<CEdge*>& edges)
{
    for (const CEdge* edge : edges)
    {
        int balance = 0;
        CEnumEdgeUseEdge uses(edge);
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            balance += use->IsReversedOnFace() ? -1 : 1;
        }
        if (balance != 0)
        {
            return false;
        }
    }
    return true;
}

} // namespace solidtest
