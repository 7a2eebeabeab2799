// Curve queries and edits over the whole chain: break vertices and key points, splitting a
// tangled curve into simple chains, turning a polyline on a circle into an arc curve,
// dragging an end, and the plain curve's plane and normal.

#include "geometry/CTransformation.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"

#include <algorithm>
#include <cmath>

namespace orlend::model
{

using geometry::CPoint3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;

int32_t CCurve::CountEdgesAt(const CVertex* vertex) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < CVertex::GetEdgeCount(vertex); ++i)
    {
        const CEdge* edge = vertex->GetEdgeAt(i);
        count += edge != nullptr && edge->GetCurve() == this ? 1 : 0;
    }
    return count;
}

bool CCurve::IsBreakVertex(const CVertex* vertex) const
{
    if (CVertex::GetEdgeCount(vertex) <= 2 || CountEdgesAt(vertex) < 2)
    {
        return false;
    }
    for (int32_t i = 0; i < vertex->GetEdgeCount(); ++i)
    {
        CEdge* edge = vertex->GetEdgeAt(i);
        if (edge == nullptr || edge->GetCurve() == this || edge->IsSoft())
        {
            continue;
        }
        if (edge->GetCurve() != nullptr)
        {
            return true;
        }
        CEdge* first = nullptr;
        CEdge* second = nullptr;
        const CVertex* far = edge->GetOtherVertex(vertex);
        if (far != nullptr && far->IsCurveInterior(first, second) && first->GetCurve() == this)
        {
            return true;
        }
    }
    return false;
}

bool CCurve::IsKeyPoint(const CPoint3d& point) const
{
    CPoint3d key;
    if (GetMidPoint(key) && key.IsEqual(point, kLengthTolerance))
    {
        return true;
    }
    CPoint3d quadrants[4];
    if (!GetQuadrantPoints(quadrants[0], quadrants[1], quadrants[2], quadrants[3]))
    {
        return false;
    }
    for (const CPoint3d& quadrant : quadrants)
    {
        if (quadrant.IsEqual(point, kLengthTolerance))
        {
            return true;
        }
    }
    return false;
}

bool CCurve::SplitIntoChains(std::vector<CCurve*>& curves)
{
    if (m_firstEdge == nullptr)
    {
        return false;
    }
    std::set<CEdge*> edges;
    const int32_t n = CollectEdgesAt(m_firstEdge->GetStartVertex(), edges);
    // Scan the vertices: a simple chain has two ends (or none, a ring) and only interior
    // vertices between them.
    bool simple = true;
    CEdge* ends[2] = {nullptr, nullptr};
    int32_t endCount = 0;
    for (CEdge* edge : edges)
    {
        for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            const int32_t k = CountEdgesAt(vertex);
            if (k == 1 && endCount < 2)
            {
                ends[endCount++] = edge;
            }
            else if (k != 2)
            {
                simple = false;
                break;
            }
        }
        if (!simple)
        {
            break;
        }
    }
    if (simple && (endCount == 0 || (ends[0] == m_firstEdge && ends[1] == m_lastEdge) ||
                   (ends[0] == m_lastEdge && ends[1] == m_firstEdge)))
    {
        if (m_edgeCount != n)
        {
            MarkChanged(true);
            m_edgeCount = n;
        }
        return false;
    }
    // The count must last until the last collected edge leaves, so that the curve is not
    // erased while edges still name it.
    if (m_edgeCount < n)
    {
        m_edgeCount = n;
    }
    MarkChanged(true);
    // The ends move to the new curves.
    m_firstEdge = nullptr;
    m_lastEdge = nullptr;
    bool erased = false;
    while (!edges.empty() && !erased)
    {
        // Back from the set's first edge to an end of its simple chain; the walk stops after
        // n steps on a ring.
        CEdge* current = *edges.begin();
        CVertex* vertex = current->GetStartVertex();
        for (int32_t steps = 0; steps < n; ++steps)
        {
            CEdge* previous = FindUniqueOtherEdgeAt(vertex, current);
            if (previous == nullptr)
            {
                break;
            }
            vertex = previous->GetOtherVertex(vertex);
            current = previous;
        }
        auto* chain = new CCurve;
        curves.push_back(chain);
        CEdge* first = current;
        CEdge* last = current;
        for (int32_t steps = 0; current != nullptr && steps < n; ++steps)
        {
            CVertex* far = current->GetOtherVertex(vertex);
            CEdge* next = nullptr;
            if (CVertex::GetEdgeCount(far) == 2)
            {
                next = far->GetEdgeAt(0) == current ? far->GetEdgeAt(1) : far->GetEdgeAt(0);
                if (next == nullptr || next->GetCurve() != this)
                {
                    next = nullptr;
                }
            }
            edges.erase(current);
            erased = m_edgeCount == 1;
            ReleaseEdgeRef();
            current->SetCurve(chain);
            last = current;
            if (erased)
            {
                break;
            }
            vertex = far;
            current = next;
        }
        chain->SetFirstEdge(first);
        chain->SetLastEdge(last);
        first->ResetCurveOrientation();
        last->ResetCurveOrientation();
    }
    // Edges that name the curve without being reachable from its chain leave it too.
    if (!erased)
    {
        Dissolve();
    }
    return true;
}

CCurve* CCurve::ConvertToArc()
{
    if (m_edgeCount <= 1)
    {
        return this;
    }
    std::vector<CVertex*> vertices;
    const int32_t count = GetVertices(vertices);
    if (count < 3)
    {
        return this;
    }
    const geometry::CArc3d arc(vertices.front()->GetPosition(),
                               vertices[static_cast<size_t>(count / 2)]->GetPosition(),
                               vertices.back()->GetPosition());
    for (const CVertex* vertex : vertices)
    {
        const CPoint3d& p = vertex->GetPosition();
        if (arc.GetPlane().DistanceTo(p) > kLengthTolerance ||
            std::fabs((p - arc.GetCenter()).Length() - arc.GetRadius()) > kLengthTolerance)
        {
            return this;
        }
    }
    std::vector<CEdge*> edges;
    GetEdges(edges);
    // The count must last until the last edge leaves.
    m_edgeCount = std::max(m_edgeCount, static_cast<int32_t>(edges.size()));
    auto* converted = new CArcCurve;
    converted->SetArc(arc);
    converted->SetStraightEdgeFlag(m_straightEdges);
    CEdge* first = m_firstEdge;
    CEdge* last = m_lastEdge;
    // The last release erases this curve: nothing of it is read afterwards.
    for (CEdge* edge : edges)
    {
        ReleaseEdgeRef();
        edge->SetCurve(converted);
    }
    converted->SetFirstEdge(first);
    converted->SetLastEdge(last);
    return converted;
}

void CCurve::TransformVertices(const std::vector<CVertex*>& vertices,
                               const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    Transform(transformation);
    std::set<CVertex*> moved;
    for (CVertex* vertex : vertices)
    {
        if (moved.insert(vertex).second)
        {
            vertex->SetPosition(transformation * vertex->GetPosition());
        }
    }
}

void CCurve::MoveEnd(CVertex* vertex, CPoint3d& oldPosition, const CPoint3d& position)
{
    if (IsClosed(true))
    {
        return;
    }
    std::vector<CVertex*> vertices;
    if (GetVertices(vertices) < 2)
    {
        return;
    }
    CVector3d n;
    if (IsArc())
    {
        GetNormal(n);
    }
    else
    {
        std::vector<CPoint3d> points;
        for (const CVertex* v : vertices)
        {
            points.push_back(v->GetPosition());
        }
        geometry::CPlane3d fitted(0.0, 0.0, 0.0, 0.0);
        fitted.FitToPoints(static_cast<int>(points.size()), points.data());
        n = fitted.GetNormal();
        if (!n.IsNonZero())
        {
            geometry::CPlane3d plane;
            GetPlane(plane);
            n = plane.GetNormal();
        }
    }
    const bool atStart = vertex == vertices.front();
    const CPoint3d fixed = (atStart ? vertices.back() : vertices.front())->GetPosition();
    oldPosition = (atStart ? vertices.front() : vertices.back())->GetPosition();
    const CVector3d m = oldPosition - fixed;
    const double oldLength = m.Length();
    if (oldLength == 0.0)
    {
        return;
    }
    const CVector3d q = position - fixed;
    if (n.IsNonZero())
    {
        CVector3d a = n.Cross(m);
        if (!a.Normalize())
        {
            return;
        }
        const double newLength = q.Length();
        if (newLength == 0.0)
        {
            return;
        }
        CVector3d b = n.Cross(q);
        if (!b.Normalize())
        {
            b = a;
        }
        // Orthonormal frames at the fixed end: the old one along m, the new one along q;
        // the scale takes the old length to the new one.
        const geometry::CUnitVector3d mu(m);
        const geometry::CUnitVector3d qu(q);
        const geometry::CTransformation before(mu, a, mu.Cross(a), fixed);
        const geometry::CTransformation after(qu, b, qu.Cross(b), fixed);
        const geometry::CTransformation transformation =
            after * geometry::CTransformation::UniformScaling(newLength / oldLength) *
            before.Inverse();
        TransformVertices(vertices, transformation);
        return;
    }
    // Without a normal the vertices slide along the new direction by their distance.
    geometry::CUnitVector3d direction(q);
    const double factor = q.Length() / oldLength;
    std::set<CVertex*> moved;
    for (CVertex* v : vertices)
    {
        if (moved.insert(v).second)
        {
            const double d = (v->GetPosition() - fixed).Length();
            v->SetPosition(fixed.Offset(d * factor, direction));
        }
    }
}

void CCurve::GetPlane(geometry::CPlane3d& plane) const
{
    plane = geometry::CPlane3d(0.0, 0.0, 1.0, 0.0);
}

void CCurve::GetNormal(CVector3d& normal) const
{
    std::vector<CVertex*> vertices;
    GetVertices(vertices);
    if (vertices.size() > 1 && vertices.front() == vertices.back())
    {
        vertices.pop_back();
    }
    std::vector<CPoint3d> points;
    for (const CVertex* vertex : vertices)
    {
        points.push_back(vertex->GetPosition());
    }
    geometry::CPlane3d plane(0.0, 0.0, 1.0, 0.0);
    plane.FitToPoints(static_cast<int>(points.size()), points.data());
    normal = plane.GetNormal();
}

} // namespace orlend::model
