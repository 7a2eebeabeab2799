/*
 * Turns the instances glued to a face into the loops that cut openings in it. The enumerator
 * follows the face's relationships, checks each glued instance and collects its cutting loops,
 * descending into nested instances and multiplying the placements on the way. A collected loop
 * keeps the relationship, the definition's own loop and the placement, so points, area and
 * containment are worked out on request against the host face. The gathering happens during
 * construction; Next only steps through the result.
 */
#include "operations/OpeningLoops.h"

#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPolygon2d.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CRelationship.h"
#include "operations/CPerimeterFinder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orlend::model
{

namespace
{

bool CutsOpenings(const CComponentDefinition* definition)
{
    return definition != nullptr && definition->GetBehavior() != nullptr &&
           definition->GetBehavior()->CutsOpening();
}

// A driving end that is not a face gives null, just like a missing relationship, so callers need a
// single test.
CFace* FaceOf(const CRelationship* relationship)
{
    return relationship != nullptr ? dynamic_cast<CFace*>(relationship->GetDriving()) : nullptr;
}

CComponentInstance* InstanceOf(const CRelationship* relationship)
{
    return relationship != nullptr ? dynamic_cast<CComponentInstance*>(relationship->GetDriven())
                                   : nullptr;
}

} // namespace

// An opening's loop has to run against the host's outer loop, so one that faces the same way is
// reversed, and mirroring swaps the sense. A dot product of 1 gives true, or false under a
// mirrored transformation; perpendicular normals count as not facing the same way.
bool IsLoopReversed(const geometry::CVector3d& a, const geometry::CVector3d& b,
                    const geometry::CTransformation& transformation)
{
    const bool sameWay = a.Dot(b) > 0.0;
    return transformation.IsMirrored() ? !sameWay : sameWay;
}

// When the answer is false, the relationship held before is left as it was.
bool COpening::Init(CRelationship* relationship, render::IModelView* view)
{
    CComponentInstance* instance = InstanceOf(relationship);
    if (FaceOf(relationship) == nullptr || instance == nullptr || !instance->IsShownInView(view) ||
        !CutsOpenings(instance->GetDefinition()))
    {
        return false;
    }
    m_relationship = relationship;
    return true;
}

CFace* COpening::GetFace() const
{
    return FaceOf(m_relationship);
}

CComponentInstance* COpening::GetInstance() const
{
    return InstanceOf(m_relationship);
}

CComponentDefinition* COpening::GetDefinition() const
{
    CComponentInstance* instance = GetInstance();
    return instance != nullptr ? instance->GetDefinition() : nullptr;
}

CPerimeterFinder* COpening::GetPerimeterFinder() const
{
    CComponentDefinition* definition = GetDefinition();
    return definition != nullptr ? definition->GetPerimeterFinder() : nullptr;
}

geometry::CTransformation COpening::GetInstanceTransformation() const
{
    CComponentInstance* instance = GetInstance();
    return instance != nullptr ? instance->GetTransformation() : geometry::CTransformation();
}

bool COpening::IsInside(const geometry::CPolygon2d& polygon) const
{
    // The null view leaves the instances' hidden flag out of the check. If no loops are found, the
    // answer is true.
    const CEnumOpeningLoopFace loops(m_relationship, nullptr);
    for (int32_t index = 0; index < loops.GetCount(); ++index)
    {
        if (!loops.GetAt(index)->IsInside(polygon))
        {
            return false;
        }
    }
    return true;
}

COpeningLoop::COpeningLoop(CRelationship* relationship, CLoop* cuttingLoop,
                           const geometry::CTransformation& placement, bool isReversed)
    : transformation(placement), reversed(isReversed), loop(cuttingLoop)
{
    // Set directly instead of through Init, because AddInstance has already checked the instance
    // before it creates the loop.
    m_relationship = relationship;
}

bool COpeningLoop::IsInside(const geometry::CPolygon2d& polygon) const
{
    const CFace* host = GetFace();
    if (loop == nullptr || host == nullptr)
    {
        return false;
    }
    geometry::CPolygon2d placed;
    // The loop is stored in its definition's coordinates; the placement brings it to the host
    // before it is flattened into the host's plane.
    loop->ToPolygon2d(host->GetPlane(), placed, &transformation);
    return polygon.ContainsPolygon(placed, false);
}

// Writes three numbers per vertex, or six with normals: a loop of four vertices gives 12 or 24.
// The normal is the host face's, or +z without a host. Points keep the cutting loop's own order;
// reversed is not applied here.
void COpeningLoop::GetPoints(std::vector<double>& points, bool withNormals) const
{
    points.clear();
    if (loop == nullptr)
    {
        return;
    }
    const CFace* host = GetFace();
    const geometry::CVector3d normal =
        host != nullptr ? host->GetNormal() : geometry::CVector3d(0.0, 0.0, 1.0);
    points.reserve(static_cast<std::size_t>(loop->GetEdgeUseCount()) * (withNormals ? 6u : 3u));
    std::unique_ptr<CEnumVertex> vertices(loop->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    while (vertices != nullptr && vertices->Next(vertex))
    {
        const geometry::CPoint3d p = transformation.TransformPoint(vertex->GetPosition());
        points.insert(points.end(), {p.x, p.y, p.z});
        if (withNormals)
        {
            points.insert(points.end(), {normal.x, normal.y, normal.z});
        }
    }
}

double COpeningLoop::GetArea(const geometry::CTransformation* given) const
{
    const CFace* host = GetFace();
    if (loop == nullptr || host == nullptr)
    {
        return 0.0;
    }
    // The product applies the loop's placement first and the given transformation after it.
    const geometry::CTransformation placement =
        given != nullptr ? *given * transformation : transformation;
    // Negative whichever way the loop runs, so that adding it to a face's area takes the opening
    // away: 20 with an opening of 2 by 3 gives 14.
    return -std::fabs(loop->GetSignedArea(host->GetNormal(), &placement));
}

int32_t COpeningLoop::GetEdgeUseCount() const
{
    return loop != nullptr ? loop->GetEdgeUseCount() : 0;
}

CEnumOpeningLoopFace::CEnumOpeningLoopFace(CFace* face, render::IModelView* view) : m_face(face)
{
    if (face == nullptr)
    {
        return;
    }
    std::vector<CRelationship*> relationships;
    face->GetRelationshipsFrom(relationships);
    if (relationships.empty())
    {
        return;
    }
    m_loops.reserve(2 * relationships.size());
    for (CRelationship* relationship : relationships)
    {
        AddInstance(view, relationship, InstanceOf(relationship), geometry::CTransformation(),
                    face->GetNormal());
    }
}

CEnumOpeningLoopFace::CEnumOpeningLoopFace(CRelationship* relationship, render::IModelView* view)
    : m_face(FaceOf(relationship))
{
    if (m_face != nullptr)
    {
        AddInstance(view, relationship, InstanceOf(relationship), geometry::CTransformation(),
                    m_face->GetNormal());
    }
}

bool CEnumOpeningLoopFace::Next(const COpeningLoop*& loop)
{
    if (m_position >= GetCount())
    {
        loop = nullptr;
        return false;
    }
    // The pointer refers into the enumerator's own list, so it must not be used after the
    // enumerator is gone.
    loop = &m_loops[static_cast<std::size_t>(m_position++)];
    return true;
}

int32_t CEnumOpeningLoopFace::GetEdgeUseCount() const
{
    int32_t count = 0;
    for (const COpeningLoop& loop : m_loops)
    {
        count += loop.GetEdgeUseCount();
    }
    return count;
}

// Adds the loops of one instance, then calls itself for the nested ones. The relationship is
// passed down unchanged, so a nested loop still reports the instance glued to the face, while its
// placement includes the whole chain.
void CEnumOpeningLoopFace::AddInstance(render::IModelView* view, CRelationship* relationship,
                                       CComponentInstance* instance,
                                       const geometry::CTransformation& parent,
                                       const geometry::CVector3d& hostNormal)
{
    // The hidden flag matters only when a view is given.
    if (instance == nullptr || !instance->IsShownInView(view) ||
        (view != nullptr && instance->HasHiddenFlag()))
    {
        return;
    }
    CComponentDefinition* definition = instance->GetDefinition();
    // A definition met inside itself (a damaged model) or nested too deep is not followed.
    if (!CutsOpenings(definition) || static_cast<int>(m_path.size()) >= kMaxDepth ||
        std::find(m_path.begin(), m_path.end(), definition) != m_path.end())
    {
        return;
    }
    const geometry::CTransformation placement = parent * instance->GetTransformation();
    CPerimeterFinder* finder = definition->GetPerimeterFinder();
    if (finder == nullptr)
    {
        return;
    }
    for (int32_t index = 0; index < finder->GetFaceCount(); ++index)
    {
        CFace* cutting = finder->GetFace(index);
        if (cutting == nullptr || cutting->GetOuterLoop() == nullptr)
        {
            continue;
        }
        // Worked on as a copy, since TransformPlane changes its argument and the definition's face
        // must keep its plane.
        geometry::CPlane3d plane = cutting->GetPlane();
        placement.TransformPlane(plane);
        m_loops.emplace_back(relationship, cutting->GetOuterLoop(), placement,
                             IsLoopReversed(plane.GetNormal(), hostNormal, placement));
    }
    // The path holds only the definitions currently being descended through, so one definition may
    // occur several times side by side but not inside itself. The matching pop must stay paired
    // with this push.
    m_path.push_back(definition);
    for (int32_t index = 0; index < finder->GetNestedInstanceCount(); ++index)
    {
        AddInstance(view, relationship, finder->GetNestedInstance(index), placement, hostNormal);
    }
    m_path.pop_back();
}

// The caller owns the returned enumerator.
CEnumOpeningLoopFace* NewOpeningLoopFaceEnumerator(CFace* face, render::IModelView* view)
{
    return new CEnumOpeningLoopFace(face, view);
}

CEnumOpeningLoopFace* NewRelationshipOpeningLoopEnumerator(CRelationship* relationship,
                                                           render::IModelView* view)
{
    return new CEnumOpeningLoopFace(relationship, view);
}

} // namespace orlend::model
