/*
 * Averages the face normals around each vertex where faces meet across smooth edges, and answers
 * the normal to use at an edge use. Build gathers the component's faces, and AddFace starts a fan
 * at each use whose normal index is still 0. CollectFan walks the faces around that use's start
 * vertex, and ComputeFanNormal averages them into m_normals and writes the index into the fan's
 * uses. The lookups read that index back, so they give averaged normals only after Build.
 */
#include "operations/CSmoothNormalCache.h"

#include "components/CComponent.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orlend::model
{

namespace
{

// A face corner's direction along the use, start to end.
geometry::CVector3d UseDirection(const CEdgeUse* use)
{
    return use->GetEndVertex()->GetPosition() - use->GetStartVertex()->GetPosition();
}

// The step across the use's edge is allowed when exactly two uses share the edge and it is
// smooth; answers the partner, or null.
CEdgeUse* CrossSmoothEdge(const CEdgeUse* use)
{
    CEdgeUse* partner = use->GetPartner();
    // A lone use is its own partner, and with three or more uses the partner's partner is another
    // use. The next face would not be unique, so the fan ends there.
    if (partner == nullptr || partner == use || partner->GetPartner() != use ||
        use->GetEdge() == nullptr || !use->GetEdge()->IsSmooth())
    {
        return nullptr;
    }
    return partner;
}

bool HasSmoothEdge(const CFace* face)
{
    std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
    CEdge* edge = nullptr;
    while (edges != nullptr && edges->Next(edge))
    {
        if (edge != nullptr && edge->IsSmooth())
        {
            return true;
        }
    }
    return false;
}

} // namespace

void CSmoothNormalCache::Build(CComponent& component)
{
    if (m_built || m_buildBlocked)
    {
        return;
    }
    m_normals.clear();
    if (component.ResetVertexNormals())
    {
        std::vector<CFace*> faces;
        component.GetEntitySet().ForEach(
            [&faces](CDrawingElement* entity)
            {
                if (entity->GetEntityType() == etFace)
                {
                    faces.push_back(static_cast<CFace*>(entity));
                }
            });
        for (CFace* face : faces)
        {
            if (HasSmoothEdge(face))
            {
                AddFace(face, geometry::CTransformation());
            }
        }
    }
    // Set even when ResetVertexNormals answers false: the cache then counts as built and empty
    // until Clear.
    m_built = true;
}

void CSmoothNormalCache::Clear()
{
    // The uses keep their indices, but with an empty list those are out of range and the lookups
    // answer the reference.
    m_normals.clear();
    m_built = false;
}

void CSmoothNormalCache::AddFace(CFace* face, const geometry::CTransformation& transformation)
{
    std::vector<FanEntry> fan;
    std::unique_ptr<CEnumEdgeUseFace> uses(face->NewEdgeUseEnumerator());
    CEdgeUse* use = nullptr;
    while (uses != nullptr && uses->NextEdgeUse(use))
    {
        // A nonzero index was written by a fan begun at another use; starting again here would
        // store the same normal twice.
        if (use->GetNormalIndex() != 0 || use->GetStartVertex() == nullptr)
        {
            continue;
        }
        fan.clear();
        const int kind = CollectFan(use, fan);
        ComputeFanNormal(fan, kind, transformation);
    }
}

int CSmoothNormalCache::CollectFan(CEdgeUse* first, std::vector<FanEntry>& fan) const
{
    const CVertex* vertex = first->GetStartVertex();
    fan.push_back({first, 1});
    int32_t appended = 0;
    // First walk: across the edge arriving at the vertex in each face.
    for (FanEntry entry = fan.back();;)
    {
        if (appended >= kFanLimit)
        {
            return 0;
        }
        const CEdgeUse* across = entry.side == 1 ? entry.use->GetPrevious() : entry.use;
        CEdgeUse* partner = across != nullptr ? CrossSmoothEdge(across) : nullptr;
        if (partner == nullptr)
        {
            break;
        }
        // A partner starting at the vertex lies in a face turned like the first; one ending there
        // lies in a reversed face, whose next use leaves the vertex. So each entry's use starts at
        // the vertex.
        entry = partner->GetStartVertex() == vertex ? FanEntry{partner, 1}
                                                    : FanEntry{partner->GetNext(), 0};
        if (entry.use == first && entry.side == 1)
        {
            return 0;
        }
        fan.push_back(entry);
        ++appended;
    }
    // Second walk: the other way from the first entry.
    std::reverse(fan.begin(), fan.end());
    int kind = 2;
    for (FanEntry entry{first, 1};;)
    {
        if (appended >= kFanLimit)
        {
            kind = 1;
            break;
        }
        const CEdgeUse* across = entry.side == 1 ? entry.use : entry.use->GetPrevious();
        CEdgeUse* partner = across != nullptr ? CrossSmoothEdge(across) : nullptr;
        if (partner == nullptr)
        {
            break;
        }
        entry = partner->GetStartVertex() == vertex ? FanEntry{partner, 0}
                                                    : FanEntry{partner->GetNext(), 1};
        fan.push_back(entry);
        ++appended;
    }
    // Steps a1, a2 of the first walk and b1, b2 of the second now read b2, b1, first, a1, a2: in
    // order around the vertex, the ends of the fan outermost.
    std::reverse(fan.begin(), fan.end());
    return kind;
}

void CSmoothNormalCache::ComputeFanNormal(const std::vector<FanEntry>& fan, int kind,
                                          const geometry::CTransformation& transformation)
{
    const std::size_t count = fan.size();
    geometry::CVector3d sum(0.0, 0.0, 0.0);
    double total = 0.0;
    // A closed fan of six or more triangles with equal corner angles may be a cone tip. It counts
    // as one when each normal also leans at least pi / 8 (22.5 degrees) from the average.
    bool apex = kind == 0 && count >= 6;
    double firstAngle = 0.0;
    std::vector<geometry::CVector3d> normals;
    normals.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const FanEntry& entry = fan[i];
        const CFace* face = entry.use->GetFace();
        if (face == nullptr || entry.use->GetPrevious() == nullptr)
        {
            return;
        }
        geometry::CPlane3d plane = face->GetPlane();
        transformation.TransformPlane(plane);
        const geometry::CVector3d mapped = plane.GetNormal();
        geometry::CVector3d normal = mapped;
        if (entry.side == 0)
        {
            normal = -normal;
        }
        normals.push_back(normal);
        // The corner angle about the face's own normal: about the negated normal of a
        // reversed face the turn would be the reflex angle.
        const geometry::CUnitVector3d axis(mapped);
        // The turn from the leaving edge to the reversed arriving edge: pi / 2 at a square's
        // corner.
        double weight = axis.AngleAboutAxis(
            transformation.TransformVector(UseDirection(entry.use)),
            -transformation.TransformVector(UseDirection(entry.use->GetPrevious())));
        if (i == 0)
        {
            firstAngle = weight;
        }
        if (face->GetEdgeUseCount() != 3 ||
            std::fabs(weight - firstAngle) >= geometry::kLengthTolerance)
        {
            apex = false;
        }
        if (kind == 1 && (i == 0 || i + 1 == count))
        {
            weight *= 0.5;
        }
        sum += normal * weight;
        total += weight;
    }
    if (total == 0.0)
    {
        return;
    }
    // Normals (0, 0, 1) and (1, 0, 0) with corners of pi / 2 give (0.5, 0, 0.5), normalised to
    // about (0.707, 0, 0.707). Opposed normals of equal weight cancel, and the uses stay at 0.
    geometry::CVector3d average = sum * (1.0 / total);
    average.Normalize();
    if (!average.IsNonZero())
    {
        return;
    }
    const geometry::CUnitVector3d unitAverage(average);
    for (std::size_t i = 0; apex && i < count; ++i)
    {
        apex = geometry::CUnitVector3d(normals[i]).AngleBetween(unitAverage) >= geometry::kPi / 8.0;
    }
    int32_t index = 0;
    for (const FanEntry& entry : fan)
    {
        CFace* face = entry.use->GetFace();
        const geometry::CVector3d own = face->GetNormal();
        // Both signs are tested because a reversed entry added its negated normal. A flat fan
        // therefore gets -1 throughout and adds nothing to m_normals.
        if (average.IsEqual(own, 1e-6) || average.IsEqual(-own, 1e-6))
        {
            entry.use->SetNormalIndex(-1);
            continue;
        }
        face->SetWorkFlag13(true);
        if (apex)
        {
            entry.use->SetNormalIndex(-1);
            continue;
        }
        // Added at the first use that needs it and shared by the rest. The size after the push is
        // the index: the first normal stored gets 1 and sits at position 0.
        if (index == 0)
        {
            m_normals.push_back(average);
            index = static_cast<int32_t>(m_normals.size());
        }
        entry.use->SetNormalIndex(index);
    }
}

const geometry::CVector3d& CSmoothNormalCache::GetNormal(int32_t index) const
{
    static const geometry::CVector3d zero(0.0, 0.0, 0.0);
    // Positions count from 0 here, unlike the indices in the uses.
    if (index < 0 || static_cast<std::size_t>(index) >= m_normals.size())
    {
        return zero;
    }
    return m_normals[static_cast<std::size_t>(index)];
}

geometry::CVector3d CSmoothNormalCache::GetVertexNormal(const CEdgeUse* use) const
{
    if (use == nullptr)
    {
        return geometry::CVector3d(0.0, 0.0, 1.0);
    }
    const CFace* face = use->GetFace();
    return GetVertexNormalForSide(use, face != nullptr ? face->GetNormal()
                                                       : geometry::CVector3d(0.0, 0.0, 1.0));
}

geometry::CVector3d
CSmoothNormalCache::GetVertexNormalForSide(const CEdgeUse* use,
                                           const geometry::CVector3d& reference) const
{
    const int32_t index = use != nullptr ? use->GetNormalIndex() : 0;
    if (index <= 0 || static_cast<std::size_t>(index) > m_normals.size())
    {
        return reference;
    }
    const geometry::CVector3d& normal = m_normals[static_cast<std::size_t>(index - 1)];
    // The average is oriented like the face its fan began at, so for a reversed face it has to be
    // turned to the reference's side.
    return normal.Dot(reference) < 0.0 ? -normal : normal;
}

} // namespace orlend::model
