// Splitting a face that is not planar into planar triangles over its own vertices, with
// the helpers that find or make the edges of the pieces and hand the pieces to the
// component.

#include "components/CComponent.h"
#include "geometry/CPolygonTesselator.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"

#include <vector>

namespace orlend::model
{

namespace
{

// Collects the corners of the triangles in order.
class CTriangleCorners : public geometry::Tesselator::Callback
{
public:
    void Begin() override {}
    void Vertex(const geometry::CPoint3d& position) override { corners.push_back(position); }
    std::vector<geometry::CPoint3d> corners;
};

} // namespace

CEdge* FindOrCreateEdge(CVertex* from, CVertex* to, bool& created, bool soft, bool smooth,
                        std::vector<CEdge*>* newEdges)
{
    created = false;
    if (from == nullptr || to == nullptr || from == to)
    {
        return nullptr;
    }
    if (CEdge* existing = from->FindEdgeTo(to))
    {
        return existing;
    }
    auto* edge = new CEdge(from, to, false);
    edge->SetSoftAndSmooth(soft, smooth);
    if (newEdges != nullptr)
    {
        newEdges->push_back(edge);
    }
    created = true;
    return edge;
}

bool MakeTriangleFace(std::vector<CEdge*>& newEdges, CVertex* a, CVertex* b, CVertex* c, bool soft,
                      bool smooth, std::vector<CFace*>& newFaces, const geometry::CPlane3d& plane)
{
    CEdge* edges[3];
    CVertex* corners[4] = {a, b, c, a};
    for (int i = 0; i < 3; ++i)
    {
        bool created = false;
        edges[i] = FindOrCreateEdge(corners[i], corners[i + 1], created, soft, smooth, &newEdges);
        if (edges[i] == nullptr)
        {
            return false;
        }
    }
    newFaces.push_back(new CFace(3, edges, plane));
    return true;
}

void AddSplitResults(CComponent* component, CFace* oldFace, const std::vector<CFace*>& faces,
                     const std::vector<CEdge*>& edges)
{
    for (CFace* face : faces)
    {
        face->CopyPropertiesFrom(oldFace);
        if (component != nullptr)
        {
            component->AddEntity(face);
        }
    }
    for (CEdge* edge : edges)
    {
        const bool soft = edge->IsSoft();
        const bool smooth = edge->IsSmooth();
        edge->CopyPropertiesFrom(oldFace);
        edge->SetSoftAndSmooth(soft, smooth);
        edge->SetHidden(true);
        edge->SetMaterial(nullptr);
        if (component != nullptr)
        {
            component->AddEntity(edge);
        }
    }
}

bool CFace::SplitNonPlanar(CComponent* component, CVertex* /*hint*/, std::vector<CFace*>& faces,
                           std::vector<CEdge*>& edges, bool /*glue*/)
{
    if (m_loops.IsEmpty() || GetEdgeUseCount() <= 3)
    {
        return false;
    }
    bool soft = false;
    bool smooth = (m_flags & kFlagWorkMark13) != 0;
    {
        CEnumEdgeFace faceEdges(this);
        CEdge* edge = nullptr;
        while ((!soft || !smooth) && faceEdges.Next(edge))
        {
            soft = soft || edge->IsSoft();
            smooth = smooth || edge->IsSmooth();
        }
    }
    // The face's own vertices, which the triangles' corners are matched back to.
    std::vector<CVertex*> vertices;
    geometry::CPolygonTesselator tesselator;
    CTriangleCorners triangles;
    if (!tesselator.BeginPolygon(&triangles))
    {
        return false;
    }
    const geometry::CVector3d normal = GetNormal();
    tesselator.SetNormal(normal.x, normal.y, normal.z);
    for (const CLoop* loop : m_loops)
    {
        tesselator.BeginContour();
        CEnumVertexLoop loopVertices(loop);
        CVertex* vertex = nullptr;
        while (loopVertices.Next(vertex))
        {
            vertices.push_back(vertex);
            tesselator.AddVertex(vertex->GetPosition());
        }
        tesselator.EndContour();
    }
    if (!tesselator.EndPolygon() || triangles.corners.size() <= 3)
    {
        return false;
    }
    auto vertexAt = [&](const geometry::CPoint3d& position) -> CVertex*
    {
        for (CVertex* vertex : vertices)
        {
            if (vertex->GetPosition().IsEqual(position, geometry::kLengthTolerance))
            {
                return vertex;
            }
        }
        return nullptr;
    };
    std::vector<CFace*> made;
    std::vector<CEdge*> madeEdges;
    for (size_t i = 0; i + 2 < triangles.corners.size(); i += 3)
    {
        CVertex* a = vertexAt(triangles.corners[i]);
        CVertex* b = vertexAt(triangles.corners[i + 1]);
        CVertex* c = vertexAt(triangles.corners[i + 2]);
        if (a == nullptr || b == nullptr || c == nullptr ||
            !MakeTriangleFace(madeEdges, a, b, c, soft, smooth, made, m_plane))
        {
            // A corner the tessellator made up (a self-crossing outline) has no vertex:
            // nothing is split.
            for (CFace* face : made)
            {
                face->Erase();
            }
            for (CEdge* edge : madeEdges)
            {
                edge->Erase();
            }
            return false;
        }
        made.back()->RecomputePlane(nullptr, true);
    }
    faces.insert(faces.end(), made.begin(), made.end());
    edges.insert(edges.end(), madeEdges.begin(), madeEdges.end());
    AddSplitResults(component, this, made, madeEdges);
    NotifyBackReferences(this, kBackReferenceReplaced, &faces);
    if (component != nullptr)
    {
        component->RemoveEntity(this);
    }
    Erase();
    return true;
}

} // namespace orlend::model
