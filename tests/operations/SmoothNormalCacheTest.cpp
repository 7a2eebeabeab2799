// Averaged vertex normals over fans of faces joined by smooth edges: a flat fan, a cone whose
// tip keeps flat normals, an open roof, a face reversed against its neighbour.

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "operations/CSmoothNormalCache.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace orlend;
using namespace orlend::model;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

// Faces built from shared vertices and edges, held by a component; every edge smooth
// unless it bounds one face only.
struct SmoothMesh
{
    ~SmoothMesh()
    {
        component->DetachContents(true);
        component->Erase();
        topology.Release();
    }
    CVertex* Vertex(const CPoint3d& p)
    {
        vertices.push_back(new CVertex(p));
        return vertices.back();
    }
    CEdge* EdgeBetween(CVertex* a, CVertex* b)
    {
        for (CEdge* edge : topology.edges)
        {
            if (edge->HasVertex(a) && edge->HasVertex(b))
            {
                return edge;
            }
        }
        topology.edges.push_back(new CEdge(a, b, false));
        component->Add(topology.edges.back());
        return topology.edges.back();
    }
    // A face through the corners in order, turning about normal.
    CFace* Face(const std::vector<CVertex*>& corners, const CVector3d& normal)
    {
        std::vector<CEdge*> edges;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            edges.push_back(EdgeBetween(corners[i], corners[(i + 1) % corners.size()]));
        }
        auto* face = new CFace(static_cast<int32_t>(edges.size()), edges.data(),
                               CPlane3d(corners[0]->GetPosition(), normal));
        topology.faces.push_back(face);
        component->Add(face);
        return face;
    }
    void SmoothSharedEdges()
    {
        for (CEdge* edge : topology.edges)
        {
            edge->SetSoftAndSmooth(true, edge->GetUseCount() == 2);
        }
    }
    // The index of the use of the face that starts at the vertex.
    static int32_t IndexAt(const CFace* face, const CVertex* vertex)
    {
        std::unique_ptr<CEnumEdgeUseFace> uses(face->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        while (uses->NextEdgeUse(use))
        {
            if (use->GetStartVertex() == vertex)
            {
                return use->GetNormalIndex();
            }
        }
        return -99;
    }
    static CEdgeUse* UseAt(const CFace* face, const CVertex* vertex)
    {
        std::unique_ptr<CEnumEdgeUseFace> uses(face->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        while (uses->NextEdgeUse(use))
        {
            if (use->GetStartVertex() == vertex)
            {
                return use;
            }
        }
        return nullptr;
    }

    kerneltest::Topology topology;
    std::vector<CVertex*> vertices;
    CComponent* component = new CComponent;
    CSmoothNormalCache cache;
};

CVector3d Normalized(CVector3d v)
{
    v.Normalize();
    return v;
}

} // namespace

TEST(SmoothNormalCache, WithoutSmoothEdgesNothingIsAveraged)
{
    SmoothMesh mesh;
    CVertex* a = mesh.Vertex({0, 0, 0});
    CVertex* b = mesh.Vertex({1, 0, 0});
    CVertex* c = mesh.Vertex({0, 1, 0});
    CVertex* d = mesh.Vertex({0, 0, 1});
    CFace* bottom = mesh.Face({a, c, b}, {0, 0, -1});
    CFace* side = mesh.Face({a, b, d}, {0, -1, 0});
    mesh.cache.Build(*mesh.component);
    EXPECT_TRUE(mesh.cache.IsBuilt());
    EXPECT_EQ(mesh.cache.GetNormalCount(), 0);
    EXPECT_EQ(SmoothMesh::IndexAt(bottom, a), 0);
    EXPECT_EQ(SmoothMesh::IndexAt(side, a), 0);
    EXPECT_FALSE(side->HasWorkFlag13());
    EXPECT_EQ(mesh.cache.GetNormal(0), CVector3d(0, 0, 0));
    EXPECT_EQ(mesh.cache.GetVertexNormal(SmoothMesh::UseAt(side, a)), side->GetNormal());
}

TEST(SmoothNormalCache, CoplanarFanUsesTheFaceNormal)
{
    // Four squares around the centre, all in z = 0.
    SmoothMesh mesh;
    std::map<std::pair<int, int>, CVertex*> grid;
    for (int j = 0; j <= 2; ++j)
    {
        for (int i = 0; i <= 2; ++i)
        {
            grid[{i, j}] = mesh.Vertex(CPoint3d(i, j, 0));
        }
    }
    std::vector<CFace*> squares;
    for (int j = 0; j < 2; ++j)
    {
        for (int i = 0; i < 2; ++i)
        {
            squares.push_back(
                mesh.Face({grid[{i, j}], grid[{i + 1, j}], grid[{i + 1, j + 1}], grid[{i, j + 1}]},
                          {0, 0, 1}));
        }
    }
    mesh.SmoothSharedEdges();
    mesh.cache.Build(*mesh.component);
    for (CFace* square : squares)
    {
        EXPECT_EQ(SmoothMesh::IndexAt(square, grid[{1, 1}]), -1);
        EXPECT_FALSE(square->HasWorkFlag13());
    }
    EXPECT_EQ(mesh.cache.GetNormalCount(), 0);
}

TEST(SmoothNormalCache, ConeTipKeepsFlatNormalsAndTheRimIsAveraged)
{
    SmoothMesh mesh;
    CVertex* tip = mesh.Vertex({0, 0, 4});
    std::vector<CVertex*> rim;
    for (int i = 0; i < 8; ++i)
    {
        const double a = i * M_PI / 4.0;
        rim.push_back(mesh.Vertex({std::cos(a), std::sin(a), 0}));
    }
    std::vector<CFace*> sides;
    for (int i = 0; i < 8; ++i)
    {
        CVertex* p = rim[static_cast<size_t>(i)];
        CVertex* q = rim[static_cast<size_t>((i + 1) % 8)];
        const CVector3d n =
            (q->GetPosition() - p->GetPosition()).Cross(tip->GetPosition() - p->GetPosition());
        sides.push_back(mesh.Face({p, q, tip}, Normalized(n)));
    }
    mesh.SmoothSharedEdges();
    mesh.cache.Build(*mesh.component);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(SmoothMesh::IndexAt(sides[i], tip), -1) << i;
        EXPECT_TRUE(sides[i]->HasWorkFlag13()) << i;
        const int32_t rimIndex = SmoothMesh::IndexAt(sides[i], rim[i]);
        ASSERT_GE(rimIndex, 1) << i;
        // Two faces of equal corner angles: the average of their normals, horizontal part
        // pointing out through the rim vertex.
        const CVector3d normal = mesh.cache.GetNormal(rimIndex - 1);
        const CPoint3d at = rim[i]->GetPosition();
        EXPECT_NEAR(normal.x * at.y - normal.y * at.x, 0.0, 1e-9) << i;
        EXPECT_GT(normal.x * at.x + normal.y * at.y, 0.0) << i;
        EXPECT_EQ(SmoothMesh::IndexAt(sides[(i + 7) % 8], rim[i]), rimIndex) << "shared";
    }
    EXPECT_EQ(mesh.cache.GetNormalCount(), 8);
}

TEST(SmoothNormalCache, OpenRoofAndReversedFace)
{
    // Two roof planes meeting at a smooth ridge, bounded by border edges (an open fan).
    for (const bool reversed : {false, true})
    {
        SmoothMesh mesh;
        CVertex* a = mesh.Vertex({0, 0, 0});
        CVertex* b = mesh.Vertex({0, 2, 0});
        CVertex* ridge0 = mesh.Vertex({1, 0, 1});
        CVertex* ridge1 = mesh.Vertex({1, 2, 1});
        CVertex* c = mesh.Vertex({2, 0, 0});
        CVertex* d = mesh.Vertex({2, 2, 0});
        CFace* left = mesh.Face({a, ridge0, ridge1, b}, Normalized({-1, 0, 1}));
        CFace* right = reversed ? mesh.Face({ridge0, ridge1, d, c}, Normalized({-1, 0, -1}))
                                : mesh.Face({ridge0, c, d, ridge1}, Normalized({1, 0, 1}));
        mesh.SmoothSharedEdges();
        mesh.cache.Build(*mesh.component);
        const int32_t index = SmoothMesh::IndexAt(left, ridge0);
        ASSERT_GE(index, 1) << reversed;
        EXPECT_EQ(SmoothMesh::IndexAt(right, ridge0), index);
        EXPECT_TRUE(mesh.cache.GetNormal(index - 1).IsEqual(CVector3d(0, 0, 1), 1e-9)) << reversed;
        EXPECT_TRUE(left->HasWorkFlag13());
        EXPECT_TRUE(right->HasWorkFlag13());
        // Asked for its own side, each face gets the normal turned towards its front.
        const CVector3d seen = mesh.cache.GetVertexNormal(SmoothMesh::UseAt(right, ridge0));
        EXPECT_GT(seen.Dot(right->GetNormal()), 0.0);
        // An outer corner is a fan of its face alone: the face normal.
        EXPECT_EQ(SmoothMesh::IndexAt(left, a), -1);
    }
}

TEST(SmoothNormalCache, DamagedUseRingStopsTheFanAtItsLimit)
{
    // The open roof with its right face reversed, then a damaged ring: the right face's use
    // along the ridge is made to follow the left face's use. Walking that way, each step
    // across the ridge comes back to the same use, so only the fan limit ends the walk.
    SmoothMesh mesh;
    CVertex* a = mesh.Vertex({0, 0, 0});
    CVertex* b = mesh.Vertex({0, 2, 0});
    CVertex* ridge0 = mesh.Vertex({1, 0, 1});
    CVertex* ridge1 = mesh.Vertex({1, 2, 1});
    CVertex* c = mesh.Vertex({2, 0, 0});
    CVertex* d = mesh.Vertex({2, 2, 0});
    CFace* left = mesh.Face({a, ridge0, ridge1, b}, Normalized({-1, 0, 1}));
    CFace* right = mesh.Face({ridge0, ridge1, d, c}, Normalized({-1, 0, -1}));
    mesh.SmoothSharedEdges();
    CEdgeUse* leftRidge = SmoothMesh::UseAt(left, ridge0);
    CEdgeUse* rightRidge = SmoothMesh::UseAt(right, ridge0);
    ASSERT_EQ(leftRidge->GetPartner(), rightRidge);
    CEdgeUse* before = rightRidge->GetPrevious();
    rightRidge->SetPrevious(leftRidge);
    mesh.cache.Build(*mesh.component);
    EXPECT_TRUE(mesh.cache.IsBuilt());
    EXPECT_NE(leftRidge->GetNormalIndex(), 0);
    EXPECT_NE(rightRidge->GetNormalIndex(), 0);
    rightRidge->SetPrevious(before);
}
