// The cleanup of edges that only separate two coplanar faces of the same materials and
// texture mapping, and the texture-mapping comparison it rests on.

#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "components/FaceTextureMapping.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CLayer.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"

#include <cmath>
#include <memory>

namespace orlend::model
{

namespace
{

// Default presence query of s_textureQueries; FacesShareTextureMapping reaches it through the
// function pointer.
bool FaceHasTextureCoords(const CFace* face)
{
    return face->GetTextureCoords() != nullptr;
}

// Side 1 selects the face's front projection, any other value the back one. The result still has
// to be divided by its z, which TextureMappingsMatchAt does.
geometry::CPoint3d ProjectFacePoint(const CFace* face, int side, const geometry::CPoint3d& point)
{
    return ComputeTextureUV(point, face->GetTextureProjection(side == 1));
}

// The faces' own texture coordinates unless a caller installed other queries.
FaceTextureQueries s_textureQueries{&FaceHasTextureCoords, &ProjectFacePoint};

// Texture coordinates closer than this are the same.
constexpr double kTextureTolerance = 0.01;

// Takes ownership of the enumerator and frees it on return; a null one adds nothing. Positions are
// appended, so two calls can gather the vertices of two faces in one list.
void AppendVertexPositions(CEnumVertex* enumerator, std::vector<geometry::CPoint3d>& points)
{
    std::unique_ptr<CEnumVertex> vertices(enumerator);
    CVertex* vertex = nullptr;
    while (vertices != nullptr && vertices->Next(vertex))
    {
        points.push_back(vertex->GetPosition());
    }
}

// An element without a layer counts as visible.
bool LayerHidden(const CDrawingElement* element)
{
    const CLayer* layer = element->GetLayer();
    return layer != nullptr && layer->IsHidden();
}

} // namespace

// The queries are shared by all components. A null member puts the default for that query back, so
// passing an empty struct undoes an earlier replacement.
void SetFaceTextureQueries(const FaceTextureQueries& queries)
{
    s_textureQueries.hasTextureCoords =
        queries.hasTextureCoords != nullptr ? queries.hasTextureCoords : &FaceHasTextureCoords;
    s_textureQueries.project = queries.project != nullptr ? queries.project : &ProjectFacePoint;
}

// Compares the two mappings on one side at each point, after dividing by z. For example (2, 4, 2)
// and (3.015, 6, 3) give (1, 2) and (1.005, 2), which match within 0.01; with 3.06 the first
// coordinate becomes 1.02 and they differ. No points means nothing disagrees, so the answer is
// true.
bool TextureMappingsMatchAt(const std::vector<geometry::CPoint3d>& points, const CFace* face,
                            int side, const CFace* other)
{
    if (points.empty() || s_textureQueries.project == nullptr)
    {
        return true;
    }
    for (const geometry::CPoint3d& point : points)
    {
        const geometry::CPoint3d a = s_textureQueries.project(face, side, point);
        const geometry::CPoint3d b = s_textureQueries.project(other, side, point);
        if (std::fabs(a.x / a.z - b.x / b.z) >= kTextureTolerance ||
            std::fabs(a.y / a.z - b.y / b.z) >= kTextureTolerance)
        {
            return false;
        }
    }
    return true;
}

// Two faces without texture coordinates match, and one with and one without do not. When both have
// them, front and back must agree at the vertices of the first face's outer loop.
bool FacesShareTextureMapping(const CFace* face, const CFace* other)
{
    const auto has = [](const CFace* f) {
        return s_textureQueries.hasTextureCoords != nullptr && s_textureQueries.hasTextureCoords(f);
    };
    const bool first = has(face);
    const bool second = has(other);
    if (!first && !second)
    {
        return true;
    }
    if (first != second)
    {
        return false;
    }
    std::vector<geometry::CPoint3d> points;
    if (CLoop* outer = face->GetOuterLoop())
    {
        AppendVertexPositions(outer->NewVertexEnumerator(), points);
    }
    return TextureMappingsMatchAt(points, face, 1, other) &&
           TextureMappingsMatchAt(points, face, 0, other);
}

// Works in two phases, collecting candidates and then erasing, so that m_entities is not changed
// while it is walked. The list is a member because the listener has to reach its entries during
// the erasing.
void CComponent::RemoveCoplanarEdges(bool allDefinitions, bool recursive)
{
    m_watchedEntities.clear();
    m_entities.ForEach(
        [this](CDrawingElement* entity)
        {
            if (entity->GetEntityType() != etEdge)
            {
                return;
            }
            auto* edge = static_cast<CEdge*>(entity);
            CFace* first = nullptr;
            CFace* second = nullptr;
            // The edge must separate exactly two coplanar faces whose front and back materials
            // both agree. Texture mapping and layers wait for the second phase, which tests the
            // faces the edge has by then.
            if (edge->GetUseCount() == 2 && edge->FindCoplanarFaces(first, second, true) &&
                first->GetMaterial() == second->GetMaterial() &&
                first->GetBackMaterial() == second->GetBackMaterial())
            {
                m_watchedEntities.push_back(edge);
            }
        });
    CUndoManager* undo = GetCurrentUndoManager();
    if (undo != nullptr)
    {
        undo->AddDBListener(this);
    }
    // Erasing one edge may erase another candidate (a collinear merge): the component clears
    // the entry of an entity it erases, the listener that of one erased elsewhere; an entry
    // the component no longer holds is skipped.
    for (size_t index = 0; index < m_watchedEntities.size(); ++index)
    {
        auto* edge = static_cast<CEdge*>(m_watchedEntities[index]);
        if (edge == nullptr || !m_entities.Contains(edge) || edge->GetEntityType() != etEdge)
        {
            continue;
        }
        // An earlier erase can change how many uses a later candidate has. Without exactly two it
        // no longer separates a pair of faces, so it goes without the further tests.
        if (edge->GetUseCount() != 2)
        {
            edge->EraseFrom(this);
            continue;
        }
        CEdgeUse* use = edge->GetFirstEdgeUse();
        CFace* face = use != nullptr ? use->GetFace() : nullptr;
        CFace* partner =
            use != nullptr && use->GetPartner() != nullptr ? use->GetPartner()->GetFace() : nullptr;
        if (face == nullptr || partner == nullptr || !FacesShareTextureMapping(face, partner) ||
            LayerHidden(face) || LayerHidden(partner))
        {
            continue;
        }
        // The pair was coplanar when collected, but merges since then may have enlarged either
        // face. Fitting one plane to all vertices of both keeps small deviations from adding up
        // over a chain of merges; the fit's success is what counts, not the plane.
        std::vector<geometry::CPoint3d> points;
        AppendVertexPositions(face->NewVertexEnumerator(), points);
        AppendVertexPositions(partner->NewVertexEnumerator(), points);
        geometry::CPlane3d plane(0.0, 0.0, 1.0, 0.0);
        if (plane.FitToPoints(static_cast<int>(points.size()), points.data()))
        {
            edge->EraseFrom(this);
        }
    }
    if (undo != nullptr)
    {
        undo->RemoveDBListener(this);
    }
    m_watchedEntities.clear();

    if (!recursive || m_definitionList == nullptr)
    {
        return;
    }
    // The calls below pass false for recursive, so each handles one definition's own entities and
    // does not start another round over the list.
    if (allDefinitions)
    {
        for (int32_t index = 0; index < m_definitionList->GetCount(); ++index)
        {
            if (CComponentDefinition* definition = m_definitionList->GetDefinitionAt(index))
            {
                definition->RemoveCoplanarEdges(false, false);
            }
        }
        return;
    }
    // The definitions are gathered in a set and copied out before any edge is erased, so one
    // placed several times is cleaned once.
    CEntitySet used;
    CollectDefinitions(used, true);
    std::vector<CEntity*> definitions;
    used.CopyToVector(definitions);
    for (CEntity* entity : definitions)
    {
        static_cast<CComponent*>(entity)->RemoveCoplanarEdges(false, false);
    }
}

} // namespace orlend::model
