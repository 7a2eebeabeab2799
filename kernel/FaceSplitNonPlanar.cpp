// Splitting a face that is not planar into planar triangles over its own vertices: a band
// between two convex loops, a fan from a vertex of a convex loop, or the tessellator's
// triangles; with the helpers that find or make the edges of the pieces and hand the
// pieces to the component.

#include "components/CComponent.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPolygonMesh.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/CRelationship.h"
#include "operations/CFaceToMesh.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orlend::model
{

namespace
{

// The tree's vertex at the position; a new one only when create is set.
CVertex* CornerVertex(COctree& octree, const geometry::CPoint3d& position, bool create)
{
    if (create)
    {
        return octree.FindOrCreateVertex(position);
    }
    const COctree::Node* node = octree.FindNode(position);
    return node != nullptr ? node->vertex : nullptr;
}

// The loop's convexity about the normal; its stored flag is left as it was.
bool IsConvexAbout(CLoop* loop, const geometry::CVector3d& normal)
{
    const bool stored = loop->IsConvex();
    const bool convex = loop->UpdateConvexity(normal, true);
    loop->SetConvex(stored);
    return convex;
}

std::vector<CVertex*> VerticesOf(const CLoop* loop)
{
    std::vector<CVertex*> vertices;
    CEnumVertexLoop enumerator(loop);
    CVertex* vertex = nullptr;
    while (enumerator.Next(vertex))
    {
        vertices.push_back(vertex);
    }
    return vertices;
}

// The edge from v to w lies on a curve drawn as an arc (its straight-edge flag clear).
bool LiesOnDrawnCurve(const CVertex* v, CVertex* w)
{
    const CEdge* edge = v->FindEdgeTo(w);
    return edge != nullptr && edge->GetCurve() != nullptr &&
           !edge->GetCurve()->HasStraightEdgeFlag();
}

// The edge from v to w exists and lies on a curve.
bool OnAnyCurve(const CVertex* v, CVertex* w)
{
    const CEdge* edge = v->FindEdgeTo(w);
    return edge != nullptr && edge->GetCurve() != nullptr;
}

// Triangles of a split, made one at a time; on a failure everything made is erased.
struct TrianglePieces
{
    bool Add(CVertex* a, CVertex* b, CVertex* c, bool soft, bool smooth,
             const geometry::CPlane3d& plane)
    {
        if (!MakeTriangleFace(edges, a, b, c, soft, smooth, faces, plane))
        {
            Discard();
            return false;
        }
        faces.back()->RecomputePlane(nullptr, true);
        return true;
    }
    void Discard()
    {
        for (CFace* face : faces)
        {
            face->Erase();
        }
        for (CEdge* edge : edges)
        {
            edge->Erase();
        }
        faces.clear();
        edges.clear();
    }
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
};

// For each vertex of the outer ring the index of the nearest inner vertex (the first of
// equal ones); empty unless they step round the inner ring as the outer ones do.
std::vector<size_t> BandMatches(const std::vector<CVertex*>& outer,
                                const std::vector<CVertex*>& inner)
{
    const size_t n = outer.size();
    std::vector<size_t> nearest(n);
    for (size_t j = 0; j < n; ++j)
    {
        double best = std::numeric_limits<double>::max();
        for (size_t k = 0; k < n; ++k)
        {
            const double d = (inner[k]->GetPosition() - outer[j]->GetPosition()).LengthSquared();
            if (d < best)
            {
                best = d;
                nearest[j] = k;
            }
        }
    }
    for (size_t j = 0; j < n; ++j)
    {
        if (nearest[j] != (nearest[0] + j) % n)
        {
            return {};
        }
    }
    return nearest;
}

// The band between the two convex loops of a face with the same number of vertices, each
// outer vertex facing its nearest inner one.
bool SplitAsBand(CFace* face, bool soft, bool smooth, TrianglePieces& pieces)
{
    if (face->GetLoopCount() != 2)
    {
        return false;
    }
    CLoop* outerLoop = face->GetOuterLoop();
    CLoop* innerLoop = face->GetLoopAt(0) == outerLoop ? face->GetLoopAt(1) : face->GetLoopAt(0);
    const geometry::CVector3d normal = face->GetNormal();
    const geometry::CPlane3d& plane = face->GetPlane();
    if (outerLoop == nullptr || !IsConvexAbout(outerLoop, normal) ||
        !IsConvexAbout(innerLoop, normal))
    {
        return false;
    }
    const std::vector<CVertex*> outer = VerticesOf(outerLoop);
    std::vector<CVertex*> inner = VerticesOf(innerLoop);
    if (outer.size() != inner.size() || outer.size() < 3)
    {
        return false;
    }
    std::reverse(inner.begin(), inner.end());
    const std::vector<size_t> nearest = BandMatches(outer, inner);
    if (nearest.empty())
    {
        return false;
    }
    const size_t n = outer.size();
    for (size_t i = 0; i < n; ++i)
    {
        CVertex* o0 = outer[i];
        CVertex* o1 = outer[(i + 1) % n];
        CVertex* i0 = inner[nearest[i]];
        CVertex* i1 = inner[nearest[(i + 1) % n]];
        const bool curved = LiesOnDrawnCurve(o0, o1) && LiesOnDrawnCurve(i0, i1);
        if (!pieces.Add(o0, o1, i1, soft || curved, smooth || curved, plane) ||
            !pieces.Add(o0, i1, i0, soft || curved, smooth || curved, plane))
        {
            return false;
        }
    }
    return true;
}

// The fan of a face with one convex loop from the hint, when it is a vertex of the loop, or
// for a quad from the loop's vertex nearest to the hint.
bool SplitAsFan(CFace* face, CVertex* hint, bool soft, bool smooth, TrianglePieces& pieces)
{
    if (face->GetLoopCount() != 1 || hint == nullptr ||
        !IsConvexAbout(face->GetLoopAt(0), face->GetNormal()))
    {
        return false;
    }
    const geometry::CPlane3d& plane = face->GetPlane();
    std::vector<CVertex*> v = VerticesOf(face->GetLoopAt(0));
    auto apex = std::find(v.begin(), v.end(), hint);
    // Any curve on an outer edge marks a fanned quad; a drawn curve marks the other fans.
    bool anyCurve = false;
    if (apex == v.end())
    {
        if (v.size() != 4)
        {
            return false;
        }
        anyCurve = true;
        double best = std::numeric_limits<double>::max();
        for (auto it = v.begin(); it != v.end(); ++it)
        {
            const double d = ((*it)->GetPosition() - hint->GetPosition()).LengthSquared();
            if (d < best)
            {
                best = d;
                apex = it;
            }
        }
    }
    std::rotate(v.begin(), apex, v.end());
    for (size_t i = 0; i + 2 < v.size(); ++i)
    {
        const bool curved =
            anyCurve ? OnAnyCurve(v[i + 1], v[i + 2]) : LiesOnDrawnCurve(v[i + 1], v[i + 2]);
        if (!pieces.Add(v[0], v[i + 1], v[i + 2], soft || curved, smooth || curved, plane))
        {
            return false;
        }
    }
    return true;
}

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

bool CFace::SplitNonPlanar(CComponent* component, CVertex* hint, std::vector<CFace*>& faces,
                           std::vector<CEdge*>& edges, bool glue)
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
    if (glue)
    {
        TrianglePieces pieces;
        if (SplitAsBand(this, soft, smooth, pieces) || SplitAsFan(this, hint, soft, smooth, pieces))
        {
            FinishSplit(component, pieces.faces, pieces.edges, faces, edges, false, true);
            return true;
        }
    }
    // The mesh's corners are matched back to the face's vertices by position; the
    // openings' corners (when glue is clear) get new vertices.
    geometry::CPolygonMesh mesh(0);
    if (!CFaceToMesh(this, &mesh).Tesselate(nullptr, !glue, false) || mesh.PolygonCount() <= 1)
    {
        return false;
    }
    COctree octree;
    {
        CEnumVertexFace faceVertices(this);
        CVertex* vertex = nullptr;
        while (faceVertices.Next(vertex))
        {
            octree.Insert(vertex);
        }
    }
    TrianglePieces pieces;
    for (int polygon = 1; polygon <= mesh.PolygonCount(); ++polygon)
    {
        if (mesh.PolygonVertexCount(polygon) != 3)
        {
            continue;
        }
        CVertex* a = CornerVertex(octree, mesh.PolygonPoint(polygon, 1), !glue);
        CVertex* b = CornerVertex(octree, mesh.PolygonPoint(polygon, 2), !glue);
        CVertex* c = CornerVertex(octree, mesh.PolygonPoint(polygon, 3), !glue);
        // Without openings every corner is one of the face's vertices; one the tessellator
        // made up (a self-crossing outline) would lie on no edge: nothing is split.
        if (a == nullptr || b == nullptr || c == nullptr)
        {
            pieces.Discard();
            return false;
        }
        // A side of the triangle along a curve makes the triangle part of a smooth surface.
        const bool curved = OnAnyCurve(a, b) || OnAnyCurve(b, c) || OnAnyCurve(c, a);
        if (!pieces.Add(a, b, c, soft || curved, smooth || curved, m_plane))
        {
            return false;
        }
    }
    FinishSplit(component, pieces.faces, pieces.edges, faces, edges, true, glue);
    return true;
}

void ReattachGluedToFaces(const std::vector<CFace*>& faces, CFace* oldFace)
{
    std::vector<CRelationship*> relationships;
    oldFace->GetRelationshipsFrom(relationships);
    for (CRelationship* relationship : relationships)
    {
        auto* element = dynamic_cast<CDrawingElement*>(relationship->GetDriven());
        if (relationship->GetDriving() != oldFace || element == nullptr)
        {
            continue;
        }
        geometry::CBoundingBox3d box;
        element->GetBoundingBox(box);
        const geometry::CPoint3d centre = oldFace->GetPlane().ProjectPoint(box.GetCenter());
        // The pieces lean away from the old plane: the centre is classified in each
        // piece's own plane, where a point off the plane would never count as outside.
        const auto taker = std::find_if(
            faces.begin(), faces.end(),
            [&](const CFace* face)
            {
                const geometry::CPoint3d onPiece = face->GetPlane().ProjectPoint(centre);
                return face->ClassifyPoint(onPiece, geometry::kLengthTolerance, true) !=
                       kPointOutside;
            });
        if (taker != faces.end())
        {
            relationship->SetDriving(*taker);
        }
        else if (auto* component = dynamic_cast<CComponent*>(oldFace->GetParent()))
        {
            component->EraseRelationship(relationship);
        }
    }
}

void CFace::FinishSplit(CComponent* component, const std::vector<CFace*>& made,
                        const std::vector<CEdge*>& madeEdges, std::vector<CFace*>& faces,
                        std::vector<CEdge*>& edges, bool notify, bool glue)
{
    faces.insert(faces.end(), made.begin(), made.end());
    edges.insert(edges.end(), madeEdges.begin(), madeEdges.end());
    AddSplitResults(component, this, made, madeEdges);
    if (glue)
    {
        ReattachGluedToFaces(made, this);
    }
    if (notify)
    {
        NotifyBackReferences(this, kBackReferenceReplaced, &faces);
    }
    if (component != nullptr)
    {
        component->RemoveEntity(this);
    }
    Erase();
}

} // namespace orlend::model
