#include "kernel/CFace.h"

#include "components/CEntitySet.h"
#include "geometry/CTransformation.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CException.h"
#include "kernel/CLoop.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/PointProcs.h"

#include <cmath>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CFace, CDrawingElement, mfc::kSchemaVersionable | 3)

CFace::CFace() = default;

CFace::CFace(const geometry::CPlane3d& plane, CLoop* outer) : m_plane(plane)
{
    m_loops.Append(outer);
    outer->SetFace(this);
    if (!outer->IsCounterClockwise(m_plane.GetNormal()))
    {
        m_plane.Reverse();
    }
}

CFace::CFace(int32_t count, CEdge* const* edges, const geometry::CPlane3d& plane) : m_plane(plane)
{
    m_loops.Append(new CLoop(count, edges, this));
}

CFace::CFace(const CFace& other)
    : CDrawingElement(other), m_plane(other.m_plane), m_loops(other.m_loops),
      m_reversedSide(other.m_reversedSide)
{
}

void CFace::Serialize(mfc::CArchive& /*archive*/)
{
    mfc::ThrowNotSupportedException();
}

void CFace::Erase()
{
    MarkChanged(true);
    while (!m_loops.IsEmpty())
    {
        CLoop* loop = m_loops.GetAt(m_loops.GetCount() - 1);
        m_loops.RemoveAt(m_loops.GetCount() - 1);
        loop->Erase();
    }
    CDrawingElement::Erase();
}

bool CFace::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    for (CLoop* loop : m_loops)
    {
        loop->CollectDependents(set);
    }
    return true;
}

void CFace::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    m_plane = transformation * m_plane;
    m_bounds.SetEmpty();
}

void CFace::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    auto* face = static_cast<CFace*>(other);
    std::swap(m_plane, face->m_plane);
    m_loops.Swap(face->m_loops);
    std::swap(m_reversedSide, face->m_reversedSide);
    m_bounds.SetEmpty();
    face->m_bounds.SetEmpty();
}

void CFace::GetTransformedBounds(const geometry::CTransformation& transformation,
                                 geometry::CBoundingBox3d& box) const
{
    if (CLoop* outer = GetOuterLoop())
    {
        CAccumulateExtents extents(&box, &transformation);
        outer->ForEachVertexPosition(extents);
    }
}

void CFace::GetBounds(geometry::CBoundingBox3d& box) const
{
    if (GetOuterLoop() != nullptr)
    {
        box.Union(GetCachedBoundingBox());
    }
}

const geometry::CBoundingBox3d& CFace::GetCachedBoundingBox() const
{
    if (m_bounds.IsEmpty())
    {
        if (CLoop* outer = GetOuterLoop())
        {
            CAccumulateExtents extents(&m_bounds);
            outer->ForEachVertexPosition(extents);
        }
    }
    return m_bounds;
}

void CFace::SetOuterLoop(CLoop* loop)
{
    if (m_loops.IsEmpty() || m_loops.GetAt(0) == loop)
    {
        return;
    }
    MarkChanged(true);
    CLoop* former = m_loops.GetAt(0);
    m_loops.SetAt(0, loop);
    loop->SetFace(this);
    former->SetFace(nullptr);
    m_bounds.SetEmpty();
}

bool CFace::AddLoop(CLoop* loop)
{
    if (m_loops.IsFull())
    {
        return false;
    }
    MarkChanged(true);
    loop->SetOuter(false);
    if (loop->IsCounterClockwise(GetNormal()))
    {
        loop->Reverse();
    }
    m_loops.Append(loop);
    loop->SetFace(this);
    return true;
}

void CFace::RemoveLoop(CLoop* loop, bool erase)
{
    MarkChanged(true);
    if (!m_loops.Remove(loop))
    {
        return;
    }
    m_bounds.SetEmpty();
    if (erase)
    {
        loop->Erase();
    }
    else
    {
        loop->SetFace(nullptr);
    }
}

int32_t CFace::GetEdgeUseCount() const
{
    int32_t count = 0;
    for (CLoop* loop : m_loops)
    {
        count += loop->GetEdgeUseCount();
    }
    return count;
}

void CFace::SetPlane(const geometry::CPlane3d& plane)
{
    MarkChanged(true);
    m_plane = plane;
    m_bounds.SetEmpty();
}

void CFace::ReversePlane()
{
    MarkChanged(true);
    m_plane.Reverse();
}

void CFace::Reverse()
{
    MarkChanged(true);
    m_plane.Reverse();
    m_reversedSide = !m_reversedSide;
    for (CLoop* loop : m_loops)
    {
        loop->Reverse();
    }
    NotifyBackReferences(this, kBackReferenceReversed, this);
}

int32_t CFace::GetProjectionAxis() const
{
    const double a = std::fabs(m_plane.a());
    const double b = std::fabs(m_plane.b());
    const double c = std::fabs(m_plane.c());
    if (a >= b && a >= c)
    {
        return 1;
    }
    return b >= c ? 2 : 0;
}

int32_t CFace::ClassifyPoint(const geometry::CPoint3d& point, double tolerance) const
{
    if (m_loops.IsEmpty())
    {
        return kPointNoLoop;
    }
    if (m_plane.DistanceTo(point) >= tolerance)
    {
        return kPointOffPlane;
    }
    const int32_t axis = GetProjectionAxis();
    const int32_t outer = m_loops.GetAt(0)->ClassifyPoint(point, tolerance, axis);
    if (outer != kPointInside)
    {
        return outer;
    }
    for (int32_t i = 1; i < m_loops.GetCount(); ++i)
    {
        const int32_t inner = m_loops.GetAt(i)->ClassifyPoint(point, tolerance, axis);
        if (inner == kPointInside)
        {
            return kPointOutside;
        }
        if (inner != kPointOutside)
        {
            return inner;
        }
    }
    return kPointInside;
}

CEnumLoopArray* CFace::NewLoopEnumerator() const
{
    return new CEnumLoopArray(this);
}

CEnumEdgeUseFace* CFace::NewEdgeUseEnumerator() const
{
    return new CEnumEdgeUseFace(this);
}

CEnumEdgeFace* CFace::NewEdgeEnumerator() const
{
    return new CEnumEdgeFace(this);
}

CEnumVertexFace* CFace::NewVertexEnumerator() const
{
    return new CEnumVertexFace(this);
}

} // namespace orlend::model
